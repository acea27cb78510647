/*
 * Reads the steady clock and the calling thread's processor clock and converts both to
 * milliseconds.
 */
#include "platform/rtl/Clock.h"

#include <chrono>
#include <ctime>

namespace nv {

uint64_t GetTickCountMs()
{
  using namespace std::chrono;
  // The cast drops the fraction: 12.9 ms counts as 12.
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

double MonotonicMs()
{
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double ThreadCpuTimeMs()
{
  timespec Time{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Time) != 0)
    return 0;
  // 2 s and 500000 ns give 2000.5.
  return static_cast<double>(Time.tv_sec) * 1000.0 + static_cast<double>(Time.tv_nsec) / 1e6;
}

} // namespace nv
