// Docking and floating of the tool forms, the tool panel's title buttons and
// the Windows menu's tool entries.
#include "app/main/ToolPanels.h"

#include <cstdlib>
#include <exception>

#include "app/help/HelperModule.h"
#include "app/main/HelperContext.h"
#include "app/main/ProgramToolPanels.h"
#include "app/navigator/Navigator.h"
#include "app/panels/Playing.h"
#include "components/menus/KaMenu.h"
#include "components/notebook/KaPageControl.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Docking.h"
#include "platform/gui/Input.h"
#include "platform/rtl/DateTimes.h"

namespace nv {

namespace {

constexpr const char *Section = "FProgramModule";

// One row for each tool kind, in the order of TToolPanelKind, since rows are looked up by kind.
// Sheet is an index into ToolSheets.
struct TToolPanelInfo
{
  int Sheet;
  const char *VisibleName; // of the last run, read at start-up
  // Used when the settings hold no value: on a first run the navigator shows and the playback
  // panel does not.
  bool VisibleDefault;
  const char *MenuItem;
};

constexpr TToolPanelInfo ToolPanelInfo[ToolPanelKindCount] = {
    {tsiNavigator, "NavigatorVisible", true, "MINavigator"},
    {tsiPlaying, "PlayingVisible", false, "MIPlaying"},
};

void ApplyLayoutOf(TCustomForm *Form)
{
  if (auto *Tool = dynamic_cast<IToolPanelForm *>(Form))
    Tool->ApplyToolPanelLayout();
}

} // namespace

void ShowToolSheet(TKaTabSheet &Sheet, bool Show)
{
  // A sheet whose tab alone is hidden still lies in the panel and shows
  // there once no other sheet covers it: the page goes with its tab.
  Sheet.SetVisible(Show);
  Sheet.SetTabVisible(Show);
}

// Each axis is tested alone, and a move of exactly the threshold does not float. The drop point
// becomes the form's bottom left corner: a drop at (300, 500) with a height of 200 gives the top
// left (300, 300).
TToolDrop ToolPanelDrop(TPoint Start, TPoint Drop, int FormHeight)
{
  TToolDrop Result;
  Result.Floats = std::abs(Drop.X - Start.X) > ToolDragThreshold ||
                  std::abs(Drop.Y - Start.Y) > ToolDragThreshold;
  Result.TopLeft = {Drop.X, Drop.Y - FormHeight};
  return Result;
}

// The named actions, the menu entry and PCTools must exist before this runs, as the lookups'
// results are used directly.
void TProgramToolPanels::BuildToolCommands()
{
  Action("ANavigator")->OnExecute = [this](TObject *) { ANavigatorExecute(); };
  Action("APlaying")->OnExecute = [this](TObject *) { APlayingExecute(); };
  Action("ACloseAllTools")->OnExecute = [this](TObject *) { ACloseAllToolsExecute(); };
  Action("AAttachAllTools")->OnExecute = [this](TObject *) { AAttachAllToolsExecute(); };
  Action("AShowAllTools")->OnExecute = [this](TObject *) { AShowAllToolsExecute(); };
  MenuItem("MITPlaying")->OnClick = [this](TObject *) { MITPlayingClick(); };
  PCTools->OnPageChange = [this](TObject *) { PCToolsPageChange(); };
}

void TProgramToolPanels::StartToolForm(TToolPanelKind Kind)
{
  TCustomForm *Form = nullptr;
  // A form made by the start's maker comes first. It is linked and docked like the window's own,
  // but gets no dock request or attach handler here.
  if (FStart.MakeToolForm)
    Form = FStart.MakeToolForm(*this, Kind);
  if (!Form && Kind == tpNavigator) {
    CreateNavigator();
    if (FNavigator)
      FNavigator->OnDockRequest = [this](TObject *) { SetNavigatorAttached(true); };
    Form = FNavigator;
  }
  if (!Form && Kind == tpPlaying) {
    FPlaying = CreatePlayingPanel();
    FPlaying->OnAttach = [this] { SetPlayingAttached(true); };
    Form = FPlaying;
  }
  if (!Form)
    return;
  // Linking must come before docking: DockToolForm does nothing for a kind without a linked form.
  LinkToolForm(Kind, *Form);
  DockToolForm(Kind, true);
}

void TProgramToolPanels::LinkToolForm(TToolPanelKind Kind, TCustomForm &Form)
{
  auto *Client = dynamic_cast<TWinControl *>(Form.FindComponent("PClient"));
  if (!Client)
    return;
  TKaTabSheet *Sheet = ToolPanelSheet(Kind);
  PCTools->LinkDockPage(Form, Sheet);
  TToolPanelLink &P = FToolPanels[Kind];
  // Form and Link are set together, so the other methods use Link after testing Form alone.
  P.Form = &Form;
  P.Link = new TDockLink(Form, *Client, *PCTools);
  // Asks for a call of Notification when the form is destroyed, which clears these pointers before
  // they can dangle.
  Form.FreeNotification(this);
  if (!Form.OnEndDock)
    Form.OnEndDock = [this, Kind](TObject *, TObject *, int X, int Y) {
      ToolFormEndDock(Kind, X, Y);
    };
}

TCustomForm *TProgramToolPanels::ToolForm(TToolPanelKind Kind) const
{
  return FToolPanels[Kind].Form;
}

TKaTabSheet *TProgramToolPanels::ToolPanelSheet(TToolPanelKind Kind) const
{
  return ToolSheets[ToolPanelInfo[Kind].Sheet];
}

bool TProgramToolPanels::ToolAttached(TToolPanelKind Kind) const
{
  return Kind == tpNavigator ? NavigatorAttached() : PlayingAttached();
}

bool TProgramToolPanels::ToolShown(TToolPanelKind Kind) const
{
  const TToolPanelLink &P = FToolPanels[Kind];
  // A floating form answers for itself. A docked one, or a kind with no form, is shown when its
  // sheet is.
  if (P.Form && !P.Link->Docked())
    return P.Form->Visible();
  return ToolPanelSheet(Kind)->Shown();
}

void TProgramToolPanels::SetNavigatorAttached(const bool &Value)
{
  SetToolAttached(tpNavigator, Value);
}

void TProgramToolPanels::SetPlayingAttached(const bool &Value)
{
  SetToolAttached(tpPlaying, Value);
}

void TProgramToolPanels::SetToolAttached(TToolPanelKind Kind, bool Value)
{
  // An unchanged value ends here, so it is neither written nor docked again.
  if (ToolAttached(Kind) == Value)
    return;
  // The setting changes before the form moves, because DockToolForm reads it to choose between
  // docking and floating. The base's setters are named in full, as the plain names lead back to
  // this method.
  if (Kind == tpNavigator)
    TProgramSettings::SetNavigatorAttached(Value);
  else
    TProgramSettings::SetPlayingAttached(Value);
  DockToolForm(Kind, false);
}

void TProgramToolPanels::DockNavigator(bool StartUp)
{
  DockToolForm(tpNavigator, StartUp);
}

void TProgramToolPanels::DockPlaying(bool StartUp)
{
  DockToolForm(tpPlaying, StartUp);
}

void TProgramToolPanels::DockToolForm(TToolPanelKind Kind, bool StartUp)
{
  TToolPanelLink &P = FToolPanels[Kind];
  if (!P.Form)
    return;
  const TToolPanelInfo &Info = ToolPanelInfo[Kind];
  TKaTabSheet *Sheet = ToolSheets[Info.Sheet];
  const bool Attached = ToolAttached(Kind);
  auto LastRunVisible = [&] {
    return ReadRegBool(Section, Info.VisibleName, Info.VisibleDefault, SettingsStore());
  };
  if (Attached) {
    // A floating window is closed before its panel moves onto the sheet.
    if (P.Form->Visible())
      P.Form->Close();
    P.Link->Dock(); // the panel onto the sheet, drag kind dock, the sheet active
    ApplyLayoutOf(P.Form);
    // Docking made the sheet active; at start-up the last run's visibility then decides whether it
    // stays on view.
    if (StartUp)
      ShowToolSheet(*Sheet, LastRunVisible());
    return;
  }
  // A playback panel that is going keeps its place.
  if (Kind == tpPlaying && P.Form->ComponentState().Contains(csDestroying))
    return;
  P.Link->Float(false); // the sheet hides; normal state, drag kind drag
  ApplyLayoutOf(P.Form);
  // Floating a tool later brings its window up at once; only start-up may leave it hidden.
  if (!StartUp)
    P.Form->Show();
  else if (LastRunVisible())
    P.Form->Show();
  else
    P.Form->Hide();
}

void TProgramToolPanels::PCToolsMouseDown(TPoint ScreenPoint)
{
  if (LessonRunning())
    return;
  TKaTabSheet *Active = PCTools->ActivePage();
  for (int K = 0; K < ToolPanelKindCount; ++K) {
    TToolPanelLink &P = FToolPanels[K];
    if (!P.Form || Active != ToolSheets[ToolPanelInfo[K].Sheet])
      continue;
    // Kept before the drag begins, since ToolFormEndDock measures the drop's distance from here.
    FToolDragStart = ScreenPoint;
    // The form's bottom left corner goes to the mouse, the same corner ToolPanelDrop puts at the
    // drop point.
    P.Form->SetBounds(ScreenPoint.X, ScreenPoint.Y - P.Form->Height(), P.Form->Width(),
                      P.Form->Height());
    BeginDockDrag(*P.Form, *PCTools, ScreenPoint, ToolDragThreshold);
    return;
  }
}

void TProgramToolPanels::ToolFormEndDock(TToolPanelKind Kind, int X, int Y)
{
  TCustomForm *Form = FToolPanels[Kind].Form;
  if (!Form)
    return;
  const TToolDrop Drop = ToolPanelDrop(FToolDragStart, {X, Y}, Form->Height());
  if (!Drop.Floats)
    return;
  // The bounds are set before the form floats, so it appears where it was dropped. For a form that
  // floats already, only the position changes.
  Form->SetBounds(Drop.TopLeft.X, Drop.TopLeft.Y, Form->Width(), Form->Height());
  SetToolAttached(Kind, false);
}

void TProgramToolPanels::SetActiveToolSheet(int Index)
{
  if (Index < 0 || Index >= PCTools->GetPageCount())
    return;
  PCTools->SetActivePage(PCTools->GetPage(Index));
  // The docking phase turns pages by itself, and storing those would lose the tool of the last
  // run.
  if (!FDockingPhase)
    WriteRegInteger(Section, "ActiveTool", Index, SettingsStore());
}

void TProgramToolPanels::PCToolsPageChange()
{
  // Not while the window is made: hiding the sheets it does not offer
  // moves the active page on.
  if (FormLoading() || !FReady)
    return;
  ToolSheetActivated(PCTools->ActivePage());
}

TKaTabSheet *TProgramToolPanels::GetActiveToolSheet() const
{
  return FActiveToolSheet ? FActiveToolSheet : PCTools->ActivePage();
}

void TProgramToolPanels::ToolSheetActivated(TKaTabSheet *Sheet)
{
  if (FDestroying || Sheet == FActiveToolSheet)
    return;
  // Set before the help is updated, which asks GetActiveToolSheet for it. With nullptr the topic
  // falls back to the tool panel's page.
  FActiveToolSheet = Sheet;
  UpdateHelperContext(true);
  // What is stored is the tool panel's page: a floating form's sheet is not on it.
  TKaTabSheet *Page = PCTools->ActivePage();
  if (Page && !FDockingPhase && !FormLoading())
    WriteRegInteger(Section, "ActiveTool", Page->GetPageIndex(), SettingsStore());
}

void TProgramToolPanels::UpdateHelperContext(bool Show)
{
  if (FDestroying || LessonRunning())
    return;
  TKaTabSheet *Sheet = GetActiveToolSheet();
  SetHelperTopics(
      HelperContextTopics(HasActiveDocument(), Sheet ? Sheet->Name() : "", Date(), SettingsStore()),
      Show, TRect{NoExplainedControl, 0, 0, 0});
}

void TProgramToolPanels::ToolSheetDeactivated(TKaTabSheet *Sheet)
{
  // When another sheet has become active in the meantime, a late loss of focus must not clear it.
  if (Sheet && Sheet == FActiveToolSheet)
    ToolSheetActivated(nullptr);
}

void TProgramToolPanels::SBUnttachToolClick()
{
  // Read once, before the loop: floating a tool hides its sheet and the panel may turn to the
  // other tool, which the next round would then float as well.
  TKaTabSheet *Active = PCTools->ActivePage();
  for (int K = 0; K < ToolPanelKindCount; ++K)
    if (Active == ToolSheets[ToolPanelInfo[K].Sheet])
      SetToolAttached(TToolPanelKind(K), false);
}

void TProgramToolPanels::SBCloseToolClick()
{
  TKaTabSheet *Active = PCTools->ActivePage();
  // Only sheets of the two tool forms close here. The tool stays attached, so its menu entry can
  // bring the sheet back.
  for (const TToolPanelInfo &Info : ToolPanelInfo)
    if (Active && Active == ToolSheets[Info.Sheet])
      ShowToolSheet(*Active, false);
}

namespace {

// The menu entry's check decides: a docked tool's sheet shows (and comes
// up) or hides; a floating tool's form shows (with the focus) or hides.
void FollowToolEntry(TProgramToolPanels &Main, TToolPanelKind Kind)
{
  // The check must have its new state before this runs; the commands set it first and then call
  // the click.
  const bool Checked = Main.MenuItem(ToolPanelInfo[Kind].MenuItem)->Checked();
  TCustomForm *Form = Main.ToolForm(Kind);
  // A tool without a linked form is treated as docked, since its sheet is all there is to show.
  if (!Form || Main.ToolAttached(Kind)) {
    TKaTabSheet *Sheet = Main.ToolPanelSheet(Kind);
    ShowToolSheet(*Sheet, Checked);
    if (Checked)
      Main.PCTools->SetActivePage(Sheet);
    return;
  }
  if (Checked) {
    Form->Show();
    try {
      Form->SetFocus();
    } catch (const std::exception &) {
      // A window the desktop does not let take the focus is shown all the same.
    }
  } else {
    Form->Hide();
  }
}

} // namespace

void TProgramToolPanels::MINavigatorClick()
{
  FollowToolEntry(*this, tpNavigator);
}

void TProgramToolPanels::MIPlayingClick()
{
  FollowToolEntry(*this, tpPlaying);
}

void TProgramToolPanels::ANavigatorExecute()
{
  MenuItem("MINavigator")->SetChecked(true);
  MINavigatorClick();
}

void TProgramToolPanels::APlayingExecute()
{
  // A hidden menu entry switches the command off too.
  if (!MenuItem("MIPlaying")->Visible())
    return;
  MenuItem("MIPlaying")->SetChecked(true);
  MIPlayingClick();
}

void TProgramToolPanels::MITPlayingClick()
{
  TCustomForm *Form = ToolForm(tpPlaying);
  // Docked, this brings the sheet up and does not hide it on a second click; floating, each click
  // turns the window on or off. The Windows menu's check is set to match both ways.
  if (!Form || PlayingAttached()) {
    TKaTabSheet *Sheet = ToolPanelSheet(tpPlaying);
    ShowToolSheet(*Sheet, true);
    PCTools->SetActivePage(Sheet);
    MenuItem("MIPlaying")->SetChecked(true);
    return;
  }
  const bool Show = !Form->Visible();
  Form->SetVisible(Show);
  MenuItem("MIPlaying")->SetChecked(Show);
  if (Show)
    Form->SetFocus();
}

void TProgramToolPanels::ACloseAllToolsExecute()
{
  // Docked tools keep their sheets; only floating windows close.
  for (TToolPanelLink &P : FToolPanels)
    if (P.Form && !P.Link->Docked())
      P.Form->Close();
}

void TProgramToolPanels::AAttachAllToolsExecute()
{
  // Docking makes a sheet active, so when both tools float the navigator, docked last, ends up in
  // front.
  SetPlayingAttached(true);
  SetNavigatorAttached(true);
}

void TProgramToolPanels::AShowAllToolsExecute()
{
  // Only a floating navigator is brought up; a docked one and the playback panel stay as they are.
  TToolPanelLink &P = FToolPanels[tpNavigator];
  if (P.Form && !NavigatorAttached())
    P.Form->Show();
}

void TProgramToolPanels::Notification(TComponent *AComponent, TOperation Operation)
{
  if (Operation == opRemove) {
    // The link is cleared but not deleted, as the form that is going owns it. Later calls then
    // find no form and treat the kind as not linked.
    for (TToolPanelLink &P : FToolPanels)
      if (P.Form == AComponent)
        P = {};
    if (AComponent == FPlaying)
      FPlaying = nullptr;
    if (AComponent == FNavigator)
      FNavigator = nullptr;
  }
  TForm::Notification(AComponent, Operation);
}

} // namespace nv
