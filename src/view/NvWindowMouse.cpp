// TNvWindow: the mouse - clicks that put the cursor where they land, the
// hand that drags the page plane, the page-button bar's press and release,
// the hints of links, ruler markers and page buttons, and the wheel.
#include "layout/NvCalcRecords.h"
#include "model/score/NvScore.h"
#include "platform/gui/Application.h"
#include "view/NvWindow.h"
#include "view/NvWindowLinks.h"

namespace nv {

namespace {

// Styles where a left drag always pans.
bool PanStyle(TNvWindowStyle Style)
{
  return Style == wsPreview || Style == wsView || Style == wsSimple;
}

} // namespace

void TNvWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (!Focused() && CanFocus())
    SetFocus();
  const TPoint P{X, Y};
  if (Button != mbLeft) {
    // The owner's context menu opens on a cursor already moved there.
    HitTest(P);
    ClickToCursor(P);
    TCustomControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
  const int W = FRule->Width();
  if (FRule->Visible() && (Y <= W || X <= W))
    return;
  if (Y > ClientHeight() - FHorzBar->Height()) {
    // Pressing only arms one of the items 1 to 5 and redraws it as pushed; MouseUp runs it. A
    // click elsewhere in the bottom strip ends here and never reaches the score.
    for (int N = 1; N <= 5; ++N)
      if (FPageButtonEnabled[N] && FPageButtons[N].Contains(P)) {
        FArmedPageButton = N;
        InvalidateArea(FPageButtons[N], true);
        break;
      }
    return;
  }
  // Alt alone follows a link, while Alt with Shift pans in every style. With no link under the
  // pointer, an Alt+click goes on as a plain click.
  const bool AltShift = Shift.Contains(ssAlt) && Shift.Contains(ssShift);
  if (Button == mbLeft && Shift.Contains(ssAlt) && !AltShift && OnGotoLink)
    if (const PNvCalcItem Link = HoverLink(P); Link && Link->AsItem()) {
      OnGotoLink(this, LinkOf(*Link->AsItem()));
      return;
    }
  if (!PanStyle(FStyle) && !AltShift) {
    HitTest(P);
    ClickToCursor(P);
    if (OnScoreClick)
      OnScoreClick(this);
    // Tested again, since the OnScoreClick handler may have changed what lies under P.
    HitTest(P);
    return;
  }
  FLastMouse = P;
  FPanning = true;
  FViewCursor = crHandPoint;
  SetCursor(crHandPoint);
  if (FStyle == wsView || FStyle == wsSimple) {
    HitTest(P);
    ClickToCursor(P);
  }
}

// Returns the number of the marker under the point, or 0. Markers 1, 2 and 5 lie in the upper half
// of the top ruler and 4 in its lower half; 3 and 6 lie in the left and right halves of the side
// ruler. The first match wins, so where 1 and 5 overlap the result is 1.
int TNvWindow::RuleMarkerAt(int X, int Y) const
{
  // The scroll position is added only along each ruler's length, because the marks move with the
  // page while the ruler's depth stays fixed.
  const int W = FRule->Width();
  const TPoint Across{X + FHorzBar->Position(), Y};
  const TPoint Down{X, Y + FVertBar->Position()};
  const int Left = RuleMark(1), Right = RuleMark(2), Top = RuleMark(3), End = RuleMark(4),
            Caret = RuleMark(5);
  // Marker 6 has no RuleMark of its own; its place follows from that of marker 3.
  const int AboveStaff = Top + InternalUnitsToPixels(FRuleMarkOffset);
  if (TRect{Left - 4, 2, Left + 5, W / 2}.Contains(Across))
    return 1;
  if (TRect{Right - 5, 2, Right + 5, W / 2}.Contains(Across))
    return 2;
  if (TRect{End - 5, W / 2, End + 5, W}.Contains(Across))
    return 4;
  if (TRect{Caret - 5, 2, Caret + 5, W / 2}.Contains(Across))
    return 5;
  if (TRect{2, Top - 5, W / 2, Top + 5}.Contains(Down))
    return 3;
  if (TRect{W / 2, AboveStaff - 5, W, AboveStaff + 5}.Contains(Down))
    return 6;
  return 0;
}

void TNvWindow::MouseMove(TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseMove(Shift, X, Y);
  const TPoint P{X, Y};
  FMousePoint = P;
  if (FPanning && (PanStyle(FStyle) || Shift.Contains(ssShift))) {
    // The bar moves against the mouse, so the page follows the hand: from X = 100 to 110 with the
    // bar at 50, the target is 40.
    const int HTarget = FLastMouse.X + FHorzBar->Position() - X;
    const int VTarget = FLastMouse.Y + FVertBar->Position() - Y;
    const bool AlongX = X != FLastMouse.X;
    const bool AlongY = Y != FLastMouse.Y;
    // Both bars move with one repaint.
    FDeferUpdate = AlongX && AlongY;
    if (AlongX)
      ScrollTo(*FHorzBar, HTarget);
    // Cleared before the second scroll, which then repaints for both. A drag along one axis never
    // sets it, as no second scroll would follow.
    FDeferUpdate = false;
    if (AlongY)
      ScrollTo(*FVertBar, VTarget);
    FLastMouse = P;
    return;
  }
  SetCursor(GetPageArea().Contains(P) ? FViewCursor : crDefault);
  if (PNvCalcItem Link = HoverLink(P)) {
    SetCursor(crHandPoint);
    ShowLinkHint(Link);
    return;
  }
  ShowLinkHint(nullptr);
  const int W = FRule->Width();
  if (FRule->Visible() && OnGetRuleButton && (Y <= W || X <= W)) {
    const int Marker = RuleMarkerAt(X, Y);
    const std::string Text = Marker ? OnGetRuleButton(this, Marker) : std::string();
    if (!Text.empty() && Text != Hint())
      ShowHintNow(Text, 500, P);
    else
      SetHint("");
    return;
  }
  if (OnGetPageButton && Y >= ClientHeight() - FHorzBar->Height()) {
    std::string Text;
    // Runs to 8, not to 5 as in MouseDown, because items 6 to 8 have hints but no action.
    for (int N = 1; N <= 8; ++N)
      if (FPageButtonEnabled[N] && FPageButtons[N].Contains(P))
        Text = OnGetPageButton(this, N);
    if (!Text.empty() && Text != Hint())
      ShowHintNow(Text, 500, P);
    return;
  }
  SetHint("");
  Application().CancelHint();
}

void TNvWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft)
    return;
  if (FPanning && (PanStyle(FStyle) || Shift.Contains(ssShift))) {
    FViewCursor = crDefault;
    SetCursor(crDefault);
  }
  // An armed item acts wherever the button is let go.
  if (const int N = FArmedPageButton) {
    // Disarmed before the redraw, so that the item is drawn released; N keeps its number for
    // RunPageButton.
    FArmedPageButton = 0;
    InvalidateArea(FPageButtons[N], true);
    RunPageButton(N);
  }
  // Ends the drag even when Shift was let go before the button.
  FPanning = false;
}

bool TNvWindow::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos))
    return true;
  // One step for each wheel event, whatever the size of the delta; only plain scrolling uses the
  // delta itself.
  const int Step = WheelDelta < 0 ? -1 : 1;
  if (FStyle == wsPreview) {
    SetActivePage(WheelDelta >= 1 ? FCursor.Page - 1 : FCursor.Page + 1);
    DoActiveChanged(GetCursorVoice());
  } else if (Shift.Contains(ssCtrl))
    SetZoom(FZoom + 25 * Step);
  else if (Shift.Contains(ssAlt))
    SetCursorFret(static_cast<uint8_t>(FCursorFret + Step));
  else if (Shift.Contains(ssShift))
    SetPitchLine(FPitchLine + Step);
  else if (Shift.Empty())
    ScrollTo(*FVertBar, FVertBar->Position() - DocToPixels(WheelDelta) / 2);
  else
    return false; // a mouse button is held
  return true;
}

} // namespace nv
