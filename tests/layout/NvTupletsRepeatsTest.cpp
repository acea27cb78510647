// Tuplets, beat and measure repeats, grace groups and tremolos in the
// part-column walk: the tuplet's bracket ends, the slots that a repeat
// copies so that the repeated music plays (the same after every
// recalculation), the repeat mark's box and extents, and the records that
// join the tick group.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "PartColumnFixture.h"
#include "layout/NvColumnBuild.h"
#include "model/NvTypes.h"
#include "model/items/NvMark.h"

namespace nv {
namespace {

using test::MakePitch;

// The tests place marks and notes through M, run Layout() and compare the marks' records and the
// columns' time slots with worked-out numbers. A repeat adds slots that still point to the
// original note, so looking up that note in a later column finds its copies there. Ticks are
// relative to the column that holds the slot.
class TupletsRepeatsTest : public test::PartColumnFixture
{
protected:
  // Keeps the order of the slots, so a comparison checks their number and sequence as well as
  // their ticks.
  std::vector<int> Ticks(const TNvItem &Item, int ColumnIndex = 0)
  {
    std::vector<int> Result;
    for (const TNvTimeSlot &Slot : SlotsOf(Item, ColumnIndex))
      Result.push_back(Slot.Tick);
    return Result;
  }
};

TEST_F(TupletsRepeatsTest, TupletBracketEndsAtTheOffsets)
{
  for (const int Scale : {100, 200}) {
    SCOPED_TRACE(Scale);
    Make({1}, 1);
    Score().SetScale(Scale);
    M->AddNote(0, 128, MakePitch(4, 0));
    TNvMark &Tuplet = M->AddMark(itTuplet, 0, 3);
    Tuplet.SetXOffset(100);
    Tuplet.SetYOffset(10);
    Layout();
    const PNvCalcItem R = FirstCalcItem(Tuplet);
    ASSERT_NE(R, nullptr);
    // Whole only for multiples of 100; a scale of 150 would be cut to 1.
    const int S = Scale / 100;
    // At 100 the bracket runs from -32 + 100 = 68 to 132 at height 10; at 200 it runs from 136 to
    // 264 at height 20. XOffset moves the left end only, while YOffset sets both heights.
    EXPECT_EQ(std::make_tuple(R->Anchors.Left, R->Anchors.Top, R->Anchors.Right, R->Anchors.Bottom),
              std::make_tuple(-32 * S + 100 * S, 10 * S, 132 * S, 10 * S));
    EXPECT_EQ(Tuplet.VoiceAddress.Staff, 0);
  }
}

TEST_F(TupletsRepeatsTest, BeatRepeatCopiesTheNotesBeforeIt)
{
  TNvNote &Before = M->AddNote(128, 128, MakePitch(4, 0));
  TNvNote &Earlier = M->AddNote(0, 128, MakePitch(4, 2));
  // A repeat at 256 of length 128 covers the beat [128, 256), so the note at 128 sounds again at
  // 256 and the one at 0 does not.
  TNvMark &Repeat = M->AddMark(itSlashRepeat, 256, 128);
  Repeat.SetKind(1);
  Layout();
  EXPECT_EQ(Ticks(Before), (std::vector<int>{128, 256}));
  EXPECT_EQ(Ticks(Earlier), (std::vector<int>{0})) << "outside the repeated beat";
  const PNvCalcItem R = FirstCalcItem(Repeat);
  ASSERT_NE(R, nullptr);
  const int Y = StaffSpaceOf(Score(), 100);
  // Right holds a width here: the box starts at -72 and is 144 wide, so it is centred on its tick.
  // It spans two staff spaces in height.
  EXPECT_EQ(std::make_tuple(R->Bounds.Left, R->Bounds.Top, R->Bounds.Right, R->Bounds.Bottom),
            std::make_tuple(-72, Y, 144, 3 * Y));
  EXPECT_EQ(std::make_pair(int{R->LeftExtent}, int{R->RightExtent}), std::make_pair(9, 9));
  // The voice ends at 256 + 128 = 384, so the repeat counts towards its end although no note is
  // written there.
  EXPECT_EQ(Column().Parts.Items(0)->Voices.Items(0)->EndTick, 384);
}

TEST_F(TupletsRepeatsTest, BeatRepeatAtTheMeasureStartCopiesThePreviousMeasureEveryTime)
{
  Make({1}, 3);
  TNvNote &Last = M->AddNote(384, 128, MakePitch(4, 0), 0, 0, 1);
  // The beat before tick 0 is [-128, 0), which is [384, 512) of measure 1; its note therefore
  // moves to 384 - 512 + 128 = 0 in column 2.
  TNvMark &Repeat = M->AddMark(itSlashRepeat, 0, 128, 0, 0, 2);
  Repeat.SetKind(1);
  // If copies outlived a recalculation, the second pass would find {0, 0} in column 2.
  for (int Pass = 0; Pass < 2; ++Pass) {
    SCOPED_TRACE(Pass);
    Layout();
    EXPECT_EQ(Ticks(Last, 1), (std::vector<int>{384}));
    EXPECT_EQ(Ticks(Last, 2), (std::vector<int>{0}));
  }
}

TEST_F(TupletsRepeatsTest, BeatRepeatAcrossTheBarlineKeepsTheOrderOfTheRepeatedBeat)
{
  Make({1}, 2);
  // Seen from measure 1 this note starts at 448 - 512 = -64, and the repeat moves it by 128 to 64.
  // The measure's own note goes from 0 to 128 in the same way.
  TNvNote &Before = M->AddNote(448, 64, MakePitch(4, 0), 0, 0, 0);
  TNvNote &Own = M->AddNote(0, 64, MakePitch(4, 2), 0, 0, 1);
  TNvMark &Repeat = M->AddMark(itSlashRepeat, 64, 128, 0, 0, 1);
  Repeat.SetKind(1);
  Layout();
  // The beat [-64, 64) is repeated at [64, 192): the previous measure's
  // part first, then this measure's.
  EXPECT_EQ(Ticks(Before, 1), (std::vector<int>{64}));
  EXPECT_EQ(Ticks(Own, 1), (std::vector<int>{0, 128}));
}

TEST_F(TupletsRepeatsTest, MeasureRepeatPlaysThePreviousMeasure)
{
  Make({1}, 3);
  TNvNote &Note = M->AddNote(128, 256, MakePitch(4, 0), 0, 0, 0);
  M->AddMark(itMeasureRepeat, 0, 0, 0, 0, 1);
  TNvMark &Two = M->AddMark(itMeasureRepeat, 0, 0, 0, 0, 2);
  Two.SetFlags(0x01);
  Layout();
  EXPECT_EQ(Ticks(Note, 1), (std::vector<int>{128}));
  EXPECT_EQ(Ticks(Note, 2), (std::vector<int>{128})) << "two measures back";
  const PNvCalcItem R = FirstCalcItem(Two);
  ASSERT_NE(R, nullptr);
  // The record stands at tick 1 although the mark itself was placed at 0, and it is listed among
  // the column's carried records.
  EXPECT_EQ(R->Tick, 1);
  EXPECT_NE(std::find(Column(2).Carried.begin(), Column(2).Carried.end(), R),
            Column(2).Carried.end());
}

TEST_F(TupletsRepeatsTest, GraceGroupAndStaffTremoloJoinTheTickGroup)
{
  // Created directly under the measure with its start set by hand, in place of the builder's
  // AddMark.
  auto *Group = static_cast<TNvVorschlag *>(CreateItemOfKind(itVorschlag, &Measure()));
  Group->SetStart(128);
  TNvMark &Tremolo = M->AddMark(itTremolo, 256, 2);
  M->AddNote(128, 128, MakePitch(4, 0));
  M->AddNote(256, 128, MakePitch(4, 0));
  Layout();
  const PNvCalcItem G = FirstCalcItem(*Group);
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->Tick, 128);
  const PNvCalcItem T = FirstCalcItem(Tremolo);
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->Tick, 256);
  bool Event = false;
  // One matching event is enough, and it must name both the tremolo and its tick.
  for (const TNvColumnEvent &E : Column().Events)
    Event |= E.Item == &Tremolo && E.Tick == 256;
  EXPECT_TRUE(Event);
}

TEST_F(TupletsRepeatsTest, TremoloOnANoteStandsOnTheStem)
{
  TNvNote &Note = M->AddNote(0, 128, MakePitch(4, 0));
  // The mark is a child of the measure, not of the note; it gets the note's staff and voice below.
  auto *Tremolo = static_cast<TNvMark *>(CreateItemOfKind(itTremolo, &Measure()));
  Tremolo->SetFlags(0x10);
  Tremolo->SetValue(3);
  Tremolo->SetStaffVoice(Note.StaffVoice());
  Layout();
  const PNvCalcItem R = FirstCalcItem(*Tremolo);
  ASSERT_NE(R, nullptr);
  const PNvCalcItem H = Head(Note);
  // The height grows by 24 for each unit of the mark's value: 3 * 24 + 16 = 88.
  const int Height = 3 * 24 + 16;
  EXPECT_EQ(R->Bounds.Bottom - R->Bounds.Top, Height);
  // The box ends 32 above the head, so its top is 32 + 88 = 120 above the head's top.
  EXPECT_EQ(R->Bounds.Bottom, H->Bounds.Top - 32);
  EXPECT_EQ(R->Anchors.Top, R->Bounds.Top + 24);
}

} // namespace
} // namespace nv
