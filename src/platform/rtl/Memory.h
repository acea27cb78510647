// What the system lets this process have of memory.
#pragma once

#include <cstdint>
#include <string>

namespace nv {

// The bytes this process may use: its address-space limit when one is set,
// else the machine's physical memory; 0 when neither is known.
int64_t ProcessMemoryLimit();
// "Not enough memory to <Task>", with the limit when it is known.
std::string NotEnoughMemoryMessage(const std::string &Task);

} // namespace nv
