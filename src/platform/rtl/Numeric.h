// Integer arithmetic as the original platform did it, where results depend
// on it: banker's rounding, truncating division, Windows' MulDiv, 16-bit
// fields that wrap.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/rtl/Exceptions.h"

namespace nv {

// Nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2,
// -2.5 -> -2). NaN, infinities and values outside int64 raise EConvertError.
int64_t Round(double value);

// a / b to the nearest integer, halves to the even neighbour, for b > 0:
// what Round(double(a) / b) answers while |a| stays below 2^52 (no double
// quotient of such integers lands on or across a half it does not hold),
// without the floating point.
constexpr int64_t RoundedDiv(int64_t a, int64_t b)
{
  int64_t quotient = a / b;
  int64_t remainder = a % b;
  if (remainder < 0) {
    remainder += b;
    --quotient;
  }
  if (2 * remainder > b || (2 * remainder == b && (quotient & 1) != 0))
    ++quotient;
  return quotient;
}

// Truncating division and remainder (the remainder takes the dividend's
// sign). C++'s / and % already truncate; these add what they lack: a zero
// divisor and the one overflowing quotient (minimum / -1) raise an
// Exception instead of being undefined.
template <std::signed_integral T> T Div(T a, T b)
{
  if (b == 0)
    throw Exception("Division by zero");
  if (b == -1 && a == std::numeric_limits<T>::min())
    throw Exception("Integer overflow");
  return static_cast<T>(a / b);
}

template <std::signed_integral T> T Mod(T a, T b)
{
  if (b == 0)
    throw Exception("Division by zero");
  if (b == -1)
    return 0;
  return static_cast<T>(a % b);
}

// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is
// 0 or the result does not fit (beyond +-2147483647).
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// The low 16 bits, as a 16-bit field stores them.
constexpr uint16_t WrapU16(int64_t value)
{
  return static_cast<uint16_t>(static_cast<uint64_t>(value));
}
constexpr int16_t WrapI16(int64_t value)
{
  return static_cast<int16_t>(WrapU16(value));
}

// value limited to the range of To (ClampTo<int32_t>(int64_t{1} << 40) is
// INT32_MAX); std::clamp serves other ranges.
template <std::integral To, std::integral From> constexpr To ClampTo(From value)
{
  if (std::cmp_less(value, std::numeric_limits<To>::min()))
    return std::numeric_limits<To>::min();
  if (std::cmp_greater(value, std::numeric_limits<To>::max()))
    return std::numeric_limits<To>::max();
  return static_cast<To>(value);
}

} // namespace nv
