/*
 * Decides whether tests can use a real X display, and saves a shown window's on-screen picture to
 * a file.
 */
#include "support/RealWindow.h"

#include <cstdlib>
#include <filesystem>

#include "platform/graphics/Bitmap.h"
#include "platform/gui/Application.h"
#include "platform/gui/Controls.h"
#include "platform/gui/GuiTestHooks.h"
#include "support/TestPaths.h"

namespace nv::test {

std::string NoRealWindow()
{
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
    return "Xvfb is not installed (Debian package xvfb): no X server for a real window";
  // Under Xvfb the test run sets QT_QPA_PLATFORM=xcb and DISPLAY.
  const char *Platform = std::getenv("QT_QPA_PLATFORM");
  // The test main sets offscreen when QT_QPA_PLATFORM is unset, so a plain run stops here even
  // with DISPLAY set.
  if (!std::getenv("DISPLAY") || (Platform && std::string(Platform) == "offscreen"))
    return "not running on an X display (start the tests under xvfb-run)";
  return "";
}

bool SaveScreenshot(TControl &Form, const std::string &Name)
{
  Form.Show();
  ActivateWindow(Form);
  // Handling one batch of events may queue more, such as paints, hence several rounds before the
  // grab.
  for (int I = 0; I < 10; ++I)
    Application().ProcessMessages();
  TBitmap Shot;
  GrabFromScreen(Form, Shot);
  // An empty grab returns before any file is written.
  if (Shot.Width() <= 0)
    return false;
  Shot.SaveToFile((std::filesystem::path(ProgramDir()).parent_path() / Name).string());
  return true;
}

} // namespace nv::test
