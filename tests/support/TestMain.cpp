// The main() of every test executable: GoogleTest plus the headless toolkit.
#include <gtest/gtest.h>

#include "platform/gui/GuiRuntime.h"

int main(int argc, char **argv)
{
  testing::InitGoogleTest(&argc, argv);
  nv::platform::EnsureGuiRuntime();
  return RUN_ALL_TESTS();
}
