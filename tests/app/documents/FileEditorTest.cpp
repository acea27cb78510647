// The document tab around its project tree and second views: a document of
// a two-staff piano and a flute opened in the main window; the tree's rows,
// pictures, menu and solo; a volume edit reaching the playing view's
// output; docked and floating second views, the page chooser.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/documents/ChoosePage.h"
#include "app/documents/FileEditor.h"
#include "app/documents/ProjectTree.h"
#include "app/documents/SecondWindow.h"
#include "app/documents/TreeImages.h"
#include "app/main/NameTables.h"
#include "app/main/ProgramModule.h"
#include "app/main/ProgramTestStart.h"
#include "components/controls/KaCharButton.h"
#include "components/grids/KaPropertyView.h"
#include "components/menus/KaContextMenu.h"
#include "components/menus/KaMenuItem.h"
#include "components/notebook/KaPageControl.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/MidiSink.h"
#include "platform/rtl/Settings.h"
#include "playback/NvPlayClock.h"
#include "support/PlayClockScope.h"
#include "support/RealWindow.h"
#include "support/TempDir.h"
#include "view/NvWindow.h"

namespace nv {
namespace {

// 120 measures of whole notes, enough for more than one page.
std::string PianoAndFlute()
{
  const auto Part = [](int Staves) {
    std::string P;
    for (int N = 1; N <= 120; ++N) {
      P += "<measure number=\"" + std::to_string(N) + "\">";
      if (N == 1)
        P += std::string("<attributes><divisions>1</divisions>"
                         "<time><beats>4</beats><beat-type>4</beat-type></time>") +
             (Staves == 2 ? "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line>"
                            "</clef><clef number=\"2\"><sign>F</sign><line>4</line></clef>"
                          : "<clef><sign>G</sign><line>2</line></clef>") +
             "</attributes>";
      P += "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration>"
           "<voice>1</voice><type>whole</type><staff>1</staff></note>";
      if (Staves == 2)
        P += "<backup><duration>4</duration></backup><note><pitch><step>C</step>"
             "<octave>3</octave></pitch><duration>4</duration><voice>2</voice><type>whole</type>"
             "<staff>2</staff></note>";
      P += "</measure>";
    }
    return P;
  };
  return "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>"
         "<score-part id=\"P1\"><part-name>Piano</part-name></score-part>"
         "<score-part id=\"P2\"><part-name>Flute</part-name></score-part></part-list>"
         "<part id=\"P1\">" +
         Part(2) + "</part><part id=\"P2\">" + Part(1) + "</part></score-partwise>";
}

class FileEditorTest : public testing::Test
{
protected:
  FileEditorTest()
  {
    const std::string Path = Dir / "piano-and-flute.xml";
    std::ofstream(Path) << PianoAndFlute();
    Main = test::MakeProgramModule(Store, Notices);
    Main->SetBounds(0, 0, 1000, 700);
    Main->Show();
    Main->OpenDocument(Path, false);
    Application().ProcessMessages();
    E = Main->GetActiveEditor();
  }
  ~FileEditorTest() override { ResetNameTables(); }

  TNvPart *Part(int Index) const { return E->NvScore->GetPiece(0)->GetPart(Index); }
  static TKaPropertyNode *Row(const TObject *Item) { return TProjectTree::RowOf(Item); }
  TKaMenuItem *TrackEntry(const std::string &Caption) const
  {
    TKaMenuItem &Root = *E->CMTracks->Item();
    for (int I = 0; I < Root.GetCount(); ++I)
      if (Root.GetItem(I)->Caption() == Caption)
        return Root.GetItem(I);
    return nullptr;
  }

  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  std::vector<std::string> Notices;
  std::unique_ptr<TFProgramModule> Main;
  TFFileEditor *E = nullptr;
};

TEST_F(FileEditorTest, TheTreeBesideTheViewShowsTheDocumentsRowsWithTheirPictures)
{
  ASSERT_NE(E, nullptr) << (Notices.empty() ? "" : Notices.front());
  EXPECT_EQ(E->PVTracks->Parent(), E->PClient);
  // Every column fits beside a scroll bar: none is cut at the edge.
  int Columns = E->PVTracks->Width() - E->PVTracks->ClientWidth();
  for (int C = 0; C < E->PVTracks->ColCount(); ++C)
    Columns += E->PVTracks->ColWidths(C) + E->PVTracks->GridLineWidth();
  EXPECT_GE(E->PVTracks->Width(), Columns + 16);
  EXPECT_LE(E->PVTracks->Left() + E->PVTracks->Width(), E->SLeft->Left());
  EXPECT_LE(E->SLeft->Left() + E->SLeft->Width(), E->PEditor->Left());

  ASSERT_EQ(E->PVTracks->GetCount(), 1);
  TKaPropertyNode *Section = E->PVTracks->GetNode(0);
  ASSERT_EQ(Section->GetCount(), 2);
  EXPECT_EQ(Row(Part(0))->Parent(), Section);
  EXPECT_EQ(Row(Part(1))->Parent(), Section);
  ASSERT_EQ(Part(0)->StaffCount(), 2);
  EXPECT_EQ(Row(Part(0)->GetStaff(1))->Caption(), "Staff 2");
  EXPECT_EQ(Row(Part(0)->GetStaff(1))->Parent(), Row(Part(0)));

  // The rows' pictures are in the tab's list at the places they name.
  ASSERT_EQ(E->PVTracks->Images(), E->ILTree);
  EXPECT_EQ(E->ILTree->Count(), tiTreeImageCount);
  EXPECT_EQ(Section->ImageIndex(), tiSection);
  EXPECT_EQ(Row(Part(0))->ImageIndex(), tiPart);

  // Loading ran the enabling of the cursor's system: every staff is shown.
  EXPECT_TRUE(Row(Part(0)->GetStaff(1))->Enabled());
}

TEST_F(FileEditorTest, TheTreesMenuRunsTheMainWindowsCommandsAndSolo)
{
  ASSERT_NE(E, nullptr);
  TKaMenuItem *Properties = TrackEntry("Part properties");
  ASSERT_NE(Properties, nullptr);
  EXPECT_EQ(Properties->Action(), Main->Action("APartProperties"));
  EXPECT_TRUE(Properties->Visible());
  ASSERT_NE(TrackEntry("Section"), nullptr);
  EXPECT_FALSE(TrackEntry("Section")->Visible()) << "group captions are hidden";
  EXPECT_FALSE(TrackEntry("Move up")->Visible());
  ASSERT_NE(TrackEntry("Solo"), nullptr);
  EXPECT_EQ(TrackEntry("Solo")->Action(), E->ASolo);

  // Solo through the tab's command: selecting the piano's row opens the
  // section and moves the cursor there, so the flute is muted.
  E->PVTracks->SelectNode(Row(Part(0)));
  E->ASolo->Execute();
  EXPECT_TRUE(Part(1)->Mute());
  EXPECT_FALSE(Part(0)->Mute());

  // The right button on a row opens the menu; a double click runs the
  // properties command of the row's kind.
  E->PVTracks->SelectNode(Row(Part(1)));
  std::string Ran;
  Main->Action("APartProperties")->OnExecute = [&Ran](TObject *) { Ran = "part"; };
  E->Tree().PVTracksMouseDown(mbLeft, TShiftState{ssLeft, ssDouble}, 30, 30);
  EXPECT_EQ(Ran, "part");
  E->Tree().PVTracksMouseDown(mbRight, TShiftState{ssRight}, 30, 30);
  EXPECT_TRUE(E->CMTracks->MenuOpen());
  E->CMTracks->Item()->CloseMenu();
}

TEST_F(FileEditorTest, AVolumeTypedDuringPlaySendsTheControllerAtOnce)
{
  ASSERT_NE(E, nullptr);
  // Played on a clock that stands at the start: the view plays and waits.
  TNvVirtualPlayClock Clock;
  Clock.SetLimit(0);
  auto Sink = std::make_shared<TRecordingMidiSink>([&Clock] { return Clock.NowMs(); });
  Main->MOScore->SetSink(Sink);
  test::PlayClockScope Lent(*E->NvWindow, Clock);
  Main->Action("APlay")->Execute();
  ASSERT_TRUE(E->NvWindow->Playing());
  E->PVTracks->SetCol(ptcVolume);
  E->PVTracks->SelectNode(Row(Part(1)));
  Row(Part(1))->SetValue(ptcVolume - 1, TVariant("300"));
  Main->Action("AStop")->Execute();
  EXPECT_EQ(Part(1)->Volume(), 127);
  const std::vector<uint8_t> Controller{uint8_t(0xB0 | Part(1)->Channel()), 7, 127};
  bool Sent = false;
  for (const TRecordedMidiMessage &M : Sink->Messages())
    Sent = Sent || M.Bytes == Controller;
  EXPECT_TRUE(Sent) << "controller 7 of the flute's channel, not 300 cut to 44";
}

TEST_F(FileEditorTest, ASplitDocksAViewOfTheRememberedHeightAndTheNextRemovesIt)
{
  ASSERT_NE(E, nullptr);
  ASSERT_TRUE(E->AttachedEditors());
  E->ToggleSplitView();
  ASSERT_TRUE(E->HasSecondView());
  TNvWindow *Second = E->SecondViews().front();
  EXPECT_EQ(Second->Parent(), E->PEditor);
  EXPECT_EQ(Second->Align(), alBottom);
  EXPECT_EQ(Second->Height(), 200);
  EXPECT_EQ(Second->VertOffset(), 33);
  EXPECT_EQ(Second->Score(), E->NvScore);
  EXPECT_TRUE(E->SEditor->Visible());
  EXPECT_TRUE(E->PEdit->Visible());
  EXPECT_LT(E->SEditor->Top(), Second->Top());
  EXPECT_EQ(ReadRegInteger(E->Name(), "Editor", -1, Store), 20);

  Second->SetHeight(150);
  E->NvScore->SetActiveWindow(Second);
  E->ToggleSplitView();
  EXPECT_FALSE(E->HasSecondView());
  EXPECT_EQ(ReadRegInteger(E->Name(), "SplitHeight", -1, Store), 150);
  EXPECT_EQ(ReadRegInteger(E->Name(), "Editor", -1, Store), 0);
  EXPECT_EQ(E->GetActiveView(), E->NvWindow);
  EXPECT_FALSE(E->SEditor->Visible());
  EXPECT_FALSE(E->PEdit->Visible());

  // The main window's Split window does the same and shows it checked.
  Main->MISplitClick();
  EXPECT_EQ(E->SecondViews().front()->Height(), 150) << "the remembered height";
  Main->MIWindowMenuShow();
  EXPECT_TRUE(Main->MenuItem("MISplit")->Enabled());
  EXPECT_TRUE(Main->MenuItem("MISplit")->Checked());
}

TEST_F(FileEditorTest, FloatingViewsDockByTheirWindowAndTheOthersGo)
{
  ASSERT_NE(E, nullptr);
  E->SetAttachedEditors(false);
  EXPECT_FALSE(ReadRegBool(E->Name(), "AttachedEditors", true, Store));
  E->ToggleSplitView();
  E->ToggleSplitView(); // removes the first again
  EXPECT_FALSE(E->HasSecondView());
  // Two floating views: the second split adds no second view, so make
  // the first, float, then dock and float to come to two.
  E->ToggleSplitView();
  TNvWindow *First = E->SecondViews().front();
  TFWindow *FirstWindow = E->HostFormOf(First);
  ASSERT_NE(FirstWindow, nullptr);
  EXPECT_TRUE(FirstWindow->Visible());
  EXPECT_EQ(First->Parent(), FirstWindow);
  EXPECT_EQ(First->VertOffset(), 0);

  // The minimise box docks: this window's view is the one kept.
  FirstWindow->SetWindowState(TWindowState::wsMinimized);
  Application().ProcessMessages();
  EXPECT_TRUE(E->AttachedEditors());
  ASSERT_EQ(E->SecondViews().size(), 1u);
  EXPECT_EQ(E->SecondViews().front(), First);
  EXPECT_EQ(First->Parent(), E->PEditor);
  EXPECT_FALSE(FirstWindow->Visible());
  EXPECT_TRUE(E->PEdit->Visible());

  // Floating again reuses its window; the dock button of the other window
  // keeps that one's view and frees the rest.
  E->CBUnttachEditor->OnClick(E->CBUnttachEditor);
  EXPECT_FALSE(E->AttachedEditors());
  EXPECT_EQ(E->HostFormOf(First), FirstWindow);
  EXPECT_EQ(First->Parent(), FirstWindow);
}

TEST_F(FileEditorTest, AClosedFloatingViewStopsBeingTheActiveView)
{
  ASSERT_NE(E, nullptr);
  E->SetAttachedEditors(false);
  E->ToggleSplitView();
  TNvWindow *Second = E->SecondViews().front();
  TFWindow *Window = E->HostFormOf(Second);
  E->NvScore->SetActiveWindow(Second);
  ASSERT_EQ(E->GetActiveView(), Second);
  Window->Close();
  EXPECT_FALSE(E->HasSecondView());
  EXPECT_EQ(E->GetActiveView(), E->NvWindow) << "Play must not act on a hidden view";
  EXPECT_EQ(E->HostFormOf(Second), nullptr);
  // The closed window and its view go once the close has run.
  for (int I = 0; I < 5; ++I)
    Application().ProcessMessages();
  bool Left = false;
  for (int I = 0; I < E->ComponentCount(); ++I)
    Left = Left || E->Components(I) == Second;
  EXPECT_FALSE(Left);
}

TEST_F(FileEditorTest, ThePageChooserTurnsTheActiveViewsPage)
{
  ASSERT_NE(E, nullptr);
  ASSERT_GE(E->NvScore->PageCount, 2);
  TFChoosePage *Chooser = E->NvWindowChoosePage();
  ASSERT_NE(Chooser, nullptr);
  EXPECT_EQ(Chooser->GetPage(), 0);
  ASSERT_EQ(int(Chooser->Buttons().size()), E->NvScore->PageCount);
  // Under the main view; a narrower one ends at the chooser button's right.
  const TPoint Below = E->NvWindow->ClientToScreen(TPoint{0, E->NvWindow->Height()});
  if (Chooser->Top() >= Below.Y - 1) {
    EXPECT_EQ(Chooser->Top(), Below.Y);
  }
  const int ButtonRight = E->NvWindow->GetChoosePageButtonRight();
  EXPECT_EQ(Chooser->Left(), Below.X + std::max(0, ButtonRight - Chooser->Width()));
  Chooser->ButtonClick(*Chooser->Buttons()[1]); // closes and frees itself
  EXPECT_EQ(E->NvWindow->Cursor().Page, 1);
  Application().ProcessMessages();
}

TEST_F(FileEditorTest, TheSwitchesOverTheViewsHideTheTreeAndSetTheViewsLook)
{
  ASSERT_NE(E, nullptr);
  // The tree switch remembers the width it hides.
  ASSERT_TRUE(E->SBHideInstruments->Visible());
  EXPECT_FALSE(E->SBShowInstruments->Visible());
  E->PVTracks->SetWidth(200);
  E->SBHideInstrumentsClick();
  EXPECT_EQ(E->PVTracks->Width(), 0);
  EXPECT_TRUE(E->SBShowInstruments->Visible());
  EXPECT_EQ(ReadRegInteger(E->Name(), "LeftPanel", -1, Store), 0);
  EXPECT_EQ(ReadRegInteger(E->Name(), "LeftWidth", -1, Store), 200);
  E->SBShowInstrumentsClick();
  EXPECT_EQ(E->PVTracks->Width(), 200);
  EXPECT_EQ(ReadRegInteger(E->Name(), "LeftPanel", -1, Store), 200);
  EXPECT_FALSE(E->SBShowInstruments->Visible());

  // Grey inactive items and note names act on the active view and are kept.
  E->CBSelecting->SetDown(true);
  E->CBSelectingClick();
  EXPECT_EQ(E->NvWindow->DataStyle(), dsActiveVoice);
  EXPECT_EQ(ReadRegInteger("Score", "ViewStyle", -1, Store), 1);
  E->CBNoteShow->SetDown(true);
  E->CBNoteShowClick();
  EXPECT_TRUE(E->NvWindow->NoteShow());
  EXPECT_TRUE(ReadRegBool("Score", "NoteShow", false, Store));
  E->CBPart->SetDown(true);
  E->CBPartClick();
  EXPECT_EQ(E->NvScore->ViewStyle(), vsPart);
  EXPECT_FALSE(E->CBPiece->Down());
  E->CBPiece->SetDown(true);
  E->CBPieceClick();
  EXPECT_EQ(E->NvScore->ViewStyle(), vsComposition);

  // The tool panel above or below the documents: the bottom-left buttons.
  E->SBHideToolsClick();
  EXPECT_EQ(Main->PCTools->Height(), 0);
  EXPECT_TRUE(E->SBShowTools->Visible());
  EXPECT_FALSE(E->SBHideTools->Visible());
  EXPECT_FALSE(E->PRightHide->Visible());
  E->SBShowToolsClick();
  EXPECT_EQ(Main->PCTools->Height(), Main->ToolsHeight());
  EXPECT_TRUE(E->SBHideTools->Visible());
  E->UpdateToolButtons(true, 0);
  EXPECT_TRUE(E->PRightHide->Visible());
  EXPECT_TRUE(E->SBShowTools2->Visible());
  EXPECT_FALSE(E->SBShowTools->Visible());

  // Places: the view switches left of the page bar, close at the top right.
  Application().ProcessMessages();
  EXPECT_EQ(E->PBottomHide->Left(), 4);
  EXPECT_EQ(E->PBottomHide->Top(), E->PEditor->ClientHeight() - 16);
  EXPECT_EQ(E->PTopRight->Left() + E->PTopRight->Width(), E->PEditor->ClientWidth());
  EXPECT_LE(E->PBottomHide->Width(), E->NvWindow->ButtonsOffset());
}

TEST_F(FileEditorTest, TheToolSwitchesFollowTheToolPanelWhenItIsResizedOrTurned)
{
  ASSERT_NE(E, nullptr);
  Main->PCTools->SetHeight(0);
  Application().ProcessMessages();
  EXPECT_TRUE(E->SBShowTools->Visible());
  EXPECT_FALSE(E->SBHideTools->Visible());

  Main->PCTools->SetHeight(Main->ToolsHeight());
  Main->CBRotateClick();
  Application().ProcessMessages();
  ASSERT_EQ(Main->PCTools->Align(), alRight);
  EXPECT_TRUE(E->PRightHide->Visible());
  EXPECT_TRUE(E->SBHideTools2->Visible());
  EXPECT_FALSE(E->SBShowTools2->Visible());
  EXPECT_FALSE(E->SBShowTools->Visible());
  EXPECT_FALSE(E->SBHideTools->Visible());

  Main->CBRotateClick();
  Application().ProcessMessages();
  EXPECT_FALSE(E->PRightHide->Visible());
  EXPECT_TRUE(E->SBHideTools->Visible());
}

TEST_F(FileEditorTest, TheViewsMenuShowsAndSetsTheBookmarks)
{
  ASSERT_NE(E, nullptr);
  E->NvScore->SetBookmark(3);
  ASSERT_TRUE(E->NvScore->IsBookmarkSet(3));
  E->NvWindowMouseDown(mbRight, 100, 100, *E->NvWindow);
  EXPECT_TRUE(E->CMWindow->MenuOpen());
  // A viewer offers the bookmarks only: no editing entries, no lone lines.
  std::vector<std::string> Shown;
  const TKaMenuItem &Root = *E->CMWindow->Item();
  for (int I = 0; I < Root.GetCount(); ++I)
    if (Root.GetItem(I)->Visible())
      Shown.push_back(Root.GetItem(I)->Kind() == ikSeparator ? "-" : Root.GetItem(I)->Caption());
  EXPECT_EQ(Shown, (std::vector<std::string>{"Go to bookmark", "Set or clear bookmark"}));
  for (int N = 0; N < 10; ++N) {
    EXPECT_EQ(E->BookmarkEntry(false, N)->Checked(), N == 3) << N;
    EXPECT_EQ(E->BookmarkEntry(true, N)->Checked(), N == 3) << N;
  }
  EXPECT_EQ(E->BookmarkEntry(false, 7)->ShortCutText(), "Ctrl+7");
  EXPECT_EQ(E->BookmarkEntry(true, 7)->ShortCutText(), "Ctrl+Shift+7");
  E->CMWindow->Item()->CloseMenu();
  E->BookmarkEntry(true, 5)->OnClick(E->BookmarkEntry(true, 5));
  EXPECT_TRUE(E->NvScore->IsBookmarkSet(5));
}

TEST_F(FileEditorTest, TheMainViewsHintsComeFromTheLanguageAndTheCommands)
{
  ASSERT_NE(E, nullptr);
  ASSERT_TRUE(E->NvWindow->OnGetRuleButton && E->NvWindow->OnGetPageButton);
  const std::pair<int, std::string> Rule[] = {{1, "Left edge of the staff"},
                                              {3, "Top of the staff"},
                                              {4, "End of the measure"},
                                              {6, "Space above the staff"},
                                              {0, ""},
                                              {7, ""}};
  for (const auto &[Marker, Text] : Rule)
    EXPECT_EQ(E->NvWindow->OnGetRuleButton(E->NvWindow, Marker), Text) << Marker;
  const std::pair<int, std::string> Page[] = {{1, Main->Action("AGotoBegin")->Caption()},
                                              {2, "Previous page"},
                                              {3, "Choose page"},
                                              {4, "Next page"},
                                              {5, Main->Action("AGotoEnd")->Caption()},
                                              {8, "Insert or overwrite"},
                                              {9, ""}};
  for (const auto &[Item, Text] : Page)
    EXPECT_EQ(E->NvWindow->OnGetPageButton(E->NvWindow, Item), Text) << Item;
  EXPECT_FALSE(E->NvWindow->OnGetPageButton(E->NvWindow, 1).empty());
}

// The tab in the main window: build/test/document_tab_tree.png (the tree
// open beside the view), document_tab_split.png (a docked second view) and
// document_tab_floating.png (a second window).
using FileEditorPictures = FileEditorTest;

TEST_F(FileEditorPictures, ShownInARealWindow)
{
  if (const std::string Why = test::NoRealWindow(); !Why.empty())
    GTEST_SKIP() << Why;
  ASSERT_NE(E, nullptr);
  Main->SetBounds(20, 20, 1100, 760);
  Part(1)->SetVolume(100);
  E->PVTracks->SelectNode(Row(Part(0)->GetStaff(1)));
  E->PVTracks->GetNode(0)->SetExpanded(true);
  EXPECT_TRUE(test::SaveScreenshot(*Main, "document_tab_tree.png"));

  const int TopRow = E->PVTracks->TopRow();
  E->ToggleSplitView();
  EXPECT_EQ(E->PVTracks->TopRow(), TopRow);
  EXPECT_TRUE(test::SaveScreenshot(*Main, "document_tab_split.png"));
  E->SetAttachedEditors(false);
  TFWindow *Window = E->HostFormOf(E->SecondViews().front());
  ASSERT_NE(Window, nullptr);
  Window->SetBounds(200, 300, 660, 300);
  EXPECT_TRUE(test::SaveScreenshot(*Window, "document_tab_floating.png"));
}

} // namespace
} // namespace nv
