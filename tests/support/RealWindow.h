// Tests that show real windows on an X server (under xvfb-run).
#pragma once

#include <string>

namespace nv::test {

// Why a real window cannot be shown here, "" when it can.
std::string NoRealWindow();

} // namespace nv::test
