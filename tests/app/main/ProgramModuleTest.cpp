// The main window: first and second start, layout and language at exit,
// keys, the timer and the lesson thread at exit.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "app/main/NameTables.h"
#include "app/main/ProgramModule.h"
#include "components/notebook/KaPageControl.h"
#include "components/text/KaLanguage.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Timer.h"
#include "platform/midi/MidiOutput.h"
#include "support/TempDir.h"

namespace nv {
namespace {

std::string BuiltProgramFolder()
{
  return std::string(std::getenv("NV_PROGRAM_DIR")) + "/";
}

class ProgramModuleTest : public testing::Test
{
protected:
  void TearDown() override { ResetNameTables(); }

  std::unique_ptr<TFProgramModule> Make(const std::string &Folder = BuiltProgramFolder())
  {
    TProgramStart Start;
    Start.ProgramFolder = Folder;
    Start.Store = &Store;
    Start.Notice = [this](const std::string &, const std::string &Text) {
      Notices.push_back(Text);
    };
    return std::unique_ptr<TFProgramModule>(CreateForm<TFProgramModule>(nullptr, Start));
  }

  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  std::vector<std::string> Notices;
};

TEST_F(ProgramModuleTest, AFirstStartIsMaximisedWithOnlyTheNavigatorSheet)
{
  auto Main = Make();
  Main->Show();
  Application().ProcessMessages();
  EXPECT_EQ(Main->Caption(), "Notavio Sheetline (6.0)");
  EXPECT_EQ(Main->WindowState(), TWindowState::wsMaximized);
  EXPECT_EQ(ProgramModule(), Main.get());
  EXPECT_EQ(Main->PCTools->Height(), 110);
  EXPECT_EQ(Main->PCTools->Width(), Main->Width());
  EXPECT_EQ(Main->Width(), Screen().Width());
  std::vector<std::string> Shown;
  for (TKaTabSheet *Sheet : Main->ToolSheets)
    if (Sheet->TabVisible())
      Shown.push_back(Sheet->Name());
  EXPECT_EQ(Shown, std::vector<std::string>{"TSNavigator"});
  EXPECT_TRUE(Notices.empty()) << Notices.front();
  EXPECT_FALSE(Store.KeyExists("FProgramModule")); // nothing written until it closes
  ActivateWindow(*Main);
  TBitmap Shot;
  GrabFromScreen(*Main, Shot);
  Shot.SaveToFile("program_first_start.png");
}

} // namespace
} // namespace nv
