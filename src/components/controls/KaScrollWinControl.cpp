#include "components/controls/KaScrollWinControl.h"

#include "platform/graphics/FrameControls.h"

#include <algorithm>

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

int TItemScrollBar::ControlSize(bool ControlSB, bool AssumeSB) const
{
  const TRect In = FControl.InsideRect();
  int Extent = FKind == sbVertical ? In.Height() : In.Width();
  // The other bar runs across this one's extent.
  const bool OtherShown = ControlSB ? Other().IsScrollBarVisible() : AssumeSB;
  if (OtherShown)
    Extent -= Thickness;
  return std::max(Extent, 0);
}

bool TItemScrollBar::NeedsScrollBarVisible() const
{
  return FVisible && FRange > ControlSize(false, false);
}

void TItemScrollBar::Update(bool ControlSB, bool AssumeSB)
{
  FCalcRange = FVisible ? std::max(FRange - ControlSize(ControlSB, AssumeSB), 0) : 0;
  if (FCalcRange > 0) {
    TScrollBar &B = Bar();
    B.SetPageSize(0);
    B.SetParams(std::min(FPosition, FCalcRange), 0, FRange);
    B.SetPageSize(ControlSize(true, false) + 1);
    B.Show();
  } else if (FBar)
    FBar->Hide();
  SetPosition(FPosition);
  FPageIncrement = ControlSize(true, false) * 9 / 10;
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
  const int Delta = FPosition - Value;
  FPosition = Value;
  if (Delta != 0)
    FControl.ScrollContents(FKind == sbHorizontal ? Delta : 0, FKind == sbVertical ? Delta : 0);
  if (FBar && FBar->Visible() && FBar->Position() != Value)
    FBar->SetPosition(Value);
}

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
  SetPosition(Target);
  ScrollPos = FPosition;
}

void TItemScrollBar::SetRange(int Value)
{
  FControl.FAutoScroll = false;
  FRange = std::max(Value, 0);
  FControl.UpdateScrollBars();
}

void TItemScrollBar::SetMargin(std::uint16_t Value)
{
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
  Destroying();
}

bool TKaScrolling::IsBar(const TControl *C) const
{
  return C && (C == FHorzScrollBar.FBar || C == FVertScrollBar.FBar);
}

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
    FHorzScrollBar.FRange = 0;
    FVertScrollBar.FRange = 0;
    UpdateScrollBars();
  }
}

void TKaScrolling::CalcAutoRange()
{
  if (!FAutoScroll || FUpdatingBars)
    return;
  int Horz = 0;
  int Vert = 0;
  if (AutoScrollEnabled()) {
    const TRect In = InsideRect();
    int Right = 0;
    int Bottom = 0;
    for (int I = 0; I < ControlCount(); ++I) {
      TControl *C = Controls(I);
      if (IsBar(C) || !C->Visible())
        continue;
      const TAlign A = C->Align();
      if (A == alNone || A == alLeft)
        Horz = std::max(Horz, FHorzScrollBar.FPosition + C->Left() - In.Left + C->Width());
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
  FUpdatingBars = true;
  struct TDone
  {
    bool &Flag;
    ~TDone() { Flag = false; }
  } Done{FUpdatingBars};
  // A bar that must show narrows what the other shows.
  if (FVertScrollBar.NeedsScrollBarVisible()) {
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
  const TRect In = InsideRect();
  const int T = TItemScrollBar::Thickness;
  const bool Vert = FVertScrollBar.IsScrollBarVisible();
  const bool Horz = FHorzScrollBar.IsScrollBarVisible();
  if (Vert)
    FVertScrollBar.FBar->SetBounds(In.Right - T, In.Top, T, In.Height() - (Horz ? T : 0));
  if (Horz)
    FHorzScrollBar.FBar->SetBounds(In.Left, In.Bottom - T, In.Width() - (Vert ? T : 0), T);
}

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

void TKaScrolling::AdjustClientRect(TRect &Rect) const
{
  TRect In = InsideRect();
  if (FVertScrollBar.IsScrollBarVisible())
    In.Right -= TItemScrollBar::Thickness;
  if (FHorzScrollBar.IsScrollBarVisible())
    In.Bottom -= TItemScrollBar::Thickness;
  const int Left = In.Left - FHorzScrollBar.FPosition;
  const int Top = In.Top - FVertScrollBar.FPosition;
  Rect = TRect{Left, Top, Left + std::max(In.Width(), FHorzScrollBar.FRange),
               Top + std::max(In.Height(), FVertScrollBar.FRange)};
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
