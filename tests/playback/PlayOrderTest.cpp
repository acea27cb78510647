// The play order: repeats, endings, D.C., D.S., coda, jumps and stops
// unfolded into entries with start times; bounded for pathological scores.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "layout/NvCalcRecords.h"
#include "model/items/NvLyricItems.h"
#include "playback/NvPlayOrder.h"
#include "support/MeasureBuilder.h"

namespace nv {
namespace {

using test::MeasureBuilder;

// Columns of one measure each (1000 ms + 10 ms per index, so that start
// times tell the columns apart) with the play-relevant marks a test adds.
class PlayOrderFixture
{
public:
  // A plain class, not a gtest fixture, because each case chooses its own number of columns; 0 is
  // allowed and gives an empty piece. Measure numbers start at 1, so measure 2 is column 1.
  explicit PlayOrderFixture(int Columns) : B({1}, Columns)
  {
    for (int I = 0; I < Columns; ++I) {
      TNvCalcColumn &C = B.SetTime(0x0404, I);
      C.Duration = 1000.0 + 10.0 * I;
      C.MeasureNumber = static_cast<uint16_t>(I + 1);
    }
    // New scores keep the passes over jumps; the cases start without.
    SetKeepPasses(false);
  }

  void SetKeepPasses(bool Keep)
  {
    // Only the one bit changes: the current flags are read, the bit is cleared and set again on
    // demand, and the whole byte is written back to the settings.
    const uint8_t Flags = B.Score().LayoutFlags() & ~kKeepPassesFlag;
    B.Score().Settings().SetU8(68, static_cast<uint8_t>(Flags | (Keep ? kKeepPassesFlag : 0)));
  }

  TNvCalcColumn &Column(int I) { return *B.Piece().ColumnRecords()[static_cast<size_t>(I)]; }
  TNvMark &Mark(int I, uint8_t Type, int Value = 0)
  {
    // The mark goes into the measure and also into the column record. The record is filled by hand
    // because the fixture runs no layout, and the play order follows the record.
    TNvMark &M = B.AddMark(Type, 0, Value, 0, 0, I);
    Column(I).ColumnMarks.push_back(&M);
    // A coda sign is entered twice, in the list of marks and in the column's own coda slot.
    if (Type == itCoda)
      Column(I).CodaMark = &M;
    return M;
  }
  void Volta(int I, int Number, const std::string &Label = "")
  {
    TNvMark &M = B.AddMark(itVolta, 0, 1, 0, 0, I);
    // An ending is given by number or, with number 0, by its label text. With 0 and no label it
    // matches no pass, which the visit budget test relies on.
    M.SetKind(static_cast<uint8_t>(Number));
    M.SetLabel(Label);
    Column(I).VoltaMark = &M;
  }
  // A text direction with Text as its first line and an optional instruction.
  TNvLyric &Words(int I, const std::string &Text, uint8_t Kind = piNone, int16_t Target = 0,
                  uint16_t Value = 0, const std::string &Label = "")
  {
    auto *W = new TNvLyric(&B.Measure(I));
    W->SetItemType(itWords);
    W->Lines().Add(Text);
    // Words without an instruction are plain text, and can still be the place a jump to a label
    // looks for. For a jump, target 0 means the first column, 1 the measure number in Value and 2
    // the label.
    if (Kind != piNone)
      W->SetPlayInstruction(
          std::make_unique<TNvPlayInstruction>(TNvPlayInstruction{Kind, Target, Value, Label}));
    Column(I).ColumnMarks.push_back(W);
    return *W;
  }

  // Returns the piece's own order, not a copy, so the next build changes what an earlier reference
  // shows.
  const TNvPlayOrder &Build()
  {
    BuildScorePlayOrder(B.Score());
    return B.Piece().PlayOrder;
  }
  std::vector<int> Order()
  {
    const TNvPlayOrder &O = Build();
    std::vector<int> Columns;
    // Runs to InUse, not to the size of Entries: after a shorter rebuild the vector still holds
    // old entries beyond that count.
    for (int K = 0; K < O.InUse; ++K)
      Columns.push_back(O.Entries[static_cast<size_t>(K)].Column);
    return Columns;
  }

  MeasureBuilder B;
};

struct OrderCase
{
  std::string Name;
  int Columns;
  std::function<void(PlayOrderFixture &)> Setup;
  std::vector<int> Expected;
};

class PlayOrderCases : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(PlayOrderCases, UnfoldsIntoTheColumnSequence)
{
  const OrderCase &Case = GetParam();
  // Built inside the test since the column count comes from the parameter. The setup must add its
  // marks before Order builds.
  PlayOrderFixture F(Case.Columns);
  Case.Setup(F);
  EXPECT_EQ(F.Order(), Case.Expected);
}

INSTANTIATE_TEST_SUITE_P(PlayOrder, PlayOrderCases,
                         ::
                             testing::Values(OrderCase{"Plain",
                                                       3,
                                                       [](PlayOrderFixture &) {},
                                                       {0, 1, 2}},
                                             OrderCase{"RepeatWithTwoEndings",
                                                       4,
                                                       [](PlayOrderFixture &F) {
                                                         // Pass 1 plays 0 and 1 and turns back at the repeat
                                                         // end. Pass 2 plays 0, leaves out column 1 because
                                                         // its ending is for pass 1, and goes on with 2 and
                                                         // 3.
                                                         F.Volta(1, 1);
                                                         F.Mark(1, itRepeatEnd);
                                                         F.Volta(2, 2);
                                                       },
                                                       {0, 1, 0, 2, 3}},
                                             // The repeat start lowers the pass, so the second
                                             // section's endings count from 1 again.
                                             OrderCase{"SecondSectionWithRepeatStart",
                                                       6,
                                                       [](PlayOrderFixture &F) {
                                                         // Columns 0 and 1 play twice. From the start at 2
                                                         // the walk plays 2 and 3, goes back to 2, leaves out
                                                         // the first ending at 3 and ends with 4 and 5.
                                                         F.Mark(1, itRepeatEnd);
                                                         F.Mark(2, itRepeatStart);
                                                         F.Volta(3, 1);
                                                         F.Mark(3, itRepeatEnd);
                                                         F.Volta(4, 2);
                                                       },
                                                       {0, 1, 0, 1, 2, 3, 2, 4, 5}},
                                             // Without a start the second repeat replays from
                                             // column 0, its first repeat as a nested pass.
                                             OrderCase{"RepeatWithoutStartReplaysFromTheBeginning",
                                                       3,
                                                       [](PlayOrderFixture &F) {
                                                         // The end at 1 gives 0, 1, 0, 1 and then 2 follows.
                                                         // The end at 2 replays 0, 1, 0, 1, 2, so the inner
                                                         // repeat is heard again within the outer one.
                                                         F.Mark(1, itRepeatEnd);
                                                         F.Mark(2, itRepeatEnd);
                                                       },
                                                       {0, 1, 0, 1, 2, 0, 1, 0, 1, 2}},
                                             OrderCase{"DaCapoAlFine",
                                                       3,
                                                       [](PlayOrderFixture &F) {
                                                         // Value 2 lets the walk pass the first time and
                                                         // stops it the second, after the D.C. The column
                                                         // carrying the stop still plays before the end.
                                                         F.Words(1, "Fine", piStop, 0, 2);
                                                         F.Mark(2, itDaCapo);
                                                       },
                                                       {0, 1, 2, 0, 1}},
                                             OrderCase{"StopWithValueOneStopsTheFirstTime",
                                                       3,
                                                       [](PlayOrderFixture &F) {
                                                         F.Words(1, "Stop", piStop, 0, 1);
                                                       },
                                                       {0, 1}},
                                             // In the replay from the segno the first coda sign
                                             // starts the skip and the walk goes on after the D.S.
                                             OrderCase{"DalSegnoAlCoda",
                                                       6,
                                                       [](PlayOrderFixture &F) {
                                                         // The first time through, the coda sign at 2 is
                                                         // passed over. In the replay from the segno at 1 it
                                                         // takes effect: column 2 itself is silent, and so is
                                                         // 3, and playing resumes at the second sign in 4.
                                                         F.Mark(1, itSegno);
                                                         F.Mark(2, itCoda);
                                                         F.Mark(3, itDalSegno);
                                                         F.Mark(4, itCoda);
                                                       },
                                                       {0, 1, 2, 3, 1, 4, 5}},
                                             OrderCase{
                                                 "DalSegnoWithoutSegnoFromTheStart",
                                                 2,
                                                 [](PlayOrderFixture &F) { F.Mark(1, itDalSegno); },
                                                 {0, 1, 0, 1}},
                                             // The D.C. counts as pass 1 again: the first ending
                                             // plays again and the repeat inside the replay is
                                             // replayed.
                                             OrderCase{"DaCapoReplaysRepeatsAndFirstEndings",
                                                       4,
                                                       [](PlayOrderFixture &F) {
                                                         // The same marks as in the KeepPassesFlag test, here
                                                         // with the flag off, so the five entries before the
                                                         // D.C. simply come twice.
                                                         F.Volta(1, 1);
                                                         F.Mark(1, itRepeatEnd);
                                                         F.Volta(2, 2);
                                                         F.Mark(3, itDaCapo);
                                                       },
                                                       {0, 1, 0, 2, 3, 0, 1, 0, 2, 3}},
                                             OrderCase{"RepeatCountOfThree",
                                                       3,
                                                       [](PlayOrderFixture &F) {
                                                         // The value is the total number of times the column
                                                         // plays, not the number of extra ones: 3 gives 1, 1,
                                                         // 1.
                                                         F.Mark(1, itMultiRest, 3);
                                                       },
                                                       {0, 1, 1, 1, 2}},
                                             OrderCase{"JumpToTheFirstColumn",
                                                       3,
                                                       [](PlayOrderFixture &F) {
                                                         // A jump is taken once. On the second arrival at
                                                         // column 1 the walk continues to 2, otherwise it
                                                         // would circle without end.
                                                         F.Words(1, "again", piJump, 0);
                                                       },
                                                       {0, 1, 0, 1, 2}},
                                             OrderCase{"JumpToAMeasureNumber",
                                                       4,
                                                       [](PlayOrderFixture &F) {
                                                         // Measure 2 is column 1, so after 2 the walk returns
                                                         // to 1 and then runs through to 3.
                                                         F.Words(2, "to 2", piJump, 1, 2);
                                                       },
                                                       {0, 1, 2, 1, 2, 3}},
                                             OrderCase{"JumpToAMeasureNumberNoColumnReachesReplaysI"
                                                       "tsOwnColumn",
                                                       3,
                                                       [](PlayOrderFixture &F) {
                                                         F.Words(1, "to 9", piJump, 1, 9);
                                                       },
                                                       {0, 1, 1, 2}},
                                             OrderCase{"JumpBackToALabel",
                                                       4,
                                                       [](PlayOrderFixture &F) {
                                                         // The first line of the words serves as the label,
                                                         // and the comparison ignores case: "HERE" finds
                                                         // "Here".
                                                         F.Words(1, "Here");
                                                         F.Words(2, "to here", piJump, 2, 0,
                                                                 "HERE");
                                                       },
                                                       {0, 1, 2, 1, 2, 3}},
                                             // A label after the jump: the walk goes on there.
                                             OrderCase{"JumpForwardToALabel",
                                                       5,
                                                       [](PlayOrderFixture &F) {
                                                         // Column 2 lies between the jump and its label and
                                                         // is left out for good. The label is ordinary text
                                                         // here, not a coda sign.
                                                         F.Words(1, "to coda", piJump, 2, 0,
                                                                 "Coda");
                                                         F.Words(3, "coda");
                                                       },
                                                       {0, 1, 3, 4}},
                                             OrderCase{"JumpToAMissingLabelGoesToTheStart",
                                                       2,
                                                       [](PlayOrderFixture &F) {
                                                         // Differs from an unknown measure number, which
                                                         // replays the jump's own column: an unknown label
                                                         // leads back to column 0.
                                                         F.Words(1, "to x", piJump, 2, 0,
                                                                 "nowhere");
                                                       },
                                                       {0, 1, 0, 1}},
                                             OrderCase{"UserSymbolJump",
                                                       2,
                                                       [](PlayOrderFixture &F) {
                                                         // A mark can carry a play instruction just as words
                                                         // can, and target 0 again means the first column.
                                                         TNvMark &S = F.Mark(1, itUserSymbol);
                                                         S.SetPlayInstruction(
                                                             std::make_unique<TNvPlayInstruction>(
                                                                 TNvPlayInstruction{piJump, 0, 0,
                                                                                    ""}));
                                                       },
                                                       {0, 1, 0, 1}},
                                             OrderCase{"VoltaTextEndingOnBothPasses",
                                                       3,
                                                       [](PlayOrderFixture &F) {
                                                         // The label "1, 2" keeps column 1 sounding on both
                                                         // passes. The repeat makes only two passes, so the
                                                         // ending marked "3" stays silent and the piece ends
                                                         // without column 2.
                                                         F.Volta(1, 0, "1, 2");
                                                         F.Mark(1, itRepeatEnd);
                                                         F.Volta(2, 0, "3");
                                                       },
                                                       {0, 1, 0, 1}}),
                         test::CaseName{});

TEST(PlayOrder, StartTimesRunThroughTheEntriesAndTheColumnsKeepTheirFirst)
{
  PlayOrderFixture F(3);
  F.Mark(1, itRepeatEnd);
  const TNvPlayOrder &O = F.Build();
  ASSERT_EQ(O.InUse, 5);
  // The order is 0, 1, 0, 1, 2 with durations of 1000, 1010 and 1020, so each start is the sum of
  // the durations before it: the second visit to column 0 begins at 1000 + 1010.
  const double Expected[] = {0, 1000, 2010, 3010, 4020};
  for (int K = 0; K < 5; ++K)
    EXPECT_DOUBLE_EQ(O.Entries[static_cast<size_t>(K)].StartTime, Expected[K]) << K;
  EXPECT_DOUBLE_EQ(O.EndTime, 4020 + 1020);
  // Pass is 1 on the second time through, while the ending comparisons count their passes from 1.
  EXPECT_EQ(O.Entries[2].Pass, 1);
  EXPECT_DOUBLE_EQ(F.Column(1).FirstPlayStart, 1000);
  // Column 1 is also entry 3, but its record keeps the earlier position, both as index and as
  // start time.
  EXPECT_EQ(F.Column(1).PlayEntryIndex, 1);
  EXPECT_EQ(F.Column(2).PlayEntryIndex, 4);
  EXPECT_DOUBLE_EQ(ScorePlayTime(F.B.Score()), 5040);
}

TEST(PlayOrder, AStandAlonePieceTimesItselfWithoutMovingTheScoreTime)
{
  PlayOrderFixture F(2);
  TNvScore &S = F.B.Score();
  TNvPiece *Alone = S.AddPiece();
  // This byte makes the piece stand alone.
  Alone->Block().SetU8(12, 1);
  TNvPiece *Last = S.AddPiece();
  for (TNvPiece *P : {Alone, Last}) {
    // The added pieces have no layout, so each gets one column record by hand. The reset comes
    // before the duration is set, and BuiltColumns tells the play order how many records count.
    TNvCalcColumn &C = S.LayoutPools().ColumnRecord(*P, 0);
    C.Reset();
    C.Duration = 500;
    P->BuiltColumns = 1;
  }
  BuildScorePlayOrder(S);
  // The first piece lasts 1000 + 1010. The stand-alone piece starts there and ends at 2510 without
  // advancing the score, so the last piece starts at 2010 too and the score ends at 2510, not at
  // 3010.
  EXPECT_DOUBLE_EQ(Alone->PlayOrder.Entries[0].StartTime, 2010);
  EXPECT_DOUBLE_EQ(Alone->PlayOrder.EndTime, 2510);
  EXPECT_DOUBLE_EQ(Last->PlayOrder.Entries[0].StartTime, 2010);
  EXPECT_DOUBLE_EQ(ScorePlayTime(S), 2510);
}

TEST(PlayOrder, AnEmptyPieceEndsWhenItBegan)
{
  PlayOrderFixture F(0);
  const TNvPlayOrder &O = F.Build();
  EXPECT_EQ(O.InUse, 0);
  EXPECT_DOUBLE_EQ(O.EndTime, O.StartTime);
}

TEST(PlayOrder, RebuildReusesTheEntries)
{
  PlayOrderFixture F(2);
  F.Mark(1, itRepeatEnd);
  F.Build();
  const size_t Capacity = F.B.Piece().PlayOrder.Entries.size();
  // Emptying the record's list is enough to remove the repeat, although the mark itself is still
  // in the measure. The order shrinks from 0, 1, 0, 1 to two entries while the vector keeps its
  // size.
  F.Column(1).ColumnMarks.clear();
  EXPECT_EQ(F.Order(), (std::vector<int>{0, 1}));
  EXPECT_EQ(F.B.Piece().PlayOrder.Entries.size(), Capacity);
}

TEST(PlayOrder, KeepPassesFlagLetsJumpsKeepCountingPasses)
{
  PlayOrderFixture F(4);
  F.Volta(1, 1);
  F.Mark(1, itRepeatEnd);
  F.Volta(2, 2);
  F.Mark(3, itDaCapo);
  F.SetKeepPasses(true);
  // The D.C. replay goes on counting (pass 3, its nested repeat pass 4):
  // neither ending plays again.
  EXPECT_EQ(F.Order(), (std::vector<int>{0, 1, 0, 2, 3, 0, 0, 3}));
}

TEST(PlayOrder, VoltaTexts)
{
  struct Row
  {
    const char *Text;
    int Pass;
    int Result;
  };
  // Result 0 means the ending plays on that pass and -1 that it does not. A missing lower bound
  // starts the range at 1, so "-2" covers pass 1, and a number too large for an int matches
  // nothing.
  const Row Rows[] = {
      {"1-3, 5", 1, 0},  {"1-3, 5", 2, 0},       {"1-3, 5", 3, 0},
      {"1-3, 5", 4, -1}, {"1-3, 5", 5, 0},       {"2", 2, 0},
      {"2", 1, -1},      {"1, 2", 1, 0},         {"1, 2", 2, 0},
      {"1, 2", 3, -1},   {"2.", 2, 0},           {"-2", 1, 0},
      {"x", 1, -1},      {"99999999999", 1, -1},
  };
  for (const Row &R : Rows)
    EXPECT_EQ(CompareVoltaText(R.Text, R.Pass), R.Result) << R.Text << " pass " << R.Pass;

  PlayOrderFixture F(1);
  TNvMark &V = F.B.AddMark(itVolta, 0, 1);
  V.SetKind(2);
  // For a numbered ending the sign tells where the pass stands: 1 while ending 2 is still to come,
  // 0 on its own pass, -1 once it is over.
  EXPECT_EQ(CompareVoltaPass(V, 1), 1);
  EXPECT_EQ(CompareVoltaPass(V, 2), 0);
  EXPECT_EQ(CompareVoltaPass(V, 3), -1);
  // Neither number nor label is left, so no pass may match.
  V.SetKind(0);
  for (int Pass = 1; Pass < 4; ++Pass)
    EXPECT_NE(CompareVoltaPass(V, Pass), 0);
}

// --- Bounds ---

TEST(PlayOrderBounds, ConsecutiveEndRepeatsWithoutStartsStayPolynomial)
{
  // Each end replays from column 0, and the ends inside a replay that lead
  // back to column 0 add one nested pass, not one each.
  PlayOrderFixture F(6);
  for (int I = 0; I < 6; ++I)
    F.Mark(I, itRepeatEnd);
  const TNvPlayOrder &O = F.Build();
  EXPECT_FALSE(O.Truncated);
  int Expected = 0;
  // One entry for the column itself, I + 1 for the replay from column 0, and one for the nested
  // pass, which repeats just column 0. For six columns that is 2 + 4 + 5 + 6 + 7 + 8 = 32; the
  // first end has nothing nested inside it.
  for (int I = 0; I < 6; ++I)
    Expected += 1 + (I + 1) + (I > 0 ? 1 : 0);
  EXPECT_EQ(O.InUse, Expected);
}

TEST(PlayOrderBounds, TwoHundredEndRepeatsStopAtTheCap)
{
  PlayOrderFixture F(200);
  // By the count of the test above, 200 ends would need 20499 entries in full, so the order has to
  // be cut. The storage is checked as well, because it must not grow past the cap either.
  for (int I = 0; I < 200; ++I)
    F.Mark(I, itRepeatEnd);
  const TNvPlayOrder &O = F.Build();
  EXPECT_LE(O.InUse, MaxPlayEntries(200));
  EXPECT_LE(O.Entries.size(), static_cast<size_t>(MaxPlayEntries(200)));
  EXPECT_TRUE(O.Truncated);
}

TEST(PlayOrderBounds, DeeplyNestedRepeatsStopAtTheCap)
{
  // 40 repeat starts, then 40 ends: 2^40 passes as written.
  PlayOrderFixture F(80);
  // The pairs are nested like brackets: the start at 0 belongs to the end at 79, the one at 39 to
  // the end at 40. Each level doubles what lies inside it.
  for (int I = 0; I < 40; ++I) {
    F.Mark(I, itRepeatStart);
    F.Mark(79 - I, itRepeatEnd);
  }
  const TNvPlayOrder &O = F.Build();
  EXPECT_EQ(O.InUse, MaxPlayEntries(80));
  EXPECT_TRUE(O.Truncated);
}

TEST(PlayOrderBounds, SilentReplaysStopAtTheVisitBudget)
{
  // Every column is an ending that never plays: nested replays append
  // nothing, yet the walk ends.
  PlayOrderFixture F(60);
  for (int I = 0; I < 30; ++I) {
    F.Mark(I, itRepeatStart);
    F.Mark(59 - I, itRepeatEnd);
  }
  // Number 0 without a label silences every column but leaves the repeats working. A limit on
  // entries alone would not be reached here, so the walk needs its own limit on visits.
  for (int I = 0; I < 60; ++I)
    F.Volta(I, 0);
  const TNvPlayOrder &O = F.Build();
  EXPECT_EQ(O.InUse, 0);
  EXPECT_TRUE(O.Truncated);
}

TEST(PlayOrderBounds, HugeRepeatCountStopsAtTheCap)
{
  PlayOrderFixture F(2);
  // The largest 16-bit count asks for 65535 entries from one column, so the cap has to apply
  // inside the repetition and not just between columns.
  F.Mark(0, itMultiRest, 0xFFFF);
  const TNvPlayOrder &O = F.Build();
  EXPECT_EQ(O.InUse, MaxPlayEntries(2));
  EXPECT_TRUE(O.Truncated);
}

} // namespace
} // namespace nv

namespace nv {
namespace {

TEST(PlaybackHooks, EveryScoreUsesThePlaybackEngine)
{
  TNvScore Score;
  // The score is used as constructed, with nothing installed by the test. Addresses are compared,
  // so it must be the one shared set of hooks.
  EXPECT_EQ(Score.PlaybackHooks(), &PlaybackEngineHooks());
}

} // namespace
} // namespace nv

namespace nv {
namespace {

// A note of measure From tied past its column's end, and notes at tick 0 of
// measure To; every note gets a symbol record in its column.
class TieFixture : public PlayOrderFixture
{
public:
  // Supplies the little layout that a tie's second record needs: a page with one line, and one
  // system shared by both columns. The columns lie 1000 apart vertically, so that a record moved
  // between them shows the shift.
  TieFixture() : PlayOrderFixture(2)
  {
    Page.Lines.Take();
    TNvCalcSystem &System = Page.Systems.Take();
    System.Page = &Page;
    for (int I = 0; I < 2; ++I) {
      // The column keeps a plain pointer to a system inside Page, which is why the page is a
      // member and outlives the builds.
      Column(I).System = &System;
      Column(I).TopY = 1000 * I;
    }
  }
  TNvNote &Note(int M, uint8_t Pitch, int Length = 128)
  {
    // The start is chosen so that the note ends at tick 512, the end of its measure. With length
    // 512 it also starts at 0 and can be either the note a tie leaves or the one it reaches.
    TNvNote &N = B.AddNote(512 - Length, Length, Pitch, 0, 0, M);
    Column(M).Records.Take(&N, nullptr, 0, true);
    return N;
  }
  // Attaches the tie to its note, gives it a display record with bounds 10 wider than the anchors
  // on every side, and queues that record in PendingTies. Chaining the record is what makes the
  // item count start at 1.
  TNvLiga &Tie(TNvNote &From, int M)
  {
    auto *L = new TNvLiga(&From);
    L->SetFlags(TNvLiga::lfTie);
    TNvCalcItem &R = Column(M).Records.Take(L, nullptr, 0, true);
    R.Anchors = TRect{100, 10, 200, 20};
    R.Bounds = TRect{90, 0, 210, 30};
    ChainCalcItem(*L, R);
    Column(M).PendingTies.push_back(&R);
    return *L;
  }
  TNvCalcPage Page;
};

TEST(PlayOrderTies, ATieIntoTheNextColumnContinuesWithoutADisplayRecord)
{
  TieFixture F;
  TNvNote &From = F.Note(0, test::MakePitch(5, 0), 512);
  // Set by hand, so that finding 60 on the next note shows the key was taken over from the tied
  // one.
  From.Play.Key = 60;
  TNvLiga &L = F.Tie(From, 0);
  TNvNote &Same = F.Note(1, test::MakePitch(5, 0), 512);
  TNvNote &Other = F.Note(1, test::MakePitch(5, 1), 512);
  F.Build();
  EXPECT_EQ(Same.PlayFlags & kTieContinuation, kTieContinuation);
  EXPECT_EQ(Same.Play.Key, 60);
  // Starting at the same tick is not enough: the pitch must match as well, or the note is struck
  // anew.
  EXPECT_EQ(Other.PlayFlags & kTieContinuation, 0);
  EXPECT_EQ(CalcItemCount(L), 1);
}

TEST(PlayOrderTies, ATieOverARepeatEndArrivesAtTheRepeatsStart)
{
  TieFixture F;
  TNvNote &Start = F.Note(0, test::MakePitch(5, 4), 512);
  TNvNote &End = F.Note(1, test::MakePitch(5, 4), 512);
  End.Play.Key = 64;
  TNvLiga &L = F.Tie(End, 1);
  // Column 1 is followed by column 0 in the play order, so the tie that leaves column 1 looks for
  // its note there, not in the next column of the score.
  F.Mark(1, itRepeatEnd);
  EXPECT_EQ(F.Order(), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(Start.PlayFlags & kTieContinuation, kTieContinuation);
  EXPECT_EQ(Start.Play.Key, 64);
  ASSERT_EQ(CalcItemCount(L), 2);
  // The added record stands first in the chain. It belongs to column 0 and to the page's line,
  // although the tie itself hangs on a note of column 1.
  const TNvCalcItem *Arrival = FirstCalcItem(L);
  EXPECT_EQ(Arrival->OwnerColumn(), &F.Column(0));
  EXPECT_EQ(Arrival->Line, F.Page.Lines.Items(0));
  // Moved up by the columns' offset, keeping the tie's margins.
  EXPECT_EQ(Arrival->Anchors.Top, 10 - 1000);
  EXPECT_EQ(Arrival->Anchors.Right, 100);
  // The margin of 10 from the original record is kept: left bound 10 before the anchor, right
  // bound 100 + 10.
  EXPECT_EQ(Arrival->Bounds.Left, Arrival->Anchors.Left - 10);
  EXPECT_EQ(Arrival->Bounds.Right, 110);
  // A second build over the same layout adds no second record.
  F.Build();
  EXPECT_EQ(CalcItemCount(L), 2);
}

TEST(PlayOrderTies, ATremoloNoteIsStruckAgain)
{
  TieFixture F;
  TNvNote &From = F.Note(0, test::MakePitch(5, 0), 512);
  // Apart from this flag the setup is that of the first tie test, where the second note does
  // become a continuation.
  From.PlayFlags = kTremoloEffect;
  F.Tie(From, 0);
  TNvNote &Same = F.Note(1, test::MakePitch(5, 0), 512);
  F.Build();
  EXPECT_EQ(Same.PlayFlags & kTieContinuation, 0);
}

} // namespace
} // namespace nv
