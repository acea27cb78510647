#include "support/RealWindow.h"

#include <cstdlib>

namespace nv::test {

std::string NoRealWindow()
{
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
    return "Xvfb is not installed (Debian package xvfb): no X server for a real window";
  // Under Xvfb the test run sets QT_QPA_PLATFORM=xcb and DISPLAY.
  const char *Platform = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") || (Platform && std::string(Platform) == "offscreen"))
    return "not running on an X display (start the tests under xvfb-run)";
  return "";
}

} // namespace nv::test
