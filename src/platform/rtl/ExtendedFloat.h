// The 10-byte x87 extended float of the files, decoded and encoded portably
// (no long double): bytes 0-7 the little-endian 64-bit mantissa with its
// explicit integer bit, bytes 8-9 the 15-bit biased exponent and the sign.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace nv {

class TStream;

using TExtendedBytes = std::array<uint8_t, 10>;

// The nearest double: values beyond double's range become +-infinity, values
// below its smallest denormal +-0; NaN stays NaN. An unnormal (integer bit
// clear with a non-zero exponent) decodes to its mathematical value.
double ExtendedToDouble(std::span<const uint8_t, 10> bytes);
// Exact: every double has an extended form. NaN is written as the quiet NaN.
TExtendedBytes DoubleToExtended(double value);

// Ten bytes from the stream; EReadError when it ends first.
double ReadExtended(TStream &stream);
// false, value untouched, when the stream ends first.
bool TryReadExtended(TStream &stream, double &value);
void WriteExtended(TStream &stream, double value);

} // namespace nv
