// The main window's news and helper panels and what their links run there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/help/HelperModule.h"
#include "app/help/NewsModule.h"
#include "app/main/HelperContext.h"
#include "app/main/ProgramModule.h"
#include "app/main/ProgramTestStart.h"
#include "app/settings/SettingsCommands.h"
#include "components/help/KaXMLHelp.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/StdCtrls.h"
#include "support/HelpFileWriter.h"
#include "support/TempDir.h"

namespace nv {
namespace {

class ProgramPanels : public testing::Test
{
protected:
  void SetUp() override
  {
    std::filesystem::create_directory(Folder.Path() / "News");
    std::ofstream(Folder / "News/music_notation_software.rss")
        << "<rss><channel><item><title>Hello</title></item></channel></rss>";
    test::THelpFileWriter W;
    W.AddTopic("Opened.xml", "<xml><text>A score is open</text></xml>");
    W.AddTopic("Main.xml", "<xml><text>Start page</text></xml>");
    W.SaveToFile(Folder / "Notavio6.ENU.xcf");
  }
  void TearDown() override { HelperTopics().clear(); }

  std::unique_ptr<TFProgramModule> Make()
  {
    return test::MakeProgramModule(Store, Notices, {}, Folder.Path().string() + "/");
  }

  test::TempDir Folder;
  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  std::vector<std::string> Notices;
};

TEST_F(ProgramPanels, LatestNewsMakesOnePanelThatGoesWithTheWindow)
{
  auto Main = Make();
  Main->Show();
  Main->Action("ANews")->Execute();
  auto *News = dynamic_cast<TFNewsModule *>(Screen().FindForm("FNewsModule"));
  ASSERT_TRUE(News);
  EXPECT_TRUE(News->Visible());
  EXPECT_EQ(News->Owner(), nullptr);
  Main->Action("ANews")->Execute(); // a new one in its place
  int Panels = 0;
  for (int I = 0; I < Screen().FormCount(); ++I)
    Panels += dynamic_cast<TFNewsModule *>(Screen().Forms(I)) != nullptr;
  EXPECT_EQ(Panels, 1);
  Main.reset();
  EXPECT_EQ(Screen().FindForm("FNewsModule"), nullptr);
  EXPECT_NE(ReadRegString("NewsModule", "Bounds", "", Store), "");
}

TEST_F(ProgramPanels, TheHelperPanelFollowsTheWindowsTopicsUntilItCloses)
{
  auto Main = Make();
  Main->Show();
  EXPECT_EQ(Main->HelperPanel(), nullptr); // "Do not open on start" as it comes
  Main->SetHelperTopics({"Opened"}, false, TRect{NoExplainedControl, 0, 0, 0});
  Main->AHelperExecute();
  TFHelperModule *Helper = Main->HelperPanel();
  ASSERT_TRUE(Helper);
  EXPECT_EQ(Helper->Owner(), Main.get());
  EXPECT_EQ(Helper->HHelper->Topics(), std::vector<std::string>{"Opened.xml"});
  Main->AHelperExecute();
  EXPECT_EQ(Main->HelperPanel(), Helper);

  // No document: the start page's topics.
  Main->UpdateHelperContext(true);
  ASSERT_FALSE(Helper->HHelper->Topics().empty());
  EXPECT_EQ(Helper->HHelper->Topics().front(), "Main.xml");

  Helper->Close();
  EXPECT_EQ(Main->HelperPanel(), nullptr);
  Application().ProcessMessages();
  Main->UpdateHelperContext(true); // no panel to tell
}

TEST_F(ProgramPanels, TheHelperPanelOpensAtStartWhenAskedTo)
{
  WriteRegBool("Properties", "Helper", true, Store);
  auto Main = Make();
  Main->Show();
  ASSERT_TRUE(Main->HelperPanel());
  EXPECT_FALSE(Main->HelperPanel()->CBCancel->Checked());
  EXPECT_TRUE(Main->HelperPanel()->Visible());
}

// While the settings dialog shows, the open helper explains it and stands
// beside it; once the dialog closes the helper explains the window again.
TEST_F(ProgramPanels, TheOpenHelperExplainsTheSettingsDialogBesideIt)
{
  test::THelpFileWriter W;
  W.AddTopic("Main.xml", "<xml><text>Start page</text></xml>");
  W.AddTopic("Settings.xml", "<xml><text>The settings</text></xml>");
  W.SaveToFile(Folder / "Notavio6.ENU.xcf");
  auto Main = Make();
  Main->Show();
  Main->AHelperExecute();
  TFHelperModule &Helper = *Main->HelperPanel();
  {
    TFSettingsModule Dialog(nullptr, SettingsDialogHostOf(*Main));
    Dialog.SetBounds(0, 0, 300, 300);
    Helper.SetBounds((Screen().Width() - 300) / 2 + 50, 100, 200, 300);
    Dialog.Show(); // centred on the screen, under the helper's left edge
    Application().ProcessMessages();
    EXPECT_EQ(Helper.HHelper->Topics(), std::vector<std::string>{"Settings.xml"});
    // Over the dialog's middle it moves to the dialog's right edge.
    EXPECT_GE(Helper.Left(), Dialog.Left() + Dialog.Width() - 20) << Dialog.Left();
    Dialog.Close();
    Application().ProcessMessages();
  }
  EXPECT_EQ(Helper.HHelper->Topics().front(), "Main.xml");
}

// The main window's activation gives the shown helper its topics but leaves
// the activation where it is: a helper that came to the front would close
// the menu that the click on the main window opened.
TEST_F(ProgramPanels, TheMainWindowsActivationLeavesItActiveBesideTheHelper)
{
  WriteRegBool("Properties", "Helper", true, Store);
  auto Main = Make();
  Main->Show();
  TFHelperModule *Helper = Main->HelperPanel();
  ASSERT_TRUE(Helper && Helper->Visible());
  for (int Round = 0; Round < 2; ++Round) {
    ActivateWindow(*Main);
    Application().ProcessMessages();
    EXPECT_EQ(Screen().ActiveForm(), Main.get()) << Round;
    EXPECT_TRUE(Helper->Visible());
  }
}

TEST_F(ProgramPanels, LinksRunTheWindowsCommandsAndStartLessons)
{
  auto Main = Make();
  Main->Show();
  std::vector<std::string> Ran;
  for (const char *Name : {"ANew", "AOpen", "APlay"})
    Main->Action(Name)->OnExecute = [&Ran, Name](TObject *) { Ran.push_back(Name); };
  Main->Action("APlay")->SetEnabled(false);

  const TLinkActions Links = Main->PanelLinks();
  FollowLink("cmd://new", TLinkSource::News, Links);
  FollowLink("CMD://Play", TLinkSource::Helper, Links); // off without a document
  FollowLink("cmd://OPEN", TLinkSource::Helper, Links);
  FollowLink("cmd://Stop", TLinkSource::Helper, Links);
  EXPECT_EQ(Ran, (std::vector<std::string>{"ANew", "AOpen"}));
  // A lesson's start closes the helper panel; there is no such lesson here.
  Main->AHelperExecute();
  FollowLink("tich://First steps", TLinkSource::Helper, Links);
  EXPECT_EQ(Main->HelperPanel(), nullptr);
  EXPECT_EQ(Main->LessonThread(), nullptr);
  FollowLink("chm://Basics", TLinkSource::Helper, Links);
  ASSERT_FALSE(Notices.empty()); // after the fonts' notice when this run tells it first
  EXPECT_EQ(Notices.back(), "No help is installed.");
}

} // namespace
} // namespace nv
