#include "components/notebook/NotebookFixture.h"

#include "components/notebook/KaButtonScroll.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/gui/Application.h"
#include "platform/gui/Input.h"

#include <chrono>
#include <functional>
#include <thread>

namespace nv::test {
namespace {

using TabStrip = NotebookFixture;

// Lets the timers run until Done (at most five seconds).
void RunUntil(const std::function<bool()> &Done)
{
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!Done() && std::chrono::steady_clock::now() < Deadline) {
    Application().ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int BoldWidth(const TFont &Font, const std::string &Text)
{
  TFont Bold;
  Bold.Assign(Font);
  Bold.SetStyle({fsBold});
  return TextWidth(Bold, Text);
}

TEST_F(TabStrip, TabLengthsFromCaptionImageStyleAndAutoSize)
{
  Orient(poTop);
  TKaTabSheet *Empty = AddPage("", 0);
  TKaTabSheet *One = AddPage("A", 0);
  TKaTabSheet *Two = AddPage("AB", 0);
  TKaTabSheet *Wide = AddPage("Instruments", 0);
  TKaTabSheet *Fixed = AddPage("Fixed", 5);
  EXPECT_EQ(Empty->GetTabLength(), 20);
  EXPECT_EQ(One->GetTabLength(), std::max(20, 12 + BoldWidth(One->TabFont(), "A")));
  EXPECT_EQ(Two->GetTabLength(), std::max(20, 12 + BoldWidth(Two->TabFont(), "AB")));
  const int WideLength = 12 + BoldWidth(Wide->TabFont(), "Instruments");
  EXPECT_GT(WideLength, 20);
  EXPECT_EQ(Wide->GetTabLength(), WideLength);
  EXPECT_EQ(Fixed->GetTabLength(), 5);

  // The round style adds 8, an image of the list its height (horizontal
  // strips) and 4.
  Book->TabSetting().SetStyle(tsRound);
  EXPECT_EQ(Wide->GetTabLength(), WideLength + 8);
  TImageList Images(nullptr);
  Images.SetSize(16, 12);
  TBitmap Strip(32, 12);
  Images.Add(Strip);
  Book->SetImages(&Images);
  Wide->SetImage(1);
  EXPECT_EQ(Wide->GetTabLength(), WideLength + 8 + 12 + 4);
  Wide->SetImage(2); // past the list: no image
  EXPECT_EQ(Wide->GetTabLength(), WideLength + 8);
  Orient(poLeft); // vertical strips take the list's width
  Wide->SetImage(0);
  EXPECT_EQ(Wide->GetTabLength(), WideLength + 8 + 16 + 4);
  Book->SetImages(nullptr);

  // AutoSize shares the strip, less offsets and bends, among the shown tabs.
  Orient(poTop);
  Book->TabSetting().SetAutoSize(asAlignSize);
  Book->TabSetting().SetLeftOffset(10);
  Book->TabSetting().SetRightOffset(15);
  Book->TabSetting().SetLeftBend(3);
  Book->TabSetting().SetRightBend(2);
  EXPECT_EQ(Book->TotalTabLength(), 300 - 10 - 15 - 3 - 2);
  for (TKaTabSheet *Page : Pages)
    EXPECT_EQ(Book->TabLength(*Page), 270 / 5);
}

TEST_F(TabStrip, PointsHitTheTabsOnEverySideAndARightEdgeBelongsToTheNextTab)
{
  AddPages(3); // tabs of 50 pixels
  struct Case
  {
    TKaPageOrientation Orientation;
    TPoint At;
    int Page; // -1: none
  };
  // A 300 x 200 notebook with tabs 20 thick.
  const Case Cases[] = {
      {poTop, {49, 185}, 0},   {poTop, {50, 185}, 1},   {poTop, {149, 179}, 2},
      {poTop, {25, 178}, -1},  {poTop, {25, 199}, -1},  {poTop, {150, 185}, -1},
      {poBottom, {50, 0}, 1},  {poBottom, {50, 19}, 1}, {poBottom, {50, 20}, -1},
      {poLeft, {279, 99}, 1},  {poLeft, {298, 100}, 2}, {poLeft, {299, 10}, -1},
      {poLeft, {278, 10}, -1}, {poRight, {0, 0}, 0},    {poRight, {19, 50}, 1},
      {poRight, {20, 50}, -1},
  };
  for (const Case &C : Cases) {
    Orient(C.Orientation);
    TKaTabSheet *Expected = C.Page < 0 ? nullptr : Pages[size_t(C.Page)];
    EXPECT_EQ(Book->PageAt(C.At.X, C.At.Y), Expected)
        << "orientation " << C.Orientation << " at " << C.At.X << "," << C.At.Y;
  }
}

TEST_F(TabStrip, TabRectanglesForEverySideAndBendsWidenTheClaimNotTheHit)
{
  AddPages(3);
  struct Case
  {
    TKaPageOrientation Orientation;
    TRect Painted;
    TRect Claimed;
  };
  const Case Cases[] = {
      {poLeft, Rect(279, 50, 298, 100), Rect(278, 50, 298, 100)},
      {poTop, Rect(50, 179, 100, 199), Rect(50, 178, 100, 199)},
      {poRight, Rect(0, 50, 19, 100), Rect(0, 50, 20, 100)},
      {poBottom, Rect(50, 0, 100, 20), Rect(50, 0, 100, 21)},
  };
  for (const Case &C : Cases) {
    Orient(C.Orientation);
    EXPECT_EQ(Book->TabPaintRect(1), C.Painted) << C.Orientation;
    EXPECT_EQ(Book->GetTabRect(Pages[1]), C.Claimed) << C.Orientation;
  }
  EXPECT_EQ(Book->GetTabRectByName("ts1"), Book->GetTabRect(Pages[1]));
  EXPECT_TRUE(Book->GetTabRectByName("nothing").IsEmpty());

  // The first tab starts at the leading bend (the right one along the
  // bottom); the claim reaches the bends on both sides.
  Orient(poTop);
  Book->TabSetting().SetLeftBend(5);
  Book->TabSetting().SetRightBend(5);
  EXPECT_EQ(Book->TabPaintRect(0), Rect(5, 179, 55, 199));
  EXPECT_EQ(Book->GetTabRect(Pages[0]), Rect(0, 178, 60, 199));
  EXPECT_EQ(Book->PageAt(2, 185), nullptr);
  EXPECT_EQ(Book->PageAt(5, 185), Pages[0]);
  // A page without its tab claims nothing and the tabs close up.
  Pages[1]->SetTabVisible(false);
  EXPECT_TRUE(Book->GetTabRect(Pages[1]).IsEmpty());
  EXPECT_EQ(Book->PageAt(60, 185), Pages[2]);
}

TEST_F(TabStrip, ADoubleSheetPutsTheTabsUpToTheSpreadOnTheFirstStrip)
{
  AddPages(4);
  Orient(poLeft, true);
  // The first page open: every tab on the second (right) strip, and the
  // first strip has no buttons.
  for (int K = 0; K < 4; ++K)
    EXPECT_EQ(Book->TabEdgeOf(K), TTabEdge::Right);
  EXPECT_EQ(Book->TabPaintRect(0), Rect(279, 0, 299, 50));
  EXPECT_EQ(Book->PageAt(290, 10), Pages[0]);
  EXPECT_EQ(Book->PageAt(10, 10), nullptr);
  for (int Index : {0, 1})
    EXPECT_TRUE(!Book->ScrollButton(Index) || !Book->ScrollButton(Index)->Visible());
  // The spread (1, 2): pages 0 and 1 on the left strip; the positions run on.
  Book->SetActivePage(Pages[1]);
  EXPECT_EQ(Book->TabEdgeOf(1), TTabEdge::Left);
  EXPECT_EQ(Book->TabEdgeOf(2), TTabEdge::Right);
  EXPECT_EQ(Book->TabPaintRect(1), Rect(0, 50, 20, 100));
  EXPECT_EQ(Book->TabPaintRect(2), Rect(279, 100, 299, 150));
  EXPECT_EQ(Book->GetTabRect(Pages[2]), Book->TabPaintRect(2));
  EXPECT_EQ(Book->StripRect(true), Rect(0, 0, 21, 200));
  EXPECT_EQ(Book->StripRect(false), Rect(279, 0, 300, 200));
  // Horizontal strips: along the top and the bottom.
  Orient(poBottom, true);
  EXPECT_EQ(Book->TabPaintRect(1), Rect(50, 0, 100, 20));
  EXPECT_EQ(Book->TabPaintRect(2), Rect(100, 179, 150, 199));
}

TEST_F(TabStrip, ScrollButtonsAppearWhenTheTabsDoNotFitAndScrollByTen)
{
  AddPages(10); // 500 pixels on a 300-pixel strip
  Orient(poTop);
  TKaButtonScroll *Forward = Book->ScrollButton(1);
  ASSERT_NE(Forward, nullptr);
  EXPECT_TRUE(Forward->Visible());
  EXPECT_EQ(Forward->Kind(), TKaButtonScroll::KindRight);
  EXPECT_EQ(Forward->BoundsRect(), Rect(280, 183, 294, 197)); // 6 before the far end
  EXPECT_TRUE(!Book->ScrollButton(0) || !Book->ScrollButton(0)->Visible());

  SendClick(*Forward, 7, 7);
  EXPECT_EQ(Book->FirstScrollOffset(), 10);
  EXPECT_EQ(Book->TabPaintRect(0), Rect(-10, 179, 40, 199));
  TKaButtonScroll *Back = Book->ScrollButton(0);
  ASSERT_NE(Back, nullptr);
  EXPECT_TRUE(Back->Visible());
  EXPECT_EQ(Back->Kind(), TKaButtonScroll::KindLeft);
  EXPECT_EQ(Back->BoundsRect(), Rect(6, 183, 20, 197));

  // Forward until the last tab's end meets the strip's end.
  for (int I = 0; I < 30; ++I)
    Book->ScrollButtonClick(Forward);
  EXPECT_EQ(Book->FirstScrollOffset(), 200);
  EXPECT_FALSE(Forward->Visible());
  SendClick(*Back, 7, 7);
  EXPECT_EQ(Book->FirstScrollOffset(), 190);
  EXPECT_TRUE(Forward->Visible());
  for (int I = 0; I < 30; ++I)
    Book->ScrollButtonClick(Back);
  EXPECT_EQ(Book->FirstScrollOffset(), 0);
  EXPECT_FALSE(Back->Visible());
}

TEST_F(TabStrip, AHeldScrollButtonRepeatsUntilReleasedOrHidden)
{
  AddPages(10);
  Orient(poTop);
  TKaButtonScroll *Forward = Book->ScrollButton(1);
  ASSERT_NE(Forward, nullptr);
  SendMouseDown(*Forward, mbLeft, {}, 7, 7);
  EXPECT_TRUE(Forward->Pressed());
  RunUntil([&] { return Book->FirstScrollOffset() >= 30; });
  SendMouseUp(*Forward, mbLeft, {}, 7, 7);
  const int Reached = Book->FirstScrollOffset();
  EXPECT_GE(Reached, 30);
  // The release after repeating adds no step of its own, and nothing ticks on.
  for (int I = 0; I < 10; ++I) {
    Application().ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(Book->FirstScrollOffset(), Reached);

  // Held until the strip's end hides the button: the release goes to what
  // lies under the pointer, not to the hidden button, and the next click
  // after a step back still scrolls.
  SendMouseDown(*Forward, mbLeft, {}, 7, 7);
  RunUntil([&] { return !Forward->Visible(); });
  ASSERT_FALSE(Forward->Visible());
  EXPECT_EQ(Book->FirstScrollOffset(), 200);
  SendMouseUp(*Book, mbLeft, {}, Forward->Left() + 7, Forward->Top() + 7);
  SendClick(*Book->ScrollButton(0), 7, 7);
  EXPECT_EQ(Book->FirstScrollOffset(), 190);
  ASSERT_TRUE(Forward->Visible());
  SendClick(*Forward, 7, 7);
  EXPECT_EQ(Book->FirstScrollOffset(), 200);
}

TEST_F(TabStrip, AShownForwardButtonScrollsUntilTheInsetStripEnds)
{
  // The right offset insets the button band at both ends; the forward
  // button shows and scrolls by that same band.
  struct TCase
  {
    TKaPageOrientation Orientation;
    int RightOffset;
    int LastOffset; // 500 pixels of tabs less the inset band
  };
  AddPages(10);
  for (const TCase C : {TCase{poTop, 20, 500 - 260}, TCase{poLeft, 30, 500 - 140},
                        TCase{poBottom, 0, 500 - 300}}) {
    Orient(C.Orientation);
    Book->TabSetting().SetRightOffset(C.RightOffset);
    TKaButtonScroll *Forward = Book->ScrollButton(1);
    ASSERT_NE(Forward, nullptr);
    for (int Clicks = 1; Forward->Visible() && Clicks < 100; ++Clicks) {
      SendClick(*Forward, 7, 7);
      ASSERT_EQ(Book->FirstScrollOffset(), std::min(10 * Clicks, C.LastOffset))
          << C.Orientation << ": a shown button that does nothing";
    }
    EXPECT_EQ(Book->FirstScrollOffset(), C.LastOffset) << C.Orientation;
    while (Book->FirstScrollOffset() > 0)
      Book->ScrollButtonClick(Book->ScrollButton(0));
  }
}

TEST_F(TabStrip, ClosedTabsAndALongerStripLeaveNoTabScrolledOutOfView)
{
  // Twelve document tabs on the left edge of a 200-pixel-high notebook.
  Orient(poRight);
  AddPages(12);
  Book->SetActivePage(Pages[11]);
  ASSERT_EQ(Book->FirstScrollOffset(), 600 - 200);

  // Taller: the strip scrolls back by what it grew, no further.
  Book->SetHeight(500);
  EXPECT_EQ(Book->FirstScrollOffset(), 100);
  EXPECT_EQ(Book->GetTabRect(Pages[11]).Bottom, 500);
  EXPECT_FALSE(Book->ScrollButton(1)->Visible());
  Book->SetHeight(200); // shorter: nothing moves by itself
  EXPECT_EQ(Book->FirstScrollOffset(), 100);
  EXPECT_TRUE(Book->ScrollButton(1)->Visible());

  // Closing the active documents down to three tabs that fit: all in view.
  for (int K = 11; K >= 3; --K) {
    delete Pages[size_t(K)];
    Pages.pop_back();
  }
  EXPECT_EQ(Book->FirstScrollOffset(), 0);
  EXPECT_EQ(Book->GetTabRect(Pages[0]).Top, 0);
  EXPECT_EQ(Book->ActivePage(), Pages[2]);
  EXPECT_FALSE(Book->ScrollButton(0)->Visible());
  EXPECT_FALSE(Book->ScrollButton(1)->Visible());
}

TEST_F(TabStrip, AVerticalStripKeepsTheActiveTabInViewAHorizontalOneDoesNot)
{
  // Thirty document tabs on the left edge of a 200-pixel-high notebook.
  Orient(poRight);
  AddPages(30);
  TKaButtonScroll *Forward = Book->ScrollButton(1);
  ASSERT_NE(Forward, nullptr);
  EXPECT_EQ(Forward->BoundsRect(), Rect(3, 180, 17, 194));
  EXPECT_EQ(Forward->Kind(), TKaButtonScroll::KindDown);
  const TRect C = Book->ClientRect();
  for (int K = 1; K < 30; ++K) {
    const int Before = Book->FirstScrollOffset();
    SendKeyDown(*Book, VK_DOWN);
    ASSERT_EQ(Book->ActivePage(), Pages[size_t(K)]);
    const TRect T = Book->GetTabRect(Pages[size_t(K)]);
    EXPECT_GE(T.Bottom - 10, C.Top) << K;
    EXPECT_LE(T.Top + 10, C.Bottom) << K;
    if (Book->FirstScrollOffset() != Before) {
      EXPECT_EQ(T.Bottom, C.Bottom) << K; // scrolled until its bottom meets the end
    }
  }
  EXPECT_EQ(Book->FirstScrollOffset(), 30 * 50 - 200);
  EXPECT_FALSE(Forward->Visible());
  ASSERT_NE(Book->ScrollButton(0), nullptr);
  EXPECT_EQ(Book->ScrollButton(0)->BoundsRect(), Rect(3, 6, 17, 20));
  // Back up: a tab above the top comes down to the top.
  for (int K = 0; K < 6; ++K)
    SendKeyDown(*Book, VK_UP);
  EXPECT_EQ(Book->GetTabRect(Book->ActivePage()).Top, 0);

  // Partly below the end of a 205-pixel strip: scrolled by what is hidden.
  Book->SetActivePage(Pages[0]);
  Book->SetHeight(205);
  for (int I = 0; I < 200; ++I)
    Book->ScrollButtonClick(Book->ScrollButton(0));
  ASSERT_EQ(Book->FirstScrollOffset(), 0);
  Book->SetActivePage(Pages[4]); // 200..250
  EXPECT_EQ(Book->FirstScrollOffset(), 45);

  // Along the bottom nothing scrolls by itself.
  Orient(poTop);
  for (int I = 0; I < 200; ++I)
    Book->ScrollButtonClick(Book->ScrollButton(0));
  Book->SetActivePage(Pages[29]);
  EXPECT_EQ(Book->FirstScrollOffset(), 0);
}

} // namespace
} // namespace nv::test
