/*
 * Asks the system how much memory the process may use and puts that figure into an error text.
 */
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
  // A failed sysconf gives -1, which ends as 0; widening Pages first keeps the product in 64 bits.
  return Pages > 0 && PageSize > 0 ? int64_t{Pages} * PageSize : 0;
}

std::string NotEnoughMemoryMessage(const std::string &Task)
{
  const int64_t Limit = ProcessMemoryLimit();
  // Shifting by 20 turns bytes into whole MB, so 536870912 prints as 512.
  return "Not enough memory to " + Task +
         (Limit > 0 ? ": it needs more than the " + std::to_string(Limit >> 20) +
                          " MB this program may use"
                    : "");
}

} // namespace nv
