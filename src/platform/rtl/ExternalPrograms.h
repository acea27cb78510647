// Programs of the desktop that the program may start (a mixer, say): found on
// the search path by name, started detached with fixed arguments, never
// through a shell.
#pragma once

#include <string>
#include <vector>

namespace nv {

// The full path of the first of Names found on the search path, "" when none.
std::string FindProgramOnPath(const std::vector<std::string> &Names);
// Starts Program with Arguments, detached; false when it cannot be started.
bool StartProgram(const std::string &Program, const std::vector<std::string> &Arguments = {});

} // namespace nv
