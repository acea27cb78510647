// The score's nested update lock: requests made under it only lower the
// pending start page, and the outermost EndUpdate recalculates once and
// carries out the repaints the views deferred.
#include "ScoreFixture.h"

namespace nv::test {
namespace {

class UpdateLockTest : public ScoreFixture
{
};

TEST_F(UpdateLockTest, NestedLockRecalculatesOnceFromTheLowestRequestedPage)
{
  const int Before = Score.RecalculationCount();
  Score.BeginUpdate();
  Score.BeginUpdate();
  // The pending page goes to 5, then down to 2, and 9 leaves it there. Starting from the lowest
  // page covers the other requests too.
  Score.Recalculate(5);
  Score.Recalculate(2);
  Score.Recalculate(9);
  EXPECT_EQ(Score.PendingPage(), 2);
  Score.EndUpdate();
  // The inner EndUpdate just lowers the lock from 2 to 1; the work waits for the outer one.
  EXPECT_EQ(Score.RecalculationCount(), Before);
  EXPECT_EQ(Score.UpdateLock(), 1);
  Score.EndUpdate();
  EXPECT_EQ(Score.RecalculationCount(), Before + 1);
  EXPECT_EQ(Score.LastRecalculationPage(), 2);
  EXPECT_EQ(Score.UpdateLock(), 0);
  EXPECT_EQ(Score.PendingPage(), -1);
  EXPECT_EQ(Host.Named("Recalculate").size(), 1u);
}

TEST_F(UpdateLockTest, UnmatchedEndUpdateLeavesTheLockAtZero)
{
  const int Before = Score.RecalculationCount();
  // The lock must not drop below zero, or the next BeginUpdate would bring it to 0 and hold
  // nothing back.
  Score.EndUpdate();
  EXPECT_EQ(Score.UpdateLock(), 0);
  EXPECT_EQ(Score.RecalculationCount(), Before) << "nothing pending, nothing to do";

  // A page left pending is still carried out by an unmatched EndUpdate.
  Score.SetPendingPage(3);
  Score.EndUpdate();
  EXPECT_EQ(Score.UpdateLock(), 0);
  EXPECT_EQ(Score.RecalculationCount(), Before + 1);
  EXPECT_EQ(Score.LastRecalculationPage(), 3);
}

TEST_F(UpdateLockTest, RepaintsAreDeferredAndDoneOncePerView)
{
  TFakeScoreView Second;
  Score.AttachWindow(&Second);
  Score.BeginUpdate();
  Score.InvalidateWindows();
  Score.InvalidateWindows();
  Score.InvalidateRules();
  // Under the lock a view just remembers that a repaint is due. Two requests leave the same single
  // mark, so each view repaints once at the end.
  EXPECT_EQ(View.PageInvalidations + Second.PageInvalidations, 0);
  EXPECT_TRUE(View.PageRepaintPending());
  Score.EndUpdate();
  EXPECT_EQ(View.PageInvalidations, 1);
  EXPECT_EQ(Second.PageInvalidations, 1);
  EXPECT_EQ(View.RulesInvalidations, 1);
  EXPECT_FALSE(View.PageRepaintPending());
  EXPECT_FALSE(Second.RulesRepaintPending());
}

TEST_F(UpdateLockTest, OnlyFlaggedRulersAreRepaintedAtTheEnd)
{
  Score.BeginUpdate();
  // The rulers were not asked for, so the end of the update must not touch them.
  Score.InvalidateWindows();
  View.Calls.clear();
  Score.EndUpdate();
  EXPECT_EQ(View.Calls, (std::vector<std::string>{"InvalidateView"}));
}

TEST_F(UpdateLockTest, RecalculationRebuildsEveryViewAndReportsToTheHost)
{
  const int Before = View.PageListRebuilds;
  // A negative page is raised to 0, and without a lock the work is done at once.
  Score.Recalculate(-5);
  EXPECT_EQ(Score.LastRecalculationPage(), 0);
  EXPECT_EQ(View.PageListRebuilds, Before + 1);
  EXPECT_EQ(Score.DocumentVersion, TNvScore::LaidOutVersion);
  EXPECT_EQ(Host.Named("Recalculate").size(), 1u);

  // This silences the event to the host.
  Score.SuppressRecalculateEvent = true;
  Score.Recalculate(0);
  EXPECT_EQ(Host.Named("Recalculate").size(), 1u);
}

TEST_F(UpdateLockTest, NothingIsRecalculatedWhileTheScoreLoads)
{
  const int Before = Score.RecalculationCount();
  Score.BeginLoading();
  // A request made during loading is dropped, not postponed: Loaded does not make up for it.
  Score.Recalculate(0);
  Score.Loaded();
  EXPECT_EQ(Score.RecalculationCount(), Before);
}

TEST(ScoreConstruction, AFirstRecalculationRunsOverTheEmptyScore)
{
  TNvScore Score;
  // The constructor itself recalculates once, so counts start at 1; that is why the tests compare
  // with a count taken beforehand.
  EXPECT_EQ(Score.RecalculationCount(), 1);
  EXPECT_EQ(Score.PieceCount(), 0);
}

} // namespace
} // namespace nv::test
