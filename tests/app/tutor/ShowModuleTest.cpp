// The explanation pop-up: its sizes per mode, the page file it picks, the
// links it hands on, and how each mode ends; and a lesson step on screen.
#include <gtest/gtest.h>

#include "app/main/ProgramModule.h"
#include "app/tutor/ShowModule.h"
#include "app/tutor/TicherModule.h"
#include "components/help/KaXMLHelp.h"
#include "components/text/KaLanguage.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Application.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/DrawnPointer.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Input.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Timer.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Settings.h"
#include "platform/rtl/Threads.h"
#include "support/HelpFileWriter.h"
#include "support/RealWindow.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <filesystem>
#include <fstream>

namespace nv {
namespace {

namespace fs = std::filesystem;

TEST(ShowModuleLayout, SizesPerMode)
{
  struct TCase
  {
    int W, H;
    bool Buttons, StopOnly;
    int ClientW, ClientH, ViewerH;
    bool Next, Stop;
  };
  const TCase Cases[] = {
      {100, 10, false, false, 116, 26, 10, false, false}, // a plain note
      {100, 10, true, false, 240, 85, 20, true, true},    // Next, Stop and the box
      {300, 200, true, false, 316, 265, 200, true, true},
      {240, 21, true, false, 240, 86, 21, true, true},
      {300, 200, false, true, 316, 245, 200, false, true}, // Stop only
      {100, 20, false, true, 240, 65, 20, false, true},
      // A stop page keeps its one button whatever the page before it had.
      {100, 10, true, true, 240, 65, 20, false, true},
  };
  for (const TCase &C : Cases) {
    const TShowLayout L = ShowModuleLayout(C.W, C.H, C.Buttons, C.StopOnly);
    SCOPED_TRACE(testing::Message() << C.W << "x" << C.H << " " << C.Buttons << C.StopOnly);
    EXPECT_EQ(L.ClientWidth, C.ClientW);
    EXPECT_EQ(L.ClientHeight, C.ClientH);
    EXPECT_EQ(L.Viewer, (TRect{8, 8, C.ClientW - 8, 8 + C.ViewerH}));
    EXPECT_EQ(L.NextShown, C.Next);
    EXPECT_EQ(L.CheckShown, C.Next);
    EXPECT_EQ(L.StopShown, C.Stop);
    if (C.Stop) {
      EXPECT_EQ(L.SeparatorTop, C.ClientH - 51);
      EXPECT_EQ(L.SeparatorWidth, C.ClientW - 20);
      EXPECT_EQ(L.CheckTop, C.ClientH - 48);
      EXPECT_EQ(L.ButtonsTop, C.ClientH - 30);
    }
  }
}

TEST(ShowModuleFiles, PageFileAndItsFallbacks)
{
  test::TempDir Dir;
  const std::string Folder = Dir.Path().string() + "/";
  fs::create_directories(Dir.Path() / "Teacher");
  for (const char *Name : {"Intro.ENU.xcf", "Intro.rus.xcf", "Intro.fra.xcf", "Only.deu.xcf"})
    std::ofstream(Dir.Path() / "Teacher" / Name) << "x";
  auto Page = [&](const char *P, const char *Language) {
    return fs::path(ExplanationPageFile(Folder, P, Language)).filename().string();
  };
  EXPECT_EQ(Page("Intro", "FRA"), "Intro.fra.xcf"); // names match without case
  EXPECT_EQ(Page("intro", "DEU"), "Intro.ENU.xcf");
  EXPECT_EQ(Page("Intro", "UKR"), "Intro.rus.xcf");
  EXPECT_EQ(Page("Intro", "ukr"), "Intro.rus.xcf");
  EXPECT_EQ(Page("Only", "DEU"), "Only.deu.xcf");
  // No file at all: the first choice, which shows an empty page.
  EXPECT_EQ(Page("Only", "ENU"), "Only.ENU.xcf");
}

TEST(ShowModuleFiles, OnlyWebLinksLeaveThePage)
{
  for (const char *Link : {"https://notavio.example/x", " http://a.example ", "HTTPS://A.EXAMPLE"})
    EXPECT_TRUE(ExplanationLinkOpens(Link)) << Link;
  for (const char *Link :
       {"tich://Intro", "mailto:a@b.example", "file:///etc/passwd", "cmd://New", "httpx://a", ""})
    EXPECT_FALSE(ExplanationLinkOpens(Link)) << Link;
}

// A page file with one short topic.
std::string WritePage(const test::TempDir &Dir)
{
  fs::create_directories(Dir.Path() / "Teacher");
  test::THelpFileWriter W;
  W.AddTopic("Ok", "<xml>Press OK to close the dialog.</xml>");
  W.AddTopic("Wide", "<xml>A longer explanation that needs more room than the buttons do.</xml>");
  const std::string File = (Dir.Path() / "Teacher" / "Intro.enu.xcf").string();
  W.SaveToFile(File);
  return File;
}

// Runs Call from inside the modal loop of the page that is about to show.
void WhileModal(std::function<void()> Call)
{
  TThread::ForceQueue(std::move(Call));
}

void PressOn(TFShowModule &Page, std::uint16_t Key)
{
  std::uint16_t K = Key;
  Page.FormKeyDown(K, {});
}

// The pop-up is kept from page to page; each test frees it.
class ShowModulePopup : public testing::Test
{
protected:
  void TearDown() override { FreeShowModule(); }
};

TEST_F(ShowModulePopup, APlainNoteClosesAtItsTime)
{
  test::TempDir Dir;
  TExplanationPage P{WritePage(Dir), "Ok", 0, false, false};
  bool NotStop = false;
  TFShowModule &Page = MakeShowModule();
  const std::uint64_t Before = GetTickCountMs();
  EXPECT_FALSE(Page.ShowPage(P, NotStop));
  EXPECT_TRUE(Page.Visible());
  EXPECT_FALSE(Page.Modal());
  EXPECT_GT(Page.HShow->DocumentWidth(), 0);
  EXPECT_EQ(Page.ClientWidth(), Page.HShow->DocumentWidth() + 16);
  EXPECT_EQ(Page.ClientHeight(), Page.HShow->DocumentHeight() + 16);
  EXPECT_FALSE(Page.BBStop->Visible());
  EXPECT_FALSE(Page.BBNext->Visible());
  EXPECT_GE(Page.ClosingTime(), Before + 1000);
  Page.Tick(Page.ClosingTime() - 1);
  EXPECT_TRUE(Page.Visible());
  Page.Tick(Page.ClosingTime());
  Application().ProcessMessages();
  EXPECT_FALSE(Page.Visible());
  EXPECT_EQ(ShowModule(), &Page); // kept for the next page
}

TEST_F(ShowModulePopup, ModalPagesEndByTheirKeysAndButtons)
{
  test::TempDir Dir;
  const std::string File = WritePage(Dir);
  TFShowModule &Page = MakeShowModule();
  bool NotStop = false;
  const TExplanationPage Modal{File, "Ok", 200, true, false};
  const TExplanationPage Stop{File, "Wide", 200, false, true};

  // Space goes on with the lesson, Esc ends it.
  WhileModal([&] {
    EXPECT_TRUE(Page.Modal());
    EXPECT_EQ(Page.ClientWidth(), 240);
    EXPECT_EQ(Page.ClientHeight(), 85);
    EXPECT_TRUE(Page.BBNext->Visible());
    EXPECT_TRUE(Page.CBNotStop->Visible());
    if (test::NoRealWindow().empty()) {
      const std::uint64_t Painted = GetTickCountMs() + 300;
      while (GetTickCountMs() < Painted)
        Application().ProcessMessages();
      TBitmap Shot;
      GrabFromScreen(Page, Shot);
      Shot.SaveToFile((fs::path(test::ProgramDir()).parent_path() / "lesson_page.png").string());
    }
    PressOn(Page, VK_SPACE);
  });
  EXPECT_FALSE(Page.ShowPage(Modal, NotStop));
  WhileModal([&] { PressOn(Page, VK_ESCAPE); });
  EXPECT_TRUE(Page.ShowPage(Modal, NotStop));
  WhileModal([&] { SendClick(*Page.BBStop); });
  EXPECT_TRUE(Page.ShowPage(Modal, NotStop));

  // A stop page stays past its time, even after a plain note, and its Stop
  // lets the lesson go on.
  Page.ShowPage({File, "Ok", 0, false, false}, NotStop);
  WhileModal([&] {
    Page.Tick(Page.ClosingTime() + 100000);
    EXPECT_TRUE(Page.Visible());
    EXPECT_TRUE(Page.BBStop->Visible());
    EXPECT_FALSE(Page.BBNext->Visible());
    EXPECT_FALSE(Page.CBNotStop->Visible());
    EXPECT_EQ(Page.ClientHeight(),
              Page.HShow->DocumentHeight() <= 20 ? 65 : Page.HShow->DocumentHeight() + 45);
    PressOn(Page, VK_ESCAPE);
  });
  EXPECT_FALSE(Page.ShowPage(Stop, NotStop));

  // "Continue without stop" is the lesson's mark: once set, a modal page is
  // shown as a plain note and the lesson does not wait.
  WhileModal([&] {
    Page.CBNotStop->SetChecked(true);
    PressOn(Page, VK_SPACE);
  });
  EXPECT_FALSE(Page.ShowPage(Modal, NotStop));
  EXPECT_TRUE(NotStop);
  EXPECT_FALSE(Page.ShowPage(Modal, NotStop));
  EXPECT_TRUE(Page.Visible());
  EXPECT_FALSE(Page.Modal());
  EXPECT_FALSE(Page.BBStop->Visible());
  Page.Hide();
}

// A lesson step on screen: the pointer rests on the dialog's OK button
// while a note explains it.
TEST_F(ShowModulePopup, ALessonStepOnScreen)
{
  if (std::string Why = test::NoRealWindow(); !Why.empty())
    GTEST_SKIP() << Why;
  test::TempDir Dir;
  WritePage(Dir);
  TForm *Dialog = CreateForm<TForm>(nullptr);
  std::unique_ptr<TForm> Owned(Dialog);
  Dialog->SetName("FLessonDialog");
  Dialog->SetCaption("Lesson dialog");
  Dialog->SetBounds(0, 40, 420, 260); // the note, at (20, 100), falls inside
  auto *Ok = new TBitBtn(Dialog);
  Ok->SetName("BBOk");
  Ok->SetParent(Dialog);
  Ok->SetCaption("OK");
  Ok->SetBounds(300, 200, 100, 26);
  Dialog->Show();
  ActivateWindow(*Dialog);

  std::ofstream(Dir.Path() / "Teacher" / "Step.xml")
      << "<xml><moveto time=300><control name=BBOk/></moveto>"
         "<help>Intro</help><show time=60000>Ok</show><wait time=60000/></xml>";
  TLessonStart S{Dir.Path().string() + "/", "ENU", (Dir.Path() / "Teacher" / "Step.xml").string()};
  TTicherThread Lesson(S);
  Lesson.Start();
  const std::uint64_t End = GetTickCountMs() + 10000;
  while (!(ShowModule() && ShowModule()->Visible()) && GetTickCountMs() < End)
    Application().ProcessMessages();
  ASSERT_TRUE(ShowModule() && ShowModule()->Visible());
  // Let the window system map and paint the note and the pointer.
  const std::uint64_t Painted = GetTickCountMs() + 300;
  while (GetTickCountMs() < Painted)
    Application().ProcessMessages();
  const TPoint Tip = Lesson.DrawnPointer().Tip();
  const TPoint Centre = Ok->ClientToScreen({50, 13});
  EXPECT_LE(std::abs(Tip.X - Centre.X), 2);
  EXPECT_TRUE(Lesson.DrawnPointer().Shown());

  TBitmap Shot;
  GrabFromScreen(*Dialog, Shot);
  ASSERT_GT(Shot.Width(), 0);
  Shot.SaveToFile((fs::path(test::ProgramDir()).parent_path() / "lesson_step.png").string());
  Lesson.Terminate();
  while (!Lesson.Finished())
    Application().ProcessMessages();
  EXPECT_FALSE(ShowModule()->Visible());
}

// The lesson that ships with the program, played over the main window up to
// its second page: the pointer rests on the File menu.
TEST_F(ShowModulePopup, TheShippedTourOnScreen)
{
  if (std::string Why = test::NoRealWindow(); !Why.empty())
    GTEST_SKIP() << Why;
  TSettingsStore Store{""};
  TProgramStart Start;
  Start.ProgramFolder = test::ProgramDir() + "/";
  Start.Store = &Store;
  Start.Notice = [](const std::string &, const std::string &) {};
  std::unique_ptr<TFProgramModule> Main(CreateForm<TFProgramModule>(nullptr, Start));
  Main->Show();
  ActivateWindow(*Main);
  Main->StartLesson("Tour");
  auto *Lesson = dynamic_cast<TTicherThread *>(Main->LessonThread());
  ASSERT_NE(Lesson, nullptr);
  // The tour's pages wait for Next: the first one is answered so; on the
  // second the pointer is looked at and Stop ends the lesson. A modal page
  // runs its own loop, so the checks run from a timer within it.
  std::string Pointed;
  bool Seen = false;
  TTimer Guard(nullptr);
  Guard.SetInterval(300);
  Guard.OnTimer = [&](TObject *) {
    if (!ShowModule() || !ShowModule()->Modal())
      return;
    const std::vector<std::string> Topics = ShowModule()->HShow->Topics();
    if (Topics == std::vector<std::string>{"Welcome"}) {
      ShowModule()->SetModalResult(mrOk);
      return;
    }
    if (!Seen && Topics == std::vector<std::string>{"Menus"}) {
      Seen = true;
      Pointed = Lesson->Component() ? Lesson->Component()->Name() : "";
      TBitmap Shot;
      GrabFromScreen(*Main, Shot);
      Shot.SaveToFile((fs::path(test::ProgramDir()).parent_path() / "lesson_tour.png").string());
    }
    ShowModule()->SetModalResult(mrCancel);
  };
  Guard.SetEnabled(true);
  const std::uint64_t End = GetTickCountMs() + 20000;
  while (Main->LessonThread() && GetTickCountMs() < End) {
    Application().ProcessMessages();
    Main->TMainTimer();
  }
  EXPECT_TRUE(Seen);
  EXPECT_EQ(Pointed, "MIFile");
  EXPECT_EQ(Main->LessonThread(), nullptr);
}

} // namespace
} // namespace nv
