// The ALSA sequencer: the ports that hardware and software synthesizers
// offer, listed by client and port name, and a back end that sends to one
// of them. On a machine without the sequencer the lists are empty.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/midi/MidiSink.h"

namespace nv {

// ALSA's own messages on standard error (a missing sound card, a missing
// sequencer) are not shown; the callers report what matters.
void SilenceAlsaErrors();

struct TSequencerPort
{
  int Client = 0;
  int Port = 0;
  std::string Name; // "client name: port name"
};

// Ports that take messages (Writable) or give them, other than the system's
// and our own; empty without a sequencer.
std::vector<TSequencerPort> SequencerPorts(bool Writable);

class TSequencerMidiSink final : public TMidiSink
{
public:
  explicit TSequencerMidiSink(TSequencerPort Port);
  ~TSequencerMidiSink() override;

  // Opens the sequencer, makes our port and connects it to the device's;
  // raises with ALSA's reason.
  void Open() override;
  void Close() override;
  // Sent at once, without waiting: when the sequencer's buffer is full the
  // message is dropped.
  void Send(const uint8_t *Message, size_t Length) override;
  // The universal Master Volume message (the sequencer has no volume).
  void SetVolume(uint16_t Left, uint16_t Right) override;

private:
  struct TState;
  TSequencerPort FPort;
  std::unique_ptr<TState> F;
};

} // namespace nv
