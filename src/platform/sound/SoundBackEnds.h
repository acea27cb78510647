// The back ends inside the sound module, each over one of the sound
// libraries; the program reaches them only through TSoundModule.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SoundModule.h"

namespace nv::sound {

// ALSA's own messages on standard error (a missing sound card, a missing
// sequencer) are not shown; the callers report what matters.
void SilenceAlsaErrors();

std::vector<TSequencerPort> SequencerPorts(bool Writable);

class TSequencerMidiSink final : public TMidiSink
{
public:
  explicit TSequencerMidiSink(TSequencerPort Port);
  ~TSequencerMidiSink() override;

  void Open() override;
  void Close() override;
  void Send(const uint8_t *Message, size_t Length) override;
  void SetVolume(uint16_t Left, uint16_t Right) override;

private:
  struct TState;
  TSequencerPort FPort;
  std::unique_ptr<TState> F;
};

// The SoundFont is loaded once, when the device is first opened, and kept
// until the back end is freed. The senders never wait for the audio thread:
// messages go through a queue that the audio thread empties before each
// block it renders.
class TSynthMidiSink final : public TMidiSink
{
public:
  explicit TSynthMidiSink(std::string SoundFont = {});
  ~TSynthMidiSink() override;

  void Open() override;
  void Close() override;
  void Send(const uint8_t *Message, size_t Length) override;
  void SetVolume(uint16_t Left, uint16_t Right) override;

  bool Audible() const override;
  // Messages dropped because the audio thread fell behind.
  uint64_t Dropped() const;

private:
  struct TState;
  std::unique_ptr<TState> F;
};

class TFluidSynthRenderer final : public TSynthRenderer
{
public:
  TFluidSynthRenderer(const std::string &SoundFont, const std::string &WaveFile);
  ~TFluidSynthRenderer() override;

  void Send(double TimeMs, const uint8_t *Message, size_t Length) override;
  void RenderTo(double TimeMs) override;
  void Finish() override;
  void SetMixIn(std::function<void(int16_t *Stereo, size_t Frames)> MixIn) override;
  uint64_t Frames() const override;
  int Peak() const override;

private:
  struct TState;
  std::unique_ptr<TState> F;
};

std::unique_ptr<TPcmOutput> OpenAlsaOutput(std::string &Why);

TAudioClip DecodeWave(const uint8_t *Bytes, size_t Size, const TAudioLimits &Limits,
                      const std::atomic<bool> *Cancel);
TAudioClip DecodeWindowsMedia(const uint8_t *Bytes, size_t Size, const TAudioLimits &Limits,
                              const std::atomic<bool> *Cancel);
std::vector<uint8_t> EncodeWave(const std::vector<float> &Samples, int Rate, int Channels);
std::vector<uint8_t> EncodeWindowsMedia(const std::vector<float> &Samples, int Rate, int Channels,
                                        int BitRate);

} // namespace nv::sound
