// The main() of every test executable: GoogleTest plus the headless toolkit.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gui/GuiRuntime.h"

int main(int argc, char **argv)
{
  // Tests are headless unless the caller chose a display platform.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  nv::platform::EnsureGuiRuntime();
  return RUN_ALL_TESTS();
}
