// The tick group: accidentals stacked against the heads of a chord and
// against each other, mid-measure clefs, key changes and arpeggios further
// left, grace groups left of the accidentals or right of their main note;
// and the services of the walk (the clef in force, chord records, key
// tables). The records are made here as the part walk makes them.
#include <memory>
#include <random>
#include <vector>

#include "LayoutFixture.h"
#include "layout/NvSwapRounds.h"
#include "model/notation/NvNotation.h"

namespace nv::test {
namespace {

// Runs the tick group layout on hand-made chords and checks the positions it leaves. SetUp gives
// each test one part with one measure. A test adds notes and marks, calls Start for a build state
// standing on that measure, enters each chord note with Head, joins its marks with Accidental or
// Join, and then calls LayoutChordMarks, which places the whole group and empties it. Head,
// Accidental and Join use Build, so Start has to come first. Extents count steps of 8 units of
// Bounds: an extent of 9 puts the left edge at -72.
class TickGroupsTest : public LayoutFixture
{
protected:
  void SetUp() override
  {
    Part = &AddPart(1, 1);
    SetPieceSignature(0x0404);
    Measure = Part->GetMeasure(0);
  }

  // The column built, and the build state standing on the part's staff.
  TNvColumnBuild &Start()
  {
    // LayoutColumns and Run go first; the part, measure and staff are then set by hand so that
    // records made afterwards belong to this staff. Each call replaces Build, so a reference from
    // an earlier Start is dead.
    LayoutColumns();
    Build = std::make_unique<TNvColumnBuild>(Score, *Piece, 0);
    EXPECT_TRUE(Build->Run());
    Build->CurrentPart = Part;
    Build->CurrentPartIndex = 0;
    Build->Measure = Measure;
    Build->SetCurrentStaff(Part->GetStaff(0));
    Build->StaffSpace = 48;
    return *Build;
  }

  // A note's head as the walk leaves it: the record, the head extents of
  // its pitch index and the one above, its staff position under a clef of
  // offset 0 and its sounding key.
  TNvCalcItem &Head(TNvNote &Note, int LeftExtent = 4)
  {
    TNvCalcItem &Record = Build->NewCalcItem(&Note);
    Note.SetCalcItem(&Record);
    Record.LeftExtent = static_cast<uint16_t>(LeftExtent);
    const int Index = DiatonicIndex(Note.Pitch());
    // Without this entry the accidentals would find no head to keep clear of. Left serves as both
    // inner and outer extent, so a lone head leaves no gap inside it.
    WidenHeadExtent(Build->HeadExtents, Index, LeftExtent, LeftExtent);
    // G of octave 5 has index 5 * 7 + 4 = 39 and so position 6; a higher pitch gives a smaller
    // position.
    SetNoteStaffPosition(Note, 45 - Index);
    // The low four bits of the pitch are the step and the bits above them the octave: step 1 of
    // octave 5 gives 2 + 60 = 62.
    Note.Play.Key =
        static_cast<uint8_t>(kStepSemitones[Note.Pitch() & 15] + 12 * (Note.Pitch() >> 4));
    return Record;
  }

  // The mark is created as a child of its note, then joined at full size. Code 0 is a flat and 2 a
  // sharp.
  TNvCalcItem &Accidental(TNvNote &Note, int Code)
  {
    auto *Mark = dynamic_cast<TNvMark *>(CreateItemOfKind(itAccidental, &Note));
    Mark->SetKind(static_cast<uint8_t>(Code));
    return Join(*Mark);
  }

  // Size is a percentage of the full glyph. The record only waits in the group here; its place is
  // settled by LayoutChordMarks.
  TNvCalcItem &Join(TObject &Item, uint8_t Size = 100)
  {
    TNvCalcItem &Record = Build->NewCalcItem(&Item);
    Record.Size = Size;
    Build->AddToTickGroup(Record);
    return Record;
  }

  // Both pointers lead into the score's own objects and are not freed here.
  TNvPart *Part = nullptr;
  TNvMeasure *Measure = nullptr;
  std::unique_ptr<TNvColumnBuild> Build;
};

// The upper flat is placed first, at 4 + 5 = 9. The lower one is only two steps below, so their
// windows overlap and it moves out to 9 + 5 = 14.
TEST_F(TickGroupsTest, FlatsOfAThirdStackTheUpperNextToTheHeads)
{
  TNvNote &Lower = AddNote(*Measure, 0, 128, Pitch(5, 2)); // E
  TNvNote &Upper = AddNote(*Measure, 0, 128, Pitch(5, 4)); // G
  TNvColumnBuild &B = Start();
  Head(Lower);
  Head(Upper);
  TNvCalcItem &LowerFlat = Accidental(Lower, 0);
  TNvCalcItem &UpperFlat = Accidental(Upper, 0);
  B.LayoutChordMarks();
  EXPECT_EQ(UpperFlat.LeftExtent, 9) << "head extent 4 + flat width 5";
  EXPECT_EQ(LowerFlat.LeftExtent, 14) << "left of the upper flat";
  const int Flat = Score.MusicGlyphWidth('@', false);
  const int Position = 45 - DiatonicIndex(Upper.Pitch());
  // The upper note's position is 6, half a staff space is 24, so the box runs from -96 + 144 = 48
  // to 24 + 144 = 168. Right holds the glyph's width, not its right edge.
  EXPECT_EQ(UpperFlat.Bounds, (TRect{-72, -96 + Position * 24, Flat, 24 + Position * 24}));
  // The group, the head extents and the offset must all be back at their start values, or the next
  // tick would be stacked against this one's heads.
  EXPECT_TRUE(B.TickGroup.empty());
  EXPECT_EQ(B.HeadExtents, TNvHeadExtentTable{});
  EXPECT_EQ(B.HeadOffset, 0);
}

TEST_F(TickGroupsTest, AFlatFitsIntoAGapOfItsWidthOverTheWholeWindow)
{
  struct Case
  {
    uint8_t Inner;
    int Left;
  };
  // An accidental placed before at G and above reaches out to 20 pixels;
  // the gap between the heads and its inner edge decides.
  const Case Table[] = {{15, 9}, {8, 25}};
  // Heads end at 4 and a flat is 5 wide. With the inner edge at 15 the gap of 11 takes it, giving
  // 9; at 8 the gap is only 4, so it goes beyond the outer edge, 20 + 5 = 25.
  for (const Case &C : Table) {
    SCOPED_TRACE(C.Inner);
    // The notes of the case before would otherwise still be in the measure when Start builds it
    // again.
    Measure->Items().Clear();
    TNvNote &Lower = AddNote(*Measure, 0, 128, Pitch(5, 2));
    TNvNote &Upper = AddNote(*Measure, 0, 128, Pitch(5, 4));
    TNvColumnBuild &B = Start();
    Head(Lower);
    Head(Upper);
    // Written after Head, because these entries replace what the upper head has just left at its
    // own index and the one above.
    for (int I = 39; I <= 42; ++I) {
      B.HeadExtents[static_cast<size_t>(I)].Inner = C.Inner;
      B.HeadExtents[static_cast<size_t>(I)].Outer = 20;
    }
    TNvCalcItem &Flat = Accidental(Lower, 0);
    B.LayoutChordMarks();
    EXPECT_EQ(Flat.LeftExtent, C.Left);
  }
}

TEST_F(TickGroupsTest, ASharpReachesFurtherDownThanAFlat)
{
  struct Case
  {
    int UpperCode;
    int LowerLeft;
  };
  // A double sharp's window reaches one step down: to the flat's top.
  const Case Table[] = {{0, 9}, {2, 14}, {3, 15}};
  // Above a flat the lower flat keeps its place at the heads, 4 + 5 = 9. A sharp reaches down into
  // its window and pushes it to 9 + 5 = 14; the glyph of code 3 is one wider, hence 15.
  for (const Case &C : Table) {
    SCOPED_TRACE(C.UpperCode);
    Measure->Items().Clear();
    TNvNote &Lower = AddNote(*Measure, 0, 128, Pitch(5, 3)); // F, four steps below
    TNvNote &Upper = AddNote(*Measure, 0, 128, Pitch(6, 0)); // C
    TNvColumnBuild &B = Start();
    Head(Lower);
    Head(Upper);
    Accidental(Upper, C.UpperCode);
    TNvCalcItem &LowerFlat = Accidental(Lower, 0);
    B.LayoutChordMarks();
    EXPECT_EQ(LowerFlat.LeftExtent, C.LowerLeft);
  }
}

TEST_F(TickGroupsTest, AccidentalsOfTheHighestKeysOfAVoiceComeFirst)
{
  TNvNote &Low = AddNote(*Measure, 0, 128, Pitch(5, 0));
  TNvNote &Middle = AddNote(*Measure, 0, 128, Pitch(5, 2));
  TNvNote &High = AddNote(*Measure, 0, 128, Pitch(5, 4));
  TNvColumnBuild &B = Start();
  Head(Low);
  Head(Middle);
  Head(High);
  // Joined in the order low, high, middle, so neither the order of joining nor its reverse would
  // give the expected stacking from the highest key outwards.
  TNvCalcItem &A = Accidental(Low, 2);
  TNvCalcItem &C = Accidental(High, 2);
  TNvCalcItem &M = Accidental(Middle, 101);
  // A copy, since LayoutChordMarks empties the group itself.
  const std::vector<PNvCalcItem> Group = B.TickGroup;
  B.LayoutChordMarks();
  EXPECT_LT(C.LeftExtent, M.LeftExtent);
  EXPECT_LT(M.LeftExtent, A.LeftExtent);
  EXPECT_EQ(Middle.DisplayedAccidental, 101) << "codes beyond the plain flat are kept";
  EXPECT_EQ(High.DisplayedAccidental, 0);
  EXPECT_EQ(Group.size(), 3u);
}

// The order of the swap rounds, found along chains of greater keys, is the
// order the rounds themselves give: random lists of several classes, items
// of none, and many equal keys (whose order the rounds shuffle in their own
// way).
TEST(SwapRounds, GiveTheOrderOfTheRoundsThemselves)
{
  // Id tells entries of equal class and key apart, so the comparison also catches a different
  // order among ties.
  struct TEntry
  {
    int Class;
    int Key;
    int Id;
    bool operator==(const TEntry &) const = default;
  };
  // The plain quadratic rounds serve as the reference. A negative class keeps its place. Ties can
  // turn round: keys 1, 1, 2 with ids 0, 1, 2 come out as ids 2, 1, 0, which a stable sort would
  // not give.
  const auto Literal = [](std::vector<TEntry> L) {
    for (size_t I = 0; I < L.size(); ++I) {
      if (L[I].Class < 0)
        continue;
      for (size_t J = I + 1; J < L.size(); ++J)
        if (L[J].Class == L[I].Class && L[J].Key > L[I].Key)
          std::swap(L[I], L[J]);
    }
    return L;
  };
  // A fixed seed, and plain remainders instead of library distributions, give the same lists on
  // every platform, so a failing round can be repeated.
  std::mt19937 Random(5);
  for (int Round = 0; Round < 300; ++Round) {
    std::vector<TEntry> L;
    const int Count = static_cast<int>(Random() % 80);
    const int Keys = 1 + static_cast<int>(Random() % 12);
    // Classes run from -1 to 2. With at most 12 different keys and up to 79 entries, equal keys
    // are frequent.
    for (int I = 0; I < Count; ++I)
      L.push_back(
          {static_cast<int>(Random() % 4) - 1, static_cast<int>(Random() % unsigned(Keys)), I});
    std::vector<TEntry> Fast = L;
    OrderBySwapRounds(
        Fast, [](const TEntry &E) { return E.Class; }, [](const TEntry &E) { return E.Key; });
    ASSERT_EQ(Fast, Literal(L)) << "round " << Round;
  }
}

TEST_F(TickGroupsTest, AMidMeasureClefStandsLeftOfTheWidestAccidental)
{
  TNvNote &Note = AddNote(*Measure, 128, 128, Pitch(5, 2));
  auto *Clef = dynamic_cast<TNvMark *>(CreateItemOfKind(itClef, Measure));
  Clef->SetStart(128);
  Clef->SetKind(1);
  TNvColumnBuild &B = Start();
  Head(Note);
  TNvCalcItem &Flat = Accidental(Note, 0);
  TNvCalcItem &ClefRecord = Join(*Clef, 70); // mid-measure clefs stand at 70 %
  B.LayoutChordMarks();
  ASSERT_EQ(Flat.LeftExtent, 9);
  // The size is cut to a whole number before measuring: 18 * 70 / 100 is 12. The box height is cut
  // likewise, from 67.2 to 67.
  const int Width = GlyphWidthAt(34, 18 * 70 / 100);
  EXPECT_EQ(ClefRecord.LeftExtent, 9 + Width + 2) << "ClefSpace 16 / 8";
  EXPECT_EQ(ClefRecord.Bounds,
            (TRect{-8 * (9 + Width + 2), -96 * 70 / 100, 8 * Width, 96 * 70 / 100}));
  EXPECT_EQ(ClefRecord.Tick, 128);
  EXPECT_EQ(FirstCalcItem(*Clef), &ClefRecord);
}

TEST_F(TickGroupsTest, KeyChangesAndArpeggiosStandFurtherLeft)
{
  TNvNote &Note = AddNote(*Measure, 128, 128, Pitch(5, 2));
  auto *Key = dynamic_cast<TNvMark *>(CreateItemOfKind(itKeySignature, Measure));
  auto *Arpeggio = dynamic_cast<TNvMark *>(CreateItemOfKind(itArpeggio, Measure));
  Arpeggio->SetValue(2);
  TNvColumnBuild &B = Start();
  Head(Note);
  Accidental(Note, 0);
  TNvCalcItem &KeyRecord = Join(*Key);
  // Stands in for a key already laid out on its own, 10 wide; the group only has to shift it. The
  // accidental's extent of 9 moves its left edge by 72, to -172.
  KeyRecord.Anchors.Left = KeyRecord.Bounds.Left = -100;
  KeyRecord.LeftExtent = KeyRecord.ExtraWord = 10;
  TNvCalcItem &Chord = Join(*Arpeggio);
  B.LayoutChordMarks();
  EXPECT_EQ(KeyRecord.Bounds.Left, -100 - 8 * 9);
  EXPECT_EQ(KeyRecord.LeftExtent, 9 + 10);
  // D = 9, R = 10 after the key, K = 5 only spaces further keys.
  EXPECT_EQ(Chord.Bounds, (TRect{-(9 + 10 + 4) * 8, -24, 32, 2 * 64 + 48 - 24}));
  EXPECT_EQ(Chord.LeftExtent, 4 + 9 + 10);
  EXPECT_EQ(Chord.RightExtent, 0);
}

TEST_F(TickGroupsTest, GraceGroupsStandLeftOfTheAccidentalsOrRightOfTheirNote)
{
  for (const bool After : {false, true}) {
    SCOPED_TRACE(After);
    Measure->Items().Clear();
    TNvNote &Main = AddNote(*Measure, 0, 128, Pitch(5, 0));
    auto *Group = new TNvVorschlag(Measure);
    Group->SetFlags(After ? TNvVorschlag::gfAfter : 0);
    Group->SetSpacing(1);
    Group->SetGraceLength(32);
    TNvNote &Grace = AddNote(*Group, 0, 64, Pitch(5, 1));
    Grace.SetLength(64);
    TNvColumnBuild &B = Start();
    B.BeamGroups.assign(4, nullptr);
    Head(Main);
    Accidental(Main, 0);
    TNvCalcItem &GroupRecord = Join(*Group);
    // Counted before the layout, so that the one grace note can be seen to add exactly one slot.
    const size_t Slots = B.Column->TimeSlots.size();
    B.LayoutChordMarks();

    const int HeadWidth = Score.MusicGlyphWidth('5', true);
    const int Right = std::max(HeadWidth / 2 + 56, HeadWidth); // an unbeamed eighth, stem up
    // Before the main note the group has to clear the accidental's 72 units as well; after it, the
    // group starts 8 units to the right and the accidental plays no part.
    const int Width = Right + 0 /* two thirds of NoteInterval 0 */ + 8;
    const TNvCalcItem *GraceHead = FirstCalcItem(Grace);
    ASSERT_NE(GraceHead, nullptr);
    if (After) {
      EXPECT_EQ(GroupRecord.RightExtent, (Width + 8) / 8);
      EXPECT_EQ(GroupRecord.LeftExtent, 0);
      EXPECT_EQ(GraceHead->Bounds.Left, 8) << "right of the main note";
    } else {
      const int Total = 9 * 8 + Width + 8;
      EXPECT_EQ(GroupRecord.LeftExtent, Total / 8);
      EXPECT_EQ(GraceHead->Bounds.Left, -Total) << "left of the accidentals";
    }
    // Its stem moved with it; its slot plays the group's grace length.
    const TNvCalcItem *Stem = nullptr;
    for (const TNvCalcItem *R : B.Column->Records.InUse())
      if (R->Kind == kCalcStem && R->Item == &Grace)
        Stem = R;
    ASSERT_NE(Stem, nullptr);
    EXPECT_EQ(Stem->Bounds.Left, GraceHead->Bounds.Left + HeadWidth - 6);
    ASSERT_EQ(B.Column->TimeSlots.size(), Slots + 1);
    const auto Slot = std::find_if(B.Column->TimeSlots.begin(), B.Column->TimeSlots.end(),
                                   [&](const TNvTimeSlot &S) { return S.Item == &Grace; });
    ASSERT_NE(Slot, B.Column->TimeSlots.end());
    // The slot takes the group's grace length of 32, not the 64 written on the note.
    EXPECT_EQ(Slot->Value, 32);
    // Head was never called for the grace note, so its key comes from the layout of the group.
    EXPECT_EQ(Grace.Play.Key, 62);
    EXPECT_EQ(Grace.VoiceAddress.Voice, 0);
    EXPECT_EQ(B.Column->ContentKind(), kContentNotes);
  }
}

TEST_F(TickGroupsTest, GraceNotesAtTwoTicksWidenTheGroupAndShareABeam)
{
  auto *Group = new TNvVorschlag(Measure);
  Group->SetSpacing(1);
  TNvNote &First = AddNote(*Group, 0, 64, Pitch(5, 1));
  TNvNote &Second = AddNote(*Group, 64, 64, Pitch(5, 2));
  First.BeamGroup = Second.BeamGroup = 1;
  TNvColumnBuild &B = Start();
  // The table is indexed by the notes' BeamGroup, so group 1 needs two entries; the layout fills
  // the empty one with the shared beam.
  B.BeamGroups.assign(2, nullptr);
  Join(*Group);
  B.LayoutChordMarks();
  const int HeadWidth = Score.MusicGlyphWidth('5', true);
  // Beamed: each tick needs its head width; the first tick's width, two
  // thirds of NoteInterval (0) and the spacing lie between the heads.
  EXPECT_EQ(FirstCalcItem(Second)->Bounds.Left - FirstCalcItem(First)->Bounds.Left, HeadWidth + 8);
  ASSERT_NE(B.BeamGroups[1], nullptr);
  EXPECT_EQ(B.BeamGroups[1]->Kind, kCalcBeam);
  ASSERT_EQ(B.BeamGroups[1]->Points.size(), 2u);
  EXPECT_EQ(B.BeamGroups[1]->Points[0]->Item, &First);
  EXPECT_EQ(B.BeamGroups[1]->Points[1]->Item, &Second);
}

TEST_F(TickGroupsTest, ClefInForceAndPercussionClefs)
{
  auto *Bass = dynamic_cast<TNvMark *>(CreateItemOfKind(itClef, Measure));
  Bass->SetKind(2);
  auto *Drums = dynamic_cast<TNvMark *>(CreateItemOfKind(itClef, Measure));
  Drums->SetKind(14);
  Drums->SetStart(128);
  auto *Damaged = dynamic_cast<TNvMark *>(CreateItemOfKind(itClef, Measure));
  Damaged->SetKind(200);
  Damaged->SetStart(300);
  TNvColumnBuild &B = Start();
  TNvCalcColumnStaff &Staff = *B.Column->Parts.Items(0)->Staves.Items(0);
  for (TNvMark *Clef : {Bass, Drums, Damaged})
    Staff.Clefs.push_back(&B.NewCalcItem(Clef));
  // Starts as true so that the first call must actually write false, not just leave the flag
  // alone.
  bool Percussion = true;
  EXPECT_EQ(B.GetClefOffsetAt(0, 0, &Percussion), -12);
  EXPECT_FALSE(Percussion);
  EXPECT_EQ(B.GetClefOffsetAt(0, 127, &Percussion), -12);
  // A clef counts from its own tick on: 127 still reads the bass clef, 128 the percussion clef.
  EXPECT_EQ(B.GetClefOffsetAt(0, 128, &Percussion), 0);
  EXPECT_TRUE(Percussion);
  EXPECT_EQ(B.GetClefOffsetAt(0, 400, &Percussion), 0) << "a code outside the table";
  EXPECT_FALSE(Percussion);
  Staff.Clefs.clear();
  EXPECT_EQ(B.GetClefOffsetAt(0, 0), 0) << "no clef";
}

TEST_F(TickGroupsTest, ChordRecordsFollowTheNotesWhoseStemsDiffer)
{
  TNvNote &A = AddNote(*Measure, 0, 128, Pitch(5, 0));
  TNvNote &Bn = AddNote(*Measure, 0, 128, Pitch(5, 2));
  TNvNote &C = AddNote(*Measure, 0, 128, Pitch(5, 4));
  TNvPause &Rest = AddRest(*Measure, 128, 128);
  C.SetFlags(TNvNote::nfStemDown);
  TNvColumnBuild &B = Start();
  for (TObject *Item : std::initializer_list<TObject *>{&A, &Bn, &C, &Rest})
    B.NewCalcItem(Item);
  // Asking with the stem-down flag passes over the first two notes, whose stems differ from it,
  // and yields the second. Asking with 0 stays at the first, although the third note's stem
  // differs.
  EXPECT_EQ(B.FindChordRecord(0, 0, 0, false, TNvNote::nfStemDown)->Item, &Bn);
  EXPECT_EQ(B.FindChordRecord(0, 0, 0, false, 0)->Item, &A);
  EXPECT_EQ(B.FindChordRecord(0, 0, 128, false, 0), nullptr);
  // The fourth argument lets rests count; without it the same tick yields null.
  EXPECT_EQ(B.FindChordRecord(0, 0, 128, true, 0)->Item, &Rest);
  EXPECT_EQ(B.FindChordRecord(1, 0, 0, false, 0), nullptr) << "another part";
}

TEST_F(TickGroupsTest, KeysSetTheStepsOfEveryOctave)
{
  TNvColumnBuild &B = Start();
  B.ApplyKeyToSteps(2, {});
  // The state begins with seven entries for the steps alone; from kKeySteps on, nine octaves of
  // seven follow, and a key has to fill both.
  for (int Octave = 0; Octave < 9; ++Octave) {
    EXPECT_EQ(B.PitchState[static_cast<size_t>(kKeySteps + Octave * 7 + 3)], 1); // F
    EXPECT_EQ(B.PitchState[static_cast<size_t>(kKeySteps + Octave * 7 + 0)], 1); // C
    EXPECT_EQ(B.PitchState[static_cast<size_t>(kKeySteps + Octave * 7 + 4)], 0); // G
  }
  B.ApplyKeyToSteps(12, {});
  EXPECT_EQ(B.PitchState[6], -1);
  EXPECT_EQ(B.PitchState[2], -1);
  EXPECT_EQ(B.PitchState[3], 0) << "the sharps of the key before are gone";
  // The high byte is the step, the low byte the accidental: 0x0302 lowers step 3 by two, 0x0103
  // raises step 1 by one. Step 15 does not exist and must not write outside the table.
  const std::vector<uint16_t> Custom{0x0302, 0x0604, 0x0103, 0x0F01, 0x0277};
  B.ApplyKeyToSteps(20, Custom);
  EXPECT_EQ(B.PitchState[3], -2);
  EXPECT_EQ(B.PitchState[6], 2);
  EXPECT_EQ(B.PitchState[1], 1);
  EXPECT_EQ(B.PitchState[2], 0) << "an unknown code alters nothing";
  // Octave 8, step 6: 8 * 7 + 6 = 62 is the last entry of the table.
  EXPECT_EQ(B.PitchState[static_cast<size_t>(kKeySteps + 62)], 2);

  // The key in force: the last of the part's keys at tick 0 or earlier.
  auto *Start0 = dynamic_cast<TNvMark *>(CreateItemOfKind(itKeySignature, Measure));
  Start0->SetKind(1);
  auto *Later = dynamic_cast<TNvMark *>(CreateItemOfKind(itKeySignature, Measure));
  Later->SetKind(13);
  Later->SetStart(256);
  TNvCalcColumnPart &PartRecord = *B.Column->Parts.Items(0);
  // Had the later key, three flats at tick 256, been taken, step 6 would be -1. The values left by
  // the custom key have to go too.
  PartRecord.Keys = {&B.NewCalcItem(Start0), &B.NewCalcItem(Later)};
  B.InitStaffKeyTable();
  EXPECT_EQ(B.PitchState[3], 1);
  EXPECT_EQ(B.PitchState[6], 0);
}

TEST_F(TickGroupsTest, ManyAccidentalsAtOneTickAndTheLowestPitches)
{
  TNvColumnBuild &B = Start();
  std::vector<TNvCalcItem *> Records;
  for (int I = 0; I < 70; ++I) {
    // Octave and step together repeat only after 63 notes, so every pitch from index 0 to 62
    // occurs and the last seven notes double earlier ones. Index 0 tests the low end of the extent
    // table.
    TNvNote &Note = AddNote(*Measure, 0, 128, Pitch(I % 9, I % 7));
    Head(Note);
    Records.push_back(&Accidental(Note, I % 2 ? 2 : 0));
  }
  EXPECT_EQ(B.TickGroup.size(), 70u);
  B.LayoutChordMarks();
  for (const TNvCalcItem *R : Records)
    EXPECT_GT(R->LeftExtent, 0);
  EXPECT_TRUE(B.TickGroup.empty());
}

TEST_F(TickGroupsTest, LongestTupletOverlapAtATick)
{
  TNvNote &A = AddNote(*Measure, 0, 64, Pitch(5, 0));
  A.SetPlayLength(85);
  TNvNote &Bn = AddNote(*Measure, 0, 64, Pitch(5, 2));
  Bn.SetPlayLength(100);
  AddNote(*Measure, 64, 64, Pitch(5, 2)).SetPlayLength(60);
  TNvColumnBuild &B = Start();
  // The overlap is the play length beyond the written one: 85 - 64 = 21 and 100 - 64 = 36, of
  // which the larger counts. At tick 64 the note plays shorter than written, which gives 0 and not
  // -4.
  EXPECT_EQ(B.GetLongestTupletAt(0), 36);
  EXPECT_EQ(B.GetLongestTupletAt(64), 0);
  B.RotateCos = 0.0;
  B.RotateSin = 1.0;
  // A quarter turn: x becomes 3 * 0 + 5 * 1 = 5 and y becomes 5 * 0 - 3 * 1 = -3.
  EXPECT_EQ(B.RotatePoint(TPoint{3, 5}), (TPoint{5, -3}));
}

} // namespace
} // namespace nv::test
