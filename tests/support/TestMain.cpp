// The main() of every test executable: GoogleTest plus the headless toolkit.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/SoundModule.h"
#include "platform/gui/GuiRuntime.h"

int main(int argc, char **argv)
{
  // Tests are headless unless the caller chose a display platform.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The build tree's program folder (generated fonts) and the shared corpus,
  // also when a test executable is started by hand.
  setenv("NV_PROGRAM_DIR", NV_TEST_PROGRAM_DIR, 0);
  setenv("NV_CORPUS_DIR", NV_TEST_CORPUS_DIR, 0);
  // The sound module is built beside the program, not beside the tests.
  nv::SetSoundModuleFolder(NV_TEST_PROGRAM_DIR);
  testing::InitGoogleTest(&argc, argv);
  nv::platform::EnsureGuiRuntime();
  return RUN_ALL_TESTS();
}
