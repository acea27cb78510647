// Ties and slurs in the part-column walk: a tie across the barline carried
// into the next column, a tie inside the measure that the next note reads
// as tied into, a slur's end height with the clef offset (counted once at
// any scale) or without it when the end note is in another measure, the end
// staff and voice kept in the note's staff, and a curve in two pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "PartColumnFixture.h"
#include "layout/NvColumnBuild.h"
#include "layout/NvStaffPitchState.h"
#include "model/NvTypes.h"

namespace nv {
namespace {

using test::MakePitch;

// Each test fills measures through M, hangs curves on notes with AddTie, runs Layout() and then
// reads back what it produced. The results are the curves' records, the Carried and PendingTies
// lists of the columns, the time slots and the notes' play flags. Make() builds a new score, so
// notes, curves and a signature have to be set after it. The mask below picks out the PlayFlags
// bit that marks a note as the target of a tie.
constexpr uint8_t kTiedInto = 0x80;

class TiesSlursTest : public test::PartColumnFixture
{
protected:
  // The curve is created under Note and starts with the note's own staff and voice as its end, so
  // a test has to change that only when it is about the end address. With a Span of 0 the curve
  // ends where the note ends.
  TNvLiga &AddTie(TNvNote &Note, int Span, uint8_t Flags)
  {
    auto *Tie = static_cast<TNvLiga *>(CreateItemOfKind(itLiga, &Note));
    Tie->SetSpan(static_cast<int16_t>(Span));
    Tie->SetFlags(Flags);
    Tie->SetEndStaffVoice(Note.StaffVoice());
    return *Tie;
  }
  // Compares addresses, so a match means the very same record is in the list, not one with equal
  // values.
  static bool Holds(const std::vector<PNvCalcItem> &List, const TNvCalcItem *R)
  {
    return std::find(List.begin(), List.end(), R) != List.end();
  }
};

TEST_F(TiesSlursTest, TieAcrossTheBarlineIsCarriedAsATieRecord)
{
  // In 4/4 and in a piece without a signature, whose columns last as long
  // as their notes: the next column carries the tie on by its own length.
  for (const uint16_t Signature : {uint16_t{0x0404}, uint16_t{0}}) {
    SCOPED_TRACE(Signature);
    Make({1}, 2);
    // Has to follow Make(), which sets 4/4 again on every new score.
    SetSignature(Signature);
    // The note ends at 384 + 128 = 512. That is the barline in 4/4, and without a signature it is
    // also the length the notes give the column, so both rounds expect column 1 to start at 512.
    TNvNote &Last = M->AddNote(384, 128, MakePitch(4, 4));
    TNvLiga &Tie = AddTie(Last, 0, TNvLiga::lfTie);
    TNvNote &Next = M->AddNote(0, 128, MakePitch(4, 4), 0, 0, 1);
    Layout();
    ASSERT_EQ(Column(1).StartTick, 512);
    const auto Own = Records(Tie);
    // One record serves both columns; the checks below find its address in both Carried lists.
    ASSERT_EQ(Own.size(), 1u);
    EXPECT_EQ(Own[0]->OwnerColumn(), &Column(0));
    // The tick counts on from the owner's column to its end and is not restarted at 0 for the next
    // one.
    EXPECT_EQ(Own[0]->Tick, 512);
    EXPECT_TRUE(Holds(Column(0).Carried, Own[0]));
    EXPECT_TRUE(Holds(Column(1).Carried, Own[0]));
    EXPECT_TRUE(Holds(Column(0).PendingTies, Own[0]));
    const int Top = Head(Last)->Bounds.Top;
    // Without lfBelow the curve lies 16 above the top of the head, both ends at the same height.
    EXPECT_EQ(Own[0]->Anchors.Top, Top - 16);
    EXPECT_EQ(Own[0]->Anchors.Bottom, Top - 16);
    EXPECT_EQ(SlotsOf(Next, 1).size(), 1u);
  }
}

TEST_F(TiesSlursTest, TieInsideTheMeasureTiesTheNextNoteAndPlaysBoth)
{
  TNvNote &First = M->AddNote(0, 128, MakePitch(4, 2));
  // With lfBelow the heights are taken from the bottom edge of the head, plus 16, since y grows
  // downwards.
  TNvLiga &Tie = AddTie(First, 0, TNvLiga::lfTie | TNvLiga::lfBelow);
  TNvNote &Second = M->AddNote(128, 128, MakePitch(4, 2));
  Layout();
  const PNvCalcItem R = FirstCalcItem(Tie);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->Tick, 128);
  EXPECT_FALSE(Holds(Column().Carried, R));
  EXPECT_TRUE(Holds(Column().PendingTies, R));
  EXPECT_EQ(R->Anchors.Top, Head(First)->Bounds.Bottom + 16);
  EXPECT_EQ(R->Anchors.Bottom, Head(First)->Bounds.Bottom + 16);
  // The flag belongs on the note that receives the tie, not on the one that carries the curve.
  EXPECT_TRUE(Second.PlayFlags & kTiedInto);
  EXPECT_FALSE(First.PlayFlags & kTiedInto);
  ASSERT_EQ(SlotsOf(First).size(), 1u);
  // The first slot keeps its own 128 and is not stretched to 256; the second note has a slot of
  // its own.
  EXPECT_EQ(SlotsOf(First)[0].Value, 128);
  ASSERT_EQ(SlotsOf(Second).size(), 1u);
  EXPECT_EQ(SlotsOf(Second)[0].Tick, 128);
}

TEST_F(TiesSlursTest, SlurEndHeightCountsTheClefOffsetOnceAtAnyScale)
{
  for (const int Scale : {100, 200}) {
    SCOPED_TRACE(Scale);
    Make({1}, 2);
    Score().SetScale(Scale);
    TNvNote &Start = M->AddNote(0, 128, MakePitch(4, 0));
    // The span counts from the start of the note: 0 + 256 = 256, the tick of the next note and
    // still inside this measure.
    TNvLiga &Slur = AddTie(Start, 256, 0);
    Slur.SetEndY(10);
    M->AddNote(256, 128, MakePitch(4, 4));
    TNvNote &Late = M->AddNote(384, 128, MakePitch(4, 0));
    // Here 384 + 256 = 640 passes the measure's end at 512, so the end note is in another column.
    TNvLiga &Out = AddTie(Late, 256, 0);
    Out.SetEndY(10);
    Layout();
    const int Y = StaffSpaceOf(Score(), 100);
    const int ClefOffset = NoteStaffPosition(Start) - 45 + PitchIndex(Start.Pitch());
    const PNvCalcItem R = FirstCalcItem(Slur);
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(R->Tick, 256);
    // EndY follows the scale, 10 becoming 20 at 200. ClefOffset counts half staff spaces and gets
    // no Scale factor of its own; the product is formed before halving, so an odd offset loses
    // nothing early.
    EXPECT_EQ(R->Anchors.Bottom, 10 * Scale / 100 + ClefOffset * Y / 2);
    EXPECT_FALSE(Holds(Column().PendingTies, R)) << "a slur longer than its note ties nothing";
    const PNvCalcItem Carried = FirstCalcItem(Out);
    ASSERT_NE(Carried, nullptr);
    EXPECT_TRUE(Holds(Column().Carried, Carried));
    EXPECT_EQ(Carried->Anchors.Bottom, 10 * Scale / 100) << "no clef term past the column";
  }
}

TEST_F(TiesSlursTest, EndStaffAndVoiceStayInsideTheNotesStaff)
{
  Make({2, 1}, 1);
  TNvNote &Note = M->AddNote(0, 128, MakePitch(4, 0), 0, 1);
  TNvLiga &Tie = AddTie(Note, 0, TNvLiga::lfTie);
  // Staff 1 exists, so the address changes because it leaves the note's staff, not because the
  // staff is absent. Voice 3 does not exist on staff 0, which has voices 0 and 1.
  Tie.SetEndStaffVoice(MakeStaffVoice(1, 3));
  Layout();
  // The layout writes the corrected address back into the curve itself.
  EXPECT_EQ(Tie.EndStaffVoice(), MakeStaffVoice(0, 1));
}

TEST_F(TiesSlursTest, CurveInTwoPiecesHasASecondRecordForItsEnd)
{
  TNvNote &Note = M->AddNote(0, 128, MakePitch(4, 0));
  TNvLiga &Tie = AddTie(Note, 0, TNvLiga::lfTwoPieces);
  Tie.SetStartX(8);
  Tie.SetEndX(24);
  M->AddNote(128, 128, MakePitch(4, 0));
  Layout();
  const PNvCalcItem First = FirstCalcItem(Tie);
  ASSERT_NE(First, nullptr);
  // FirstCalcItem gives the starting piece and the chain leads on to the ending one.
  const PNvCalcItem Second = NextCalcItem(*First);
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(First->Marker, kMarkerSplitFirst);
  EXPECT_EQ(Second->Marker, kMarkerSplitSecond);
  EXPECT_EQ(First->Tick, 128);
  EXPECT_EQ(Second->Tick, 128);
  EXPECT_EQ(std::make_tuple(First->Anchors.Left, First->Anchors.Right), std::make_tuple(8, 24));
  // The second piece holds the same two offsets with left and right exchanged, at the same tick
  // and height.
  EXPECT_EQ(std::make_tuple(Second->Anchors.Left, Second->Anchors.Right), std::make_tuple(24, 8));
  EXPECT_EQ(Second->Anchors.Top, First->Anchors.Top);
  EXPECT_FALSE(Holds(Column().PendingTies, First));
}

TEST_F(TiesSlursTest, TwoRecalculationsGiveTheSameCurves)
{
  Make({1}, 2);
  TNvNote &Last = M->AddNote(384, 128, MakePitch(4, 4));
  TNvLiga &Tie = AddTie(Last, 0, TNvLiga::lfTie);
  M->AddNote(0, 128, MakePitch(4, 4), 0, 0, 1);
  Layout();
  // Copied by value, because the next layout makes the records anew; the curve's record is looked
  // up again afterwards.
  const TRect Before = FirstCalcItem(Tie)->Anchors;
  const size_t Carried = Column(0).Carried.size();
  Layout();
  const TRect After = FirstCalcItem(Tie)->Anchors;
  EXPECT_EQ(std::make_tuple(After.Left, After.Top, After.Right, After.Bottom),
            std::make_tuple(Before.Left, Before.Top, Before.Right, Before.Bottom));
  // An unchanged size shows that the list is refilled and does not grow with each layout.
  EXPECT_EQ(Column(0).Carried.size(), Carried);
  EXPECT_EQ(Records(Tie).size(), 1u);
}

} // namespace
} // namespace nv
