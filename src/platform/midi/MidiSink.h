// Where the MIDI output's messages go: one back end per kind of device (the
// built-in synthesizer, an ALSA sequencer port) and a recording back end for
// tests and the developer tool. A back end receives complete wire messages,
// one call each, already serialised by its TMidiOutput.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <atomic>
#include <mutex>
#include <vector>

namespace nv {

class TMidiSink
{
public:
  virtual ~TMidiSink() = default;
  // Makes the device ready; raises Exception with the reason when it cannot.
  virtual void Open() = 0;
  // Silences and releases the device; a closed back end may be opened again.
  virtual void Close() = 0;
  // One complete message (MidiBytes.h); never blocks for long.
  virtual void Send(const uint8_t *Message, size_t Length) = 0;
  // Left and right levels 0..65535; raises when the device has no volume.
  virtual void SetVolume(uint16_t Left, uint16_t Right) = 0;
  // False when the open back end takes messages but nothing can be heard
  // (a synthesizer without an audio output).
  virtual bool Audible() const { return true; }

protected:
  TMidiSink() = default;
  TMidiSink(const TMidiSink &) = delete;
  TMidiSink &operator=(const TMidiSink &) = delete;
};

// A message with the time it was handed over, in milliseconds of the
// recorder's clock.
struct TRecordedMidiMessage
{
  double TimeMs = 0.0;
  std::vector<uint8_t> Bytes;
};

// Logs every message with the time its clock gives; any thread may send
// while another reads the log.
class TRecordingMidiSink final : public TMidiSink
{
public:
  explicit TRecordingMidiSink(std::function<double()> Clock) : FClock(std::move(Clock)) {}

  void Open() override;
  void Close() override;
  void Send(const uint8_t *Message, size_t Length) override;
  void SetVolume(uint16_t Left, uint16_t Right) override;

  bool Audible() const override { return FAudible.load(); }
  // Tests: a recorder that stands for a device heard by nobody.
  void SetAudible(bool Value) { FAudible = Value; }

  std::vector<TRecordedMidiMessage> Messages() const;
  // Opens, closes and the last volume, for checks of the callers.
  int OpenCount() const;
  int CloseCount() const;
  uint32_t Volume() const; // left << 16 | right
  void Clear();

private:
  std::function<double()> FClock;
  mutable std::mutex FLock;
  std::vector<TRecordedMidiMessage> FMessages;
  int FOpens = 0;
  int FCloses = 0;
  uint32_t FVolume = 0xFFFFFFFF;
  std::atomic<bool> FAudible{true};
};

} // namespace nv
