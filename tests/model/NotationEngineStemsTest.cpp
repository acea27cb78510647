// Chords, stems and voices: chord note order, heads on the other side of
// the stem, stem directions by clef, voice and cross-staff voice, the
// several-voices state of a staff, and heads of two voices a second apart.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "model/notation/NvNotation.h"
#include "model/score/NvStaff.h"
#include "support/MeasureBuilder.h"

namespace nv {
namespace {

using namespace nv::test;

// Clef kinds as SetClef takes them; StemCase keeps 0 free to mean that no clef is set at all.
constexpr uint8_t kTreble = 1;
constexpr uint8_t kBass = 2;

// A set bit means down. Up is the bit being clear, so a false result alone does not tell a note
// that was turned up from one that was not directed.
bool StemDown(const TNvNote &Note)
{
  return Note.Flags() & TNvNote::nfStemDown;
}
bool Second(const TNvNote &Note)
{
  return Note.Flags() & TNvNote::nfSecond;
}

// One row of the stem table: a chord of one or more pitches at tick 0 and the direction that all
// its stems must share.
struct StemCase
{
  std::string Name;
  uint8_t Clef; // 0: no column record at all
  std::vector<uint8_t> Pitches;
  bool Down;
};

using StemDirectionTable = ::testing::TestWithParam<StemCase>;

// Directs the whole chord with a single call and then looks at each of its notes. Beam group 0
// stands for notes outside a beam, which are picked by their tick.
TEST_P(StemDirectionTable, ByDistanceFromTheMiddleLine)
{
  const StemCase &Case = GetParam();
  MeasureBuilder B;
  if (Case.Clef)
    B.SetClef(Case.Clef);
  std::vector<TNvNote *> Notes;
  for (uint8_t Pitch : Case.Pitches)
    Notes.push_back(&B.AddNote(0, 128, Pitch));
  SetStemDirection(B.Measure(), 0, B.Address(), 0);
  for (TNvNote *Note : Notes)
    EXPECT_EQ(StemDown(*Note), Case.Down);
}

// Distances count staff steps from the note just below the middle line, A4 on treble and C3 on
// bass; an even balance gives stems up. F4 with D5 lies 2 below and 3 above A4, so down. F4 with
// C5 lies 2 below and 2 above, so up. A lone A4 has distance 0 and also points up.
INSTANTIATE_TEST_SUITE_P(
    Notes, StemDirectionTable,
    ::testing::Values(StemCase{"TrebleB4OnTheMiddleLine", kTreble, {MakePitch(5, 6)}, true},
                      StemCase{"TrebleA4", kTreble, {MakePitch(5, 5)}, false},
                      StemCase{"TrebleHighC", kTreble, {MakePitch(6, 0)}, true},
                      StemCase{"BassD3OnTheMiddleLine", kBass, {MakePitch(4, 1)}, true},
                      StemCase{"BassC3", kBass, {MakePitch(4, 0)}, false},
                      StemCase{"BassB4IsHigh", kBass, {MakePitch(5, 6)}, true},
                      StemCase{"NoRecordCountsAsTreble", 0, {MakePitch(5, 6)}, true},
                      // Measured from one step below the middle line: three
                      // steps below it and two above give stems down.
                      StemCase{"ChordF4D5", kTreble, {MakePitch(5, 3), MakePitch(6, 1)}, true},
                      StemCase{
                          "ChordEvenAroundA4", kTreble, {MakePitch(5, 3), MakePitch(6, 0)}, false}),
    CaseName());

// The same B3 is directed under both clefs: it lies 6 steps below A4, the treble reference, and 6
// steps above C3, the bass one. Only the clef in force at the note's tick can explain the two
// results.
TEST(NotationEngineStems, ClefLaterInTheMeasureRulesFromItsTick)
{
  MeasureBuilder B;
  B.SetClef(kTreble, 0, 0, 0);
  B.SetClef(kBass, 0, 0, 256);
  TNvNote &Early = B.AddNote(0, 128, MakePitch(4, 6));  // B3: low on treble
  TNvNote &Late = B.AddNote(256, 128, MakePitch(4, 6)); // high on bass
  // Each call covers one tick of the unbeamed notes, so the late note needs a call of its own.
  SetStemDirection(B.Measure(), 0, B.Address(), 0);
  SetStemDirection(B.Measure(), 0, B.Address(), 256);
  EXPECT_FALSE(StemDown(Early));
  EXPECT_TRUE(StemDown(Late));
}

// E4 is 3 steps below A4 and G5 is 6 above it. Directed alone the two would point opposite ways;
// as one beam group they take the direction of the farther note.
TEST(NotationEngineStems, BeamGroupTakesOneDirection)
{
  MeasureBuilder B;
  B.SetClef(kTreble);
  TNvNote &Low = B.AddNote(0, 64, MakePitch(5, 2));
  TNvNote &High = B.AddNote(64, 64, MakePitch(6, 4));
  Low.BeamGroup = High.BeamGroup = 1;
  // Tick 0 holds just the low note. The group number brings in the note at tick 64 as well.
  SetStemDirection(B.Measure(), 1, B.Address(), 0);
  EXPECT_TRUE(StemDown(Low)) << "the high G decides for the group";
  EXPECT_TRUE(StemDown(High));
}

TEST(NotationEngineStems, SeveralVoicesOnAStaffPointStemsByVoice)
{
  MeasureBuilder B({2});
  B.SetClef(kTreble);
  TNvNote &Upper = B.AddNote(0, 128, MakePitch(4, 0), 0, 0); // low, but voice 0
  TNvNote &Lower = B.AddNote(0, 128, MakePitch(6, 4), 0, 1); // high, but voice 1
  // The several-voices state is written by hand here, one byte for the single staff.
  // UpdateStaffVoices is what works it out from the notes.
  B.Measure().StaffFlags() = {kStaffSeveralVoices};
  SetStemDirection(B.Measure(), 0, B.Address(0, 0), 0);
  SetStemDirection(B.Measure(), 0, B.Address(0, 1), 0);
  EXPECT_FALSE(StemDown(Upper));
  EXPECT_TRUE(StemDown(Lower));
}

// A voice that spans two staves is the exception to one direction per beam group: both notes share
// group 1, yet each stem points to the space between the staves. C4 would point up by pitch on a
// treble staff, but here it must point down.
TEST(NotationEngineStems, CrossStaffVoicePointsTowardsTheOtherStaff)
{
  MeasureBuilder B({1, 1});
  TNvVoice *Voice = B.Part().GetStaff(0)->GetVoice(0);
  // The link to the second staff is what makes the voice cross-staff. Without it the rest of the
  // test has no meaning, hence the assertion that stops here.
  ASSERT_TRUE(Voice->SetSecondStaff(B.Part().GetStaff(1)));
  TNvNote &Above = B.AddNote(0, 64, MakePitch(5, 0));
  TNvNote &Below = B.AddNote(64, 64, MakePitch(4, 0));
  Below.SetStaffVoice(MakeStaffVoice(1, 0)); // stands on the lower staff
  Above.BeamGroup = Below.BeamGroup = 1;
  SetStemDirection(B.Measure(), 1, B.Address(), 0);
  EXPECT_TRUE(StemDown(Above));
  EXPECT_FALSE(StemDown(Below));
}

// The address is first wrong in its voice, then in its staff. G5 would turn down if it were
// directed by mistake, so a stem that still reads as up shows that both calls left the note alone.
TEST(NotationEngineStems, NoVoiceForTheAddressChangesNothing)
{
  MeasureBuilder B;
  TNvNote &Note = B.AddNote(0, 128, MakePitch(6, 4));
  TNvVoiceAddress Missing = B.Address();
  Missing.StaffVoice = 3;
  SetStemDirection(B.Measure(), 0, Missing, 0);
  Missing = B.Address();
  Missing.Staff = 5;
  SetStemDirection(B.Measure(), 0, Missing, 0);
  EXPECT_FALSE(StemDown(Note));
}

// The bracket's side is set by the same call that directs the stems. The note is first high and
// then low, so the bit has to be cleared again as well as set.
TEST(NotationEngineStems, TupletBracketFollowsTheStems)
{
  MeasureBuilder B;
  B.SetClef(kTreble);
  TNvMark &Tuplet = B.AddMark(itTuplet, 0, 64);
  // Three notes of 64 ticks in the time of two: 2 * 64 = 128. The note at tick 64 therefore stands
  // inside the bracket.
  Tuplet.SetKind(3); // spans 128 ticks
  TNvNote &Note = B.AddNote(64, 64, MakePitch(6, 4));
  SetStemDirection(B.Measure(), 0, B.Address(), 64);
  EXPECT_TRUE(Tuplet.Flags() & kTupletBelow);
  Note.SetPitch(MakePitch(4, 0));
  SetStemDirection(B.Measure(), 0, B.Address(), 64);
  EXPECT_FALSE(Tuplet.Flags() & kTupletBelow);
  // The span is half open: tick 127 is the last one inside, and 128 already belongs to what
  // follows.
  EXPECT_EQ(FindTuplet(B.Measure(), B.Address(), 127), &Tuplet);
  EXPECT_EQ(FindTuplet(B.Measure(), B.Address(), 128), nullptr);
}

// Random measures of chords, beam groups, tuplets, several voices and a
// cross-staff voice: directing the notes that a choice picks at once gives
// what directing them one after another in list order gives (every note; or
// as an import picks them, a beam group once, some notes left as written).
TEST(NotationEngineStems, ManyAtOnceAsOneAfterAnother)
{
  // Fills a builder from the seed alone. Two builders given the same seed hold equal measures, so
  // a difference found later can come only from the way the stems were directed.
  const auto Fill = [](MeasureBuilder &B, unsigned Seed) {
    std::mt19937 Random(Seed);
    ASSERT_TRUE(B.Part().GetStaff(0)->GetVoice(1)->SetSecondStaff(B.Part().GetStaff(1)));
    B.SetClef(Random() % 2 ? kTreble : kBass);
    // The state is drawn apart from the notes, so it need not agree with the voices that are
    // really used. Both ways of directing must follow the byte as it stands.
    if (Random() % 2)
      B.Measure().StaffFlags() = {kStaffSeveralVoices, 0};
    // Six brackets of 128 ticks share two voices and four start ticks, so some must overlap. This
    // also tests that both ways settle on the same bracket.
    for (int I = 0; I < 6; ++I) {
      TNvMark &Tuplet = B.AddMark(itTuplet, static_cast<int>(Random() % 4) * 64, 64, 0,
                                  static_cast<int>(Random() % 2));
      Tuplet.SetKind(3);
    }
    // The notes of a tick share their beam group, as a chord's do.
    int GroupOfTick[4];
    for (int &Group : GroupOfTick)
      Group = static_cast<int>(Random() % 3);
    const int Count = 1 + static_cast<int>(Random() % 40);
    for (int I = 0; I < Count; ++I) {
      const int Staff = static_cast<int>(Random() % 2);
      // Staff 1 has a single voice in the {2, 1} layout, so voice 1 may be drawn for staff 0 only.
      const int Voice = Staff == 0 ? static_cast<int>(Random() % 2) : 0;
      const int Tick = static_cast<int>(Random() % 4);
      // Octave fields 3 to 6 give C2 to B5, which puts notes on both sides of the middle line
      // under either clef. Up to 40 notes on four ticks also give chords and equal pitches.
      TNvNote &Note =
          B.AddNote(Tick * 64, 64,
                    MakePitch(3 + static_cast<int>(Random() % 4), static_cast<int>(Random() % 7)),
                    Staff, Voice);
      Note.SetFlags(static_cast<uint8_t>(Random() % 2 ? TNvNote::nfChord : 0) |
                    static_cast<uint8_t>(Random() % 3 == 0 ? TNvNote::nfBeamFromPrevious : 0));
      Note.BeamGroup = GroupOfTick[Tick];
    }
  };
  // Lists the flags of each item in list order. Notes and marks are both included, so the
  // comparison covers the brackets' side as well as stems and seconds. An item that is not a note
  // is cast to a mark, so Fill must add no other kind.
  const auto Flags = [](MeasureBuilder &B) {
    std::vector<int> Result;
    for (const TNvItem *Item : B.Measure().Items())
      Result.push_back(Item->ItemType() == itNote ? static_cast<const TNvNote *>(Item)->Flags()
                                                  : static_cast<const TNvMark *>(Item)->Flags());
    return Result;
  };
  using TKey = std::tuple<int, int, int, int>;
  // Every note; or every note but those of an even pitch, a beam group once.
  const auto Chooser = [](bool AsAnImport) {
    // The chooser remembers what it has picked, so one object serves one run. Each way of
    // directing gets a fresh one and has to ask it about the notes in the same order.
    return [AsAnImport, Seen = std::set<TKey>()](const TNvNote &Note) mutable {
      if (!AsAnImport)
        return true;
      const TNvVoiceAddress &A = Note.VoiceAddress;
      // The pitch is tested first, so a skipped note does not use up its group's key and a later
      // odd pitch can still stand for the group. Beamed notes share start -1 and are picked once
      // per group, voice and staff; unbeamed ones are picked once per tick.
      return Note.Pitch() % 2 == 1 &&
             Seen.insert({Note.BeamGroup, A.Voice, A.Staff, Note.BeamGroup ? -1 : Note.Start()})
                 .second;
    };
  };
  for (const bool AsAnImport : {true, false})
    for (unsigned Seed = 1; Seed <= 100; ++Seed) {
      MeasureBuilder OneByOne({2, 1});
      MeasureBuilder AtOnce({2, 1});
      Fill(OneByOne, Seed);
      Fill(AtOnce, Seed);
      auto Choose = Chooser(AsAnImport);
      // Holds the arguments of calls already made, so the notes of a chord lead to one call and
      // not to one for each head.
      std::set<TKey> Called;
      // Walks a copy of the item list, so the order of the walk stays fixed whatever the calls do
      // to the measure's own list.
      for (TNvItem *Item : std::vector<TNvItem *>(OneByOne.Measure().Items().begin(),
                                                  OneByOne.Measure().Items().end()))
        if (Item->ItemType() == itNote) {
          const auto &Note = static_cast<const TNvNote &>(*Item);
          const TNvVoiceAddress &A = Note.VoiceAddress;
          // Choose must stand on the left: it has to see every note to keep its memory in step
          // with the run that directs all at once.
          if (Choose(Note) &&
              Called.insert({Note.BeamGroup, A.Voice, A.Staff, Note.Start()}).second)
            SetStemDirection(OneByOne.Measure(), Note.BeamGroup, A, Note.Start());
        }
      SetStemDirections(AtOnce.Measure(), Chooser(AsAnImport));
      // Stops at the first seed that differs; the message names the seed and the mode, which is
      // enough to fill the same measure again.
      ASSERT_EQ(Flags(AtOnce), Flags(OneByOne))
          << "seed " << Seed << ", as an import " << AsAnImport;
    }
}

// --- Chords ---

struct SecondCase
{
  std::string Name;
  std::vector<uint8_t> Pitches; // in list order, all chord members
  bool Down;
  bool Upward;
  std::vector<bool> Seconds;
};

using SecondOffsetTable = ::testing::TestWithParam<SecondCase>;

// Every head starts with the bit set, so an expected false proves that it was cleared. With the
// stem up, C D E gives false, true, false: D crosses over, and E can then stay on the usual side.
// With the stem down the pattern is reversed.
TEST_P(SecondOffsetTable, SetsTheOtherSideBit)
{
  const SecondCase &Case = GetParam();
  MeasureBuilder B;
  std::vector<TNvNote *> Notes;
  for (uint8_t Pitch : Case.Pitches) {
    TNvNote &Note = B.AddNote(0, 128, Pitch);
    Note.SetFlags(TNvNote::nfChord | TNvNote::nfSecond | (Case.Down ? TNvNote::nfStemDown : 0));
    Notes.push_back(&Note);
  }
  SetSecondOffsets(B.Measure(), B.Address(), 0, Case.Upward);
  std::vector<bool> Seen;
  for (TNvNote *Note : Notes)
    Seen.push_back(Second(*Note));
  EXPECT_EQ(Seen, Case.Seconds);
}

// The octave field is one more than the number in the name: C4 is MakePitch(5, 0).
const uint8_t C4 = MakePitch(5, 0);
const uint8_t D4 = MakePitch(5, 1);
const uint8_t E4 = MakePitch(5, 2);
const uint8_t F4 = MakePitch(5, 3);

INSTANTIATE_TEST_SUITE_P(
    Chords, SecondOffsetTable,
    ::testing::Values(SecondCase{"ClusterStemUp", {C4, D4, E4}, false, true, {false, true, false}},
                      SecondCase{"ClusterStemDown", {C4, D4, E4}, true, true, {true, false, true}},
                      SecondCase{"ThirdHasNoSecond", {C4, E4}, false, true, {false, false}},
                      SecondCase{"TwoPairsStemUp",
                                 {C4, D4, F4, MakePitch(5, 4)},
                                 false,
                                 true,
                                 {false, true, false, true}},
                      SecondCase{"WalkedDownwards", {C4, D4}, false, false, {true, false}},
                      // The lowest pitch byte: the first note has nothing below it.
                      SecondCase{"LowestPitchesStemUp", {0x00, 0x01}, false, true, {false, true}},
                      SecondCase{"LowestPitchesStemDown", {0x00, 0x01}, true, true, {true, false}},
                      SecondCase{"LowestPitchAlone", {0x00}, false, true, {false}}),
    CaseName());

// Each D4 lies a step from C and would make a second with it, but fails one condition: another
// voice, another tick, or no chord flag. C must lose its bit, and the other three must keep
// theirs.
TEST(NotationEngineChords, SecondsIgnoreNotesOutsideTheChord)
{
  MeasureBuilder B({2});
  TNvNote &C = B.AddNote(0, 128, C4);
  TNvNote &OtherVoice = B.AddNote(0, 128, D4, 0, 1);
  TNvNote &Later = B.AddNote(128, 128, D4);
  TNvNote &NotMember = B.AddNote(0, 128, D4);
  for (TNvNote *N : {&C, &OtherVoice, &Later})
    N->SetFlags(TNvNote::nfChord | TNvNote::nfSecond);
  NotMember.SetFlags(TNvNote::nfSecond);
  SetSecondOffsets(B.Measure(), B.Address(), 0, true);
  EXPECT_FALSE(Second(C)) << "alone in its chord";
  EXPECT_TRUE(Second(OtherVoice)) << "untouched";
  EXPECT_TRUE(Second(Later));
  EXPECT_TRUE(Second(NotMember));
}

// The chord's notes change places among the slots they already hold, here 0, 2 and 3: E, C, D
// becomes C, D, E. The pointers are compared, so the same objects must have moved; copies would
// not pass.
TEST(NotationEngineChords, SortChordNotesOrdersInPlaceAndAnswersWhetherItMoved)
{
  MeasureBuilder B;
  TNvNote &E = B.AddNote(0, 128, E4);
  TNvMark &Between = B.AddMark(itDynamics, 0, 0);
  TNvNote &C = B.AddNote(0, 128, C4);
  TNvNote &D = B.AddNote(0, 128, D4);
  TNvNote &Next = B.AddNote(128, 128, C4);
  for (TNvNote *N : {&E, &C, &D})
    N->SetFlags(TNvNote::nfChord);
  EXPECT_TRUE(SortChordNotes(B.Measure(), B.Address(), 0, true, true));
  TNvMeasure &M = B.Measure();
  EXPECT_EQ(M.GetItem(0), &C);
  EXPECT_EQ(M.GetItem(1), &Between) << "other items keep their places";
  EXPECT_EQ(M.GetItem(2), &D);
  EXPECT_EQ(M.GetItem(3), &E);
  EXPECT_EQ(M.GetItem(4), &Next);
  EXPECT_TRUE(Second(D)) << "then the seconds are set";
  // The chord is in order by now, so a second run reports no move.
  EXPECT_FALSE(SortChordNotes(B.Measure(), B.Address(), 0, true, true));
}

// The answer speaks of order only: it is false although both calls on the lone note change its
// flags. The last argument decides whether a single note also loses its chord flag.
TEST(NotationEngineChords, SortChordNotesClearsALoneNoteAndSurvivesAnEmptyTick)
{
  MeasureBuilder B;
  TNvNote &Lone = B.AddNote(0, 128, C4);
  Lone.SetFlags(TNvNote::nfChord | TNvNote::nfSecond | TNvNote::nfStemDown);
  EXPECT_FALSE(SortChordNotes(B.Measure(), B.Address(), 0, true, false));
  EXPECT_EQ(Lone.Flags(), TNvNote::nfChord | TNvNote::nfStemDown)
      << "still a chord member without clear single (a lone head has no second)";
  EXPECT_FALSE(SortChordNotes(B.Measure(), B.Address(), 0, true, true));
  EXPECT_EQ(Lone.Flags(), TNvNote::nfStemDown);
  EXPECT_FALSE(SortChordNotes(B.Measure(), B.Address(), 64, true, true)) << "no note there";
}

// The two C4 differ in value only, which must not count: pitch alone decides, and equal pitches
// stay as listed.
TEST(NotationEngineChords, EqualPitchesKeepTheirOrder)
{
  MeasureBuilder B;
  TNvNote &E = B.AddNote(0, 128, E4);
  TNvNote &First = B.AddNote(0, 128, C4);
  // This local name hides the Second() helper for the rest of the test.
  TNvNote &Second = B.AddNote(0, 64, C4);
  SortChordNotes(B.Measure(), B.Address(), 0, true, false);
  EXPECT_EQ(B.Measure().GetItem(0), &First);
  EXPECT_EQ(B.Measure().GetItem(1), &Second);
  EXPECT_EQ(B.Measure().GetItem(2), &E);
}

// --- Voices of a staff ---

TEST(NotationEngineVoices, SecondVoiceMakesTheStaffSeveralAndRestylesIt)
{
  MeasureBuilder B({2, 1});
  B.SetClef(kTreble);
  TNvNote &Upper = B.AddNote(0, 128, MakePitch(6, 4), 0, 0); // high, but voice 0
  TNvPause &UpperRest = B.AddRest(128, 128, 0, 0);
  TNvNote &Lower = B.AddNote(0, 128, MakePitch(4, 0), 0, 1); // low, but voice 1
  TNvPause &LowerRest = B.AddRest(128, 128, 0, 1);
  // Staff -1 means all staves, and true asks for stems and rests to be restyled along with the
  // flags.
  UpdateStaffVoices(B.Measure(), -1, true);
  ASSERT_EQ(B.Measure().StaffFlags().size(), 2u) << "one byte per staff";
  EXPECT_EQ(B.Measure().StaffFlags()[0], kStaffSeveralVoices);
  EXPECT_EQ(B.Measure().StaffFlags()[1], 0);
  EXPECT_FALSE(StemDown(Upper));
  EXPECT_TRUE(StemDown(Lower));
  // Rests of the two voices move the same distance in opposite directions, to make room for each
  // other.
  EXPECT_EQ(UpperRest.VerticalOffset(), -96);
  EXPECT_EQ(LowerRest.VerticalOffset(), 96);
  EXPECT_EQ(B.Part().GetStaff(0)->RestVoice(), 0) << "the first voice met";
  EXPECT_EQ(B.Part().GetStaff(1)->RestVoice(), 255) << "nothing on the staff";

  // Back to one voice: the bit and the low nibble go, stems follow pitch.
  delete &Lower;
  delete &LowerRest;
  // Fills the low nibble, which the update has to clear, and sets one bit of the high nibble,
  // which it has to leave as it was.
  B.Measure().StaffFlags()[0] |= 0x0E;
  B.Measure().StaffFlags()[0] |= 0x20;
  UpdateStaffVoices(B.Measure(), 0, true);
  EXPECT_EQ(B.Measure().StaffFlags()[0], 0x20);
  EXPECT_EQ(UpperRest.VerticalOffset(), 0);
  EXPECT_TRUE(StemDown(Upper)) << "by pitch again";
}

// Voice 0 is the first one met, as in the test above, but voice 1 is already remembered and still
// has a note, so it is kept.
TEST(NotationEngineVoices, RememberedVoiceStaysWhileItIsUsed)
{
  MeasureBuilder B({2});
  B.AddNote(0, 128, C4, 0, 0);
  B.AddNote(0, 128, C4, 0, 1);
  // Byte 8 of the staff's block is the one that RestVoice reads.
  B.Part().GetStaff(0)->Block().SetU8(8, 1);
  UpdateStaffVoices(B.Measure(), -1, false);
  EXPECT_EQ(B.Part().GetStaff(0)->RestVoice(), 1);
  EXPECT_EQ(B.Measure().StaffFlags()[0], kStaffSeveralVoices);
}

// Voice 1 would get a stem down if it were restyled. It is added before voice 0, so the state
// cannot depend on the order of the list.
TEST(NotationEngineVoices, WithoutRestyleOnlyTheFlagsChange)
{
  MeasureBuilder B({2});
  B.SetClef(kTreble);
  TNvNote &Lower = B.AddNote(0, 128, C4, 0, 1);
  B.AddNote(0, 128, C4, 0, 0);
  UpdateStaffVoices(B.Measure(), -1, false);
  EXPECT_EQ(B.Measure().StaffFlags()[0], kStaffSeveralVoices);
  EXPECT_FALSE(StemDown(Lower));
}

// Voice 1 exists only inside the grace group, so the update has to look into groups to count it.
// The low C3 would point up by pitch; down shows the rule by voice.
TEST(NotationEngineVoices, GraceNotesCountAsVoicesOfTheirStaff)
{
  MeasureBuilder B({2});
  B.AddNote(0, 128, C4, 0, 0);
  auto *Group = new TNvVorschlag(&B.Measure());
  Group->VoiceAddress = B.Address(0, 1);
  auto *Grace = new TNvNote(Group);
  Grace->SetValue(32);
  Grace->SetPitch(MakePitch(4, 0)); // low, but voice 1
  Grace->VoiceAddress = B.Address(0, 1);
  UpdateStaffVoices(B.Measure(), -1, true);
  EXPECT_EQ(B.Measure().StaffFlags()[0], kStaffSeveralVoices);
  EXPECT_TRUE(StemDown(*Grace)) << "the grace note of voice 1 is restyled too";
}

struct VoiceSecondCase
{
  std::string Name;
  bool Several;
  uint8_t UpperPitch;
  uint8_t LowerPitch;
  bool Shifted;
};

using VoiceSecondTable = ::testing::TestWithParam<VoiceSecondCase>;

// Both lower notes start shifted, so the call has to clear the bit as well as set it. Only a
// distance of exactly one step, above or below, shifts a head.
TEST_P(VoiceSecondTable, ShiftsTheOtherVoiceAStepAway)
{
  const VoiceSecondCase &Case = GetParam();
  MeasureBuilder B({2});
  B.AddNote(0, 128, Case.UpperPitch, 0, 0);
  TNvNote &Lower = B.AddNote(0, 128, Case.LowerPitch, 0, 1);
  TNvNote &LaterLower = B.AddNote(128, 128, Case.LowerPitch, 0, 1);
  Lower.SetFlags(TNvNote::nfShifted);
  LaterLower.SetFlags(TNvNote::nfShifted);
  // MarkVoiceSeconds goes by this state and not by the voices present: in the last row E4 and F4
  // are a step apart, but the staff counts as one voice and nothing shifts.
  B.Measure().StaffFlags() = {static_cast<uint8_t>(Case.Several ? kStaffSeveralVoices : 0)};
  MarkVoiceSeconds(B.Measure());
  EXPECT_EQ(bool(Lower.Flags() & TNvNote::nfShifted), Case.Shifted);
  EXPECT_FALSE(LaterLower.Flags() & TNvNote::nfShifted) << "no voice-0 note at its tick";
}

INSTANTIATE_TEST_SUITE_P(Voices, VoiceSecondTable,
                         ::testing::Values(VoiceSecondCase{"SecondAbove", true, E4, F4, true},
                                           VoiceSecondCase{"SecondBelow", true, E4, D4, true},
                                           VoiceSecondCase{"Third", true, E4, C4, false},
                                           VoiceSecondCase{"Unison", true, E4, E4, false},
                                           VoiceSecondCase{"OneVoiceStaff", false, E4, F4, false}),
                         CaseName());

// A grace group can stand in for the measure as the list to direct. F5 and G5 are both above the
// middle line, so the stems go down, and the same call also sets the seconds.
TEST(NotationEngineVoices, GraceGroupStemsAndSeconds)
{
  MeasureBuilder B;
  B.SetClef(kTreble);
  auto *Group = new TNvVorschlag(&B.Measure());
  Group->VoiceAddress = B.Address();
  std::vector<TNvNote *> Notes;
  for (uint8_t Pitch : {MakePitch(6, 3), MakePitch(6, 4)}) {
    auto *Note = new TNvNote(Group);
    Note->SetValue(32);
    Note->SetPitch(Pitch);
    Note->SetFlags(TNvNote::nfChord);
    Note->VoiceAddress = B.Address();
    Notes.push_back(Note);
  }
  SetStemDirection(*Group, 0, B.Address(), 0);
  EXPECT_TRUE(StemDown(*Notes[0]));
  EXPECT_TRUE(StemDown(*Notes[1]));
  EXPECT_TRUE(Second(*Notes[0])) << "stem down: the lower head of the second moves";
  EXPECT_FALSE(Second(*Notes[1]));
}

} // namespace
} // namespace nv
