// What the system lets this process have of memory.
#pragma once

#include <cstdint>

namespace nv {

// The bytes this process may use: its address-space limit when one is set,
// else the machine's physical memory; 0 when neither is known.
int64_t ProcessMemoryLimit();

} // namespace nv
