/*
 * Checks a TKaScrollWinControl: how the ranges of its two bars follow from its children, when a
 * bar shows, and how scrolling, mirroring and scaling move the children. The fixture puts a box of
 * 200 x 100 on a host, and Child adds controls to it. Tests usually place children, call
 * CalcAutoRange and then read the bars and the children's bounds. A scrolled child's Left and Top
 * are its unscrolled place less the bar's position.
 */
#include <gtest/gtest.h>

#include "components/controls/KaScrollWinControl.h"
#include "platform/gui/GuiTestHooks.h"

#include <vector>

namespace nv::test {
namespace {

struct ScrollBox : testing::Test
{
  ScrollBox()
  {
    Host.SetBounds(0, 0, 600, 400);
    Box = new TKaScrollWinControl(&Host);
    Box->SetParent(&Host);
    // Without a border the whole 200 x 100 is there for the children, which the expected numbers
    // assume.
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
  // The child's right edge, 300 + 50. Less the visible 200, that leaves 150 to scroll, where a
  // position of 500 stops.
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
  // 190 fits in 200, not in the 183 beside the vertical bar.
  EXPECT_TRUE(H.IsScrollBarVisible());
  EXPECT_EQ(H.ScrollRange(), 190 - 183);
  EXPECT_EQ(V.ScrollRange(), 300 - 83);
  EXPECT_EQ(V.PageIncrement(), 83 * 9 / 10);
  // The user's line and page steps.
  SendScrollAction(*V.ScrollBarControl(), TScrollBarAction::LineDown);
  EXPECT_EQ(V.Position(), 8);
  // A page moves by the whole visible height of 83, not by PageIncrement, which is 83 * 9 / 10 =
  // 74.
  SendScrollAction(*V.ScrollBarControl(), TScrollBarAction::PageDown);
  EXPECT_EQ(V.Position(), 8 + 83);
  SendScrollAction(*V.ScrollBarControl(), TScrollBarAction::End);
  EXPECT_EQ(V.Position(), 217);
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
  // Measured from the child again, 150 + 20, in place of the written 400.
  EXPECT_EQ(Box->VertScrollBar().Range(), 170);
  Box->SetAutoScroll(false);
  EXPECT_EQ(Box->HorzScrollBar().Range(), 0);
  EXPECT_EQ(Box->VertScrollBar().Range(), 0);
  EXPECT_FALSE(Box->HorzScrollBar().IsScrollBarVisible());
}

// A child that keeps every top it is moved to.
class TMoves : public TWinControl
{
public:
  using TWinControl::TWinControl;
  std::vector<int> Tops;
  // Scrolling moves the child through this virtual method, so every stop on the way is recorded,
  // not just the last.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override
  {
    Tops.push_back(ATop);
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  }
};

TEST_F(ScrollBox, SmoothStepsComeInPartsAndEndWhereAPlainStepDoes)
{
  auto *C = new TMoves(&Host);
  C->SetBounds(0, 0, 50, 1000);
  C->SetParent(Box);
  Box->CalcAutoRange();
  TItemScrollBar &V = Box->VertScrollBar();
  ASSERT_TRUE(V.IsScrollBarVisible());
  V.SetSmooth(true);
  Box->UpdateScrollBars(); // the line step becomes a tenth of the page step
  ASSERT_EQ(V.PageIncrement(), 90);
  ASSERT_EQ(V.Increment(), 9);
  struct TCase
  {
    TScrollBarAction Action;
    std::vector<int> Tops; // from the top before the step
  };
  // The line step of 9 comes as four parts of 2 and a last one of 1; the page step of 100 as
  // twelve parts of 8 and a last one of 4. The rows build on each other: the first three leave the
  // position at 9 + 100 - 9 = 100, so End has 800 left to 900.
  const TCase Cases[] = {
      {TScrollBarAction::LineDown, {-2, -4, -6, -8, -9}}, // four parts and the rest
      {TScrollBarAction::PageDown, {-8, -16, -24, -32, -40, -48, -56, -64, -72, -80, -88, -96, -100}},
      {TScrollBarAction::LineUp, {2, 4, 6, 8, 9}},
      {TScrollBarAction::End, {-800}}, // no step: at once
  };
  for (const TCase &K : Cases) {
    const int From = C->Top();
    // Drops the moves of earlier rows and of the setup, which were recorded too.
    C->Tops.clear();
    SendScrollAction(*V.ScrollBarControl(), K.Action);
    std::vector<int> Moved;
    for (int T : C->Tops)
      Moved.push_back(T - From);
    EXPECT_EQ(Moved, K.Tops) << int(K.Action);
  }
  EXPECT_EQ(V.Position(), 900);
}

TEST_F(ScrollBox, TheBarsTakeTheirSizeAndColour)
{
  Child(0, 0, 300, 300);
  Box->CalcAutoRange();
  TItemScrollBar &H = Box->HorzScrollBar();
  TItemScrollBar &V = Box->VertScrollBar();
  ASSERT_TRUE(H.IsScrollBarVisible() && V.IsScrollBarVisible());
  EXPECT_EQ(V.ScrollBarControl()->BoundsRect(), Rect(183, 0, 200, 83));
  V.SetSize(24);
  H.SetColor(clRed);
  // The bar grows inwards from the right edge, 200 - 24 = 176, and the horizontal bar and its
  // range give way to it without a call to CalcAutoRange.
  EXPECT_EQ(V.ScrollBarControl()->BoundsRect(), Rect(176, 0, 200, 83));
  EXPECT_EQ(H.ScrollBarControl()->BoundsRect(), Rect(0, 83, 176, 100));
  EXPECT_EQ(H.ScrollRange(), 300 - 176);
  EXPECT_EQ(H.ScrollBarControl()->Color(), clRed);
  // 0 is the system's size.
  V.SetSize(0);
  EXPECT_EQ(V.Size(), TItemScrollBar::SystemBarSize);
  EXPECT_EQ(V.ScrollBarControl()->Width(), 17);
}

TEST_F(ScrollBox, RightToLeftMirrorsTheChildrenAndShowsTheRightEnd)
{
  TWinControl *Near = Child(10, 10, 30, 20);
  TWinControl *Far = Child(300, 10, 50, 20);
  Box->CalcAutoRange();
  TItemScrollBar &H = Box->HorzScrollBar();
  H.SetPosition(40);
  // The range (350) is wider than the box: mirrored across it from 0, then
  // scrolled to its right end.
  Box->SetRightToLeft(true);
  // Adding the position undoes the scrolling. Near now lies farthest right, ending at 310 + 30 =
  // 340, which becomes the new range, and its right end is shown at 340 - 200 = 140.
  EXPECT_EQ(Near->Left() + H.Position(), 350 - 10 - 30);
  EXPECT_EQ(Far->Left() + H.Position(), 0);
  EXPECT_EQ(H.Range(), 340);
  EXPECT_EQ(H.Position(), 140);
  Box->SetRightToLeft(false);
  EXPECT_EQ(H.Position(), 0);
  // Mirrored back across the new range of 340, not the old 350: 340 - 310 - 30 = 0.
  EXPECT_EQ(Near->Left(), 0);

  // A box that shows the whole width: mirrored across it, the vertical bar
  // on the left.
  Far->SetBounds(150, 10, 20, 200);
  Box->CalcAutoRange();
  ASSERT_FALSE(H.IsScrollBarVisible());
  ASSERT_TRUE(Box->VertScrollBar().IsScrollBarVisible());
  Box->SetRightToLeft(true);
  EXPECT_EQ(Box->VertScrollBar().ScrollBarControl()->Left(), 0);
  EXPECT_EQ(Near->Left() + Near->Width(), 200);
  // The children are mirrored within the 183 pixels beside the bar, which now start at 17.
  EXPECT_EQ(Far->Left(), 17 + 183 - 150 - 20);
}

TEST_F(ScrollBox, ScalingStartsAtTheTopLeftAndScalesWrittenRanges)
{
  TWinControl *C = Child(300, 150, 50, 20);
  Box->CalcAutoRange();
  Box->HorzScrollBar().SetPosition(100);
  Box->VertScrollBar().SetPosition(50);
  Box->ScaleBy(3, 2);
  EXPECT_EQ(Box->HorzScrollBar().Position(), 0);
  EXPECT_EQ(Box->VertScrollBar().Position(), 0);
  // Each edge times 3 / 2, counted from the unscrolled place: 300 gives 450 and 350 gives 525.
  // Halving later drops the fraction, as 225 / 2 gives 112.
  EXPECT_EQ(C->BoundsRect(), Rect(450, 225, 525, 255));
  EXPECT_EQ(Box->HorzScrollBar().Range(), 525); // AutoScroll: from the children
  Box->VertScrollBar().SetRange(400);             // AutoScroll off
  Box->ScaleBy(1, 2);
  EXPECT_EQ(Box->VertScrollBar().Range(), 200);
  EXPECT_EQ(C->BoundsRect(), Rect(225, 112, 262, 127));
  // A divisor of 0 is ignored instead of being divided by.
  Box->ScaleBy(1, 0); // nothing
  EXPECT_EQ(Box->VertScrollBar().Range(), 200);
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
  // With no scroll range, any position is held at 0, so the child stays where it is.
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
  // Counted from inside the border: the child ends at 252 + 20 = 272, less the 2 on the left. At
  // width 300 the inside is 296, so the resize alone hides the bar.
  EXPECT_EQ(Box->HorzScrollBar().Range(), 270);
  Box->SetWidth(300);
  EXPECT_FALSE(Box->HorzScrollBar().IsScrollBarVisible());
  (void)C;
  // A separate bar built on the same box, used just as a source of settings. Assign also writes
  // its range, which ends AutoScroll as SetRange does.
  TItemScrollBar Copy(*Box, sbHorizontal);
  Copy.SetIncrement(3);
  Box->HorzScrollBar().Assign(Copy);
  EXPECT_EQ(Box->HorzScrollBar().Increment(), 3);
  EXPECT_FALSE(Box->AutoScroll()); // the range it took turned it off
}

} // namespace
} // namespace nv::test
