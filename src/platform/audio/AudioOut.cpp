#include "platform/audio/AudioOut.h"

#include <atomic>

namespace nv {

namespace {

TAudioVoiceId NextVoice()
{
  static std::atomic<TAudioVoiceId> Last{0};
  return ++Last;
}

} // namespace

TDXAudioOut::TDXAudioOut() : FVoice(NextVoice())
{
}

TDXAudioOut::~TDXAudioOut()
{
  Stop();
}

void TDXAudioOut::Run()
{
  std::shared_ptr<const TAudioDecoding> Clip = FInput ? FInput->Decoding() : nullptr;
  if (!Clip)
    return;
  std::shared_ptr<TAudioSink> Sink = AudioSink();
  if (FSink && FSink != Sink)
    FSink->Stop(FVoice);
  FSink = std::move(Sink);
  FSink->Play(FVoice, std::move(Clip), AudioFrameAt(FInput->StartTimeMs()));
}

void TDXAudioOut::Stop() noexcept
{
  if (FSink)
    FSink->Stop(FVoice);
}

} // namespace nv
