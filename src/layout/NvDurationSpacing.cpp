#include "layout/NvDurationSpacing.h"

#include <algorithm>
#include <cmath>

#include "model/NvTypes.h"

namespace nv {

namespace {

constexpr double kQuarterSpaces = 3.0;
constexpr double kStepBelowQuarter = 0.5; // a sixteenth takes 2 spaces
constexpr double kStepAboveQuarter = 1.0; // a whole note 5, a breve 6
// From the thirty-second down heads and flags need this much whatever the
// value.
constexpr double kShortestSpaces = 1.8;

} // namespace

int DurationGap(int Ticks, int StaffSpace)
{
  if (Ticks <= 0 || StaffSpace <= 0)
    return 0;
  const double Doublings = std::log2(static_cast<double>(Ticks) / (kTicksPerWhole / 4));
  const double Spaces =
      kQuarterSpaces + Doublings * (Doublings < 0 ? kStepBelowQuarter : kStepAboveQuarter);
  return static_cast<int>(std::lround(std::max(Spaces, kShortestSpaces) * StaffSpace));
}

} // namespace nv
