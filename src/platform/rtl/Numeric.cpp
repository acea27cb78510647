#include "platform/rtl/Numeric.h"

#include <cmath>

namespace nv {

int64_t Round(double value)
{
  // 2^63 is exactly representable; every double below it converts.
  constexpr double kLimit = 9223372036854775808.0;
  if (!std::isfinite(value) || value >= kLimit || value < -kLimit)
    throw EConvertError("Invalid floating point operation");
  const double floor = std::floor(value);
  const double fraction = value - floor; // exact for every double
  double result = floor;
  // A half is below 2^52, where floor is an integer that int64_t holds.
  if (fraction > 0.5 || (fraction == 0.5 && (static_cast<int64_t>(floor) & 1) != 0))
    result = floor + 1.0;
  if (result >= kLimit)
    throw EConvertError("Invalid floating point operation");
  return static_cast<int64_t>(result);
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
  if (c == 0)
    return -1;
  int64_t product = int64_t{a} * b;
  int64_t divisor = c;
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  const int64_t half = divisor / 2;
  const int64_t result = (product >= 0 ? product + half : product - half) / divisor;
  if (result > 2147483647 || result < -2147483647)
    return -1;
  return static_cast<int32_t>(result);
}

} // namespace nv
