// Rests in the part-column walk: the whole-measure rest in 3/4 in every
// measure (the first one under the piece's initial signature included),
// half and shorter rests, the content kind of the column, dots, time slots
// and end ticks, and the same records from two recalculations.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "PartColumnFixture.h"
#include "layout/NvColumnBuild.h"
#include "model/NvTypes.h"
#include "model/items/NvMark.h"
#include "model/score/NvPart.h"
#include "model/score/NvStaff.h"
#include "platform/graphics/TextMeasure.h"

namespace nv {
namespace {

// Expected widths are measured here with the music face at 144 and 96 pixels per inch, so the
// tests follow whatever font is installed instead of fixing glyph widths as numbers.
int RestGlyphWidth(int Glyph)
{
  TFont Font;
  Font.SetName(MusicFaceName);
  Font.SetPixelsPerInch(96);
  Font.SetSize(144);
  return CharWidth(Font, static_cast<char32_t>(Glyph));
}

// The third value is a width, not a right edge: these boxes are relative to the rest's tick and
// have not been placed on the page.
auto BoxOf(const TNvCalcItem &R)
{
  return std::make_tuple(R.Bounds.Left, R.Bounds.Top, R.Bounds.Right, R.Bounds.Bottom);
}

class RestsTest : public test::PartColumnFixture
{
protected:
  int Y() { return StaffSpaceOf(Score(), 100); }
};

// The signature 0x0304 is three quarters of 128 ticks, hence the column length of 384. The box
// begins one space below the top line, on the second line, and hangs half a space down from it.
TEST_F(RestsTest, WholeMeasureRestInThreeFourHangsFromTheSecondLineInEveryMeasure)
{
  Make({1}, 2);
  SetSignature(0x0304);
  TNvPause &First = M->AddRest(0, 384, 0, 0, 0);
  TNvPause &Second = M->AddRest(0, 384, 0, 0, 1);
  Layout();
  const int Y = this->Y();
  for (int Index = 0; Index < 2; ++Index) {
    SCOPED_TRACE(Index);
    const TNvPause &Rest = Index == 0 ? First : Second;
    ASSERT_EQ(Column(Index).Length, 384);
    const auto Own = Records(Rest);
    ASSERT_EQ(Own.size(), 1u);
    EXPECT_EQ(Own[0]->OwnerColumn(), &Column(Index));
    EXPECT_EQ(BoxOf(*Own[0]), std::make_tuple(-24, Y, Y, Y + Y / 2));
    EXPECT_EQ(Own[0]->LeftExtent, 3);
    EXPECT_EQ(Own[0]->RightExtent, 3);
    EXPECT_EQ(Own[0]->Tick, 0);
    const auto Slots = SlotsOf(Rest, Index);
    ASSERT_EQ(Slots.size(), 1u);
    EXPECT_EQ(Slots[0].Tick, 0);
    // A lone rest makes the column one of rests; two rests in a measure no longer do, as a later
    // test shows.
    EXPECT_EQ(Column(Index).ContentKind(), kContentRests);
    EXPECT_EQ(Column(Index).Parts.Items(0)->Voices.Items(0)->EndTick, 384);
    EXPECT_EQ(Rest.VoiceAddress.Staff, 0);
  }
}

// Quarter and shorter rests are centred on their tick and span the four spaces of the staff, while
// the long ones start at a fixed -24. For a quarter glyph 40 wide, flag 0x01 moves the left side
// from -20 to -20 + 40 + 8 = 28 and leaves the width at 40.
TEST_F(RestsTest, BoxesAndExtentsByValue)
{
  const int Y = this->Y();
  const int Quarter = RestGlyphWidth('M');
  const int Eighth = RestGlyphWidth('N');
  struct Case
  {
    int Value;
    std::tuple<int, int, int, int> Box;
    int Left, Right;
    uint8_t Flags = 0;
  };
  const Case Cases[] = {
      {512, {-24, Y, Y, Y + Y / 2}, 3, 3},
      {256, {-24, 2 * Y - Y / 2, 48, 2 * Y}, 3, 3},
      {128, {-Quarter / 2, 0, Quarter, 4 * Y}, 3, 4},
      {64, {-Eighth / 2, 0, Eighth, 4 * Y}, 4, 4},
      // Shifted right of its tick by its width and 8; enclosed: 3 wider.
      {128, {-Quarter / 2 + Quarter + 8, 0, Quarter, 4 * Y}, 3, 7, 0x01},
      {128, {-Quarter / 2, 0, Quarter, 4 * Y}, 6, 7, 0x04},
  };
  for (const Case &C : Cases) {
    // Value and flags go into one number, so the three quarter rests stay apart in a failure:
    // 32768, 32769 and 32772.
    SCOPED_TRACE(C.Value * 256 + C.Flags);
    Make({1}, 1);
    TNvPause &Rest = M->AddRest(0, C.Value);
    Rest.SetFlags(C.Flags);
    Layout();
    const PNvCalcItem R = FirstCalcItem(Rest);
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(BoxOf(*R), C.Box);
    EXPECT_EQ(R->LeftExtent, C.Left);
    EXPECT_EQ(R->RightExtent, C.Right);
  }
}

// The 256th to the 1024th rest are glyphs of their own, each wider by its
// hook: the box measures the glyph drawn.
TEST_F(RestsTest, TheShortestRestsMeasureTheirOwnGlyphs)
{
  int Previous = 0;
  for (uint8_t Hooks = 0; Hooks <= 3; ++Hooks) {
    SCOPED_TRACE(int{Hooks});
    Make({1}, 1);
    // The value stays 4, a 128th of a 512-tick whole note; the hooks alone pick the glyph.
    TNvPause &Rest = M->AddRest(0, 4);
    Rest.SetHooksBeyond128th(Hooks);
    Layout();
    const PNvCalcItem R = FirstCalcItem(Rest);
    ASSERT_NE(R, nullptr);
    // The glyphs have consecutive codes, so three hooks measure 'U'.
    const int Width = RestGlyphWidth('R' + Hooks);
    EXPECT_EQ(R->Bounds.Right, Width);
    EXPECT_GT(Width, Previous);
    Previous = Width;
  }
}

// Here both rests lie a line lower than on an ordinary staff, the whole rest under 2 * T and the
// half rest on top of 3 * T. Heights follow the line distance, but the width remains 48.
TEST_F(RestsTest, LongRestsOnATablatureStaffHangByTheLineDistance)
{
  Make({1}, 2);
  Part().GetStaff(0)->Block().SetU8(2, 1);
  TNvPause &WholeRest = M->AddRest(0, 512, 0, 0, 0);
  TNvPause &Half = M->AddRest(0, 256, 0, 0, 1);
  Layout();
  const int T = TablatureLineDistanceOf(Score(), 100);
  EXPECT_EQ(BoxOf(*FirstCalcItem(WholeRest)), std::make_tuple(-24, 2 * T, 48, T / 2 + 2 * T));
  EXPECT_EQ(BoxOf(*FirstCalcItem(Half)), std::make_tuple(-24, 3 * T - T / 2, 48, 3 * T));
}

// B would end at 256, yet the voice's end tick stays at 128, where the visible rest ends. The
// hidden rest still gets its time slot.
TEST_F(RestsTest, TwoRestsMakeNotesContentAndHiddenRestsLeaveTheEndTick)
{
  TNvPause &A = M->AddRest(0, 128);
  TNvPause &B = M->AddRest(128, 128);
  B.SetFlags(TNvPause::pfHidden);
  Layout();
  EXPECT_EQ(Column().ContentKind(), kContentNotes);
  EXPECT_EQ(Column().Parts.Items(0)->Voices.Items(0)->EndTick, 128);
  ASSERT_EQ(SlotsOf(A).size(), 1u);
  ASSERT_EQ(SlotsOf(B).size(), 1u);
  EXPECT_EQ(SlotsOf(B)[0].Tick, 128);
}

TEST_F(RestsTest, DotsOfAHalfRestStandBesideItAndWidenIt)
{
  TNvPause &Rest = M->AddRest(0, 256);
  auto *Dots = static_cast<TNvMark *>(CreateItemOfKind(itDots, &Rest));
  Dots->SetValue(1);
  Layout();
  const PNvCalcItem R = FirstCalcItem(Rest);
  const PNvCalcItem D = FirstCalcItem(*Dots);
  ASSERT_NE(R, nullptr);
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(R->RightExtent, 3 + 2 * 6);
  // The rest's Right is its width, so the sum is its right edge: -24 + 48 = 24 for a half rest.
  EXPECT_EQ(D->Bounds.Left, R->Bounds.Left + R->Bounds.Right);
  EXPECT_EQ(D->Bounds.Right, 2 * 48);
  EXPECT_EQ(D->Bounds.Top, R->Bounds.Top + 32);
}

TEST_F(RestsTest, TwoRecalculationsGiveTheSameRecords)
{
  Make({1}, 2);
  TNvPause &Rest = M->AddRest(0, 512, 0, 0, 1);
  M->AddRest(0, 128);
  Layout();
  // The box is kept as values, so the comparison needs no record of the first run to survive the
  // second.
  const auto Before = BoxOf(*FirstCalcItem(Rest));
  const size_t Slots = Column(1).TimeSlots.size();
  Layout();
  EXPECT_EQ(BoxOf(*FirstCalcItem(Rest)), Before);
  EXPECT_EQ(Column(1).TimeSlots.size(), Slots);
  EXPECT_EQ(Records(Rest).size(), 1u);
}

} // namespace
} // namespace nv
