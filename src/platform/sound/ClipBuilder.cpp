/*
 * Builds a TAudioClip from decoded blocks by resampling them to 16-bit stereo at kAudioRate. The
 * constructor checks the source's form and sets up one resampler for it; Add then counts and
 * converts each block, and Finish drains the resampler and gives the clip away, so it comes last.
 * Lengths are limited in source frames, while memory is claimed in output samples through the
 * clip's Reserved before the vector grows. Breaking a limit raises EAudioError.
 */
#include "platform/sound/ClipBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace nv::sound {

namespace {

// One weight for each output side, applied to the single input channel.
constexpr double kMonoToStereo[] = {1.0, 1.0};

} // namespace

void CheckPayloadSize(size_t Size, const TAudioLimits &Limits)
{
  if (Size > Limits.MaxBytes)
    throw EAudioError("The sound's data is larger than " + std::to_string(Limits.MaxBytes >> 20) +
                      " MB");
}

TClipBuilder::TClipBuilder(int Rate, int Channels, AVSampleFormat Format,
                           const TAudioLimits &Limits, const std::atomic<bool> *Cancel)
    : FFormat(Format), FCancel(Cancel)
{
  if (Channels < 1)
    throw EAudioError("The sound has no channels");
  if (Channels > Limits.MaxChannels)
    throw EAudioError("The sound has " + std::to_string(Channels) + " channels; at most " +
                      std::to_string(Limits.MaxChannels) + " can be played");
  if (Rate < Limits.MinRate || Rate > Limits.MaxRate)
    throw EAudioError("The sound's sample rate of " + std::to_string(Rate) +
                      " Hz cannot be played");
  // The limit is in source frames: 600 seconds at 44100 Hz allow 26460000.
  FMaxFrames = static_cast<uint64_t>(std::floor(Limits.MaxSeconds * Rate));
  FClip.SourceRate = Rate;
  FClip.SourceChannels = Channels;
  AVChannelLayout In;
  av_channel_layout_default(&In, Channels);
  AVChannelLayout Out = AV_CHANNEL_LAYOUT_STEREO;
  // The matrix has to be set between allocating the resampler and swr_init.
  if (swr_alloc_set_opts2(&FResampler, &Out, AV_SAMPLE_FMT_S16, kAudioRate, &In, Format, Rate, 0,
                          nullptr) < 0 ||
      // A mono clip sounds at its full level on both sides.
      (Channels == 1 && swr_set_matrix(FResampler, kMonoToStereo, 1) < 0) ||
      swr_init(FResampler) < 0) {
    // The destructor does not run when the constructor throws, so the resampler is freed here.
    swr_free(&FResampler);
    throw EAudioError("The sound's samples cannot be converted");
  }
}

TClipBuilder::~TClipBuilder()
{
  swr_free(&FResampler);
}

// Tells whether a block has the form the resampler was set up for; Add itself does not check this.
bool TClipBuilder::Takes(int Rate, int Channels, int Format) const
{
  return Rate == FClip.SourceRate && Channels == FClip.SourceChannels && Format == FFormat;
}

void TClipBuilder::Add(const uint8_t *const *Planes, int Count)
{
  if (FCancel && FCancel->load())
    throw EAudioError("The sound's decoding was cancelled");
  if (Count <= 0)
    return;
  // Checked before counting, so a refused block changes nothing. A clip of exactly FMaxFrames
  // passes.
  if (FClip.SourceFrames + static_cast<uint64_t>(Count) > FMaxFrames)
    throw EAudioError("The sound is longer than " +
                      std::to_string(FMaxFrames / static_cast<uint64_t>(FClip.SourceRate) / 60) +
                      " minutes");
  FClip.SourceFrames += static_cast<uint64_t>(Count);
  Convert(Planes, Count);
}

void TClipBuilder::Reserve(size_t Samples)
{
  // Room to grow as the vector does, so that the reservation covers it.
  if (Samples <= FClip.Samples.capacity())
    return;
  // At least doubles: with a capacity of 1000, asking for 1200 samples claims 2000, which is 4000
  // bytes.
  const size_t Capacity = std::max(Samples, 2 * FClip.Samples.capacity());
  if (!FClip.Reserved.Hold(Capacity * sizeof(int16_t)))
    throw EAudioError("The sounds being played need more memory than is set aside for them; "
                      "this one is not played");
  FClip.Samples.reserve(Capacity);
}

void TClipBuilder::Convert(const uint8_t *const *Planes, int Count)
{
  for (;;) {
    // An upper bound on the output, including what the resampler still holds back. The vector is
    // grown to it and then cut to the frames really made, two samples each.
    const int Room = swr_get_out_samples(FResampler, Count);
    if (Room <= 0)
      return;
    const size_t Old = FClip.Samples.size();
    Reserve(Old + 2 * static_cast<size_t>(Room));
    FClip.Samples.resize(Old + 2 * static_cast<size_t>(Room));
    auto *Out = reinterpret_cast<uint8_t *>(FClip.Samples.data() + Old);
    // The library's signature lacks the inner const; it only reads.
    const int Made =
        swr_convert(FResampler, &Out, Room, const_cast<const uint8_t **>(Planes), Count);
    FClip.Samples.resize(Old + 2 * static_cast<size_t>(std::max(Made, 0)));
    // Input is taken whole; only the flush (no input) loops until dry.
    if (Planes || Made <= 0)
      return;
  }
}

TAudioClip TClipBuilder::Finish()
{
  // Null planes ask for the samples the resampler has kept back.
  Convert(nullptr, 0);
  FClip.Samples.shrink_to_fit();
  // Shrinking is only a request to the vector, so the claim is set from the capacity that remains,
  // not from the size.
  FClip.Reserved.Hold(FClip.Samples.capacity() * sizeof(int16_t));
  return std::move(FClip);
}

} // namespace nv::sound
