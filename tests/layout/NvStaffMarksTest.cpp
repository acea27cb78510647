// Marks above and below the staff in the column-level pass: a hairpin
// across the barline carried on with its dynamics event (and the ramp the
// dynamics builder makes of it), fermatas of two parts at one tick that
// lengthen the column once, staccatos and ornaments placed at their note by
// the spacing mode, voice and stem, accents, pedals and portamentos with
// their events and slots, text marks measured by kind, the open hi-hat on
// a percussion staff, octave lines and bends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "ColumnTestHelpers.h"
#include "LayoutFixture.h"
#include "PartColumnFixture.h"
#include "layout/NvColumnBuild.h"
#include "model/NvTypes.h"
#include "model/items/NvLyricItems.h"
#include "model/notation/NvNotation.h"
#include "platform/graphics/TextMeasure.h"

namespace nv {
namespace {

using test::MakePitch;

// With this bit a mark takes its height from the note at its tick; without it the staccato below
// moves by its own offset alone.
constexpr uint8_t kAtNote = 0x10;
// Together with kAtNote this puts a staccato past the stem's tip instead of beside the head.
constexpr uint8_t kOnStemSide = 0x01;

// Before placement Right holds the width, while Left, Top and Bottom are offsets. An expected
// tuple therefore reads left, top, width, bottom.
auto BoxOf(const TNvCalcItem &R)
{
  return std::make_tuple(R.Bounds.Left, R.Bounds.Top, R.Bounds.Right, R.Bounds.Bottom);
}

// Compares addresses, so an equal copy of a record does not count as held.
bool Holds(const std::vector<PNvCalcItem> &List, const TNvCalcItem *R)
{
  return std::find(List.begin(), List.end(), R) != List.end();
}

// The size is eight per point: 144 is 18 points, and the accidentals of trills pass 88 for 11
// points.
int MusicGlyph(int Glyph, int Size = 144)
{
  TFont Font;
  Font.SetName(MusicFaceName);
  Font.SetPixelsPerInch(96);
  Font.SetSize(Size);
  return CharWidth(Font, static_cast<char32_t>(Glyph));
}

// A trill's sign, and after a kind's accidental (drawn at 11 points, 12
// units right of the sign's left) the wider of the two.
int TrillWidth(int Accidental)
{
  const int Sign = MusicGlyph(0x9D);
  // The accidental starts 96 from the sign's left, and a sign wider than that offset plus the
  // accidental still sets the width. Zero stands for no accidental.
  return Accidental ? std::max(Sign, 96 + MusicGlyph(Accidental, 88)) : Sign;
}

// Tests add marks through M, run Build, and then read records, events and slots from the columns.
// Boxes are checked relative to column and staff, which is why Build stops before pagination turns
// them into page coordinates.
class StaffMarksTest : public test::PartColumnFixture
{
protected:
  // The columns as the build leaves them, before pagination places them.
  void Build() { test::LayOutColumnsOnly(Score(), Part().MeasureCount()); }
  int Y() { return StaffSpaceOf(Score(), 100); }
  // Overwrites the whole byte, so flags set earlier in it are lost.
  void SetLayoutFlags(uint8_t Flags) { Score().Settings().SetU8(68, Flags); }
  void SetTempo(int Tempo) { Piece().Block().SetU16(4, static_cast<uint16_t>(Tempo)); }
  // Gives copies in the column's order. They do not follow later changes, so whatever fills in the
  // events has to run first.
  std::vector<TNvColumnEvent> EventsOf(const TNvItem &Item, int ColumnIndex = 0)
  {
    std::vector<TNvColumnEvent> Result;
    for (const TNvColumnEvent &Event : Column(ColumnIndex).Events)
      if (Event.Item == &Item)
        Result.push_back(Event);
    return Result;
  }
};

// The hairpin runs from tick 256 over 512 ticks and ends at 768, beyond the 512 ticks of its
// measure. Its record stays in column 0 with an end tick counted from that column's start, and
// both columns list the same record as carried.
TEST_F(StaffMarksTest, HairpinAcrossTheBarlineIsCarriedAndItsEventSpansItsLength)
{
  Make({1}, 2);
  M->AddNote(0, 512, MakePitch(4, 4));
  M->AddNote(0, 512, MakePitch(4, 4), 0, 0, 1);
  TNvMark &Hairpin = M->AddMark(itDynamics, 256, 512);
  Hairpin.SetKind(50);
  Hairpin.SetYOffset(100);
  // Answers 40 for dynamics, which is the rise expected between the two levels of the hairpin's
  // event.
  Score().OnGetDinamics = [](TObject *, int Type, int) { return Type == itDynamics ? 40 : 0; };
  TNvMark &Forte = M->AddMark(itDynamics, 0, 0, 0, 0, 1);
  Forte.SetKind(6);
  Build();
  // Has to run before EventsOf, whose copies would otherwise miss the levels of the ramp.
  Score().BuildDynamics();
  const auto Own = Records(Hairpin);
  ASSERT_EQ(Own.size(), 1u);
  EXPECT_EQ(Own[0]->OwnerColumn(), &Column(0));
  EXPECT_EQ(Own[0]->Tick, 768);
  EXPECT_TRUE(Holds(Column(0).Carried, Own[0]));
  EXPECT_TRUE(Holds(Column(1).Carried, Own[0]));
  // The default height of 32 with no rise: the box around the line, moved
  // down by the offset, which is also the anchor.
  EXPECT_EQ(BoxOf(*Own[0]), std::make_tuple(-32, -32 + 100, 32, 32 + 100));
  EXPECT_EQ(Own[0]->Anchors.Top, 100);
  const auto Events = EventsOf(Hairpin);
  ASSERT_EQ(Events.size(), 1u);
  EXPECT_EQ(Events[0].Tick, 256);
  EXPECT_EQ(Events[0].Value, 512);
  EXPECT_EQ(Events[0].Flag, 0);
  // The dynamics builder ramps over the hairpin's span.
  EXPECT_EQ(Events[0].Level1, kEventLevel);
  EXPECT_EQ(Events[0].Level2, kEventLevel + 40);
  // A level mark: an event without a span, a box around its glyph.
  const auto Level = EventsOf(Forte, 1);
  ASSERT_EQ(Level.size(), 1u);
  EXPECT_EQ(std::make_pair(int{Level[0].Tick}, int{Level[0].Value}), std::make_pair(0, 0));
  // A level mark is centred on its tick, half the glyph's width to the left and 48 above and
  // below.
  const int U = MusicGlyph('o');
  EXPECT_EQ(BoxOf(*FirstCalcItem(Forte)), std::make_tuple(-U / 2, -48, U, 48));
}

TEST_F(StaffMarksTest, LineBoxesFollowTheRiseAndTheThickness)
{
  struct Case
  {
    uint8_t Type;
    uint8_t Kind;
    uint8_t Height;
    int Rise;
    std::tuple<int, int, int, int> Box;
  };
  const int Trill = TrillWidth(0x40);
  const int Sign = TrillWidth(0);
  // With t as half the thickness and v as the rise, a hairpin's top is the smaller of 0 and v - t,
  // its bottom the larger of 0 and v + t. For t = 32 and v = -100 that is -132 and 0, since -68
  // lies above the start; v = -10 gives -42 and 22. A barre instead keeps its full thickness
  // around both ends, so -100 gives -164 to 64.
  const Case Cases[] = {
      {itDynamics, 51, 0, -100, {-32, -132, 32, 0}}, // t < -v
      {itDynamics, 51, 0, -10, {-32, -42, 32, 22}},
      {itDynamics, 50, 2, 40, {-32, 0, 32, 56}}, // t = 16 < v
      {itWavyLine, 1, 0, 0, {-32, -64, 32, 64}},
      {itPalmMute, 0, 0, 0, {-32, -16, 32, 16}},
      {itBarre, 0, 0, -100, {-32, -164, 16, 64}},
      {itBarre, 0, 0, 100, {-32, -64, 16, 164}},
      {itBracketLine, 0, 0, 10, {-32, -22, 16, 26}},
      {itOctaveLine, 0, 0, 0, {-32, -64, 16, 64}},
      {itTrill, 2, 0, -80, {-Trill / 2, -144, Trill, 0}},
      {itTrill, 1, 0, 70, {-Sign / 2, 0, Sign, 134}}, // the sign alone
      {itTrill, 0, 0, 70, {0, 0, 0, 134}},            // a wavy line: no sign
      {itGlyphLine, 3, 0, 0, {-16, -64, 32, 64}},     // a line: 32 wide
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(testing::Message() << int(C.Type) << "/" << int(C.Kind) << " v " << C.Rise);
    Make({1}, 2);
    TNvMark &Line = M->AddMark(C.Type, 0, 128);
    Line.SetKind(C.Kind);
    // For a hairpin the flags carry the height: 2 gives a t of 16, and 0 takes the default of 32.
    Line.SetFlags(C.Height);
    Line.SetRise(static_cast<int16_t>(C.Rise));
    Line.SetRightExtension(8);
    Build();
    const PNvCalcItem R = FirstCalcItem(Line);
    ASSERT_NE(R, nullptr);
    // A copy, because the case is const and the extra 8 goes into its width, the tuple's third
    // value.
    auto Box = C.Box;
    // Every line but the octave line grows by its extra width.
    if (C.Type != itOctaveLine)
      std::get<2>(Box) += 8;
    EXPECT_EQ(BoxOf(*R), Box);
    EXPECT_EQ(R->Tick, 128);
    // The line ends at 128, inside its own measure, so nothing is carried on.
    EXPECT_FALSE(Holds(Column(0).Carried, R));
    EXPECT_EQ(Holds(Column(0).OctaveLines, R), C.Type == itOctaveLine);
  }
}

// A size of 0 leaves the mark at the score's scale, and 50 halves it. At scale 200 with size 50
// the box is back to 32 around the line, but the offsets still double: left -32 + 20 = -12, top
// -32 + 40 = 8, bottom 72. The anchor holds the scaled offset of 40 whatever the mark's size.
TEST_F(StaffMarksTest, BoxesScaleWithTheScoreAndTheMarksSizeOffsetsWithTheScoreAlone)
{
  struct Case
  {
    int Scale;
    uint8_t Size;
    int Factor; // percent of the box at 100 %
  };
  for (const Case C : {Case{100, 0, 100}, Case{200, 0, 200}, Case{200, 50, 100}}) {
    SCOPED_TRACE(testing::Message() << C.Scale << " " << int(C.Size));
    Make({1}, 1);
    Score().SetScale(C.Scale);
    TNvMark &Hairpin = M->AddMark(itDynamics, 0, 128);
    Hairpin.SetKind(51);
    Hairpin.SetSize(C.Size);
    Hairpin.SetXOffset(10);
    Hairpin.SetYOffset(20);
    Build();
    const PNvCalcItem R = FirstCalcItem(Hairpin);
    ASSERT_NE(R, nullptr);
    const int F = C.Factor;
    const int S = C.Scale / 100;
    EXPECT_EQ(BoxOf(*R), std::make_tuple(-32 * F / 100 + 10 * S, -32 * F / 100 + 20 * S,
                                         32 * F / 100, 32 * F / 100 + 20 * S));
    EXPECT_EQ(R->Anchors.Top, 20 * S);
  }
}

// The line ends at tick 768, counted from the first column. That is within the second measure (512
// to 1024), so the third column must not list it.
TEST_F(StaffMarksTest, AnOctaveLineOverTheBarlineIsCarriedAndListedInTheNextColumn)
{
  Make({1}, 3);
  TNvMark &Line = M->AddMark(itOctaveLine, 256, 512);
  Build();
  const PNvCalcItem R = FirstCalcItem(Line);
  ASSERT_NE(R, nullptr);
  EXPECT_TRUE(Holds(Column(0).Carried, R));
  EXPECT_TRUE(Holds(Column(0).OctaveLines, R));
  EXPECT_TRUE(Holds(Column(1).OctaveLines, R));
  EXPECT_FALSE(Holds(Column(2).OctaveLines, R));
}

// The expected move is worked out from the placed head and stem, then added to a box of 16 above
// and below the line and the offset of 8. On the stem side the dot clears the stem's tip by the
// stem extra and half a space. On the head side it goes half a space past the head, is snapped,
// and goes another half space.
TEST_F(StaffMarksTest, StaccatoSitsByTheSpacingModeVoiceAndStem)
{
  const int Y = this->Y();
  // Rounds to half spaces towards zero, so the division has to come before the multiplication.
  // With Y = 48, 174 becomes 348 / 48 = 7 and then 7 * 48 / 2 = 168; -30 becomes -24.
  const auto Snap = [Y](int A) { return (A * 2 / Y) * Y / 2; };
  struct Case
  {
    const char *Name;
    uint8_t LayoutFlags;
    uint8_t MarkFlags;
    bool StemDown;
  };
  const Case Cases[] = {
      {"plain, stem up: below the head", 0, kAtNote, false},
      {"plain, stem down: above the head", 0, kAtNote, true},
      {"aligned, stem side, stem up", 1, kAtNote | kOnStemSide, false},
      {"aligned, stem side, stem down", 1, kAtNote | kOnStemSide, true},
      {"no note: only the offset", 0, 0, false},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    Make({1}, 1);
    SetLayoutFlags(C.LayoutFlags);
    TNvNote &Note = M->AddNote(0, 128, MakePitch(4, 6));
    if (C.StemDown)
      Note.SetFlags(TNvNote::nfStemDown);
    TNvMark &Dot = M->AddMark(itStaccato, 0, 0);
    Dot.SetFlags(C.MarkFlags);
    Dot.SetYOffset(8);
    Build();
    const PNvCalcItem R = FirstCalcItem(Dot);
    ASSERT_NE(R, nullptr);
    // This is the record's flag, not the mark's kAtNote with the same value: it is expected even
    // in the case whose mark has no flags.
    EXPECT_EQ(R->Flags & 0x10, 0x10);
    const TNvCalcItem &H = *Head(Note);
    const int Ct = H.Bounds.Top;
    const int Cb = H.Bounds.Bottom;
    // Stem lengths are stored in steps of 8 units.
    const int L8 = Note.StemLength() * 8;
    const int E = Score().StemExtra();
    // For a head bottom of 150, Y = 48 and the stem up, the plain case gives Snap(174) + 24 = 192,
    // and the box runs from 184 to 216.
    int Move = 0;
    if (!(C.MarkFlags & kAtNote))
      Move = 0;
    else if (C.MarkFlags & kOnStemSide)
      Move = C.StemDown ? Cb + L8 + E + Y / 2 : Ct - L8 - E - Y / 2;
    else
      Move = C.StemDown ? Snap(Ct - Y / 2) - Y / 2 : Snap(Cb + Y / 2) + Y / 2;
    EXPECT_EQ(BoxOf(*R), std::make_tuple(-20, -16 + 8 + Move, 40, 16 + 8 + Move));
  }
}

// On a staff of one voice a fermata stands over the stem end or the head,
// whichever is higher, and over the staff; an inverted one under them; a
// turn like the fermata. None sits on the heads, in either spacing mode.
TEST_F(StaffMarksTest, FermatasAndTurnsStandOverTheNoteAndTheStaff)
{
  struct Case
  {
    uint8_t Type;
    uint8_t Kind;
    uint8_t Pitch;
    bool StemDown;
    bool Below;
  };
  // The pitches and stems are varied so that the note as well as the staff can set the height.
  // Fermata kinds 1 and 6 are the inverted ones.
  const Case Cases[] = {
      {itFermata, 0, MakePitch(4, 6), false, false}, {itFermata, 0, MakePitch(5, 6), true, false},
      {itFermata, 0, MakePitch(6, 3), true, false},  {itFermata, 1, MakePitch(4, 6), false, true},
      {itFermata, 6, MakePitch(5, 6), true, true},   {itTurn, 0, MakePitch(4, 6), false, false},
      {itTurn, 0, MakePitch(6, 3), true, false},
  };
  for (const uint8_t Flags : {0, 1})
    for (const Case &C : Cases) {
      SCOPED_TRACE(testing::Message() << int(C.Type) << "/" << int(C.Kind) << " pitch "
                                      << int(C.Pitch) << " mode " << int(Flags));
      Make({1}, 1);
      SetLayoutFlags(Flags);
      TNvNote &Note = M->AddNote(0, 128, C.Pitch);
      if (C.StemDown)
        Note.SetFlags(TNvNote::nfStemDown);
      TNvMark &Mark = M->AddMark(C.Type, 0, 0);
      Mark.SetKind(C.Kind);
      Mark.SetFlags(kAtNote);
      Build();
      const PNvCalcItem R = FirstCalcItem(Mark);
      ASSERT_NE(R, nullptr);
      const TRect &Box = Head(Note)->Bounds;
      const int Stem = Note.StemLength() * 8;
      const auto [Left, Top, Width, Bottom] = BoxOf(*R);
      // The middle is compared rather than an edge, so the checks do not depend on the height
      // given to the sign's box.
      const int Middle = (Top + Bottom) / 2;
      (void)Left, (void)Width;
      if (C.Below) {
        // The top line is at 0 and the bottom line four spaces lower; the fifth space is the
        // distance kept from the staff.
        EXPECT_GE(Middle, 4 * Y() + Y()) << "under the staff";
        EXPECT_GT(Middle, C.StemDown ? Box.Bottom + Stem : Box.Bottom) << "under the note";
      } else {
        EXPECT_LE(Middle, -Y()) << "over the staff";
        EXPECT_LT(Middle, C.StemDown ? Box.Top : Box.Top - Stem) << "over the note";
      }
    }
}

// Both voices have a note at tick 0, and the turn belongs to voice 1, so it must follow the lower
// note. Its middle falls on the tip of that note's downward stem, with no half space added. The
// extension of 16 widens the box to the right and leaves its left side at half the glyph.
TEST_F(StaffMarksTest, OrnamentsOfTheLowerVoiceOfTwoStandBelowTheStem)
{
  Make({2}, 1);
  SetLayoutFlags(0);
  M->AddNote(0, 128, MakePitch(5, 2), 0, 0);
  TNvNote &Lower = M->AddNote(0, 128, MakePitch(4, 2), 0, 1);
  Lower.SetFlags(TNvNote::nfStemDown);
  TNvMark &Turn = M->AddMark(itTurn, 0, 0, 0, 1);
  Turn.SetFlags(kAtNote);
  Turn.SetRightExtension(16);
  Build();
  const PNvCalcItem R = FirstCalcItem(Turn);
  ASSERT_NE(R, nullptr);
  const int U = MusicGlyph(0x7C);
  const int Move = Head(Lower)->Bounds.Bottom + Lower.StemLength() * 8;
  EXPECT_EQ(BoxOf(*R), std::make_tuple(-U / 2, -48 + Move, U + 16, 48 + Move));
}

// The pedal is added before the portamento, yet the expected slots run note, portamento, pedal, so
// the order of the slots is not that of adding.
TEST_F(StaffMarksTest, AccentPedalAndPortamentoGiveWhatPlaybackReads)
{
  Make({1}, 1);
  TNvNote &Note = M->AddNote(128, 192, MakePitch(4, 4));
  TNvMark &Accent = M->AddMark(itAccent, 128, 0);
  TNvMark &Pedal = M->AddMark(itPedal, 128, 0);
  TNvMark &Slide = M->AddMark(itPortamento, 128, 0);
  Slide.SetFlags(kAtNote);
  // Set before Build, since the build hands the part's channel on to the pedal and the portamento.
  Part().SetChannel(5);
  Build();
  const auto Events = EventsOf(Accent);
  ASSERT_EQ(Events.size(), 1u);
  EXPECT_EQ(Events[0].Tick, 128);
  EXPECT_EQ(Events[0].Value, 0);
  // An accent's event carries flag 1, where a hairpin's carries 0.
  EXPECT_EQ(Events[0].Flag, 1);
  EXPECT_EQ(Pedal.Channel, 5);
  EXPECT_EQ(Slide.Channel, 5);
  // At tick 128: the pedal after the note's slot, then the portamento
  // before the last slot of the tick.
  std::vector<const TNvItem *> At128;
  for (const TNvTimeSlot &Slot : Column().TimeSlots)
    if (Slot.Tick == 128)
      At128.push_back(Slot.Item);
  EXPECT_EQ(At128, (std::vector<const TNvItem *>{&Note, &Slide, &Pedal}));
  // The portamento has no length of its own; its slot takes the 192 ticks of the note it stands
  // at.
  EXPECT_EQ(SlotsOf(Slide)[0].Value, 192);
  const int U = MusicGlyph('z'); // the pedal down
  EXPECT_EQ(BoxOf(*FirstCalcItem(Pedal)), std::make_tuple(-U / 2, -48, U, 48));
}

// The mark is centred on its tick and then moved by its offset of 10, so a character 20 wide
// starts at 10 - 10 = 0. The type and kind choose both the character and its size, while the face
// is the mark's own, set to the one the expected width is measured in.
TEST_F(StaffMarksTest, FingeringsAndTechniqueLettersMeasureTheirCharacters)
{
  struct Case
  {
    uint8_t Type;
    uint8_t Kind;
    int Size;
    const char *Text;
  };
  const Case Cases[] = {
      {itFingering, 0, 56, "0"},       {itFingering, 5, 56, "5"},
      {itFingering, 7, 56, ""},        {itFingering, 11, 72, "p"},
      {itFingering, 15, 72, "e"},      {itTechniqueLetter, 0, 64, "H"},
      {itTechniqueLetter, 3, 64, "S"}, {itTechniqueLetter, 12, 80, ""},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(testing::Message() << int(C.Type) << "/" << int(C.Kind));
    Make({1}, 1);
    TNvMark &Mark = M->AddMark(C.Type, 0, 0);
    Mark.SetKind(C.Kind);
    Mark.SetFontName("Arial");
    Mark.SetXOffset(10);
    Build();
    const PNvCalcItem R = FirstCalcItem(Mark);
    ASSERT_NE(R, nullptr);
    const int U = *C.Text ? test::MeasuredWidth("Arial", C.Size, C.Text) : 0;
    EXPECT_EQ(R->Bounds.Right, U);
    EXPECT_EQ(R->Bounds.Left, 10 - U / 2);
  }
}

// The same notes are built under two clefs. Under clef 14 the closed hi-hat at the mark's tick
// turns from key 42 into 46. The snare at that tick, the hi-hat at tick 128 and the notes under
// clef 1 keep their keys.
TEST_F(StaffMarksTest, AnOpenHiHatOpensTheClosedHiHatOfItsTickOnAPercussionStaff)
{
  for (const uint8_t Clef : {uint8_t{14}, uint8_t{1}}) {
    SCOPED_TRACE(int(Clef));
    Make({1}, 1);
    AddClef(Clef);
    TNvNote &HiHat = M->AddNote(0, 128, MakePitch(3, 3));
    AddAccidental(HiHat, 2); // F sharp: key 42
    TNvNote &Snare = M->AddNote(0, 128, MakePitch(3, 1));
    TNvNote &Later = M->AddNote(128, 128, MakePitch(3, 3));
    AddAccidental(Later, 2);
    M->AddMark(itNoteGlyphG, 0, 0);
    Build();
    EXPECT_EQ(HiHat.Play.Key, Clef == 14 ? 46 : 42);
    EXPECT_EQ(Snare.Play.Key, 38);
    EXPECT_EQ(Later.Play.Key, 42);
  }
}

// The kind decides how many widths add up: 100 for kind 0, 100 + 50 for kind 2, and 180 with the
// third for kind 4. The anchors hold the bare bend, with the width in Right and a top of -8 - 80 =
// -88. The box adds 32 on either side and 64 of room in height, above for kinds up to 2 and below
// for higher ones.
TEST_F(StaffMarksTest, BendBoxFollowsItsWidthsAndKind)
{
  for (const uint8_t Kind : {uint8_t{0}, uint8_t{2}, uint8_t{4}}) {
    SCOPED_TRACE(int(Kind));
    Make({1}, 1);
    auto *Bend = static_cast<TNvBend *>(CreateItemOfKind(itBend, &Measure()));
    Bend->SetBendKind(Kind);
    Bend->SetStart(0);
    Bend->SetFirstWidth(100);
    Bend->SetSecondWidth(50);
    Bend->SetThirdWidth(30);
    Bend->SetHeight(80);
    Bend->SetXOffset(4);
    Bend->SetYOffset(-8);
    Build();
    const PNvCalcItem R = FirstCalcItem(*Bend);
    ASSERT_NE(R, nullptr);
    const int W = Kind == 0 ? 100 : Kind == 2 ? 150 : 180;
    EXPECT_EQ(std::make_tuple(R->Anchors.Left, R->Anchors.Top, R->Anchors.Right, R->Anchors.Bottom),
              std::make_tuple(4, -88, W, -8));
    const int Top = Kind > 2 ? -88 : -88 - 64;
    const int Bottom = Kind > 2 ? -8 + 64 : -8;
    EXPECT_EQ(BoxOf(*R), std::make_tuple(4 - 32, Top, W + 64, Bottom));
  }
}

// Two parts, each with a fermata at tick 0 over a note that plays 64 ticks
// longer than written.
class FermataTest : public test::LayoutFixture
{
protected:
  void Build() { test::LayOutColumnsOnly(Score, 1); }
};

// Each note plays 192 ticks for a written 128, so each fermata asks for a hold of 64. They share a
// tick, so the column is lengthened by 64 and not by 128.
TEST_F(FermataTest, FermatasOfTwoPartsAtOneTickLengthenTheColumnOnce)
{
  SetPieceTempo(120);
  SetPieceSignature(0x0404);
  std::vector<TNvMark *> Fermatas;
  for (int P = 0; P < 2; ++P) {
    TNvPart &Part = AddPart();
    TNvMeasure &Measure = *Part.GetMeasure(0);
    Score.BeginUpdate();
    TNvNote &Note = AddNote(Measure, 0, 128, test::Pitch(4, 4));
    Note.SetPlayLength(192);
    auto *Fermata = static_cast<TNvMark *>(CreateItemOfKind(itFermata, &Measure));
    Fermata->SetFlags(kAtNote);
    Fermatas.push_back(Fermata);
    Score.EndUpdate();
  }
  Build();
  const TNvCalcColumn &C = Col(0);
  // 60000 ms a minute over 120 quarters of 128 ticks is 3.90625 ms per tick. The column thus lasts
  // 576 ticks or 2250 ms; counting both holds would give 2500.
  const double Rate = 60000.0 / 120 / 128;
  ASSERT_EQ(C.TempoSegments.size(), 1u);
  EXPECT_EQ(C.TempoSegments[0].EndTick, 0);
  EXPECT_EQ(C.TempoSegments[0].HoldTicks, 64);
  EXPECT_DOUBLE_EQ(C.TempoSegments[0].MsPerTick, Rate);
  EXPECT_DOUBLE_EQ(C.Duration, (512 + 64) * Rate);
  // Although the column counts the hold once, each fermata keeps the full 64 and has exactly one
  // slot with it.
  for (const TNvMark *Fermata : Fermatas) {
    EXPECT_EQ(Fermata->Hold, 64);
    int Slots = 0;
    for (const TNvTimeSlot &Slot : C.TimeSlots)
      if (Slot.Item == Fermata) {
        ++Slots;
        EXPECT_EQ(Slot.Value, 64);
      }
    EXPECT_EQ(Slots, 1);
  }
  // A second recalculation gives the same play time.
  Build();
  // Fetches the column again instead of using C, which was taken before the second build. A hold
  // added on top of the earlier one would show here as a longer duration.
  EXPECT_DOUBLE_EQ(Col(0).Duration, (512 + 64) * Rate);
}

} // namespace
} // namespace nv
