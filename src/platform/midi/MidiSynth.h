// The built-in General MIDI synthesizer: FluidSynth with the system's GM
// SoundFont, in the sound module (SoundModule.h). As a device it plays
// through the desktop's sound server or ALSA; on a machine without sound it
// still opens and takes every message, silently. Offline (TSynthRenderer)
// it renders timed messages into a WAV file.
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

// The synthesizer as a device; an empty path takes DefaultSoundFontPath().
// Its Open loads the SoundFont (the first time) and starts
// an audio driver when the system has one, raising only when the
// synthesizer or its SoundFont cannot be loaded; Audible() tells whether
// sound reaches an audio device. Raises ESoundModuleError.
std::unique_ptr<TMidiSink> NewSynthMidiSink(const std::string &SoundFont = {});

// Renders messages at their times into 16-bit stereo samples and writes them
// as a WAV file as it goes.
class TSynthRenderer
{
public:
  static constexpr int kSampleRate = 44100;

  virtual ~TSynthRenderer() = default;
  TSynthRenderer(const TSynthRenderer &) = delete;
  TSynthRenderer &operator=(const TSynthRenderer &) = delete;

  // Renders up to TimeMs (nothing when it is not later than the rendered
  // end), then applies the message there.
  virtual void Send(double TimeMs, const uint8_t *Message, size_t Length) = 0;
  virtual void RenderTo(double TimeMs) = 0;
  // Completes the file's header; raises when writing failed.
  virtual void Finish() = 0;

  // Adds other sound to every block before it is written: Frames 16-bit
  // stereo frames at kSampleRate, the next ones after those before.
  virtual void SetMixIn(std::function<void(int16_t *Stereo, size_t Frames)> MixIn) = 0;

  virtual uint64_t Frames() const = 0;
  // The largest sample magnitude rendered (0 for silence).
  virtual int Peak() const = 0;

protected:
  TSynthRenderer() = default;
};

// Raises when the SoundFont cannot be loaded or the file not created, and
// ESoundModuleError.
std::unique_ptr<TSynthRenderer> NewSynthRenderer(const std::string &SoundFont,
                                                 const std::string &WaveFile);

} // namespace nv
