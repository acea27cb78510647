/*
 * Builds a document tab, loads its file and passes the score's notices on to the main window and
 * the project tree. The constructor creates the score, the tree and the main view and wires them
 * together, so that a later load has a view to lay out through. DoCreate then restores the
 * remembered layout, which needs the form's final name. Edits, loads and changes of view each
 * refresh the tree rows, switches or command states that depend on them. The destructor takes
 * things down in a set order, starting with the timer and playback.
 */
#include "app/documents/FileEditor.h"

#include <algorithm>
#include <filesystem>

#include "app/documents/FileEditorControls.h"
#include "app/documents/ProjectTree.h"
#include "app/main/NameTables.h"
#include "app/main/ProgramModule.h"
#include "components/controls/KaCharButton.h"
#include "components/grids/KaPropertyView.h"
#include "components/notebook/KaPageControl.h"
#include "components/skins/SkinTemplates.h"
#include "components/text/KaLanguage.h"
#include "model/NvPartlyRead.h"
#include "model/score/NvScore.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Settings.h"
#include "playback/NvMidiOutputHandling.h"
#include "view/NvWindow.h"

namespace nv {
namespace {

constexpr int DesignedWidth = 870;
constexpr int DesignedHeight = 640;

} // namespace

TFFileEditor::TFFileEditor(TProgramDocuments *Main)
    : TForm(Main), FMain(*Main),
      FRoute(*Main->MOScore, [Main] { return Main->MidiOutputHandling().OpenMidiOut(); })
{
  ApplyFormSkin(this, 0);
  FLFileEditor = new TKaFormLanguage(this);
  FLFileEditor->SetName("FLFileEditor");
  // Every tab reads the one record, whatever its numbered form name.
  FLFileEditor->SetFormName("FFileEditor");

  // The designed size: aligned children never grow past their parent's room.
  SetClientWidth(DesignedWidth);
  SetClientHeight(DesignedHeight);
  PClient = NewPanel(this, "PClient", this);
  PClient->SetAlign(alClient);

  BuildTreePanel();

  PEditor = NewPanel(this, "PEditor", PClient);
  PEditor->SetAlign(alClient);

  NvScore = new TNvScore(this);
  NvScore->SetName("NvScore");
  // The defaults and program settings go in before the host is connected, because host handlers
  // such as ScoreChanged use FTree and mark the document modified.
  ApplyDocumentDefaults(*NvScore);
  NvScore->SetNoteNames(NoteLetterString());
  NvScore->SetFlazholetName(Main->FlazholetName());
  NvScore->SetFrameOrientation(TNvFrameOrientation(Main->FrameOrientation()));
  NvScore->SetTabulatureStyle(TNvTabulatureStyle(Main->TabulatureStyle()));
  NvScore->SetAddState(TNvAddState(Main->AddState()));
  ConnectDocumentHost(*NvScore, *this);

  HostTree();

  // The view is attached before the score loads: the readers lay the
  // document out through it.
  NvWindow = new TNvWindow(this);
  NvWindow->SetName("NvWindow");
  NvWindow->SetParent(PEditor);
  NvWindow->SetAlign(alClient);
  NvWindow->SetCursorColor(clYellow);
  // Room above for the tree switch and left of the page bar for the view
  // switches.
  NvWindow->SetVertOffset(24);
  NvWindow->SetButtonsOffset(90);
  NvWindow->SetScore(NvScore);
  WireView(*NvWindow);
  NvWindow->OnGetRuleButton = [this](TObject *, int Marker) { return RuleButtonHint(Marker); };
  NvWindow->OnGetPageButton = [this](TObject *, int Item) { return PageButtonHint(Item); };
  NvWindow->OnSetFocus = [this](TObject *Sender) {
    // The cast gives nullptr for a sender that is not a score view, and then no view counts as
    // focused.
    FFocusedView = dynamic_cast<TNvWindow *>(Sender);
    FMain.UpdateCommandStates();
  };
  FTree->SetMainView(NvWindow);

  BuildDockPanels();

  BuildTreeCommands();
  BuildWindowMenu();
  BuildSwitchPanels();
  BuildFollowTimer();
}

TFFileEditor::~TFFileEditor()
{
  // The timer goes first so that no tick can act on views that are being taken down.
  TFileEditor->SetEnabled(false);
  // The playing view may be a second view, so it has to stop before the loop below frees those.
  if (FPlayingView)
    FPlayingView->StopPlay();
  FPlayingView = nullptr;
  // Asked separately, since the main view can still be playing or hold a play thread when
  // FPlayingView is empty or named another view.
  if (NvWindow->Playing() || NvWindow->PlayThread())
    NvWindow->StopPlay();
  // The loop ends only because FreeSecondView takes the view out of the list.
  while (!FSecondViews.empty())
    FreeSecondView(FSecondViews.back());
  // The tree goes first: it clears the references the items keep to its rows.
  FTree.reset();
  // The score is owned by the form and outlives this body, so it must let go of the host before
  // the tab's members are gone.
  DisconnectDocumentHost(*NvScore);
}

void TFFileEditor::DoCreate()
{
  // The section is the form's name, unique only once the form is named.
  const int Left = ReadRegInteger(Name(), "LeftPanel", TreeWidth, Store());
  // A negative stored width is taken as 0.
  PVTracks->SetWidth(std::max(Left, 0));
  FLeftWidth = ReadRegInteger(Name(), "LeftWidth", TreeWidth, Store());
  // The width on screen wins over the stored one: LeftPanel 220 with LeftWidth 180 leaves 220 as
  // the width to return to.
  if (TreeShown())
    FLeftWidth = PVTracks->Width();
  SBShowInstruments->SetVisible(!TreeShown());
  SBHideInstruments->SetVisible(TreeShown());
  FAttachedEditors = ReadRegBool(Name(), "AttachedEditors", true, Store());
  // Only a stored 1 selects the active voice; any other number shows all.
  NvWindow->SetDataStyle(ReadRegInteger("Score", "ViewStyle", 0, Store()) == 1 ? dsActiveVoice
                                                                               : dsAll);
  NvWindow->SetNoteShow(ReadRegBool("Score", "NoteShow", false, Store()));
  const bool Vertical = FMain.PCTools->Align() == alLeft || FMain.PCTools->Align() == alRight;
  // The size passed is the one across the panel: its width when it stands at a side, its height
  // otherwise.
  UpdateToolButtons(Vertical, Vertical ? FMain.PCTools->Width() : FMain.PCTools->Height());
  TForm::DoCreate();
}

TSettingsStore &TFFileEditor::Store() const
{
  return FMain.SettingsStore();
}

void TFFileEditor::WireView(TNvWindow &View)
{
  FRoute.Attach(View);
  // The notice comes on the playback thread, so it only raises a flag; the follow timer does the
  // stopping.
  View.OnStopPlay = [this](TObject *) { FRoute.SetStopRequested(true); };
  View.OnZoomChanged = [this](TObject *) { FMain.UpdateCommandStates(); };
  View.OnActiveChanged = [this](TObject *Sender) { NvWindowActiveChanged(Sender); };
  View.OnChoosePage = [this](TObject *) { NvWindowChoosePage(); };
  // The view can be captured by reference because the handler is stored in that same view.
  View.OnMouseDown = [this, &View](TObject *, TMouseButton Button, TShiftState, int X, int Y) {
    NvWindowMouseDown(Button, X, Y, View);
  };
  View.OnGotoLink = [this](TObject *, const std::string &Link) { NvWindowGotoLink(Link); };
}

void TFFileEditor::NvWindowActiveChanged(TObject *Sender)
{
  // When the tree reports false, the navigator, tree rows and play times are left alone.
  if (!FTree->NvWindowActiveChanged(Sender))
    return;
  FMain.UpdateNavigator();
  FTree->EnableTreeRows();
  FMain.ShowPlayTimes();
}

void TFFileEditor::SetFileName(const std::string &Path)
{
  if (SameText(Path, FFileName))
    return;
  FFileName = Path;
  // The opened path and the caption are taken before LoadFile, which changes the extension in
  // FFileName.
  FOpenedFileName = Path;
  SetCaption(std::filesystem::path(Path).stem().string());
  LoadFile();
}

void TFFileEditor::LoadFile()
{
  FLoadWarning.clear();
  try {
    NvScore->LoadFromFile(FFileName);
  } catch (const ENvPartlyRead &E) {
    FLoadWarning = E.Message();
  }
  // From now on an imported file is a document of that name.
  FFileName = std::filesystem::path(FFileName).replace_extension(".sfd").string();
  // Cleared after the load, since a change the score reports while loading sets it through
  // ScoreChanged.
  FModified = false;
  // The cast keeps the low 32 bits, so a count in milliseconds starts again after about 49.7 days.
  FLoadTick = std::uint32_t(GetTickCountMs());
  CBPiece->SetDown(NvScore->ViewStyle() == vsComposition);
  CBPart->SetDown(NvScore->ViewStyle() == vsPart);
  FTree->EnableTreeRows();
}

// Gives nullptr both when the score has no active window and when that window is not a TNvWindow;
// callers must check.
TNvWindow *TFFileEditor::GetActiveView()
{
  return dynamic_cast<TNvWindow *>(NvScore->ActiveWindow());
}

int TFFileEditor::GetZoom()
{
  TNvWindow *View = GetActiveView();
  // Without an active view the zoom reads as 100, and SetZoom then changes nothing.
  return View ? View->Zoom() : 100;
}

void TFFileEditor::SetZoom(int Value)
{
  if (TNvWindow *View = GetActiveView())
    View->SetZoom(Value);
}

void TFFileEditor::SetNoteNames(const std::string &Letters)
{
  NvScore->SetNoteNames(Letters);
}

void TFFileEditor::ScoreChanged(TObject *)
{
  FModified = true;
  FMain.UpdateCommandStates();
  FMain.ShowTotalTime();
  FTree->EnableTreeRows();
}

void TFFileEditor::Recalculated(TObject *)
{
  FMain.RepaintNavigator();
}

void TFFileEditor::ActiveWindowChanged(TObject *)
{
  // Data style and note names belong to each view, so the switches are set again from the new one.
  // With no active view they keep their last state.
  if (TNvWindow *View = GetActiveView()) {
    CBSelecting->SetDown(View->DataStyle() == dsActiveVoice);
    CBNoteShow->SetDown(View->NoteShow());
  }
  FMain.UpdateCommandStates();
}

} // namespace nv
