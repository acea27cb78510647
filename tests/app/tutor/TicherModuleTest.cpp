// Lessons played over a real dialog: the pointer glides to a button and
// clicks it, text is typed, targets are found by their kind, a target freed
// during a lesson is forgotten, and Esc in the main window ends a lesson.
#include <gtest/gtest.h>

#include "app/main/HelperContext.h"
#include "app/main/ProgramModule.h"
#include "app/tutor/LessonScript.h"
#include "app/tutor/TicherModule.h"
#include "components/controls/KaCharButton.h"
#include "components/menus/KaMenu.h"
#include "platform/gui/Application.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/DrawnPointer.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Input.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Settings.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace nv {
namespace {

namespace fs = std::filesystem;

// A dialog with one control of each kind a lesson aims at differently.
class TLessonDialog : public TForm
{
public:
  explicit TLessonDialog(TComponent *AOwner) : TForm(AOwner)
  {
    SetName("FLessonDialog");
    SetCaption("Lesson dialog");
    SetBounds(100, 80, 420, 260);
    SetKeyPreview(true);
    OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState) {
      if (Key == VK_ESCAPE)
        ++Escapes;
    };
    BBOk = new TBitBtn(this);
    BBOk->SetName("BBOk");
    BBOk->SetParent(this);
    BBOk->SetCaption("OK");
    BBOk->SetBounds(300, 210, 100, 26);
    BBOk->OnClick = [this](TObject *) { ++Clicks; };
    EName = new TEdit(this);
    EName->SetName("EName");
    EName->SetParent(this);
    EName->SetBounds(20, 60, 200, 22);
    UDCount = new TUpDown(this);
    UDCount->SetName("UDCount");
    UDCount->SetParent(this);
    UDCount->SetBounds(230, 60, 16, 24);
    CBDrop = new TKaCharButton(this);
    CBDrop->SetName("CBDrop");
    CBDrop->SetParent(this);
    CBDrop->SetBounds(260, 60, 40, 20);
    LBItems = new TListBox(this);
    LBItems->SetName("LBItems");
    LBItems->SetParent(this);
    LBItems->SetBounds(20, 100, 200, 90);
    for (const char *Item : {"One", "Two", "Three", "Four"})
      LBItems->Items().Add(Item);
    MMBar = new TKaMenu(this);
    MMBar->SetName("MMBar");
    MMBar->SetParent(this);
    TKaMenuItem &Root = *MMBar->Item();
    Root.SetOrientation(ioHorizontal);
    Root.SetButtonHeight(22);
    // The form owns the items, so that lessons find them by name.
    auto Item = [this](TKaMenuItem &Parent, const char *Name) {
      auto *I = new TKaMenuItem(this);
      I->SetName(Name);
      I->SetCaption(Name + 2);
      Parent.Add(I);
      return I;
    };
    MIFile = Item(Root, "MIFile");
    Item(Root, "MIEdit");
    MIView = Item(Root, "MIView");
    for (const char *Name : {"MIOpen", "MISave", "MIClose"})
      Item(*MIFile, Name);
  }

  TBitBtn *BBOk;
  TEdit *EName;
  TUpDown *UDCount;
  TKaCharButton *CBDrop;
  TListBox *LBItems;
  TKaMenu *MMBar;
  TKaMenuItem *MIFile, *MIView;
  int Clicks = 0;
  int Escapes = 0;
};

struct TLessonFixture
{
  test::TempDir Folder;
  TSettingsStore Store{""};

  std::string Write(const std::string &Name, const std::string &Script)
  {
    fs::create_directories(Folder.Path() / "Teacher");
    const fs::path File = Folder.Path() / "Teacher" / (Name + ".xml");
    std::ofstream(File) << Script;
    return File.string();
  }

  // The main window over this program folder (notices dropped).
  std::unique_ptr<TFProgramModule> MainWindow()
  {
    TProgramStart Start;
    Start.ProgramFolder = Folder.Path().string() + "/";
    Start.Store = &Store;
    Start.Notice = [](const std::string &, const std::string &) {};
    return std::unique_ptr<TFProgramModule>(CreateForm<TFProgramModule>(nullptr, Start));
  }

  std::unique_ptr<TTicherThread> Start(const std::string &Script)
  {
    TLessonStart S;
    S.ProgramFolder = Folder.Path().string() + "/";
    S.Language = "ENU";
    S.LessonFile = Write("Lesson", Script);
    auto Lesson = std::make_unique<TTicherThread>(S);
    Lesson->Start();
    return Lesson;
  }
};

// Serves the lesson's calls until it ends (or Ms pass); answers whether it ended.
bool RunUntilEnded(TTicherThread &Lesson, int Ms = 10000,
                   const std::function<void()> &Meanwhile = nullptr)
{
  const std::uint64_t End = GetTickCountMs() + std::uint64_t(Ms);
  while (!Lesson.Finished() && GetTickCountMs() < End) {
    Application().ProcessMessages();
    if (Meanwhile)
      Meanwhile();
  }
  return Lesson.Finished();
}

// A modal dialog with one OK button, "BBChildOk", for a lesson to click.
std::unique_ptr<TForm> ChildDialog()
{
  std::unique_ptr<TForm> Child(CreateForm<TForm>(nullptr));
  Child->SetName("FChild");
  Child->SetBounds(150, 120, 200, 100);
  auto *Ok = new TBitBtn(Child.get());
  Ok->SetName("BBChildOk");
  Ok->SetParent(Child.get());
  Ok->SetBounds(50, 40, 100, 26);
  Ok->SetModalResult(mrOk);
  return Child;
}

std::unique_ptr<TLessonDialog> ShowDialog()
{
  std::unique_ptr<TLessonDialog> D(CreateForm<TLessonDialog>(nullptr));
  D->Show();
  ActivateWindow(*D);
  return D;
}

TEST(TicherModule, AFixtureLessonGlidesToTheButtonAndClicksIt)
{
  auto Dialog = ShowDialog();
  ASSERT_EQ(Screen().ActiveForm(), Dialog.get());
  TLessonFixture F;
  auto Lesson = F.Start("<xml><moveto time=500><control name=BBOk/></moveto><click/></xml>");
  TPoint TipAtClick{-1, -1};
  Dialog->BBOk->OnClick = [&](TObject *) {
    ++Dialog->Clicks;
    TipAtClick = Lesson->DrawnPointer().Tip();
  };
  ASSERT_TRUE(RunUntilEnded(*Lesson));
  EXPECT_EQ(Dialog->Clicks, 1);
  EXPECT_GE(Lesson->PointerMoves(), 45);
  EXPECT_LE(Lesson->PointerMoves(), 50);
  const TPoint Centre = Dialog->BBOk->ClientToScreen({50, 13});
  EXPECT_LE(std::abs(TipAtClick.X - Centre.X), 2);
  EXPECT_LE(std::abs(TipAtClick.Y - Centre.Y), 2);
  // The lesson's end takes its pointer away.
  EXPECT_FALSE(Lesson->DrawnPointer().Shown());
  EXPECT_FALSE(Lesson->ButtonHeld());
}

TEST(TicherModule, AClickWithoutATargetDoesNothingAndLaterStepsUseTheLastOne)
{
  auto Dialog = ShowDialog();
  TLessonFixture F;
  auto Lesson = F.Start("<xml><click/>"
                        "<moveto time=0><control name=EName/></moveto>"
                        "<type>h\xC3\xA9llo</type><press>Esc</press><press>Enter</press>"
                        "<moveto time=0><control name=NoSuchControl/></moveto><type>x</type>"
                        "</xml>");
  ASSERT_TRUE(RunUntilEnded(*Lesson));
  EXPECT_EQ(Dialog->Clicks, 0);
  // Typed and pressed on the edit of the move step before them; the name
  // that found nothing leaves no component, so nothing more is typed.
  EXPECT_EQ(Dialog->EName->Text(), "h\xC3\xA9llo");
  // The edit lets Esc through, so the form may hear it twice; Enter is no
  // key a lesson presses.
  EXPECT_GE(Dialog->Escapes, 1);
  EXPECT_EQ(Lesson->Component(), nullptr);
}

TEST(TicherModule, TargetPointsByKindOfControl)
{
  auto Dialog = ShowDialog();
  Application().ProcessMessages();
  TGuardedComponent Target;
  auto PointOf = [&](const std::string &Name, const std::string &Button, int Index) {
    Target.Set(Dialog->FindComponent(Name));
    TLessonStep Step;
    Step.ButtonText = Button;
    Step.Index = Index;
    Step.X = 1;
    Step.Y = 2;
    TPoint P{-1, -1};
    EXPECT_TRUE(LessonTargetPoint(Target, Step, {0, 0}, P)) << Name;
    return P;
  };
  auto Client = [&](TControl &C, int X, int Y) {
    const TPoint S = C.ClientToScreen({X, Y});
    return TPoint{S.X + 1, S.Y + 2};
  };
  TLessonDialog &D = *Dialog;
  EXPECT_EQ(PointOf("UDCount", "Down", -1), Client(*D.UDCount, 8, 18));
  EXPECT_EQ(PointOf("UDCount", "", -1), Client(*D.UDCount, 8, 6));
  EXPECT_EQ(PointOf("CBDrop", "dropdown", -1), Client(*D.CBDrop, 34, 10));
  EXPECT_EQ(PointOf("CBDrop", "", -1), Client(*D.CBDrop, 20, 10));
  EXPECT_EQ(PointOf("BBOk", "", -1), Client(*D.BBOk, 50, 13));
  const TRect First = D.LBItems->ItemRect(0);
  EXPECT_EQ(PointOf("LBItems", "", -1), Client(*D.LBItems, 100, (First.Top + First.Bottom) / 2));
  const TRect Third = D.LBItems->ItemRect(2);
  EXPECT_EQ(PointOf("LBItems", "", 2), Client(*D.LBItems, 100, (Third.Top + Third.Bottom) / 2));

  // A menu item: its rectangle in the bar that shows it.
  const TRect R = D.MIView->ItemRect();
  const TPoint InBar = D.MMBar->ContentToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  EXPECT_EQ(PointOf("MIView", "", -1), (TPoint{InBar.X + 1, InBar.Y + 2}));
  const TPoint Drop = D.MMBar->ContentToScreen({R.Right - 4, (R.Top + R.Bottom) / 2});
  EXPECT_EQ(PointOf("MIView", "DropDown", -1), (TPoint{Drop.X + 1, Drop.Y + 2}));
  // An index picks a child, which becomes the component, in the window
  // that shows it: none while the File menu is closed.
  TLessonStep Closed;
  Closed.Index = 2;
  TPoint None;
  Target.Set(D.MIFile);
  EXPECT_FALSE(LessonTargetPoint(Target, Closed, {0, 0}, None));
  const TRect F = D.MIFile->ItemRect();
  const TPoint FileAt =
      D.MMBar->ScreenToClient(D.MMBar->ContentToScreen({(F.Left + F.Right) / 2, F.Top + 4}));
  SendClick(*D.MMBar, FileAt.X, FileAt.Y);
  Application().ProcessMessages();
  if (TKaItemWindow *Menu = D.MIFile->Window()) {
    TKaMenuItem *Third = D.MIFile->GetItem(2);
    const TRect C = Third->ItemRect();
    const TPoint InMenu = Menu->ContentToScreen({(C.Left + C.Right) / 2, (C.Top + C.Bottom) / 2});
    EXPECT_EQ(PointOf("MIFile", "", 2), (TPoint{InMenu.X + 1, InMenu.Y + 2}));
    EXPECT_EQ(Target.Get(), Third);
    Menu->CloseWindow();
  } else {
    ADD_FAILURE() << "the File menu did not open";
  }

  // No point: nothing found, a hidden control, a menu item no window shows.
  TLessonStep Step;
  TPoint P;
  Target.Set(nullptr);
  EXPECT_FALSE(LessonTargetPoint(Target, Step, {0, 0}, P));
  D.UDCount->Hide();
  Target.Set(D.UDCount);
  EXPECT_FALSE(LessonTargetPoint(Target, Step, {0, 0}, P));
  Target.Set(D.MIFile->GetItem(0));
  EXPECT_FALSE(LessonTargetPoint(Target, Step, {0, 0}, P));
}

TEST(TicherModule, AModalClickLeavesTheLessonFreeToDriveTheDialogItOpens)
{
  auto Dialog = ShowDialog();
  TModalResult Answer = mrNone;
  Dialog->BBOk->OnClick = [&](TObject *) {
    std::unique_ptr<TForm> Child = ChildDialog();
    Answer = Child->ShowModal();
  };
  TLessonFixture F;
  auto Lesson = F.Start("<xml><moveto time=0><control name=BBOk/></moveto><click state=modal/>"
                        "<window>fchild</window>"
                        "<moveto time=50><control name=BBChildOk/></moveto><click/></xml>");
  ASSERT_TRUE(RunUntilEnded(*Lesson));
  Application().ProcessMessages();
  EXPECT_EQ(Answer, mrOk);
}

// Under X the focus reaches a form only later: a lesson given the form it
// starts in finds that form's names while none is active yet; a tool window
// that took the activation leaves the main window's names in reach, a
// modal dialog does not.
TEST(TicherModule, TheStartFormAndTheMainWindowBehindAToolWindowKeepTheirNames)
{
  auto Main = ShowDialog();
  TCustomForm *MainBefore = Application().MainForm();
  Application().SetMainForm(Main.get());
  std::unique_ptr<TForm> Tool(CreateForm<TForm>(nullptr));
  Tool->SetName("FTool");
  Tool->SetBounds(500, 80, 120, 80);
  TLessonFixture F;
  auto Run = [&](const std::string &Script, TCustomForm *StartForm) {
    TLessonStart S;
    S.ProgramFolder = F.Folder.Path().string() + "/";
    S.LessonFile = F.Write("Lesson", Script);
    S.Form = StartForm;
    TTicherThread Lesson(S);
    Lesson.Start();
    EXPECT_TRUE(RunUntilEnded(Lesson));
  };
  const std::string ClickOk = "<xml><moveto time=0><control name=BBOk/></moveto><click/></xml>";

  for (TCustomForm *StartForm : std::vector<TCustomForm *>{nullptr, Main.get()}) {
    Tool->Show();
    ActivateWindow(*Tool);
    Tool->Hide(); // no form is active now
    ASSERT_EQ(Screen().ActiveForm(), nullptr);
    Main->Clicks = 0;
    Run(ClickOk, StartForm);
    EXPECT_EQ(Main->Clicks, StartForm ? 1 : 0);
  }

  Tool->Show();
  ActivateWindow(*Tool);
  ASSERT_EQ(Screen().ActiveForm(), Tool.get());
  Main->Clicks = 0;
  Run(ClickOk, nullptr);
  EXPECT_EQ(Main->Clicks, 1);
  Tool->Hide();

  // The second click on BBOk finds nothing in the modal dialog it opened.
  ActivateWindow(*Main);
  Main->Clicks = 0;
  Main->BBOk->OnClick = [&](TObject *) {
    if (++Main->Clicks > 1)
      return;
    std::unique_ptr<TForm> Child = ChildDialog();
    Child->ShowModal();
  };
  Run("<xml><moveto time=0><control name=BBOk/></moveto><click state=modal/>"
      "<window>fchild</window><moveto time=0><control name=BBOk/></moveto><click/>"
      "<moveto time=0><control name=BBChildOk/></moveto><click/></xml>",
      nullptr);
  Application().ProcessMessages();
  EXPECT_EQ(Main->Clicks, 1);
  Application().SetMainForm(MainBefore);
}

TEST(TicherModule, ATargetFreedDuringTheLessonIsForgotten)
{
  auto Dialog = ShowDialog();
  TLessonFixture F;
  auto Lesson = F.Start("<xml><moveto time=0><control name=BBOk/></moveto><wait time=300/>"
                        "<click/><type>x</type><press>Esc</press><down/><up/></xml>");
  bool Freed = false;
  ASSERT_TRUE(RunUntilEnded(*Lesson, 10000, [&] {
    if (!Freed && Lesson->Component() == Dialog->BBOk) {
      delete Dialog->BBOk;
      Freed = true;
    }
  }));
  EXPECT_TRUE(Freed);
  EXPECT_EQ(Lesson->Component(), nullptr);
  EXPECT_EQ(Dialog->Clicks, 0);
  EXPECT_EQ(Dialog->Escapes, 0);
}

TEST(TicherModule, TheMainWindowStartsALessonAndEscStopsIt)
{
  TLessonFixture F;
  F.Write("Long", "<xml><wait time=60000/><wait time=60000/></xml>");
  std::unique_ptr<TFProgramModule> Main = F.MainWindow();

  // Names that would leave the lessons' folder, and lessons that do not exist.
  for (const char *Name : {"../Teacher/Long", "..\\Long", "Missing", ""}) {
    Main->StartLesson(Name);
    EXPECT_EQ(Main->LessonThread(), nullptr) << Name;
  }

  Main->StartLesson("long"); // names are matched without case
  ASSERT_NE(Main->LessonThread(), nullptr);
  EXPECT_TRUE(Main->ShortcutState().LessonRunning);
  std::uint16_t Esc = VK_ESCAPE;
  Main->FormKeyDown(Esc, {});
  const std::uint64_t End = GetTickCountMs() + 5000;
  while (Main->LessonThread() && GetTickCountMs() < End) {
    Application().ProcessMessages();
    Main->TMainTimer();
  }
  // Well before the wait's minute: joined and freed by the timer, which then
  // shows the lessons' topic.
  EXPECT_EQ(Main->LessonThread(), nullptr);
  EXPECT_FALSE(Main->LessonEnded());
  EXPECT_EQ(HelperTopics(), std::vector<std::string>{"Lessons"});
}

TEST(TicherModule, AtExitARunningLessonIsJoined)
{
  TLessonFixture F;
  F.Write("Glide", "<xml><moveto time=100000><offset x=300 y=300/></moveto></xml>");
  std::unique_ptr<TFProgramModule> Main = F.MainWindow();
  Main->StartLesson("Glide");
  auto *Lesson = dynamic_cast<TTicherThread *>(Main->LessonThread());
  ASSERT_NE(Lesson, nullptr);
  while (Lesson->PointerMoves() < 3)
    Application().ProcessMessages();
  Main.reset(); // the lesson waits in a call to this thread meanwhile
  SUCCEED();
}

} // namespace
} // namespace nv
