// The rulers' labels and margins, their marker positions and repaints, the
// page-button bar's layout, enable states and counter, and the bookmarks
// over a laid-out score.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/TextMeasure.h"
#include "view/LaidOutScoreFixture.h"

namespace nv::test {
namespace {

using Rulers = ViewFixture;

// The centres of the labels the top ruler writes, in client pixels.
std::vector<int> TopLabelCentres(TNvWindow &View, int Count)
{
  // A text counts when it starts above the top ruler's lower edge and its origin is not moved
  // down, which leaves aside the left ruler's labels drawn from a lower origin. Fewer than Count
  // may come back.
  TRecordingCanvas Canvas(800, 600);
  View.DrawRules(Canvas, View.GetClientArea());
  std::vector<int> Centres;
  for (const TCanvasRecord &R : Canvas.Records())
    if (R.Kind == TCanvasRecordKind::Text && R.Y1 < View.Rule().Width() && R.State.Origin.Y == 0 &&
        static_cast<int>(Centres.size()) < Count)
      Centres.push_back(R.State.Origin.X + R.X1 + TextWidth(R.Font, R.Text) / 2);
  return Centres;
}

TEST_F(Rulers, LabelsPerCentimetreInchOrHundredPixels)
{
  Attach(1);
  // Places count from the page's left edge, 24 pixels in behind the left ruler. At 96 pixels an
  // inch a centimetre is 37.8 pixels: 37.8, 75.6 and 113.4 round to 38, 76 and 113.
  struct
  {
    TNvMetrix Unit;
    std::vector<int> Centres;
  } Cases[] = {
      {rmMM, {24 + 38, 24 + 76, 24 + 113}},
      {rmInches, {24 + 96, 24 + 192, 24 + 288}},
      {rmPixels, {24 + 100, 24 + 200, 24 + 300}},
  };
  for (const auto &C : Cases) {
    Score.Page().SetMetrix(C.Unit);
    // A label's text is centred on its place, to within the rounding of
    // half its width.
    const std::vector<int> Got = TopLabelCentres(*View, 3);
    ASSERT_EQ(Got.size(), 3u) << C.Unit;
    for (size_t I = 0; I < 3; ++I)
      EXPECT_NEAR(Got[I], C.Centres[I], 1) << "unit " << C.Unit << ", label " << I + 1;
  }
}

TEST_F(Rulers, TheVerticalRulerStandsBesideRowsOfPagesOnly)
{
  for (int Pages : {1, 3}) {
    Attach(Pages);
    TRecordingCanvas Canvas(800, 600);
    View->DrawRules(Canvas, View->GetClientArea());
    // Labels of one page share an origin, so the set gets one entry per page in sight. The page
    // area is 558 pixels high: page 1 fills 500, page 2 shows its first 58, and page 3 starts at
    // 1000.
    std::set<int> Rows;
    for (const TCanvasRecord &R : Canvas.Records())
      if (R.Kind == TCanvasRecordKind::Text && R.State.Origin.X == 0 && R.X1 < 24)
        Rows.insert(R.State.Origin.Y);
    EXPECT_EQ(Rows.size(), std::min<size_t>(Pages, 2)) << Pages << " pages, 500 pixels each";
  }
}

TEST_F(Rulers, MirroredMarginsFollowThePageParity)
{
  TNvPage &Page = Score.Page();
  // The margins are given in pixels under a temporary unit, put back before drawing. Mirroring
  // then swaps 40 and 10 on pages with an odd index.
  Page.SetTempMetrix(rmPixels);
  Page.SetLeftMargin(40);
  Page.SetRightMargin(10);
  Page.RestoreMetrix();
  Page.SetTurn(true);
  Attach(3);
  // The first white fill with its top at 5 is taken as the top ruler's printable band; -1 means
  // none was drawn.
  auto PrintableLeft = [&] {
    TRecordingCanvas Canvas(800, 600);
    View->DrawRules(Canvas, View->GetClientArea());
    for (const TCanvasRecord &R : Canvas.Records())
      if (R.Kind == TCanvasRecordKind::FillRect && R.Color == clWhite && R.Y1 == 5)
        return R.X1;
    return -1;
  };
  EXPECT_EQ(PrintableLeft(), 24 + 40 + 1);
  const TRect TopStrip{0, 0, 783, 24};
  View->Invalidations.clear();
  View->SetActivePage(1);
  EXPECT_EQ(View->Count(TopStrip), 1) << "an odd page mirrors the margins";
  EXPECT_EQ(PrintableLeft(), 24 + 10 + 1);
  // Back to page 0 before the list is cleared, so that the step measured is 0 to 2, between two
  // even indexes.
  View->SetActivePage(0);
  View->Invalidations.clear();
  View->SetActivePage(2);
  EXPECT_EQ(View->Count(TopStrip), 0) << "the same parity";
}

TEST_F(Rulers, PageBarEnableStatesAndCounter)
{
  Attach(12);
  View->SetButtonsOffset(90);
  struct
  {
    int Page;
    // Entry 0 is filler, so that an item's number is its index. Items 1 and 2 are off on the first
    // page, 4 and 5 on the last.
    bool Enabled[9]; // 1..8
    std::string Counter;
  } Cases[] = {
      {0, {false, false, false, true, true, true, true, true, true}, "1-12"},
      {2, {false, true, true, true, true, true, true, true, true}, "3-12"},
      {11, {false, true, true, true, false, false, true, true, true}, "12-12"},
  };
  for (const auto &C : Cases) {
    View->SetActivePage(C.Page);
    for (int N = 1; N <= 8; ++N)
      EXPECT_EQ(View->PageButtonEnabled(N), C.Enabled[N]) << "page " << C.Page << ", item " << N;
    EXPECT_EQ(View->PageCounterText(), C.Counter);
  }
  // The items stand h apart from the offset; the counter, 2 pixels from
  // its neighbours, is as wide as "12-12".
  const int H = View->HorzBar().Height();
  EXPECT_EQ(View->PageButton(1).Left, 90);
  EXPECT_EQ(View->PageButton(2).Left, 90 + H);
  EXPECT_EQ(View->PageButton(0).Left, 90 + 2 * H + 2);
  EXPECT_EQ(View->PageButton(3).Left, View->PageButton(0).Right + 2);
  EXPECT_EQ(View->PageButton(7).Right, View->PageButton(3).Left + 5 * H);
  EXPECT_EQ(View->GetChoosePageButtonRight(), View->PageButton(3).Right);
  EXPECT_GT(View->PageButton(8).Width(), H) << "widened by the insert/overwrite name";
}

TEST_F(Rulers, ASinglePageDisablesChoosing)
{
  Attach(1);
  // Item 3 is off here too, though with twelve pages it stays on at both ends.
  for (int N = 1; N <= 5; ++N)
    EXPECT_FALSE(View->PageButtonEnabled(N)) << N;
}

// --- Markers and bookmarks over a laid-out score ---

using Marks = LaidOutScoreFixture;

TEST_F(Marks, MarkersFollowTheCursorAndRepaintTheirStrips)
{
  const TNvCalcLine &Line = *PageAt(0).Lines.Items(0);
  const TNvCalcColumn &Col = Column(0, 0);
  // Sums are converted in one go because the conversion drops fractions: at zoom 100, 9 + 7 gives
  // 16 / 8 = 2 pixels, while 9 and 7 converted apart give 1 + 0.
  auto Px = [&](int32_t V) { return View->InternalUnitsToPixels(V) + 24; };
  EXPECT_EQ(View->RuleMark(1), Px(Line.LeftX));
  EXPECT_EQ(View->RuleMark(2), Px(Line.RightX));
  EXPECT_EQ(View->RuleMark(3), Px(Line.TopY));
  EXPECT_EQ(View->RuleMark(4), Px(Col.RightX));
  EXPECT_EQ(View->RuleMark(5), Px(Col.TickX(0) + Col.LeftX));
  // A quarter is 128 long, so 384 is the start of the fourth and one step right leaves the
  // measure.
  PutCursor({0, 0, 0, 0, 0, 0, 384});
  const int OldCaret = View->RuleMark(5);
  View->Invalidations.clear();
  View->CursorRight(false); // into the next measure
  const int NewCaret = View->RuleMark(5);
  const TNvCalcColumn &Next = Column(0, 1);
  EXPECT_EQ(NewCaret, Px(Next.TickX(0) + Next.LeftX));
  EXPECT_EQ(View->RuleMark(4), Px(Next.RightX));
  // The marks are unscrolled while invalidated strips are in client pixels, so the bar's position
  // comes off first.
  const int H = View->HorzBar().Position();
  EXPECT_EQ(View->Count(TRect{OldCaret - H - 5, 2, OldCaret - H + 5, 24}), 1);
  EXPECT_EQ(View->Count(TRect{NewCaret - H - 5, 2, NewCaret - H + 5, 24}), 1);
  EXPECT_EQ(View->Count(TRect{View->RuleMark(1) - H - 4, 2, View->RuleMark(1) - H + 5, 24}), 0)
      << "the staff's edges stayed";
}

TEST_F(Marks, BookmarksSetGoToAndSurviveANewLayout)
{
  EXPECT_FALSE(View->IsBookmarkSet(3));
  View->GotoBookmark(3);
  EXPECT_EQ(Place(), (TCursorPlace{0, 0, 0, 0, 0, 0, 0})) << "a bookmark never set goes nowhere";

  PutCursor({0, 0, 0, 0, 0, 1, 128});
  View->SetBookmark(3);
  const TRect First = View->Bookmark(3).Marker;
  PutCursor({1, 0, 1, 0, 0, 5, 0});
  View->Invalidations.clear();
  View->SetBookmark(3);
  EXPECT_TRUE(View->IsBookmarkSet(3));
  EXPECT_NE(View->Bookmark(3).Marker, First);
  const int Scroll = View->VertBar().Position();
  EXPECT_EQ(View->Count(TRect{First.Left, First.Top - Scroll, First.Right, First.Bottom - Scroll}),
            1)
      << "the first flag is erased where it is painted";
  const TNvCalcLine &Line = *PageAt(1).Lines.Items(2); // part 1's line on page 2
  // The place is unscrolled: the line's middle within its page, plus the page's top and the top
  // ruler. The flag reaches 7 pixels either way.
  const int Mid =
      View->InternalUnitsToPixels(Line.TopY + Line.BottomY) / 2 + View->PageRect(1).Top + 24;
  EXPECT_EQ(View->Bookmark(3).Marker, (TRect{14, Mid - 7, 23, Mid + 7}));

  View->SetBookmark(12); // ignored
  View->SetBookmark(-1);
  EXPECT_FALSE(View->IsBookmarkSet(12));
  EXPECT_FALSE(View->IsBookmarkSet(-1));

  View->SetPitchLine(64);
  PutCursor({0, 0, 0, 0, 0, 0, 0});
  View->GotoBookmark(3);
  EXPECT_EQ(Place(), (TCursorPlace{1, 0, 1, 0, 0, 5, 0}));
  EXPECT_EQ(View->PitchLine(), 64) << "the cursor's own pitch step";

  // The first piece loses its last two measures: the bookmark keeps its
  // flag and lands on the last measure there is.
  const TRect Flag = View->Bookmark(3).Marker;
  Score.BeginUpdate();
  // Counting down keeps index 4 valid once 5 is gone. A measure goes from both parts together with
  // its column, so that the two stay equally many for the layout that follows.
  for (int M : {5, 4}) {
    delete Score.GetPiece(0)->GetColumn(M);
    for (int P = 0; P < 2; ++P)
      delete Score.GetPiece(0)->GetPart(P)->GetMeasure(M);
  }
  Score.Recalculate(0);
  Score.EndUpdate();
  EXPECT_TRUE(View->IsBookmarkSet(3));
  EXPECT_EQ(View->Bookmark(3).Marker, Flag);
  // The bookmark was set on page index 1 in measure 5. With measures 0 to 3 left it lands in
  // measure 3, and the page follows from where that measure now stands, index 0.
  PutCursor({0, 0, 0, 0, 0, 0, 0});
  View->GotoBookmark(3);
  EXPECT_EQ(Place(), (TCursorPlace{0, 0, 1, 0, 0, 3, 0}));
}

TEST_F(Marks, TheScoreForwardsToItsActiveView)
{
  PutCursor({0, 0, 0, 0, 0, 1, 0});
  Score.SetBookmark(7);
  EXPECT_TRUE(Score.IsBookmarkSet(7));
  // The cursor leaves measure 1 first, so that only the jump can bring it back there.
  PutCursor({0, 0, 0, 0, 0, 0, 0});
  Score.GotoBookmark(7);
  EXPECT_EQ(View->Cursor().Measure, 1);
}

} // namespace
} // namespace nv::test
