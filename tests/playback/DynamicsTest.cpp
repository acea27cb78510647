// Dynamics levels from the host's answers: steps, hairpin ramps across
// columns, accents at their own tick, texts with level instructions, the
// slur adjustment, and the velocities written into the notes.
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "layout/NvCalcRecords.h"
#include "model/NvDocumentHost.h"
#include "model/items/NvLyricItems.h"
#include "playback/NvDynamics.h"
#include "support/FakeDocumentHost.h"
#include "support/MeasureBuilder.h"

namespace nv {
namespace {

using test::MeasureBuilder;

// Dynamics kinds of the fixture and the levels its host gives them.
constexpr uint8_t kPiano = 2, kMezzoForte = 4, kForte = 5, kFortissimo = 6;
// For these two the host's answer is the amount of change, not a level. Both answers are 20; the
// kind decides whether the level rises or falls.
constexpr uint8_t kCrescendo = 50, kDiminuendo = 51;

// A host answering like the settings' defaults.
class DynamicsHost : public test::TFakeDocumentHost
{
public:
  // Packs type and kind into one key, so type 110 with kind 2 looks up 110002. A question without
  // an entry is answered with 64.
  int GetDinamics(TObject *Sender, int ItemType, int Kind) override
  {
    Asked.push_back({Sender, ItemType * 1000 + Kind});
    const auto It = Answers.find(ItemType * 1000 + Kind);
    return It != Answers.end() ? It->second : 64;
  }
  // The 117'000 entry is added at an accent, and the 30'000 entry is the signed amount by which a
  // slurred note moves. Tests overwrite single entries to reach the limits of the range.
  std::map<int, int> Answers = {
      {110'000 + kPiano, 54},
      {110'000 + kMezzoForte, 69},
      {110'000 + kForte, 74},
      {110'000 + kFortissimo, 79},
      {110'000 + kCrescendo, 20},
      {110'000 + kDiminuendo, 20},
      {117'000, 20},
      {30'000, -20},
  };
  std::vector<std::pair<TObject *, int>> Asked;
};

class DynamicsTest : public ::testing::Test
{
protected:
  // Three measures of 4/4, each 512 ticks long; the expected levels below are worked out from that
  // length.
  DynamicsTest() : B({1}, 3)
  {
    for (int M = 0; M < 3; ++M)
      B.SetTime(0x0404, M);
    ConnectDocumentHost(B.Score(), Host);
  }
  // Host is declared after B and so is destroyed first; the score has to let go of it here.
  ~DynamicsTest() override { DisconnectDocumentHost(B.Score()); }

  TNvCalcColumn &Column(int M) { return *B.Piece().ColumnRecords()[static_cast<size_t>(M)]; }
  // A mark entered into its measure and, as the column builder does, into
  // its column's dynamics entries.
  TNvMark &Mark(uint8_t Type, uint8_t Kind, int Tick, int Value = 0, int M = 0, int Part = 0)
  {
    // Value is the length in ticks for a hairpin and stays 0 for a plain level.
    TNvMark &Mark = B.AddMark(Type, Tick, Value, 0, 0, M);
    Mark.SetKind(Kind);
    AddEvent(Mark, Tick, M, Part);
    return Mark;
  }
  void AddEvent(TNvItem &Item, int Tick, int M, int Part = 0)
  {
    // The entry takes a copy of the mark's value, so a later change to the mark would not reach
    // it. Other items, such as texts, keep the default.
    TNvColumnEvent Event;
    Event.Item = &Item;
    Event.PartIndex = static_cast<uint16_t>(Part);
    Event.Tick = static_cast<uint16_t>(Tick);
    if (auto *AsMark = dynamic_cast<TNvMark *>(&Item))
      Event.Value = AsMark->Value();
    Column(M).Events.push_back(Event);
  }
  // Builds the dynamics anew on each call, so entries added since the last one count. Tests that
  // ask several times also show that a repeated build gives the same levels.
  int At(int M, int Tick)
  {
    BuildScoreDynamics(B.Score());
    return VelocityAt(B.Piece(), B.Measure(M), Tick);
  }

  MeasureBuilder B;
  DynamicsHost Host;
};

TEST_F(DynamicsTest, WithoutDynamicsEveryTickIsAtTheStartLevel)
{
  EXPECT_EQ(At(0, 0), 64);
  EXPECT_EQ(At(2, 300), 64);
}

TEST_F(DynamicsTest, LevelsStepAtTheirTicksAndCarryOn)
{
  Mark(itDynamics, kPiano, 0);
  Mark(itDynamics, kForte, 256);
  Mark(itDynamics, kFortissimo, 0, 0, 2);
  EXPECT_EQ(At(0, 100), 54);
  EXPECT_EQ(At(0, 300), 74);
  EXPECT_EQ(At(1, 0), 74);
  EXPECT_EQ(At(2, 0), 79);
  // The host is asked with the piece as sender.
  ASSERT_FALSE(Host.Asked.empty());
  EXPECT_EQ(Host.Asked.front().first, &B.Piece());
}

TEST_F(DynamicsTest, CrescendoRampsAcrossColumns)
{
  Mark(itDynamics, kMezzoForte, 0);
  // The ramp runs from tick 256 to tick 256 of the next measure and adds 20 * elapsed / 512 to 69.
  // After 128 ticks that is 5, giving 74; after 511 it is 19.96, cut to 19, giving 88. Then 89
  // stays.
  Mark(itDynamics, kCrescendo, 256, 512);
  struct Row
  {
    int M, Tick, Level;
  } Rows[] = {{0, 255, 69}, {0, 256, 69}, {0, 384, 74}, {1, 0, 79},
              {1, 255, 88}, {1, 256, 89}, {2, 0, 89}};
  for (const Row &R : Rows)
    EXPECT_EQ(At(R.M, R.Tick), R.Level) << R.M << ":" << R.Tick;
}

TEST_F(DynamicsTest, DiminuendoStopsAtZero)
{
  Host.Answers[110'000 + kPiano] = 10;
  Mark(itDynamics, kPiano, 0);
  // The end level, 10 - 20, is raised to 0 before the ramp is laid, so halfway the level is 5. A
  // ramp down to -10 that was clamped tick by tick would already be at 0 there.
  Mark(itDynamics, kDiminuendo, 0, 256);
  EXPECT_EQ(At(0, 128), 5);
  EXPECT_EQ(At(0, 256), 0);
  EXPECT_EQ(Column(0).Events[1].Level2, 0);
}

TEST_F(DynamicsTest, AnAccentActsAtItsOwnTickOnly)
{
  Host.Answers[110'000 + kForte] = 120;
  Mark(itDynamics, kForte, 0);
  // 120 + 20 is cut to 127, the highest MIDI velocity. One tick later the level is 120 again, so
  // the accent leaves the running level alone.
  Mark(itAccent, 0, 128);
  EXPECT_EQ(At(0, 128), 127);
  EXPECT_EQ(At(0, 129), 120);
  EXPECT_EQ(At(1, 128), 120);
}

TEST_F(DynamicsTest, EntriesOfOtherPartsAndIgnoredTextsPassOver)
{
  Mark(itDynamics, kForte, 0, 0, 0, 1);
  Mark(itDynamics, kForte, 0, 0, 0, 7); // a part the piece does not have
  auto *Words = new TNvLyric(&B.Measure(0));
  Words->SetItemType(itWords);
  Words->Lines().Add("dolce");
  AddEvent(*Words, 64, 0);
  // An answer of 0 means that the host does not know the term, so the text moves no level.
  B.Score().OnGetTerms = [](TObject *, int, const void *, int &, int &, std::string &) {
    return 0;
  };
  EXPECT_EQ(At(0, 100), 64);
  // The text is entry 2, after the two marks.
  EXPECT_EQ(Column(0).Events[2].State, 1);
}

TEST_F(DynamicsTest, TextInstructionsAndTermsSetOrMoveTheLevel)
{
  // Without an instruction of its own, a text is looked up through OnGetTerms.
  auto Text = [&](int Tick, const std::string &Line, std::unique_ptr<TNvPlayInstruction> P) {
    auto *Words = new TNvLyric(&B.Measure(0));
    Words->SetItemType(itWords);
    Words->Lines().Add(Line);
    Words->SetPlayInstruction(std::move(P));
    AddEvent(*Words, Tick, 0);
  };
  // Absolute 100 at 0; relative -40 at 256, spread to the column's end.
  Text(0, "forte",
       std::make_unique<TNvPlayInstruction>(TNvPlayInstruction{piColumnEvent, 0, 100, ""}));
  // The amount field is unsigned, so -40 is stored as 65496 and has to be read back as signed. The
  // ramp covers the 256 ticks left in the column: halfway 100 - 20 = 80, and 60 from the next
  // measure on.
  Text(256, "calando",
       std::make_unique<TNvPlayInstruction>(
           TNvPlayInstruction{piColumnEvent, 2, static_cast<uint16_t>(-40), ""}));
  EXPECT_EQ(At(0, 128), 100);
  EXPECT_EQ(At(0, 384), 80);
  EXPECT_EQ(At(1, 0), 60);
  // A term the host knows: relative +30 from the column's start.
  B.Score().OnGetTerms = [](TObject *, int Kind, const void *Lines, int &V1, int &V2,
                            std::string &) {
    EXPECT_EQ(Kind, 1);
    EXPECT_EQ(static_cast<const TStringList *>(Lines)->Strings(0), "crescendo molto");
    V1 = 30;
    V2 = 1;
    return 1;
  };
  // With the earlier texts gone, the level starts from 64 again.
  Column(0).Events.clear();
  Text(0, "crescendo molto", nullptr);
  // Half of the 512 ticks gives half of the 30: 64 + 15.
  EXPECT_EQ(At(0, 256), 79);
}

TEST_F(DynamicsTest, SlurredNotesMoveByTheSlurAmount)
{
  EXPECT_EQ(AccentVelocity(B.Score(), true, 64), 44);
  EXPECT_EQ(AccentVelocity(B.Score(), true, 20), 0);
  // Without a slur the velocity passes through unchanged, and the slur amount does not count.
  EXPECT_EQ(AccentVelocity(B.Score(), false, 20), 20);
  Host.Answers[30'000] = 100;
  EXPECT_EQ(AccentVelocity(B.Score(), true, 64), 127);
  // The slur amount is asked for with the score as sender, while the levels are asked for with the
  // piece.
  EXPECT_EQ(Host.Asked.back().first, &B.Score());
}

TEST_F(DynamicsTest, TheScoreStepsWriteEveryNotesVelocity)
{
  Mark(itDynamics, kPiano, 0);
  Mark(itDynamics, kFortissimo, 0, 0, 1);
  TNvNote &First = B.AddNote(0, 128, test::MakePitch(5, 0));
  TNvNote &Slurred = B.AddNote(128, 128, test::MakePitch(5, 1));
  TNvNote &SlurEnd = B.AddNote(256, 128, test::MakePitch(5, 2));
  TNvNote &Enclosed = B.AddNote(384, 128, test::MakePitch(5, 3));
  Enclosed.SetBeamFlags(0x04); // in parentheses
  // The slur hangs on the note at tick 128 and spans 128 ticks, so it ends on the note at 256.
  // Both get 54 - 20 = 34.
  auto *Slur = static_cast<TNvLiga *>(CreateItemOfKind(itLiga, &Slurred));
  Slur->SetSpan(128);
  Slur->SetEndStaffVoice(Slurred.StaffVoice());
  TNvNote &Later = B.AddNote(0, 128, test::MakePitch(5, 2), 0, 0, 1);
  // The levels must be built first, as the second step takes the velocities from them.
  B.Score().BuildDynamics();
  B.Score().ApplyDynamicsToVelocities();
  EXPECT_EQ(First.Velocity(), 54);
  EXPECT_EQ(Slurred.Velocity(), 34) << "where the slur starts";
  EXPECT_EQ(SlurEnd.Velocity(), 34) << "where it ends";
  EXPECT_EQ(Enclosed.Velocity(), 54) << "an enclosure is no slur";
  EXPECT_EQ(Later.Velocity(), 79);
}

TEST_F(DynamicsTest, TotalTicksCountsColumnsBeyondTheLastAsLongAsIt)
{
  // A shorter last column shows whose length the columns beyond it take. The range includes both
  // ends: 1 to 4 is one column of 512 and three of 384, and an end before the start gives 0.
  Column(2).Length = 384;
  EXPECT_EQ(TotalTicks(B.Piece(), 0, 1), 1024);
  EXPECT_EQ(TotalTicks(B.Piece(), 1, 4), 512 + 3 * 384);
  EXPECT_EQ(TotalTicks(B.Piece(), 2, 1), 0);
  EXPECT_EQ(ClampVelocity(-5), 0);
  EXPECT_EQ(ClampVelocity(300), 127);
}

} // namespace
} // namespace nv
