// The pools of the layout records: reuse from one recalculation to the next
// (same records, no growth), what starting a build and taking a record
// reset, stable addresses under large counts, and the score's stores behind
// the column-record and page-record lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "model/items/NvItem.h"
#include "model/items/NvMark.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Exceptions.h"
#include "support/FakeItemOwner.h"

namespace nv {
namespace {

// A record that tells a reset from a fresh start: Reset clears Value but only counts up Resets, so
// a test can see both that a record was cleared and how often.
struct TCounted
{
  int Value = 0;
  int Resets = 0;
  void Reset()
  {
    Value = 0;
    ++Resets;
  }
};

// The addresses of the records in use, in pool order and without the surplus. They are plain const
// void pointers, so lists from pools of different record types have one type, and comparing two
// lists checks identity and order at once.
template <typename Pool> std::vector<const void *> Addresses(const Pool &P)
{
  std::vector<const void *> Result;
  for (auto *Record : P.InUse())
    Result.push_back(Record);
  return Result;
}

TEST(RecordPool, SecondBuildReusesTheSameRecordsWithoutGrowth)
{
  TNvRecordPool<TCounted, 4> Pool;
  // The values run from 1 to 10, never 0, so the later check for 0 proves that taking a record
  // cleared it.
  for (int I = 0; I < 10; ++I)
    Pool.Take().Value = I + 1;
  const std::vector<const void *> First = Addresses(Pool);
  // Capacity counts the records made so far: ten takes, ten records. It must stay at 10 through
  // all the rebuilds below.
  ASSERT_EQ(Pool.Capacity(), 10);

  Pool.Reset();
  EXPECT_EQ(Pool.Count(), 0);
  // Items is bounded by the count in use, not by the capacity: ten records still exist here, yet
  // index 0 gives null.
  EXPECT_EQ(Pool.Items(0), nullptr);
  for (int I = 0; I < 10; ++I)
    EXPECT_EQ(Pool.Take().Value, 0) << "a taken record is reset";
  EXPECT_EQ(Addresses(Pool), First);
  EXPECT_EQ(Pool.Capacity(), 10);

  // A smaller build leaves the surplus in the pool, out of use.
  Pool.Reset(3);
  // Reset with a count empties the pool and takes that many records again from the front, so the
  // last one in use is the third address of the first build.
  EXPECT_EQ(Pool.Count(), 3);
  EXPECT_EQ(Pool.Capacity(), 10);
  EXPECT_EQ(Pool.Last(), First[2]);
  EXPECT_EQ(Pool.Items(3), nullptr);
  EXPECT_EQ(Pool.InUse().size(), 3u);

  Pool.Truncate(1);
  EXPECT_EQ(Pool.Count(), 1);
  // One record is in use and ten exist. Asking for five must not raise the count, because the
  // records behind the first were not taken again and would carry old contents.
  Pool.Truncate(5);
  EXPECT_EQ(Pool.Count(), 1) << "truncating never brings records back into use";
}

TEST(RecordPool, ResetCostsOnlyTheRecordsTakenAgain)
{
  TNvRecordPool<TCounted, 4> Pool;
  // Tracing the counters: Reset(100) brings each record to 1, Reset() adds nothing, Reset(2)
  // brings the first two to 2, and the last Reset(100) adds one to all. That gives 3 for two
  // records and 2 for the other 98, 202 in total.
  Pool.Reset(100);
  Pool.Reset();
  Pool.Reset(2);
  Pool.Reset(100);
  int Resets = 0;
  for (TCounted *R : Pool.InUse())
    Resets += R->Resets;
  // Every record is reset when it is taken: the first two three times, the
  // others twice; emptying the pool touches none.
  EXPECT_EQ(Resets, 2 * 3 + 98 * 2);
}

TEST(BlockStore, AddressesStayValidWhileItGrowsToLargeCounts)
{
  TNvBlockStore<TCounted> Store;
  // These pointers are kept through the whole growth. A store that moved its records when it grew,
  // as a vector does, would leave the early ones dangling and the values below could not be read
  // back.
  std::vector<TCounted *> Taken;
  constexpr int N = 200000;
  for (int I = 0; I < N; ++I) {
    Taken.push_back(Store.New());
    Taken.back()->Value = I;
  }
  EXPECT_EQ(Store.Size(), size_t{N});
  for (int I = 0; I < N; ++I)
    ASSERT_EQ(Taken[static_cast<size_t>(I)]->Value, I);

  // Released records come back reset, before any new one is made.
  Store.ReleaseUnless([](const TCounted &R) { return R.Value >= 2; });
  // The predicate says which records to keep, so only the two with values 0 and 1 are released.
  EXPECT_EQ(Store.Released(), 2u);
  TCounted *Again = Store.New();
  // Either released record will do, as the order of reuse is not part of the contract.
  EXPECT_TRUE(Again == Taken[0] || Again == Taken[1]);
  EXPECT_EQ(Again->Value, 0);
  // Size counts released records too: one of the two is in use again, the other still waits, and
  // the total has not changed.
  EXPECT_EQ(Store.Size(), size_t{N});
}

// --- Layout records taken from a column's pool ---

class ColumnPoolTest : public ::testing::Test
{
protected:
  ColumnPoolTest() : Owner(itNone, false)
  {
    Mark = new TNvMark(&Owner);
    Other = new TNvMark(&Owner);
    TNvPart *Part = Score.AddPiece()->AddPart();
    Staff = Part->StaffCount() ? Part->GetStaff(0) : Part->AddStaff();
    // Byte 6 of the staff's block is the size that a taken record copies. The value 80 differs
    // from the fallback of 100, so the tests can tell which of the two was used.
    Staff->Block().SetU8(6, 80);
  }

  // Members are destroyed in reverse order, so this owner goes last, after the column whose
  // records point at its marks.
  test::TFakeItemOwner Owner;
  TNvMark *Mark;
  TNvMark *Other;
  TNvScore Score;
  TNvStaff *Staff;
  TNvCalcColumn Column;
  TNvCalcLine Line;
};

// Every field a builder may have written in an earlier build.
void Scribble(TNvCalcItem &R, TNvCalcLine *Line, TNvMark *Item)
{
  // The values differ from what a taken record should hold, so a field that the reset forgets
  // shows up in the checks. Owner and Staff are left alone here.
  R.Item = Item;
  R.Next = &R;
  R.Line = Line;
  R.StaffIndex = 7;
  R.LastStaffIndex = 9;
  R.Kind = kCalcBeam;
  // Forty entries force a heap buffer, whose capacity must survive the reset.
  R.Points.assign(40, &R);
  R.Text = std::string(100, 'x');
  R.Marker = kMarkerSplitSecond;
  R.Size = 33;
  // A tick above 65535 also shows a field that was narrowed to 16 bits or only partly cleared.
  R.Tick = 70000;
  R.LeftExtent = 5;
  R.RightExtent = -5;
  R.ExtraWord = 11;
  R.Flags = kCalcHidden | kCalcLedgerStroke;
  R.Bounds = Rect(1, 2, 3, 4);
  R.Anchors = Rect(5, 6, 7, 8);
  R.DragDX = 3;
  R.DragDY = 4;
}

TEST_F(ColumnPoolTest, TakingARecordResetsItWholeAndSetsWhatTheStaffGives)
{
  TNvCalcItem &First = Column.Records.Take(Mark, Staff, 2, true);
  Scribble(First, &Line, Mark);
  const size_t PointCapacity = First.Points.capacity();

  // Line is the one field whose reset the caller chooses. With false the record keeps the line
  // that Scribble wrote, with true it becomes null; all other fields must come out the same in
  // both passes.
  for (const bool ClearLine : {false, true}) {
    SCOPED_TRACE(ClearLine);
    Column.Records.Reset();
    TNvCalcItem &R = Column.Records.Take(Other, Staff, 4, ClearLine);
    ASSERT_EQ(&R, &First) << "the same record is taken again";
    EXPECT_EQ(R.Owner, &Column);
    EXPECT_EQ(R.Item, Other);
    EXPECT_EQ(R.Staff, Staff);
    EXPECT_EQ(R.StaffIndex, 4);
    EXPECT_EQ(R.Size, 80);
    EXPECT_EQ(R.Line, ClearLine ? nullptr : &Line);
    EXPECT_EQ(R.Next, nullptr);
    EXPECT_EQ(R.LastStaffIndex, 0);
    EXPECT_EQ(R.Kind, kCalcSymbol);
    EXPECT_TRUE(R.Points.empty());
    // The list is emptied but not given back, so a rebuild of the same size needs no new
    // allocation.
    EXPECT_EQ(R.Points.capacity(), PointCapacity);
    EXPECT_TRUE(R.Text.empty());
    EXPECT_EQ(R.Marker, 0);
    EXPECT_EQ(R.Tick, 0);
    EXPECT_EQ(R.LeftExtent, 0);
    EXPECT_EQ(R.RightExtent, 0);
    EXPECT_EQ(R.ExtraWord, 0);
    EXPECT_EQ(R.Flags, 0);
    EXPECT_EQ(R.Bounds, TRect{});
    EXPECT_EQ(R.Anchors, TRect{});
    EXPECT_EQ(R.DragDX, 0);
    EXPECT_EQ(R.DragDY, 0);
    EXPECT_TRUE(R.IsLive());
    // Dirties the record again; otherwise the second pass would start from fields that the first
    // had already cleared.
    Scribble(R, &Line, Other);
  }
}

TEST_F(ColumnPoolTest, SizeIsAHundredWithoutAStaffOrForAStaffSizeOfZero)
{
  // Two ways to the same fallback: no staff to ask, and a staff whose size byte is 0. A record
  // must never get size 0 from either.
  EXPECT_EQ(Column.Records.Take(Mark, nullptr, 0, true).Size, 100);
  Staff->Block().SetU8(6, 0);
  EXPECT_EQ(Column.Records.Take(Mark, Staff, 0, true).Size, 100);
  EXPECT_EQ(Column.RecordCount(), 2);
}

TEST_F(ColumnPoolTest, RecordsOfAnEarlierBuildOrOutOfUseAreNotLive)
{
  TNvCalcItem &A = Column.Records.Take(Mark, Staff, 0, true);
  TNvCalcItem &B = Column.Records.Take(Mark, Staff, 0, true);
  TNvCalcItem &C = Column.Records.Take(Mark, Staff, 0, true);
  EXPECT_TRUE(A.IsLive() && B.IsLive() && C.IsLive());

  // Truncate(1) keeps the first record and drops the two behind it. The references stay readable
  // because the pool keeps the storage, and this is what lets a stale link be tested with IsLive
  // instead of crashing.
  Column.Records.Truncate(1);
  EXPECT_TRUE(A.IsLive());
  EXPECT_FALSE(B.IsLive());
  EXPECT_FALSE(C.IsLive());

  Column.Records.Reset();
  EXPECT_FALSE(A.IsLive());
  EXPECT_FALSE(TNvCalcItem{}.IsLive()) << "a record never taken";
}

TEST_F(ColumnPoolTest, LargeCountsKeepTheirAddressesAndAreReusedWithoutGrowth)
{
  constexpr int N = 100000;
  std::vector<PNvCalcItem> Taken;
  for (int I = 0; I < N; ++I) {
    TNvCalcItem &R = Column.Records.Take(Mark, Staff, 0, true);
    // A different tick in each record shows that no address was handed out twice and that none
    // moved during growth.
    R.Tick = I;
    Taken.push_back(&R);
  }
  for (int I = 0; I < N; ++I)
    ASSERT_EQ(Taken[static_cast<size_t>(I)]->Tick, I);

  Column.Records.Reset();
  // The records come back in their first order, so the I-th take of a rebuild gives the I-th
  // record of the build before.
  for (int I = 0; I < N; ++I)
    ASSERT_EQ(&Column.Records.Take(Other, Staff, 0, true), Taken[static_cast<size_t>(I)]);
  EXPECT_EQ(Column.Records.Capacity(), N);
  EXPECT_EQ(Column.RecordCount(), N);
}

// --- Starting a column build ---

TEST_F(ColumnPoolTest, ARebuiltColumnKeepsNoListEntryOfTheFirstBuild)
{
  // The first build fills everything.
  TNvCalcItem &R = Column.Records.Take(Mark, Staff, 0, true);
  TNvCalcSystem System;
  Column.System = &System;
  Column.MeasureIndex = 3;
  Column.LeftX = Column.TopY = Column.RightX = Column.BottomY = 9;
  Column.StartTick = 512;
  Column.Signature = 0x0304;
  Column.Length = 384;
  Column.CarriedSignature = 0x0404;
  Column.CarriedLength = 512;
  Column.TicksPlaced = 1;
  // The array must be sized before a tick is written. Its capacity is the highest tick it can
  // hold, so 384 allows ticks 0 to 384.
  Column.PrepareTicks(384);
  Column.SetTickX(10, 77);
  Column.Numbered = 1;
  Column.MeasureNumberRecord = &R;
  Column.MeasureNumber = 4;
  Column.SkippedCount = Column.MultiRestCountdown = 2;
  Column.InMultiRest = 1;
  Column.RehearsalMark = Column.SystemDivider = Mark;
  Column.RehearsalNumber = 2;
  Column.Swing.push_back(Mark);
  Column.StartParts(2);
  for (TNvCalcColumnPart *Part : Column.Parts.InUse()) {
    Part->Braces.push_back(Mark);
    Part->BraceChanged = Part->KeyShown = 1;
    Part->CurrentKey = &R;
    Part->Keys.push_back(&R);
    // Staves and voices are pools inside the part's record. Reset with a count puts them into use,
    // and only then can they be reached through InUse or Items.
    Part->Staves.Reset(2);
    for (TNvCalcColumnStaff *S : Part->Staves.InUse()) {
      S->CurrentClef = &R;
      S->Clefs.assign(3, &R);
      S->ClefAtStart = S->Content = 1;
    }
    Part->Voices.Reset(3);
    Part->Voices.Items(1)->EndTick = 256;
  }
  // Kept to show after the reset that the nested records are reused as well, not only the column's
  // own.
  TNvCalcColumnPart *FirstPart = Column.Parts.Items(0);
  TNvCalcColumnStaff *FirstStaff = FirstPart->Staves.Items(0);
  Column.Carried.push_back(&R);
  Column.StartClefWidth = Column.StartKeyWidth = Column.StartTimeWidth = 5;
  Column.ContentWidth = Column.Width = 100000;
  Column.StartExtra1 = Column.StartExtra2 = 6;
  Column.EndExtra = Column.EndKeyWidth = Column.EndTimeWidth = 7;
  Column.Flags = kColumnMeasured | kColumnMultiRest;
  Column.Duration = Column.MsPerTick = Column.FirstPlayStart = 1.5;
  Column.Tempo = 120;
  Column.PlayEntryIndex = 8;
  Column.TempoSegments.push_back({128, 0, 2.0});
  Column.TimeSlots.push_back({Mark, 5, 6, 2, 1});
  Column.PendingTies.push_back(&R);
  Column.Events.push_back({Mark, 1, 2, 3});
  Column.ColumnMarks.push_back(Mark);
  Column.OctaveLines.push_back(&R);
  Column.Lyrics.push_back(&R);
  Column.PartLabels.push_back(&R);
  Column.TimeSignatureMark = Column.VoltaMark = Column.CodaMark = Mark;
  // Capacity and data pointer are noted before the reset, since they can only be compared with
  // what the column had then.
  const size_t SlotCapacity = Column.TimeSlots.capacity();
  const int32_t *TickData = Column.Ticks.data();

  Column.Reset();

  EXPECT_EQ(Column.RecordCount(), 0);
  EXPECT_FALSE(R.IsLive());
  EXPECT_EQ(Column.System, nullptr);
  EXPECT_EQ(Column.MeasureIndex, 0);
  EXPECT_EQ(Column.LeftX + Column.TopY + Column.RightX + Column.BottomY, 0);
  EXPECT_EQ(Column.StartTick, 0);
  // An OR of several fields is 0 only if each of them is 0, so one check covers them all. The same
  // form is used further down.
  EXPECT_EQ(Column.Signature | Column.Length | Column.CarriedSignature | Column.CarriedLength, 0);
  EXPECT_EQ(Column.TicksPlaced, 0);
  // The array keeps its size across the reset while its contents are gone: tick 10 held 77 and now
  // reads 0.
  EXPECT_EQ(Column.TickCapacity(), 384);
  EXPECT_EQ(Column.TickX(10), 0);
  EXPECT_EQ(Column.Numbered, 0);
  EXPECT_EQ(Column.MeasureNumberRecord, nullptr);
  EXPECT_EQ(Column.MeasureNumber, 0);
  EXPECT_EQ(Column.SkippedCount | Column.MultiRestCountdown | Column.InMultiRest, 0);
  EXPECT_EQ(Column.RehearsalMark, nullptr);
  EXPECT_EQ(Column.SystemDivider, nullptr);
  EXPECT_EQ(Column.RehearsalNumber, 0);
  EXPECT_TRUE(Column.Swing.empty());
  EXPECT_EQ(Column.Parts.Count(), 0);
  EXPECT_TRUE(Column.Carried.empty());
  EXPECT_EQ(Column.StartClefWidth | Column.StartKeyWidth | Column.StartTimeWidth, 0);
  EXPECT_EQ(Column.ContentWidth, 0);
  EXPECT_EQ(Column.Width, 0);
  EXPECT_EQ(Column.StartExtra1 | Column.StartExtra2, 0);
  EXPECT_EQ(Column.EndExtra | Column.EndKeyWidth | Column.EndTimeWidth, 0);
  EXPECT_EQ(Column.Flags, 0);
  EXPECT_EQ(Column.Duration + Column.MsPerTick + Column.FirstPlayStart, 0.0);
  EXPECT_EQ(Column.Tempo, 0);
  EXPECT_EQ(Column.PlayEntryIndex, 0);
  EXPECT_TRUE(Column.TempoSegments.empty());
  EXPECT_TRUE(Column.TimeSlots.empty());
  EXPECT_EQ(Column.TimeSlots.capacity(), SlotCapacity) << "lists keep their capacity";
  EXPECT_TRUE(Column.PendingTies.empty());
  EXPECT_EQ(Column.EventCount(), 0);
  EXPECT_TRUE(Column.ColumnMarks.empty());
  EXPECT_TRUE(Column.OctaveLines.empty());
  EXPECT_TRUE(Column.Lyrics.empty());
  EXPECT_TRUE(Column.PartLabels.empty());
  EXPECT_EQ(Column.TimeSignatureMark, nullptr);
  EXPECT_EQ(Column.VoltaMark, nullptr);
  EXPECT_EQ(Column.CodaMark, nullptr);

  // The second build gets the same part, staff and voice records, empty.
  Column.StartParts(2);
  ASSERT_EQ(Column.Parts.Items(0), FirstPart);
  for (TNvCalcColumnPart *Part : Column.Parts.InUse()) {
    EXPECT_EQ(Part->Owner, &Column);
    EXPECT_TRUE(Part->Braces.empty());
    EXPECT_TRUE(Part->Keys.empty());
    EXPECT_EQ(Part->CurrentKey, nullptr);
    EXPECT_EQ(Part->BraceChanged | Part->KeyShown, 0);
    // A part taken again starts with its inner pools empty, so the builder has to put staves and
    // voices into use anew, as the next lines do.
    EXPECT_EQ(Part->Staves.Count(), 0);
    EXPECT_EQ(Part->Voices.Count(), 0);
    Part->Staves.Reset(2);
    Part->Voices.Reset(3);
    for (TNvCalcColumnStaff *S : Part->Staves.InUse()) {
      EXPECT_EQ(S->CurrentClef, nullptr);
      EXPECT_TRUE(S->Clefs.empty());
      EXPECT_EQ(S->ClefAtStart | S->Content, 0);
    }
    // The second voice ended at tick 256 in the first build; that value must not reach the second.
    for (TNvCalcColumnVoice *V : Part->Voices.InUse())
      EXPECT_EQ(V->EndTick, 0);
  }
  EXPECT_EQ(Column.Parts.Items(0)->Staves.Items(0), FirstStaff);

  // A shorter column keeps the per-tick array it has.
  Column.PrepareTicks(96);
  // 96 fits into the 384 already there, so neither the address nor the capacity changes. The array
  // grows but does not shrink.
  EXPECT_EQ(Column.Ticks.data(), TickData);
  EXPECT_EQ(Column.TickCapacity(), 384);
}

TEST(CalcColumn, PerTickArrayGrowsForALongerColumnAndIsZeroFilledEveryBuild)
{
  TNvCalcColumn Column;
  // Without an array the capacity is -1, which keeps it apart from 0, where tick 0 can already be
  // stored.
  EXPECT_EQ(Column.TickCapacity(), -1);
  Column.PrepareTicks(0);
  EXPECT_EQ(Column.TickCapacity(), 0) << "one entry for tick 0";
  Column.PrepareTicks(512);
  EXPECT_EQ(Column.TickCapacity(), 512);
  // Writes the last tick of the 512 array. After the growth the same tick must read 0, so old
  // entries are not carried into the larger array.
  Column.SetTickExtents(512, 1, 2);
  Column.PrepareTicks(kMaxColumnLength);
  EXPECT_EQ(Column.TickCapacity(), kMaxColumnLength);
  EXPECT_EQ(Column.TickX(512), 0);
  // The longest column length is itself a valid tick, so the upper bound is inclusive.
  Column.SetTickX(kMaxColumnLength, 5);
  EXPECT_EQ(Column.TickX(kMaxColumnLength), 5);
}

// --- Pagination records ---

TEST(CalcPage, APageTakenAgainReusesItsLinesSystemsAndObjects)
{
  TNvCalcPage Page;
  for (int I = 0; I < 12; ++I)
    Page.Lines.Take().TopY = I + 1;
  TNvCalcSystem &System = Page.Systems.Take();
  System.Columns.resize(4);
  System.Parts.Reset(3);
  System.Parts.Items(0)->Flags = kSystemPartHidden;
  System.Flags = kSystemVisible;
  // The record comes from the page's own pool and is then listed among its objects. The pool owns
  // it; the list only points to it, and Reset has to empty both.
  Page.ObjectRecords.push_back(&Page.Records.Take(nullptr, nullptr, 0, true));
  EXPECT_EQ(Page.ObjectRecords[0]->OwnerPage(), &Page);
  Page.NoMusic = 1;
  Page.PageIndex = Page.RunningLineNumber = Page.ColumnCounter2 = 3;
  Page.LastColumn = 70000;
  const std::vector<const void *> Lines = Addresses(Page.Lines);
  TNvCalcSystemPart *Part = System.Parts.Items(0);

  Page.Reset();
  EXPECT_EQ(Page.Lines.Count(), 0);
  EXPECT_EQ(Page.Systems.Count(), 0);
  EXPECT_EQ(Page.ObjectCount(), 0);
  EXPECT_TRUE(Page.ObjectRecords.empty());
  EXPECT_EQ(Page.NoMusic, 0);
  EXPECT_EQ(Page.PageIndex | Page.RunningLineNumber | Page.ColumnCounter2, 0);
  EXPECT_EQ(Page.LastColumn, 0);

  for (int I = 0; I < 12; ++I)
    EXPECT_EQ(Page.Lines.Take().TopY, 0);
  // Twelve takes after the reset give the twelve old lines in the old order, now with TopY 0.
  EXPECT_EQ(Addresses(Page.Lines), Lines);
  TNvCalcSystem &Again = Page.Systems.Take();
  EXPECT_EQ(&Again, &System);
  EXPECT_EQ(Again.ColumnCount(), 0);
  EXPECT_EQ(Again.Flags, 0);
  Again.Parts.Reset(3);
  // Reuse reaches two levels down: the system is the same record, and so is the part inside it,
  // with its hidden flag cleared.
  EXPECT_EQ(Again.Parts.Items(0), Part);
  EXPECT_EQ(Part->Flags, 0);
  EXPECT_EQ(Page.Lines.Capacity(), 12);
}

// --- The score's stores ---

class LayoutPoolsTest : public ::testing::Test
{
protected:
  // The update lock keeps the score's own layout (and its page records)
  // out of the lists these pools fill.
  LayoutPoolsTest()
  {
    Score.BeginUpdate();
    Piece = Score.AddPiece();
  }

  // One recalculation's worth: Columns column records of every piece and
  // Pages page records, each started again and holding a few records.
  void Recalculate(int Columns, int Pages)
  {
    for (int P = 0; P < Score.PieceCount(); ++P)
      for (int I = 0; I < Columns; ++I) {
        // Fetching a record does not start it: ColumnRecord finds or appends it, and the Reset
        // that follows clears what the last run left. Without that call the five records taken
        // below would add to the old ones.
        TNvCalcColumn &Column = Pools.ColumnRecord(*Score.GetPiece(P), I);
        Column.Reset();
        Column.MeasureIndex = static_cast<uint16_t>(I);
        Column.PrepareTicks(512);
        Column.StartParts(2);
        for (int R = 0; R < 5; ++R)
          Column.Records.Take(nullptr, nullptr, 0, true).Text = "syllable";
      }
    for (int I = 0; I < Pages; ++I) {
      TNvCalcPage &Page = Pools.PageRecord(Score, I);
      Page.Reset();
      Page.PageIndex = static_cast<uint16_t>(I);
      Page.Lines.Reset(4);
    }
    // The count is kept apart from the list, which does not shrink. After runs with 3 pages and
    // then 1, three records are listed and the count is 1.
    Score.PageCount = Pages;
  }

  // Returns a copy, so a list saved before a second run can be compared with the list after it.
  std::vector<TNvCalcColumn *> Columns(int PieceIndex)
  {
    return Score.GetPiece(PieceIndex)->ColumnRecords();
  }

  TNvScore Score;
  TNvPiece *Piece;
  TNvLayoutPools Pools;
};

TEST_F(LayoutPoolsTest, MissingRecordsAreAppendedZeroFilledUpToTheIndex)
{
  // Asking for index 9 first makes the nine records before it too, because the list is indexed by
  // column and may have no gaps.
  TNvCalcColumn &Column = Pools.ColumnRecord(*Piece, 9);
  ASSERT_EQ(Piece->ColumnRecords().size(), 10u);
  EXPECT_EQ(Piece->ColumnRecords()[9], &Column);
  for (TNvCalcColumn *C : Piece->ColumnRecords()) {
    EXPECT_EQ(C->Length, 0);
    EXPECT_EQ(C->RecordCount(), 0);
    EXPECT_EQ(C->Parts.Capacity(), 0);
    EXPECT_FALSE(C->IsPage);
  }
  TNvCalcPage &Page = Pools.PageRecord(Score, 2);
  ASSERT_EQ(Score.PageRecords().size(), 3u);
  EXPECT_EQ(Score.PageRecords()[2], &Page);
  EXPECT_TRUE(Page.IsPage);
  EXPECT_EQ(Pools.ColumnsCreated(), 10u);
  EXPECT_EQ(Pools.PagesCreated(), 3u);
}

TEST_F(LayoutPoolsTest, SecondRecalculationGivesTheSameRecordsAndNoGrowth)
{
  Score.AddPiece();
  Recalculate(10, 3);
  const std::vector<TNvCalcColumn *> First = Columns(0), Second = Columns(1);
  const std::vector<TNvCalcPage *> Pages = Score.PageRecords();
  std::vector<std::vector<const void *>> Records;
  for (TNvCalcColumn *C : First)
    Records.push_back(Addresses(C->Records));

  Recalculate(10, 3);
  EXPECT_EQ(Columns(0), First);
  EXPECT_EQ(Columns(1), Second);
  EXPECT_EQ(Score.PageRecords(), Pages);
  for (size_t I = 0; I < First.size(); ++I)
    EXPECT_EQ(Addresses(First[I]->Records), Records[I]);
  // Two pieces of 10 columns make 20 records in the first run, and the second run adds none.
  EXPECT_EQ(Pools.ColumnsCreated(), 20u);
  EXPECT_EQ(Pools.PagesCreated(), 3u);

  // Fewer columns and pages: the surplus stays in the pools, out of use.
  Recalculate(5, 1);
  // Only five columns were built this time, but the piece still lists all ten records.
  EXPECT_EQ(Columns(0), First);
  EXPECT_EQ(Score.PageCount, 1);
  EXPECT_EQ(Score.PageRecords().size(), 3u);
  EXPECT_EQ(Pools.ColumnsCreated(), 20u);
}

TEST_F(LayoutPoolsTest, IndexesOutsideSixteenBitsRaiseAndCreateNothing)
{
  EXPECT_THROW(Pools.ColumnRecord(*Piece, -1), Exception);
  EXPECT_THROW(Pools.ColumnRecord(*Piece, TNvLayoutPools::MaxIndex + 1), Exception);
  EXPECT_THROW(Pools.PageRecord(Score, -1), Exception);
  EXPECT_THROW(Pools.PageRecord(Score, 1 << 20), Exception);
  // The index is checked before anything is appended, so a refused call leaves both the counter
  // and the piece's list as they were.
  EXPECT_EQ(Pools.ColumnsCreated(), 0u);
  EXPECT_TRUE(Piece->ColumnRecords().empty());
}

TEST_F(LayoutPoolsTest, ColumnsOfAFreedPieceAreReusedByTheNextOne)
{
  TNvPiece *Second = Score.AddPiece();
  Recalculate(6, 1);
  // The column records belong to the pools, not to the piece, so these pointers and the one in
  // Stale stay usable after the piece is deleted.
  const std::vector<TNvCalcColumn *> Orphans = Columns(1);
  for (TNvCalcColumn *C : Orphans)
    C->Length = 7;
  PNvCalcItem Stale = Orphans[0]->Records.Items(0);
  delete Second;
  ASSERT_EQ(Score.PieceCount(), 1);

  Pools.ReleaseOrphanColumns(Score);
  // Orphans are the records that no piece lists any more: the six of the deleted piece, while the
  // six of the first piece stay in use.
  EXPECT_EQ(Pools.ColumnsReleased(), 6u);
  TNvPiece *Third = Score.AddPiece();
  for (int I = 0; I < 6; ++I) {
    const TNvCalcColumn &C = Pools.ColumnRecord(*Third, I);
    // A released record may come back at any index, so the test asks only whether it is one of the
    // six.
    EXPECT_NE(std::find(Orphans.begin(), Orphans.end(), &C), Orphans.end());
    EXPECT_EQ(C.Length, 0) << "a reused column comes back reset";
  }
  EXPECT_FALSE(Stale->IsLive()) << "links into a reused column are dead";
  Recalculate(6, 1);
  // Two pieces of 6 columns made 12 records. The third piece took over the six released ones,
  // which leaves 12 made and none waiting.
  EXPECT_EQ(Pools.ColumnsCreated(), 12u) << "no new column records";
  EXPECT_EQ(Pools.ColumnsReleased(), 0u);

  // Nothing listed is ever released.
  Pools.ReleaseOrphanColumns(Score);
  EXPECT_EQ(Pools.ColumnsReleased(), 0u);
}

TEST_F(LayoutPoolsTest, ClearEmptiesTheModelListsAndFreesEverything)
{
  Recalculate(4, 2);
  // Clear needs the score because the model's lists hold plain pointers to these records; freeing
  // the records without emptying the lists would leave them dangling.
  Pools.Clear(Score);
  EXPECT_TRUE(Piece->ColumnRecords().empty());
  EXPECT_TRUE(Score.PageRecords().empty());
  EXPECT_EQ(Score.PageCount, 0);
  EXPECT_EQ(Pools.ColumnsCreated(), 0u);
  Recalculate(2, 1);
  // The counters start again from 0 after Clear, so one piece with 2 columns gives 2 and not 6.
  EXPECT_EQ(Pools.ColumnsCreated(), 2u);
}

TEST(LayoutPoolsOwner, CreatedAndDestroyedThroughTheOpaqueFunctions)
{
  // The deleter is a plain function, so the owner needs no knowledge of the pools' type to destroy
  // them.
  std::unique_ptr<TNvLayoutPools, void (*)(TNvLayoutPools *) noexcept> Pools(CreateLayoutPools(),
                                                                             &DestroyLayoutPools);
  // Declared after the pools and so destroyed before them: the records that the score lists still
  // exist while it goes away.
  TNvScore Score;
  Pools->ColumnRecord(*Score.AddPiece(), 3).Records.Take(nullptr, nullptr, 0, true);
  EXPECT_EQ(Pools->ColumnsCreated(), 4u);
}

} // namespace
} // namespace nv
