// Automatic rests: the rest sizes at and between beats, inside tuplets,
// voices of a two-voice staff, hidden rests, cleaning of empty voices, and
// gaps under notes that sound on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "model/notation/NvNotation.h"
#include "support/MeasureBuilder.h"

namespace nv {
namespace {

using namespace nv::test;

struct RestSeen
{
  int Start;
  int Value;
  int Length;
  bool operator==(const RestSeen &) const = default;
};

std::ostream &operator<<(std::ostream &Out, const RestSeen &R)
{
  return Out << "{" << R.Start << ", " << R.Value << ", " << R.Length << "}";
}

// The rests of a flat voice in list order.
std::vector<RestSeen> RestsOf(TNvMeasure &Measure, int Voice = 0)
{
  std::vector<RestSeen> Rests;
  for (TNvItem *Item : Measure.Items())
    if (auto *Rest = dynamic_cast<TNvPause *>(Item); Rest && Rest->VoiceAddress.Voice == Voice)
      Rests.push_back({Rest->Start(), Rest->Value(), Rest->Length()});
  return Rests;
}

std::vector<TNvPause *> RestItems(TNvMeasure &Measure)
{
  std::vector<TNvPause *> Rests;
  for (TNvItem *Item : Measure.Items())
    if (auto *Rest = dynamic_cast<TNvPause *>(Item))
      Rests.push_back(Rest);
  return Rests;
}

// Every item's time in list order never decreases.
void ExpectTimeOrder(TNvMeasure &Measure)
{
  int Last = -1;
  for (TNvItem *Item : Measure.Items()) {
    const int T = ItemTime(*Item);
    if (T < 0)
      continue;
    EXPECT_GE(T, Last) << "items stay in time order";
    Last = T;
  }
}

struct NoteAt
{
  int Tick;
  int Value;
  int Length; // 0: as Value
};

struct FillCase
{
  std::string Name;
  uint16_t Signature;
  std::vector<NoteAt> Notes;
  std::vector<RestSeen> Expected;
};

using FillRestsTable = ::testing::TestWithParam<FillCase>;

TEST_P(FillRestsTable, FillsTheGapsOfVoiceZero)
{
  const FillCase &Case = GetParam();
  MeasureBuilder B;
  B.SetTime(Case.Signature);
  for (const NoteAt &N : Case.Notes)
    B.AddNote(N.Tick, N.Value, MakePitch(5, 0), 0, 0, 0, N.Length);
  FillRests(B.Measure(), false, 0, false);
  EXPECT_EQ(RestsOf(B.Measure()), Case.Expected);
  ExpectTimeOrder(B.Measure());
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, FillRestsTable,
    ::testing::Values(
        FillCase{"QuarterInFourFour", 0x0404, {{0, 128, 0}}, {{128, 128, 128}, {256, 256, 256}}},
        FillCase{"GapBetweenBeatsFillsToTheBeatFirst",
                 0x0404,
                 {{0, 128, 96}},
                 {{96, 32, 32}, {128, 128, 128}, {256, 256, 256}}},
        FillCase{
            "LateNoteGetsRestsBefore", 0x0404, {{384, 128, 0}}, {{0, 256, 256}, {256, 128, 128}}},
        FillCase{"ThreeFour", 0x0304, {{0, 128, 0}}, {{128, 256, 256}}},
        FillCase{"SixEight", 0x0608, {{0, 64, 0}}, {{64, 64, 64}, {128, 256, 256}}},
        // A note tied over the barline covers the measure to its end.
        FillCase{
            "NoteRunningOverTheBarline", 0x0404, {{0, 256, 0}, {384, 256, 0}}, {{256, 128, 128}}},
        // The longer note of a chord keeps its voice sounding.
        FillCase{"ChordOfUnequalLengths", 0x0404, {{0, 128, 0}, {0, 256, 0}}, {{256, 256, 256}}},
        FillCase{"FullMeasureGetsNothing", 0x0404, {{0, 512, 0}}, {}}),
    CaseName());

// A 4/4 measure with a triplet of eighths at 0 with these durations.
void AddTriplet(MeasureBuilder &B, std::vector<uint16_t> Durations)
{
  B.SetTime(0x0404);
  TNvMark &Tuplet = B.AddMark(itTuplet, 0, 64);
  Tuplet.SetKind(3);
  Tuplet.Words() = std::move(Durations);
}

// A triplet of eighths at 0 (durations 43, 43, 42) with a note in its
// first slot: its other slots get tuplet rests, the rest of the measure
// plain ones.
TEST(NotationEngineRests, TupletSlotsGetTupletRests)
{
  MeasureBuilder B;
  AddTriplet(B, {43, 43, 42});
  B.AddNote(0, 64, MakePitch(5, 0), 0, 0, 0, 43);
  FillRests(B.Measure(), false, 0, false);
  EXPECT_EQ(RestsOf(B.Measure()),
            (std::vector<RestSeen>{{43, 64, 43}, {86, 64, 42}, {128, 128, 128}, {256, 256, 256}}));
}

TEST(NotationEngineRests, TupletRestHalvesToFitTheRestOfItsSlot)
{
  MeasureBuilder B;
  AddTriplet(B, {43, 43, 42});
  // The note ends 7 ticks into the second slot.
  B.AddNote(0, 64, MakePitch(5, 0), 0, 0, 0, 50);
  FillRests(B.Measure(), false, 0, false);
  const std::vector<RestSeen> Rests = RestsOf(B.Measure());
  ASSERT_FALSE(Rests.empty());
  EXPECT_EQ(Rests.front(), (RestSeen{50, 32, 21})) << "43 halved once fits the 36 ticks left";
  for (const RestSeen &R : Rests)
    EXPECT_GE(R.Start, 50);
}

// Durations that end before the tuplet's span leave the rest of it to the
// plain rule instead of an undefined slot.
TEST(NotationEngineRests, TupletWithShortDurationsFallsBackToPlainRests)
{
  MeasureBuilder B;
  AddTriplet(B, {64});
  B.AddNote(0, 64, MakePitch(5, 0));
  FillRests(B.Measure(), false, 0, false);
  EXPECT_EQ(RestsOf(B.Measure()),
            (std::vector<RestSeen>{{64, 64, 64}, {128, 128, 128}, {256, 256, 256}}));
}

// A slot too long to be halved into the gap ends the filling there.
TEST(NotationEngineRests, TupletSlotThatFitsNowhereStopsTheFilling)
{
  MeasureBuilder B;
  AddTriplet(B, {2000});
  B.AddNote(0, 64, MakePitch(5, 0), 0, 0, 0, 124);
  B.AddNote(128, 256, MakePitch(5, 0), 0, 0, 0, 384);
  FillRests(B.Measure(), false, 0, false);
  EXPECT_TRUE(RestsOf(B.Measure()).empty());
}

TEST(NotationEngineRests, NothingWithoutAColumnRecordOrATimeSignature)
{
  MeasureBuilder Bare;
  Bare.AddNote(0, 128, MakePitch(5, 0));
  FillRests(Bare.Measure(), false, 0, false);
  EXPECT_TRUE(RestsOf(Bare.Measure()).empty()) << "no column record";

  MeasureBuilder Unplaced;
  Unplaced.SetTime(0x0404);
  Unplaced.Piece().PlacedColumns = 0; // built, but none placed yet
  Unplaced.AddNote(0, 128, MakePitch(5, 0));
  FillRests(Unplaced.Measure(), false, 0, false);
  EXPECT_TRUE(RestsOf(Unplaced.Measure()).empty()) << "no record to read";

  MeasureBuilder Free;
  Free.SetTime(0);
  Free.AddNote(0, 128, MakePitch(5, 0));
  FillRests(Free.Measure(), false, 0, false);
  EXPECT_TRUE(RestsOf(Free.Measure()).empty()) << "no time signature";
}

TEST(NotationEngineRests, ExplicitLengthNeedsNoRecordButHonoursAMissingSignature)
{
  MeasureBuilder B;
  B.AddNote(0, 256, MakePitch(5, 0));
  FillRests(B.Measure(), false, 384, false);
  EXPECT_EQ(RestsOf(B.Measure()), (std::vector<RestSeen>{{256, 128, 128}}));
}

TEST(NotationEngineRests, TwoVoicesOnAStaffShiftTheirRestsAndASilentLowerVoiceShowsNone)
{
  MeasureBuilder B({2});
  B.SetTime(0x0404);
  B.AddNote(0, 256, MakePitch(5, 4), 0, 0);
  B.AddRest(0, 512, 0, 1); // voice 1 marks itself present, then is cleared below
  UpdateStaffVoices(B.Measure(), -1, false);
  ASSERT_TRUE(B.Measure().StaffFlags()[0] & kStaffSeveralVoices);
  delete RestItems(B.Measure()).front();

  FillRests(B.Measure(), false, 0, false);
  const std::vector<TNvPause *> Rests = RestItems(B.Measure());
  ASSERT_EQ(Rests.size(), 1u) << "voice 0 gets one rest, voice 1 none for a whole-measure gap";
  EXPECT_EQ(Rests[0]->Start(), 256);
  EXPECT_EQ(Rests[0]->VerticalOffset(), -96);
  EXPECT_EQ(Rests[0]->StaffVoice(), 0x00);

  B.AddNote(0, 128, MakePitch(5, 0), 0, 1);
  FillRests(B.Measure(), false, 0, false);
  const std::vector<RestSeen> Lower = RestsOf(B.Measure(), 1);
  ASSERT_EQ(Lower.size(), 2u);
  for (TNvPause *Rest : RestItems(B.Measure()))
    if (Rest->VoiceAddress.Voice == 1) {
      EXPECT_EQ(Rest->VerticalOffset(), 96);
      EXPECT_EQ(Rest->StaffVoice(), 0x01);
    }
}

TEST(NotationEngineRests, RestsGetTheNewMarkLookOfTheScore)
{
  MeasureBuilder B;
  B.SetTime(0x0404);
  B.Score().NewMarkColor = 0x123456;
  B.Score().NewMarkFont = 1;
  B.Score().SetFontScale(80);
  B.AddNote(0, 256, MakePitch(5, 0));
  FillRests(B.Measure(), false, 0, false);
  const std::vector<TNvPause *> Rests = RestItems(B.Measure());
  ASSERT_EQ(Rests.size(), 1u);
  EXPECT_EQ(Rests[0]->Color(), 0x123456u);
  EXPECT_EQ(Rests[0]->FontIndex(), 1);
  EXPECT_EQ(Rests[0]->Size(), 80);
  EXPECT_EQ(Rests[0]->VoiceAddress, B.Address(0, 0));
}

// With AutoFillMeasure: a rest with no note of its voice after it is
// hidden (fmNone), or shown only in the staff's remembered voice (fmFirst).
TEST(NotationEngineRests, RestsAfterTheLastNoteAreHiddenAsTheScoreSays)
{
  for (const TNvAutoFillMeasure Mode : {fmNone, fmFirst, fmAll}) {
    SCOPED_TRACE(static_cast<int>(Mode));
    MeasureBuilder B({2});
    B.SetTime(0x0404);
    B.Score().AutoFillMeasure = Mode;
    B.AddNote(256, 128, MakePitch(5, 0), 0, 0);
    B.AddNote(0, 128, MakePitch(5, 0), 0, 1);
    B.Part().GetStaff(0)->Block().SetU8(8, 0); // voice 0 shows its rests
    FillRests(B.Measure(), false, 0, false);
    for (TNvPause *Rest : RestItems(B.Measure())) {
      const bool Hidden = Rest->Flags() & TNvPause::pfHidden;
      const bool NoteFollows = Rest->VoiceAddress.Voice == 0 && Rest->Start() < 256;
      const bool Expect =
          !NoteFollows && (Mode == fmNone || (Mode == fmFirst && Rest->VoiceAddress.Voice != 0));
      EXPECT_EQ(Hidden, Expect) << "voice " << Rest->VoiceAddress.Voice << " at " << Rest->Start();
    }
  }
}

TEST(NotationEngineRests, CleaningAnEmptyVoiceLeavesOneWholeRestWhereTheStaffIsUsed)
{
  MeasureBuilder Forced({1}, 1);
  Forced.SetTime(0x0304);
  Forced.AddRest(0, 128);
  Forced.AddRest(128, 256);
  FillRests(Forced.Measure(), true, 0, true);
  EXPECT_EQ(RestsOf(Forced.Measure()), (std::vector<RestSeen>{{0, 512, 512}}))
      << "old rests removed, one whole-measure rest made";

  MeasureBuilder Unused({1}, 2);
  Unused.SetTime(0x0404, 1);
  Unused.AddRest(0, 128);
  FillRests(Unused.Measure(), true, 0, false);
  EXPECT_TRUE(RestsOf(Unused.Measure()).empty()) << "nothing later on the staff";

  MeasureBuilder Later({1}, 2);
  Later.SetTime(0x0404, 1);
  Later.AddNote(0, 128, MakePitch(5, 0), 0, 0, 1);
  FillRests(Later.Measure(), true, 0, false);
  EXPECT_EQ(RestsOf(Later.Measure()), (std::vector<RestSeen>{{0, 512, 512}}))
      << "a later measure uses the staff";
}

TEST(NotationEngineRests, CleaningKeepsTheRestsOfAVoiceWithNotes)
{
  MeasureBuilder B;
  B.SetTime(0x0404);
  B.AddNote(0, 256, MakePitch(5, 0));
  B.AddRest(256, 256);
  FillRests(B.Measure(), true, 0, false);
  EXPECT_EQ(RestsOf(B.Measure()), (std::vector<RestSeen>{{256, 256, 256}}));
}

// A measure taken as one voice fills only what no voice covers: a whole
// note of voice 0 leaves no room, whatever voice 1 holds.
TEST(NotationEngineRests, OneVoiceMeasureFillsWhatNoVoiceCovers)
{
  MeasureBuilder B({2});
  B.SetTime(0x0404);
  B.Measure().Block().SetU8(2, kMeasureOneVoice);
  B.AddNote(0, 512, MakePitch(5, 0), 0, 0);
  B.AddNote(0, 128, MakePitch(4, 0), 0, 1);
  FillRests(B.Measure(), false, 0, false);
  EXPECT_TRUE(RestItems(B.Measure()).empty());

  MeasureBuilder C({2});
  C.SetTime(0x0404);
  C.Measure().Block().SetU8(2, kMeasureOneVoice);
  C.AddNote(0, 256, MakePitch(5, 0), 0, 0);
  C.AddNote(0, 128, MakePitch(4, 0), 0, 1);
  FillRests(C.Measure(), false, 0, false);
  EXPECT_EQ(RestsOf(C.Measure(), 0), (std::vector<RestSeen>{{256, 256, 256}}));
}

TEST(NotationEngineRests, CarriedLengthOfAnEarlierRecordServesALaterMeasure)
{
  MeasureBuilder B({1}, 2);
  TNvCalcColumn &Record = B.SetTime(0x0304);
  Record.CarriedSignature = 0x0304;
  Record.CarriedLength = 384;
  B.AddNote(0, 128, MakePitch(5, 0), 0, 0, 1);
  FillRests(B.Measure(1), false, 0, false);
  EXPECT_EQ(RestsOf(B.Measure(1)), (std::vector<RestSeen>{{128, 256, 256}}));
}

} // namespace
} // namespace nv
