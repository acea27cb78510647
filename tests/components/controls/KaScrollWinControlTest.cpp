#include <gtest/gtest.h>

#include "components/controls/KaScrollWinControl.h"
#include "platform/gui/GuiTestHooks.h"

namespace nv::test {
namespace {

struct ScrollBox : testing::Test
{
  ScrollBox()
  {
    Host.SetBounds(0, 0, 600, 400);
    Box = new TKaScrollWinControl(&Host);
    Box->SetParent(&Host);
    Box->SetBorderStyle(bsNone);
    Box->SetBounds(0, 0, 200, 100);
  }
  TWinControl *Child(int Left, int Top, int Width, int Height, TAlign Align = alNone)
  {
    auto *C = new TWinControl(&Host);
    C->SetBounds(Left, Top, Width, Height);
    C->SetParent(Box);
    C->SetAlign(Align);
    return C;
  }
  TWinControl Host{nullptr};
  TKaScrollWinControl *Box;
};

TEST_F(ScrollBox, TheRangeReachesTheFarthestChildAndPositionsStopAtIt)
{
  TWinControl *C = Child(300, 10, 50, 20);
  Box->CalcAutoRange();
  TItemScrollBar &H = Box->HorzScrollBar();
  EXPECT_EQ(H.Range(), 350);
  EXPECT_EQ(H.ScrollRange(), 150);
  EXPECT_TRUE(H.IsScrollBarVisible());
  EXPECT_FALSE(Box->VertScrollBar().IsScrollBarVisible());
  H.SetPosition(500);
  EXPECT_EQ(H.Position(), 150);
  EXPECT_EQ(C->Left(), 150); // the child scrolled with it
  // The range is measured where the child would be unscrolled.
  Box->CalcAutoRange();
  EXPECT_EQ(H.Range(), 350);
  H.SetPosition(-20);
  EXPECT_EQ(C->Left(), 300);
  // Aligned children: widths on the right side count, the margin is added.
  Child(0, 0, 30, 10, alRight);
  H.SetMargin(5);
  EXPECT_EQ(H.Range(), 350 + 30 + 5);
}

TEST_F(ScrollBox, ABarThatMustShowNarrowsTheOther)
{
  Child(0, 0, 190, 300); // taller than the box, narrower than it
  Box->CalcAutoRange();
  TItemScrollBar &H = Box->HorzScrollBar();
  TItemScrollBar &V = Box->VertScrollBar();
  EXPECT_TRUE(V.IsScrollBarVisible());
  // 190 fits in 200, not in the 184 beside the vertical bar.
  EXPECT_TRUE(H.IsScrollBarVisible());
  EXPECT_EQ(H.ScrollRange(), 190 - 184);
  EXPECT_EQ(V.ScrollRange(), 300 - 84);
  EXPECT_EQ(V.PageIncrement(), 84 * 9 / 10);
  // The user's line and page steps.
  SendScrollAction(*V.ScrollBarControl(), TScrollBarAction::LineDown);
  EXPECT_EQ(V.Position(), 8);
  SendScrollAction(*V.ScrollBarControl(), TScrollBarAction::PageDown);
  EXPECT_EQ(V.Position(), 8 + 84);
  SendScrollAction(*V.ScrollBarControl(), TScrollBarAction::End);
  EXPECT_EQ(V.Position(), 216);
  SendScrollAction(*V.ScrollBarControl(), TScrollBarAction::Home);
  EXPECT_EQ(V.Position(), 0);
}

TEST_F(ScrollBox, WritingARangeEndsAutoScrollAndAutoScrollOffClearsTheRanges)
{
  Child(300, 150, 50, 20);
  Box->CalcAutoRange();
  Box->VertScrollBar().SetRange(400);
  EXPECT_FALSE(Box->AutoScroll());
  Box->CalcAutoRange(); // no longer follows the children
  EXPECT_EQ(Box->VertScrollBar().Range(), 400);
  Box->SetAutoScroll(true);
  EXPECT_EQ(Box->VertScrollBar().Range(), 170);
  Box->SetAutoScroll(false);
  EXPECT_EQ(Box->HorzScrollBar().Range(), 0);
  EXPECT_EQ(Box->VertScrollBar().Range(), 0);
  EXPECT_FALSE(Box->HorzScrollBar().IsScrollBarVisible());
}

TEST_F(ScrollBox, TheOffsetOnlyRefreshesTheBars)
{
  TWinControl *C = Child(300, 10, 50, 20);
  Box->CalcAutoRange();
  TItemScrollBar &H = Box->HorzScrollBar();
  H.SetPosition(40);
  const int Updates = H.LookUpdates();
  H.SetOffset(7);
  EXPECT_EQ(H.Offset(), 7);
  EXPECT_EQ(H.LookUpdates(), Updates + 1);
  EXPECT_EQ(H.Position(), 40);
  EXPECT_EQ(H.ScrollRange(), 150);
  EXPECT_EQ(C->Left(), 260);
  H.SetColor(clRed);
  EXPECT_FALSE(H.ParentColor());
  H.SetParentColor(true);
  EXPECT_EQ(H.Color(), clBtnHighlight);
}

TEST_F(ScrollBox, WithBothBarsHiddenTheRangesAreKeptButNothingScrolls)
{
  // The page chooser's box.
  Box->HorzScrollBar().SetVisible(false);
  Box->VertScrollBar().SetVisible(false);
  TWinControl *C = Child(300, 200, 50, 20);
  Box->CalcAutoRange();
  EXPECT_EQ(Box->HorzScrollBar().Range(), 350);
  EXPECT_EQ(Box->VertScrollBar().Range(), 220);
  EXPECT_EQ(Box->HorzScrollBar().ScrollRange(), 0);
  Box->HorzScrollBar().SetPosition(100);
  EXPECT_EQ(C->Left(), 300);
  EXPECT_FALSE(Box->HorzScrollBar().IsScrollBarVisible());
}

TEST_F(ScrollBox, ABorderInsetsTheChildrenAndAResizeMeasuresAgain)
{
  Box->SetBorderStyle(bsSingle);
  EXPECT_EQ(Box->InsideRect(), Rect(2, 2, 198, 98));
  TWinControl *Filler = Child(0, 0, 10, 10, alClient);
  EXPECT_EQ(Filler->BoundsRect(), Rect(2, 2, 198, 98));
  TWinControl *C = Child(2 + 250, 2, 20, 20);
  Box->CalcAutoRange();
  EXPECT_EQ(Box->HorzScrollBar().Range(), 270);
  Box->SetWidth(300);
  EXPECT_FALSE(Box->HorzScrollBar().IsScrollBarVisible());
  (void)C;
  TItemScrollBar Copy(*Box, sbHorizontal);
  Copy.SetIncrement(3);
  Box->HorzScrollBar().Assign(Copy);
  EXPECT_EQ(Box->HorzScrollBar().Increment(), 3);
  EXPECT_FALSE(Box->AutoScroll()); // the range it took turned it off
}

} // namespace
} // namespace nv::test
