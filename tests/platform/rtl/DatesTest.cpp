/*
 * Checks the conversion of calendar dates and times of day to TDateTime and back, where whole days
 * count from 30 December 1899 and the time is a fraction of a day.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Dates.h"

namespace nv::test {
namespace {

TEST(Dates, DaysCountFromTheEndOf1899)
{
  struct TCase
  {
    int Year, Month, Day;
    double Value;
  };
  const TCase Cases[] = {
      {1899, 12, 30, 0}, {1900, 1, 1, 2}, {2002, 9, 7, 37506}, {1899, 12, 29, -1}};
  for (const TCase &C : Cases) {
    // Starts away from 0 so that the result for the epoch itself must have been written.
    TDateTime D = 99;
    ASSERT_TRUE(TryEncodeDate(C.Year, C.Month, C.Day, D)) << C.Year;
    EXPECT_EQ(D, C.Value) << C.Year << "-" << C.Month << "-" << C.Day;
    int Y = 0, M = 0, Dd = 0;
    // The fraction counts forward even before the epoch: -1 + 0.75 = -0.25 still belongs to 29
    // December, so cutting towards zero would give the wrong day.
    DecodeDate(D + 0.75, Y, M, Dd);
    EXPECT_EQ(Y * 10000 + M * 100 + Dd, C.Year * 10000 + C.Month * 100 + C.Day);
  }
  TDateTime Untouched = 5;
  EXPECT_FALSE(TryEncodeDate(2002, 2, 29, Untouched));
  EXPECT_FALSE(TryEncodeDate(2002, 13, 1, Untouched));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, Untouched));
  EXPECT_EQ(Untouched, 5);

  TDateTime T = 0;
  ASSERT_TRUE(TryEncodeTime(12, 0, 0, 0, T));
  EXPECT_DOUBLE_EQ(T, 0.5);
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, T));
  EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, T));
  EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, T));

  EXPECT_GT(Date(), 40000); // after 2009
  EXPECT_EQ(Date(), double(long(Date())));
  EXPECT_FALSE(DateToStr(37506).empty());
  EXPECT_NE(DateToStr(37506).find("2"), std::string::npos);
}

} // namespace
} // namespace nv::test
