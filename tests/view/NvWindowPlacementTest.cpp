// Page placement, zoom, scroll ranges and scroll steps of the score view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/GuiTestHooks.h"
#include "view/ViewFixture.h"

namespace nv::test {
namespace {

using Placement = ViewFixture;

struct TPlacementCase
{
  const char *Name;
  int Pages;
  bool Book;
  TNvWindowStyle Style;
  int PagePerHorz;
  // (column, row) per page in page widths and heights; -1 row = not placed.
  std::vector<std::pair<int, int>> Cells;
  int Rows;
};

TEST_F(Placement, PagesInRowsAndBookletSheets)
{
  const TPlacementCase Cases[] = {
      {"rows of two", 5, false, wsNormal, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}, 3},
      {"preview rows side by side at the top",
       5,
       false,
       wsPreview,
       2,
       {{0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 0}},
       3},
      {"one per row", 3, false, wsNormal, 1, {{0, 0}, {0, 1}, {0, 2}}, 4},
      // Counted from 1 a sheet shows 4 | 1, the next 2 | 3.
      {"booklet sheets", 6, true, wsView, 1, {{1, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 2}, {0, 3}}, 5},
      {"two sheets a row", 6, true, wsView, 2, {{1, 0}, {2, 0}, {3, 0}, {0, 0}, {1, 1}, {2, 1}}, 3},
      // A book page setup in a style without sheets: half-width pages in rows.
      {"book page setup in the normal style", 2, true, wsNormal, 1, {{0, 0}, {0, 1}}, 3},
  };
  for (const TPlacementCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    Score.Page().SetBook(C.Book);
    View->SetStyle(C.Style);
    View->SetPagePerHorz(C.PagePerHorz);
    if (!View->Score())
      Attach(C.Pages);
    else
      MakePages(C.Pages);
    const int W = C.Book ? PageW / 2 : PageW;
    ASSERT_EQ(View->PageCount(), C.Pages);
    for (int I = 0; I < C.Pages; ++I) {
      const auto [Col, Row] = C.Cells[static_cast<size_t>(I)];
      EXPECT_EQ(View->PageRect(I), Rect(Col * W, Row * PageH, Col * W + W, Row * PageH + PageH))
          << "page " << I;
    }
    EXPECT_EQ(View->PageRows(), C.Rows);
  }
}

TEST_F(Placement, PageSizeFollowsZoomAndHalvesForABook)
{
  Attach(1);
  struct
  {
    int Zoom;
    bool Book;
    TRect Size;
  } Cases[] = {{100, false, Rect(0, 0, 400, 500)},
               {150, false, Rect(0, 0, 600, 750)},
               {25, false, Rect(0, 0, 100, 125)},
               {100, true, Rect(0, 0, 200, 500)},
               // 400 x 33 / 200 = 66; 500 x 33 / 100 = 165
               {33, true, Rect(0, 0, 66, 165)}};
  for (const auto &C : Cases) {
    Score.Page().SetBook(C.Book);
    View->SetZoom(C.Zoom);
    EXPECT_EQ(View->GetPageSize(), C.Size) << "zoom " << C.Zoom << " book " << C.Book;
  }
}

TEST_F(Placement, ZoomIsKeptWithinItsLimits)
{
  Attach(2);
  struct
  {
    int Given, Kept;
  } Cases[] = {{10, 25}, {25, 25}, {975, 975}, {976, 975}, {1000, 975}, {0, 25}, {-5, 25}};
  for (const auto &C : Cases) {
    View->SetZoom(C.Given);
    EXPECT_EQ(View->Zoom(), C.Kept) << C.Given;
  }
  View->SetZoom(100);
  View->Invalidations.clear();
  int Raised = 0;
  View->OnZoomChanged = [&](TObject *) { ++Raised; };
  View->SetZoom(100);
  EXPECT_TRUE(View->Invalidations.empty());
  EXPECT_EQ(Raised, 0);
  View->SetZoom(200);
  EXPECT_EQ(Raised, 1);
  EXPECT_EQ(View->PageRect(1), Rect(0, 1000, 800, 2000));
  EXPECT_EQ(View->Count(View->GetClientArea()), 1);
}

TEST_F(Placement, ScrollRangesAfterALayout)
{
  // Client 800 x 600, bars 17, rulers 24: the page area is 24..783 x 24..582.
  Attach(5);
  const TScrollBar &H = View->HorzBar();
  const TScrollBar &V = View->VertBar();
  EXPECT_EQ(H.Max(), 400);
  EXPECT_EQ(H.PageSize(), 400); // the page is narrower than the area
  EXPECT_EQ(H.LargeChange(), 400);
  EXPECT_EQ(V.Max(), 2500);
  EXPECT_EQ(V.PageSize(), 558);
  EXPECT_EQ(V.LargeChange(), 500 - 500 / 3);

  View->SetPagePerHorz(2);
  EXPECT_EQ(H.Max(), 800);
  EXPECT_EQ(H.PageSize(), 759);
  EXPECT_EQ(V.Max(), 1500);

  // A page list that shrinks pulls the position back into the range.
  View->VertBar().SetPosition(900);
  MakePages(1);
  EXPECT_EQ(V.Max(), 500);
  EXPECT_EQ(V.Position(), 0);
}

TEST_F(Placement, BookletRangeStaysWholeAfterAResize)
{
  Score.Page().SetBook(true);
  View->SetStyle(wsView);
  Attach(4);
  // A sheet is two half-width pages: the right half must stay reachable.
  EXPECT_EQ(View->HorzBar().Max(), 400);
  View->SetBounds(0, 0, 300, 400);
  EXPECT_EQ(View->HorzBar().Max(), 400);
  EXPECT_EQ(View->HorzBar().PageSize(), 300 - 17 - 24);
  View->SetZoom(200);
  EXPECT_EQ(View->HorzBar().Max(), 800);
  View->SetBounds(0, 0, 500, 400);
  EXPECT_EQ(View->HorzBar().Max(), 800);
  // Page 4 (index 3) shares the upper sheet: the range reaches the lower one.
  EXPECT_EQ(View->VertBar().Max(), 2 * 1000);
}

TEST_F(Placement, ZoomKeepsEachBarsRelativePosition)
{
  View->SetPagePerHorz(1);
  Attach(5);
  TScrollBar &V = View->VertBar();
  TScrollBar &H = View->HorzBar();
  ASSERT_EQ(H.Max(), H.PageSize()); // nothing to scroll sideways
  const int OldRange = V.Max() - V.PageSize();
  V.SetPosition(OldRange / 2);
  View->SetZoom(200);
  // New range: 5000 - (600 - 17 - 24) = 4441.
  EXPECT_EQ(V.Max(), 5000);
  EXPECT_EQ(V.Position(),
            static_cast<int>(int64_t(V.Max() - V.PageSize()) * (OldRange / 2) / OldRange));
  EXPECT_EQ(H.Position(), 0);
  H.SetPosition(100);
  View->SetZoom(50);
  EXPECT_EQ(H.Position(), 0); // page wider than the area before: now it fits
}

TEST_F(Placement, ZoomToPageWidthAndHeight)
{
  Attach(1);
  View->ZoomToPageWidth();
  // (800 - 17) x 100 / 400
  EXPECT_EQ(View->Zoom(), 196);
  View->ZoomToPageHeight();
  // (600 - 17) x 100 / 500
  EXPECT_EQ(View->Zoom(), 117);
  View->SetBounds(0, 0, 10, 10); // narrower than the bar: below 25, clamped
  View->ZoomToPageWidth();
  EXPECT_EQ(View->Zoom(), 25);
}

TEST_F(Placement, AThumbDraggedAcrossPagesShowsThePageNumber)
{
  Attach(5);
  TScrollBar &V = View->VertBar();
  DragScrollThumb(V, 499);
  EXPECT_EQ(V.Hint(), "1");
  DragScrollThumb(V, 500);
  EXPECT_EQ(V.Hint(), "2");
  DragScrollThumb(V, 1700);
  EXPECT_EQ(V.Hint(), "4");
  EXPECT_TRUE(V.ShowHint());
  EXPECT_EQ(Application().HintPause(), 0);
  Application().SetHintPause(500);
}

TEST_F(Placement, AScrollStepInvalidatesTheStripThatMoved)
{
  Attach(5);
  TScrollBar &V = View->VertBar();
  int Pos = 5000; // clamped to the last position
  View->ScrollBarScroll(V, scPosition, Pos);
  EXPECT_EQ(Pos, 2500 - 558);
  EXPECT_EQ(V.Position(), Pos);
  // Downwards: the page area's band from the left edge to the bar.
  ASSERT_EQ(View->Invalidations.size(), 1u);
  EXPECT_EQ(View->Invalidations[0].Rect, Rect(0, 24, 783, 582));
  EXPECT_FALSE(View->Invalidations[0].Erase);
  View->Invalidations.clear();
  Pos = V.Position();
  View->ScrollBarScroll(V, scPosition, Pos); // no move: nothing
  EXPECT_TRUE(View->Invalidations.empty());
  Pos = -3;
  View->ScrollBarScroll(View->HorzBar(), scPosition, Pos);
  EXPECT_EQ(Pos, 0);
}

} // namespace
} // namespace nv::test

namespace nv::test {
namespace {

TEST_F(Placement, TheCursorIsScrolledIntoView)
{
  TNvCalcColumn &Column = MakeCursorColumn();
  Column.RightX = 1600;
  Attach(1);
  View->SetZoom(400); // page 1600 x 2000; the column 412 .. 800, its staff 800 .. 1000
  TScrollBar &H = View->HorzBar();
  TScrollBar &V = View->VertBar();
  H.SetPosition(600);
  V.SetPosition(0);
  View->Invalidations.clear();
  View->ScrollCursorIntoView(-1, 0);
  // The first column of its system: all the way left, not to its edge.
  EXPECT_EQ(H.Position(), 0);
  // The staff's bottom with a margin of 20 document units above the bar.
  EXPECT_EQ(V.Position(), 1000 + 17 + 24 + 80 - 600);

  TNvCalcColumn Before;
  Column.System->Columns.insert(Column.System->Columns.begin(), &Before);
  H.SetPosition(600);
  View->ScrollCursorIntoView(-1, 0);
  EXPECT_EQ(H.Position(), 412);
  Column.System->Columns.erase(Column.System->Columns.begin());
}

} // namespace
} // namespace nv::test
