// TNvWindow: life, the score, repaint requests and their deferral, the
// published properties, focus and size.
#include "view/NvWindow.h"

#include <algorithm>

#include "model/NvRoutins.h"
#include "model/score/NvScore.h"
#include "platform/rtl/Exceptions.h"
#include "playback/NvPlayThread.h"

namespace nv {

// ------------------------------------------------------------------ TNvRule

TNvRule::TNvRule(TNvWindow *Owner) : FOwner(Owner)
{
  // Owner() dereferences the stored pointer without a check, so a rule without a view is refused
  // here.
  if (!Owner)
    throw Exception("Rule have not owner of the Window");
  FFont.SetName("Times New Roman");
  FFont.SetSize(7);
  FFont.SetColor(clBlack);
}

void TNvRule::Assign(const TPersistent &Source)
{
  // Another rule hands over its three settings but not its owner, so this rule stays with its own
  // view. A source of a different type goes to the base class.
  if (const auto *Other = dynamic_cast<const TNvRule *>(&Source)) {
    FVisible = Other->FVisible;
    FWidth = Other->FWidth;
    FFont.Assign(Other->FFont);
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------- TNvWindow

namespace {

// Builds one bar as a child of the view. Both handlers hold the view by reference, so a bar must
// not outlive it; Pos is passed on by reference, which lets ScrollBarScroll change the position.
TScrollBar *MakeBar(TNvWindow &View, TScrollBarKind Kind)
{
  auto *Bar = new TScrollBar(&View);
  Bar->SetParent(&View);
  Bar->SetKind(Kind);
  Bar->SetLargeChange(50);
  Bar->SetSmallChange(10);
  Bar->SetTabStop(false);
  if (Kind == sbHorizontal)
    Bar->SetHeight(TNvWindow::ScrollBarSize);
  else
    Bar->SetWidth(TNvWindow::ScrollBarSize);
  Bar->OnScroll = [&View, Bar](TObject *, TScrollCode Code, int &Pos) {
    View.ScrollBarScroll(*Bar, Code, Pos);
  };
  Bar->OnMouseDown = [&View](TObject *, TMouseButton, TShiftState, int, int) { View.SetFocus(); };
  return Bar;
}

} // namespace

TNvWindow::TNvWindow(TComponent *AOwner)
    : TCustomControl(AOwner), FRule(std::make_unique<TNvRule>(this))
{
  // Every paint covers the whole client area: no background erase.
  SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque});
  FHorzBar = MakeBar(*this, sbHorizontal);
  FVertBar = MakeBar(*this, sbVertical);
  FScreenPPI = ScreenPixelsPerInch();
  SetColor(clWhite);
}

TNvWindow::~TNvWindow()
{
  Destroying();
  // Playback first: its thread calls into the view and reads what it owns.
  // Each step is guarded on its own so that the score never keeps a
  // pointer to a dead view.
  try {
    StopPlay();
  } catch (...) {
  }
  // Runs even when StopPlay threw, and before the score is detached, because the playback thread
  // reads the score.
  FPlayThread.reset();
  try {
    if (FScore)
      FScore->DetachWindow(this);
  } catch (...) {
  }
  FScore = nullptr;
}

bool TNvWindow::Locked() const
{
  // Without a score nothing counts as locked.
  return FScore && FScore->UpdateLock() > 0;
}

void TNvWindow::SetScore(TNvScore *Value)
{
  if (Value == FScore)
    return;
  if (FScore)
    FScore->DetachWindow(this);
  // Stored before RebuildPageList, which works on FScore and not on Value.
  FScore = Value;
  ForgetLayoutRecords();
  if (!Value)
    return;
  Value->AttachWindow(this);
  RebuildPageList();
  UpdateScrollRanges();
}

// Changes the pointer only: unlike SetScore it neither attaches nor detaches the view and rebuilds
// no pages, so those steps are left to the caller.
void TNvWindow::AssignScore(TNvScore *Value)
{
  if (Value != FScore && FPlayThread) {
    FPlaying = false;
    FPlayThread.reset(); // waits for the thread
  }
  FScore = Value;
}

void TNvWindow::RebuildPageList()
{
  FPageCount = 0;
  // The layout's records are pooled and rebuilt: none kept from before
  // may be used again.
  ForgetLayoutRecords();
  if (!FScore)
    return;
  FPageCount = std::max(0, FScore->PageCount);
  // The list only grows, so FPageCount and not its size tells which rectangles count. Going from
  // 10 pages to 4 keeps 10 entries, of which the first 4 are current.
  if (static_cast<int>(FPageRects.size()) < FPageCount)
    FPageRects.resize(static_cast<size_t>(FPageCount));
  RefreshPageLayout();
  // Comes last, when the new pages are placed. The nonzero flag lets the cursor stay on a current
  // page without music.
  ValidateCursor(1);
}

void TNvWindow::RefreshPageLayout()
{
  PlacePages();
  LayoutPageBar();
  UpdatePageBar();
}

void TNvWindow::ForgetLayoutRecords()
{
  FHitLine = nullptr;
  FHitMade = false;
  FHoverLink = nullptr;
}

// ------------------------------------------------------ repaint requests

void TNvWindow::InvalidateArea(const TRect &Rect, bool Erase)
{
  InvalidateRect(Rect, Erase);
}

void TNvWindow::InvalidateView()
{
  // Whatever asks for the page area again may have changed what it shows.
  FPagesValid = false;
  if (!FScore || !Parent())
    return;
  if (Locked()) {
    // A flag and not a count: ten requests under the lock leave one repaint owed.
    FViewPending = true;
    return;
  }
  InvalidateArea(GetPageArea(), true);
  FViewPending = false;
}

void TNvWindow::InvalidateRules()
{
  if (!FScore || !FRule->Visible())
    return;
  if (Locked()) {
    FRulesPending = true;
    return;
  }
  const int W = FRule->Width();
  const int Right = ClientWidth() - (FVertBar->Visible() ? FVertBar->Width() : 0);
  const int Bottom = ClientHeight() - (FHorzBar->Visible() ? FHorzBar->Height() : 0);
  // The strips share the corner square. With an 800 x 600 client, both 17-pixel bars visible and a
  // width of 24, they are (0, 0, 783, 24) and (0, 0, 24, 583).
  InvalidateArea(TRect{0, 0, Right, W}, true);
  InvalidateArea(TRect{0, 0, W, Bottom}, true);
  FRulesPending = false;
}

void TNvWindow::InvalidatePageBar()
{
  // Covers the left half of the bottom row, as high as the horizontal bar. This request is not
  // deferred while the score is locked.
  InvalidateArea(TRect{0, ClientHeight() - FHorzBar->Height(), ClientWidth() / 2, ClientHeight()},
                 true);
}

TRect TNvWindow::GetClientArea() const
{
  TRect R = ClientRect();
  if (FVertBar->Visible())
    R.Right -= FVertBar->Width();
  // One pixel more than the bar's height is taken off: a client 600 high with a 17-pixel bar ends
  // at 582.
  if (FHorzBar->Visible())
    R.Bottom -= FHorzBar->Height() + 1;
  return R;
}

// The ruler thickness moves only the left and top edges, since the rulers lie there.
TRect TNvWindow::GetPageArea() const
{
  TRect R = GetClientArea();
  if (FRule->Visible()) {
    R.Left += FRule->Width();
    R.Top += FRule->Width();
  }
  return R;
}

// ------------------------------------------------------------- properties

bool TNvWindow::ScrollVisible() const
{
  return FHorzBar->Visible() || FVertBar->Visible();
}

void TNvWindow::SetScrollVisible(bool Value)
{
  FHorzBar->SetVisible(Value);
  FVertBar->SetVisible(Value);
}

void TNvWindow::SetPagePerHorz(int Value)
{
  // Below 1 every page would start a row of its own and the preview's row
  // choice would divide by zero.
  Value = std::max(Value, 1);
  // Compared after the clamp, so passing 0 when the value is already 1 changes nothing.
  if (Value == FPagePerHorz)
    return;
  FPagePerHorz = Value;
  PlacePages();
  UpdateScrollRanges();
  InvalidateView();
}

void TNvWindow::SetVertOffset(int Value)
{
  if (Value == FVertOffset)
    return;
  FVertOffset = Value;
  // The bar's top moves down and its height shrinks by the same amount, so its bottom stays at the
  // horizontal bar. With a client height of 600, a 17-pixel bar and an offset of 30, the height is
  // 553 and the bottom 583. Resize uses the same formula and must stay in step.
  FVertBar->SetBounds(FVertBar->Left(), Value, FVertBar->Width(),
                      ClientHeight() - FHorzBar->Height() - Value);
  UpdateScrollRanges();
  InvalidateArea(ClientRect(), true);
}

void TNvWindow::SetButtonsOffset(int Value)
{
  if (Value == FButtonsOffset)
    return;
  FButtonsOffset = Value;
  LayoutPageBar();
  InvalidatePageBar();
}

void TNvWindow::SetCursorType(TNvCursorType Value)
{
  if (Value == FCursorType)
    return;
  // The caret is hidden while the old type is still set and shown under the new one. Hides and
  // shows are counted, so each hide needs its matching show.
  ShowCursor(0);
  FCursorType = Value;
  ShowCursor(1);
}

void TNvWindow::SetCursorColor(TColor Value)
{
  if (Value == FCursorColor)
    return;
  // Same pairing as in SetCursorType: the old colour must still be set when the caret is hidden.
  ShowCursor(0);
  FCursorColor = Value;
  ShowCursor(1);
}

void TNvWindow::SetDataStyle(TNvDataStyle Value)
{
  if (Value == FDataStyle)
    return;
  FDataStyle = Value;
  InvalidateView();
}

void TNvWindow::SetNoteShow(bool Value)
{
  if (Value == FNoteShow)
    return;
  FNoteShow = Value;
  InvalidateView();
}

// ------------------------------------------------------------ focus, size

void TNvWindow::DoEnter()
{
  TCustomControl::DoEnter();
  if (FScore)
    FScore->SetActiveWindow(this);
  // The caret has another colour without focus, so FFocused changes only between the hide and the
  // show.
  ShowCursor(0);
  FFocused = true;
  ShowCursor(1);
  if (OnSetFocus)
    OnSetFocus(this);
}

// Mirrors the caret steps of DoEnter, but neither tells the score nor raises an event.
void TNvWindow::DoExit()
{
  TCustomControl::DoExit();
  ShowCursor(0);
  FFocused = false;
  ShowCursor(1);
}

void TNvWindow::Resize()
{
  TCustomControl::Resize();
  const int CW = ClientWidth();
  const int CH = ClientHeight();
  // The horizontal bar gets the right quarter of the width, less the corner under the vertical
  // bar. For a width of 800 it starts at 600 and is 183 wide with a 17-pixel vertical bar.
  const int HLeft = CW - CW / 4;
  FHorzBar->SetBounds(HLeft, CH - FHorzBar->Height(), CW - HLeft - FVertBar->Width(),
                      FHorzBar->Height());
  FVertBar->SetBounds(CW - FVertBar->Width(), FVertOffset, FVertBar->Width(),
                      CH - FHorzBar->Height() - FVertOffset);
  UpdateScrollRanges();
  LayoutPageBar();
}

} // namespace nv
