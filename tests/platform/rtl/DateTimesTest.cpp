// Day numbers: days since 30 December 1899, the one epoch of the program's
// dates (the tip of the day, the recent files, the editors' dates).
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "platform/rtl/DateTimes.h"

namespace nv {
namespace {

TEST(DateTimes, DayNumbersCountFromTheLastDaysOf1899)
{
  struct TCase
  {
    int Year, Month, Day;
    int Number;
  };
  const TCase Cases[] = {
      {1899, 12, 30, 0}, {1900, 3, 1, 61},     {1970, 1, 1, 25569},
      {2000, 2, 29, 36585}, {2024, 10, 23, 45588}, {1, 1, 1, -693593},
  };
  for (const TCase &C : Cases) {
    EXPECT_EQ(EncodeDate(C.Year, C.Month, C.Day), C.Number) << C.Year << "-" << C.Month;
    int Y = 0, M = 0, D = 0;
    DecodeDate(C.Number, Y, M, D);
    EXPECT_EQ((std::array{Y, M, D}), (std::array{C.Year, C.Month, C.Day})) << C.Number;
  }
  TDateTime Unused = 0;
  EXPECT_FALSE(TryEncodeDate(2026, 2, 29, Unused));
  EXPECT_FALSE(TryEncodeDate(2026, 13, 1, Unused));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, Unused));
}

TEST(DateTimes, TodayIsTheLocalDaysNumber)
{
  const TDateTime Today = Date();
  const double FromEpoch = double(std::time(nullptr)) / 86400.0 + 25569;
  EXPECT_NEAR(Today, FromEpoch, 1.0); // the local date, within a day of the clock
  EXPECT_EQ(Today, std::floor(Today));
}

} // namespace
} // namespace nv
