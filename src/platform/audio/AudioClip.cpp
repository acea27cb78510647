#include "platform/audio/AudioClip.h"

#include <atomic>
#include <cmath>
#include <utility>

namespace nv {

namespace {

TAudioBudget GOwnBudget;
std::atomic<TAudioBudget *> GBudget{&GOwnBudget};

} // namespace

TAudioBudget &AudioBudget()
{
  return *GBudget.load();
}

void UseAudioBudget(TAudioBudget &Budget)
{
  GBudget = &Budget;
}

uint64_t SetAudioBudget(uint64_t Bytes)
{
  return AudioBudget().Limit.exchange(Bytes);
}

TAudioReservation::TAudioReservation(TAudioReservation &&Other) noexcept
    : FBytes(std::exchange(Other.FBytes, 0))
{
}

TAudioReservation &TAudioReservation::operator=(TAudioReservation &&Other) noexcept
{
  if (this != &Other) {
    Hold(0);
    FBytes = std::exchange(Other.FBytes, 0);
  }
  return *this;
}

TAudioReservation::~TAudioReservation()
{
  Hold(0);
}

bool TAudioReservation::Hold(uint64_t Bytes)
{
  TAudioBudget &Budget = AudioBudget();
  if (Bytes <= FBytes) {
    Budget.Held -= FBytes - Bytes;
    FBytes = Bytes;
    return true;
  }
  const uint64_t More = Bytes - FBytes;
  uint64_t Held = Budget.Held.load();
  do {
    if (Held + More > Budget.Limit.load())
      return false;
  } while (!Budget.Held.compare_exchange_weak(Held, Held + More));
  FBytes = Bytes;
  return true;
}

uint64_t AudioFrameAt(double TimeMs)
{
  // A small allowance, so that a time computed as a sum of tick lengths
  // lands on the frame its exact value names.
  const double Frame = std::floor(TimeMs * kAudioRate / 1000.0 + 1e-6);
  // Far past any clip's end, and never a conversion out of range.
  constexpr double kFar = 0x1p62;
  if (!(Frame > 0))
    return 0;
  return Frame < kFar ? static_cast<uint64_t>(Frame) : static_cast<uint64_t>(kFar);
}

double TAudioClip::Seconds() const
{
  return SourceRate > 0 ? static_cast<double>(SourceFrames) / SourceRate : 0.0;
}

} // namespace nv
