// Decoded sound clips. Every clip is converted to one form, 16-bit stereo at
// the mix rate, so that the mixer and the outputs need no conversions of
// their own; the source's own rate, channels and length are kept beside it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace nv {

// The rate of the mix, of every decoded clip and of the sound output.
inline constexpr int kAudioRate = 44100;

// The mix frame of a time in milliseconds (frames begin at time 0).
uint64_t AudioFrameAt(double TimeMs);

// What a decoder accepts of a payload from a document: a clip beyond any
// of these is refused before its samples are decoded, or as soon as the
// decoded part passes MaxSeconds.
struct TAudioLimits
{
  size_t MaxBytes = size_t{256} << 20;
  int MaxChannels = 8;
  int MinRate = 4000;
  int MaxRate = 192000;
  double MaxSeconds = 600;
};

// The share of the memory for decoded samples that one clip holds: every
// clip of every document comes out of one budget, so that many long clips
// in a document cannot exhaust the memory. Released with the clip.
class TAudioReservation
{
public:
  TAudioReservation() = default;
  TAudioReservation(TAudioReservation &&Other) noexcept;
  TAudioReservation &operator=(TAudioReservation &&Other) noexcept;
  ~TAudioReservation();

  // Holds Bytes in all (more or fewer than now); false when more would
  // pass the budget, holding what it held.
  bool Hold(uint64_t Bytes);
  uint64_t Bytes() const { return FBytes; }

private:
  uint64_t FBytes = 0;
};

// The budget of all clips together (1 GB: well over an hour of sound);
// answers the one it had. Tests set small ones.
uint64_t SetAudioBudget(uint64_t Bytes);

// The budget's state. The sound module decodes into clips that the program
// frees, so both draw on the program's one (SoundModule.h).
struct TAudioBudget
{
  std::atomic<uint64_t> Limit{uint64_t{1} << 30};
  std::atomic<uint64_t> Held{0};
};
TAudioBudget &AudioBudget();
// Reservations made from now on draw on Budget (which outlives them).
void UseAudioBudget(TAudioBudget &Budget);

// The decoded samples of one clip.
struct TAudioClip
{
  std::vector<int16_t> Samples; // left, right, left, ... at kAudioRate
  TAudioReservation Reserved;   // covers Samples' capacity
  int SourceRate = 0;
  int SourceChannels = 0;
  uint64_t SourceFrames = 0; // decoded frames at the source's rate

  uint64_t Frames() const { return Samples.size() / 2; }
  // The clip's length as its source gives it.
  double Seconds() const;
};

// A payload that cannot be played; the message says why, for the user.
class EAudioError : public Exception
{
public:
  using Exception::Exception;
};

} // namespace nv
