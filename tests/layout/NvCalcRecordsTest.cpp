// The layout records: an item's chain of records from its layout-record
// link (also when the link or a next field outlived the recalculation that
// set it), the model objects behind a record, signature lengths, the
// painters' unit rule and the per-tick entries of a column.
#include <gtest/gtest.h>

#include <vector>

#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Exceptions.h"
#include "support/FakeItemOwner.h"

namespace nv {
namespace {

class ChainTest : public ::testing::Test
{
protected:
  ChainTest() : Owner(itNone, false)
  {
    Mark = new TNvMark(&Owner);
    Other = new TNvMark(&Owner);
  }

  // A record for Item in Column, chained as the builders do.
  TNvCalcItem &Make(TNvCalcOwner &Holder, TNvItem &Item)
  {
    TNvCalcItem &R = Holder.Records.Take(&Item, nullptr, 0, true);
    ChainCalcItem(Item, R);
    return R;
  }

  std::vector<PNvCalcItem> Chain(const TNvItem &Item)
  {
    std::vector<PNvCalcItem> Result;
    for (PNvCalcItem R = FirstCalcItem(Item); R; R = NextCalcItem(*R))
      Result.push_back(R);
    return Result;
  }

  test::TFakeItemOwner Owner;
  TNvMark *Mark;
  TNvMark *Other;
  TNvCalcColumn Column1, Column2;
};

TEST_F(ChainTest, AnItemsRecordsChainFromItsNewestAcrossColumns)
{
  EXPECT_EQ(FirstCalcItem(*Mark), nullptr);
  TNvCalcItem &A = Make(Column1, *Mark);
  Make(Column1, *Other);
  TNvCalcItem &B = Make(Column2, *Mark);
  TNvCalcItem &C = Make(Column2, *Mark);
  EXPECT_EQ(Mark->CalcItem(), &C);
  EXPECT_EQ(Chain(*Mark), (std::vector<PNvCalcItem>{&C, &B, &A}));
  EXPECT_EQ(CalcItemCount(*Mark), 3);
  EXPECT_EQ(CalcItemCount(*Other), 1);

  // Chaining the newest record again changes nothing (no loop).
  ChainCalcItem(*Mark, C);
  EXPECT_EQ(CalcItemCount(*Mark), 3);
}

TEST_F(ChainTest, TheChainEndsAtARecordOfAnEarlierBuild)
{
  Make(Column1, *Mark);
  TNvCalcItem &B = Make(Column2, *Mark);
  // Column 1 is built again and its record goes to another item; column 2
  // stays as it was (a recalculation from a later page, say).
  Column1.Reset();
  TNvCalcItem &Reused = Make(Column1, *Other);
  EXPECT_EQ(Chain(*Mark), (std::vector<PNvCalcItem>{&B}));
  EXPECT_EQ(Chain(*Other), (std::vector<PNvCalcItem>{&Reused}));
}

TEST_F(ChainTest, AStaleLinkAnswersNothingAndIsNeverChainedOnto)
{
  TNvCalcItem &Old = Make(Column1, *Mark);
  // The next recalculation does not lay the mark out, and its old record
  // is taken for another item: the mark's link still points at it.
  Column1.Reset();
  TNvCalcItem &Now = Make(Column1, *Other);
  ASSERT_EQ(&Now, &Old);
  ASSERT_EQ(Mark->CalcItem(), &Old);
  EXPECT_EQ(FirstCalcItem(*Mark), nullptr);
  EXPECT_EQ(CalcItemCount(*Mark), 0);

  // The same record taken again for the same item without clearing the
  // link first: it must not chain to itself.
  Column1.Reset();
  TNvCalcItem &Again = Make(Column1, *Mark);
  ASSERT_EQ(&Again, &Old);
  EXPECT_EQ(Again.Next, nullptr);
  EXPECT_EQ(CalcItemCount(*Mark), 1);
}

TEST_F(ChainTest, APageObjectChainsToItsRecordOnThePreviousPage)
{
  TNvCalcPage Page1, Page2, Page3;
  TNvCalcItem &P1 = Make(Page1, *Mark);
  TNvCalcItem &P2 = Make(Page2, *Mark);
  TNvCalcItem &P3 = Make(Page3, *Mark);
  EXPECT_EQ(Chain(*Mark), (std::vector<PNvCalcItem>{&P3, &P2, &P1}));
  EXPECT_EQ(P2.OwnerPage(), &Page2);
  EXPECT_EQ(P2.OwnerColumn(), nullptr);
  EXPECT_EQ(Make(Column1, *Other).OwnerColumn(), &Column1);
}

TEST(CalcItem, TheModelObjectBehindARecordFollowsItsKind)
{
  test::TFakeItemOwner Owner(itNone, false);
  TNvMark *Mark = new TNvMark(&Owner);
  TNvScore Score;
  TNvPart *Part = Score.AddPiece()->AddPart();
  TNvStaff *Staff = Part->AddStaff();
  TNvMeasure *Measure = Part->AddMeasure();

  TNvCalcItem R;
  R.Item = Mark;
  for (uint8_t Kind : {kCalcSymbol, kCalcStem, kCalcBeam}) {
    R.Kind = Kind;
    EXPECT_EQ(R.AsItem(), Mark);
    EXPECT_EQ(R.AsStaff(), nullptr);
    EXPECT_EQ(R.AsMeasure(), nullptr);
  }
  R.Kind = kCalcConnector;
  R.Item = Staff;
  EXPECT_EQ(R.AsItem(), nullptr);
  EXPECT_EQ(R.AsStaff(), Staff);
  R.Kind = kCalcStaffMarker;
  R.Item = Measure;
  EXPECT_EQ(R.AsItem(), nullptr);
  EXPECT_EQ(R.AsMeasure(), Measure);
  EXPECT_EQ(R.OwnerColumn(), nullptr);
  EXPECT_EQ(R.OwnerPage(), nullptr);
}

TEST(CalcRecords, SignatureLengthsAreBoundedAndNeverDivideByZero)
{
  struct Case
  {
    uint16_t Word;
    uint16_t Ticks;
  };
  const Case Cases[] = {
      {0x0404, 512},
      {0x0304, 384},
      {0x0608, 384},
      {0x0302, 768},
      {0x0103, 170},
      {0x0000, 0},
      {0x0400, 0},
      {0x0001, 0},
      {0x7F01, 65024},
      {0x8001, 65535}, // 128/1 is 65536 ticks: held at the longest column, not
                       // wrapped to 0
      {0xFF01, 65535},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(SignatureLength(C.Word), C.Ticks) << std::hex << C.Word;
}

TEST(CalcRecords, InternalUnitsToDevicePixelsRoundTowardMinusInfinity)
{
  struct Case
  {
    int32_t Value, Scale, Pixels;
  };
  const Case Cases[] = {
      {48, 100, 6},   {47, 100, 5},
      {0, 100, 0},    {-1, 100, -1},
      {-8, 100, -1},  {-9, 100, -2},
      {96, 150, 18},  {100, 50, 6},
      {-100, 50, -7}, {2000000000, 200, 500000000}, // no overflow in the product
  };
  for (const Case &C : Cases)
    EXPECT_EQ(InternalToDevice(C.Value, C.Scale), C.Pixels) << C.Value << " at " << C.Scale;
}

TEST(CalcRecords, TickEntriesHoldTwoExtentsOrAnOffset)
{
  TNvCalcColumn Column;
  EXPECT_EQ(Column.TickX(0), 0) << "no array yet";
  EXPECT_EQ(Column.TickLeftExtent(3), 0);
  EXPECT_THROW(Column.SetTickX(0, 1), Exception);

  Column.PrepareTicks(8);
  Column.SetTickExtents(0, 0xFFFF, 1);
  Column.SetTickExtents(8, 2, 0xFFFF);
  EXPECT_EQ(Column.TickLeftExtent(0), 0xFFFF);
  EXPECT_EQ(Column.TickRightExtent(0), 1);
  EXPECT_EQ(Column.TickLeftExtent(8), 2);
  EXPECT_EQ(Column.TickRightExtent(8), 0xFFFF);

  Column.SetTickX(4, 1234);
  Column.SetTickX(8, 5000);
  EXPECT_EQ(Column.TickX(4), 1234);
  // Reading past either end answers the nearest tick; writing there raises.
  EXPECT_EQ(Column.TickX(9), 5000);
  EXPECT_EQ(Column.TickX(100000), 5000);
  EXPECT_EQ(Column.TickX(-3), Column.TickX(0));
  EXPECT_THROW(Column.SetTickX(9, 1), Exception);
  EXPECT_THROW(Column.SetTickExtents(-1, 1, 1), Exception);
}

TEST(CalcRecords, NewSubRecordsStartAsTheBuildersExpect)
{
  const TNvColumnEvent Event;
  EXPECT_EQ(Event.Level1, 64);
  EXPECT_EQ(Event.Level2, 64);
  EXPECT_EQ(Event.State, 0);
  const TNvTimeSlot Slot;
  EXPECT_EQ(Slot.Item, nullptr);
  EXPECT_EQ(Slot.Value | Slot.Kind | Slot.Flag, 0);
  const TNvCalcItem Record;
  EXPECT_EQ(Record.Size, 100);
  EXPECT_EQ(Record.Kind, kCalcSymbol);
}

} // namespace
} // namespace nv
