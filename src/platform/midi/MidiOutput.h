// The program's MIDI devices. TMidiOutput offers device 0, the built-in
// General MIDI synthesizer (MidiSynth.h), then every writable ALSA sequencer
// port by its client and port name (MidiSequencer.h). TMidiInput only lists
// the readable ports.
//
// Every operation of an output (open, close, messages, volume) is
// serialised: the main thread, a playback thread and the note-off thread
// may call it at once, and a message checks that the output is open inside
// the same step. A message is one call: a short message as its status and
// data bytes, a long message as raw bytes that are split into complete
// wire messages (MidiBytes.h). Meta bytes (FF, as in FF 2F 00, the end of a
// track) never reach a device, where FF would mean System Reset. A close
// first sends all notes off and sustain off on every channel that a message
// used since the open, so that an external device holds no pedal.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi/MidiSequencer.h"
#include "platform/midi/MidiSink.h"
#include "platform/rtl/Classes.h"

namespace nv {

class TMidiOutput : public TComponent
{
public:
  explicit TMidiOutput(TComponent *AOwner = nullptr);
  ~TMidiOutput() override;

  // The built-in synthesizer's name in the device list.
  static const char *const SynthesizerName;

  // The devices on offer now (the sequencer's ports are listed again).
  int NumDevs();
  int DeviceID() const;
  // Selects the device for the next open and fills ProductName; raises for
  // an index outside the list.
  void SetDeviceID(int Value);
  std::string ProductName() const;

  // Opens the selected device (the one that is open stays so); true when
  // it is open, with Error() 0; false with a non-zero Error() and its text.
  bool Open();
  void Close();
  bool IsOpen() const;
  // Whether what the open output plays can be heard (true when closed).
  bool Audible() const;
  int Error() const;
  std::string ErrorText() const;

  // One message; nothing when closed (MidiBytes.h for what is sent).
  void PutShort(uint8_t Status, uint8_t Data1, uint8_t Data2);
  void PutLong(const void *Bytes, uint16_t Length);
  // Left and right level 0..65535, kept for later opens; raises when the
  // open device refuses.
  void SetVolume(uint16_t Left, uint16_t Right);

  // Tests and the developer tool: every later open uses Sink instead of a
  // device (nullptr: the devices again). Closes first.
  void SetSink(std::shared_ptr<TMidiSink> Sink);

private:
  std::shared_ptr<TMidiSink> SinkForDevice();
  void CloseLocked();
  // Sends one wire message and notes its channel.
  void SendLocked(const uint8_t *Message, size_t Length);

  mutable std::mutex FLock;
  int FDeviceID = 0;
  std::string FProductName;
  std::vector<TSequencerPort> FPorts;
  bool FPortsListed = false;
  std::shared_ptr<TMidiSink> FSynth; // kept: its SoundFont loads once
  std::shared_ptr<TMidiSink> FInjected;
  std::shared_ptr<TMidiSink> FOpen; // the open back end, or nullptr
  uint16_t FUsedChannels = 0; // bit n: channel n had a message since the open
  uint16_t FVolumeLeft = 0xFFFF;
  uint16_t FVolumeRight = 0xFFFF;
  int FError = 0;
  std::string FErrorText;
};

class TMidiInput : public TComponent
{
public:
  explicit TMidiInput(TComponent *AOwner = nullptr);

  int NumDevs();
  int DeviceID() const { return FDeviceID; }
  // Raises for an index outside the list.
  void SetDeviceID(int Value);
  const std::string &ProductName() const { return FProductName; }
  // The program never opens an input for receiving.
  void Close() {}

private:
  int FDeviceID = 0;
  std::string FProductName;
  std::vector<TSequencerPort> FPorts;
  bool FPortsListed = false;
};

} // namespace nv
