// The mix of the clips that play at one time: each voice is one output's
// run of a clip from a frame on. The owner calls it from one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioDecoding.h"

namespace nv {

using TAudioVoiceId = uint64_t;

// What one voice played, once it has left the mix.
struct TAudioVoiceReport
{
  TAudioVoiceId Voice = 0;
  uint64_t MixFrame = 0;  // the mix frame at which it was started
  uint64_t ClipFrame = 0; // the clip frame it was started at
  uint64_t Frames = 0;    // frames it played
  bool Decoded = false;   // false: its clip could not be decoded
};

class TAudioMixer
{
public:
  // Waiting: a voice whose clip is still being decoded holds the mix until
  // it is ready (offline rendering). Otherwise the voice keeps its place in
  // time and joins the mix, further into the clip, once it is ready.
  explicit TAudioMixer(bool WaitForDecoding) : FWait(WaitForDecoding) {}

  // Starts Voice at ClipFrame of the clip, at the current mix frame; a voice
  // that already plays starts again there.
  void Play(TAudioVoiceId Voice, std::shared_ptr<const TAudioDecoding> Clip, uint64_t ClipFrame);
  void Stop(TAudioVoiceId Voice);
  void StopAll();
  // Adds the next Frames stereo frames of every voice to Stereo (values in
  // -1..1 per voice); a voice that reaches its clip's end leaves.
  void Mix(float *Stereo, size_t Frames);

  bool Idle() const { return FVoices.empty(); }
  uint64_t Position() const { return FPosition; }
  // The reports of the voices that left since the last call.
  std::vector<TAudioVoiceReport> TakeReports();

private:
  struct TVoice
  {
    TAudioVoiceReport Report;
    std::shared_ptr<const TAudioDecoding> Clip;
    uint64_t Cursor = 0; // the next clip frame
  };
  // Mixes one voice; answers whether it stays in the mix.
  bool MixVoice(TVoice &Voice, float *Stereo, size_t Frames);
  void Leave(size_t Index);

  const bool FWait;
  uint64_t FPosition = 0;
  std::vector<TVoice> FVoices;
  std::vector<TAudioVoiceReport> FReports;
};

} // namespace nv
