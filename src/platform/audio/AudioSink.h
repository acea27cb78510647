// Where the outputs' samples go. The program's sink is the desktop's sound
// output (AudioDevice.h); tests and nvtool record the runs instead and mix
// them afterwards. Play and Stop never wait for the audio.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace nv {

class TAudioSink
{
public:
  virtual ~TAudioSink() = default;
  // Starts (or starts again) Voice at ClipFrame of the clip.
  virtual void Play(TAudioVoiceId Voice, std::shared_ptr<const TAudioDecoding> Clip,
                    uint64_t ClipFrame) = 0;
  virtual void Stop(TAudioVoiceId Voice) noexcept = 0;

protected:
  TAudioSink() = default;
  TAudioSink(const TAudioSink &) = delete;
  TAudioSink &operator=(const TAudioSink &) = delete;
};

// The sink of every output's next run: the one set, else the sound device
// (made on first use). SetAudioSink(nullptr) goes back to the device.
std::shared_ptr<TAudioSink> AudioSink();
void SetAudioSink(std::shared_ptr<TAudioSink> Sink);

// One call to a recording sink, at the time of its clock.
struct TAudioCommand
{
  double TimeMs = 0;
  TAudioVoiceId Voice = 0;
  std::shared_ptr<const TAudioDecoding> Clip; // nullptr: stop
  uint64_t ClipFrame = 0;
};

// Records the calls with the time of a clock (the playback's virtual clock).
class TRecordingAudioSink final : public TAudioSink
{
public:
  explicit TRecordingAudioSink(std::function<double()> Clock) : FClock(std::move(Clock)) {}

  void Play(TAudioVoiceId Voice, std::shared_ptr<const TAudioDecoding> Clip,
            uint64_t ClipFrame) override;
  void Stop(TAudioVoiceId Voice) noexcept override;
  std::vector<TAudioCommand> Commands() const;

private:
  std::function<double()> FClock;
  mutable std::mutex FLock;
  std::vector<TAudioCommand> FCommands;
};

// Plays recorded calls through a mixer from time 0, block after block, each
// call at the frame of its time, waiting for clips still being decoded.
class TAudioReplay
{
public:
  explicit TAudioReplay(std::vector<TAudioCommand> Commands);

  // Adds the next Frames stereo frames to Stereo.
  void Mix(float *Stereo, size_t Frames);
  // The same, added to 16-bit samples (clipped).
  void MixInto(int16_t *Stereo, size_t Frames);
  // Stops what still plays; the reports of every voice, in the order they left.
  std::vector<TAudioVoiceReport> Finish();

private:
  std::vector<TAudioCommand> FCommands;
  size_t FNext = 0;
  TAudioMixer FMixer{true};
  std::vector<TAudioVoiceReport> FReports;
  std::vector<float> FBlock;
};

} // namespace nv
