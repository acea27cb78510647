// The pools that hold the layout records from one recalculation to the next.
//
// Every layout record is taken from a pool that only grows: a build sets the
// count in use to 0 and takes records from the front again, so a steady
// stream of recalculations allocates nothing once the pools are large
// enough. Records live in blocks that never move, so a pointer to a record
// stays valid until its pool is cleared (in practice: until the score is
// destroyed); what a record holds is valid until the next recalculation
// rebuilds it.
//
//   TNvBlockStore  owns the records, in blocks of growing size, and hands
//                  out zero-filled ones (or released ones, reset).
//   TNvRecordPool  a store with its list of records and a count in use: the
//                  pools inside the records (a page's systems and staff
//                  lines, a column's part records, ...).
//   TNvLayoutPools the score's share: the stores behind every piece's
//                  column-record list and the score's page-record list
//                  (those lists themselves belong to the model).
//
// Written on the main thread only. The playback thread reads column records
// while a view plays, so a recalculation runs under the play locks of the
// playing views: lists keep their capacity from build to build, but a
// longer column or a larger score still reallocates them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "model/NvLayoutAccess.h" // CreateLayoutPools, DestroyLayoutPools

namespace nv {

class TNvPiece;
class TNvScore;
struct TNvCalcColumn;
struct TNvCalcPage;

// Owns records of type T in blocks that never move. A new record is
// value-initialised (every field zero or its default); a record released for
// reuse comes back through T::Reset(). Each new block holds a quarter of the
// records made so far, so at most a fifth of a large store lies unused
// (doubling the blocks could leave half of it idle). A block's records are
// made as they are handed out: the rest of the block stays untouched, so a
// large block's unused pages are never faulted in (a page fault costs
// microseconds, and most stores of a small score never fill their last block).
template <typename T, size_t FirstBlock = 16, size_t MaxBlock = 1024> class TNvBlockStore
{
public:
  TNvBlockStore() = default;
  TNvBlockStore(const TNvBlockStore &) = delete;
  TNvBlockStore &operator=(const TNvBlockStore &) = delete;
  ~TNvBlockStore() { Clear(); }

  T *New()
  {
    if (!FReleased.empty()) {
      T *Record = FReleased.back();
      FReleased.pop_back();
      Record->Reset();
      return Record;
    }
    if (FBlocks.empty() || FUsedInLast == FBlocks.back().Size) {
      const size_t Size = std::clamp(FCreated / 4, FirstBlock, MaxBlock);
      FBlocks.push_back(TBlock{std::make_unique_for_overwrite<TSlot[]>(Size), Size});
      FUsedInLast = 0;
    }
    T *Record = ::new (static_cast<void *>(&FBlocks.back().Slots[FUsedInLast])) T();
    ++FUsedInLast;
    ++FCreated;
    return Record;
  }

  // Records ever created (released ones included).
  size_t Size() const { return FCreated; }
  // Records waiting in the store for reuse.
  size_t Released() const { return FReleased.size(); }

  // Every record for which Keep answers false becomes available to New();
  // the previous choice is forgotten. Nothing may point at such a record
  // any more.
  template <typename Pred> void ReleaseUnless(Pred Keep)
  {
    FReleased.clear();
    ForEach([&](T &Record) {
      if (!Keep(Record))
        FReleased.push_back(&Record);
    });
  }

  template <typename Fn> void ForEach(Fn Visit)
  {
    for (size_t B = 0; B < FBlocks.size(); ++B) {
      const size_t Used = B + 1 == FBlocks.size() ? FUsedInLast : FBlocks[B].Size;
      for (size_t I = 0; I < Used; ++I)
        Visit(FBlocks[B].At(I));
    }
  }

  // Frees every record.
  void Clear() noexcept
  {
    FReleased.clear();
    ForEach([](T &Record) { std::destroy_at(&Record); });
    FBlocks.clear();
    FUsedInLast = 0;
    FCreated = 0;
  }

private:
  // Storage for one record, made only when it is handed out.
  struct alignas(T) TSlot
  {
    std::byte Bytes[sizeof(T)];
  };
  struct TBlock
  {
    std::unique_ptr<TSlot[]> Slots;
    size_t Size;
    T &At(size_t I) { return *std::launder(reinterpret_cast<T *>(&Slots[I])); }
  };
  std::vector<TBlock> FBlocks;
  size_t FUsedInLast = 0;
  size_t FCreated = 0;
  std::vector<T *> FReleased;
};

// The record at Index of a pooled list, appending records of Store until the
// list is long enough (the pooled lists of the model are kept this way).
template <typename T, size_t F, size_t M>
T &GrowPooledList(TNvBlockStore<T, F, M> &Store, std::vector<T *> &List, size_t Index)
{
  while (List.size() <= Index)
    List.push_back(Store.New());
  return *List[Index];
}

// A pool of records with its list and its count in use. Records beyond the
// count are kept for the next build and never read.
template <typename T, size_t FirstBlock = 16> class TNvRecordPool
{
public:
  TNvRecordPool() = default;
  TNvRecordPool(const TNvRecordPool &) = delete;
  TNvRecordPool &operator=(const TNvRecordPool &) = delete;

  int Count() const { return FInUse; }
  bool Empty() const { return FInUse == 0; }
  // Records created, in use or not.
  int Capacity() const { return static_cast<int>(FList.size()); }
  // The records in use, in the order taken.
  std::span<T *const> InUse() const { return {FList.data(), static_cast<size_t>(FInUse)}; }
  // The record at Index when it is in use, else nullptr.
  T *Items(int Index) const
  {
    return Index >= 0 && Index < FInUse ? FList[static_cast<size_t>(Index)] : nullptr;
  }
  T *Last() const { return FInUse > 0 ? FList[static_cast<size_t>(FInUse) - 1] : nullptr; }

  // The next record, reset (T::Reset with Args) and counted in use.
  template <typename... Args> T &Take(Args... ResetArgs)
  {
    T &Record = GrowPooledList(FStore, FList, static_cast<size_t>(FInUse));
    Record.Reset(ResetArgs...);
    ++FInUse;
    return Record;
  }

  // Takes the records from Count on out of use again.
  void Truncate(int Count) { FInUse = std::clamp(Count, 0, FInUse); }

  // Starts the pool again with InUse reset records in use (0: none). Costs
  // what those records cost to reset, nothing for the others.
  void Reset(int InUse = 0)
  {
    FInUse = 0;
    for (int I = 0; I < InUse; ++I)
      Take();
  }

  // Frees every record.
  void Clear() noexcept
  {
    FInUse = 0;
    FList.clear();
    FStore.Clear();
  }

private:
  TNvBlockStore<T, FirstBlock> FStore;
  std::vector<T *> FList;
  int FInUse = 0;
};

// The score's layout pools: the records behind every piece's column-record
// list (TNvPiece::ColumnRecords) and behind the score's page-record list
// (TNvScore::PageRecords). Owned by the score for its whole life.
class TNvLayoutPools
{
public:
  // Measure indexes and page indexes are 16-bit in the records.
  static constexpr int MaxIndex = 0xFFFF;

  TNvLayoutPools();
  TNvLayoutPools(const TNvLayoutPools &) = delete;
  TNvLayoutPools &operator=(const TNvLayoutPools &) = delete;
  ~TNvLayoutPools();

  // The record of Piece's column-record list at MeasureIndex; when the list
  // is shorter, zero-filled records (or released ones, reset) are appended
  // until it is long enough. The record is returned as the last build left
  // it: the column builder resets it (TNvCalcColumn::Reset). Raises
  // Exception for an index outside 0..MaxIndex.
  TNvCalcColumn &ColumnRecord(TNvPiece &Piece, int MeasureIndex);
  // The same for Score's page-record list (the score keeps the page count).
  TNvCalcPage &PageRecord(TNvScore &Score, int PageIndex);

  // Makes every column record that no piece of Score lists any more (its
  // piece was freed, or a load replaced the pieces) available for reuse.
  // Call it only before a recalculation that rebuilds every page: pages
  // kept from an earlier layout may still point at such records.
  void ReleaseOrphanColumns(TNvScore &Score);

  // Empties Score's page-record list and page count and every piece's
  // column-record list, then frees every record.
  void Clear(TNvScore &Score) noexcept;

  // Set while a recalculation of the score runs: a request made meanwhile
  // is run after it instead of inside it.
  bool Recalculating = false;

  size_t ColumnsCreated() const { return FColumns.Size(); }
  size_t ColumnsReleased() const { return FColumns.Released(); }
  size_t PagesCreated() const { return FPages.Size(); }

private:
  TNvBlockStore<TNvCalcColumn, 64> FColumns;
  TNvBlockStore<TNvCalcPage, 8, 64> FPages;
};

} // namespace nv
