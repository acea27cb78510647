#include "platform/rtl/Memory.h"

#include <sys/resource.h>
#include <unistd.h>

namespace nv {

int64_t ProcessMemoryLimit()
{
  rlimit Limit{};
  if (getrlimit(RLIMIT_AS, &Limit) == 0 && Limit.rlim_cur != RLIM_INFINITY)
    return static_cast<int64_t>(Limit.rlim_cur);
  const long Pages = sysconf(_SC_PHYS_PAGES);
  const long PageSize = sysconf(_SC_PAGE_SIZE);
  return Pages > 0 && PageSize > 0 ? int64_t{Pages} * PageSize : 0;
}

} // namespace nv
