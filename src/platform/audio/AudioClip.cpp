#include "platform/audio/AudioClip.h"

#include <cmath>

namespace nv {

uint64_t AudioFrameAt(double TimeMs)
{
  // A small allowance, so that a time computed as a sum of tick lengths
  // lands on the frame its exact value names.
  const double Frame = std::floor(TimeMs * kAudioRate / 1000.0 + 1e-6);
  return Frame > 0 ? static_cast<uint64_t>(Frame) : 0;
}

double TAudioClip::Seconds() const
{
  return SourceRate > 0 ? static_cast<double>(SourceFrames) / SourceRate : 0.0;
}

} // namespace nv
