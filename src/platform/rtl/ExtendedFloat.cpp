/*
 * Converts between doubles and 10-byte extended values with integer and ldexp arithmetic, so the
 * host's byte order and long double don't matter. The stream functions only move the ten bytes and
 * leave the conversion to the two functions above them.
 */
#include "platform/rtl/ExtendedFloat.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <cmath>
#include <limits>

namespace nv {

namespace {

constexpr int kBias = 16383;
constexpr int kMantissaBits = 63; // bits behind the integer bit
constexpr uint16_t kMaxExponent = 0x7FFF;
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;

} // namespace

double ExtendedToDouble(std::span<const uint8_t, 10> bytes)
{
  uint64_t mantissa = 0;
  // Starts at byte 7, the most significant.
  for (int i = 7; i >= 0; --i)
    mantissa = (mantissa << 8) | bytes[static_cast<size_t>(i)];
  const uint16_t top = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
  const bool negative = (top & 0x8000) != 0;
  const int exponent = top & kMaxExponent;
  double magnitude = 0.0;
  if (exponent == kMaxExponent) {
    // Infinity needs the integer bit and a zero fraction; all else is NaN.
    magnitude = mantissa == kIntegerBit ? std::numeric_limits<double>::infinity()
                                        : std::numeric_limits<double>::quiet_NaN();
  } else {
    // Denormals have the exponent of 1 without the implicit integer bit.
    const int scale = (exponent == 0 ? 1 : exponent) - kBias - kMantissaBits;
    // The cast rounds 64 bits to a double's 53, and ldexp overflows to infinity or underflows
    // towards zero. For 1.0 the mantissa is 2^63 and scale is 16383 - 16383 - 63 = -63.
    magnitude = std::ldexp(static_cast<double>(mantissa), scale);
  }
  return negative ? -magnitude : magnitude;
}

TExtendedBytes DoubleToExtended(double value)
{
  uint64_t mantissa = 0;
  int exponent = 0;
  if (std::isnan(value)) {
    // The integer bit with the top fraction bit set is a quiet NaN.
    mantissa = kIntegerBit | (kIntegerBit >> 1);
    exponent = kMaxExponent;
  } else if (std::isinf(value)) {
    mantissa = kIntegerBit;
    exponent = kMaxExponent;
  } else if (value != 0.0) {
    int binary = 0;
    const double fraction = std::frexp(std::fabs(value), &binary); // [0.5, 1)
    // Exact, as fraction has at most 53 significant bits. Being at least 0.5, it always sets the
    // integer bit, even for a denormal double.
    mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
    // frexp's fraction is below 1 while the format's starts at 1, hence one less: 1.0 is 0.5 *
    // 2^1, giving exponent 16383.
    exponent = binary - 1 + kBias;
  }
  TExtendedBytes bytes{};
  for (size_t i = 0; i < 8; ++i)
    bytes[i] = static_cast<uint8_t>(mantissa >> (8 * i));
  // signbit also keeps the sign of -0.0, which a comparison with zero would lose.
  const uint16_t top = static_cast<uint16_t>(exponent | (std::signbit(value) ? 0x8000 : 0));
  bytes[8] = static_cast<uint8_t>(top & 0xFF);
  bytes[9] = static_cast<uint8_t>(top >> 8);
  return bytes;
}

double ReadExtended(TStream &stream)
{
  TExtendedBytes bytes{};
  stream.ReadBuffer(bytes.data(), bytes.size());
  return ExtendedToDouble(bytes);
}

bool TryReadExtended(TStream &stream, double &value)
{
  TExtendedBytes bytes{};
  // Read reports a short count where ReadExtended relies on ReadBuffer to raise. Bytes already
  // taken are not put back here.
  if (stream.Read(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size()))
    return false;
  value = ExtendedToDouble(bytes);
  return true;
}

void WriteExtended(TStream &stream, double value)
{
  const TExtendedBytes bytes = DoubleToExtended(value);
  stream.WriteBuffer(bytes.data(), bytes.size());
}

} // namespace nv
