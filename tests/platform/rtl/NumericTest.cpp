// Delphi arithmetic (banker's rounding, MulDiv, truncation, wrapping) and
// the 10-byte extended floats of the files.
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ExtendedFloat.h"
#include "platform/rtl/Numeric.h"
#include "platform/rtl/Streams.h"

#include <cmath>
#include <limits>

namespace nv {
namespace {

// Ties go to the even neighbour, so 1.5 and 2.5 both give 2. The two values next to a half catch
// an implementation that adds 0.5 and takes the floor: that sum already rounds up to 1. From 2^52
// on doubles have no fraction, and adding 0.5 to 4503599627370497 would move it to the next
// integer.
TEST(Numeric, RoundHalvesToEven)
{
  const std::pair<double, int64_t> cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {2.4999, 2},
      {2.5001, 3},
      {-2.5001, -3},
      {0.0, 0},
      {-0.49999999999999994, 0},
      {0.49999999999999994, 0},
      {4503599627370497.0, 4503599627370497},
      {1e18, 1000000000000000000},
  };
  for (const auto &[value, expected] : cases)
    EXPECT_EQ(Round(value), expected) << value;
}

TEST(Numeric, RoundRefusesWhatHasNoInteger)
{
  EXPECT_THROW(Round(std::numeric_limits<double>::quiet_NaN()), EConvertError);
  EXPECT_THROW(Round(std::numeric_limits<double>::infinity()), EConvertError);
  // The largest int64_t is about 9.22e18, so this has no integer form.
  EXPECT_THROW(Round(9.3e18), EConvertError);
  // The lowest int64_t, -2^63, is exact as a double and must pass the range check.
  EXPECT_EQ(Round(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
}

// Only positive divisors are compared. For example 5 / 2 = 2.5 gives 2 and 7 / 2 = 3.5 gives 4.
TEST(Numeric, RoundedDivAnswersAsRoundOfTheQuotient)
{
  // Halves both ways of zero, both parities, and quotients just off a half.
  for (int64_t b = 1; b <= 12; ++b)
    for (int64_t a = -60; a <= 60; ++a)
      EXPECT_EQ(RoundedDiv(a, b), Round(static_cast<double>(a) / b)) << a << " / " << b;
  // These numerators and quotients are still exact as doubles, so Round remains a valid reference.
  // (2^46 + 1) / 2 is 2^45 + 0.5 and goes down to the even 2^45; (-2^46 - 3) / 2 goes to -(2^45 +
  // 2).
  const std::pair<int64_t, int64_t> large[] = {
      {(int64_t{1} << 46) + 1, 2}, {-(int64_t{1} << 46) - 3, 2}, {(int64_t{1} << 46) + 7, 65536}};
  for (const auto &[a, b] : large)
    EXPECT_EQ(RoundedDiv(a, b), Round(static_cast<double>(a) / b)) << a << " / " << b;
}

// Unlike Round, a tie goes away from zero: 10 * 3 / 4 = 7.5 gives 8. The answer -1 also stands for
// a zero divisor or a result out of range, so a caller cannot tell it from a true -1.
TEST(Numeric, MulDivRoundsHalfAwayFromZero)
{
  struct Case
  {
    int32_t a, b, c, expected;
  };
  // The lowest int32_t counts as out of range although it would fit, so valid results start at
  // -2147483647.
  const Case cases[] = {
      {10, 3, 4, 8},                  // 7.5
      {10, 3, -4, -8},                // -7.5
      {-10, 3, 4, -8},                // -7.5
      {-10, -3, -4, -8},              // -7.5
      {5, 1, 3, 2},                   // 1.67
      {7, 1, 4, 2},                   // 1.75
      {1, 1, 2, 1},                   // 0.5
      {-1, 1, 2, -1},                 // -0.5
      {96, 72, 96, 72},               // exact
      {0, 5, -7, 0},                  // zero product
      {2000000000, 3, 4, 1500000000}, // 64-bit intermediate
      {5, 5, 0, -1},                  // zero divisor
      {2000000000, 2, 1, -1},         // result beyond 32 bits
      {-2147483647 - 1, 1, 1, -1},
      {-2147483647, 1, 1, -2147483647},
  };
  for (const Case &c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Numeric, TruncatingDivisionAndItsErrors)
{
  // The quotient is cut towards zero and the remainder takes the sign of the dividend: -7 = -3 * 2
  // - 1.
  EXPECT_EQ(Div(-7, 2), -3);
  EXPECT_EQ(Mod(-7, 2), -1);
  EXPECT_EQ(Mod(7, -2), 1);
  // The built-in % is undefined for this pair because its quotient overflows, so Mod has to treat
  // it separately.
  EXPECT_EQ(Mod(std::numeric_limits<int32_t>::min(), -1), 0);
  EXPECT_THROW(Div(1, 0), Exception);
  EXPECT_THROW(Mod(int64_t{1}, int64_t{0}), Exception);
  EXPECT_THROW(Div(std::numeric_limits<int32_t>::min(), -1), Exception);
}

TEST(Numeric, WrapAndClamp)
{
  // Wrapping keeps the low 16 bits, whereas ClampTo stops at the nearest bound of the target type.
  EXPECT_EQ(WrapU16(65536 + 5), 5);
  EXPECT_EQ(WrapU16(-1), 65535);
  EXPECT_EQ(WrapI16(32768), -32768);
  EXPECT_EQ(WrapI16(65535), -1);
  EXPECT_EQ(ClampTo<int32_t>(int64_t{1} << 40), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(ClampTo<int16_t>(-100000), -32768);
  EXPECT_EQ(ClampTo<uint16_t>(-1), 0);
  EXPECT_EQ(ClampTo<uint8_t>(uint64_t{200}), 200);
}

// Lays out an extended float in little-endian order: the mantissa in bytes 0 to 7, then the sign
// and 15-bit exponent. Its leading 1 is stored, in bit 63. With mantissa 0xA000000000000000 and
// 0xC000 the sign is set, the exponent is 0x4000 - 0x3FFF = 1 and the mantissa 1.25, which makes
// -2.5.
TExtendedBytes Ext(uint64_t mantissa, uint16_t signAndExponent)
{
  TExtendedBytes b{};
  for (size_t i = 0; i < 8; ++i)
    b[i] = static_cast<uint8_t>(mantissa >> (8 * i));
  b[8] = static_cast<uint8_t>(signAndExponent);
  b[9] = static_cast<uint8_t>(signAndExponent >> 8);
  return b;
}

TEST(ExtendedFloat, DecodesKnownPatterns)
{
  constexpr uint64_t one = uint64_t{1} << 63;
  const double inf = std::numeric_limits<double>::infinity();
  struct Case
  {
    TExtendedBytes bytes;
    double value;
  };
  const Case cases[] = {
      {Ext(0, 0), 0.0},
      {Ext(one, 0x3FFF), 1.0},
      {Ext(0xA000000000000000, 0xC000), -2.5},
      {Ext(0xF000000000000000, 0x4005), 120.0},
      {Ext(0xC000000000000000, 0x3FFE), 0.75},
      // double's extremes, exactly
      {Ext(0xFFFFFFFFFFFFF800, 0x43FE), std::numeric_limits<double>::max()},
      {Ext(one, 0x3C01), std::numeric_limits<double>::min()},
      {Ext(one, 0x3BCD), std::numeric_limits<double>::denorm_min()},
      // beyond double's range: infinity and zero
      {Ext(0xFFFFFFFFFFFFFFFF, 0x7FFE), inf},
      {Ext(one, 0xC400), -inf},
      {Ext(0x0000000000000001, 0x0000), 0.0}, // the smallest x87 denormal
      {Ext(one, 0x0001), 0.0},                // the smallest x87 normal
      {Ext(one, 0x7FFF), inf},
      {Ext(one, 0xFFFF), -inf},
      // an unnormal keeps its mathematical value
      {Ext(0x4000000000000000, 0x4000), 1.0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ExtendedToDouble(c.bytes), c.value) << c.value;
  // Negative zero equals 0.0 in a comparison, so its sign bit is checked directly.
  EXPECT_TRUE(std::signbit(ExtendedToDouble(Ext(0, 0x8000))));
  // With all exponent bits set, only a mantissa of exactly the leading bit means infinity; the
  // others here are NaN.
  EXPECT_TRUE(std::isnan(ExtendedToDouble(Ext(0xC000000000000000, 0x7FFF))));
  EXPECT_TRUE(std::isnan(ExtendedToDouble(Ext(one | 1, 0xFFFF))));
  EXPECT_TRUE(std::isnan(ExtendedToDouble(Ext(0, 0x7FFF)))); // pseudo-infinity
}

TEST(ExtendedFloat, EncoderRoundTripsEveryKindOfDouble)
{
  EXPECT_EQ(DoubleToExtended(1.0), Ext(uint64_t{1} << 63, 0x3FFF));
  EXPECT_EQ(DoubleToExtended(-2.5), Ext(0xA000000000000000, 0xC000));
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -2.5,
                           120.0,
                           0.1,
                           -1234.5678e-9,
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           3 * std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (const double v : values) {
    const double back = ExtendedToDouble(DoubleToExtended(v));
    EXPECT_EQ(back, v);
    EXPECT_EQ(std::signbit(back), std::signbit(v)) << v;
  }
  // NaN is unequal to itself and so cannot be in the table above.
  EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(std::nan("")))));
}

TEST(ExtendedFloat, StreamFields)
{
  TMemoryStream stream;
  WriteExtended(stream, 120.0);
  stream.WriteU8(7);
  EXPECT_EQ(stream.Size(), 11);
  stream.SetPosition(0);
  EXPECT_EQ(ReadExtended(stream), 120.0);
  double value = 5.0;
  // Ten of the eleven bytes are used up, so one is left; the failed read leaves the variable
  // alone.
  EXPECT_FALSE(TryReadExtended(stream, value));
  EXPECT_EQ(value, 5.0);
  // Nine bytes remain from here, one too few. From position 1 there are exactly ten, enough to
  // read even though they straddle two fields.
  stream.SetPosition(2);
  EXPECT_THROW(ReadExtended(stream), EReadError);
  stream.SetPosition(1);
  EXPECT_TRUE(TryReadExtended(stream, value));
}

} // namespace
} // namespace nv
