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

} // namespace
} // namespace nv
