// The play order that every recalculation builds through the playback
// hooks, over columns made by the layout itself.
#include "layout/LayoutFixture.h"
#include "model/NvPlaybackHooks.h"

namespace nv {
namespace {

class RecalculatedOrderTest : public test::LayoutFixture
{
};

TEST_F(RecalculatedOrderTest, ARecalculationUnfoldsTheRepeatWithTheColumnsTimes)
{
  AddPart(1, 3);
  ColumnMark(1, itRepeatEnd, 0);
  Score.SetAutoMeasure(false); // no filler columns after the music
  Score.Recalculate(0);
  ASSERT_EQ(Piece->BuiltColumns, 3);
  const TNvPlayOrder &Order = Piece->PlayOrder;
  ASSERT_EQ(Order.InUse, 5);
  const int Columns[] = {0, 1, 0, 1, 2};
  double Time = 0;
  for (int K = 0; K < 5; ++K) {
    const TNvPlayEntry &Entry = Order.Entries[static_cast<size_t>(K)];
    EXPECT_EQ(Entry.Column, Columns[K]);
    EXPECT_DOUBLE_EQ(Entry.StartTime, Time);
    Time += Piece->ColumnRecords()[static_cast<size_t>(Columns[K])]->Duration;
  }
  EXPECT_GT(Time, 0);
  EXPECT_DOUBLE_EQ(Order.EndTime, Time);
}

// The empty columns that fill the last page are not music: playing stops at
// the end of the piece's own measures.
TEST_F(RecalculatedOrderTest, FillerColumnsAfterTheMusicAreNotPlayed)
{
  AddPart(1, 3);
  Score.SetAutoMeasure(true);
  Score.Recalculate(0);
  ASSERT_GT(Piece->BuiltColumns, 3) << "the page is filled with empty columns";
  const TNvPlayOrder &Order = Piece->PlayOrder;
  ASSERT_EQ(Order.InUse, 3);
  double Time = 0;
  for (int K = 0; K < 3; ++K)
    Time += Piece->ColumnRecords()[static_cast<size_t>(K)]->Duration;
  EXPECT_DOUBLE_EQ(Order.EndTime, Time);
  EXPECT_DOUBLE_EQ(Piece->ColumnRecords()[3]->FirstPlayStart, Time);
}

} // namespace
} // namespace nv
