#include "platform/audio/AudioSink.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/AudioDevice.h"

namespace nv {

namespace {

std::mutex GSinkLock;
std::shared_ptr<TAudioSink> GSink;

} // namespace

std::shared_ptr<TAudioSink> AudioSink()
{
  std::lock_guard<std::mutex> Guard(GSinkLock);
  if (!GSink)
    GSink = std::make_shared<TDeviceAudioSink>();
  return GSink;
}

void SetAudioSink(std::shared_ptr<TAudioSink> Sink)
{
  std::shared_ptr<TAudioSink> Old;
  std::lock_guard<std::mutex> Guard(GSinkLock);
  Old = std::exchange(GSink, std::move(Sink));
}

// ------------------------------------------------------ TRecordingAudioSink

void TRecordingAudioSink::Play(TAudioVoiceId Voice, std::shared_ptr<const TAudioDecoding> Clip,
                               uint64_t ClipFrame)
{
  const double Now = FClock();
  std::lock_guard<std::mutex> Guard(FLock);
  FCommands.push_back({Now, Voice, std::move(Clip), ClipFrame});
}

void TRecordingAudioSink::Stop(TAudioVoiceId Voice) noexcept
{
  try {
    const double Now = FClock();
    std::lock_guard<std::mutex> Guard(FLock);
    FCommands.push_back({Now, Voice, nullptr, 0});
  } catch (...) {
    // A stop that cannot be recorded leaves the clip to its end.
  }
}

std::vector<TAudioCommand> TRecordingAudioSink::Commands() const
{
  std::lock_guard<std::mutex> Guard(FLock);
  return FCommands;
}

// ------------------------------------------------------------ TAudioReplay

TAudioReplay::TAudioReplay(std::vector<TAudioCommand> Commands) : FCommands(std::move(Commands))
{
  std::stable_sort(
      FCommands.begin(), FCommands.end(),
      [](const TAudioCommand &A, const TAudioCommand &B) { return A.TimeMs < B.TimeMs; });
}

void TAudioReplay::Mix(float *Stereo, size_t Frames)
{
  while (Frames > 0) {
    // Up to the next call's frame, then the call.
    size_t Count = Frames;
    if (FNext < FCommands.size()) {
      const uint64_t At = AudioFrameAt(FCommands[FNext].TimeMs);
      if (At <= FMixer.Position()) {
        const TAudioCommand &C = FCommands[FNext++];
        if (C.Clip)
          FMixer.Play(C.Voice, C.Clip, C.ClipFrame);
        else
          FMixer.Stop(C.Voice);
        continue;
      }
      Count = static_cast<size_t>(std::min<uint64_t>(Count, At - FMixer.Position()));
    }
    FMixer.Mix(Stereo, Count);
    Stereo += 2 * Count;
    Frames -= Count;
  }
  for (const TAudioVoiceReport &R : FMixer.TakeReports())
    FReports.push_back(R);
}

void TAudioReplay::MixInto(int16_t *Stereo, size_t Frames)
{
  FBlock.assign(2 * Frames, 0.0f);
  Mix(FBlock.data(), Frames);
  for (size_t I = 0; I < 2 * Frames; ++I) {
    const float Sum = Stereo[I] + FBlock[I] * 32768.0f;
    Stereo[I] = static_cast<int16_t>(std::clamp(std::lrint(Sum), -32768L, 32767L));
  }
}

std::vector<TAudioVoiceReport> TAudioReplay::Finish()
{
  FMixer.StopAll();
  for (const TAudioVoiceReport &R : FMixer.TakeReports())
    FReports.push_back(R);
  return FReports;
}

} // namespace nv
