// Turns the decoders' blocks, of any rate, channel count and sample format,
// into a clip of the mix's form, checking the payload's limits as it goes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

struct SwrContext;

namespace nv::sound {

// Raises EAudioError when a payload of Size bytes is beyond the limits.
void CheckPayloadSize(size_t Size, const TAudioLimits &Limits);

class TClipBuilder
{
public:
  // Raises EAudioError when the rate or the channel count lies outside
  // Limits. A set Cancel flag ends the building at the next block.
  TClipBuilder(int Rate, int Channels, AVSampleFormat Format, const TAudioLimits &Limits,
               const std::atomic<bool> *Cancel);
  ~TClipBuilder();
  TClipBuilder(const TClipBuilder &) = delete;
  TClipBuilder &operator=(const TClipBuilder &) = delete;

  // Count frames, as FFmpeg lays them out (one plane for interleaved
  // formats). Raises when the clip grows past the limit of its length.
  void Add(const uint8_t *const *Planes, int Count);
  bool Takes(int Rate, int Channels, int Format) const;
  uint64_t SourceFrames() const { return FClip.SourceFrames; }
  TAudioClip Finish();

private:
  void Convert(const uint8_t *const *Planes, int Count);
  // Room for Samples samples, within the budget of all clips.
  void Reserve(size_t Samples);

  SwrContext *FResampler = nullptr;
  AVSampleFormat FFormat;
  uint64_t FMaxFrames;
  const std::atomic<bool> *FCancel;
  TAudioClip FClip;
};

} // namespace nv::sound
