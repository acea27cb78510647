#include "platform/rtl/Clock.h"

#include <chrono>

namespace nv {

uint64_t GetTickCountMs()
{
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

double MonotonicMs()
{
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace nv
