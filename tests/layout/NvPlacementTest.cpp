// Placement of layout records on the page, on a page laid out by hand
// (PlacementFixture: a staff line with its top at 1000, columns whose tick
// x offsets equal their ticks).
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "PlacementFixture.h"
#include "layout/NvPaginate.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvNotes.h"

namespace nv::test {
namespace {

class PlacementTest : public PlacementFixture
{
protected:
  static std::tuple<int, int, int, int> Box(const TRect &R)
  {
    return {R.Left, R.Top, R.Right, R.Bottom};
  }
};

TEST(SlurControlPointsTest, ALevelSlurOf400UnitsBowsBy24And64)
{
  const TNvSlurControls Above = SlurControlPoints(400, 0, false);
  EXPECT_EQ(std::make_tuple(Above.C1X, Above.C1Y, Above.C2X, Above.C2Y),
            std::make_tuple(24, -64, -24, -64));
  const TNvSlurControls Below = SlurControlPoints(400, 0, true);
  EXPECT_EQ(std::make_tuple(Below.C1X, Below.C1Y, Below.C2X, Below.C2Y),
            std::make_tuple(24, 64, -24, 64));
  // Below 9 units the curve takes the smallest bow.
  const TNvSlurControls Short = SlurControlPoints(8, 0, false);
  EXPECT_EQ(std::make_tuple(Short.C1X, Short.C1Y), std::make_tuple(8, -16));
}

// A long tie keeps the bow of a short one; a slur of its length bows higher.
TEST(SlurControlPointsTest, ALongTieBowsNoHigherThanAShortOne)
{
  auto Points = [](const TNvSlurControls &C) { return std::make_tuple(C.C1X, C.C1Y, C.C2X, C.C2Y); };
  constexpr uint8_t Tie = TNvLiga::lfTie, Below = TNvLiga::lfBelow;
  const struct
  {
    int Width;
    uint8_t Flags;
    TNvSlurControls Expected;
  } Cases[] = {
      {960, Tie, SlurControlPoints(kTieBowWidth, 0, false)},
      {960, Tie | Below, SlurControlPoints(kTieBowWidth, 0, true)},
      {200, Tie, SlurControlPoints(200, 0, false)},
      {960, 0, SlurControlPoints(960, 0, false)},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Width << " flags " << int{C.Flags});
    EXPECT_EQ(Points(CurveControlPoints(C.Width, 0, C.Flags)), Points(C.Expected));
  }
  // A whole bar's tie stands a space over its heads, a slur nearly two.
  EXPECT_EQ(CurveControlPoints(960, 0, Tie).C1Y, -48);
  EXPECT_EQ(CurveControlPoints(960, 0, 0).C1Y, -88);
}

TEST_F(PlacementTest, EveryRecordGetsPageCoordinatesOnItsStaffLine)
{
  TNvMeasure &M = *Part->GetMeasure(0);
  TNvNote &Note = AddNote(M, 128, 128, Pitch(5, 0));
  TNvMark &Accent = MeasureMark(0, itAccent, 256);
  TNvMark &Rehearsal = MeasureMark(0, itRehearsal, 0);
  AddSystem(1000, {1000});
  TNvCalcColumn &C = Col(0);
  C.StartClefWidth = 100;
  TNvCalcItem &Head = Record(C, &Note, TRect{-10, 40, 20, 64});
  TNvCalcItem &Mark = Record(C, &Accent, TRect{-8, -60, 16, -40});
  TNvCalcItem &Number = Record(C, &Rehearsal, TRect{0, -100, 50, -60});
  TNvCalcItem &Marker = C.Records.Take(nullptr, Staff, 0, true);
  Marker.Kind = kCalcStaffMarker;

  PlaceSystemItems(Run);

  // Column left 200 + tick x, line top 1000; widths become right edges.
  EXPECT_EQ(Box(Head.Bounds), std::make_tuple(318, 1040, 338, 1064));
  EXPECT_EQ(Box(Mark.Bounds), std::make_tuple(448, 940, 464, 960));
  EXPECT_EQ(Box(Number.Bounds), std::make_tuple(300, 900, 350, 940));
  EXPECT_EQ(Box(Marker.Bounds), std::make_tuple(200, 1000, 1200, 1192));
  const TNvCalcLine *Line = Page->Lines.Items(0);
  for (const TNvCalcItem *R : C.Records.InUse()) {
    EXPECT_EQ(R->Line, Line);
    EXPECT_EQ(R->Marker, kMarkerInColumn);
  }
  EXPECT_EQ(std::make_tuple(C.TopY, C.BottomY), std::make_tuple(1000, 1192));
}

TEST_F(PlacementTest, PlacingAgainLeavesAPlacedColumnAsItIs)
{
  TNvMeasure &M = *Part->GetMeasure(0);
  TNvNote &Note = AddNote(M, 0, 128, Pitch(5, 0));
  Note.Play.Key = 60;
  TNvMark &Octave = MeasureMark(0, itOctaveLine, 0, 256, 0);
  AddSystem(1000, {1000});
  TNvCalcColumn &C = Col(0);
  TNvCalcItem &Head = Record(C, &Note, TRect{-10, 40, 20, 64});
  TNvCalcItem &Line = Record(C, &Octave, TRect{0, -80, 0, -60}, 256);
  C.OctaveLines.push_back(&Line);

  PlaceSystemItems(Run);
  const auto Once = Box(Head.Bounds);
  const auto LineOnce = Box(Line.Bounds);
  PlaceSystemItems(Run);
  PlaceSystemItems(Run);
  EXPECT_EQ(Box(Head.Bounds), Once);
  EXPECT_EQ(Box(Line.Bounds), LineOnce);
  EXPECT_EQ(Note.Play.Key, 72) << "the octave shift is added once";
}

TEST_F(PlacementTest, OctaveLinesShiftTheKeysOfTheNotesTheyCover)
{
  TNvMeasure &M0 = *Part->GetMeasure(0);
  TNvMeasure &M1 = *Part->GetMeasure(1);
  TNvMark &Ottava = MeasureMark(0, itOctaveLine, 0, 1024, 0); // 8va over two measures
  TNvMark &Quindicesima = MeasureMark(0, itOctaveLine, 256, 128, 2);
  TNvMark &Bassa = MeasureMark(1, itOctaveLine, 384, 128, 1);
  AddSystem(1000, {1000, 1000});
  TNvCalcColumn &C0 = Col(0);
  TNvCalcColumn &C1 = Col(1);
  TNvCalcItem &R8 = Record(C0, &Ottava, TRect{}, 1024);
  TNvCalcItem &R15 = Record(C0, &Quindicesima, TRect{}, 384);
  TNvCalcItem &R8b = Record(C1, &Bassa, TRect{}, 512);
  C0.OctaveLines = {&R8, &R15};
  C1.OctaveLines = {&R8, &R8b};

  struct Case
  {
    TNvMeasure *Measure;
    TNvCalcColumn *Column;
    int Tick;
    int Shift;
  } Cases[] = {
      {&M0, &C0, 0, 12},   // 8va alone
      {&M0, &C0, 256, 36}, // 8va and 15ma add up
      {&M1, &C1, 0, 12},   // the 8va begun in the previous column goes on
      {&M1, &C1, 384, 0},  // 8va and 8vb cancel
  };
  std::vector<std::pair<TNvNote *, int>> Notes;
  for (const Case &K : Cases) {
    TNvNote &Note = AddNote(*K.Measure, K.Tick, 64, Pitch(5, 0));
    Note.Play.Key = 60;
    Record(*K.Column, &Note, TRect{0, 0, 10, 10}, K.Tick);
    Notes.emplace_back(&Note, 60 + K.Shift);
  }
  EXPECT_EQ(OctaveLineShift(C0, nullptr, 0, 64), 0) << "another staff";

  PlaceSystemItems(Run);
  for (const auto &[Note, Key] : Notes)
    EXPECT_EQ(Note->Play.Key, Key) << "tick " << Note->Start();
}

TEST_F(PlacementTest, ASlurGetsItsControlPointsOnceAndTheirBox)
{
  TNvMeasure &M = *Part->GetMeasure(0);
  TNvNote &Note = AddNote(M, 0, 128, Pitch(5, 0));
  auto *Slur = new TNvLiga(&Note);
  AddSystem(1000, {1000});
  TNvCalcColumn &C = Col(0);
  // Both ends 40 above the line's top; the end note at tick 400.
  TNvCalcItem &R = Record(C, Slur, TRect{}, 400);
  R.Anchors = TRect{0, -40, 0, -40};

  PlaceSystemItems(Run);
  EXPECT_EQ(std::make_tuple(Slur->Control(0), Slur->Control(1), Slur->Control(2), Slur->Control(3)),
            std::make_tuple(24, -64, -24, -64));
  EXPECT_EQ(Box(R.Anchors), std::make_tuple(200, 960, 600, 960));
  EXPECT_EQ(Box(R.Bounds), std::make_tuple(200, 896, 600, 960));
  EXPECT_EQ(R.ExtraWord, 400);

  // A later layout keeps the stored points, even for another length.
  C.Flags &= ~kColumnPlaced;
  R.Anchors = TRect{0, -40, 0, -40};
  R.Tick = 200;
  PlaceSystemItems(Run);
  EXPECT_EQ(std::make_tuple(Slur->Control(0), Slur->Control(1)), std::make_tuple(24, -64));
}

TEST_F(PlacementTest, RecordsAreKeptOnThePage)
{
  struct Case
  {
    TRect Relative; // before placement: left, top, width, bottom
    TRect Placed;
    const char *What;
  } Cases[] = {
      {TRect{-300, 0, 40, 10}, TRect{0, 1000, 40, 1010}, "left of the page moves to 0"},
      {TRect{3700, 0, 300, 10}, TRect{3700, 1000, 4000, 1010}, "far past the right edge"},
      {TRect{3500, 0, 320, 10}, TRect{3700, 1000, 4020, 1010}, "within a tenth of its width stays"},
      {TRect{0, -1200, 40, -1100}, TRect{200, 0, 240, 100}, "above the page moves down"},
  };
  AddSystem(1000, {1000});
  TNvCalcColumn &C = Col(0);
  std::vector<TNvCalcItem *> Records;
  for (const Case &K : Cases)
    Records.push_back(&Record(C, &MeasureMark(0, itUserSymbol, 0), K.Relative));
  PlaceSystemItems(Run);
  for (size_t I = 0; I < Records.size(); ++I)
    EXPECT_EQ(Box(Records[I]->Bounds), Box(Cases[I].Placed)) << Cases[I].What;
}

TEST_F(PlacementTest, HairpinsAndLinesHaveAMinimumLength)
{
  TNvMark &Hairpin = MeasureMark(0, itDynamics, 100, 4, 50);
  TNvMark &Trill = MeasureMark(0, itTrill, 300, 2, 1);
  TNvMark &Long = MeasureMark(0, itDynamics, 0, 200, 51);
  AddSystem(1000, {1000});
  TNvCalcColumn &C = Col(0);
  TNvCalcItem &Short = Record(C, &Hairpin, TRect{0, -40, 0, -20}, 104);
  TNvCalcItem &TrillLine = Record(C, &Trill, TRect{0, -60, 0, -40}, 302);
  TNvCalcItem &Wide = Record(C, &Long, TRect{0, -40, 0, -20}, 200);
  PlaceSystemItems(Run);
  EXPECT_EQ(Short.Bounds.Right - Short.Bounds.Left, 32);
  EXPECT_EQ(Short.Bounds.Left, 300);
  EXPECT_EQ(TrillLine.Bounds.Right - TrillLine.Bounds.Left, 128);
  EXPECT_EQ(std::make_tuple(Wide.Bounds.Left, Wide.Bounds.Right), std::make_tuple(200, 400));
}

TEST_F(PlacementTest, AHyphenWithoutAnEarlierSyllableStandsLeftOfIt)
{
  TNvMeasure &M = *Part->GetMeasure(0);
  auto *First = dynamic_cast<TNvLyric *>(CreateItemOfKind(itLyric, &M));
  auto *Second = dynamic_cast<TNvLyric *>(CreateItemOfKind(itLyric, &M));
  First->SetStart(0);
  First->SetFlags(TNvLyric::kContinuesWord);
  Second->SetStart(256);
  Second->SetFlags(TNvLyric::kContinuesWord);
  AddSystem(1000, {1000});
  TNvCalcColumn &C = Col(0);
  TNvCalcItem &A = Record(C, First, TRect{0, 200, 100, 240});
  TNvCalcItem &B = Record(C, Second, TRect{0, 200, 100, 240});
  C.Lyrics = {&A, &B};
  PlaceSystemItems(Run);
  const int Hyphen = TextWidthAt("Arial", 64, "-");
  ASSERT_GT(Hyphen, 0);
  EXPECT_EQ(A.Bounds.Left, 200 - Hyphen);
  // Midway between the first syllable's right and this one's left.
  EXPECT_EQ(B.Bounds.Left, (300 + 456 - Hyphen) / 2);
  EXPECT_EQ(A.Anchors.Left, 200) << "the anchors keep the syllable's box";
}

TEST_F(PlacementTest, AHyphenRepeatsOverALongGap)
{
  auto *First = dynamic_cast<TNvLyric *>(CreateItemOfKind(itLyric, Part->GetMeasure(0)));
  auto *Second = dynamic_cast<TNvLyric *>(CreateItemOfKind(itLyric, Part->GetMeasure(1)));
  Second->SetStart(500);
  Second->SetFlags(TNvLyric::kContinuesWord);
  AddSystem(1000, {1200, 1000});
  TNvCalcItem &A = Record(Col(0), First, TRect{0, 200, 100, 240});
  TNvCalcItem &B = Record(Col(1), Second, TRect{0, 200, 100, 240}, 500);
  Col(0).Lyrics = {&A};
  Col(1).Lyrics = {&B};
  PlaceSystemItems(Run);
  // From the first syllable's right (300) to the second's left (1900): two
  // stretches of 800 (at most 16 spaces of 48 each), each with its hyphen in
  // the middle.
  const int Hyphen = TextWidthAt("Arial", 64, "-");
  EXPECT_EQ(B.Bounds.Left, 300 + (800 - Hyphen) / 2);
  EXPECT_EQ(B.ExtraWord, 800);
  EXPECT_EQ(B.Anchors.Left, 1900);
}

// The melisma line of a syllable ends at the right of the last head of its
// voice before what ends the melisma: the verse's next syllable, a rest of
// the voice, or the system's end.
TEST_F(PlacementTest, AMelismaLineEndsAtTheLastNoteBeforeTheNextSyllableOrARest)
{
  struct Case
  {
    const char *What;
    bool NextSyllable; // the verse's next syllable at tick 384 of measure 1
    bool Rest;         // a rest at tick 256 of measure 1
    int Right;
  } Cases[] = {
      {"the system's end", false, false, 1200 + 384 + 30},
      {"the next syllable", true, false, 1200 + 256 + 30},
      {"a rest", false, true, 1200 + 128 + 30},
      {"the nearer of both", true, true, 1200 + 128 + 30},
  };
  // A system of its own per case, on measures 2k and 2k + 1.
  std::vector<TNvCalcItem *> Sung;
  int First = 0;
  for (const Case &K : Cases) {
    TNvMeasure &M0 = *Part->GetMeasure(First);
    TNvMeasure &M1 = *Part->GetMeasure(First + 1);
    auto *Lyric = dynamic_cast<TNvLyric *>(CreateItemOfKind(itLyric, &M0));
    Lyric->SetStart(256);
    Lyric->Extender = true;
    AddSystem(1000 + 500 * First, {1000, 1000}, First);
    TNvCalcColumn &C0 = Col(First);
    TNvCalcColumn &C1 = Col(First + 1);
    TNvCalcItem &R = Record(C0, Lyric, TRect{-40, 200, 80, 240}, 256);
    C0.Lyrics = {&R};
    Sung.push_back(&R);
    // Its own note, then a note per 128 ticks; one in another voice later.
    for (int Tick : {256, 384})
      Record(C0, &AddNote(M0, Tick, 128, Pitch(5, 0)), TRect{0, 40, 30, 64}, Tick);
    for (int Tick : {0, 128, 256, 384})
      if (!(K.Rest && Tick == 256))
        Record(C1, &AddNote(M1, Tick, 128, Pitch(5, 0)), TRect{0, 40, 30, 64}, Tick);
    TNvNote &Other = AddNote(M1, 448, 64, Pitch(5, 0));
    Other.SetStaffVoice(MakeStaffVoice(0, 1));
    Record(C1, &Other, TRect{0, 40, 30, 64}, 448);
    if (K.Rest)
      Record(C1, &AddRest(M1, 256, 128), TRect{0, 40, 30, 64}, 256);
    if (K.NextSyllable) {
      auto *Next = dynamic_cast<TNvLyric *>(CreateItemOfKind(itLyric, &M1));
      Next->SetStart(384);
      C1.Lyrics = {&Record(C1, Next, TRect{0, 200, 80, 240}, 384)};
    }
    First += 2;
  }
  PlaceSystemItems(Run);
  for (size_t I = 0; I < Sung.size(); ++I) {
    const Case &K = Cases[I];
    const TNvCalcItem &R = *Sung[I];
    EXPECT_EQ(R.Bounds.Right, K.Right) << K.What;
    EXPECT_EQ(R.Anchors.Right, 200 + 256 + 40) << K.What;
  }
}

// A part label stands right-aligned before the system's first column,
// left of the braces stacked there; its x offset is stored once.
TEST_F(PlacementTest, APartLabelStandsBeforeTheSystemLeftOfItsBraces)
{
  TNvMeasure &M = *Part->GetMeasure(0);
  auto *Label = dynamic_cast<TNvLyric *>(CreateItemOfKind(itPartLabel, &M));
  ASSERT_NE(Label, nullptr);
  TNvCalcSystem &System = AddSystem(1000, {1000}, 0, 400);
  System.BraceWidth = 48;
  TNvCalcColumn &C = Col(0);
  TNvCalcItem &R = Record(C, Label, TRect{0, 0, 100, 40});
  PlaceSystemItems(Run);
  EXPECT_EQ(Label->XOffset(), -100 - 64);
  EXPECT_EQ(R.Bounds.Right, C.LeftX - 64 - 48);
  EXPECT_EQ(R.Bounds.Right - R.Bounds.Left, 100);
}

TEST_F(PlacementTest, ATupletBracketRunsFromItsFirstToItsLastNoteAboveThem)
{
  TNvMeasure &M = *Part->GetMeasure(0);
  // A triplet of eighths, the last two notes higher than the first.
  TNvMark &Tuplet = MeasureMark(0, itTuplet, 0, 128, 3);
  const int Ticks[] = {0, 85, 170};
  const int Positions[] = {8, 6, 4};
  for (int I = 0; I < 3; ++I) {
    TNvNote &Note = AddNote(M, Ticks[I], 85, Pitch(5, 0));
    Note.SetValue(128);
    Note.StaffStep = static_cast<uint8_t>(Positions[I]);
  }
  AddNote(M, 256, 256, Pitch(5, 0)).StaffStep = 0; // after the triplet
  AddSystem(1000, {1000});
  TNvCalcColumn &C = Col(0);
  TNvCalcItem &R = Record(C, &Tuplet, TRect{});
  R.Anchors = TRect{-32, 0, 32, 0};
  PlaceSystemItems(Run);
  EXPECT_EQ(std::make_tuple(R.Anchors.Left, R.Anchors.Right),
            std::make_tuple(200 - 32, 200 + 170 + 32));
  // Both ends keep the notes' distance: two staff spaces up from first to last.
  EXPECT_EQ(R.Anchors.Top - R.Anchors.Bottom, 2 * 48);
  EXPECT_LT(R.Anchors.Top, 1000 + 8 * 24) << "above the first note";
  EXPECT_EQ(std::make_tuple(R.Bounds.Top, R.Bounds.Bottom),
            std::make_tuple(R.Anchors.Bottom, R.Anchors.Top + 32));

  // Below the notes the room goes under the lower end.
  Tuplet.SetFlags(0x10);
  C.Flags &= ~kColumnPlaced;
  R.Anchors = TRect{-32, 0, 32, 0};
  PlaceSystemItems(Run);
  EXPECT_EQ(R.Anchors.Top - R.Anchors.Bottom, 2 * 48);
  EXPECT_GT(R.Anchors.Top, 1000 + 8 * 24) << "below the first note";
  EXPECT_EQ(std::make_tuple(R.Bounds.Top, R.Bounds.Bottom),
            std::make_tuple(R.Anchors.Bottom - 32, R.Anchors.Top));
}

// Short stems that end inside the staff would put the bracket across its
// lines: it keeps a space under the bottom line (over the top line when
// above), with its slope.
TEST_F(PlacementTest, ATupletBracketKeepsOffTheStaff)
{
  TNvMeasure &M = *Part->GetMeasure(0);
  TNvMark &Tuplet = MeasureMark(0, itTuplet, 0, 128, 3);
  const int Ticks[] = {0, 85, 170};
  const int Positions[] = {2, 3, 4};
  for (int I = 0; I < 3; ++I) {
    TNvNote &Note = AddNote(M, Ticks[I], 85, Pitch(5, 0));
    Note.SetValue(128);
    Note.StaffStep = static_cast<uint8_t>(Positions[I]);
    Note.SetFlags(Note.Flags() | TNvNote::nfStemDown);
    Note.SetStemLength(4);
  }
  AddSystem(1000, {1000});
  TNvCalcColumn &C = Col(0);
  TNvCalcItem &R = Record(C, &Tuplet, TRect{});
  for (const bool Below : {true, false}) {
    SCOPED_TRACE(Below);
    Tuplet.SetFlags(Below ? 0x10 : 0);
    C.Flags &= ~kColumnPlaced;
    R.Anchors = TRect{-32, 0, 32, 0};
    PlaceSystemItems(Run);
    ASSERT_NE(R.Line, nullptr);
    EXPECT_EQ(R.Anchors.Bottom - R.Anchors.Top, 2 * 24) << "the slope of the notes";
    if (Below)
      EXPECT_GE(std::min(R.Anchors.Top, R.Anchors.Bottom), R.Line->InnerBottom + 48);
    else
      EXPECT_LE(std::max(R.Anchors.Top, R.Anchors.Bottom), R.Line->InnerTop - 48);
  }
}

// A tuplet that holds another on its side stands outside it, with room for
// the inner number, whichever of the two the column lists first; one on
// the other side or of another voice is left where its own notes put it.
TEST_F(PlacementTest, ATupletBracketKeepsOutsideTheTupletsItHolds)
{
  TNvMeasure &M = *Part->GetMeasure(0);
  // A quarter triplet whose first third is an eighth triplet.
  TNvMark &Outer = MeasureMark(0, itTuplet, 0, 128, 3);
  TNvMark &Inner = MeasureMark(0, itTuplet, 0, 42, 3);
  const int Ticks[] = {0, 28, 57, 85, 170};
  for (const int Tick : Ticks) {
    TNvNote &Note = AddNote(M, Tick, Tick < 85 ? 28 : 85, Pitch(5, 0));
    Note.SetValue(Tick < 85 ? 64 : 128);
    Note.StaffStep = 8;
  }
  AddSystem(1000, {1000});
  TNvCalcColumn &C = Col(0);
  // The outer one listed first.
  TNvCalcItem &O = Record(C, &Outer, TRect{});
  TNvCalcItem &I = Record(C, &Inner, TRect{});
  const int S = 48;
  for (const bool Below : {false, true}) {
    SCOPED_TRACE(Below);
    for (TNvMark *Tuplet : {&Outer, &Inner})
      Tuplet->SetFlags(Below ? 0x10 : 0);
    C.Flags &= ~kColumnPlaced;
    O.Anchors = I.Anchors = TRect{-32, 0, 32, 0};
    PlaceSystemItems(Run);
    const int Room = Below ? O.Anchors.Top - std::max(I.Anchors.Top, I.Anchors.Bottom)
                           : std::min(I.Anchors.Top, I.Anchors.Bottom) - O.Anchors.Top;
    EXPECT_GE(Room, 2 * S);
    EXPECT_LE(Room, 2 * S + 1);
  }
  // On the other side the outer bracket needs no room for the inner one.
  Inner.SetFlags(0);
  Outer.SetFlags(0x10);
  C.Flags &= ~kColumnPlaced;
  O.Anchors = I.Anchors = TRect{-32, 0, 32, 0};
  PlaceSystemItems(Run);
  const int Alone = O.Anchors.Top;
  Inner.SetStaffVoice(1); // of another voice
  Inner.SetFlags(0x10);
  C.Flags &= ~kColumnPlaced;
  O.Anchors = I.Anchors = TRect{-32, 0, 32, 0};
  PlaceSystemItems(Run);
  EXPECT_EQ(O.Anchors.Top, Alone);
}

TEST_F(PlacementTest, MarkOffsetsOfAnOldDocumentAreConvertedOnceOnTheFirstLayout)
{
  Part->AddStaff()->AddVoice();
  Page->Reset(); // the new staff laid the score out
  TNvMark &Accent = MeasureMark(0, itAccent, 0);
  Accent.SetYOffset(500);
  Score.DocumentVersion = 1026;
  Score.LaidOut = false;
  AddSystem(1000, {1000});
  AddSystem(3000, {1000}, 1);
  // On the second staff, with a second record in the next system.
  TNvCalcItem &Own = Record(Col(0), &Accent, TRect{0, -40, 10, -20}, 0, 1);
  TNvCalcItem &More = Record(Col(1), &Accent, TRect{0, -40, 10, -20}, 0, 1);
  PlaceSystemItems(Run);
  // Placed from the part's first line, the stored offset moved to its own
  // staff once: 400 units of the staff distance.
  EXPECT_EQ(Accent.YOffset(), 100);
  EXPECT_EQ(std::make_tuple(Own.Bounds.Top, More.Bounds.Top), std::make_tuple(960, 2960));

  Score.LaidOut = true;
  Col(0).Flags &= ~kColumnPlaced;
  Own.Bounds = TRect{0, -40, 10, -20};
  PlaceSystemItems(Run);
  EXPECT_EQ(Accent.YOffset(), 100) << "later layouts leave it";
  EXPECT_EQ(Own.Bounds.Top, 1360);
}

TEST_F(PlacementTest, ALongBeamIsStraightAndSpansItsStems)
{
  TNvMeasure &M = *Part->GetMeasure(0);
  AddSystem(1000, {1000});
  TNvCalcColumn &C = Col(0);
  // Three stems up, the middle one too short for the line of the others.
  const int Ticks[] = {0, 128, 256};
  const int Tops[] = {-160, -100, -200};
  std::vector<TNvCalcItem *> Stems;
  for (int I = 0; I < 3; ++I) {
    TNvNote &Note = AddNote(M, Ticks[I], 64, Pitch(5, 0));
    Note.SetBeamFlags(1 << 4);
    TNvCalcItem &Stem = Record(C, &Note, TRect{10, Tops[I], 2, 0});
    Stem.Kind = kCalcStem;
    Stems.push_back(&Stem);
  }
  TNvCalcItem &Beam = C.Records.Take(nullptr, Staff, 0, true);
  Beam.Kind = kCalcBeam;
  Beam.Points = {Stems[2], Stems[0], Stems[1]};
  Beam.Bounds = TRect{0, -160, 0, -200};
  PlaceSystemItems(Run);
  EXPECT_EQ(std::make_tuple(Stems[0]->Bounds.Left, Stems[0]->Bounds.Top),
            std::make_tuple(210, 840));
  EXPECT_EQ(std::make_tuple(Stems[2]->Bounds.Right, Stems[2]->Bounds.Top),
            std::make_tuple(468, 800));
  // On the line from the first tip to the last: 40 up over 258 units.
  EXPECT_EQ(Stems[1]->Bounds.Top, 840 - 20);
  // The beam from its first stem to its last, in order, with a beam's room.
  EXPECT_EQ(Box(Beam.Bounds), std::make_tuple(210, 800 - 24, 468, 840 + 24));
  EXPECT_EQ(Beam.Points.front(), Stems[0]);
}

using PlacementLayoutTest = LayoutFixture;

// A recalculation from a later page gives that page and the following ones
// the records a whole recalculation gives them: placement starts from the
// columns as built, whatever was placed before.
TEST_F(PlacementLayoutTest, ARecalculationFromALaterPageGivesTheSameRecords)
{
  TNvPart &P = AddPart(1, 64);
  SetPieceSignature(0x0404);
  std::vector<TNvNote *> Notes;
  for (int M = 0; M < 64; ++M)
    for (int Q = 0; Q < 4; ++Q)
      Notes.push_back(&AddNote(*P.GetMeasure(M), Q * 128, 128, Pitch(5, Q)));
  for (int M = 0; M < 64; M += 8) {
    auto *Octave = dynamic_cast<TNvMark *>(CreateItemOfKind(itOctaveLine, P.GetMeasure(M)));
    Octave->SetStart(256);
    Octave->SetValue(1024);
    auto *Slur = new TNvLiga(Notes[size_t(M * 4 + 3)]);
    Slur->SetSpan(640);
  }
  Score.SetAutoMeasure(false);
  Score.SetPages(true);
  Score.SetAlign(104);

  using TRecords = std::vector<std::tuple<int, int, int, int, int, int, int>>;
  auto Take = [&](int FromPage) {
    TRecords Records;
    for (int Pg = FromPage; Pg < Score.PageCount; ++Pg) {
      const TNvCalcPage &Page = Score.LayoutPools().PageRecord(Score, Pg);
      for (const TNvCalcSystem *System : Page.Systems.InUse())
        for (const TNvCalcColumn *C : System->Columns)
          for (const TNvCalcItem *R : C->Records.InUse())
            Records.emplace_back(Pg, R->Bounds.Left, R->Bounds.Top, R->Bounds.Right,
                                 R->Bounds.Bottom, R->Anchors.Left, R->Anchors.Bottom);
    }
    for (const TNvNote *Note : Notes)
      Records.emplace_back(-1, Note->Play.Key, 0, 0, 0, 0, 0);
    return Records;
  };
  Layout(0);
  ASSERT_GE(Score.PageCount, 2);
  const TRecords Whole = Take(1);
  Layout(1);
  EXPECT_EQ(Take(1), Whole);
  Layout(1);
  EXPECT_EQ(Take(1), Whole) << "and again";
}

} // namespace
} // namespace nv::test
