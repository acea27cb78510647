// The document tab's second views of its score: one docked under the main
// view or several floating "Second window"s, the docked view's buttons,
// and the page chooser that turns the active view's page.
#include "app/documents/FileEditor.h"

#include <algorithm>

#include "app/documents/ChoosePage.h"
#include "app/documents/FileEditorControls.h"
#include "app/documents/PanelButtons.h"
#include "app/documents/PopupPlacement.h"
#include "app/main/ProgramModule.h"
#include "components/controls/KaCharButton.h"
#include "model/score/NvScore.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/rtl/Settings.h"
#include "view/NvWindow.h"

namespace nv {
namespace {

// Used only until a height has been stored under "SplitHeight", which ToggleSplitView does when it
// closes a view.
constexpr int DefaultSplitHeight = 200;
constexpr int DockedVertOffset = 33;

} // namespace

// Everything made here starts hidden; DockView shows SEditor, PSplit and PEdit together.
// PlaceSmallPanels needs all of these controls, so this comes before BuildSwitchPanels.
void TFFileEditor::BuildDockPanels()
{
  SEditor = new TSplitter(this);
  SEditor->SetName("SEditor");
  SEditor->SetParent(PEditor);
  SEditor->SetAlign(alBottom);
  SEditor->SetHeight(5);
  SEditor->SetColor(TColor(13465088));
  SEditor->SetVisible(false);
  PEdit = NewPanel(this, "PEdit", PEditor);
  PEdit->SetBounds(0, 0, 32, 16);
  PEdit->SetVisible(false);
  CBUnttachEditor = NewPanelButton(this, PEdit, "CBUnttachEditor", "Window", "^", 0);
  CBUnttachEditor->OnClick = [this](TObject *) { SetAttachedEditors(false); };
  CBCloseEdit = NewPanelButton(this, PEdit, "CBCloseEdit", "Close editor", "x", 16);
  // The editing tool bars are never shown; PSplit only stands for a docked
  // view, PVelocity is hidden with it.
  // They hold no buttons here: they take no room over the views.
  PSplit = NewPanel(this, "PSplit", PClient);
  PSplit->SetBounds(0, 0, 0, 16);
  PSplit->SetVisible(false);
  PVelocity = NewPanel(this, "PVelocity", PClient);
  PVelocity->SetBounds(0, 0, 0, 16);
  PVelocity->SetVisible(false);
}

// ---------------------------------------------------------- second views

int TFFileEditor::SplitHeight() const
{
  return ReadRegInteger(Name(), "SplitHeight", DefaultSplitHeight, Store());
}

// Null for a view that has never floated. A view docked after floating keeps its entry and its
// closed window, which FloatView uses again.
TFWindow *TFFileEditor::HostFormOf(const TNvWindow *View) const
{
  for (const auto &[V, W] : FHostForms)
    if (V == View)
      return W;
  return nullptr;
}

void TFFileEditor::DockView(TNvWindow &View)
{
  if (TFWindow *W = HostFormOf(&View); W && W->Visible()) {
    // While FMoving is set, SecondViewClosed returns at once; otherwise closing the window would
    // drop the very view that is being docked.
    FMoving = true;
    W->Close();
    FMoving = false;
  }
  View.SetParent(PEditor);
  View.SetAlign(alBottom);
  View.SetHeight(SplitHeight());
  View.SetVertOffset(DockedVertOffset);
  // Both align to the bottom, so the splitter is put just above the view: a view at 400 and a
  // height of 5 give 395.
  SEditor->SetTop(View.Top() - SEditor->Height());
  SEditor->SetVisible(true);
  PSplit->SetVisible(true);
  PEdit->SetVisible(true);
  // Comes last because PEdit's place depends on the main view's new height and the splitter's
  // visibility.
  PlaceSmallPanels();
}

void TFFileEditor::FloatView(TNvWindow &View)
{
  TFWindow *W = HostFormOf(&View);
  if (!W) {
    W = CreateForm<TFWindow>(this, &Store());
    FHostForms.emplace_back(&View, W);
  }
  View.SetParent(W);
  View.SetAlign(alClient);
  View.SetVertOffset(0);
  W->SetHost(this, &View);
  W->Show();
}

// Frees the view at once, together with its window if it has one. Every reference to the view has
// to be gone before the delete: the list, the score's active window, the playing view and the host
// entry.
void TFFileEditor::FreeSecondView(TNvWindow *View)
{
  FSecondViews.erase(std::remove(FSecondViews.begin(), FSecondViews.end(), View),
                     FSecondViews.end());
  if (NvScore->ActiveWindow() == View)
    NvScore->SetActiveWindow(NvWindow);
  if (View == FPlayingView)
    FMain.AStopExecute();
  // Looked up before the entry is erased, since the entry is the only way from the view to its
  // window.
  TFWindow *W = HostFormOf(View);
  std::erase_if(FHostForms, [View](const auto &E) { return E.first == View; });
  // The view goes before its window, which may be its parent.
  delete View;
  if (W) {
    W->SetHost(nullptr, nullptr);
    delete W;
  }
}

void TFFileEditor::ToggleSplitView()
{
  if (!FSecondViews.empty()) {
    TNvWindow *View = FSecondViews.front();
    // Read while the view still exists; SplitHeight returns it the next time a view is docked.
    WriteRegInteger(Name(), "SplitHeight", View->Height(), Store());
    FreeSecondView(View);
    SEditor->SetVisible(false);
    PSplit->SetVisible(false);
    PEdit->SetVisible(false);
    NvScore->SetActiveWindow(NvWindow);
    WriteRegInteger(Name(), "Editor", 0, Store());
    return;
  }
  auto *View = new TNvWindow(this);
  FSecondViews.push_back(View);
  if (FAttachedEditors)
    DockView(*View);
  else
    FloatView(*View);
  View->SetScore(NvScore);
  WireView(*View);
  View->SetCursorColor(NvWindow->CursorColor());
  View->SetButtonsOffset(NvWindow->ButtonsOffset());
  WriteRegInteger(Name(), "Editor", 20, Store());
}

void TFFileEditor::SetAttachedEditors(bool Value)
{
  if (Value == FAttachedEditors)
    return;
  FAttachedEditors = Value;
  if (Value) {
    // The last view is kept docked; the others go with their windows.
    std::vector<TNvWindow *> Views = FSecondViews;
    // With views A, B and C, C is docked first, then B and A are freed. The loop runs over a copy
    // because FreeSecondView erases from FSecondViews, which would invalidate the iterators.
    for (auto It = Views.rbegin(); It != Views.rend(); ++It)
      if (It == Views.rbegin())
        DockView(**It);
      else
        FreeSecondView(*It);
    PVelocity->SetVisible(false);
  } else {
    // FloatView leaves FSecondViews unchanged, so this loop needs no copy.
    for (TNvWindow *View : FSecondViews)
      FloatView(*View);
    PSplit->SetVisible(false);
    SEditor->SetVisible(false);
    PEdit->SetVisible(false);
  }
  WriteRegBool(Name(), "AttachedEditors", Value, Store());
}

// Decides which view SetAttachedEditors keeps: moving A in A, B, C gives B, C, A. The others keep
// their order, and an unknown view changes nothing.
void TFFileEditor::MoveSecondViewLast(TNvWindow *View)
{
  auto It = std::find(FSecondViews.begin(), FSecondViews.end(), View);
  if (It != FSecondViews.end())
    std::rotate(It, It + 1, FSecondViews.end());
}

void TFFileEditor::SecondViewClosed(TNvWindow *View)
{
  if (FMoving)
    return;
  FSecondViews.erase(std::remove(FSecondViews.begin(), FSecondViews.end(), View),
                     FSecondViews.end());
  // A hidden view must neither stay the one that Play and the cursor
  // commands act on nor be laid out again: it goes with its window once the
  // close has run.
  if (NvScore->ActiveWindow() == View)
    NvScore->SetActiveWindow(NvWindow);
  if (View && View == FPlayingView)
    FMain.AStopExecute();
  // Catches a view that still plays or has a play thread without being FPlayingView.
  if (View && (View->Playing() || View->PlayThread()))
    View->StopPlay();
  if (TFWindow *W = HostFormOf(View)) {
    std::erase_if(FHostForms, [View](const auto &E) { return E.first == View; });
    W->SetHost(nullptr, nullptr);
    // Release and not delete, as in FreeSecondView: the window is still inside its own close and
    // may be destroyed only afterwards.
    W->Release();
  }
  FMain.UpdateCommandStates();
}

TFChoosePage *TFFileEditor::NvWindowChoosePage()
{
  TNvWindow *View = GetActiveView();
  if (!View)
    View = NvWindow;
  auto *Chooser = CreateForm<TFChoosePage>(nullptr);
  Chooser->SetPage(View->Cursor().Page);
  Chooser->SetPageCount(NvScore->PageCount);
  PlacePopupBelow(*NvWindow, *Chooser);
  const int ButtonRight = View->GetChoosePageButtonRight();
  // Moves the chooser right until its right edge meets the button's: left 100, width 200 and
  // ButtonRight 260 give left 160, so the edge goes from 300 to 360. A chooser at least as wide as
  // ButtonRight stays put.
  if (Chooser->Width() < ButtonRight)
    Chooser->SetLeft(Chooser->Left() + ButtonRight - Chooser->Width());
  Chooser->OnPageChosen = [this](TFChoosePage &C) { ChoosePageDone(C); };
  Chooser->Show();
  return Chooser;
}

void TFFileEditor::ChoosePageDone(TFChoosePage &Chooser)
{
  // The active view is asked for again, so the page turns in the view active at the time of
  // choosing, which need not be the one the chooser opened for.
  if (TNvWindow *View = GetActiveView())
    View->SetActivePage(Chooser.GetPage());
}

} // namespace nv
