// The main window's Plugins menu over a program folder of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/main/ProgramModule.h"
#include "components/menus/KaMenuItem.h"
#include "platform/gui/Application.h"
#include "platform/rtl/Settings.h"
#include "support/TempDir.h"

namespace nv {
namespace {

namespace fs = std::filesystem;

// Follows a menu click from the main window into a plug-in library, with a temporary program
// folder holding the library and two descriptions. The menu becomes visible only once the window
// is shown and its messages are processed, so the items are fetched after that. One click must
// leave a complete call log, the other must end in the application's exception handler.
TEST(PluginMenuInTheWindowTest, BuiltWhenShownAndClickedIntoThePlugIn)
{
  test::TempDir Dir;
  const std::string Folder = Dir / "program/";
  fs::create_directories(Folder + "plugins");
  fs::copy_file(NV_TEST_PLUGIN_LIBRARY, Folder + "plugins/Recorder.so");
  std::ofstream(Folder + "plugins/rec.ini") << "[Name]\nENU=Record\n[Library]\nName=Recorder.so\n";
  // An absolute path outside the folder: the entry still gets its menu item, and the refusal comes
  // only with the click.
  std::ofstream(Folder + "plugins/bad.ini") << "[Name]\nENU=Bad\n[Library]\nName=/bin/true\n";
  const std::string Log = Dir / "calls.txt";
  setenv("NV_TEST_PLUGIN_LOG", Log.c_str(), 1);

  TSettingsStore Store{Dir / "settings"};
  TProgramStart Start;
  Start.ProgramFolder = Folder;
  Start.Store = &Store;
  Start.Notice = [](const std::string &, const std::string &) {};
  std::unique_ptr<TFProgramModule> Main(CreateForm<TFProgramModule>(nullptr, Start));
  TKaMenuItem *MIPlugins = Main->MenuItem("MIPlugins");
  EXPECT_FALSE(MIPlugins->Visible());
  Main->Show();
  Application().ProcessMessages();
  ASSERT_TRUE(MIPlugins->Visible());
  ASSERT_EQ(MIPlugins->GetCount(), 2);
  EXPECT_EQ(MIPlugins->GetItem(0)->Caption(), "Bad");

  std::vector<std::string> Shown;
  // The handler holds a reference to the local Shown, so it is taken off again before the test
  // ends.
  Application().OnException = [&](TObject *, const std::exception &E) {
    Shown.push_back(E.what());
  };
  MIPlugins->GetItem(1)->OnClick(nullptr);
  MIPlugins->GetItem(0)->OnClick(nullptr);
  Application().OnException = nullptr;
  unsetenv("NV_TEST_PLUGIN_LOG");
  std::ifstream In(Log);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}),
            "CreatePlugin\nSetHost\nExecute\nRelease\nunload\n");
  // Two clicks, one message: the working plug-in reported nothing.
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find("must lie in the Plugins folder"), std::string::npos) << Shown[0];
}

} // namespace
} // namespace nv
