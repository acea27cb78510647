// Generated sound clips for tests: sines as WAV or Windows Media bytes.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioEncoders.h"

namespace nv::test {

// Frames of a sine of Hz at Rate, the same on every channel, interleaved.
inline std::vector<float> Sine(double Seconds, int Rate, int Channels, double Hz = 440,
                               float Amplitude = 0.5f)
{
  const auto Frames = static_cast<size_t>(std::lround(Seconds * Rate));
  std::vector<float> Samples(Frames * static_cast<size_t>(Channels));
  for (size_t F = 0; F < Frames; ++F)
    for (int C = 0; C < Channels; ++C)
      Samples[F * static_cast<size_t>(Channels) + static_cast<size_t>(C)] =
          Amplitude * static_cast<float>(std::sin(2 * M_PI * Hz * static_cast<double>(F) / Rate));
  return Samples;
}

inline std::vector<uint8_t> SineWave(double Seconds, int Rate = 44100, int Channels = 2,
                                     double Hz = 440)
{
  return EncodeWave(Sine(Seconds, Rate, Channels, Hz), Rate, Channels);
}

inline std::vector<uint8_t> SineWindowsMedia(double Seconds, int Rate = 44100, int Channels = 2,
                                             double Hz = 440)
{
  return EncodeWindowsMedia(Sine(Seconds, Rate, Channels, Hz), Rate, Channels);
}

// Root mean square of the left channel of 16-bit stereo frames [First, Last).
inline double LeftRms(const std::vector<int16_t> &Stereo, size_t First, size_t Last)
{
  double Sum = 0;
  for (size_t F = First; F < Last; ++F)
    Sum += double(Stereo[2 * F]) * Stereo[2 * F];
  return Last > First ? std::sqrt(Sum / double(Last - First)) : 0.0;
}

} // namespace nv::test
