// Where the notebook's tabs lie: their lengths, the strips for every
// orientation, the rectangles they are painted into, hit in and claim for
// repainting, and the scroll buttons of strips whose tabs do not fit.
//
// Along a strip the tabs follow each other in shown-page order from the
// leading bend; positions grow downward on vertical strips and rightward on
// horizontal ones. A double sheet has two strips: the tabs of the pages up to
// the spread's first page on the first (left or top) strip, the others on the
// second; the positions run on from one strip into the other.
#include "components/notebook/KaButtonScroll.h"
#include "components/notebook/KaPageControl.h"
#include "platform/rtl/FilePaths.h"

#include <algorithm>

namespace nv {

// Strips start with the left bend on poLeft and poBottom (and double sheets
// with vertical strips), with the right bend otherwise.
bool TKaPageControl::LeadsWithLeftBend() const
{
  return DoubleSheet() ? VerticalStrips() : Orientation() == poLeft || Orientation() == poBottom;
}

int TKaPageControl::LeadingBend() const
{
  return LeadsWithLeftBend() ? FTabSetting.LeftBend() : FTabSetting.RightBend();
}

int TKaPageControl::TrailingBend() const
{
  return LeadsWithLeftBend() ? FTabSetting.RightBend() : FTabSetting.LeftBend();
}

int TKaPageControl::TotalTabLength() const
{
  const TKaTabSetting &T = FTabSetting;
  if (T.AutoSize() != asNone) {
    const int Along = VerticalStrips() ? ClientHeight() : ClientWidth();
    return Along - T.LeftOffset() - T.RightOffset() - T.LeftBend() - T.RightBend();
  }
  int Length = T.LeftBend() + T.RightBend();
  for (TKaTabSheet *Page : FPages)
    if (Page->Shown())
      Length += Page->GetTabLength();
  return Length;
}

int TKaPageControl::TabLength(const TKaTabSheet &Page) const
{
  if (FTabSetting.AutoSize() != asNone) {
    const int Count = ShownPageCount();
    return Count > 0 ? TotalTabLength() / Count : 0;
  }
  return Page.GetTabLength();
}

int TKaPageControl::TabPosition(int K) const
{
  int P = LeadingBend();
  for (int I = 0; I < K; ++I)
    if (TKaTabSheet *Page = ShownPage(I))
      P += TabLength(*Page);
  return P;
}

int TKaPageControl::CurrentShownIndex() const
{
  return std::clamp(ShownIndexOf(CurrentPage()), 0, ShownPageCount());
}

int TKaPageControl::SplitIndex() const
{
  const int A = ShownIndexOf(CurrentPage());
  return std::clamp((A & 1) ? A + 1 : A, 0, ShownPageCount());
}

TTabEdge TKaPageControl::TabEdgeOf(int K) const
{
  if (DoubleSheet()) {
    const bool First = K < SplitIndex();
    if (VerticalStrips())
      return First ? TTabEdge::Left : TTabEdge::Right;
    return First ? TTabEdge::Top : TTabEdge::Bottom;
  }
  switch (Orientation()) {
  case poLeft:
    return TTabEdge::Right;
  case poTop:
    return TTabEdge::Bottom;
  case poRight:
    return TTabEdge::Left;
  case poBottom:
    break;
  }
  return TTabEdge::Top;
}

TRect TKaPageControl::TabPaintRect(int K) const
{
  TKaTabSheet *Page = ShownPage(K);
  if (!Page)
    return TRect{};
  const TRect C = ClientRect();
  const int H = TabHeight();
  const bool Second = DoubleSheet() && K >= SplitIndex();
  const int Offset = Second ? FSecondScrollOffset : FFirstScrollOffset;
  const int Start = TabPosition(K) - Offset;
  const int End = Start + TabLength(*Page);
  const TTabEdge Edge = TabEdgeOf(K);
  // Across the strip.
  int From = 0;
  int To = 0;
  switch (Edge) {
  case TTabEdge::Right:
    From = C.Right - H - 1;
    To = DoubleSheet() ? C.Right - 1 : C.Right - 2;
    break;
  case TTabEdge::Bottom:
    From = C.Bottom - H - 1;
    To = C.Bottom - 1;
    break;
  case TTabEdge::Left:
    From = C.Left;
    To = DoubleSheet() ? C.Left + H : C.Left + H - 1;
    break;
  case TTabEdge::Top:
    From = C.Top;
    To = C.Top + H;
    break;
  }
  if (VerticalStrips())
    return TRect{From, Start, To, End};
  return TRect{Start, From, End, To};
}

TRect TKaPageControl::TabHitRect(int K) const
{
  TRect R = TabPaintRect(K);
  if (DoubleSheet())
    return R;
  const TRect C = ClientRect();
  const int H = TabHeight();
  switch (Orientation()) {
  case poLeft:
    R.Left = C.Right - H - 1;
    R.Right = C.Right - 1;
    break;
  case poTop:
    R.Top = C.Bottom - H - 1;
    R.Bottom = C.Bottom - 1;
    break;
  case poRight:
    R.Left = C.Left;
    R.Right = C.Left + H;
    break;
  case poBottom:
    R.Top = C.Top;
    R.Bottom = C.Top + H;
    break;
  }
  return R;
}

TKaTabSheet *TKaPageControl::PageAt(int X, int Y) const
{
  if (!CurrentPage())
    return nullptr;
  const TPoint P{X, Y};
  const int Count = ShownPageCount();
  // The order in which overlapping tabs claim a point: the current tab and
  // those after it first.
  const int First = DoubleSheet() ? SplitIndex() : CurrentShownIndex();
  for (int K = First; K < Count; ++K)
    if (TabHitRect(K).Contains(P))
      return ShownPage(K);
  for (int K = First - 1; K >= 0; --K)
    if (TabHitRect(K).Contains(P))
      return ShownPage(K);
  return nullptr;
}

TRect TKaPageControl::GetTabRect(const TKaTabSheet *Page) const
{
  const int K = TabIndexOf(Page);
  if (!CurrentPage() || K < 0)
    return TRect{};
  TRect R = TabPaintRect(K);
  if (DoubleSheet())
    return R;
  const int LB = FTabSetting.LeftBend();
  const int RB = FTabSetting.RightBend();
  if (VerticalStrips()) {
    R.Top -= LB;
    R.Bottom += RB;
  } else {
    R.Left -= LB;
    R.Right += RB;
  }
  // One pixel more toward the page.
  switch (Orientation()) {
  case poLeft:
    R.Left -= 1;
    break;
  case poTop:
    R.Top -= 1;
    break;
  case poRight:
    R.Right += 1;
    break;
  case poBottom:
    R.Bottom += 1;
    break;
  }
  return R;
}

TRect TKaPageControl::GetTabRectByName(const std::string &Name) const
{
  for (TKaTabSheet *Page : FPages)
    if (SameText(Page->Name(), Name))
      return GetTabRect(Page);
  return TRect{};
}

TRect TKaPageControl::StripRect(bool First) const
{
  const TRect C = ClientRect();
  const int H = TabHeight();
  TTabEdge Edge;
  if (DoubleSheet())
    Edge = VerticalStrips() ? (First ? TTabEdge::Left : TTabEdge::Right)
                            : (First ? TTabEdge::Top : TTabEdge::Bottom);
  else
    Edge = TabEdgeOf(0);
  switch (Edge) {
  case TTabEdge::Left:
    return TRect{C.Left, C.Top, C.Left + H + 1, C.Bottom};
  case TTabEdge::Top:
    return TRect{C.Left, C.Top, C.Right, C.Top + H + 1};
  case TTabEdge::Right:
    return TRect{C.Right - H - 1, C.Top, C.Right, C.Bottom};
  case TTabEdge::Bottom:
    break;
  }
  return TRect{C.Left, C.Bottom - H - 1, C.Right, C.Bottom};
}

// --- Scroll buttons ---------------------------------------------------------

TKaButtonScroll *TKaPageControl::ScrollButton(int Index) const
{
  return Index >= 0 && Index < 4 ? FScrollButtons[size_t(Index)] : nullptr;
}

TKaButtonScroll *TKaPageControl::NeedScrollButton(int Index)
{
  TKaButtonScroll *&Button = FScrollButtons[size_t(Index)];
  if (!Button) {
    Button = new TKaButtonScroll(this, ScrollRepeatInterval);
    Button->OnScrollClick = [this](TObject *Sender) {
      ScrollButtonClick(static_cast<TKaButtonScroll *>(Sender));
    };
    Button->SetParent(this);
  }
  return Button;
}

// The band along which a strip's buttons lie, inset at both ends by the
// right offset.
TRect TKaPageControl::ButtonStrip(bool First) const
{
  const TRect C = ClientRect();
  const int H = TabHeight();
  const int RO = FTabSetting.RightOffset();
  const TTabEdge Edge = DoubleSheet() ? VerticalStrips()
                                            ? (First ? TTabEdge::Left : TTabEdge::Right)
                                            : (First ? TTabEdge::Top : TTabEdge::Bottom)
                                      : TabEdgeOf(0);
  switch (Edge) {
  case TTabEdge::Right:
    return TRect{C.Right - H, C.Top + RO, C.Right, C.Bottom - RO};
  case TTabEdge::Bottom:
    return TRect{C.Left + RO, C.Bottom - H, C.Right - RO, C.Bottom};
  case TTabEdge::Left:
    return TRect{C.Left, C.Top + RO, C.Left + H, C.Bottom - RO};
  case TTabEdge::Top:
    break;
  }
  return TRect{C.Left + RO, C.Top, C.Right - RO, C.Top + H};
}

int TKaPageControl::StripOverflow(bool First) const
{
  const TRect R = ButtonStrip(First);
  const int Length = VerticalStrips() ? R.Height() : R.Width();
  // What the strip's tabs need: on a double sheet's first strip only the
  // tabs before the spread's second page.
  int Needed = TotalTabLength();
  if (DoubleSheet() && First && FTabSetting.AutoSize() == asNone) {
    const int A = ShownIndexOf(CurrentPage());
    Needed = FTabSetting.LeftBend() + FTabSetting.RightBend();
    const int Last = (A & 1) ? A : A - 1;
    for (int K = 0; K <= Last; ++K)
      if (TKaTabSheet *Page = ShownPage(K))
        Needed += TabLength(*Page);
  }
  return Needed - Length;
}

bool TKaPageControl::ForwardScrolls(bool First) const
{
  const int A = ShownIndexOf(CurrentPage());
  const int Offset = First ? FFirstScrollOffset : FSecondScrollOffset;
  return Offset < StripOverflow(First) &&
         (!DoubleSheet() || (First ? A > 0 : A < ShownPageCount() - 1));
}

void TKaPageControl::UpdateStripButtons(bool First)
{
  const TRect R = ButtonStrip(First);
  const bool Vertical = VerticalStrips();
  // Tabs that went or a strip that grew leave nothing scrolled past the end.
  int &Offset = First ? FFirstScrollOffset : FSecondScrollOffset;
  Offset = std::clamp(Offset, 0, std::max(StripOverflow(First), 0));
  const int A = ShownIndexOf(CurrentPage());
  const int Count = ShownPageCount();
  const int BackIndex = First ? 0 : 2;
  const int Size = ScrollButtonSize;
  auto Hide = [this](int Index) {
    if (FScrollButtons[size_t(Index)])
      FScrollButtons[size_t(Index)]->Hide();
  };
  auto Place = [](TKaButtonScroll *Button, std::uint8_t Kind, int Left, int Top) {
    Button->SetKind(Kind);
    Button->SetBounds(Left, Top, ScrollButtonSize, ScrollButtonSize);
    Button->BringToFront();
    Button->Show();
  };

  const bool BackHidden = Offset <= 0 || (DoubleSheet() && (First ? A <= 0 : A >= Count - 1));
  if (BackHidden)
    Hide(BackIndex);
  else if (Vertical)
    Place(NeedScrollButton(BackIndex), TKaButtonScroll::KindUp, (R.Left + R.Right - Size) / 2,
          ScrollButtonMargin);
  else
    Place(NeedScrollButton(BackIndex), TKaButtonScroll::KindLeft, ScrollButtonMargin,
          (R.Top + R.Bottom - Size) / 2);

  if (!ForwardScrolls(First))
    Hide(BackIndex + 1);
  else if (Vertical)
    Place(NeedScrollButton(BackIndex + 1), TKaButtonScroll::KindDown, (R.Left + R.Right - Size) / 2,
          R.Bottom - ScrollButtonMargin - Size);
  else
    Place(NeedScrollButton(BackIndex + 1), TKaButtonScroll::KindRight,
          R.Right - ScrollButtonMargin - Size, (R.Top + R.Bottom - Size) / 2);
}

void TKaPageControl::UpdateScrollButtons()
{
  if (!Parent())
    return;
  UpdateStripButtons(true);
  if (DoubleSheet())
    UpdateStripButtons(false);
  else {
    // A single sheet has no second strip.
    for (int Index : {2, 3})
      if (FScrollButtons[size_t(Index)])
        FScrollButtons[size_t(Index)]->Hide();
  }
}

void TKaPageControl::ScrollButtonClick(TKaButtonScroll *Button)
{
  const auto It = std::find(FScrollButtons.begin(), FScrollButtons.end(), Button);
  if (It == FScrollButtons.end() || !Button)
    return;
  const int Index = int(It - FScrollButtons.begin());
  const bool First = Index < 2;
  int &Offset = First ? FFirstScrollOffset : FSecondScrollOffset;
  if (Index % 2 == 0) {
    if (Offset != 0)
      Offset = Offset <= ScrollStep ? 0 : Offset - ScrollStep;
  } else if (ForwardScrolls(First)) {
    // The same test that shows the button: a shown button always scrolls.
    Offset += ScrollStep;
  }
  UpdateScrollButtons();
  FFullRepaint = true;
  InvalidateRect(StripRect(First), false);
}

void TKaPageControl::ScrollActiveTabIntoView()
{
  if (!Parent() || DoubleSheet())
    return;
  if (VerticalStrips()) {
    const TRect T = GetTabRect(FActivePage);
    const TRect C = ClientRect();
    if (T.IsEmpty())
      return;
    if (T.Bottom - 10 < C.Top)
      FFirstScrollOffset += T.Top - C.Top;
    else if (T.Top + 10 > C.Bottom)
      FFirstScrollOffset += T.Bottom - C.Bottom;
    else
      return;
  }
  UpdateScrollButtons();
  FFullRepaint = true;
  InvalidateRect(StripRect(true), false);
}

} // namespace nv
