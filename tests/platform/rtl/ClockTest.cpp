// The monotonic clock: both forms share one origin and never go back.
#include <gtest/gtest.h>

#include "platform/rtl/Clock.h"

namespace nv {
namespace {

TEST(Clock, WholeAndFractionalMillisecondsAgree)
{
  const double before = MonotonicMs();
  const uint64_t ticks = GetTickCountMs();
  const double after = MonotonicMs();
  EXPECT_LE(before, after);
  EXPECT_LE(static_cast<uint64_t>(before), ticks);
  EXPECT_LE(static_cast<double>(ticks), after);
  EXPECT_LE(ticks, GetTickCountMs());
}

} // namespace
} // namespace nv
