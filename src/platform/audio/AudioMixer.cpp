#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <utility>

namespace nv {

void TAudioMixer::Play(TAudioVoiceId Voice, std::shared_ptr<const TAudioDecoding> Clip,
                       uint64_t ClipFrame)
{
  Stop(Voice);
  if (!Clip)
    return;
  TVoice V;
  V.Report.Voice = Voice;
  V.Report.MixFrame = FPosition;
  V.Report.ClipFrame = ClipFrame;
  V.Clip = std::move(Clip);
  V.Cursor = ClipFrame;
  FVoices.push_back(std::move(V));
}

void TAudioMixer::Stop(TAudioVoiceId Voice)
{
  for (size_t I = FVoices.size(); I-- > 0;)
    if (FVoices[I].Report.Voice == Voice)
      Leave(I);
}

void TAudioMixer::StopAll()
{
  while (!FVoices.empty())
    Leave(FVoices.size() - 1);
}

void TAudioMixer::Leave(size_t Index)
{
  TVoice &V = FVoices[Index];
  V.Report.Decoded = V.Clip->Clip() != nullptr;
  FReports.push_back(V.Report);
  FVoices.erase(FVoices.begin() + static_cast<std::ptrdiff_t>(Index));
}

bool TAudioMixer::MixVoice(TVoice &Voice, float *Stereo, size_t Frames)
{
  if (!Voice.Clip->Done()) {
    if (!FWait) {
      Voice.Cursor += Frames;
      return true;
    }
    Voice.Clip->Wait();
  }
  const TAudioClip *Clip = Voice.Clip->Clip();
  if (!Clip || Voice.Cursor >= Clip->Frames())
    return false;
  const size_t Count =
      static_cast<size_t>(std::min<uint64_t>(Frames, Clip->Frames() - Voice.Cursor));
  const int16_t *From = Clip->Samples.data() + 2 * Voice.Cursor;
  constexpr float kScale = 1.0f / 32768;
  for (size_t I = 0; I < 2 * Count; ++I)
    Stereo[I] += From[I] * kScale;
  Voice.Cursor += Count;
  Voice.Report.Frames += Count;
  return Voice.Cursor < Clip->Frames();
}

void TAudioMixer::Mix(float *Stereo, size_t Frames)
{
  for (size_t I = FVoices.size(); I-- > 0;)
    if (!MixVoice(FVoices[I], Stereo, Frames))
      Leave(I);
  FPosition += Frames;
}

std::vector<TAudioVoiceReport> TAudioMixer::TakeReports()
{
  return std::exchange(FReports, {});
}

} // namespace nv
