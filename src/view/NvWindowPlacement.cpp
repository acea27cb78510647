// TNvWindow: the page plane - page size, placement in rows or booklet
// sheets, scroll ranges after a layout, size or zoom change, the zoom and
// its fits, scroll steps with the page-number hint, and keeping the cursor
// in sight.
#include <algorithm>
#include <cstdint>
#include <string>

#include "layout/NvCalcRecords.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/gui/Application.h"
#include "platform/rtl/Numeric.h"
#include "view/NvWindow.h"

namespace nv {

// Lays the score's pages out as pixel rectangles on one plane and keeps scroll bars, zoom and
// cursor in step with it. PlacePages turns the page size at the current zoom into FPageRects; the
// scroll ranges, the page-number hint and the cursor's coordinates are read from those rectangles,
// so placement has to come first. SetZoom runs that chain itself: zoom, placement, ranges, then
// thumb positions. ScrollCursorIntoViewFrom works out a target from the layout records and hands
// it to ScrollBarScroll, which moves the thumb and repaints.
TRect TNvWindow::PageRect(int Index) const
{
  return Index >= 0 && Index < FPageCount ? FPageRects[static_cast<size_t>(Index)] : TRect{};
}

std::vector<int> TNvWindow::ShownPages() const
{
  // The preview shows the row of the active page, a booklet view the two
  // pages of the sheet that holds it (4k+4 | 4k+1 for page 4k, else
  // 4k+2 | 4k+3); everything else every page in sight.
  std::vector<int> Pages;
  if (FPageCount == 0 || !FScore)
    return Pages;
  const int Active = std::clamp(FCursor.Page, 0, FPageCount - 1);
  auto Add = [&](int Index) {
    // Indices past the last page are dropped, so a sheet may come back with one page: with 5 pages
    // and index 4 active, 7 is skipped and only 4 is listed.
    if (Index < FPageCount)
      Pages.push_back(Index);
  };
  if (BookSpreads()) {
    const int Group = Active / 4 * 4;
    if (Active == Group) {
      Add(Group + 3);
      Add(Group);
    } else {
      Add(Group + 1);
      Add(Group + 2);
    }
    return Pages;
  }
  int First = 0;
  int Last = FPageCount - 1;
  if (FStyle == wsPreview) {
    const int PerRow = std::max(FPagePerHorz, 1);
    // With 3 pages per row and index 4 active, First is 4 / 3 * 3 = 3 and Last is 5, or less where
    // the score ends sooner.
    First = Active / PerRow * PerRow;
    Last = std::min(First + PerRow - 1, FPageCount - 1);
  }
  for (int I = First; I <= Last; ++I)
    Pages.push_back(I);
  return Pages;
}

bool TNvWindow::BookSpreads() const
{
  return FScore && FScore->Page().Book() &&
         (FStyle == wsPreview || FStyle == wsView || FStyle == wsSimple);
}

// Differs from BookSpreads by wsPrint: printing places its pages by sheets, while ShownPages still
// lists every page for it.
bool TNvWindow::BookPlacement() const
{
  return FScore && FScore->Page().Book() &&
         (FStyle == wsPreview || FStyle == wsPrint || FStyle == wsView || FStyle == wsSimple);
}

TRect TNvWindow::GetPageSize() const
{
  if (!FScore)
    return TRect{};
  TNvPage &Page = FScore->Page();
  // Both lengths must be read before RestoreMetrix, which gives the page its own unit back.
  Page.SetTempMetrix(rmPixels);
  const double Width = Page.Width();
  const double Height = Page.Height();
  Page.RestoreMetrix();
  // A booklet page is half a sheet wide, hence the doubled divisor: a width of 800 at zoom 150
  // gives 1200, or 600 per booklet page.
  const double Divisor = Page.Book() ? 200.0 : 100.0;
  return TRect{0, 0, static_cast<int>(Round(Width * FZoom / Divisor)),
               static_cast<int>(Round(Height * FZoom / 100.0))};
}

void TNvWindow::PlacePages()
{
  if (!FScore || Locked())
    return;
  const TRect Size = GetPageSize();
  const int W = Size.Right;
  const int H = Size.Bottom;
  TRect R{0, 0, W, H};
  int Column = 0;
  FPageRows = 1;
  auto Advance = [&] {
    if (Column < FPagePerHorz - 1) {
      R.Left += W;
      R.Right += W;
      ++Column;
      return;
    }
    Column = 0;
    R.Left = 0;
    R.Right = W;
    // The preview shows one row at a time, so its rows share the same top instead of stacking.
    if (FStyle != wsPreview) {
      R.Top += H;
      R.Bottom += H;
    }
    ++FPageRows;
  };
  auto Take = [&](int Index) {
    if (Index < FPageCount)
      FPageRects[static_cast<size_t>(Index)] = R;
  };
  auto NextHalf = [&] {
    R.Left += W;
    R.Right += W;
  };
  if (BookPlacement()) {
    // A sheet shows 4k+4 | 4k+1, the next one 4k+2 | 4k+3 (counted from 1).
    for (int I = 0; I < FPageCount; I += 4) {
      Take(I + 3);
      NextHalf();
      Take(I);
      // NextHalf has left R on the right half, so one more W starts the next sheet, and a full row
      // wraps back to 0. With one sheet per row and W = 400, pages 3 and 0 get the lefts 0 and
      // 400, then pages 1 and 2 the same lefts one row lower.
      Advance();
      Take(I + 1);
      NextHalf();
      Take(I + 2);
      Advance();
    }
  } else
    for (int I = 0; I < FPageCount; ++I) {
      Take(I);
      Advance();
    }
  ++FPlacements;
  // The marks include page offsets from FPageRects, so they can be renewed only after the last
  // page is placed.
  UpdateRuleMarks();
}

// The lowest edge of the placed pages. In a booklet the last page need not
// be on the lowest sheet (page 4k+4 shares the upper sheet of its group).
int TNvWindow::PlaneBottom() const
{
  int Bottom = 0;
  for (int I = 0; I < FPageCount; ++I)
    Bottom = std::max(Bottom, FPageRects[static_cast<size_t>(I)].Bottom);
  return Bottom;
}

void TNvWindow::SetBarRange(TScrollBar &Bar, int Max, int PageSize)
{
  // The page size goes to 0 first so that the new maximum never meets an old, larger page size; it
  // is then capped at that maximum, which keeps Max - PageSize from going negative.
  Bar.SetPageSize(0);
  Bar.SetMax(std::max(Max, 0));
  Bar.SetPageSize(std::min(PageSize, Bar.Max()));
  // A shrunken range pulls the thumb back: with Max 1000 and page size 300, a position of 900
  // becomes 700.
  if (Bar.Position() > Bar.Max() - Bar.PageSize())
    Bar.SetPosition(Bar.Max() - Bar.PageSize());
}

void TNvWindow::UpdateScrollRanges()
{
  if (!Parent() || FPageCount == 0)
    return;
  const TRect A = GetPageArea();
  const TRect First = FPageRects[0];
  // A booklet row holds sheets of two pages: the horizontal range doubles,
  // as after a zoom change, so the right halves stay reachable after a
  // resize or a new layout.
  const int HMax = First.Width() * FPagePerHorz * (BookPlacement() ? 2 : 1);
  SetBarRange(*FHorzBar, HMax, A.Width());
  const int VMax = FStyle == wsPreview ? First.Bottom : PlaneBottom();
  SetBarRange(*FVertBar, VMax, A.Height());
  FHorzBar->SetLargeChange(First.Width());
  // A vertical page step leaves a third of the page height as overlap: 900 pixels scroll by 600.
  const int H = First.Height();
  FVertBar->SetLargeChange(H - H / 3);
}

void TNvWindow::UpdateScrollBars()
{
  if (IsLoading() || !FScore || Locked())
    return;
  const TRect A = GetPageArea();
  const int FirstWidth = FPageCount > 0 ? FPageRects[0].Width() : 0;
  const int HMax = FirstWidth * FPagePerHorz * (BookPlacement() ? 2 : 1);
  SetBarRange(*FHorzBar, HMax, ClientWidth() - FVertBar->Width() - A.Left);
  const int VMax = PlaneBottom();
  SetBarRange(*FVertBar, VMax, ClientHeight() - FHorzBar->Height() - A.Top);
  // During SetZoom this runs before the thumbs get their final positions, so a handler sees the
  // new zoom and ranges but not yet the restored relative position.
  if (OnZoomChanged)
    OnZoomChanged(this);
}

void TNvWindow::SetZoom(int Value)
{
  Value = std::clamp(Value, MinZoom, MaxZoom);
  if (Value == FZoom)
    return;
  ShowCursor(0);
  // The destructor pairs the ShowCursor calls however the function is left, an exception included.
  struct TShowAgain
  {
    TNvWindow &View;
    ~TShowAgain() { View.ShowCursor(1); }
  } ShowAgain{*this};
  struct TBarState
  {
    TScrollBar &Bar;
    int Max, PageSize, Position;
  };
  // Taken before the placement, because UpdateScrollBars overwrites these values and may clamp the
  // positions.
  TBarState Bars[2] = {{*FHorzBar, FHorzBar->Max(), FHorzBar->PageSize(), FHorzBar->Position()},
                       {*FVertBar, FVertBar->Max(), FVertBar->PageSize(), FVertBar->Position()}};
  FZoom = Value;
  PlacePages();
  if (Parent()) {
    InvalidateArea(GetClientArea(), true);
    UpdateScrollBars();
  }
  // Each bar keeps its relative position (in 64 bits: large pages at large
  // zooms overflow 32).
  for (TBarState &Old : Bars) {
    // The whole plane was in view, so there is no relative position to keep and the division below
    // would be by zero.
    if (Old.Max == Old.PageSize) {
      Old.Bar.SetPosition(0);
      continue;
    }
    // Old maximum 1000, page size 200 and position 400 is halfway; with a new maximum of 2000 the
    // range is 1800 and the position 1800 * 400 / 800 = 900.
    const int64_t Range = static_cast<int64_t>(Old.Bar.Max()) - Old.Bar.PageSize();
    Old.Bar.SetPosition(static_cast<int>(Range * Old.Position / (Old.Max - Old.PageSize)));
  }
}

void TNvWindow::ZoomToPageWidth()
{
  if (!FScore)
    return;
  const double Tenths = FScore->Page().Tenths(TNvPageLength::Width);
  // Written as a negation so that a NaN length is refused along with zero and negative ones.
  if (!(Tenths > 0) || FScreenPPI <= 0)
    return;
  // 254 tenths of a millimetre make an inch, so the inner quotient is the page width in pixels at
  // zoom 100. For 2100 tenths at 96 PPI that is 793.7; 1190 free pixels then give zoom 150.
  // SetZoom applies the limits.
  SetZoom(static_cast<int>(
      Round((ClientWidth() - FVertBar->Width()) * 100.0 / (Tenths / (254.0 / FScreenPPI)))));
}

void TNvWindow::ZoomToPageHeight()
{
  if (!FScore)
    return;
  const double Tenths = FScore->Page().Tenths(TNvPageLength::Height);
  if (!(Tenths > 0) || FScreenPPI <= 0)
    return;
  SetZoom(static_cast<int>(
      Round((ClientHeight() - FHorzBar->Height()) * 100.0 / (Tenths / (254.0 / FScreenPPI)))));
}

void TNvWindow::ScrollBarScroll(TScrollBar &ScrollBar, TScrollCode ScrollCode, int &ScrollPos)
{
  const int Last = ScrollBar.Max() - ScrollBar.PageSize();
  // ScrollPos is a reference, so the caller gets the clamped value back.
  if (ScrollPos < 0)
    ScrollPos = 0;
  if (ScrollPos > Last)
    ScrollPos = Last;
  const bool Vertical = &ScrollBar == FVertBar;
  const TRect A = GetPageArea();
  const int Right = ClientWidth() - FVertBar->Width();
  const int Bottom = ClientHeight() - FHorzBar->Height();
  // The direction has to be taken before SetPosition makes both values equal.
  const bool Forward = ScrollPos > ScrollBar.Position();
  if (ScrollPos != ScrollBar.Position()) {
    TRect Strip;
    if (!Vertical)
      Strip = Forward ? TRect{0, 0, Right, Bottom} : TRect{A.Left, 0, A.Right, A.Bottom};
    else
      Strip = Forward ? TRect{0, A.Top, Right, A.Bottom} : TRect{0, A.Top, A.Right, A.Bottom};
    ScrollBar.SetPosition(ScrollPos);
    InvalidateArea(Strip, false);
    // ScrollCursorIntoViewFrom sets the flag when a vertical move follows, so both moves are
    // painted together.
    if (!FDeferUpdate)
      Update();
  }
  if (!Vertical)
    return;
  // The number of the page at the top edge follows the thumb.
  for (int I = 0; I < FPageCount; ++I)
    if (FPageRects[static_cast<size_t>(I)].Bottom > ScrollBar.Position()) {
      ScrollBar.SetHint(std::to_string(I + 1));
      break;
    }
  if (ScrollCode == scTrack) {
    Application().CancelHint();
    ScrollBar.SetShowHint(true);
    Application().SetHintPause(0);
    Application().ActivateHint(ScrollBar.ClientToScreen(TPoint{0, 0}));
  }
}

void TNvWindow::ScrollCursorIntoView(int System, int Flag)
{
  (void)System;
  ScrollCursorIntoViewFrom(-1, Flag != 0);
}

void TNvWindow::ScrollCursorIntoViewFrom(int Top, bool NextPage)
{
  if (!FScore || Locked())
    return;
  TNvCalcColumn *Column = CursorColumn();
  TNvCalcPage *Page = ActivePageRecord();
  if (!Column || !Column->System || !Page)
    return;
  TNvCalcLine *Line = CursorStaffLine(*Column);
  if (!Line)
    return;
  const TRect PageR = PageRect(FCursor.Page);
  const int K = FRule->Visible() ? FRule->Width() : 0;
  const int VisibleWidth = ClientWidth() - FVertBar->Width() - K;
  const int VisibleHeight = ClientHeight() - FHorzBar->Height() - K;
  const int Margin = DocToPixels(20);
  const int X1 = InternalUnitsToPixels(Column->LeftX) + PageR.Left;
  const int X2 = InternalUnitsToPixels(Column->RightX) + PageR.Left;
  auto LineTop = [&](const TNvCalcLine &L) { return InternalUnitsToPixels(L.TopY) + PageR.Top; };
  auto LineBottom = [&](const TNvCalcLine &L) {
    return InternalUnitsToPixels(L.BottomY) + PageR.Top;
  };
  const TNvCalcSystem &Sys = *Column->System;
  int Y1 = LineTop(*Line);
  int Y2 = LineBottom(*Line);
  // While playing, the whole system should be in sight, so its outer boundaries replace the edges
  // of the cursor's staff.
  if (FPlaying) {
    const TNvCalcLine *FirstLine = Page->Lines.Items(Sys.FirstLine);
    const TNvCalcLine *LastLine = Page->Lines.Items(Sys.LastLine);
    if (FirstLine && LastLine) {
      Y1 = InternalUnitsToPixels(FirstLine->UpperBoundary) + PageR.Top;
      Y2 = InternalUnitsToPixels(LastLine->LowerBoundary) + PageR.Top;
    }
  }

  int HX = FHorzBar->Position();
  if (FStyle != wsPreview) {
    if (X1 < HX)
      HX = !Sys.Columns.empty() && Sys.Columns.front() == Column ? 0 : X1;
    else if (X2 - HX > VisibleWidth) {
      const int Target = X2 + FVertBar->Width() + K - ClientWidth();
      // Target puts the column's right edge at the window's. It is refused if it would cut off the
      // left edge: with 800 pixels visible, a column from 900 to 1100 gives 300, but one from 900
      // to 1800 gives 1000 and HX stays.
      if (Target < X1)
        HX = Target;
    }
  }

  const bool FirstOnPage = Line->PageIndex == 0;
  auto FitFromAbove = [&](int Y, int &VY) {
    if (FirstOnPage)
      VY = PageR.Top;
    else if (Margin < Y)
      VY = Y - Margin;
    else
      VY = Y;
  };
  // A positive Top stands in for the current scroll position as the starting point; the result is
  // still compared with the real bar below.
  int VY = Top > 0 ? Top : FVertBar->Position();
  auto FitVertically = [&](int Top1, int Bottom1, bool AllowNextPage) {
    if (Top1 < VY)
      FitFromAbove(Top1, VY);
    else if (Bottom1 - VY > VisibleHeight) {
      if (AllowNextPage && NextPage && FCursor.Page < FPageCount - 1)
        VY = Top1;
      else
        VY = Bottom1 + FHorzBar->Height() + K + Margin - ClientHeight();
    }
    // A band taller than the window was just aligned by its bottom, which pushes its top out of
    // sight; the top takes precedence.
    if (Top1 < VY)
      FitFromAbove(Top1, VY);
  };
  FitVertically(Y1, Y2, true);
  // A system may not fit the window, so a second pass starts from the VY just found and makes sure
  // of the cursor's own staff.
  if (FPlaying)
    FitVertically(LineTop(*Line), LineBottom(*Line), false);

  const bool MoveH = HX != FHorzBar->Position();
  const bool MoveV = VY != FVertBar->Position();
  if (MoveH) {
    FDeferUpdate = MoveV;
    ScrollBarScroll(*FHorzBar, scPosition, HX);
    FDeferUpdate = false;
    FHorzBar->SetPosition(HX);
  }
  if (MoveV) {
    ScrollBarScroll(*FVertBar, scPosition, VY);
    FVertBar->SetPosition(VY);
  }
}

} // namespace nv
