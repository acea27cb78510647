// The news and helper panels: their files, settings, place, caption
// buttons, outline and links.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/help/HelperModule.h"
#include "app/help/NewsModule.h"
#include "app/main/HelperContext.h"
#include "app/main/ProgramSettings.h"
#include "components/help/KaRssReader.h"
#include "components/help/KaXMLHelp.h"
#include "components/skins/KaFormDesigner.h"
#include "components/text/KaLanguage.h"
#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Input.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/CodePages.h"
#include "support/HelpFileWriter.h"
#include "support/NodeViewClicks.h"
#include "support/TempDir.h"

namespace nv {
namespace {

// The tests open the items by clicking their fold marks from the top down, so the order counts:
// lesson link first, mail link second, command link third.
const char *const Feed =
    "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>News</title>\n"
    "<item><title>A lesson</title><link>tich://Basics</link>"
    "<pubDate>Sat, 07 Sep 2002 09:30:00 GMT</pubDate></item>\n"
    "<item><title>Write to us</title><link>mailto:team@notavio.example</link></item>\n"
    "<item><title>Your score</title><link>cmd://Open</link></item>\n"
    "</channel></rss>\n";

// Each test gets its own temporary folder holding the help files and the settings. The callbacks
// from Host() write to Log, Closed and Gone, so a test reads there what a panel asked of its main
// window.
class Panels : public testing::Test
{
protected:
  void SetUp() override
  {
    // HelperTopics() is shared by the whole program, not held by the fixture, hence the clearing
    // in TearDown. The names carry no extension; the helper panel looks up "Opened" as
    // "Opened.xml".
    HelperTopics() = {"Opened", "Notes"};
    test::THelpFileWriter W;
    W.AddTopic("Opened.xml", "<xml><text>The score is open. <gref url=Tips.xml>Tips</gref> "
                             "<href url=tich://Basics>Lesson</href> "
                             "<href url=mailto:team@notavio.example>Mail</href></text></xml>");
    W.AddTopic("Notes.xml", "<xml><text>Notes sheet</text></xml>");
    W.AddTopic("Tips.xml", "<xml><text>Tip page</text></xml>");
    W.SaveToFile(Dir / "Notavio6.ENU.xcf");
    test::THelpFileWriter R;
    // In the language's own code page.
    R.AddTopic("Opened.xml", Utf8ToCodePage("<xml><text>Русские страницы</text></xml>", 1251));
    // This file holds only the Opened topic, so a test that turns to the Russian pages must first
    // narrow HelperTopics() to it.
    R.SaveToFile(Dir / "Notavio6.RUS.xcf");
  }
  void TearDown() override { HelperTopics().clear(); }

  // The callbacks capture the fixture, so a panel must be gone before the fixture is. The language
  // is handed over as a function, which lets a test change Language after the panel has been made.
  TPanelHost Host()
  {
    TLinkActions Links;
    // Each entry begins with the kind of action, so one comparison of Log checks which callback
    // ran, with what text and how often.
    Links.OpenInShell = [this](const std::string &L) { Log.push_back("shell:" + L); };
    Links.ShowHelpTopic = [this](const std::string &T) { Log.push_back("topic:" + T); };
    Links.StartLesson = [this](const std::string &L) { Log.push_back("lesson:" + L); };
    Links.RunCommand = [this](TLinkCommand) { Log.push_back("cmd"); };
    return TPanelHost{Settings,
                      [this] { return Language; },
                      Links,
                      TRect{100, 50, 1100, 850},
                      200,
                      [this] { ++Closed; },
                      [this] { ++Gone; }};
  }

  void WriteFeed(const std::string &Name)
  {
    // An output stream does not create missing folders, so News must exist before the file is
    // opened.
    std::filesystem::create_directories(Dir.Path() / "News");
    std::ofstream(Dir / ("News/" + Name), std::ios::binary) << Feed;
  }

  std::unique_ptr<TFHelperModule> MakeHelper()
  {
    // The panel is made without an owner, so the returned pointer frees it. A test in which the
    // panel closes and frees itself must hold a plain pointer instead, or the panel would be freed
    // twice.
    return std::unique_ptr<TFHelperModule>(CreateForm<TFHelperModule>(nullptr, Host()));
  }

  std::string Stored(const char *Section, const char *Value)
  {
    return ReadRegString(Section, Value, "", Store);
  }

  // Store and Settings are built from Dir and Settings from Store, so the three must stay in this
  // order. Members are destroyed in reverse, which makes the folder the last to go.
  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  TProgramSettings Settings{Store, Dir.Path().string() + "/"};
  std::string Language = "ENU";
  std::vector<std::string> Log;
  int Closed = 0, Gone = 0;
};

TEST_F(Panels, TheNewsPanelShowsTheFeedOfTheLanguageOrNothing)
{
  // No feed has been written yet, so there is nothing to show: the call returns null, and the
  // panel has already reported its end through the host.
  Language = "DEU";
  EXPECT_EQ(ShowNewsPanel(Host()), nullptr);
  EXPECT_EQ(Gone, 1); // made and freed at once
  EXPECT_EQ(Screen().FindForm("FNewsModule"), nullptr);

  // The name has no language suffix, and the German panel still takes it: this is the feed for a
  // language without one of its own.
  WriteFeed("music_notation_software.rss");
  std::unique_ptr<TFNewsModule> News(ShowNewsPanel(Host()));
  ASSERT_TRUE(News);
  EXPECT_TRUE(News->Visible());
  EXPECT_EQ(News->HNews->FileName(), Dir / "News/music_notation_software.rss");
  EXPECT_NE(test::ShownPieces(*News->HNews).find("A lesson"), std::string::npos);
  EXPECT_EQ(News->Caption(), "  Latest News ");
  // The sizes below all derive from this client area of 295 by 284: the viewer is 287 wide and 260
  // high, and the check box starts at 268.
  EXPECT_EQ(News->ClientWidth(), 295);
  EXPECT_EQ(News->ClientHeight(), 284);
  EXPECT_EQ(News->FormStyle(), fsStayOnTop);
  EXPECT_EQ(News->HNews->Paragraph(), 8);
  EXPECT_EQ(News->HNews->Width(), 295 - 8);
  EXPECT_EQ(News->HNews->Height(), 284 - 24);
  EXPECT_EQ(News->SNews->Top(), 284 - 20);
  EXPECT_EQ(News->SNews->Width(), 295 - 10);
  EXPECT_EQ(News->CBCancel->Top(), 284 - 16);
  EXPECT_EQ(News->CBCancel->Caption(), "Get news");
  EXPECT_EQ(News->FDTicher->CaptionSetting().Height(), 18);
  EXPECT_EQ(News->FDTicher->Buttons().Count(), 1);
  // The viewer follows a larger window.
  News->SetBounds(News->Left(), News->Top(), News->Width() + 40, News->Height() + 30);
  // The window grew by 40 and 30, so the viewer is now 327 wide and the check box starts at 298.
  EXPECT_EQ(News->HNews->Width(), 295 + 40 - 8);
  EXPECT_EQ(News->CBCancel->Top(), 284 + 30 - 16);
}

TEST_F(Panels, NewsLinksGoToTheDesktopOnlyWhenTheyAreWebOrMail)
{
  // With Language at ENU the panel finds the feed that carries this suffix.
  WriteFeed("music_notation_software_ENU.rss");
  std::unique_ptr<TFNewsModule> News(ShowNewsPanel(Host()));
  ASSERT_TRUE(News);
  Application().ProcessMessages();
  // An item's link can be clicked only once the item is unfolded, which its ">>" mark does.
  test::ClickOnPiece(*News->HNews, ">>");
  test::ClickOnPiece(*News->HNews, "tich://Basics"); // a lesson is not started from a feed
  // Links run from the message queue after the click. Without this call an empty Log would prove
  // nothing.
  Application().ProcessMessages();
  EXPECT_TRUE(Log.empty());
  // The second item's fold: the first one's link is the first ">>" now shown as "<<".
  test::ClickOnPiece(*News->HNews, ">>");
  test::ClickOnPiece(*News->HNews, "mailto:team@notavio.example");
  Application().ProcessMessages();
  EXPECT_EQ(Log, std::vector<std::string>{"shell:mailto:team@notavio.example"});
}

TEST_F(Panels, TheNewsPanelKeepsItsPlaceAndGetNewsSetting)
{
  WriteFeed("music_notation_software.rss");
  // The stored text is left, top, width and height.
  WriteRegString("NewsModule", "Bounds", "30,40,320,330", Store);
  WriteRegBool("MainForm", "News", false, Store);
  // Settings was built with the fixture, before these values were written, so it has to read them
  // again.
  Settings.ReadSettings();
  // A plain pointer, because the panel frees itself further down. News must not be used once the
  // messages after the change of focus have been handled.
  TFNewsModule *News = ShowNewsPanel(Host());
  ASSERT_TRUE(News);
  EXPECT_EQ(News->Left(), 30);
  EXPECT_EQ(News->Top(), 40);
  EXPECT_EQ(News->Width(), 320);
  EXPECT_EQ(News->Height(), 330);
  EXPECT_FALSE(News->CBCancel->Checked());
  // Ticking the box must reach both the settings in memory and the store. The read below passes
  // false as its default, so a value that was never written would fail the test.
  News->CBCancel->SetChecked(true);
  EXPECT_TRUE(Settings.News());
  EXPECT_TRUE(ReadRegBool("MainForm", "News", false, Store));

  // Another window taking the focus closes the panel, which stores its
  // place and frees itself.
  News->SetLeft(70);
  // The panel closes on losing the activation, so it has to be the active window first.
  ActivateWindow(*News);
  TForm Other(nullptr);
  Other.Show();
  ActivateWindow(Other);
  Application().ProcessMessages();
  // Only the left edge differs from the bounds read at the start: 30 became 70.
  EXPECT_EQ(Stored("NewsModule", "Bounds"), "70,40,320,330");
  EXPECT_EQ(Gone, 1);
  EXPECT_EQ(Screen().FindForm("FNewsModule"), nullptr);
}

TEST_F(Panels, ACommandThatTakesTheFocusFreesTheNewsPanelOnlyAfterItsClick)
{
  // The Open command's dialog takes the focus while the link runs: the panel
  // closes and goes, and its viewer's click must be over by then.
  WriteFeed("music_notation_software.rss");
  TFNewsModule *News = ShowNewsPanel(Host());
  ASSERT_TRUE(News);
  ActivateWindow(*News);
  TForm Dialog(nullptr);
  bool Ran = false;
  // This replaces the callback in the panel's own host, not in the fixture. It refers to Dialog
  // and Ran, which outlive the panel because it goes before the test ends.
  News->Host().Links.RunCommand = [&](TLinkCommand C) {
    Ran = C == TLinkCommand::Open;
    Dialog.Show();
    ActivateWindow(Dialog);
    // Handling messages inside the command gives the closing panel its chance to go while its link
    // is still running, the case this test is about.
    Application().ProcessMessages();
  };
  // Each click unfolds one item and turns its mark into "<<", so the next ">>" belongs to the
  // following item. The third click uncovers the command link.
  test::ClickOnPiece(*News->HNews, ">>");
  test::ClickOnPiece(*News->HNews, ">>");
  test::ClickOnPiece(*News->HNews, ">>");
  test::ClickOnPiece(*News->HNews, "cmd://Open");
  Application().ProcessMessages();
  EXPECT_TRUE(Ran);
  Application().ProcessMessages();
  EXPECT_EQ(Gone, 1);
  EXPECT_EQ(Screen().FindForm("FNewsModule"), nullptr);
}

TEST_F(Panels, StoredNewsPlaceFarOffTheScreenComesBack)
{
  WriteFeed("music_notation_software.rss");
  // Left and top lie off the screen and are brought back to 0, while the width is kept. The height
  // is not a number, and that must not spoil the other three values.
  WriteRegString("NewsModule", "Bounds", "-900,-1000,320,x", Store);
  std::unique_ptr<TFNewsModule> News(ShowNewsPanel(Host()));
  ASSERT_TRUE(News);
  EXPECT_EQ(News->Left(), 0);
  EXPECT_EQ(News->Top(), 0);
  EXPECT_EQ(News->Width(), 320);
}

TEST_F(Panels, TheHelperPanelShowsTheTopicsOfTheMainWindowFromThePagesOfTheLanguage)
{
  auto Helper = MakeHelper();
  Helper->Show();
  EXPECT_EQ(Helper->HHelper->FileName(), Dir / "Notavio6.ENU.xcf");
  // Both topics are shown together, in the order of HelperTopics() and with the extension added.
  EXPECT_EQ(Helper->HHelper->Topics(), (std::vector<std::string>{"Opened.xml", "Notes.xml"}));
  EXPECT_NE(test::ShownPieces(*Helper->HHelper).find("Notes sheet"), std::string::npos);
  EXPECT_EQ(Helper->Caption(), "Helper");
  EXPECT_EQ(Helper->ClientWidth(), 219);
  EXPECT_EQ(Helper->ClientHeight(), 264);
  EXPECT_EQ(Helper->HHelper->Paragraph(), 16);
  EXPECT_EQ(Helper->FLHelperModule->FormName(), "FHelperModule");
  EXPECT_FALSE(Helper->CBCancel->TabStop());
  // Placed above the main window's tool pages.
  EXPECT_EQ(Helper->Left(), 100);
  // This comes to 588 less the panel's height; 200 is the number Host() passes after the
  // rectangle.
  EXPECT_EQ(Helper->Top(), 800 - 200 - Helper->Height() - 12);

  HelperTopics() = {"Notes"};
  // NoExplainedControl means there is nothing to step aside from, so the panel keeps its left edge
  // while its topics change.
  Helper->ShowTopics(NoExplainedControl, 0, 0, 0);
  EXPECT_EQ(test::ShownPieces(*Helper->HHelper), "Notes sheet");
  EXPECT_EQ(Helper->Left(), 100);
  // A control under the panel's left edge: the panel moves to its right end.
  Helper->ShowTopics(50, 0, 300, 20);
  // The control spans 50 to 350 and the panel's left edge at 100 lies within it. The panel moves
  // to 50 + 300 - 16 = 334 if it fits on the screen there.
  EXPECT_EQ(Helper->Left(), HelperLeftBeside(100, Helper->Width(), 50, 300, Screen().Width()));
  EXPECT_NE(Helper->Left(), 100);

  // After a change of language: Ukrainian reads the Russian pages.
  Language = "UKR";
  HelperTopics() = {"Opened"};
  // Loading picks the file for the present language; the ShowTopics call after it brings up the
  // topics from that file.
  Helper->LoadPageFile();
  EXPECT_EQ(Helper->HHelper->FileName(), Dir / "Notavio6.RUS.xcf");
  Helper->ShowTopics(NoExplainedControl, 0, 0, 0);
  EXPECT_EQ(test::ShownPieces(*Helper->HHelper), "Русские страницы");
}

TEST_F(Panels, HelperCaptionButtonsStepThroughTheTopicsSeen)
{
  auto Helper = MakeHelper();
  Helper->Show();
  Application().ProcessMessages();
  // A gref is followed inside the viewer during the click itself, so the new page can be checked
  // without handling messages first.
  test::ClickOnPiece(*Helper->HHelper, "Tips");
  EXPECT_EQ(test::ShownPieces(*Helper->HHelper), "Tip page");
  TKaFormButtons &Buttons = Helper->FDHelper->Buttons();
  ASSERT_EQ(Buttons.Count(), 3);
  EXPECT_EQ(Buttons.Items(0)->Style(), TKaButtonStyle::bsClose);
  // The buttons are counted from the close button: 0 closes, 1 goes forward, 2 goes back. Going
  // back first is what gives the forward button a page to return to.
  Helper->FDHelper->ClickButton(*Buttons.Items(2)); // back
  EXPECT_NE(test::ShownPieces(*Helper->HHelper).find("The score is open."), std::string::npos);
  Helper->FDHelper->ClickButton(*Buttons.Items(1)); // forward
  EXPECT_EQ(test::ShownPieces(*Helper->HHelper), "Tip page");
}

TEST_F(Panels, HelperLinksStartLessonsAndLeaveMailAlone)
{
  auto Helper = MakeHelper();
  Helper->Show();
  Application().ProcessMessages();
  test::ClickOnPiece(*Helper->HHelper, "Mail");
  Application().ProcessMessages();
  // The news panel hands a mail link to the desktop, but the helper drops it, even after the queue
  // has been emptied.
  EXPECT_TRUE(Log.empty());
  test::ClickOnPiece(*Helper->HHelper, "Lesson");
  EXPECT_TRUE(Log.empty()); // once the click has been handled
  Application().ProcessMessages();
  EXPECT_EQ(Log, std::vector<std::string>{"lesson:Basics"});
}

TEST_F(Panels, TheHelperPanelsSettingsPlaceAndClosing)
{
  // "Do not open on start" shows the setting's negation and writes it back.
  WriteRegBool("Properties", "Helper", true, Store);
  // A left edge of 5000 is beyond the screen and becomes 0, while the top of 20 and the size are
  // kept.
  WriteRegString("HelperModule", "Bounds", "5000,20,230,300", Store);
  Settings.ReadSettings();
  // A plain pointer, because the panel frees itself after Close() once messages are handled.
  auto *Helper = CreateForm<TFHelperModule>(nullptr, Host());
  EXPECT_FALSE(Helper->CBCancel->Checked());
  EXPECT_EQ(Helper->Left(), 0); // beyond the screen
  EXPECT_EQ(Helper->Top(), 20);
  EXPECT_EQ(Helper->Width(), 230);
  Helper->CBCancel->SetChecked(true);
  // The default passed here is the opposite of the expected value, so the check fails if nothing
  // was written.
  EXPECT_FALSE(ReadRegBool("Properties", "Helper", true, Store));
  Helper->CBCancel->SetChecked(false);
  EXPECT_TRUE(ReadRegBool("Properties", "Helper", false, Store));

  // Never smaller than a caption and a line.
  Helper->SetBounds(10, 20, 60, 20);
  // The asked size of 60 by 20 is raised to 140 by 48 while the position stays, which gives the
  // bounds stored at the end.
  EXPECT_EQ(Helper->Width(), 140);
  EXPECT_EQ(Helper->Height(), 48);

  // Closing tells the main window at once; the bounds are written when it goes.
  Helper->Show();
  Helper->Close();
  EXPECT_EQ(Closed, 1);
  Application().ProcessMessages();
  EXPECT_EQ(Screen().FindForm("FHelperModule"), nullptr);
  EXPECT_EQ(Stored("HelperModule", "Bounds"), "10,20,140,48");
}

TEST_F(Panels, TheHelperOutlineCutsTwoCornerPixels)
{
  auto Helper = MakeHelper();
  Helper->Show();
  Application().ProcessMessages();
  const int W = Helper->Width(), H = Helper->Height();
  // The region has to be a single polygon; the points below are then tested against the outline
  // the shown window really has.
  const TWindowRegion Region = HelperWindowRegion(W, H);
  ASSERT_EQ(Region.Polygons.size(), 1u);
  struct TCase
  {
    TPoint P;
    bool Inside;
  };
  // The cuts are at the top right and bottom left. In the last column row 3 is outside and row 4
  // inside; in the last row column 3 is outside and column 4 inside. The other two corners are
  // whole.
  const TCase Cases[] = {
      {{0, 0}, true},     {{W - 2, 0}, true},     {{W - 1, 3}, false},
      {{W - 1, 4}, true}, {{W - 1, H - 1}, true}, {{3, H - 1}, false},
      {{4, H - 1}, true}, {{0, H - 2}, true},     {{W / 2, H / 2}, true},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(WindowOutlineHolds(*Helper, C.P), C.Inside) << C.P.X << "," << C.P.Y;
}

TEST(HelperPlacement, ThePanelStepsAsideFromTheExplainedControl)
{
  struct TCase
  {
    int PanelLeft, PanelWidth, Left, Width, ScreenWidth, Expected;
  };
  // A panel whose left edge is inside the control's span goes to the span's end less 16, but no
  // further than the screen allows: 100 + 1000 - 16 = 1084 would end at 1284, so 1280 - 200 = 1080
  // is taken. A panel that starts before the span and reaches into it goes to the left, but not
  // below 0. Otherwise it stays.
  const TCase Cases[] = {
      {150, 200, 100, 300, 1280, 384},   // inside the span: to its right end, 16 over
      {150, 200, 100, 1000, 1280, 1080}, // would not fit: against the screen's edge
      {150, 200, 100, 974, 1280, 1058},  // 1058 + 200 just fits
      {50, 200, 100, 300, 1280, 0},      // covers the start: 100 - 200 + 16 < 0
      {50, 200, 400, 300, 1280, 50},     // wholly left of the span: stays
      {300, 200, 400, 300, 1280, 216},   // covers the start: 400 - 200 + 16
      {100, 200, 100, 300, 1280, 100},   // on the span's start: stays
      {800, 200, 100, 300, 1280, 800},   // right of the span: stays
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(HelperLeftBeside(C.PanelLeft, C.PanelWidth, C.Left, C.Width, C.ScreenWidth),
              C.Expected)
        << C.PanelLeft << " " << C.Left << "+" << C.Width;
}

} // namespace
} // namespace nv
