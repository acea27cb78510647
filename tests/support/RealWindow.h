// Tests that show real windows on an X server (under xvfb-run).
#pragma once

#include <string>

namespace nv {
class TControl;
}

namespace nv::test {

// Why a real window cannot be shown here, "" when it can.
std::string NoRealWindow();

// Shows Form (a window), lets it paint, grabs it from the screen into Name in the
// build folder (the parent of the program folder); false when nothing
// could be grabbed.
bool SaveScreenshot(TControl &Form, const std::string &Name);

} // namespace nv::test
