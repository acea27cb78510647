// The measure-column builder: start ticks, signatures and lengths carried
// from column to column, the length of columns without a signature, tempo
// segments and play time, time slots and events, carried records, measure
// repeats, barline connectors and the margins of the first and last tick.
#include <cmath>
#include <initializer_list>
#include <utility>

#include "LayoutFixture.h"
#include "layout/NvCalcPools.h"

namespace nv::test {
namespace {

// Builds small scores through the fixture's helpers, has the layout compute them and compares the
// finished column records with values worked out by hand. A test sets up parts, signatures, marks
// and notes first, then calls LayoutColumns, and only then reads columns through Col. Later
// columns depend on earlier ones, since start ticks, signature, tempo, numbers and voltas are
// handed on from left to right. Tests of a single step run a TNvColumnBuild for one column and
// call its methods directly; others rebuild one column with BuildColumn after altering its
// neighbours by hand.
class ColumnBuilderTest : public LayoutFixture
{
protected:
  // A 4/4 column at tempo 60 with quarter-note tempo marks of (tick, value).
  const TNvCalcColumn &TempoColumn(std::initializer_list<std::pair<int, int>> Marks)
  {
    // The second measure is there so that a test can see what the next column takes over from the
    // marked one.
    AddPart(1, 2);
    SetPieceTempo(60);
    SetPieceSignature(0x0404);
    // Kind 2 makes the beat a quarter note, so a mark's value is the tempo itself. Marks are added
    // in list order, which need not be tick order; the test of marks out of order relies on that.
    for (const auto &[Tick, Value] : Marks)
      ColumnMark(0, itTempo, Tick, Value, 2);
    LayoutColumns();
    return Col(0);
  }
};

// Each start tick is the sum of the lengths before it: 0, then 384, 384 + 512 = 896, 896 + 512 =
// 1408 and 1408 + 256 = 1664. A wrong length therefore shows up in every later row as well.
TEST_F(ColumnBuilderTest, StartTicksSignaturesAndLengthsFollowTheMarksAndWords)
{
  AddPart(1, 5);
  ColumnMark(0, itTimeSignature, 0, 0x0304);
  ColumnMark(1, itTimeSignature, 0, 0x0404);
  ModelColumn(3).Block().SetU16(14, 0x0204); // a model column's own word
  LayoutColumns();
  // Stops the test here if columns are missing, because the loop below indexes all five.
  ASSERT_EQ(Piece->BuiltColumns, 5);
  struct Expected
  {
    int Start;
    uint16_t Signature;
    int Length;
  };
  // The high byte of a signature word is the numerator and the low byte the denominator, with 512
  // ticks to a whole note: 0x0204 gives 2 x 512 / 4 = 256.
  const Expected Table[] = {{0, 0x0304, 384},
                            {384, 0x0404, 512},
                            {896, 0x0404, 512},
                            {1408, 0x0204, 256},
                            // The own word is not carried on; the marks' signature is.
                            {1664, 0x0404, 512}};
  for (int I = 0; I < 5; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Col(I).MeasureIndex, I);
    EXPECT_EQ(Col(I).StartTick, Table[I].Start);
    EXPECT_EQ(Col(I).Signature, Table[I].Signature);
    EXPECT_EQ(Col(I).Length, Table[I].Length);
    // The per-tick entries must reach over the whole column, otherwise writing an extent or
    // position near its end would raise.
    EXPECT_GE(Col(I).TickCapacity(), Col(I).Length);
  }
}

// The piece's signature and a mark at tick 0 compete for the first column. The piece wins there
// with 3/4, yet the mark's 6/4 is what gets carried, so column 1 lasts 6 x 128 = 768 ticks.
TEST_F(ColumnBuilderTest, PieceSignatureRulesTheFirstColumnAndIsCarriedOn)
{
  AddPart(1, 3);
  SetPieceSignature(0x0304);
  // A mark at tick 0 of the first column does not replace the piece's own.
  ColumnMark(0, itTimeSignature, 0, 0x0604);
  LayoutColumns();
  EXPECT_EQ(Col(0).Signature, 0x0304);
  EXPECT_EQ(Col(0).Length, 384);
  EXPECT_EQ(Col(1).Signature, 0x0604) << "the mark is what the next column carries";
  EXPECT_EQ(Col(1).Length, 768);

  // A second piece with two measures and no marks or content. Its column 1 can be 3/4 only by
  // carrying the piece's signature on from column 0.
  TNvPiece &Second = *Score.AddPiece();
  Second.Block().SetU16(6, 0x0304);
  TNvPart *Part = Second.AddPart();
  Part->AddStaff()->AddVoice();
  Part->AddMeasure();
  Part->AddMeasure();
  LayoutColumns();
  EXPECT_EQ(Second.ColumnRecords()[1]->Signature, 0x0304)
      << "without marks a 3/4 piece stays in 3/4";
}

// With signature 0 the length is the latest end found in the measures of all parts. In column 0
// the rest of part A ends at 96 and the note of part B at 64 + 64 = 128, so the column lasts 128
// ticks.
TEST_F(ColumnBuilderTest, ColumnsWithoutSignatureTakeTheirLongestContent)
{
  TNvPart &A = AddPart(1, 4);
  TNvPart &B = AddPart(1, 4);
  AddRest(*A.GetMeasure(0), 0, 96);
  AddNote(*B.GetMeasure(0), 64, 64, Pitch(5, 0)); // ends at 128
  // Measure 1: a tuplet of 3 eighths spans the 2 eighths it stands for.
  TNvMark *Tuplet = dynamic_cast<TNvMark *>(CreateItemOfKind(itTuplet, A.GetMeasure(1)));
  // The tuplet starts at 32 and stands for two notes of 64 ticks, so it ends at 32 + 2 x 64 = 160.
  // Counting all three notes would give 224.
  Tuplet->SetStart(32);
  Tuplet->SetKind(3);
  Tuplet->SetValue(64);
  // Measure 2: a grace group and a secondary head count for nothing.
  auto *Group = new TNvVorschlag(B.GetMeasure(2));
  // Both items lie far beyond the note that ends at 32: the group starts at 400 and the secondary
  // head ends at 300 + 100 = 400. If either counted, the column would be more than ten times too
  // long.
  Group->SetStart(400);
  auto *Secondary = dynamic_cast<TNvNote *>(CreateItemOfKind(itNoteHead, B.GetMeasure(2)));
  Secondary->SetStart(300);
  Secondary->SetLength(100);
  AddNote(*A.GetMeasure(2), 0, 32, Pitch(5, 0));
  // Measure 3 is empty.
  LayoutColumns();
  EXPECT_EQ(Col(0).Signature, 0);
  EXPECT_EQ(Col(0).Length, 128);
  EXPECT_EQ(Col(1).Length, 32 + 128);
  EXPECT_EQ(Col(2).Length, 32);
  EXPECT_EQ(Col(3).Length, 1) << "an empty column lasts one tick";
  // Column 1 starts where the content of column 0 ends, so measured lengths enter the running
  // start tick just as signature lengths do.
  EXPECT_EQ(Col(1).StartTick, 128);
}

// A numerator of 0 yields no ticks, so column 0 falls back on its note and lasts 200. For 128/1
// the product 128 x 512 = 65536 is one more than 16 bits can hold, and the length is capped
// instead of wrapping to 0.
TEST_F(ColumnBuilderTest, SignaturesWithoutTicksCountAsNoneAndHugeOnesAreCapped)
{
  AddPart(1, 3);
  AddNote(*Piece->GetPart(0)->GetMeasure(0), 0, 200, Pitch(5, 0));
  ModelColumn(0).Block().SetU16(14, 0x0004); // 0/4
  ColumnMark(1, itTimeSignature, 0, 0x8001); // 128/1
  ColumnMark(2, itTimeSignature, 0, 0x0000);
  LayoutColumns();
  EXPECT_EQ(Col(0).Signature, 0);
  EXPECT_EQ(Col(0).Length, 200);
  EXPECT_EQ(Col(1).Signature, 0x8001);
  EXPECT_EQ(Col(1).Length, kMaxColumnLength);
  // The last tick is Length - 1. Its right margin of 8 shows that the tick array really extends to
  // the end of the longest column.
  EXPECT_EQ(Col(1).TickRightExtent(kMaxColumnLength - 1), 8);
  EXPECT_EQ(Col(2).Signature, 0x8001) << "a mark without a signature changes nothing";
  for (int I = 0; I < 3; ++I)
    EXPECT_GE(Col(I).Length, 1);
}

// A segment closes the stretch before a mark at the rate in force until then. The first mark at
// tick 0 therefore leaves an empty segment at the piece's own tempo, and the stretch after the
// last mark has no segment: its rate is the column's MsPerTick.
TEST_F(ColumnBuilderTest, TempoMarksSplitTheColumnIntoSegmentsOfTheirRates)
{
  const TNvCalcColumn &C = TempoColumn({{0, 120}, {128, 60}, {256, 240}});
  ASSERT_EQ(C.TempoSegments.size(), 3u);
  // Milliseconds per tick at tempo 60: 1000 ms per quarter over 128 ticks, or 7.8125.
  const double Rate60 = 60000.0 / 60 / 128;
  EXPECT_EQ(C.TempoSegments[0].EndTick, 0);
  EXPECT_DOUBLE_EQ(C.TempoSegments[0].MsPerTick, Rate60);
  EXPECT_EQ(C.TempoSegments[1].EndTick, 128);
  EXPECT_DOUBLE_EQ(C.TempoSegments[1].MsPerTick, Rate60 / 2);
  EXPECT_EQ(C.TempoSegments[2].EndTick, 256);
  EXPECT_DOUBLE_EQ(C.TempoSegments[2].MsPerTick, Rate60);
  // Ticks 0 to 128 at tempo 120 take 500 ms, 128 to 256 at 60 take 1000 ms, and the remaining 256
  // ticks at 240 take 500 ms.
  EXPECT_DOUBLE_EQ(C.Duration, 500.0 + 1000.0 + 500.0);
  EXPECT_EQ(C.Tempo, 240);
  EXPECT_DOUBLE_EQ(C.MsPerTick, Rate60 / 4);
  // The next column plays on at the last tempo.
  EXPECT_EQ(Col(1).Tempo, 240);
  // 512 ticks at the carried tempo of 240, a quarter of 7.8125 ms each, make 1000 ms.
  EXPECT_DOUBLE_EQ(Col(1).Duration, 1000.0);
  EXPECT_TRUE(Col(1).TempoSegments.empty());
  int TempoSlots = 0;
  // A slot may have no item, hence the null test before its type is asked for.
  for (const TNvTimeSlot &Slot : C.TimeSlots)
    TempoSlots += Slot.Item && Slot.Item->ItemType() == itTempo;
  EXPECT_EQ(TempoSlots, 3);
}

// Code 1 with 90 gives 256 x 90 >> 7 = 180, and code 0 with 30 gives 512 x 30 >> 7 = 120. Code 9
// with 100 gives 100 >> 7 = 0, which is no tempo, so 60 stays. Code 1 with 65535 would give 131070
// and is held at 32767.
TEST_F(ColumnBuilderTest, TempoRuleOfTheBeatsNoteValueAndItsDamagedForms)
{
  struct Case
  {
    int Code, Value, Tempo;
  };
  // (2 ^ (9 - code)) x value shr 7: a half note beat doubles, an eighth halves.
  const Case Table[] = {{2, 90, 90},      {1, 90, 180}, {3, 90, 45},
                        {0, 30, 120},     {9, 100, 60}, // gives 0: the tempo in force stays
                        {200, 5000, 60},                // a code beyond 9 counts as 9: 39
                        {1, 65535, 32767}};
  for (const Case &C : Table) {
    SCOPED_TRACE(C.Code);
    // Each case gets a score of its own, so that no tempo from the case before is carried in. The
    // piece's tempo of 60 is what a mark without a usable result falls back to.
    TNvScore Local;
    TNvPiece *P = Local.AddPiece();
    P->Block().SetU16(4, 60);
    TNvPart *Part = P->AddPart();
    Part->AddStaff()->AddVoice();
    Part->AddMeasure();
    auto *Mark = dynamic_cast<TNvMark *>(CreateItemOfKind(itTempo, P->AddColumn()));
    Mark->SetKind(static_cast<uint8_t>(C.Code));
    Mark->SetValue(static_cast<uint16_t>(C.Value));
    Local.Recalculate(0);
    const TNvCalcColumn &Column = *P->ColumnRecords()[0];
    const int Expected = C.Code == 200 ? 39 : C.Tempo;
    EXPECT_EQ(Column.Tempo, Expected);
    // A tempo of 0 reaching the division would make the duration infinite, and every later play
    // time with it.
    EXPECT_TRUE(std::isfinite(Column.Duration));
    EXPECT_DOUBLE_EQ(Column.Duration, Column.Length * 60000.0 / Expected / 128);
  }
}

// Marks are taken in the order they were added. The first closes ticks 0 to 256 at tempo 60; the
// second, at 128, lies before the summed tick and only changes the tempo back to 60; the third, at
// 900, is held at 512. That makes 2000 + 2000 ms, and tempo 120 never lasts for any tick.
TEST_F(ColumnBuilderTest, TempoMarksOutOfOrderOrPastTheEndAddNoTimeBackwards)
{
  const TNvCalcColumn &C = TempoColumn({{256, 120}, {128, 60}, {900, 240}});
  ASSERT_EQ(C.TempoSegments.size(), 3u);
  EXPECT_EQ(C.TempoSegments[1].EndTick, 256) << "no stretch before the summed tick";
  EXPECT_EQ(C.TempoSegments[2].EndTick, 512) << "held at the column's end";
  EXPECT_DOUBLE_EQ(C.Duration, 256 * 60000.0 / 60 / 128 + 256 * 60000.0 / 60 / 128);
}

// A new event of the same tick and part goes directly before the last one, not to the very front:
// [A], then [B, A], then [B, C, A]. D has a later tick and is simply appended.
TEST_F(ColumnBuilderTest, EventsOfOneTickAndPartEndUpInReverseOrderOfAdding)
{
  TNvPart &Part = AddPart(1, 1);
  TNvMeasure &M = *Part.GetMeasure(0);
  TNvNote &A = AddNote(M, 0, 128, Pitch(5, 0));
  TNvNote &B = AddNote(M, 0, 128, Pitch(5, 2));
  TNvNote &C = AddNote(M, 0, 128, Pitch(5, 4));
  TNvNote &D = AddNote(M, 128, 128, Pitch(5, 4));
  TNvColumnBuild Build(Score, *Piece, 0);
  ASSERT_TRUE(Build.Run());
  // Empties the list that Run may have filled, so the order checked below comes from the four
  // calls alone.
  Build.Column->Events.clear();
  Build.AddColumnEvent(&A, 0, 5, 1);
  Build.Column->Events.back().Level1 = 10; // reset when it moves back
  Build.AddColumnEvent(&B, 0, 0, 0);
  Build.AddColumnEvent(&C, 0, 0, 0);
  Build.AddColumnEvent(&D, 128, 0, 0);
  const std::vector<TNvColumnEvent> &Events = Build.Column->Events;
  ASSERT_EQ(Events.size(), 4u);
  EXPECT_EQ(Events[0].Item, &B);
  EXPECT_EQ(Events[1].Item, &C);
  EXPECT_EQ(Events[2].Item, &A);
  // Value and flag move along with A when B pushes it back, while its level returns to kEventLevel
  // from the 10 set above.
  EXPECT_EQ(Events[2].Value, 5);
  EXPECT_EQ(Events[2].Flag, 1);
  EXPECT_EQ(Events[2].Level1, kEventLevel);
  EXPECT_EQ(Events[3].Item, &D);
}

// Passing true places a slot after those of its tick, false places it before the last of them: A,
// then A B, then A C B. The slot at tick 0 then sorts to the front of all.
TEST_F(ColumnBuilderTest, TimeSlotsGoBeforeOrAfterEqualTicksAndNegativeTicksBack)
{
  TNvPart &Part = AddPart(1, 2);
  SetPieceSignature(0x0304);
  TNvMeasure &M = *Part.GetMeasure(1);
  TNvNote &A = AddNote(M, 0, 64, Pitch(5, 0));
  TNvNote &B = AddNote(M, 0, 64, Pitch(5, 1));
  TNvNote &C = AddNote(M, 0, 64, Pitch(5, 2));
  TNvNote &Early = AddNote(M, 0, 64, Pitch(5, 3));
  // Column 0 must be laid out before the builder for column 1 is used, since slots at negative
  // ticks are put into it by way of its length.
  LayoutColumns();
  TNvColumnBuild Build(Score, *Piece, 1);
  ASSERT_TRUE(Build.Run());
  std::vector<TNvTimeSlot> &Slots = Build.Column->TimeSlots;
  Slots.clear();
  Build.InsertTimeSlot(&A, 64, true);
  Build.InsertTimeSlot(&B, 64, true);
  Build.InsertTimeSlot(&C, 64, false).Value = 7;
  Build.InsertTimeSlot(&A, 0, true);
  ASSERT_EQ(Slots.size(), 4u);
  EXPECT_EQ(Slots[0].Item, &A);
  EXPECT_EQ(Slots[1].Item, &A);
  EXPECT_EQ(Slots[2].Item, &C) << "before the last slot of its tick";
  EXPECT_EQ(Slots[2].Value, 7);
  EXPECT_EQ(Slots[3].Item, &B);
  const size_t Before = Col(0).TimeSlots.size();
  // Ten ticks before column 1 is tick 384 - 10 = 374 of column 0. The slot leaves the column being
  // built and is added to the one before.
  Build.InsertTimeSlot(&Early, -10, true);
  ASSERT_EQ(Col(0).TimeSlots.size(), Before + 1);
  EXPECT_EQ(Col(0).TimeSlots.back().Tick, 384 - 10);
  Build.InsertTimeSlot(&Early, -5000, true);
  EXPECT_EQ(Col(0).TimeSlots.front().Tick, 0) << "before the first column: tick 0";
}

// A slot stands at the start plus the play offset, 128 - 10 = 118, and its value is the play
// length, not the written one. The note at 511 is on the last tick and gets a slot; the one at 512
// lies outside and gets none, but stays in the measure.
TEST_F(ColumnBuilderTest, NotesOfTheMeasureGetTheirSlotsAndNothingIsRemoved)
{
  TNvPart &Part = AddPart(1, 1);
  SetPieceSignature(0x0404);
  TNvMeasure &M = *Part.GetMeasure(0);
  TNvNote &Early = AddNote(M, 128, 128, Pitch(5, 0));
  Early.SetPlayOffset(-10);
  Early.SetPlayLength(100);
  AddNote(M, 511, 1, Pitch(5, 0));
  AddNote(M, 512, 128, Pitch(5, 0)); // at the column's length
  LayoutColumns();
  ASSERT_EQ(Col(0).TimeSlots.size(), 2u);
  EXPECT_EQ(Col(0).TimeSlots[0].Tick, 118);
  EXPECT_EQ(Col(0).TimeSlots[0].Value, 100);
  EXPECT_EQ(Col(0).TimeSlots[1].Tick, 511);
  EXPECT_EQ(M.ItemCount(), 3) << "the layout never deletes an item";
  EXPECT_EQ(M.CalcColumn, &Col(0));
}

// A volta of value 3 at column 1 covers columns 1 to 3 and is gone from column 4. The column's
// first record has Tick 2, one less than the value.
TEST_F(ColumnBuilderTest, VoltasAreCarriedAsLongAsTheyCover)
{
  AddPart(1, 6);
  TNvMark &Long = ColumnMark(1, itVolta, 0, 3);
  ColumnMark(4, itVolta, 0, 1);
  LayoutColumns();
  const auto Carries = [&](int Index, const TNvMark &Volta) {
    for (const TNvCalcItem *R : Col(Index).Carried)
      if (R->Item == &Volta)
        return true;
    return false;
  };
  EXPECT_TRUE(Carries(1, Long));
  EXPECT_TRUE(Carries(2, Long));
  EXPECT_TRUE(Carries(3, Long));
  EXPECT_FALSE(Carries(4, Long));
  EXPECT_TRUE(Col(4).Carried.empty()) << "a volta over one measure is not carried";
  EXPECT_EQ(Col(1).VoltaMark, &Long);
  EXPECT_EQ(Col(1).Records.Items(0)->Tick, 2);
}

// A repeat carried into column 3 fetches from column 3 - 2 = 1. Of the four slots there only the
// note of the same part and staff is copied; the other staff, the other part and the tempo mark
// stay behind.
TEST_F(ColumnBuilderTest, MeasureRepeatsCopyTheSlotsOfTheirVoiceFromTwoColumnsBack)
{
  TNvPart &Part = AddPart(2, 4);
  TNvPart &Other = AddPart(1, 4);
  SetPieceSignature(0x0404);
  TNvNote &Own = AddNote(*Part.GetMeasure(1), 0, 128, Pitch(5, 0), 0);
  AddNote(*Part.GetMeasure(1), 128, 128, Pitch(5, 0), 1); // another staff
  AddNote(*Other.GetMeasure(1), 0, 128, Pitch(5, 0), 0);  // another part
  ColumnMark(1, itTempo, 0, 90, 2);                       // never copied
  LayoutColumns();
  ASSERT_EQ(Col(1).TimeSlots.size(), 4u);

  // A two-measure repeat carried into column 3 from column 2 (the part
  // walk makes such records).
  const auto CarryRepeat = [&](int Index) -> TNvMark & {
    auto *Repeat =
        dynamic_cast<TNvMark *>(CreateItemOfKind(itMeasureRepeat, Part.GetMeasure(Index)));
    TNvCalcItem &Record = Col(Index).Records.Take(Repeat, Part.GetStaff(0), 0, true);
    // The record is made by hand after the layout. Only the following column is rebuilt
    // afterwards, so this one is still in Carried when the builder looks at the column before.
    Record.Tick = 1;
    Col(Index).Carried.push_back(&Record);
    return *Repeat;
  };
  CarryRepeat(2);
  BuildColumn(Score, 0, 3);
  ASSERT_EQ(Col(3).TimeSlots.size(), 1u);
  EXPECT_EQ(Col(3).TimeSlots[0].Item, &Own);
  EXPECT_EQ(Col(3).TimeSlots[0].Value, 128);

  CarryRepeat(0);
  // For column 1 the source would be column -1. The builder copies nothing, and the column keeps
  // the four slots of its own contents.
  BuildColumn(Score, 0, 1);
  EXPECT_EQ(Col(1).TimeSlots.size(), 4u) << "no column two back of measure 1";
}

// Adjacent staves with the same number in this field form one barline group. The numbers 0, 0 and
// 1 give two connectors, one over staves 0 and 1 and one for staff 2 alone.
TEST_F(ColumnBuilderTest, ConnectorsJoinEachBarlineGroupUnlessAnEndBarlineStands)
{
  TNvPart &Part = AddPart(3, 2);
  SetPieceSignature(0x0404);
  Part.GetStaff(0)->Block().SetI16(4, 0);
  Part.GetStaff(1)->Block().SetI16(4, 0);
  Part.GetStaff(2)->Block().SetI16(4, 1);
  ModelColumn(0).Block().SetI16(32, -12);
  ColumnMark(1, itFinalBar, 512);
  LayoutColumns();
  std::vector<const TNvCalcItem *> Connectors;
  for (const TNvCalcItem *R : Col(0).Records.InUse())
    if (R->Kind == kCalcConnector)
      Connectors.push_back(R);
  ASSERT_EQ(Connectors.size(), 2u);
  EXPECT_EQ(Connectors[0]->StaffIndex, 0);
  EXPECT_EQ(Connectors[0]->LastStaffIndex, 1);
  EXPECT_EQ(Connectors[0]->AsStaff(), Part.GetStaff(0));
  EXPECT_EQ(Connectors[0]->Bounds, (TRect{-32, 0, 16, 0}));
  EXPECT_EQ(Connectors[1]->StaffIndex, 2);
  EXPECT_EQ(Connectors[1]->LastStaffIndex, 2);
  for (const TNvCalcItem *R : Col(1).Records.InUse())
    EXPECT_NE(R->Kind, kCalcConnector) << "a final bar at the end";
  EXPECT_EQ(Col(0).Flags & kColumnBarlineAcross, kColumnBarlineAcross);
}

// A 3/4 column has ticks 0 to 383, so the right margin is looked for at 383. The 30 in StartExtra1
// is there without any barline mark.
TEST_F(ColumnBuilderTest, FirstAndLastTicksKeepTheirMargins)
{
  AddPart(1, 1);
  SetPieceSignature(0x0304);
  LayoutColumns();
  EXPECT_EQ(Col(0).TickLeftExtent(0), 16);
  EXPECT_EQ(Col(0).TickRightExtent(383), 8);
  EXPECT_EQ(Col(0).StartExtra1, 30);
  EXPECT_EQ(Col(0).Flags & kColumnBarlineAcross, 0) << "one part of one staff";
}

// The multi-measure rest of 4 in column 1 is numbered 2 and skips 3, so column 2 is 2 + 3 + 1 = 6.
// A rehearsal mark of value 0 takes the next number, 1, while value 7 sets the number outright.
TEST_F(ColumnBuilderTest, NumbersRehearsalsAndSwingAreCarriedFromColumnToColumn)
{
  AddPart(1, 4);
  ColumnMark(1, itMultiRest, 0, 4);
  ColumnMark(2, itRehearsal, 0, 0);
  ColumnMark(3, itRehearsal, 0, 7);
  ColumnMark(1, itSwing, 0, 64, 1);
  LayoutColumns();
  EXPECT_EQ(Col(0).MeasureNumber, 1);
  EXPECT_EQ(Col(1).MeasureNumber, 2);
  EXPECT_EQ(Col(1).SkippedCount, 3);
  EXPECT_EQ(Col(1).Flags & kColumnMultiRest, kColumnMultiRest);
  EXPECT_EQ(Col(2).MeasureNumber, 6);
  EXPECT_EQ(Col(3).MeasureNumber, 7);
  EXPECT_EQ(Col(2).RehearsalNumber, 1);
  EXPECT_EQ(Col(3).RehearsalNumber, 7);
  EXPECT_EQ(Col(3).Swing.size(), 1u) << "a swing indication of kind 1 goes on";
  EXPECT_EQ(Col(0).MultiRestCountdown, 0);
  EXPECT_EQ(Col(1).InMultiRest, 0);
}

// Everything a rebuild writes into a column, as text.
std::string Dump(const TNvPiece &Piece)
{
  std::string Out;
  // Appends each argument in turn with a space after it. Doubles go through std::to_string and are
  // thus compared to six decimals.
  const auto Add = [&Out](auto... Values) { ((Out += std::to_string(Values) + ' '), ...); };
  for (int I = 0; I < Piece.BuiltColumns; ++I) {
    const TNvCalcColumn &C = *Piece.ColumnRecord(I);
    Add(C.MeasureIndex, C.StartTick, C.Signature, C.Length, C.CarriedSignature, C.MeasureNumber,
        C.StartTimeWidth, C.StartExtra1, C.StartExtra2, C.EndExtra, C.EndTimeWidth, C.Flags,
        C.Duration, C.Tempo, C.RehearsalNumber, C.SkippedCount);
    for (size_t T = 0; T <= C.Length; ++T)
      Add(C.TickX(static_cast<int>(T)));
    // Item addresses serve as identities here. They can be compared because both dumps come from
    // the same model in one run of the program.
    for (const TNvCalcItem *R : C.Records.InUse())
      Add(reinterpret_cast<uintptr_t>(R->Item), R->Kind, R->StaffIndex, R->LastStaffIndex, R->Size,
          R->Tick, R->LeftExtent, R->RightExtent, R->ExtraWord, R->Flags, R->Bounds.Left,
          R->Bounds.Top, R->Bounds.Right, R->Bounds.Bottom, R->Anchors.Left, R->Anchors.Top,
          R->Points.size());
    for (const TNvTimeSlot &S : C.TimeSlots)
      Add(reinterpret_cast<uintptr_t>(S.Item), S.Tick, S.Value, S.Kind);
    for (const TNvColumnEvent &E : C.Events)
      Add(reinterpret_cast<uintptr_t>(E.Item), E.Tick, E.PartIndex);
    for (const TNvTempoSegment &S : C.TempoSegments)
      Add(S.EndTick, S.MsPerTick);
    Add(C.Carried.size(), C.ColumnMarks.size(), C.Swing.size());
    Out += '\n';
  }
  return Out;
}

TEST_F(ColumnBuilderTest, TwoRecalculationsInARowGiveIdenticalRecords)
{
  TNvPart &Part = AddPart(2, 4);
  AddPart(1, 3);
  ColumnMark(0, itTimeSignature, 0, 0x0304);
  ColumnMark(0, itTempo, 0, 100, 2);
  ColumnMark(1, itTempo, 96, 140, 3);
  ColumnMark(1, itMeasureNumber, 0, 5);
  ColumnMark(2, itRehearsal, 0, 0);
  ColumnMark(2, itVolta, 0, 2);
  ColumnMark(2, itRepeatStart, 0);
  ColumnMark(3, itFinalBar, 384);
  ColumnMark(1, itBarline, 384);
  AddNote(*Part.GetMeasure(0), 0, 128, Pitch(5, 0));
  AddNote(*Part.GetMeasure(2), 64, 128, Pitch(4, 3), 1);
  LayoutColumns();
  const std::string First = Dump(*Piece);
  // Taken between the two runs: an unchanged count afterwards means the second recalculation
  // reused the pooled columns instead of creating new ones.
  const size_t Created = LayoutPools(Score).ColumnsCreated();
  LayoutColumns();
  EXPECT_EQ(Dump(*Piece), First);
  EXPECT_EQ(LayoutPools(Score).ColumnsCreated(), Created);
  // Guards against a pass in which both dumps are empty and therefore equal.
  EXPECT_NE(First.find("\n"), std::string::npos);
}

} // namespace
} // namespace nv::test
