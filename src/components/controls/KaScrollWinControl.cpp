/*
 * Works out how far a container's children reach beyond its inside, shows up to two child scroll
 * bars for that, and scrolls by moving the children themselves. CalcAutoRange measures the
 * children, UpdateScrollBars decides which bars show and runs each bar's Update, and SetPosition
 * clamps a position and passes the difference to ScrollContents. The user's scrolling arrives in
 * Scrolled and ends in the same SetPosition. The bars and the container work on each other's
 * private fields, and FUpdatingBars keeps a refresh from starting itself again. Ranges have to be
 * current before a position is set, because the clamp uses the computed range.
 */
#include "components/controls/KaScrollWinControl.h"

#include "platform/graphics/FrameControls.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace nv {

// --- TItemScrollBar ---------------------------------------------------------

TItemScrollBar::TItemScrollBar(TKaScrolling &Control, TScrollBarKind Kind)
    : FControl(Control), FKind(Kind)
{
}

TItemScrollBar &TItemScrollBar::Other() const
{
  return FKind == sbHorizontal ? FControl.FVertScrollBar : FControl.FHorzScrollBar;
}

// Creates the bar on first use, owned by the container. FBar is assigned before SetParent, so
// IsBar already recognises the new child should the container lay out its children, and it stays
// hidden until Update shows it.
TScrollBar &TItemScrollBar::Bar()
{
  if (!FBar) {
    FBar = new TScrollBar(&FControl);
    FBar->SetKind(FKind);
    FBar->SetVisible(false);
    FBar->SetParent(&FControl);
    FBar->OnScroll = [this](TObject *, TScrollCode Code, int &ScrollPos) {
      Scrolled(Code, ScrollPos);
    };
  }
  return *FBar;
}

bool TItemScrollBar::IsScrollBarVisible() const
{
  return FBar && FBar->Visible();
}

// With an inside 100 pixels high and a horizontal bar 17 thick, the vertical bar has 83 to show.
// The result stops at 0 for a box smaller than the other bar.
int TItemScrollBar::ControlSize(bool ControlSB, bool AssumeSB) const
{
  const TRect In = FControl.InsideRect();
  int Extent = FKind == sbVertical ? In.Height() : In.Width();
  // The other bar runs across this one's extent.
  const bool OtherShown = ControlSB ? Other().IsScrollBarVisible() : AssumeSB;
  if (OtherShown)
    Extent -= Other().Thickness();
  return std::max(Extent, 0);
}

bool TItemScrollBar::NeedsScrollBarVisible() const
{
  // Measured against the full extent, as if the other bar were hidden; Update takes off what that
  // bar covers.
  return FVisible && FRange > ControlSize(false, false);
}

void TItemScrollBar::Update(bool ControlSB, bool AssumeSB)
{
  FCalcRange = FVisible ? std::max(FRange - ControlSize(ControlSB, AssumeSB), 0) : 0;
  if (FCalcRange > 0) {
    TScrollBar &B = Bar();
    // The old page is cleared before the new limits go in. A page one larger than the extent makes
    // the last thumb position, limit - page + 1, equal the computed range: range 300 with 100
    // shown gives page 101 and position 200.
    B.SetPageSize(0);
    B.SetParams(std::min(FPosition, FCalcRange), 0, FRange);
    B.SetPageSize(ControlSize(true, false) + 1);
    B.SetColor(FColor);
    B.Show();
  } else if (FBar)
    FBar->Hide();
  // Clamps the position again: when the range has shrunk, or the bar was switched off, the
  // children move back by the excess.
  SetPosition(FPosition);
  FPageIncrement = ControlSize(true, false) * 9 / 10;
  // An extent of 200 gives a page step of 180 and a smooth line step of 18, replacing whatever
  // SetIncrement stored.
  if (FSmooth)
    FIncrement = FPageIncrement / 10;
  if (FBar) {
    FBar->SetSmallChange(std::max(FIncrement, 1));
    FBar->SetLargeChange(std::max(FPageIncrement, 1));
  }
}

void TItemScrollBar::SetPosition(int Value)
{
  // While the form is being read the value waits for the ranges.
  if (FControl.IsLoading()) {
    FPosition = Value;
    return;
  }
  Value = std::clamp(Value, 0, FCalcRange);
  // The children move against the position: going from 0 to 30 gives -30, so they shift up or left
  // by 30.
  const int Delta = FPosition - Value;
  FPosition = Value;
  if (Delta != 0)
    FControl.ScrollContents(FKind == sbHorizontal ? Delta : 0, FKind == sbVertical ? Delta : 0);
  if (FBar && FBar->Visible() && FBar->Position() != Value)
    FBar->SetPosition(Value);
}

// Turns the user's action into a target and writes the position reached back to ScrollPos, so the
// thumb agrees with the clamped contents. A page step here is the whole extent shown, not
// PageIncrement.
void TItemScrollBar::Scrolled(TScrollCode Code, int &ScrollPos)
{
  int Target = FPosition;
  switch (Code) {
  case scLineUp:
    Target = FPosition - FIncrement;
    break;
  case scLineDown:
    Target = FPosition + FIncrement;
    break;
  case scPageUp:
    Target = FPosition - ControlSize(true, false);
    break;
  case scPageDown:
    Target = FPosition + ControlSize(true, false);
    break;
  case scPosition:
    Target = ScrollPos;
    break;
  case scTrack:
    if (!FTracking)
      return; // the thumb moves; the contents follow when it is let go
    Target = ScrollPos;
    break;
  case scTop:
    Target = 0;
    break;
  case scBottom:
    Target = FCalcRange;
    break;
  case scEndScroll:
    return;
  }
  const bool Step = Code == scLineUp || Code == scLineDown || Code == scPageUp || Code == scPageDown;
  if (FSmooth && Step)
    StepSmoothly(Target, Code == scLineUp || Code == scLineDown ? LineParts : PageParts);
  else
    SetPosition(Target);
  ScrollPos = FPosition;
}

// Clamps first, so the parts add up to a reachable move. A step of 50 in 4 parts is four moves of
// 12 and a last one of 2; a step of 3 is made at once. The pauses hold up the calling thread,
// which is why each part repaints explicitly.
void TItemScrollBar::StepSmoothly(int Target, int Parts)
{
  const int Delta = std::clamp(Target, 0, FCalcRange) - FPosition;
  const int Part = Delta / Parts;
  if (Part != 0)
    for (int I = 0; I < Parts; ++I) {
      SetPosition(FPosition + Part);
      FControl.Repaint();
      std::this_thread::sleep_for(std::chrono::milliseconds(SmoothDelayMs));
    }
  // The remainder, or the whole of a step too small to part.
  SetPosition(FPosition + (Part != 0 ? Delta % Parts : Delta));
}

void TItemScrollBar::SetRange(int Value)
{
  // The flag is cleared directly, since SetAutoScroll(false) would also set both ranges to 0.
  FControl.FAutoScroll = false;
  FRange = std::max(Value, 0);
  FControl.UpdateScrollBars();
}

void TItemScrollBar::SetMargin(std::uint16_t Value)
{
  // The margin is part of the range only with AutoScroll on; without it CalcAutoRange returns at
  // once and the value is just kept.
  if (Value == FMargin)
    return;
  FMargin = Value;
  FControl.CalcAutoRange();
}

void TItemScrollBar::SetVisible(bool Value)
{
  FVisible = Value;
  FControl.UpdateScrollBars();
}

void TItemScrollBar::SetColor(TColor Value)
{
  FParentColor = false;
  SetLook(FColor, Value);
}

void TItemScrollBar::SetParentColor(bool Value)
{
  FParentColor = Value;
  if (Value)
    FColor = clBtnHighlight;
  LookChanged();
}

void TItemScrollBar::LookChanged()
{
  ++FLookUpdates;
  FControl.UpdateScrollBars();
}

void TItemScrollBar::Assign(const TPersistent &Source)
{
  const auto *From = dynamic_cast<const TItemScrollBar *>(&Source);
  if (!From) {
    TPersistent::Assign(Source);
    return;
  }
  // The range goes before the position, which is clamped to it, and turns this container's
  // AutoScroll off. The increment comes last because with Smooth each bar update overwrites it.
  SetVisible(From->FVisible);
  SetRange(From->FRange);
  SetPosition(From->FPosition);
  SetIncrement(From->FIncrement);
}

// --- TKaScrolling -----------------------------------------------------------

TKaScrolling::TKaScrolling(TComponent *AOwner)
    : TCustomControl(AOwner), FHorzScrollBar(*this, sbHorizontal), FVertScrollBar(*this, sbVertical)
{
  SetControlStyle(ControlStyle().Include(csAcceptsControls));
}

TKaScrolling::~TKaScrolling()
{
  // Called while the two bar members still exist; they are gone by the time the base destructor
  // runs.
  Destroying();
}

bool TKaScrolling::IsBar(const TControl *C) const
{
  return C && (C == FHorzScrollBar.FBar || C == FVertScrollBar.FBar);
}

// The right and bottom edges never fall before the left and top: a width of 3 with a border of 2
// gives an inside 0 wide, not a negative one.
TRect TKaScrolling::InsideRect() const
{
  const int B = BorderWidth();
  return TRect{B, B, std::max(Width() - B, B), std::max(Height() - B, B)};
}

void TKaScrolling::SetAutoScroll(bool Value)
{
  if (Value == FAutoScroll)
    return;
  FAutoScroll = Value;
  if (Value)
    CalcAutoRange();
  else {
    // Both ranges are cleared before the single refresh, which also returns the positions to 0.
    FHorzScrollBar.FRange = 0;
    FVertScrollBar.FRange = 0;
    UpdateScrollBars();
  }
}

// Measures the visible children and refreshes the bars. It does nothing during a refresh, when
// showing a bar could lead back here. With AutoScrollEnabled false both ranges become 0, so both
// bars hide.
void TKaScrolling::CalcAutoRange()
{
  if (!FAutoScroll || FUpdatingBars)
    return;
  int Horz = 0;
  int Vert = 0;
  if (AutoScrollEnabled()) {
    const TRect In = InsideRect();
    const int Left = ContentLeft(); // right to left, the vertical bar comes first
    int Right = 0;
    int Bottom = 0;
    for (int I = 0; I < ControlCount(); ++I) {
      TControl *C = Controls(I);
      if (IsBar(C) || !C->Visible())
        continue;
      const TAlign A = C->Align();
      // Adding the position undoes the scrolling: a child at -10, 100 wide, in a box scrolled by
      // 30 reaches to 120. Without it the range would shrink as the box scrolled.
      if (A == alNone || A == alLeft)
        Horz = std::max(Horz, FHorzScrollBar.FPosition + C->Left() - Left + C->Width());
      else if (A == alRight)
        Right += C->Width();
      if (A == alNone || A == alTop)
        Vert = std::max(Vert, FVertScrollBar.FPosition + C->Top() - In.Top + C->Height());
      else if (A == alBottom)
        Bottom += C->Height();
    }
    Horz += Right + FHorzScrollBar.FMargin;
    Vert += Bottom + FVertScrollBar.FMargin;
  }
  FHorzScrollBar.FRange = std::max(Horz, 0);
  FVertScrollBar.FRange = std::max(Vert, 0);
  UpdateScrollBars();
}

void TKaScrolling::UpdateScrollBars()
{
  if (FUpdatingBars)
    return;
  // Done clears the flag on every way out, an exception included; left set, it would block all
  // later refreshes.
  FUpdatingBars = true;
  struct TDone
  {
    bool &Flag;
    ~TDone() { Flag = false; }
  } Done{FUpdatingBars};
  // A bar that must show narrows what the other shows.
  if (FVertScrollBar.NeedsScrollBarVisible()) {
    // The horizontal bar is settled first, with the vertical one assumed; the vertical then sees
    // the real result. In a 100 by 100 inside with ranges 90 across and 300 down, 90 no longer
    // fits the 83 left, so both bars show and the vertical computed range is 217.
    FHorzScrollBar.Update(false, true);
    FVertScrollBar.Update(true, false);
  } else if (FHorzScrollBar.NeedsScrollBarVisible()) {
    FVertScrollBar.Update(false, true);
    FHorzScrollBar.Update(true, false);
  } else {
    FVertScrollBar.Update(false, false);
    FHorzScrollBar.Update(true, false);
  }
  PlaceBars();
}

void TKaScrolling::PlaceBars()
{
  // When both bars show, each gives up the other's thickness, so they do not overlap in the
  // corner.
  const TRect In = InsideRect();
  const int VT = FVertScrollBar.Thickness(), HT = FHorzScrollBar.Thickness();
  const bool Vert = FVertScrollBar.IsScrollBarVisible();
  const bool Horz = FHorzScrollBar.IsScrollBarVisible();
  if (Vert)
    FVertScrollBar.FBar->SetBounds(FRightToLeft ? In.Left : In.Right - VT, In.Top, VT,
                                   In.Height() - (Horz ? HT : 0));
  if (Horz)
    FHorzScrollBar.FBar->SetBounds(In.Left + (Vert && FRightToLeft ? VT : 0), In.Bottom - HT,
                                   In.Width() - (Vert ? VT : 0), HT);
}

// Moves only the unaligned children by hand. The base AlignControls is called by name, because
// this class's override would measure the ranges again on each scroll.
void TKaScrolling::ScrollContents(int DX, int DY)
{
  for (int I = 0; I < ControlCount(); ++I) {
    TControl *C = Controls(I);
    if (!IsBar(C) && C->Align() == alNone)
      C->SetBounds(C->Left() + DX, C->Top() + DY, C->Width(), C->Height());
  }
  // The aligned ones follow the client origin.
  TCustomControl::AlignControls();
}

// Gives aligned children the whole scrolled area instead of the visible part. With 100 shown, a
// range of 300 and a position of 30, it runs from -30 to 270.
void TKaScrolling::AdjustClientRect(TRect &Rect) const
{
  TRect In = InsideRect();
  if (FVertScrollBar.IsScrollBarVisible()) {
    if (FRightToLeft)
      In.Left += FVertScrollBar.Thickness();
    else
      In.Right -= FVertScrollBar.Thickness();
  }
  if (FHorzScrollBar.IsScrollBarVisible())
    In.Bottom -= FHorzScrollBar.Thickness();
  const int Left = In.Left - FHorzScrollBar.FPosition;
  const int Top = In.Top - FVertScrollBar.FPosition;
  Rect = TRect{Left, Top, Left + std::max(In.Width(), FHorzScrollBar.FRange),
               Top + std::max(In.Height(), FVertScrollBar.FRange)};
}

int TKaScrolling::ContentLeft() const
{
  const bool BarLeft = FRightToLeft && FVertScrollBar.IsScrollBarVisible();
  return InsideRect().Left + (BarLeft ? FVertScrollBar.Thickness() : 0);
}

int TKaScrolling::ContentWidth() const
{
  const bool Bar = FVertScrollBar.IsScrollBarVisible();
  return std::max(InsideRect().Width() - (Bar ? FVertScrollBar.Thickness() : 0), 0);
}

void TKaScrolling::SetRightToLeft(bool Value)
{
  if (Value == FRightToLeft)
    return;
  // Taken before the vertical bar changes sides, since the children are still placed for the old
  // band.
  const int OldLeft = ContentLeft();
  FRightToLeft = Value;
  UpdateScrollBars(); // the vertical bar changes sides
  FlipChildren(OldLeft);
  Realign();
  FHorzScrollBar.SetPosition(Value ? FHorzScrollBar.ScrollRange() : 0);
}

void TKaScrolling::FlipChildren()
{
  FlipChildren(ContentLeft());
}

void TKaScrolling::FlipChildren(int OldLeft)
{
  int Across = ContentWidth();
  if (FHorzScrollBar.IsScrollBarVisible() && FHorzScrollBar.FRange > Across) {
    // Back to 0 first, so the children's places are unscrolled and can be mirrored across the
    // whole range.
    FHorzScrollBar.SetPosition(0);
    Across = FHorzScrollBar.FRange;
  }
  // What lay Across from OldLeft lies mirrored Across from the content's left now.
  const int Mirror = ContentLeft() + OldLeft + Across;
  for (int I = 0; I < ControlCount(); ++I) {
    TControl *C = Controls(I);
    if (IsBar(C))
      continue;
    if (C->Align() == alLeft || C->Align() == alRight)
      C->SetAlign(C->Align() == alLeft ? alRight : alLeft);
    else if (C->Align() == alNone)
      C->SetBounds(Mirror - C->Left() - C->Width(), C->Top(), C->Width(), C->Height());
    if (auto *Inner = dynamic_cast<TKaScrolling *>(C))
      Inner->FlipChildren();
  }
  CalcAutoRange();
}

// Positions return to 0 first so that no scroll offset is scaled into the children's places. The
// 64-bit product avoids overflow before the division, which drops fractions: 25 by 3/2 becomes 37.
void TKaScrolling::ScaleBy(int M, int D)
{
  if (D == 0 || M == D)
    return;
  FHorzScrollBar.SetPosition(0);
  FVertScrollBar.SetPosition(0);
  auto Scaled = [M, D](int V) { return int(std::int64_t(V) * M / D); };
  for (int I = 0; I < ControlCount(); ++I)
    if (TControl *C = Controls(I); !IsBar(C))
      C->SetBounds(Scaled(C->Left()), Scaled(C->Top()), Scaled(C->Width()), Scaled(C->Height()));
  if (FAutoScroll) {
    CalcAutoRange();
    return;
  }
  FHorzScrollBar.FRange = std::max(Scaled(FHorzScrollBar.FRange), 0);
  FVertScrollBar.FRange = std::max(Scaled(FVertScrollBar.FRange), 0);
  UpdateScrollBars();
}

void TKaScrolling::AlignControls()
{
  // The ranges come before the children are aligned.
  CalcAutoRange();
  TCustomControl::AlignControls();
}

void TKaScrolling::Resize()
{
  TCustomControl::Resize();
  if (FHorzScrollBar.IsScrollBarVisible() || FVertScrollBar.IsScrollBarVisible())
    UpdateScrollBars();
}

void TKaScrolling::Paint()
{
  PaintBorder(Canvas());
}

// --- TKaScrollWinControl ----------------------------------------------------

TKaScrollWinControl::TKaScrollWinControl(TComponent *AOwner) : TKaScrolling(AOwner)
{
  SetBounds(0, 0, 185, 41);
}

void TKaScrollWinControl::SetBorderStyle(TBorderStyle Value)
{
  if (Value == FBorderStyle)
    return;
  // The border width changes InsideRect, so the bars, the children and the frame all have to
  // follow.
  FBorderStyle = Value;
  UpdateScrollBars();
  Realign();
  Invalidate();
}

void TKaScrollWinControl::Resize()
{
  TKaScrolling::Resize();
  // The box measures its children again after every change of size.
  CalcAutoRange();
}

void TKaScrollWinControl::PaintBorder(TCanvas &Canvas)
{
  if (FBorderStyle != bsSingle)
    return;
  TRect R = ClientRect();
  DrawEdge(Canvas, R, TEdge::Sunken);
}

} // namespace nv
