// Attached views, the active view and the objects under its cursor.
#include "ScoreFixture.h"

namespace nv::test {
namespace {

class ScoreViewsTest : public ScoreFixture
{
};

TEST_F(ScoreViewsTest, TheFirstAttachedViewBecomesActive)
{
  TFakeScoreView Second;
  Score.AttachWindow(&Second);
  // Attaching a view a second time changes nothing: the count stays at two, the fixture's view and
  // this one.
  Score.AttachWindow(&Second);
  EXPECT_EQ(Score.WindowCount(), 2);
  EXPECT_EQ(Score.ActiveWindow(), &View);
  EXPECT_EQ(Second.Score(), &Score);
}

TEST(ScoreViews, ActiveWindowClampsTheIndexIntoTheList)
{
  TFakeScoreView A, B, C;
  TNvScore Score;
  EXPECT_EQ(Score.ActiveWindow(), nullptr);
  EXPECT_EQ(Score.ActiveWindowIndex(), -1) << "no views: the index is kept";
  Score.AttachWindow(&A);
  Score.AttachWindow(&B);
  Score.AttachWindow(&C);
  // Detaching the first two views and attaching them again puts C in front, so position in the
  // list follows the order of attaching.
  Score.DetachWindow(&A);
  Score.DetachWindow(&B);
  Score.AttachWindow(&A);
  Score.AttachWindow(&B);
  // C, A, B with the active index still 0; move it past the end.
  Score.SetActiveWindow(&B);
  EXPECT_EQ(Score.ActiveWindowIndex(), 2);
  // The list is now C, A, so index 2 lies past its end and is brought down to 1, which is A.
  Score.DetachWindow(&B);
  EXPECT_EQ(Score.ActiveWindow(), &A);
  EXPECT_EQ(Score.ActiveWindowIndex(), 1);
  EXPECT_EQ(B.Score(), nullptr);
}

TEST_F(ScoreViewsTest, SetActiveWindowOfAStrangerGivesMinusOneAndTellsTheHost)
{
  TFakeScoreView Stranger;
  // A view that is not attached is not added. The index becomes -1 and the host is still told
  // once; the next request for the active view brings it back to a valid one.
  Score.SetActiveWindow(&Stranger);
  EXPECT_EQ(Score.ActiveWindowIndex(), -1);
  EXPECT_EQ(Host.Named("ActiveWindowChanged").size(), 1u);
  EXPECT_EQ(Score.ActiveWindow(), &View) << "clamped back into the list";
}

TEST(ScoreViews, AViewOutlivingItsScoreIsDetached)
{
  // The view is declared outside the block, so the score dies first and has to clear the view's
  // pointer to it. The next test covers the opposite order.
  TFakeScoreView View;
  {
    TNvScore Score;
    Score.AttachWindow(&View);
  }
  EXPECT_EQ(View.Score(), nullptr);
}

TEST(ScoreViews, ADestroyedViewLeavesItsScore)
{
  TNvScore Score;
  {
    TFakeScoreView View;
    Score.AttachWindow(&View);
  }
  EXPECT_EQ(Score.WindowCount(), 0);
  EXPECT_EQ(Score.ActiveWindow(), nullptr);
}

TEST_F(ScoreViewsTest, CurrentObjectsFollowTheCursor)
{
  TNvPart *Part = MakePart(2);
  TNvVoice *Second = Part->GetStaff(1)->AddVoice();
  // The second to fifth numbers are piece, part, staff and voice, so this points at the second
  // voice of the second staff.
  View.CursorState = {0, 0, 0, 1, 1, 0, 0, 0};
  EXPECT_EQ(Score.CurrentPiece(), Score.GetPiece(0));
  EXPECT_EQ(Score.CurrentPart(), Part);
  EXPECT_EQ(Score.CurrentStaff(), Part->GetStaff(1));
  EXPECT_EQ(Score.CurrentVoice(), Second);

  struct Case
  {
    int Piece, Part, Staff, Voice;
  };
  // Each case has one index out of range. A gap at any level gives null for the voice, with no
  // fallback to a neighbour.
  for (Case C : {Case{1, 0, 0, 0}, Case{0, 3, 0, 0}, Case{0, 0, 5, 0}, Case{0, 0, 0, 4},
                 Case{-1, 0, 0, 0}}) {
    View.CursorState = {0, C.Piece, C.Part, C.Staff, C.Voice, 0, 0, 0};
    EXPECT_EQ(Score.CurrentVoice(), nullptr) << C.Piece << C.Part << C.Staff << C.Voice;
  }
}

TEST_F(ScoreViewsTest, CurrentMeasureAndColumnAreCreatedUpToTheIndex)
{
  TNvPart *Part = MakePart();
  ASSERT_EQ(Part->MeasureCount(), 1);
  // One measure exists, so asking for index 3 creates 1, 2 and 3. The call is not a plain read: it
  // can make the part longer.
  TNvMeasure *Third = Score.CurrentMeasure(3);
  EXPECT_EQ(Part->MeasureCount(), 4);
  EXPECT_EQ(Third, Part->GetMeasure(3));
  EXPECT_EQ(Third->GetIndex(), 3);

  View.CursorState.Measure = 5;
  // -1 stands for the cursor's measure, here 5, and again the missing ones are created.
  TNvMeasure *Measure = Score.CurrentMeasure(-1);
  EXPECT_EQ(Measure, Part->GetMeasure(5));
  TNvColumn *Column = Score.CurrentColumn(-1);
  EXPECT_EQ(Column, Score.GetPiece(0)->GetColumn(5));
  EXPECT_EQ(Score.GetPiece(0)->ColumnCount(), 6);
  EXPECT_EQ(Score.CurrentMeasure(70000), nullptr) << "beyond any measure index";
  // The index was refused before anything was created, so the count stays at 6.
  EXPECT_EQ(Part->MeasureCount(), 6);
}

TEST(ScoreViews, CurrentColumnWithoutAViewUsesTheFirstPiece)
{
  TNvScore Score;
  EXPECT_EQ(Score.CurrentColumn(0), nullptr);
  Score.AddPiece();
  // Without a view there is no cursor for -1 to refer to, so the answer is null. An explicit index
  // still works, in piece 0, but a measure needs a part from the cursor and stays null.
  EXPECT_EQ(Score.CurrentColumn(-1), nullptr);
  TNvColumn *Column = Score.CurrentColumn(2);
  EXPECT_EQ(Column, Score.GetPiece(0)->GetColumn(2));
  EXPECT_EQ(Score.CurrentMeasure(0), nullptr);
}

TEST_F(ScoreViewsTest, BookmarksAndTheFanOutReachTheViews)
{
  TFakeScoreView Second;
  Score.AttachWindow(&Second);
  Score.SetBookmark(3);
  EXPECT_TRUE(Score.IsBookmarkSet(3));
  EXPECT_FALSE(Second.IsBookmarkSet(3)) << "bookmarks belong to the active view";
  Score.GotoBookmark(3);

  // Bookmarks went to one view; the three calls below must reach both, each once and in this
  // order.
  View.Calls.clear();
  Second.Calls.clear();
  Score.UpdateScrollBars();
  Score.InvalidateAddState();
  Score.TickWindows();
  const std::vector<std::string> Expected{"UpdateScrollRanges", "InvalidatePageBar",
                                          "CaretTimerTick"};
  EXPECT_EQ(View.Calls, Expected);
  EXPECT_EQ(Second.Calls, Expected);

  TNvScore Lonely;
  EXPECT_FALSE(Lonely.IsBookmarkSet(3));
  Lonely.SetBookmark(3);
}

} // namespace
} // namespace nv::test
