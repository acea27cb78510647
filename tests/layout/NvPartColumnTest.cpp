// The part-column walk: the order of the records, items past the column's
// length, parts without the measure, clefs and keys at the measure start and
// inside it, staff positions, accidentals beside a chord, dots, heads shared
// by two voices, and the same records from two recalculations in a row.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "PartColumnFixture.h"
#include "layout/NvColumnBuild.h"
#include "layout/NvPartColumn.h"
#include "layout/NvRecalculate.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvStaff.h"
#include "platform/graphics/TextMeasure.h"

namespace nv {
namespace {

using test::MakePitch;

// Step numbers inside an octave, the second argument of MakePitch. Octave 5 starts at key 60: a
// natural F there plays as 65 and a B flat as 70 in the key change test.
constexpr int C = 0, D = 1, E = 2, F = 3, G = 4, A = 5, B = 6;
constexpr uint8_t kCustomKeyCode = 20;

// The width of a music glyph at a size in points, as the layout measures it.
int GlyphWidth(int Glyph, int Size)
{
  TFont Font;
  Font.SetName(MusicFaceName);
  Font.SetPixelsPerInch(96);
  Font.SetSize(Size);
  return CharWidth(Font, static_cast<char32_t>(Glyph));
}

class PartColumnTest : public test::PartColumnFixture
{
protected:
  // A barline of Type at the end of model column Index (made as needed).
  void AddEndBarline(uint8_t Type, int Index)
  {
    // Index counts from 0, so with Index 0 an empty piece gets one column and a longer piece is
    // left alone.
    while (Piece().ColumnCount() <= Index)
      Piece().AddColumn();
    // The cast is unchecked, so Type must be a kind for which CreateItemOfKind makes a TNvMark.
    auto *Bar = static_cast<TNvMark *>(CreateItemOfKind(Type, Piece().GetColumn(Index)));
    // 512 is the end of the columns these tests lay out: a note at 511 still gets a head, one at
    // 512 does not.
    Bar->SetStart(512);
  }

  // The records of Key in a column, newest first.
  std::vector<PNvCalcItem> KeyRecords(const TNvMark &Key, int ColumnIndex)
  {
    std::vector<PNvCalcItem> Result;
    // A key's records can belong to different columns, so the owner decides which ones count.
    // Records gives the order, and callers depend on it: index 0 is the key itself and index 1 the
    // naturals it cancels.
    for (PNvCalcItem R : Records(Key))
      if (R->OwnerColumn() == &Column(ColumnIndex))
        Result.push_back(R);
    return Result;
  }
};

TEST_F(PartColumnTest, StaffMarkersThenStaffByStaff)
{
  Make({1, 1}, 1);
  // The arguments are start, length, pitch and staff; later tests add voice and measure. The notes
  // alternate between the staves, lower first, so that neither insertion order nor time order
  // alone gives the expected result.
  TNvNote &Lower1 = M->AddNote(0, 128, MakePitch(4, C), 1);
  TNvNote &Upper1 = M->AddNote(0, 128, MakePitch(5, C), 0);
  TNvNote &Lower2 = M->AddNote(128, 128, MakePitch(4, D), 1);
  TNvNote &Upper2 = M->AddNote(128, 128, MakePitch(5, D), 0);
  Layout();
  std::vector<std::pair<uint8_t, const TObject *>> Order;
  for (const TNvCalcItem *R : Column().Records.InUse())
    if (R->Kind == kCalcStaffMarker || R->Kind == kCalcSymbol)
      Order.emplace_back(R->Kind, R->Item);
  // Both staff markers come first and carry the measure as their item. Then the upper staff is
  // walked to its end before the lower one begins, so Upper2 at tick 128 precedes Lower1 at tick
  // 0.
  const std::vector<std::pair<uint8_t, const TObject *>> Expected = {
      {kCalcStaffMarker, &Measure()}, {kCalcStaffMarker, &Measure()}, {kCalcSymbol, &Upper1},
      {kCalcSymbol, &Upper2},         {kCalcSymbol, &Lower1},         {kCalcSymbol, &Lower2}};
  EXPECT_EQ(Order, Expected);
  EXPECT_EQ(Head(Lower1)->StaffIndex, 1);
  EXPECT_EQ(Column().ContentKind(), kContentNotes);
  // Voices are numbered through the part, so voice 1 is the one on the lower staff. Its end is
  // that of its last note, 128 + 128 = 256.
  EXPECT_EQ(Column().Parts.Items(0)->Voices.Items(1)->EndTick, 256);
  EXPECT_EQ(Column().Parts.Items(0)->Staves.Items(1)->Content & 1, 1);
}

TEST_F(PartColumnTest, ItemsPastTheColumnStayInTheMeasureWithoutRecords)
{
  // The two notes sit on either side of the limit: 511 is the last tick inside the column, 512 the
  // first one past it.
  TNvNote &Last = M->AddNote(511, 1, MakePitch(5, C));
  TNvNote &Past = M->AddNote(512, 128, MakePitch(5, D));
  Layout();
  EXPECT_NE(Head(Last), nullptr);
  EXPECT_EQ(Head(Past), nullptr);
  // A note past the end must leave nothing in the time slots either, not just no head.
  EXPECT_TRUE(SlotsOf(Past).empty());
  ASSERT_EQ(Measure().ItemCount(), 2);
  Layout(); // and again: nothing was removed
  EXPECT_EQ(Measure().ItemCount(), 2);
  EXPECT_EQ(Measure().GetItem(1), &Past);
}

TEST_F(PartColumnTest, NotesOfAVoiceOrStaffThatDoesNotExistAreLeftOut)
{
  TNvNote &NoVoice = M->AddNote(0, 128, MakePitch(5, C));
  // Voice 3 of staff 0, then voice 0 of staff 4. The walk has to skip both notes while leaving
  // them in the measure, which the item count at the end confirms.
  NoVoice.SetStaffVoice(MakeStaffVoice(0, 3));
  TNvNote &NoStaff = M->AddNote(0, 128, MakePitch(5, C));
  NoStaff.SetStaffVoice(MakeStaffVoice(4, 0));
  Layout();
  EXPECT_EQ(Head(NoVoice), nullptr);
  EXPECT_EQ(Head(NoStaff), nullptr);
  EXPECT_EQ(Measure().ItemCount(), 2);
}

TEST_F(PartColumnTest, APartWithoutTheMeasureAddsNothingToItsColumn)
{
  Make({1}, 2);
  TNvPart &Short = *Piece().AddPart();
  Short.AddStaff()->AddVoice();
  // The second part gets one measure while the piece has two columns, so column 1 is built from
  // the first part alone.
  Short.AddMeasure();
  Layout();
  EXPECT_EQ(Piece().BuiltColumns, 2);
  // Column 0 has a marker from both parts. Column 1 has one, and its staff shows that it comes
  // from the first part.
  EXPECT_EQ(OfKind(kCalcStaffMarker, 0).size(), 2u);
  ASSERT_EQ(OfKind(kCalcStaffMarker, 1).size(), 1u);
  EXPECT_EQ(OfKind(kCalcStaffMarker, 1)[0]->Staff, Part().GetStaff(0));
  EXPECT_EQ(Short.GetMeasure(0)->CalcColumn, &Column(0));
}

TEST_F(PartColumnTest, ClefAtTheMeasureStartReservesItsWidth)
{
  Make({1, 1}, 1);
  TNvMark &Treble = AddClef(1, 0);
  TNvMark &Bass = AddClef(2, 1);
  Layout();
  const PNvCalcItem Record = FirstCalcItem(Treble);
  ASSERT_NE(Record, nullptr);
  EXPECT_EQ(Record->Tick, 0);
  EXPECT_EQ(Record->Bounds.Top, -96);
  EXPECT_EQ(Record->Bounds.Bottom, 96);
  EXPECT_EQ(Record->Bounds.Right, GlyphWidth(34, 18) * 8);
  const TNvCalcColumnStaff &Staff = *Column().Parts.Items(0)->Staves.Items(0);
  EXPECT_EQ(Staff.ClefAtStart, 1);
  // The staff keeps a pointer to the clef's record, not a copy, so the pointer is good for as long
  // as that record is.
  EXPECT_EQ(Staff.CurrentClef, Record);
  ASSERT_FALSE(Staff.Clefs.empty());
  EXPECT_EQ(Staff.Clefs.back(), Record);
  // The bass clef's box is one pixel wider than its glyph, and the pixel is added before the
  // change to layout units.
  const int BassWidth = (GlyphWidth(35, 18) + 1) * 8;
  EXPECT_EQ(FirstCalcItem(Bass)->Bounds.Right, BassWidth);
  // Clefs on different staves stand above one another and share the room, so the column reserves
  // the widest box, not the sum, plus a margin of 16.
  EXPECT_EQ(Column().StartClefWidth, 16 + std::max(GlyphWidth(34, 18) * 8, BassWidth));
}

TEST_F(PartColumnTest, AClefInsideTheMeasureStandsWithTheNotesOfItsTick)
{
  AddClef(1);
  TNvNote &Before = M->AddNote(0, 256, MakePitch(5, E));
  TNvMark &Bass = AddClef(2, 0, 256);
  TNvNote &After = M->AddNote(256, 256, MakePitch(5, E));
  TNvNote &Middle = M->AddNote(256, 256, MakePitch(5, C));
  Layout();
  const PNvCalcItem Record = FirstCalcItem(Bass);
  ASSERT_NE(Record, nullptr);
  EXPECT_EQ(Record->Size, 70);
  EXPECT_EQ(Record->Tick, 256);
  EXPECT_GT(Record->LeftExtent, 0); // placed by its tick group left of the heads
  // Positions count downward in steps. The same E is at 8 under the treble clef and at -4 under
  // the bass clef, 12 steps higher. A clef already governs the notes that start on its own tick.
  EXPECT_EQ(NoteStaffPosition(Before), 8);
  EXPECT_EQ(NoteStaffPosition(After), -4);
  EXPECT_EQ(NoteStaffPosition(Middle), -2);
  EXPECT_EQ(Column().StartClefWidth, 16 + GlyphWidth(34, 18) * 8); // the start clef only
}

// A change at a measure start stands small before the barline, in the
// previous column's end room; after a final barline it opens its measure.
TEST_F(PartColumnTest, AClefChangeAtAMeasureStartStandsSmallBeforeTheBarline)
{
  // Both rounds use the same clef change; the final barline alone decides which column owns the
  // record and reserves the room.
  for (const bool AfterFinalBar : {false, true}) {
    SCOPED_TRACE(AfterFinalBar);
    Make({1}, 2);
    AddClef(1);
    if (AfterFinalBar)
      AddEndBarline(itFinalBar, 0);
    TNvMark &Bass = AddClef(2, 0, 0, 1);
    TNvNote &Note = M->AddNote(0, 512, MakePitch(4, A), 0, 0, 1);
    Layout();
    const PNvCalcItem Record = FirstCalcItem(Bass);
    ASSERT_NE(Record, nullptr);
    EXPECT_EQ(NoteStaffPosition(Note), 0); // under the bass clef in either place
    const int FullWidth = (GlyphWidth(35, 18) + 1) * 8;
    const TNvCalcColumnStaff &Staff = *Column(1).Parts.Items(0)->Staves.Items(0);
    if (AfterFinalBar) {
      EXPECT_EQ(Record->OwnerColumn(), &Column(1));
      EXPECT_EQ(Record->Size, 100);
      EXPECT_EQ(Column(1).StartClefWidth, 16 + FullWidth);
      EXPECT_EQ(Column(0).EndClefWidth, 0);
      EXPECT_EQ(Staff.ClefAtStart, 1);
      continue;
    }
    EXPECT_EQ(Record->OwnerColumn(), &Column(0));
    EXPECT_EQ(Record->Marker, kMarkerPreviousEnd);
    EXPECT_EQ(Record->Size, 70);
    // The tick is the previous column's length, which puts the clef behind everything that starts
    // in that column.
    EXPECT_EQ(Record->Tick, Column(0).Length);
    // The box shrinks to 70 percent but the margin of 16 does not. Integer division drops the
    // fraction, as in the top edge below: -48 * 70 / 100 gives -33, so the top is 15.
    EXPECT_EQ(Column(0).EndClefWidth, 16 + FullWidth * 70 / 100);
    EXPECT_EQ(Column(1).StartClefWidth, 0);
    EXPECT_EQ(Staff.ClefAtStart, 0);
    // The staff of column 1 points to a record owned by column 0, so the two columns cannot be
    // rebuilt without regard to each other.
    EXPECT_EQ(Staff.CurrentClef, Record);
    // The glyph shrinks toward its baseline, a space under the top line.
    EXPECT_EQ(Record->Bounds.Top, 48 + (0 - 48) * 70 / 100);
    EXPECT_GT(Column(0).LaterWriter, 1); // a rebuild of column 1 rebuilds column 0
    // The same records after a second recalculation: none piles up.
    const int Count = Column(0).Records.Count();
    Layout();
    EXPECT_EQ(Column(0).Records.Count(), Count);
  }
}

TEST_F(PartColumnTest, StaffPositionsUnderTheClefs)
{
  struct Case
  {
    uint8_t Clef;
    uint8_t Pitch;
    int Position;
    uint8_t Lines = 5;
  };
  // Position 0 is the top line of a five-line staff. Under clef 1 that is F of octave 6, and E of
  // octave 5 lies eight steps lower, at 8. With one line the pitch is ignored and the position is
  // 3. With three lines it still counts: G of octave 4 is three steps below the C at 10, so 13.
  const Case Cases[] = {
      {1, MakePitch(6, F), 0}, {1, MakePitch(5, E), 8}, {1, MakePitch(5, C), 10},
      {2, MakePitch(4, A), 0}, {3, MakePitch(5, G), 0},
      // On a one-line staff every note sits on the line.
      {1, MakePitch(4, G), 3, 1}, {1, MakePitch(6, C), 3, 1}, {2, MakePitch(2, C), 3, 1},
      {1, MakePitch(4, G), 13, 3},
  };
  for (const Case &Item : Cases) {
    Make({1}, 1);
    // Byte 1 of the staff block holds the number of lines. It has to be set before Layout, which
    // reads it to place the head.
    Part().GetStaff(0)->Block().SetU8(1, Item.Lines);
    AddClef(Item.Clef);
    TNvNote &Note = M->AddNote(0, 128, Item.Pitch);
    Layout();
    EXPECT_EQ(NoteStaffPosition(Note), Item.Position) << int(Item.Clef) << " " << int(Item.Pitch);
    // The head hangs from its position: top = position x 24 - 24.
    EXPECT_EQ(Head(Note)->Bounds.Top, Item.Position * 24 - 24);
    // A head is 48 units high and a step is 24. At position 8 it runs from 168 to 216.
    EXPECT_EQ(Head(Note)->Bounds.Bottom, Item.Position * 24 + 24);
  }
}

// --- Key signatures ---

TEST_F(PartColumnTest, KeyWidthsAndBoxes)
{
  TNvMark &Key = AddKey(3);
  Layout();
  ASSERT_EQ(KeyRecords(Key, 0).size(), 1u);
  const TNvCalcItem &Record = *KeyRecords(Key, 0)[0];
  // Key 3 shows three accidentals of 40 units each. The column adds a margin of 16, so it reserves
  // 136.
  EXPECT_EQ(Record.Bounds.Right, 120);
  EXPECT_EQ(Record.Bounds.Top, -120);
  EXPECT_EQ(Record.Bounds.Bottom, 192);
  // Points is empty for the key itself. A record of cancelling naturals holds the old key's record
  // there, which is how the tests tell the two apart.
  EXPECT_TRUE(Record.Points.empty());
  EXPECT_EQ(Column().StartKeyWidth, 16 + 120);
  EXPECT_EQ(Column().Parts.Items(0)->CurrentKey, &Record);
  EXPECT_EQ(Column().Parts.Items(0)->KeyShown, 1);
  EXPECT_EQ(SlotsOf(Key).size(), 1u);
}

TEST_F(PartColumnTest, TablatureStavesGetNoKeyRecords)
{
  Make({1, 1}, 1);
  // A 1 in byte 2 of the staff block makes the staff a tablature staff.
  Part().GetStaff(1)->Block().SetU8(2, 1);
  TNvMark &Key = AddKey(2);
  Layout();
  ASSERT_EQ(KeyRecords(Key, 0).size(), 1u);
  EXPECT_EQ(KeyRecords(Key, 0)[0]->Staff, Part().GetStaff(0));
}

TEST_F(PartColumnTest, CMajorShowsOnlyTheNaturalsOfAKeyItCancels)
{
  Make({1}, 3);
  AddKey(1, 0, 0);
  TNvMark &Natural = AddKey(0, 0, 1);
  TNvMark &Again = AddKey(0, 0, 2);
  Layout();
  ASSERT_EQ(KeyRecords(Natural, 1).size(), 1u);
  EXPECT_EQ(KeyRecords(Natural, 1)[0]->Bounds.Right, 40); // the one natural
  EXPECT_EQ(CancelledKeyOf(Natural), 1);
  EXPECT_EQ(Column(1).StartKeyWidth, 16 + 40);
  // The third key follows C major, so there is nothing to show and nothing to cancel. It gets no
  // record and reserves no width, not even the margin.
  EXPECT_TRUE(Records(Again).empty());
  EXPECT_EQ(Column(2).StartKeyWidth, 0);
  EXPECT_EQ(Column(2).Parts.Items(0)->KeyShown, 0);
}

// D major to F major at a barline: the naturals of F sharp and C sharp (80
// wide) stand after the barline, before the new key, and after a final
// barline nowhere.
TEST_F(PartColumnTest, CancellingNaturalsByTheBarlineBefore)
{
  enum TWhere
  {
    ThisColumn,
    Nowhere
  };
  // The 0 stands for no barline mark at all, and the loop then adds none.
  const std::tuple<uint8_t, TWhere> Cases[] = {
      {0, ThisColumn}, {itRepeatEnd, ThisColumn}, {itFinalBar, Nowhere}};
  for (const auto &[Barline, Where] : Cases) {
    SCOPED_TRACE(int(Barline));
    Make({1}, 2);
    TNvMark &DMajor = AddKey(2, 0, 0);
    TNvMark &FMajor = AddKey(11, 0, 1);
    if (Barline)
      AddEndBarline(Barline, 0);
    Layout();
    const PNvCalcItem Old = KeyRecords(DMajor, 0).at(0);
    const std::vector<PNvCalcItem> Here = KeyRecords(FMajor, 1);
    const std::vector<PNvCalcItem> Before = KeyRecords(FMajor, 0);
    ASSERT_FALSE(Here.empty());
    // The newest record comes first, so the front one is the key itself and the naturals, made
    // earlier, follow it.
    const TNvCalcItem &Own = *Here.front();
    EXPECT_TRUE(Own.Points.empty());
    // Bounds.Right is a width counted from Bounds.Left, not an edge. Behind the naturals the new
    // key has Left 80 and still Right 40.
    EXPECT_EQ(Own.Bounds.Right, 40);
    switch (Where) {
    case ThisColumn:
      EXPECT_TRUE(Before.empty());
      EXPECT_EQ(Column(0).EndKeyWidth, 0);
      ASSERT_EQ(Here.size(), 2u);
      EXPECT_EQ(Here[1]->Bounds.Right, 80);
      EXPECT_EQ(Here[1]->Bounds.Left, 0);
      // The naturals point back to the record of the key they cancel, which belongs to the column
      // before.
      EXPECT_EQ(Here[1]->Points.at(0), Old);
      EXPECT_EQ(Own.Bounds.Left, 80); // the new key after the naturals
      EXPECT_EQ(Column(1).StartKeyWidth, 16 + 80 + 40);
      break;
    case Nowhere:
      EXPECT_TRUE(Before.empty());
      EXPECT_EQ(Here.size(), 1u);
      EXPECT_EQ(Column(0).EndKeyWidth, 0);
      break;
    }
    // The cancelled key is noted even after a final barline, where no naturals are drawn.
    EXPECT_EQ(CancelledKeyOf(FMajor), 2);
  }
}

// A column built again on its own leaves the column before as it was and
// makes its naturals once.
TEST_F(PartColumnTest, RebuildingAColumnKeepsItsNaturalsInItself)
{
  Make({1}, 2);
  AddKey(2, 0, 0);
  TNvMark &FMajor = AddKey(11, 0, 1);
  Layout();
  const int Count = Column(0).RecordCount();
  ASSERT_EQ(KeyRecords(FMajor, 1).size(), 2u);
  // Several rounds are needed because one rebuild could hide records that pile up; the count must
  // still be two after the third.
  for (int Round = 0; Round < 3; ++Round)
    ASSERT_TRUE(BuildColumn(Score(), 0, 1));
  EXPECT_EQ(Column(0).RecordCount(), Count);
  EXPECT_TRUE(KeyRecords(FMajor, 0).empty());
  EXPECT_EQ(KeyRecords(FMajor, 1).size(), 2u);
}

TEST_F(PartColumnTest, AKeyChangeInsideTheMeasure)
{
  // Not in the first measure, where a key cancels nothing.
  Make({1}, 2);
  AddClef(1);
  AddKey(2);
  // D major is set in measure 0 and still governs measure 1, so this F plays as 65 + 1 = 66.
  TNvNote &Sharp = M->AddNote(0, 256, MakePitch(5, F), 0, 0, 1);
  TNvMark &Change = AddKey(11, 256, 1);
  TNvNote &Natural = M->AddNote(256, 128, MakePitch(5, F), 0, 0, 1);
  TNvNote &Flat = M->AddNote(384, 128, MakePitch(5, B), 0, 0, 1);
  Layout();
  EXPECT_EQ(Sharp.Play.Key, 66);
  EXPECT_EQ(Natural.Play.Key, 65); // nothing of D major is left
  EXPECT_EQ(Flat.Play.Key, 70);
  const std::vector<PNvCalcItem> Here = KeyRecords(Change, 1);
  ASSERT_EQ(Here.size(), 2u); // the key, then the naturals it cancels
  const TNvCalcItem &Own = *Here[0];
  const TNvCalcItem &Cancel = *Here[1];
  EXPECT_EQ(Own.Tick, 256);
  // Anchors count left from the tick. The key is 40 wide and keeps a gap of 16 to the notes, so it
  // starts at -56. ExtraWord holds the same distance in pixels, 56 / 8 = 7.
  EXPECT_EQ(Own.Anchors.Left, -40 - 16);
  EXPECT_EQ(Own.ExtraWord, (16 + 40) / 8);
  EXPECT_EQ(Cancel.Anchors.Left, -80);
  EXPECT_EQ(Cancel.ExtraWord, 80 / 8);
  EXPECT_GE(Own.LeftExtent, Own.ExtraWord); // set again by the tick group
}

TEST_F(PartColumnTest, AChangeToCMajorInsideTheMeasureMakesRoomForItsNaturals)
{
  AddKey(2);
  TNvMark &Change = AddKey(0, 256);
  M->AddNote(256, 128, MakePitch(5, F));
  Layout();
  ASSERT_EQ(KeyRecords(Change, 0).size(), 1u);
  EXPECT_EQ(KeyRecords(Change, 0)[0]->Bounds.Right, 80);
  // C major has no accidentals of its own, so the naturals are its one record and take over the
  // gap that otherwise belongs to the key: -80 - 16 = -96.
  EXPECT_EQ(KeyRecords(Change, 0)[0]->Anchors.Left, -80 - 16);
}

// --- Accidentals, dots, shared heads ---

TEST_F(PartColumnTest, AccidentalsOfAChordStandLeftOfTheHeadsHigherFirst)
{
  AddClef(1);
  TNvNote &Low = M->AddNote(0, 128, MakePitch(5, E));
  TNvNote &High = M->AddNote(0, 128, MakePitch(5, G));
  Low.SetFlags(TNvNote::nfChord);
  High.SetFlags(TNvNote::nfChord);
  TNvMark &LowFlat = AddAccidental(Low, 0);
  TNvMark &HighFlat = AddAccidental(High, 0);
  Layout();
  const PNvCalcItem L = FirstCalcItem(LowFlat);
  const PNvCalcItem H = FirstCalcItem(HighFlat);
  ASSERT_TRUE(L && H);
  EXPECT_EQ(L->Flags & 0x10, 0x10);
  EXPECT_LT(H->Bounds.Left, 0);
  // The exact offsets are left open and just the order is fixed. Bounds.Left is negative and falls
  // with distance from the heads, while LeftExtent is positive and grows.
  EXPECT_LT(L->Bounds.Left, H->Bounds.Left); // the lower flat further out
  EXPECT_GT(L->LeftExtent, H->LeftExtent);
  EXPECT_EQ(Low.Play.Key, 63);
  EXPECT_EQ(High.Play.Key, 66);
}

TEST_F(PartColumnTest, DotsStandInASpaceRightOfTheHead)
{
  AddClef(1);
  TNvNote &OnLine = M->AddNote(0, 128, MakePitch(5, E));    // position 8
  TNvNote &InSpace = M->AddNote(256, 128, MakePitch(5, F)); // position 7
  TNvMark &LineDots = *static_cast<TNvMark *>(CreateItemOfKind(itDots, &OnLine));
  TNvMark &SpaceDots = *static_cast<TNvMark *>(CreateItemOfKind(itDots, &InSpace));
  // The value is one less than the number of dots. LineDots keeps its default and comes out 40
  // wide, this one 80.
  SpaceDots.SetValue(1); // two dots
  Layout();
  const TNvCalcItem &LineHead = *Head(OnLine);
  const TNvCalcItem &Line = *FirstCalcItem(LineDots);
  const TNvCalcItem &Space = *FirstCalcItem(SpaceDots);
  EXPECT_EQ(Line.Bounds.Left, LineHead.Bounds.Left + LineHead.Bounds.Right + 8);
  EXPECT_EQ(Line.Bounds.Right, 40);
  // A head on a line moves its dots up one step of 24. Here the head top is 168 and the dots stand
  // at 168 + 8 - 24 = 152, the same height as for position 7, where 144 + 8 = 152 needs no shift.
  EXPECT_EQ(Line.Bounds.Top, LineHead.Bounds.Top + 8 - 24); // up into the space
  EXPECT_EQ(Space.Bounds.Top, Head(InSpace)->Bounds.Top + 8);
  EXPECT_EQ(Space.Bounds.Right, 80);
  // The right extent grows by 6 for each dot on top of 4 for the head: 10 with one dot, 16 with
  // two.
  EXPECT_EQ(LineHead.RightExtent, 4 + 6);
  EXPECT_EQ(Head(InSpace)->RightExtent, 4 + 12);
}

TEST_F(PartColumnTest, ALongNoteDrawsTheHeadItSharesWithAnotherVoice)
{
  Make({2}, 1);
  TNvNote &Half = M->AddNote(0, 256, MakePitch(5, G), 0, 0);
  TNvNote &Quarter = M->AddNote(0, 128, MakePitch(5, G), 0, 1);
  TNvNote &Other = M->AddNote(0, 128, MakePitch(5, A), 0, 1);
  Layout();
  EXPECT_EQ(Head(Half)->Flags & kCalcHidden, 0);
  // Both voices have a head on the same G, and the longer note draws it. The A has a place of its
  // own and stays visible.
  EXPECT_EQ(Head(Quarter)->Flags & kCalcHidden, kCalcHidden);
  EXPECT_EQ(Head(Other)->Flags & kCalcHidden, 0);

  // Of two long notes the first is not drawn; a shifted head is drawn.
  Quarter.SetValue(256);
  Layout();
  // Heads are fetched again after Layout because the hidden flag is decided anew in each
  // recalculation.
  EXPECT_EQ(Head(Half)->Flags & kCalcHidden, kCalcHidden);
  EXPECT_EQ(Head(Quarter)->Flags & kCalcHidden, 0);
  Quarter.SetValue(128);
  Quarter.SetFlags(TNvNote::nfShifted);
  Layout();
  EXPECT_EQ(Head(Quarter)->Flags & kCalcHidden, 0);
}

TEST_F(PartColumnTest, DamagedCodesStayInsideTheirTables)
{
  // The main check is that Layout gets through these values at all; the expectations after it
  // sample a few results. Two measures let the damaged key and beam group also reach a second
  // column.
  Make({1, 1}, 2);
  Part().GetStaff(1)->Block().SetU8(2, 1); // tablature
  Part().GetStaff(1)->Block().SetU8(1, 250);
  AddClef(200);
  TNvMark &Key = AddKey(kCustomKeyCode);
  Key.Words().assign(7, 0xFFFF); // steps 15, accidental 255
  TNvNote &Pitchless = M->AddNote(0, 128, 0xFF);
  Pitchless.SetHeadKind(200); // a percussion kit the score does not have
  AddAccidental(Pitchless, 255);
  static_cast<TNvMark *>(CreateItemOfKind(itDots, &Pitchless))->SetValue(0xFFFF);
  Pitchless.BeamGroup = 255;
  TNvNote &Tab = M->AddNote(0, 128, 0xFF, 1);
  Tab.SetTabString(255);
  Tab.SetTabFret(255);
  M->AddNote(0, 1, MakePitch(0, C), 0, 0, 1).BeamGroup = 255;
  AddKey(99, 0, 1);
  Layout();
  EXPECT_NE(Head(Pitchless), nullptr);
  EXPECT_LE(Pitchless.Play.Key, 127);
  EXPECT_NE(Head(Tab), nullptr);
  EXPECT_EQ(Tab.TabFret(), 255); // a stored fret stays
}

// --- Two recalculations ---

struct RecordImage
{
  uint8_t Kind;
  // Items are compared by address. That works because recalculation leaves the score's own objects
  // in place.
  const TObject *Item;
  int32_t StaffIndex;
  int32_t Tick;
  TRect Bounds;
  TRect Anchors;
  uint16_t LeftExtent;
  int16_t RightExtent;
  uint16_t ExtraWord;
  uint8_t Size;
  uint8_t Flags;
  uint8_t Marker;
  // These are addresses of other records, so two images are equal only if the second recalculation
  // puts those records in the same places again.
  std::vector<PNvCalcItem> Points;
  bool operator==(const RecordImage &) const = default;
};

std::vector<RecordImage> Image(const TNvCalcColumn &Column)
{
  std::vector<RecordImage> Result;
  // The values are listed in the order of the fields of RecordImage. A new field has to be added
  // in both places, and swapping neighbours of the same type, such as Size and Flags, would still
  // compile.
  for (const TNvCalcItem *R : Column.Records.InUse())
    Result.push_back({R->Kind, R->Item, R->StaffIndex, R->Tick, R->Bounds, R->Anchors,
                      R->LeftExtent, R->RightExtent, R->ExtraWord, R->Size, R->Flags, R->Marker,
                      R->Points});
  return Result;
}

TEST_F(PartColumnTest, TwoRecalculationsInARowGiveTheSameRecords)
{
  Make({2}, 2);
  AddClef(1);
  AddKey(3);
  TNvNote &A1 = M->AddNote(0, 64, MakePitch(5, A), 0, 0);
  A1.BeamGroup = 1;
  TNvNote &A2 = M->AddNote(64, 64, MakePitch(5, C), 0, 0);
  A2.BeamGroup = 1;
  AddAccidental(A2, 4);
  TNvNote &Chord1 = M->AddNote(128, 128, MakePitch(4, E), 0, 1);
  TNvNote &Chord2 = M->AddNote(128, 128, MakePitch(4, G), 0, 1);
  Chord1.SetFlags(TNvNote::nfChord | TNvNote::nfStemDown);
  Chord2.SetFlags(TNvNote::nfChord | TNvNote::nfStemDown);
  AddAccidental(Chord2, 0);
  M->AddNote(256, 256, MakePitch(5, G), 0, 0);
  AddClef(2, 0, 256);
  M->AddNote(0, 512, MakePitch(4, C), 0, 0, 1);
  // Cancelling key 3 across the barline gives column 1 a record that refers to one in column 0, so
  // the comparison also covers links between columns.
  AddKey(0, 0, 1);
  Layout();
  const std::vector<RecordImage> First0 = Image(Column(0));
  const std::vector<RecordImage> First1 = Image(Column(1));
  // A copy, since the next Layout fills the column's slots again and a reference would compare
  // them with themselves.
  const std::vector<TNvTimeSlot> Slots = Column(0).TimeSlots;
  const uint8_t Key = A2.Play.Key;
  Layout();
  EXPECT_EQ(Image(Column(0)), First0);
  EXPECT_EQ(Image(Column(1)), First1);
  // The sizes must agree before the loop, which indexes both lists by the length of the first.
  ASSERT_EQ(Column(0).TimeSlots.size(), Slots.size());
  for (size_t I = 0; I < Slots.size(); ++I) {
    EXPECT_EQ(Column(0).TimeSlots[I].Item, Slots[I].Item);
    EXPECT_EQ(Column(0).TimeSlots[I].Tick, Slots[I].Tick);
    EXPECT_EQ(Column(0).TimeSlots[I].Value, Slots[I].Value);
  }
  EXPECT_EQ(A2.Play.Key, Key);
}

TEST(PartColumnRules, TabStringChoice)
{
  test::MeasureBuilder M({1}, 1);
  TNvStaff &Staff = *M.Part().GetStaff(0);
  // On a tablature staff byte 1, the line count, serves as the number of strings. Byte 3 holds the
  // highest fret.
  Staff.Block().SetU8(1, 6);
  Staff.Block().SetU8(3, 24);
  // Open strings from the lowest to the highest, as key numbers; string 0 is the lowest.
  const uint8_t Guitar[] = {40, 45, 50, 55, 59, 64};
  std::copy(std::begin(Guitar), std::end(Guitar), Staff.Tuning().begin());
  struct Case
  {
    int Key;
    bool Fits;
    int String;
    int Fret;
  };
  // The string chosen is the one with the smallest fret. Key 52 is fret 12 on string 0 and 7 on
  // string 1, but 2 on string 2. The limits are 40, the lowest open string, and 64 + 24 = 88.
  // Where Fits is false the last two values are not checked.
  const Case Cases[] = {{52, true, 2, 2},  {40, true, 0, 0},  {64, true, 5, 0}, {88, true, 5, 24},
                        {39, false, 0, 0}, {89, false, 0, 0}, {45, true, 1, 0}, {59, true, 4, 0}};
  // Inside this loop C is the case and hides the pitch step of the same name.
  for (const Case &C : Cases) {
    uint8_t String = 0;
    uint8_t Fret = 0;
    EXPECT_EQ(ChooseTabString(Staff, C.Key, String, Fret), C.Fits) << C.Key;
    if (C.Fits) {
      EXPECT_EQ(String, C.String) << C.Key;
      // The fret comes back one higher than its number: an open string gives 1, and key 52 gives
      // 3.
      EXPECT_EQ(Fret, C.Fret + 1) << C.Key;
    }
  }
  // More strings than the tuning holds are not read.
  Staff.Block().SetU8(1, 200);
  uint8_t String = 0;
  uint8_t Fret = 0;
  // Just the success is checked, because the tuning entries after the sixth are not set by this
  // test.
  EXPECT_TRUE(ChooseTabString(Staff, 52, String, Fret));
}

} // namespace
} // namespace nv
