// The reuse of the layout records: what taking a record from its pool and
// starting a build reset, and the score's stores behind the column-record
// lists of its pieces and its page-record list.
//
// Every reset returns a record to its first values as a whole (not only the
// fields its builder happens to set), so that a layout never depends on what
// an earlier recalculation left in the pools; lists are emptied with their
// capacity kept, so a steady stream of recalculations does not allocate.
#include "layout/NvCalcPools.h"

#include <unordered_set>

#include "layout/NvCalcRecords.h"
#include "model/NvLayoutAccess.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Exceptions.h"

namespace nv {

// --- Records ---

void TNvCalcItem::Reset(bool ClearLine)
{
  // Copying from a blank record reuses the point list's and the text's
  // storage (an empty copy keeps what the target holds).
  static const TNvCalcItem Blank;
  TNvCalcLine *KeptLine = Line;
  *this = Blank;
  if (!ClearLine)
    Line = KeptLine;
}

void TNvCalcColumnStaff::Reset()
{
  CurrentClef = nullptr;
  Clefs.clear();
  ClefAtStart = 0;
  Content = 0;
}

void TNvCalcColumnVoice::Reset()
{
  *this = TNvCalcColumnVoice{};
}

void TNvCalcColumnPart::Reset()
{
  Owner = nullptr;
  Braces.clear();
  BraceChanged = 0;
  CurrentKey = nullptr;
  Keys.clear();
  KeyShown = 0;
  Staves.Reset();
  Voices.Reset();
}

void TNvCalcColumn::Reset()
{
  static_cast<TNvCalcColumnValues &>(*this) = TNvCalcColumnValues{};
  Records.Reset();
  std::fill(Ticks.begin(), Ticks.end(), 0);
  Swing.clear();
  Parts.Reset();
  Carried.clear();
  TempoSegments.clear();
  TimeSlots.clear();
  PendingTies.clear();
  Events.clear();
  ColumnMarks.clear();
  OctaveLines.clear();
  Lyrics.clear();
  ChordSymbols.clear();
  PartLabels.clear();
  Onsets.clear();
}

void TNvCalcColumn::StartParts(int Count)
{
  Parts.Reset(Count);
  for (TNvCalcColumnPart *Part : Parts.InUse())
    Part->Owner = this;
}

void TNvCalcColumn::PrepareTicks(uint16_t ALength)
{
  const size_t Needed = static_cast<size_t>(ALength) + 1;
  if (Ticks.size() < Needed)
    Ticks.assign(Needed, 0); // zero-filled once, not grown and then filled
  else
    std::fill(Ticks.begin(), Ticks.end(), 0);
}

void TNvCalcSystemPart::Reset()
{
  *this = TNvCalcSystemPart{};
}

void TNvCalcSystem::Reset()
{
  static_cast<TNvCalcSystemValues &>(*this) = TNvCalcSystemValues{};
  Columns.clear();
  Parts.Reset();
}

void TNvCalcLine::Reset()
{
  *this = TNvCalcLine{};
}

void TNvCalcPage::Reset()
{
  static_cast<TNvCalcPageValues &>(*this) = TNvCalcPageValues{};
  Records.Reset();
  Lines.Reset();
  Systems.Reset();
  ObjectRecords.clear();
}

// --- Layout-record pools ---

TNvCalcItem &TNvCalcItemPool::Take(TObject *Item, TNvStaff *Staff, int32_t StaffIndex,
                                   bool ClearLine)
{
  TNvCalcItem &Record = FRecords.Take(ClearLine);
  Record.Owner = FOwner;
  Record.Item = Item;
  Record.Staff = Staff;
  Record.StaffIndex = StaffIndex;
  if (Staff && Staff->SizePercent() != 0)
    Record.Size = Staff->SizePercent();
  Record.FBuild = FBuild;
  return Record;
}

void TNvCalcItemPool::Reset()
{
  FRecords.Reset();
  // 0 is what a record never taken carries.
  if (++FBuild == 0)
    FBuild = 1;
}

void TNvCalcItemPool::Truncate(int Count)
{
  const std::span<TNvCalcItem *const> Used = FRecords.InUse();
  for (size_t I = static_cast<size_t>(std::max(Count, 0)); I < Used.size(); ++I)
    Used[I]->FBuild = 0;
  FRecords.Truncate(Count);
}

// --- The score's stores ---

namespace {

size_t CheckedIndex(int Index, const char *What)
{
  if (Index < 0 || Index > TNvLayoutPools::MaxIndex)
    throw Exception(std::string(What) + " index out of range: " + std::to_string(Index));
  return static_cast<size_t>(Index);
}

} // namespace

TNvLayoutPools::TNvLayoutPools() = default;
TNvLayoutPools::~TNvLayoutPools() = default;

TNvCalcColumn &TNvLayoutPools::ColumnRecord(TNvPiece &Piece, int MeasureIndex)
{
  return GrowPooledList(FColumns, Piece.ColumnRecords(), CheckedIndex(MeasureIndex, "Measure"));
}

TNvCalcPage &TNvLayoutPools::PageRecord(TNvScore &Score, int PageIndex)
{
  return GrowPooledList(FPages, Score.PageRecords(), CheckedIndex(PageIndex, "Page"));
}

void TNvLayoutPools::ReleaseOrphanColumns(TNvScore &Score)
{
  std::unordered_set<const TNvCalcColumn *> Listed;
  for (int I = 0; I < Score.PieceCount(); ++I)
    for (const TNvCalcColumn *Column : Score.GetPiece(I)->ColumnRecords())
      Listed.insert(Column);
  FColumns.ReleaseUnless([&](const TNvCalcColumn &Column) { return Listed.count(&Column) != 0; });
}

void TNvLayoutPools::Clear(TNvScore &Score) noexcept
{
  for (int I = 0; I < Score.PieceCount(); ++I)
    Score.GetPiece(I)->ColumnRecords().clear();
  Score.PageRecords().clear();
  Score.PageCount = 0;
  FColumns.Clear();
  FPages.Clear();
}

TNvLayoutPools *CreateLayoutPools()
{
  return new TNvLayoutPools;
}

void DestroyLayoutPools(TNvLayoutPools *Pools) noexcept
{
  delete Pools;
}

void ReleaseOrphanColumns(TNvLayoutPools &Pools, TNvScore &Score)
{
  Pools.ReleaseOrphanColumns(Score);
}

} // namespace nv
