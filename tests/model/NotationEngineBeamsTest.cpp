// Beaming: beat groups by time signature and beaming mode, beam joins by
// beat group, beam groups (numbering, chords, groups that run into the next
// measure, grace groups) and the stem lengths of beamed notes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvStaff.h"
#include "support/MeasureBuilder.h"

namespace nv {
namespace {

using namespace nv::test;

// Pitches of one octave, second argument the step within it. On the default page a step is 3
// pixels, so the stem tests below can be checked by hand: C5 to E5 is 6 pixels, C5 to A5 is 15.
const uint8_t C5 = MakePitch(6, 0);
const uint8_t D5 = MakePitch(6, 1);
const uint8_t E5 = MakePitch(6, 2);
const uint8_t G5 = MakePitch(6, 4);
const uint8_t A5 = MakePitch(6, 5);

// A quarter is 128 ticks, so an eighth is 64, a dotted quarter 192 and a 4/4 measure 512.
std::vector<int> Quarters(int Count)
{
  return std::vector<int>(static_cast<size_t>(Count), 128);
}

// One row of the beat group table. Signature and the components hold the numerator in the high
// byte and the denominator in the low one: 0x0608 is 6/8. Mode and Override go into bytes 0 and 1
// of the measure's block, AutoJoin into the score.
struct BeatCase
{
  std::string Name;
  uint16_t Signature;
  uint8_t AutoJoin;
  bool Override;
  uint8_t Mode;
  std::vector<uint16_t> Components; // of the column's time mark
  // With 0x10 the components share one denominator and their own low bytes do not count: 0x0204
  // then gives two eighths, 128 ticks, and not two quarters, 256.
  uint8_t MarkFlags;
  std::vector<int> Groups;
};

using BeatGroupTable = ::testing::TestWithParam<BeatCase>;

TEST_P(BeatGroupTable, GroupsTheMeasure)
{
  const BeatCase &Case = GetParam();
  MeasureBuilder B;
  TNvCalcColumn &Record = B.SetTime(Case.Signature);
  B.Score().SetAutoJoin(Case.AutoJoin);
  B.Measure().Block().SetU8(0, Case.Mode);
  B.Measure().Block().SetU8(1, Case.Override ? 1 : 0);
  // Rows without components leave the record without a time mark, so their groups can come only
  // from the signature and the modes.
  if (!Case.Components.empty()) {
    TNvMark &Mark = B.AddMark(itTimeSignature, 0, Case.Signature);
    Mark.Words() = Case.Components;
    Mark.SetFlags(Case.MarkFlags);
    Record.TimeSignatureMark = &Mark;
  }
  // The false makes the groups depend on signature and modes; true would ask for plain quarters
  // and bypass what the row sets up.
  EXPECT_EQ(MakeBeatGroups(B.Measure(), false), Case.Groups);
}

// Where the signature decides, 6/8 gives 384 ticks in two groups of 192, while 5/8 falls into
// single eighths. Of four components the last is dropped, so 10/8 yields 3 * 128 = 384 of its 640
// ticks. Join value 3 halves the measure: 256 each in 4/4, 192 each in 3/4. A measure mode counts
// only with Override set, and mode 0 then hands over to AutoJoin, except that AutoJoin 2 gives no
// groups at all.
INSTANTIATE_TEST_SUITE_P(
    Modes, BeatGroupTable,
    ::testing::Values(
        BeatCase{"FourFour", 0x0404, 2, false, 0, {}, 0, Quarters(4)},
        BeatCase{"ThreeFour", 0x0304, 2, false, 0, {}, 0, Quarters(3)},
        BeatCase{"SixEight", 0x0608, 2, false, 0, {}, 0, {192, 192}},
        BeatCase{"NineEight", 0x0908, 2, false, 0, {}, 0, {192, 192, 192}},
        BeatCase{"FiveEight", 0x0508, 2, false, 0, {}, 0, {64, 64, 64, 64, 64}},
        BeatCase{"CompoundComponents",
                 0x0808,
                 2,
                 false,
                 0,
                 {0x0308, 0x0208, 0x0308},
                 0,
                 {192, 128, 192}},
        BeatCase{"ComponentsOfOneDenominator",
                 0x0808,
                 2,
                 false,
                 0,
                 {0x0308, 0x0204, 0x0300},
                 0x10,
                 {192, 128, 192}},
        BeatCase{"AtMostThreeComponents",
                 0x0A08,
                 2,
                 false,
                 0,
                 {0x0208, 0x0208, 0x0208, 0x0408},
                 0,
                 {128, 128, 128}},
        BeatCase{"ComponentWithoutDenominatorIsLeftOut",
                 0x0508,
                 2,
                 false,
                 0,
                 {0x0308, 0x0200},
                 0,
                 {192}},
        BeatCase{"NoSignature", 0, 2, false, 0, {}, 0, Quarters(4)},
        BeatCase{"NumeratorZero", 0x0004, 2, false, 0, {}, 0, Quarters(4)},
        BeatCase{"AutoJoinFiveIsFourEqualGroups", 0x0404, 5, false, 0, {}, 0, Quarters(4)},
        BeatCase{"AutoJoinThreeWithoutSignature", 0, 3, false, 0, {}, 0, {256, 256}},
        BeatCase{"AutoJoinZero", 0x0404, 0, false, 0, {}, 0, {}},
        BeatCase{"AutoJoinOne", 0x0404, 1, false, 0, {}, 0, {}},
        BeatCase{"MeasureModeThree", 0x0304, 2, true, 3, {}, 0, {192, 192}},
        BeatCase{"MeasureModeTwoOverridesAutoJoin", 0x0304, 5, true, 2, {}, 0, Quarters(3)},
        BeatCase{"MeasureModeZeroLeavesItToAutoJoin", 0x0404, 3, true, 0, {}, 0, {256, 256}},
        BeatCase{"MeasureModeZeroWithSignatureJoin", 0x0404, 2, true, 0, {}, 0, {}}),
    CaseName());

// SetTime is not called here, so the measure has no column record. Quarter groups still come out
// as a full 4/4, while groups by signature come back empty, which callers must be ready for.
TEST(NotationEngineBeams, QuarterGroupsNeedNoRecordAndNoRecordGivesNone)
{
  MeasureBuilder B;
  EXPECT_EQ(MakeBeatGroups(B.Measure(), true), Quarters(4));
  EXPECT_TRUE(MakeBeatGroups(B.Measure(), false).empty());
}

// A group includes its first tick and excludes its end: 127 is still in group 0, 128 opens group
// 1. With no groups the result 0 is again their count, so it means beyond the groups and not the
// first one; compare it with the size before using it as an index.
TEST(NotationEngineBeams, BeatGroupIndex)
{
  const std::vector<int> Groups = Quarters(4);
  EXPECT_EQ(BeatGroupIndex(Groups, 0), 0);
  EXPECT_EQ(BeatGroupIndex(Groups, 127), 0);
  EXPECT_EQ(BeatGroupIndex(Groups, 128), 1);
  EXPECT_EQ(BeatGroupIndex(Groups, 511), 3);
  EXPECT_EQ(BeatGroupIndex(Groups, 512), 4) << "beyond the groups: their count";
  EXPECT_EQ(BeatGroupIndex({}, 0), 0);
}

// Strips the level bits, so that a test can compare the joins alone.
uint8_t Join(const TNvNote &Note)
{
  return Note.BeamFlags() & kBeamJoinMask;
}

// The call settles two things at once: whether the note before joins to this one, and this note's
// own joins, which are cleared when nothing follows in its beat. Ticks 0 and 64 share the beat 0
// to 127, tick 128 opens the next.
TEST(NotationEngineBeams, JoinNoteBeamsJoinsWithinABeat)
{
  MeasureBuilder B;
  B.SetTime(0x0404);
  TNvNote &A = B.AddNote(0, 64, C5);
  TNvNote &Bn = B.AddNote(64, 64, D5);
  Bn.SetBeamFlags(0x03 | 0x20); // stale joins; the level bits stay
  JoinNoteBeams(B.Measure(), Bn, false);
  EXPECT_EQ(Join(A), kBeamJoinNext);
  EXPECT_EQ(Bn.BeamFlags(), 0x20) << "nothing follows it";

  TNvNote &Cn = B.AddNote(128, 64, E5);
  JoinNoteBeams(B.Measure(), Cn, false);
  EXPECT_EQ(Join(Bn), 0) << "the next beat starts a new group";
  EXPECT_EQ(Join(Cn), 0);

  JoinNoteBeams(B.Measure(), A, false);
  EXPECT_EQ(Join(A), kBeamJoinNext) << "its follower is in its beat";
}

TEST(NotationEngineBeams, JoinNoteBeamsJoinsTheWholeChordBefore)
{
  MeasureBuilder B({2});
  B.SetTime(0x0404);
  TNvNote &Low = B.AddNote(0, 64, C5);
  // Added between the two chord notes at the same tick, so a search back from Next has to pass
  // over it without ending the chord or joining it.
  TNvNote &OtherVoice = B.AddNote(0, 64, C5, 0, 1);
  TNvNote &High = B.AddNote(0, 64, E5);
  TNvNote &Next = B.AddNote(64, 64, D5);
  JoinNoteBeams(B.Measure(), Next, false);
  EXPECT_EQ(Join(High), kBeamJoinNext);
  EXPECT_EQ(Join(Low), kBeamJoinNext);
  EXPECT_EQ(Join(OtherVoice), 0);
}

// Without beat groups the function leaves even stale joins as they are: Bn keeps its 0x03, which
// the ordinary path above would have cleared.
TEST(NotationEngineBeams, JoinNoteBeamsWithoutBeatGroupsChangesNothing)
{
  MeasureBuilder B;
  B.SetTime(0x0404);
  B.Score().SetAutoJoin(0);
  TNvNote &A = B.AddNote(0, 64, C5);
  TNvNote &Bn = B.AddNote(64, 64, D5);
  Bn.SetBeamFlags(0x03);
  JoinNoteBeams(B.Measure(), Bn, false);
  EXPECT_EQ(Join(A), 0);
  EXPECT_EQ(Join(Bn), 0x03);
  JoinNoteBeams(B.Measure(), Bn, true);
  EXPECT_EQ(Join(A), kBeamJoinNext) << "quarter groups do not ask the mode";
}

// Eighths in list order; Joined marks the notes beamed to their next.
std::vector<TNvNote *> Eighths(MeasureBuilder &B, const std::vector<int> &Ticks,
                               const std::vector<bool> &Joined, int MeasureIndex = 0, int Voice = 0)
{
  // Joined is indexed without a check, so it needs an entry for each tick.
  std::vector<TNvNote *> Notes;
  for (size_t I = 0; I < Ticks.size(); ++I) {
    TNvNote &Note = B.AddNote(Ticks[I], 64, C5, 0, Voice, MeasureIndex);
    Note.SetBeamFlags(Joined[I] ? kBeamJoinNext : 0);
    Notes.push_back(&Note);
  }
  return Notes;
}

// Group numbers in the order of the notes given; 0 stands for no group.
std::vector<int> GroupsOf(const std::vector<TNvNote *> &Notes)
{
  std::vector<int> Groups;
  for (const TNvNote *Note : Notes)
    Groups.push_back(Note->BeamGroup);
  return Groups;
}

TEST(NotationEngineBeams, BuildBeamGroupsFollowsTheJoins)
{
  MeasureBuilder B;
  auto Notes = Eighths(B, {0, 64, 128, 192}, {true, true, true, false});
  BuildBeamGroups(B.Measure(), 0, false);
  EXPECT_EQ(GroupsOf(Notes), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(B.Measure().BeamList().size(), 4u);
  // The index into the ranges is the group number. Numbers start at 1, so entry 0 is the filler
  // {-1, -1}; the others hold the first and last index into the beam list, both inclusive.
  EXPECT_EQ(BeamGroupRanges(B.Measure()), (std::vector<TNvBeamGroupRange>{{-1, -1}, {0, 3}}));
}

TEST(NotationEngineBeams, DissolvedGroupsLeaveNoHolesInTheNumbers)
{
  MeasureBuilder B;
  auto Notes = Eighths(B, {0, 64, 128}, {true, false, true});
  B.AddNote(192, 128, C5); // a quarter ends the group of the note at 128 alone
  for (TNvNote *Note : Eighths(B, {256, 320}, {true, false}))
    Notes.push_back(Note);
  BuildBeamGroups(B.Measure(), 0, false);
  // The note at 128 is joined to its next, but a quarter follows, so its group would have one
  // member and is dissolved. The pair at 256 and 320 therefore gets number 2, not 3, and the lone
  // note takes no place in the beam list either.
  EXPECT_EQ(GroupsOf(Notes), (std::vector<int>{1, 1, 0, 2, 2}));
  EXPECT_EQ(BeamGroupRanges(B.Measure()),
            (std::vector<TNvBeamGroupRange>{{-1, -1}, {0, 1}, {2, 3}}));
}

// Two heads at one tick share a stem and give a beam nothing to span. In the second measure only
// the upper head carries the join, yet the lower one gets the group number as well.
TEST(NotationEngineBeams, AChordAloneIsNoGroupButACanOpenOne)
{
  MeasureBuilder Alone;
  TNvNote &L = Alone.AddNote(0, 64, C5);
  TNvNote &H = Alone.AddNote(0, 64, E5);
  L.SetFlags(TNvNote::nfChord);
  H.SetFlags(TNvNote::nfChord);
  BuildBeamGroups(Alone.Measure(), 0, false);
  EXPECT_EQ(GroupsOf({&L, &H}), (std::vector<int>{0, 0}));
  EXPECT_TRUE(Alone.Measure().BeamList().empty());

  MeasureBuilder Opening;
  TNvNote &L2 = Opening.AddNote(0, 64, C5);
  TNvNote &H2 = Opening.AddNote(0, 64, E5);
  TNvNote &Next = Opening.AddNote(64, 64, D5);
  L2.SetFlags(TNvNote::nfChord);
  H2.SetFlags(TNvNote::nfChord);
  H2.SetBeamFlags(kBeamJoinNext);
  BuildBeamGroups(Opening.Measure(), 0, false);
  EXPECT_EQ(GroupsOf({&L2, &H2, &Next}), (std::vector<int>{1, 1, 1}));
}

// The numbers run through the voices first and the grace groups after them. The grace notes have
// the address of voice 0 but get 3, after voice 1's 2.
TEST(NotationEngineBeams, VoicesAndGraceGroupsAreNumberedInTurn)
{
  MeasureBuilder B({2});
  auto Upper = Eighths(B, {0, 64}, {true, false}, 0, 0);
  auto Lower = Eighths(B, {0, 64}, {true, false}, 0, 1);
  // Grace notes are children of this group and not items of the measure itself, so building the
  // beams has to descend into it.
  auto *Group = new TNvVorschlag(&B.Measure());
  Group->VoiceAddress = B.Address(0, 0);
  std::vector<TNvNote *> Graces;
  for (int I = 0; I < 2; ++I) {
    auto *Grace = new TNvNote(Group);
    Grace->SetStart(static_cast<uint16_t>(32 * I));
    Grace->SetValue(32);
    Grace->SetLength(32);
    Grace->SetBeamFlags(I == 0 ? kBeamJoinNext : 0);
    Grace->VoiceAddress = B.Address(0, 0);
    Graces.push_back(Grace);
  }
  BuildBeamGroups(B.Measure(), 0, false);
  EXPECT_EQ(GroupsOf(Upper), (std::vector<int>{1, 1}));
  EXPECT_EQ(GroupsOf(Lower), (std::vector<int>{2, 2}));
  EXPECT_EQ(GroupsOf(Graces), (std::vector<int>{3, 3}));
}

TEST(NotationEngineBeams, StaleNumbersAreCleared)
{
  MeasureBuilder B;
  TNvNote &Quarter = B.AddNote(0, 128, C5);
  TNvNote &Lost = B.AddNote(128, 64, C5);
  Quarter.BeamGroup = 4;
  Lost.BeamGroup = 3;
  Lost.VoiceAddress.Voice = 9; // in no voice of the part
  Lost.SetFlags(TNvNote::nfBeamFromPrevious);
  // Neither note can be in a group now. The clearing must reach each note of the measure, since a
  // walk voice by voice would miss the one whose voice the part does not have.
  BuildBeamGroups(B.Measure(), 0, false);
  EXPECT_EQ(Quarter.BeamGroup, 0);
  EXPECT_EQ(Lost.BeamGroup, 0);
  EXPECT_EQ(Lost.Flags(), 0);
}

TEST(NotationEngineBeams, GroupRunsIntoTheNextMeasure)
{
  MeasureBuilder B({1}, 2);
  // Set on the measure the group leaves, not on the one it enters.
  B.Measure(0).Block().SetU8(2, kMeasureBeamsOn);
  // 384 and 448 fill the last quarter. The join on the second has no follower in this measure and
  // so points over the barline.
  auto First = Eighths(B, {384, 448}, {true, true}, 0);
  auto Second = Eighths(B, {0, 64, 256}, {false, false, false}, 1);
  BuildBeamGroups(B.Measure(0), 0, false);
  EXPECT_EQ(GroupsOf(First), (std::vector<int>{1, 1}));
  EXPECT_EQ(Second[0]->BeamGroup, 1);
  EXPECT_TRUE(Second[0]->Flags() & TNvNote::nfBeamFromPrevious);
  EXPECT_EQ(Second[1]->BeamGroup, 0) << "the group closed at the unjoined note";
  ASSERT_EQ(B.Measure(0).BeamList().size(), 3u);
  // The beam list of a measure can thus hold a note that belongs to the next one.
  EXPECT_EQ(B.Measure(0).BeamList()[2], Second[0]);

  // The number 1 counts in the first measure's groups. Rebuilding the second measure must neither
  // clear it nor list the note as its own.
  BuildBeamGroups(B.Measure(1), 0, false);
  EXPECT_EQ(Second[0]->BeamGroup, 1) << "carried in: left to the previous measure";
  EXPECT_TRUE(Second[0]->Flags() & TNvNote::nfBeamFromPrevious);
  EXPECT_TRUE(B.Measure(1).BeamList().empty());

  // The group no longer runs on: the next measure's note leaves it.
  First[1]->SetBeamFlags(0);
  BuildBeamGroups(B.Measure(0), 0, false);
  EXPECT_EQ(Second[0]->BeamGroup, 0);
  EXPECT_FALSE(Second[0]->Flags() & TNvNote::nfBeamFromPrevious);
  EXPECT_EQ(B.Measure(0).BeamList().size(), 2u);
}

// --- Stem lengths (default page: half a staff space is 3 pixels; stem
// length 24) ---

struct GeometryCase
{
  std::string Name;
  std::vector<uint8_t> Pitches; // eighths at 0, 64, 128, ...
  bool Down;
  std::vector<int> Lengths;
};

using BeamGeometryTable = ::testing::TestWithParam<GeometryCase>;

TEST_P(BeamGeometryTable, SetsTheStemLengths)
{
  const GeometryCase &Case = GetParam();
  MeasureBuilder B;
  std::vector<TNvNote *> Notes;
  for (size_t I = 0; I < Case.Pitches.size(); ++I) {
    TNvNote &Note = B.AddNote(static_cast<int>(64 * I), 64, Case.Pitches[I]);
    Note.SetBeamFlags(I + 1 < Case.Pitches.size() ? kBeamJoinNext : 0);
    Note.SetFlags(Case.Down ? TNvNote::nfStemDown : 0);
    Notes.push_back(&Note);
  }
  // The true also sets the stem lengths; the tests above pass false and look only at the groups.
  BuildBeamGroups(B.Measure(), 0, true);
  std::vector<int> Lengths;
  for (const TNvNote *Note : Notes)
    Lengths.push_back(Note->StemLength());
  EXPECT_EQ(Lengths, Case.Lengths);
}

// Stem length plus head height gives the beam. For C5 and E5 with stems up the tips lie at 0 + 27
// and 6 + 24, so the beam rises 3 pixels over 6 of heads. For C5, E5, G5 they lie at 30, 33 and
// 36, the middle one on the line. With A5 inside, all three reach 39: 0 + 39, 15 + 24 and 3 + 36.
INSTANTIATE_TEST_SUITE_P(
    Groups, BeamGeometryTable,
    ::testing::Values(
        GeometryCase{"FourLevelEighths", {C5, C5, C5, C5}, false, {24, 24, 24, 24}},
        GeometryCase{"LevelPairStaysLevel", {C5, C5}, false, {24, 24}},
        GeometryCase{"ThirdStemsUpLengthensTheLowerEnd", {C5, E5}, false, {27, 24}},
        GeometryCase{"ThirdStemsDownLengthensTheUpperEnd", {C5, E5}, true, {24, 27}},
        GeometryCase{"StepSlopesFully", {C5, D5}, false, {27, 24}},
        GeometryCase{"FourNotesSlopeFully", {C5, D5, E5, MakePitch(6, 3)}, false, {33, 30, 27, 24}},
        // A high note between the ends pushes the whole beam up.
        GeometryCase{"InnerNoteNearTheBeam", {C5, A5, D5}, false, {39, 24, 36}},
        // The middle stem reaches the sloped beam half-way between the tips.
        GeometryCase{"MiddleFollowsTheSlope", {C5, E5, G5}, false, {30, 27, 24}}),
    CaseName());

// The pitches are two octaves apart, 14 steps of 3 pixels. Two stems of the usual 24 would need 48
// pixels and pass each other, so both are cut to 21.
TEST(NotationEngineBeams, MixedGroupMeetsHalfWay)
{
  MeasureBuilder B;
  TNvNote &Up = B.AddNote(0, 64, MakePitch(5, 0));
  TNvNote &Down = B.AddNote(64, 64, MakePitch(7, 0));
  Up.SetBeamFlags(kBeamJoinNext);
  Down.SetFlags(TNvNote::nfStemDown);
  BuildBeamGroups(B.Measure(), 0, true);
  // Heads 42 pixels apart: the beam lies 21 from each.
  EXPECT_EQ(Up.StemLength(), 21);
  EXPECT_EQ(Down.StemLength(), 21);
}

TEST(NotationEngineBeams, ChordAtTheUpStemEndMeasuresFromItsTopHead)
{
  MeasureBuilder B;
  TNvNote &Low = B.AddNote(0, 64, C5);
  TNvNote &Top = B.AddNote(0, 64, E5);
  // Same pitch as the chord's top, so the beam is level only if the chord is measured from that
  // head; from the lower one it would be a third.
  TNvNote &Next = B.AddNote(64, 64, E5);
  Low.SetFlags(TNvNote::nfChord);
  Top.SetFlags(TNvNote::nfChord);
  Top.SetBeamFlags(kBeamJoinNext);
  Low.SetStemLength(20);
  BuildBeamGroups(B.Measure(), 0, true);
  EXPECT_EQ(Top.StemLength(), 24);
  EXPECT_EQ(Next.StemLength(), 24) << "level with the chord's top";
  EXPECT_EQ(Low.StemLength(), 20) << "the chord's lower head is no end";
}

TEST(NotationEngineBeams, TablatureEndsGoByString)
{
  MeasureBuilder B;
  // Byte 2 of the staff's block makes it a tablature staff. Both notes have the same pitch, so a
  // length other than 24 can come only from the strings.
  B.Part().GetStaff(0)->Block().SetU8(2, 1);
  TNvNote &A = B.AddNote(0, 64, C5);
  TNvNote &Bn = B.AddNote(64, 64, C5);
  A.SetTabString(1);
  Bn.SetTabString(3);
  A.SetBeamFlags(kBeamJoinNext);
  BuildBeamGroups(B.Measure(), 0, true);
  // Half a tablature space is 4 pixels: four string steps less one.
  EXPECT_EQ(A.StemLength(), 36);
  EXPECT_EQ(Bn.StemLength(), 24);
}

TEST(NotationEngineBeams, ShapingOneGroupLeavesTheOthers)
{
  MeasureBuilder B;
  auto First = Eighths(B, {0, 64}, {true, false});
  auto Second = Eighths(B, {128, 192}, {true, false});
  // 5 is a length that shaping does not give here, so a stem still at 5 was left alone.
  for (TNvNote *Note : {First[0], First[1], Second[0], Second[1]})
    Note->SetStemLength(5);
  BuildBeamGroups(B.Measure(), 0, true, Second[1]);
  EXPECT_EQ(First[0]->StemLength(), 5);
  EXPECT_EQ(Second[0]->StemLength(), 24);

  TNvNote &Alone = B.AddNote(256, 128, C5);
  BuildBeamGroups(B.Measure(), 0, true, &Alone);
  EXPECT_EQ(First[0]->StemLength(), 5) << "a note of no group shapes nothing";
  // Works on the groups already built, and with 0 it reaches the first pair too.
  BeamGeometry(B.Measure(), 0);
  EXPECT_EQ(First[0]->StemLength(), 24);
}

} // namespace
} // namespace nv
