// The main window's tool forms dock and float and keep that across starts;
// the tool panel's size, its turn, the toolbars, the screen modes and the
// font toolbar; where pop-ups open.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>
#include <vector>

#include "app/documents/FileEditor.h"
#include "app/documents/PopupPlacement.h"
#include "app/main/ProgramModule.h"
#include "app/main/ToolPanels.h"
#include "app/main/WindowPlacement.h"
#include "app/navigator/Navigator.h"
#include "app/navigator/NavigatorViewer.h"
#include "app/panels/Playing.h"
#include "components/controls/KaCharButton.h"
#include "components/controls/KaImageTrack.h"
#include "components/grids/KaPropertyView.h"
#include "components/menus/KaMenu.h"
#include "components/menus/MenuTestForms.h"
#include "components/notebook/KaPageControl.h"
#include "components/skins/KaFormDesigner.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/StdCtrls.h"
#include "support/TempDir.h"

namespace nv {
namespace {

// A tool form as the window expects one: a client panel named PClient
// that holds what it shows.
class TTestToolForm : public TForm, public IToolPanelForm
{
public:
  explicit TTestToolForm(TComponent *AOwner) : TForm(AOwner)
  {
    SetCaption("Tool");
    SetBounds(200, 300, 240, 90);
    PClient = new TPanel(this);
    PClient->SetName("PClient");
    PClient->SetParent(this);
    PClient->SetAlign(alClient);
    PClient->SetColor(0xF1EEEC);
    auto *Label = new TLabel(this);
    Label->SetParent(PClient);
    Label->SetBounds(8, 8, 200, 20);
    Label->SetCaption("Tool panel contents");
  }
  void ApplyToolPanelLayout() override { ++Layouts; }

  TPanel *PClient;
  int Layouts = 0;
};

class TNoCallsLesson : public TLessonThread
{
public:
  void Tick() override {}

protected:
  void Execute() override
  {
    while (!Terminated())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
};

class ProgramModuleToolPanels : public testing::Test
{
protected:
  // With test forms for both tools, or with one for the navigator and the
  // program's own playback panel.
  enum TForms
  {
    TestForms,
    OwnPlayingPanel
  };
  std::unique_ptr<TFProgramModule> Make(bool WithForms = true, bool Maximised = false,
                                        TForms Which = TestForms)
  {
    TProgramStart Start;
    Start.ProgramFolder = std::string(std::getenv("NV_PROGRAM_DIR")) + "/";
    Start.Store = &Store;
    Start.Notice = [](const std::string &, const std::string &) {};
    if (WithForms)
      Start.MakeToolForm = [this, Which](TProgramToolPanels &Main,
                                         TToolPanelKind Kind) -> TCustomForm * {
        if (Kind == tpPlaying && Which == OwnPlayingPanel)
          return nullptr;
        auto *Form = CreateForm<TTestToolForm>(&Main);
        Form->SetName(Kind == tpNavigator ? "FTestNavigator" : "FTestPlaying");
        Forms[Kind] = Form;
        return Form;
      };
    auto Main = std::unique_ptr<TFProgramModule>(CreateForm<TFProgramModule>(nullptr, Start));
    if (!Maximised) {
      Main->SetWindowState(TWindowState::wsNormal);
      Main->SetBounds(0, 0, 1000, 700);
    }
    Main->Show();
    Application().ProcessMessages();
    return Main;
  }
  TTestToolForm &Form(TToolPanelKind Kind) { return *Forms[Kind]; }
  bool OnSheet(TFProgramModule &Main, TToolPanelKind Kind)
  {
    return Forms[Kind]->PClient->Parent() == Main.ToolPanelSheet(Kind);
  }

  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  std::array<TTestToolForm *, 2> Forms{};
};

TEST_F(ProgramModuleToolPanels, AFirstStartDocksTheNavigatorAndKeepsThePlaybackPanelHidden)
{
  auto Main = Make();
  EXPECT_TRUE(OnSheet(*Main, tpNavigator));
  EXPECT_FALSE(Form(tpNavigator).Visible());
  EXPECT_EQ(Form(tpNavigator).DragKind(), dkDock);
  EXPECT_TRUE(Main->ToolPanelSheet(tpNavigator)->Shown());
  EXPECT_EQ(Main->PCTools->ActivePage(), Main->ToolPanelSheet(tpNavigator));
  // Floating by default, hidden as in the last run (none).
  EXPECT_EQ(Form(tpPlaying).PClient->Parent(), &Form(tpPlaying));
  EXPECT_FALSE(Form(tpPlaying).Visible());
  EXPECT_EQ(Form(tpPlaying).DragKind(), dkDrag);
  EXPECT_FALSE(Main->ToolPanelSheet(tpPlaying)->Shown());
  EXPECT_GE(Form(tpNavigator).Layouts, 1);
  // Nothing of this is written at start.
  EXPECT_FALSE(Store.ValueExists("FProgramModule", "NavigatorAttached"));
  EXPECT_FALSE(Store.ValueExists("FProgramModule", "PlayingAttached"));
}

TEST_F(ProgramModuleToolPanels, DockAndFloatRoundTripThroughTheirSettings)
{
  {
    auto Main = Make();
    Main->SetNavigatorAttached(false); // floats, and shows
    EXPECT_EQ(Form(tpNavigator).PClient->Parent(), &Form(tpNavigator));
    EXPECT_TRUE(Form(tpNavigator).Visible());
    EXPECT_FALSE(Main->ToolPanelSheet(tpNavigator)->Shown());
    Form(tpNavigator).SetBounds(150, 160, 300, 100);
    Main->SetPlayingAttached(true);
    EXPECT_TRUE(OnSheet(*Main, tpPlaying));
    EXPECT_EQ(Main->PCTools->ActivePage(), Main->ToolPanelSheet(tpPlaying));
    EXPECT_TRUE(ReadRegBool("FProgramModule", "PlayingAttached", false, Store));
    EXPECT_FALSE(ReadRegBool("FProgramModule", "NavigatorAttached", true, Store));
    Main->Close();
  }
  // The floating navigator was shown at exit: it comes back floating and
  // shown; the docked playback panel's sheet starts hidden, as every run.
  EXPECT_TRUE(ReadRegBool("FProgramModule", "NavigatorVisible", false, Store));
  EXPECT_TRUE(ReadRegBool("FProgramModule", "PlayingVisible", false, Store));
  {
    auto Main = Make();
    EXPECT_EQ(Form(tpNavigator).PClient->Parent(), &Form(tpNavigator));
    EXPECT_TRUE(Form(tpNavigator).Visible());
    EXPECT_TRUE(OnSheet(*Main, tpPlaying));
    EXPECT_FALSE(Form(tpPlaying).Visible());
    EXPECT_FALSE(Main->ToolPanelSheet(tpPlaying)->TabVisible());
    // Attach all docks both, and both stay so after the next start.
    Main->Action("AAttachAllTools")->Execute();
    EXPECT_TRUE(OnSheet(*Main, tpNavigator));
    EXPECT_FALSE(Form(tpNavigator).Visible());
    Main->Close();
  }
  auto Main = Make();
  EXPECT_TRUE(OnSheet(*Main, tpNavigator));
  EXPECT_TRUE(OnSheet(*Main, tpPlaying));
}

// The docked playback sheet is lower than the panel's floating layout: every
// control must still lie whole inside it, metronome, times, tempo, tone in order.
TEST_F(ProgramModuleToolPanels, TheDockedPlaybackPanelFitsItsSheet)
{
  auto Main = Make(true, false, OwnPlayingPanel);
  TFPlaying &P = *Main->PlayingPanel();
  Main->SBShowToolsClick();
  Main->SetPlayingAttached(true);
  Application().ProcessMessages();
  const int Room = P.PClient->ClientHeight();
  ASSERT_GT(Room, 0);
  const std::vector<const TControl *> InOrder = {P.CBMetronome, P.SFullTime, P.TBTempo, P.TBTone};
  const std::vector<const TControl *> All = {P.CBMetronome, P.SFullTime, P.SPlayTime,
                                             P.TBTempo,     P.TBTone,    P.LTempo200,
                                             P.LTempo25,    P.LTone12,   P.LTone_12};
  for (const TControl *C : All) {
    EXPECT_GE(C->Top(), 0) << C->Name();
    EXPECT_LE(C->Top() + C->Height(), Room) << C->Name();
  }
  for (std::size_t I = 1; I < InOrder.size(); ++I) {
    EXPECT_GE(InOrder[I]->Left(), InOrder[I - 1]->Left() + InOrder[I - 1]->Width())
        << InOrder[I]->Name();
  }
  EXPECT_GE(P.SPlayTime->Left(), P.SFullTime->Left());
  EXPECT_LE(P.SPlayTime->Left() + P.SPlayTime->Width(), P.TBTempo->Left());
}

TEST_F(ProgramModuleToolPanels, AFloatingPlaybackPanelShownAtExitShowsAtTheNextStart)
{
  {
    auto Main = Make();
    Main->MITPlayingClick(); // floating: toggles the form
    EXPECT_TRUE(Form(tpPlaying).Visible());
    EXPECT_TRUE(Main->MenuItem("MIPlaying")->Checked());
    Main->Close();
  }
  auto Main = Make();
  EXPECT_TRUE(Form(tpPlaying).Visible());
  Main->MITPlayingClick();
  EXPECT_FALSE(Form(tpPlaying).Visible());
  EXPECT_FALSE(Main->MenuItem("MIPlaying")->Checked());
}

TEST_F(ProgramModuleToolPanels, DraggingADockedTabFarEnoughFloatsItWhereItWasDropped)
{
  auto Main = Make();
  Main->SetPlayingAttached(true);
  TTestToolForm &Playing = Form(tpPlaying);
  const TPoint Press{400, 600};
  Main->PCToolsMouseDown(Press);
  // The form waits under the mouse, its lower-left corner at the press.
  EXPECT_EQ(Playing.Left(), 400);
  EXPECT_EQ(Playing.Top(), 600 - Playing.Height());
  EXPECT_EQ(Main->ToolDragStart(), Press);
  ASSERT_TRUE(Playing.OnEndDock);
  Playing.OnEndDock(&Playing, nullptr, 430, 630); // within 40 pixels: stays docked
  EXPECT_TRUE(OnSheet(*Main, tpPlaying));
  Playing.OnEndDock(&Playing, nullptr, 300, 500);
  EXPECT_EQ(Playing.PClient->Parent(), &Playing);
  EXPECT_TRUE(Playing.Visible());
  EXPECT_EQ(Playing.Left(), 300);
  EXPECT_EQ(Playing.Top(), 500 - Playing.Height());
  EXPECT_FALSE(ReadRegBool("FProgramModule", "PlayingAttached", true, Store));

  // While a lesson runs the tab starts no drag.
  Main->SetPlayingAttached(true);
  auto Lesson = std::make_unique<TNoCallsLesson>();
  Lesson->Start();
  Main->SetLessonThread(std::move(Lesson));
  const int Left = Playing.Left();
  Main->PCToolsMouseDown({50, 50});
  EXPECT_EQ(Playing.Left(), Left);
  EXPECT_NE(Main->ToolDragStart(), (TPoint{50, 50}));
}

// The program's own playback panel: floated, it comes back floating at its
// bounds after a restart; docked back, it stays docked and arranges itself
// as a row.
TEST_F(ProgramModuleToolPanels, ThePlaybackPanelFloatsAtItsBoundsAfterARestartAndDocksBack)
{
  {
    auto Main = Make(false);
    TFPlaying *Panel = Main->PlayingPanel();
    ASSERT_NE(Panel, nullptr);
    EXPECT_EQ(Main->ToolForm(tpPlaying), Panel);
    EXPECT_FALSE(Panel->Docked());
    EXPECT_FALSE(Panel->Visible());
    Main->SetPlayingAttached(true);
    EXPECT_TRUE(Panel->Docked());
    Main->SetPlayingAttached(false);
    EXPECT_FALSE(Panel->Docked());
    EXPECT_TRUE(Panel->Visible());
    Panel->SetBounds(310, 220, Panel->Width(), Panel->Height());
    Main->Close();
  }
  TStoredBounds Stored{};
  {
    auto Main = Make(false);
    TFPlaying *Panel = Main->PlayingPanel();
    EXPECT_FALSE(Panel->Docked());
    EXPECT_TRUE(Panel->Visible()); // shown at exit, so shown now
    EXPECT_EQ(Panel->Left(), 310);
    EXPECT_EQ(Panel->Top(), 220);
    Stored = {Panel->Left(), Panel->Top(), Panel->Width(), Panel->Height()};
    Panel->OnAttach(); // the caption button that docks it
    EXPECT_TRUE(Panel->Docked());
    EXPECT_EQ(Panel->PClient->Parent(), Main->ToolPanelSheet(tpPlaying));
    EXPECT_TRUE(ReadRegBool("FProgramModule", "PlayingAttached", false, Store));
    Main->Close();
  }
  auto Main = Make(false);
  EXPECT_TRUE(Main->PlayingPanel()->Docked());
  EXPECT_FALSE(Main->PlayingPanel()->Visible());
  // Play shows the docked panel's sheet, the float button takes it out.
  Main->MITPlayingClick();
  EXPECT_TRUE(Main->ToolPanelSheet(tpPlaying)->Shown());
  Main->SBUnttachToolClick();
  EXPECT_FALSE(Main->PlayingPanel()->Docked());
  EXPECT_EQ(Main->PlayingPanel()->Left(), Stored.Left);
}

// The program's own navigator: docked at first, its ruler follows the tool
// panel's turn; floated and docked again by its caption button.
TEST_F(ProgramModuleToolPanels, TheNavigatorDocksFloatsAndFollowsTheTurn)
{
  auto Main = Make(false);
  TFNavigator *Navigator = Main->Navigator();
  ASSERT_NE(Navigator, nullptr);
  EXPECT_EQ(Main->ToolForm(tpNavigator), Navigator);
  EXPECT_FALSE(Navigator->Floating());
  EXPECT_EQ(Navigator->Viewer->Orientation(), noHorizontal);
  Main->CBRotateClick();
  EXPECT_EQ(Navigator->Viewer->Orientation(), noVertical);
  Main->CBRotateClick();
  EXPECT_EQ(Navigator->Viewer->Orientation(), noHorizontal);

  Main->SBUnttachToolClick(); // the navigator's sheet is the active one
  EXPECT_TRUE(Navigator->Floating());
  EXPECT_TRUE(Navigator->Visible());
  ASSERT_TRUE(Navigator->OnDockRequest);
  Navigator->OnDockRequest(Navigator);
  EXPECT_FALSE(Navigator->Floating());
  EXPECT_TRUE(Main->NavigatorAttached());
  EXPECT_EQ(Main->PCTools->ActivePage(), Main->ToolPanelSheet(tpNavigator));
}

TEST(ToolPanelDrop, FloatsOnlyBeyondTheThresholdOnEitherAxis)
{
  struct TCase
  {
    TPoint Drop;
    bool Floats;
  };
  const TCase Cases[] = {{{100, 100}, false}, {{140, 140}, false}, {{60, 60}, false},
                         {{141, 100}, true},  {{100, 59}, true},   {{500, 80}, true}};
  for (const TCase &C : Cases) {
    const TToolDrop D = ToolPanelDrop({100, 100}, C.Drop, 70);
    EXPECT_EQ(D.Floats, C.Floats) << C.Drop.X << "," << C.Drop.Y;
    EXPECT_EQ(D.TopLeft, (TPoint{C.Drop.X, C.Drop.Y - 70}));
  }
}

TEST_F(ProgramModuleToolPanels, TheWindowsMenuEntriesAndTitleButtonsActOnTheActiveTool)
{
  auto Main = Make();
  TKaTabSheet *Sheet = Main->ToolPanelSheet(tpNavigator);
  TKaMenuItem *Entry = Main->MenuItem("MINavigator");
  // Docked: the entry's check shows or hides the sheet.
  Entry->SetChecked(false);
  Main->MINavigatorClick();
  EXPECT_FALSE(Sheet->Shown());
  Main->Action("ANavigator")->Execute(); // Alt+V: checks the entry and shows
  EXPECT_TRUE(Entry->Checked());
  EXPECT_TRUE(Sheet->Shown());
  EXPECT_EQ(Main->PCTools->ActivePage(), Sheet);
  Main->SBCloseToolClick();
  EXPECT_FALSE(Sheet->Shown());
  Main->Action("ANavigator")->Execute();

  // The float button floats the active sheet's tool.
  Main->SBUnttachToolClick();
  EXPECT_FALSE(Main->NavigatorAttached());
  EXPECT_TRUE(Form(tpNavigator).Visible());
  // Floating: the entry's check shows or hides the form.
  Entry->SetChecked(false);
  Main->MINavigatorClick();
  EXPECT_FALSE(Form(tpNavigator).Visible());
  Main->Action("AShowAllTools")->Execute();
  EXPECT_TRUE(Form(tpNavigator).Visible());
  Main->MITPlayingClick();
  EXPECT_TRUE(Form(tpPlaying).Visible());
  Main->Action("ACloseAllTools")->Execute();
  EXPECT_FALSE(Form(tpNavigator).Visible());
  EXPECT_FALSE(Form(tpPlaying).Visible());
  EXPECT_FALSE(Main->NavigatorAttached()); // closing keeps them floating
  // Alt+L runs only while its entry is offered.
  Main->MenuItem("MIPlaying")->SetVisible(false);
  Main->Action("APlaying")->Execute();
  EXPECT_FALSE(Form(tpPlaying).Visible());
}

// Clicked in the menu, each tool entry shows its panel when it is hidden
// and hides it when shown, docked or floating.
TEST_F(ProgramModuleToolPanels, AClickedToolEntryTogglesItsPanel)
{
  auto Main = Make();
  for (auto [Name, Kind] : {std::pair{"MINavigator", tpNavigator}, {"MIPlaying", tpPlaying}}) {
    TKaMenuItem *Entry = Main->MenuItem(Name);
    Entry->SetVisible(true);
    for (bool Attached : {true, false}) {
      Main->SetToolAttached(Kind, Attached);
      const bool Before = Main->ToolShown(Kind);
      Entry->Click();
      EXPECT_NE(Main->ToolShown(Kind), Before) << Name << " attached " << Attached;
      EXPECT_EQ(Entry->Checked(), !Before) << Name;
      Entry->Click();
      EXPECT_EQ(Main->ToolShown(Kind), Before) << Name << " attached " << Attached;
      Entry->Click();
      Entry->Click();
      EXPECT_EQ(Main->ToolShown(Kind), Before) << Name << " attached " << Attached;
    }
    if (Kind == tpNavigator) {
      Main->SetToolAttached(Kind, false);
      EXPECT_EQ(Main->ToolShown(Kind), Form(Kind).Visible());
    }
  }
}

// With its entry cleared, the only shown tool leaves nothing of itself in
// the tool panel, neither now nor at the next start; checked again, it is back.
TEST_F(ProgramModuleToolPanels, AHiddenOnlyToolLeavesNothingInThePanel)
{
  auto ClientColourShown = [](TFProgramModule &Main) {
    Application().ProcessMessages();
    TBitmap Shot;
    GrabControl(*Main.PCTools, Shot);
    for (int Y = 0; Y < Shot.Height(); Y += 2)
      for (int X = 0; X < Shot.Width(); X += 2)
        if (Shot.Pixel(X, Y) == TColor(0xF1EEEC))
          return true;
    return false;
  };
  {
    auto Main = Make();
    ASSERT_TRUE(ClientColourShown(*Main));
    ASSERT_FALSE(Main->ToolShown(tpPlaying));
    Main->MenuItem("MINavigator")->Click();
    EXPECT_FALSE(ClientColourShown(*Main));
    Main->MenuItem("MINavigator")->Click();
    EXPECT_TRUE(ClientColourShown(*Main));
    Main->MenuItem("MINavigator")->Click();
    Main->Close();
  }
  auto Again = Make();
  EXPECT_FALSE(Again->ToolShown(tpNavigator));
  EXPECT_FALSE(ClientColourShown(*Again));
  Again->MenuItem("MINavigator")->Click();
  EXPECT_TRUE(ClientColourShown(*Again));
}

TEST_F(ProgramModuleToolPanels, AToolFormThatGoesOrHasNoClientPanelIsLeftAlone)
{
  auto Main = Make();
  delete &Form(tpPlaying);
  EXPECT_EQ(Main->ToolForm(tpPlaying), nullptr);
  Main->SetPlayingAttached(true); // stored, nothing to dock
  EXPECT_TRUE(Main->PlayingAttached());
  EXPECT_FALSE(Main->ToolPanelSheet(tpPlaying)->Shown());

  TForm Bare(nullptr);
  Main->LinkToolForm(tpPlaying, Bare);
  EXPECT_EQ(Main->ToolForm(tpPlaying), nullptr);
  Main->SBUnttachToolClick();
  Main->Close();
  EXPECT_FALSE(ReadRegBool("FProgramModule", "PlayingVisible", true, Store));
}

TEST_F(ProgramModuleToolPanels, ASheetChangeIsStoredAndAFramePressClosesTheMenus)
{
  auto Main = Make();
  EXPECT_FALSE(Store.ValueExists("FProgramModule", "ActiveTool")); // not while made
  Main->SetPlayingAttached(true);                                  // its sheet comes up
  EXPECT_EQ(ReadRegInteger("FProgramModule", "ActiveTool", -1, Store), tsiPlaying);
  Main->PCTools->SetActivePage(Main->ToolPanelSheet(tpNavigator));
  EXPECT_EQ(ReadRegInteger("FProgramModule", "ActiveTool", -1, Store), tsiNavigator);

  ActivateWindow(*Main);
  test::TMenuTestForm::ClickOn(*Main->MenuItem("MIFile"));
  Application().ProcessMessages();
  ASSERT_TRUE(test::TMenuTestForm::IsOpen(*Main->MenuItem("MIFile")));
  Main->WMNCLButtonDown();
  Application().ProcessMessages();
  EXPECT_FALSE(test::TMenuTestForm::IsOpen(*Main->MenuItem("MIFile")));
}

TEST_F(ProgramModuleToolPanels, TurningTwiceBringsThePanelBackAsItWas)
{
  auto Main = Make();
  TKaPageControl &Tools = *Main->PCTools;
  const int Width = Tools.Width(), Height = Tools.Height();
  const int Layouts = Form(tpNavigator).Layouts;
  Main->CBRotateClick();
  EXPECT_TRUE(Main->IsToolPanelVertical());
  EXPECT_EQ(Tools.Align(), alRight);
  EXPECT_EQ(Main->SBottom->Align(), alRight);
  EXPECT_EQ(Tools.Width(), Height);
  EXPECT_EQ(Tools.BoundsRect().Right, Main->ClientWidth());
  EXPECT_LE(Main->SBottom->BoundsRect().Right, Tools.Left()); // the splitter beside it
  EXPECT_EQ(Main->ToolSheets[0]->Image(), TFProgramModule::ToolSheetImageLeft);
  EXPECT_EQ(Main->ToolSheets[tsiNavigator]->Image(), TFProgramModule::ToolSheetImageLeft);
  EXPECT_EQ(Form(tpNavigator).Layouts, Layouts + 1);
  EXPECT_EQ(Main->ToolsHeight(), Height); // the size across the strip
  // The title buttons stand left of the tab strip at the top.
  EXPECT_EQ(Main->PTools->Left(),
            Main->ClientWidth() - Main->PTools->Width() - Tools.TabSetting().GetTabHeight() - 1);

  Main->CBRotateClick();
  EXPECT_FALSE(Main->IsToolPanelVertical());
  EXPECT_EQ(Tools.Align(), alBottom);
  EXPECT_EQ(Tools.Width(), Width);
  EXPECT_EQ(Tools.Height(), Height);
  EXPECT_EQ(Main->ToolSheets[tsiNavigator]->Image(), TFProgramModule::ToolSheetImageTop);
  EXPECT_EQ(Main->PTools->Top(), Tools.Top());
  EXPECT_EQ(Main->PTools->BoundsRect().Right, Main->ClientWidth() - 1);
}

TEST_F(ProgramModuleToolPanels, TheToolPanelsSizeIsKeptThroughZeroAndFullScreen)
{
  auto Main = Make();
  Main->PCTools->SetHeight(160);
  Application().ProcessMessages();
  EXPECT_EQ(ReadRegInteger("FProgramModule", "ToolsHeight", 0, Store), 160);
  EXPECT_TRUE(Main->PTools->Visible());
  Main->PCTools->SetHeight(12); // too small for the title buttons
  EXPECT_FALSE(Main->PTools->Visible());
  EXPECT_FALSE(Main->PRotate->Visible());
  Main->PCTools->SetHeight(0); // hidden: the size stays
  EXPECT_EQ(Main->ToolsHeight(), 12);
  Main->PCTools->SetHeight(160);

  Main->CBFullScreenClick();
  EXPECT_TRUE(Main->FullScreen());
  EXPECT_FALSE(Main->CBFullScreen->Visible());
  EXPECT_EQ(Main->PCTools->Height(), 0);
  EXPECT_EQ(Main->ToolsHeight(), 160);
  EXPECT_EQ(Main->WindowState(), TWindowState::wsMaximized);
  for (TControl *Band : Main->ToolbarBands())
    EXPECT_FALSE(Band->Visible()) << Band->Name();
  ASSERT_NE(Main->SkinDesigner(), nullptr);
  EXPECT_TRUE(Main->SkinDesigner()->FullScreen());

  Main->CBNormalScreenClick();
  EXPECT_FALSE(Main->FullScreen());
  EXPECT_TRUE(Main->CBFullScreen->Visible());
  EXPECT_EQ(Main->PCTools->Height(), 160);
  EXPECT_EQ(Main->WindowState(), TWindowState::wsNormal);
  EXPECT_FALSE(Main->SkinDesigner()->FullScreen());
  EXPECT_EQ(ReadRegInteger("FProgramModule", "ToolsHeight", 0, Store), 160);
}

TEST_F(ProgramModuleToolPanels, FullScreenHidesTheOpenDocumentsProjectTrees)
{
  auto Main = Make();
  Main->OpenDocument(Main->ProgramFolder() + "DemoFiles/examples.sfd", false);
  TFFileEditor *E = Main->GetActiveEditor();
  ASSERT_NE(E, nullptr);
  ASSERT_TRUE(E->PVTracks->Visible());
  Main->CBFullScreenClick();
  EXPECT_FALSE(E->PVTracks->Visible());
  EXPECT_EQ(Main->PCTools->Height(), 0);
  Main->CBNormalScreenClick();
  EXPECT_TRUE(E->PVTracks->Visible());
  EXPECT_EQ(Main->PCTools->Height(), 110);
}

TEST_F(ProgramModuleToolPanels, ShowToolsRevealsTheToolbarsThatStartHidden)
{
  auto Main = Make();
  EXPECT_FALSE(Main->MTSettings->Visible());
  EXPECT_FALSE(Main->MTEditors->Visible());
  EXPECT_TRUE(Main->SBHideTools->Visible());
  EXPECT_FALSE(Main->SBShowTools->Visible());
  Main->SBHideTools->Click();
  EXPECT_FALSE(Main->MTFile->Visible());
  EXPECT_FALSE(Main->CBProgram->Visible());
  EXPECT_TRUE(Main->SBShowTools->Visible());
  Main->SBShowTools->Click();
  for (TControl *Band : Main->ToolbarBands())
    EXPECT_TRUE(Band->Visible()) << Band->Name();
  EXPECT_GT(Main->MTSettings->Width(), 0);
  // The corner buttons stay at the top right.
  EXPECT_EQ(Main->PTopHide->BoundsRect().Right, Main->ClientWidth());
}

TEST_F(ProgramModuleToolPanels, TheFontToolbarChangesOnlySizeAndScaleAndRestoresItsCopies)
{
  WriteRegInteger("Music", "FontScale", 120, Store);
  WriteRegString("Music", "FontName", "Times New Roman", Store);
  WriteRegBool("Music", "FontItalic", true, Store);
  {
    auto Main = Make();
    EXPECT_EQ(Main->EFontName->Text(), "Times New Roman");
    EXPECT_EQ(Main->EFontName->Font().Name(), "Times New Roman");
    EXPECT_EQ(Main->EFontScale->Text(), "120");
    EXPECT_TRUE(Main->MenuItem("MIItalic")->Checked());
    EXPECT_FALSE(Main->MenuItem("MIBold")->Checked());
    EXPECT_EQ(Main->ENoteStyle->Text(), "Normal");

    Main->MIFontScaleDropDownClick(0);
    EXPECT_EQ(Main->FontScale(), 125);
    Main->MIFontScaleDropDownClick(0); // at the top it stays
    EXPECT_EQ(Main->FontScale(), 125);
    EXPECT_EQ(Main->EFontScale->Text(), "125");
    Main->MIFontSizeDropDownClick(1);
    EXPECT_EQ(Main->FontSize(), 9);
    EXPECT_EQ(ReadRegInteger("Music", "FontSize", 0, Store), 9);

    Main->EFontScale->SetText("200"); // typed: kept as typed
    EXPECT_EQ(Main->FontScale(), 200);
    EXPECT_EQ(ReadRegInteger("Music", "FontScale", 0, Store), 200);
    Main->EFontSize->SetText("no number");
    EXPECT_EQ(Main->FontSize(), 10);
    Main->EFontSize->SetText("14");
    EXPECT_EQ(Main->FontSize(), 14);

    Main->SetNoteStyle(1);
    EXPECT_EQ(Main->ENoteStyle->Text(), "Jazz");
    Main->SetTextColor(0x0000FF);
    EXPECT_EQ(Main->MenuItem("MITextColor")->Font().Color(), TColor(0x0000FF));
    Main->SetFontStyle(pfsBold | pfsStrikeOut);
    EXPECT_TRUE(Main->MenuItem("MIStrikeOut")->Checked());
    EXPECT_FALSE(Main->MenuItem("MIItalic")->Checked());
    Main->MenuItem("MIItalic")->Click(); // the style items change no setting
    EXPECT_EQ(Main->FontStyle(), pfsBold | pfsStrikeOut);
  }
  // At exit the values go back to the start's, but typed ones stay.
  EXPECT_EQ(ReadRegInteger("Music", "FontSize", 0, Store), 14);
  // The scale setter that puts it back keeps to 50..125.
  EXPECT_EQ(ReadRegInteger("Music", "FontScale", 0, Store), 125);
  EXPECT_EQ(ReadRegInteger("Music", "NoteStyle", -1, Store), 0);
  EXPECT_EQ(ReadRegInteger("Music", "TextColor", -1, Store), 0);
  EXPECT_TRUE(ReadRegBool("Music", "FontItalic", false, Store));
  EXPECT_FALSE(ReadRegBool("Music", "FontBold", true, Store));
}

TEST_F(ProgramModuleToolPanels, TheToolbarLayoutIsWrittenAtExit)
{
  {
    auto Main = Make(false);
    Main->Close();
  }
  EXPECT_GT(ReadRegInteger("FProgramModule", "ToolBar", 0, Store), 0);
  EXPECT_EQ(ReadRegString("FProgramModule", "ToolBarMenu", "", Store), "0,0");
  for (const char *Name : {"ToolBarFile", "ToolBarEdit", "ToolBarTools", "ToolBarProgram"})
    EXPECT_TRUE(std::regex_match(ReadRegString("FProgramModule", Name, "", Store),
                                 std::regex("-?[0-9]+,-?[0-9]+")))
        << Name;
}

// Under a real window system: what the window shows with its tools docked,
// floating, turned and in full screen (each saved for looking at).
TEST_F(ProgramModuleToolPanels, PicturesOfTheToolsDockedFloatingTurnedAndInFullScreen)
{
  auto Main = Make(true, true, OwnPlayingPanel);
  TFPlaying &Playing = *Main->PlayingPanel();
  auto Save = [](TControl &Control, const char *File) {
    for (int I = 0; I < 10; ++I) { // the window system places and paints
      Application().ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    TBitmap Shot;
    GrabFromScreen(Control, Shot);
    if (Shot.Width() > 0)
      Shot.SaveToFile(File);
  };
  ActivateWindow(*Main);
  Main->SBShowToolsClick();
  Main->SetPlayingAttached(true);
  Save(*Main, "tools_docked_playing.png");
  Main->SetActiveToolSheet(tsiNavigator);
  Save(*Main, "tools_docked.png");
  Main->SetPlayingAttached(false);
  Playing.SetBounds(500, 400, Playing.Width(), Playing.Height());
  Save(*Main, "tools_floating_main.png");
  Save(Playing, "tools_floating_panel.png");
  Main->CBRotateClick();
  Save(*Main, "tools_turned.png");
  Main->CBRotateClick();
  Main->CBFullScreenClick();
  Save(*Main, "tools_full_screen.png");
  Main->CBNormalScreenClick();
  Save(*Main, "tools_normal_again.png");
  EXPECT_FALSE(Main->FullScreen());
}

TEST(PopupPlacement, OpensBelowOrAboveAndStaysOnTheScreen)
{
  struct TCase
  {
    TPoint Below;
    TPoint Expected;
  };
  const TSize Form{200, 150}, Screen{1280, 1024};
  const TCase Cases[] = {
      {{100, 300}, {100, 300}},   // room below
      {{1200, 300}, {1080, 300}}, // moved left to fit
      {{100, 853}, {100, 853}},   // ends just above the 20-pixel margin
      {{100, 854}, {100, 684}},   // reaches it: above the control (height 20)
      {{100, 160}, {100, 160}},   // room below
      {{-30, 300}, {0, 300}},     // off the left edge
      {{1300, 300}, {1080, 300}}, // beyond the right edge
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(PopupPlaceBelow(C.Below, 20, Form, Screen), C.Expected)
        << C.Below.X << "," << C.Below.Y;
  // A tall pop-up that fits neither way goes to the top.
  EXPECT_EQ(PopupPlaceBelow({10, 500}, 20, {200, 900}, Screen), (TPoint{10, 0}));
}

} // namespace
} // namespace nv
