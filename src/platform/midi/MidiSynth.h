// The built-in General MIDI synthesizer: FluidSynth with the system's GM
// SoundFont. As a device (TSynthMidiSink) it plays through the desktop's
// sound server or ALSA; on a machine without sound it still opens and takes
// every message, silently. Offline (TSynthRenderer) it renders timed
// messages into a WAV file.
//
// The SoundFont is loaded once, when the device is first opened, and kept
// until the back end is freed. The senders never wait for the audio thread:
// messages go through a queue that the audio thread empties before each
// block it renders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/midi/MidiSink.h"

namespace nv {

// The first General MIDI SoundFont of the system's SoundFont folder; empty
// when there is none.
std::string DefaultSoundFontPath();

class TSynthMidiSink final : public TMidiSink
{
public:
  // An empty path takes DefaultSoundFontPath() at the first Open.
  explicit TSynthMidiSink(std::string SoundFont = {});
  ~TSynthMidiSink() override;

  // Loads the SoundFont (the first time) and starts an audio driver when the
  // system has one; raises only when the synthesizer or its SoundFont
  // cannot be loaded.
  void Open() override;
  void Close() override;
  void Send(const uint8_t *Message, size_t Length) override;
  void SetVolume(uint16_t Left, uint16_t Right) override;

  // Whether sound reaches an audio device (false: silent).
  bool Audible() const override;
  // Messages dropped because the audio thread fell behind.
  uint64_t Dropped() const;

private:
  struct TState;
  std::unique_ptr<TState> F;
};

// Renders messages at their times into 16-bit stereo samples and writes them
// as a WAV file as it goes.
class TSynthRenderer
{
public:
  static constexpr int kSampleRate = 44100;

  // Raises when the SoundFont cannot be loaded or the file not created.
  TSynthRenderer(const std::string &SoundFont, const std::string &WaveFile);
  ~TSynthRenderer();
  TSynthRenderer(const TSynthRenderer &) = delete;
  TSynthRenderer &operator=(const TSynthRenderer &) = delete;

  // Renders up to TimeMs (nothing when it is not later than the rendered
  // end), then applies the message there.
  void Send(double TimeMs, const uint8_t *Message, size_t Length);
  void RenderTo(double TimeMs);
  // Completes the file's header; raises when writing failed.
  void Finish();

  // Adds other sound to every block before it is written: Frames 16-bit
  // stereo frames at kSampleRate, the next ones after those before.
  void SetMixIn(std::function<void(int16_t *Stereo, size_t Frames)> MixIn);

  uint64_t Frames() const;
  // The largest sample magnitude rendered (0 for silence).
  int Peak() const;

private:
  struct TState;
  std::unique_ptr<TState> F;
};

} // namespace nv
