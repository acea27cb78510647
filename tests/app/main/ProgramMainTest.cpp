// The main block: "-Embedding" and the first-run dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "app/main/ProgramMain.h"
#include "support/TempDir.h"

namespace nv {
namespace {

TEST(ProgramMain, EmbeddingAsTheFirstArgumentEndsAtOnce)
{
  EXPECT_TRUE(IsEmbeddingStart({"-EMBEDDING"}));
  EXPECT_TRUE(IsEmbeddingStart({"-embedding", "x.sfd"}));
  EXPECT_FALSE(IsEmbeddingStart({"x.sfd", "-Embedding"}));
  EXPECT_FALSE(IsEmbeddingStart({}));
  // With no display to reach, a program that made any window would fail.
  test::TempDir Config;
  std::string Command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=" +
                        Config.Path().string() + " " + NV_PROGRAM_PATH + " -Embedding";
  EXPECT_EQ(std::system(Command.c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_empty(Config.Path())); // no settings touched
}

TEST(ProgramMain, TheFirstRunDialogComesOnceAlsoWhenItFails)
{
  test::TempDir Dir;
  TSettingsStore Store(Dir / "settings");
  ShowStartModule(true, Store); // no dialog installed: the flag stays
  EXPECT_FALSE(Store.ValueExists("Tools", "StartModule"));

  int Shown = 0;
  SetStartModuleDialog([&](bool ShowExamples) {
    EXPECT_TRUE(ShowExamples);
    ++Shown;
    return false;
  });
  ShowStartModule(true, Store);
  ShowStartModule(true, Store);
  EXPECT_EQ(Shown, 1);
  EXPECT_FALSE(ReadRegBool("Tools", "StartModule", true, Store));

  WriteRegBool("Tools", "StartModule", true, Store);
  SetStartModuleDialog([&](bool) -> bool { throw std::runtime_error("dialog failed"); });
  ShowStartModule(true, Store);
  EXPECT_FALSE(ReadRegBool("Tools", "StartModule", true, Store));
  SetStartModuleDialog({});
}

} // namespace
} // namespace nv
