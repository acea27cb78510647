// The model column's marks: barline widths at the start and end and their
// records per barline group, time signatures per staff, part or column,
// tempo, measure-number, rehearsal, jump, volta, swing and multi-measure
// rest records, time slots of MIDI data and sounds, and the width services
// of clefs, keys and time signatures.
#include "LayoutFixture.h"
#include "model/items/NvSoundItems.h"

namespace nv::test {
namespace {

// Puts marks into a model column, lays the score out and checks the records, widths and carried
// fields that each kind of mark leaves in the calculated columns. Expected widths are measured
// with the same fonts and glyphs through the fixture, so they follow the fonts of the machine. The
// tests of the width services run a TNvColumnBuild first and then call its measuring methods
// directly, some of them after setting its font or glyph slot. In the checked bounds of the marks,
// Left is a position or offset while Right often holds a width.
class ColumnMarksTest : public LayoutFixture
{
protected:
  // Gives the records of one mark in the order they stand in the column. A mark can have several,
  // one per staff or barline group, and an empty result means that it got none.
  std::vector<const TNvCalcItem *> RecordsOf(int Column, const TObject *Item)
  {
    std::vector<const TNvCalcItem *> Found;
    for (const TNvCalcItem *R : Col(Column).Records.InUse())
      if (R->Item == Item)
        Found.push_back(R);
    return Found;
  }
  std::string Slot(int Index) const { return Score.TextFont(Index); }
};

// A barline adds width only at the edge it belongs to. A repeat start at tick 256 and a repeat end
// at tick 0 add nothing, whereas a final bar at 700, beyond the 512 ticks of 4/4, counts as
// standing at the end.
TEST_F(ColumnMarksTest, BarlinesWidenTheColumnStartOrEnd)
{
  AddPart(1, 1);
  SetPieceSignature(0x0404);
  struct Case
  {
    uint8_t Type;
    int Tick;
    int Scale;
    int Start1, Start2, End;
  };
  const Case Table[] = {
      {itRepeatStart, 0, 100, 0, 48, 0},   {itRepeatStart, 256, 100, 0, 0, 0},
      {itHeavyLightBar, 0, 100, 32, 0, 0}, {itRepeatEnd, 512, 100, 0, 0, 48},
      {itDoubleBar, 512, 100, 0, 0, 24},   {itFinalBar, 512, 100, 0, 0, 32},
      {itFinalBar, 700, 100, 0, 0, 32},    {itFinalBar, 512, 200, 0, 0, 64},
      {itBarline, 512, 100, 0, 0, 0},      {itRepeatEnd, 0, 100, 0, 0, 0},
  };
  for (const Case &C : Table) {
    SCOPED_TRACE(std::to_string(C.Type) + " at " + std::to_string(C.Tick));
    // Removes the mark of the case before, whose width would otherwise add to this one.
    ModelColumn(0).Items().Clear();
    Score.SetScale(C.Scale);
    ColumnMark(0, C.Type, C.Tick);
    LayoutColumns();
    // Barline widths grow with the scale, a final bar from 32 to 64 at 200 %, but the 30 of the
    // start margin stays the same at either scale.
    EXPECT_EQ(Col(0).StartExtra1, C.Start1 + 30);
    EXPECT_EQ(Col(0).StartExtra2, C.Start2);
    EXPECT_EQ(Col(0).EndExtra, C.End);
  }
}

// The column's own end spacing is the starting value and the final bar's width is added to it,
// giving 52; neither replaces the other.
TEST_F(ColumnMarksTest, EndSpacingPresetsTheEndExtra)
{
  AddPart(1, 1);
  ModelColumn(0).Block().SetI16(32, 20);
  ColumnMark(0, itFinalBar, 512);
  SetPieceSignature(0x0404);
  LayoutColumns();
  EXPECT_EQ(Col(0).EndExtra, 20 + 32);
}

// Staves 0 and 1 share group 0 across part A, and staff 2 of part B is group 1, so one mark yields
// two records.
TEST_F(ColumnMarksTest, BarlineRecordsStandOnePerBarlineGroup)
{
  TNvPart &A = AddPart(2, 1);
  TNvPart &B = AddPart(1, 1);
  SetPieceSignature(0x0404);
  A.GetStaff(0)->Block().SetI16(4, 0);
  A.GetStaff(1)->Block().SetI16(4, 0);
  B.GetStaff(0)->Block().SetI16(4, 1);
  TNvMark &Bar = ColumnMark(0, itFinalBar, 512);
  Bar.SetXOffset(3000);
  LayoutColumns();
  const std::vector<const TNvCalcItem *> Records = RecordsOf(0, &Bar);
  ASSERT_EQ(Records.size(), 2u);
  EXPECT_EQ(Records[0]->StaffIndex, 0);
  EXPECT_EQ(Records[0]->LastStaffIndex, 1);
  // For these barline records Tick holds a part index and not a time: the mark itself stands at
  // 512.
  EXPECT_EQ(Records[0]->Tick, 0);
  EXPECT_EQ(Records[1]->StaffIndex, 2);
  EXPECT_EQ(Records[1]->LastStaffIndex, 2);
  EXPECT_EQ(Records[1]->Tick, 1) << "the last group names its last staff's part";
  EXPECT_EQ(Records[1]->Bounds, (TRect{1000, 0, 40, 0})) << "offset held at 1000";
  EXPECT_EQ(CalcItemCount(Bar), 2);
  // The chain starts at the newest record, which is the one for the last group.
  EXPECT_EQ(FirstCalcItem(Bar), Records[1]);
  ASSERT_EQ(Col(0).ColumnMarks.size(), 1u);
  EXPECT_EQ(Col(0).ColumnMarks[0], &Bar);
  // The final bar is drawn by its own records, so the column must not get connectors for the same
  // groups.
  for (const TNvCalcItem *R : Col(0).Records.InUse())
    EXPECT_NE(R->Kind, kCalcConnector);
}

// The flags choose how many staves share one signature: 0 gives a record per staff, 4 one per part
// and 8 one over the whole column. With both bits set there is no record at all, although the
// column still reserves the width.
TEST_F(ColumnMarksTest, TimeSignaturesStandPerStaffPartOrColumn)
{
  TNvPart &A = AddPart(2, 1);
  AddPart(1, 1);
  TNvMark &Time = ColumnMark(0, itTimeSignature, 0, 0x0304);
  // Numerator and denominator stand above each other, so the wider of the two sets the width.
  const int Width = std::max(TextWidthAt(Slot(2), 80, "3"), TextWidthAt(Slot(2), 80, "4"));
  struct Case
  {
    uint8_t Flags;
    std::vector<std::pair<int, int>> Spans;
  };
  const Case Table[] = {
      {0x00, {{0, 0}, {1, 1}, {2, 2}}}, {0x04, {{0, 1}, {2, 2}}}, {0x08, {{0, 2}}}, {0x0C, {}}};
  for (const Case &C : Table) {
    SCOPED_TRACE(C.Flags);
    Time.SetFlags(C.Flags);
    LayoutColumns();
    const std::vector<const TNvCalcItem *> Records = RecordsOf(0, &Time);
    ASSERT_EQ(Records.size(), C.Spans.size());
    for (size_t I = 0; I < Records.size(); ++I) {
      EXPECT_EQ(Records[I]->StaffIndex, C.Spans[I].first);
      EXPECT_EQ(Records[I]->LastStaffIndex, C.Spans[I].second);
      EXPECT_EQ(Records[I]->Bounds, (TRect{0, 0, Width, 0}));
    }
    // The same mark is laid out again for each case. The count must match the current records
    // only, and must be 0 in the last case even though earlier layouts had given the mark records.
    EXPECT_EQ(CalcItemCount(Time), static_cast<int>(C.Spans.size()));
    EXPECT_EQ(Col(0).StartTimeWidth, Width + 16) << "reserved with or without records";
    EXPECT_EQ(Col(0).EndTimeWidth, 0);
    EXPECT_EQ(Col(0).TimeSignatureMark, &Time);
  }

  // After tick 0 it is a courtesy signature at the end, standing left of it.
  Time.SetFlags(0x08);
  // Moving the mark off tick 0 shifts the reserved width from the start of the column to its end.
  // The record's negative Left makes the signature finish at the column's end instead of starting
  // there.
  Time.SetStart(384);
  LayoutColumns();
  EXPECT_EQ(Col(0).StartTimeWidth, 0);
  EXPECT_EQ(Col(0).EndTimeWidth, Width + 16);
  EXPECT_EQ(RecordsOf(0, &Time).front()->Bounds.Left, -Width);

  // Staves of 75 % shrink a mark without a size of its own.
  Time.SetStart(0);
  Time.SetSize(0);
  // All three staves are reduced, those of part A here and that of the second part below. The
  // digits shrink to 75 % but the gap of 16 does not.
  for (int S = 0; S < 2; ++S)
    A.GetStaff(S)->Block().SetU8(6, 75);
  Piece->GetPart(1)->GetStaff(0)->Block().SetU8(6, 75);
  LayoutColumns();
  EXPECT_EQ(Col(0).StartTimeWidth, Width * 75 / 100 + 16);
}

// Kind 1 for 4/4 and kind 2 for 2/4 or 2/2 measure a symbol glyph. A signature without such a
// symbol falls back to its digits, so 12/8 is as wide as "12", the wider of its two numbers.
TEST_F(ColumnMarksTest, SymbolsAndExtraSignaturesOfTimeSignatureWidths)
{
  AddPart(1, 1);
  LayoutColumns();
  TNvColumnBuild Build(Score, *Piece, 0);
  ASSERT_TRUE(Build.Run());
  TNvMark &Time = ColumnMark(0, itTimeSignature, 0, 0x0404);
  EXPECT_EQ(Build.GetTimeSignatureWidth(0x0404, 1, Time), GlyphWidthAt(39, 144));
  EXPECT_EQ(Build.GetTimeSignatureWidth(0x0204, 2, Time), GlyphWidthAt(40, 144));
  EXPECT_EQ(Build.GetTimeSignatureWidth(0x0202, 2, Time), GlyphWidthAt(40, 144)) << "alla breve";
  const int Twelve = TextWidthAt(Slot(2), 80, "12");
  EXPECT_EQ(Build.GetTimeSignatureWidth(0x0C08, 1, Time), Twelve) << "no symbol for 12/8";
  // The words are 3/4 and 5/2 with a word of numerator 0 between them. That word adds no width
  // itself and keeps the "+" out, as the next case shows by leaving it out.
  Time.Words() = {0x0304, 0x0008, 0x0502};
  // Components are measured at size 88, each by the wider of its two digits, while the parentheses
  // use the full 144.
  const int Extra = std::max(TextWidthAt(Slot(2), 88, "3"), TextWidthAt(Slot(2), 88, "4")) +
                    std::max(TextWidthAt(Slot(2), 88, "5"), TextWidthAt(Slot(2), 88, "2")) +
                    TextWidthAt(Slot(2), 144, "()");
  EXPECT_EQ(Build.GetTimeSignatureWidth(0x0C08, 0, Time), Twelve + Extra);
  // Components drawn one after another take the "+" (or gap) between them.
  Time.Words() = {0x0304, 0x0502};
  EXPECT_EQ(Build.GetTimeSignatureWidth(0x0C08, 0, Time),
            Twelve + Extra + TextWidthAt(Slot(2), 88, "+"));
  // Standing alone for the signature: the components without the total and
  // the parentheses; separate fractions part by a "+" with a gap each side.
  const int Components = Extra - TextWidthAt(Slot(2), 144, "()");
  const int Plus = TextWidthAt(Slot(2), 88, "+");
  EXPECT_EQ(Build.GetTimeSignatureWidth(0x0C08, kTimeComponentsAlone, Time),
            Components + Plus + 2 * 16);
  // The sum flag joins components only over a common denominator. 3/4 and 5/2 have none, so the
  // width is the same as without the flag.
  EXPECT_EQ(Build.GetTimeSignatureWidth(0x0C08, kTimeComponentsAlone | kTimeSumFlag, Time),
            Components + Plus + 2 * 16)
      << "fractions of two denominators";
  // Both components are over 4, so they merge into one fraction. The "+" stays in the numerator,
  // but the gaps of 16 on each side go away.
  Time.Words() = {0x0304, 0x0504};
  EXPECT_EQ(Build.GetTimeSignatureWidth(0x0804, kTimeComponentsAlone | kTimeSumFlag, Time),
            Components + Plus)
      << "3+5 over one 4";
  Score.SetScale(50);
  // This builder is created after the scale is set to 50, and the digits are then measured at size
  // 40 instead of 80. The extra words are cleared so that only the main signature counts.
  TNvColumnBuild Half(Score, *Piece, 0);
  Time.Words().clear();
  EXPECT_EQ(Half.GetTimeSignatureWidth(0x0C08, 0, Time), TextWidthAt(Slot(2), 40, "12"));
}

// Measures the accidentals of the first key that the second lacks. Codes 1 to 7 are sharps and 11
// to 17 flats: key 4 against key 2 has two sharps left, 2 x 40 = 80, while key 2 against key 4 has
// none and gives 0.
TEST_F(ColumnMarksTest, KeyChangeWidthsCountWhatTheOtherKeyDoesNotKeep)
{
  AddPart(1, 1);
  TNvColumnBuild Build(Score, *Piece, 0);
  ASSERT_TRUE(Build.Run());
  const std::vector<uint16_t> None;
  struct Case
  {
    int B, C, Width;
  };
  // Key 13 has three flats and key 11 one of them, leaving 2 x 40 + 8 = 88. The 8 remains even for
  // 17 against 17, where no accidental is left over. Code 9 is read as seven accidentals, 7 x 40 =
  // 280.
  const Case Table[] = {{3, 0, 120},  {13, 0, 120}, {11, 0, 40},
                        {13, 11, 88}, // E and A flats are not in F major; + 8
                        {2, 4, 0},    {4, 2, 80},   {0, 0, 0},
                        {17, 17, 8},  {9, 0, 280} /* a damaged code counts at most 7 */};
  for (const Case &C : Table)
    EXPECT_EQ(Build.GetKeyChangeWidth(0, C.B, None, None, C.C), C.Width) << C.B << "/" << C.C;
  // Custom keys: F flat and B flat (accidental code + 1 in the low byte).
  const std::vector<uint16_t> Custom{0x0301, 0x0601, 0x0900 /* no accidental */,
                                     0x0F03 /* no such step */};
  EXPECT_EQ(Build.GetKeyChangeWidth(0, 20, Custom, None, 1), 48) << "the sharp key keeps F";
  // From here on the widths come from the music font at 144, so the expected value can be put
  // together from glyph widths.
  Build.SetMeasureFont(MusicFaceName, 144);
  // Against key 0 nothing is kept. The two entries with low byte 1 take glyph 64 and the one with
  // low byte 3 takes glyph 66, each with 8 added; the entry with low byte 0 contributes nothing.
  EXPECT_EQ(Build.GetKeyChangeWidth(0, 20, Custom, None, 0),
            2 * (GlyphWidthAt(64, 144) + 8) + GlyphWidthAt(66, 144) + 8);
}

// Clef width is the glyph at GlyphSlot plus a small addition depending on the code. Some codes use
// the next glyph, 35, and two have fixed widths. Codes outside the known range, such as -1 and 22,
// give 0 and do not raise.
TEST_F(ColumnMarksTest, ClefWidthsAndExtentsByCode)
{
  AddPart(1, 1);
  TNvColumnBuild Build(Score, *Piece, 0);
  ASSERT_TRUE(Build.Run());
  Build.SetMeasureFont(MusicFaceName, 18);
  // The glyph slot and the font must both be set before GetClefWidth is called, because the method
  // measures with whatever the build currently holds.
  Build.GlyphSlot = 34;
  const int G = GlyphWidthAt(34, 18);
  // An entry of -1 marks a code whose whole width is 0; the other entries are added to the glyph
  // width.
  const int Extra[] = {-1, 0, 1, 3, 4, 4, 5, 3, 3, 3, 3, 3, 6};
  for (int Code = 0; Code <= 12; ++Code)
    EXPECT_EQ(Build.GetClefWidth(Code), Extra[Code] < 0 ? 0 : G + Extra[Code]) << Code;
  // Code 13 is a letter in a text font at half the current size, 18 / 2 = 9. Measuring it means
  // changing the canvas font, which has to be put back or all later glyph widths would be wrong.
  EXPECT_EQ(Build.GetClefWidth(13), TextWidthAt(Slot(3), 9, "B") + 3);
  EXPECT_EQ(Build.Canvas.Font().Size(), 18) << "the caller's font is kept";
  EXPECT_EQ(Build.Canvas.Font().Name(), MusicFaceName);
  EXPECT_EQ(Build.GetClefWidth(14), 8);
  EXPECT_EQ(Build.GetClefWidth(15), 6);
  EXPECT_EQ(Build.GetClefWidth(16), G + 5);
  EXPECT_EQ(Build.GetClefWidth(17), G + 5);
  EXPECT_EQ(Build.GetClefWidth(18), GlyphWidthAt(35, 18) + 6);
  EXPECT_EQ(Build.GetClefWidth(19), G);
  EXPECT_EQ(Build.GetClefWidth(20), GlyphWidthAt(35, 18) + 5);
  EXPECT_EQ(Build.GetClefWidth(21), GlyphWidthAt(35, 18) + 6);
  EXPECT_EQ(Build.GetClefWidth(22), 0);
  EXPECT_EQ(Build.GetClefWidth(-1), 0);

  // One record serves for all codes, so a row of zeros after one of -96 and 96 holds only if both
  // bounds are written every time. The last row, code 22, shows that an unknown code clears them
  // too.
  TNvCalcItem Record;
  const std::pair<int, int> Extents[] = {{0, 0},    {-96, 96},  {0, 0},    {0, 0},     {-96, 96},
                                         {-96, 96}, {0, 0},     {48, 48},  {-48, -48}, {96, 96},
                                         {48, 48},  {-96, -96}, {-96, 96}, {-24, 24},  {0, 0},
                                         {0, 0},    {-96, 96},  {-96, 96}, {0, 0},     {-48, 144},
                                         {-96, 0},  {-96, 0},   {0, 0}};
  for (int Code = 0; Code < 23; ++Code) {
    Build.SetClefExtent(Code, Record);
    EXPECT_EQ(std::make_pair(Record.Bounds.Top, Record.Bounds.Bottom), Extents[Code]) << Code;
  }
}

// Two marks on the same tick each get a record and a time slot. The later one decides the column's
// tempo, and the stretch between them has length 0.
TEST_F(ColumnMarksTest, TempoMarksGetARecordASlotAndATempoChange)
{
  AddPart(1, 1);
  SetPieceSignature(0x0404);
  TNvMark &Tempo = ColumnMark(0, itTempo, 128, 90, 2);
  Tempo.SetFlags(0x10); // one dot
  TNvMark &Again = ColumnMark(0, itTempo, 128, 120, 2);
  Again.SetSize(50);
  Again.SetXOffset(10);
  Again.SetYOffset(-20);
  LayoutColumns();
  // Note glyph, a gap of 8, the text with the equals sign and 40 more for the dot.
  const int Width = GlyphWidthAt(44, 144) + 8 + TextWidthAt(Slot(5), 64, "=90") + 40;
  ASSERT_EQ(RecordsOf(0, &Tempo).size(), 1u);
  EXPECT_EQ(RecordsOf(0, &Tempo)[0]->Bounds, (TRect{0, -128, Width, 80}));
  EXPECT_EQ(RecordsOf(0, &Tempo)[0]->Tick, 128);
  const int HalfWidth = (GlyphWidthAt(44, 144) + 8 + TextWidthAt(Slot(5), 64, "=120")) / 2;
  // Size 50 halves width and height, but the offsets are added unscaled afterwards: top -64 - 20
  // and bottom 40 - 20. The x offset changes only Left, since Right is a width.
  EXPECT_EQ(RecordsOf(0, &Again)[0]->Bounds, (TRect{10, -64 - 20, HalfWidth, 40 - 20}));
  const TNvCalcColumn &C = Col(0);
  ASSERT_EQ(C.TimeSlots.size(), 2u);
  ASSERT_EQ(C.TempoSegments.size(), 2u);
  EXPECT_EQ(C.TempoSegments[0].EndTick, C.TempoSegments[1].EndTick)
      << "the second segment has no length";
  EXPECT_EQ(C.Tempo, 120);
}

// Separates what a mark does in its own column from what lasts. The number record and the system
// divider of column 1 are still known in column 2, while Numbered is set only where the number
// mark stands.
TEST_F(ColumnMarksTest, MeasureNumbersRehearsalLettersAndJumps)
{
  AddPart(1, 3);
  TNvMark &Number = ColumnMark(1, itMeasureNumber, 0, 10);
  Number.SetFlags(0x10); // boxed
  TNvMark &Plain = ColumnMark(0, itRehearsal, 0);
  TNvMark &Circled = ColumnMark(1, itRehearsal, 0);
  Circled.SetFlags(8);
  TNvMark &Boxed = ColumnMark(2, itRehearsal, 0);
  Boxed.SetFlags(4);
  TNvMark &Coda = ColumnMark(2, itCoda, 0);
  TNvMark &Segno = ColumnMark(1, itSegno, 0);
  TNvMark &DaCapo = ColumnMark(2, itDaCapo, 0);
  TNvMark &Divider = ColumnMark(1, itSystemDivider, 0);
  LayoutColumns();
  EXPECT_EQ(Col(1).MeasureNumber, 10);
  EXPECT_EQ(Col(2).MeasureNumber, 11);
  EXPECT_EQ(Col(1).Numbered, 1);
  EXPECT_EQ(Col(2).Numbered, 0);
  ASSERT_NE(Col(1).MeasureNumberRecord, nullptr);
  EXPECT_EQ(Col(2).MeasureNumberRecord, Col(1).MeasureNumberRecord);
  EXPECT_EQ(FirstCalcItem(Number), Col(1).MeasureNumberRecord);
  // The box adds 48 to the width of the digits.
  EXPECT_EQ(Col(1).MeasureNumberRecord->Bounds,
            (TRect{0, -160, TextWidthAt(Slot(1), 48, "10") + 48, -48}));

  // Rehearsal marks are measured by a "W" whatever letter they show, so all have one width. A
  // circle adds 64 and a box 32, and the boxed one is centred by a Left of minus half its width.
  const int W = TextWidthAt(Slot(13), 80, "W");
  EXPECT_EQ(RecordsOf(0, &Plain)[0]->Bounds.Right, W);
  EXPECT_EQ(RecordsOf(1, &Circled)[0]->Bounds.Right, W + 64);
  EXPECT_EQ(RecordsOf(2, &Boxed)[0]->Bounds.Right, W + 32);
  EXPECT_EQ(RecordsOf(2, &Boxed)[0]->Bounds.Left, -(W + 32) / 2);
  EXPECT_EQ(Col(0).RehearsalMark, &Plain);
  // None of the three marks has a value of its own, so they are counted 1, 2, 3.
  EXPECT_EQ(Col(2).RehearsalNumber, 3);

  const int CodaWidth = GlyphWidthAt(121, 144);
  EXPECT_EQ(RecordsOf(2, &Coda)[0]->Bounds, (TRect{-CodaWidth / 2, -48, CodaWidth, 48}));
  EXPECT_EQ(Col(2).CodaMark, &Coda);
  const int DcWidth = TextWidthAt(Slot(14), 64, "D.C.", {fsItalic});
  EXPECT_EQ(RecordsOf(2, &DaCapo)[0]->Bounds.Right, DcWidth);
  // ColumnMarks holds the jump marks in the order they were added; the rehearsal mark of the same
  // column is not among them.
  EXPECT_EQ(Col(2).ColumnMarks, (std::vector<TNvItem *>{&Coda, &DaCapo}));
  EXPECT_EQ(Col(1).ColumnMarks, (std::vector<TNvItem *>{&Segno}));
  EXPECT_EQ(Col(2).SystemDivider, &Divider) << "carried on";
}

// A kind 0 indication is drawn only when there is a swing to end, so the one in column 0 gets no
// record even though its value is 32. The one in column 2 ends the swing from column 1, and
// nothing is carried into column 3.
TEST_F(ColumnMarksTest, SwingIndicationsGoOnUntilAStraightOneEndsThem)
{
  AddPart(1, 4);
  TNvMark &Alone = ColumnMark(0, itSwing, 0, 32, 0);
  TNvMark &Swing = ColumnMark(1, itSwing, 0, 64, 1);
  TNvMark &Straight = ColumnMark(2, itSwing, 0, 0, 0);
  LayoutColumns();
  EXPECT_TRUE(RecordsOf(0, &Alone).empty()) << "a straight indication with nothing to end";
  ASSERT_EQ(RecordsOf(1, &Swing).size(), 1u);
  const int Width = 6 * GlyphWidthAt(42, 112) + TextWidthAt(Slot(15), 64, "(=)");
  EXPECT_EQ(RecordsOf(1, &Swing)[0]->Bounds, (TRect{0, -128, Width, 80}));
  ASSERT_EQ(RecordsOf(2, &Straight).size(), 1u);
  // The value 64 is that of the swing in column 1; the straight mark itself has 0.
  EXPECT_EQ(RecordsOf(2, &Straight)[0]->ExtraWord, 64) << "shows the rhythm it ends";
  EXPECT_EQ(Col(2).Swing, (std::vector<TNvMark *>{&Straight}));
  EXPECT_TRUE(Col(3).Swing.empty());
}

// Every staff gets its own record with anchors in its own size. On the staff of 50 % the anchors
// 72 and 120 become 36 and 60, and the x offset of 4 becomes 2.
TEST_F(ColumnMarksTest, MultiMeasureRestsGetARecordPerStaff)
{
  TNvPart &Part = AddPart(2, 2);
  Part.GetStaff(1)->Block().SetU8(6, 50);
  TNvMark &Rest = ColumnMark(0, itMultiRest, 0, 12);
  Rest.SetXOffset(4);
  TNvMark &Short = ColumnMark(1, itMultiRest, 0, 3);
  LayoutColumns();
  const std::vector<const TNvCalcItem *> Records = RecordsOf(0, &Rest);
  ASSERT_EQ(Records.size(), 2u);
  const int W = TextWidthAt(Slot(9), 72, "12");
  // Measures the text height independently of the builder, with the font name and size expected
  // for the number.
  TFont Font;
  Font.SetPixelsPerInch(96);
  Font.SetName(Slot(9));
  Font.SetSize(72);
  const int H = TextExtent(Font, "A").cy;
  EXPECT_EQ(Records[0]->Bounds.Left, W + 4);
  EXPECT_EQ(Records[0]->Bounds.Top, H);
  EXPECT_EQ(Records[0]->Anchors, (TRect{4, 48 + 24, 0, 96 + 24}));
  EXPECT_EQ(Records[1]->Anchors, (TRect{2, 24 + 12, 0, 48 + 12})) << "a staff of half size";
  // A rest of 3 measures has its anchors at 48 and 96, whereas the rest of 12 lies 24 lower.
  EXPECT_EQ(RecordsOf(1, &Short)[0]->Anchors, (TRect{0, 48, 0, 96}));
  // Twelve measures in one column skip 11, so the next column is number 1 + 11 + 1 = 13.
  EXPECT_EQ(Col(0).SkippedCount, 11);
  EXPECT_EQ(Col(1).MeasureNumber, 13);
}

// The MIDI data is added first but has the later tick. Its slot must come second, which shows that
// the slots are ordered by tick and not by their order in the model.
TEST_F(ColumnMarksTest, MidiDataAndSoundsOfTheColumnGetTimeSlots)
{
  AddPart(1, 1);
  SetPieceSignature(0x0404);
  auto *Data = new TNvMIDIEvent(&ModelColumn(0));
  Data->SetTick(200);
  auto *Sound = new TNvSound(&ModelColumn(0));
  Sound->SetStart(100);
  LayoutColumns();
  ASSERT_EQ(Col(0).TimeSlots.size(), 2u);
  EXPECT_EQ(Col(0).TimeSlots[0].Item, Sound);
  EXPECT_EQ(Col(0).TimeSlots[0].Tick, 100);
  EXPECT_EQ(Col(0).TimeSlots[1].Item, Data);
  EXPECT_EQ(Col(0).TimeSlots[1].Tick, 200);
  EXPECT_EQ(ModelColumn(0).CalcColumn, &Col(0));
}

} // namespace
} // namespace nv::test
