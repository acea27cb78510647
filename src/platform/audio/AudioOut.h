// The output of one embedded sound: it plays its input (a reader) from the
// reader's start time on the audio sink, without blocking the caller.
#pragma once

#include <memory>

#include "platform/audio/AudioReader.h"
#include "platform/audio/AudioSink.h"

namespace nv {

class TDXAudioOut
{
public:
  TDXAudioOut();
  // Stops what it plays.
  ~TDXAudioOut();
  TDXAudioOut(const TDXAudioOut &) = delete;
  TDXAudioOut &operator=(const TDXAudioOut &) = delete;

  TAudioReader *Input() const { return FInput; }
  void SetInput(TAudioReader *Reader) { FInput = Reader; }

  // Plays the input's clip from its start time; a run still going starts
  // again there. Nothing plays without an input or a source.
  void Run();
  // Ends the run without waiting for it; never raises.
  void Stop() noexcept;

private:
  const TAudioVoiceId FVoice;
  TAudioReader *FInput = nullptr;
  std::shared_ptr<TAudioSink> FSink; // the sink of the latest run
};

} // namespace nv
