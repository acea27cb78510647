// Plain lists with a count and an indexed getter that answers nothing when
// out of range. TList<T> holds values (usually pointers it does not own);
// TOwnedList<T> owns its objects and frees them.
//
// No operation throws for a bad index: the getter answers T{} (nullptr for a
// pointer list), Insert past either end appends, and Delete, Exchange, Move
// and SetItem with a bad index do nothing and answer false.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace nv {

template <class T> class TList
{
public:
  using value_type = T;

  int Count() const { return static_cast<int>(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  bool InRange(int Index) const { return Index >= 0 && Index < Count(); }

  // The item at Index, T{} when out of range.
  T Items(int Index) const { return InRange(Index) ? FItems[Pos(Index)] : T{}; }
  T First() const { return Items(0); }
  T Last() const { return Items(Count() - 1); }
  bool SetItem(int Index, T Item)
  {
    if (!InRange(Index))
      return false;
    FItems[Pos(Index)] = std::move(Item);
    return true;
  }

  // Appends; answers the new item's index.
  int Add(T Item)
  {
    FItems.push_back(std::move(Item));
    return Count() - 1;
  }
  // Inserts before Index; a negative Index or one beyond the count appends.
  // Answers the index the item got.
  int Insert(int Index, T Item)
  {
    if (Index < 0 || Index > Count())
      return Add(std::move(Item));
    FItems.insert(FItems.begin() + Index, std::move(Item));
    return Index;
  }
  bool Delete(int Index)
  {
    if (!InRange(Index))
      return false;
    FItems.erase(FItems.begin() + Index);
    return true;
  }
  // Removes the first occurrence; answers its former index, -1 when absent.
  int Remove(const T &Item)
  {
    const int Index = IndexOf(Item);
    if (Index >= 0)
      Delete(Index);
    return Index;
  }
  int IndexOf(const T &Item) const
  {
    auto It = std::find(FItems.begin(), FItems.end(), Item);
    return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
  }
  bool Contains(const T &Item) const { return IndexOf(Item) >= 0; }
  void Clear() { FItems.clear(); }

  bool Exchange(int Index1, int Index2)
  {
    if (!InRange(Index1) || !InRange(Index2))
      return false;
    std::swap(FItems[Pos(Index1)], FItems[Pos(Index2)]);
    return true;
  }
  // Moves the item at CurIndex so that it ends up at NewIndex.
  bool Move(int CurIndex, int NewIndex)
  {
    if (!InRange(CurIndex) || !InRange(NewIndex))
      return false;
    auto Begin = FItems.begin();
    if (CurIndex < NewIndex)
      std::rotate(Begin + CurIndex, Begin + CurIndex + 1, Begin + NewIndex + 1);
    else
      std::rotate(Begin + NewIndex, Begin + CurIndex, Begin + CurIndex + 1);
    return true;
  }
  // Sorts by Compare(a, b) < 0 (negative, zero or positive, as a three-way
  // comparison). Stable, and safe with an inconsistent comparator.
  template <class C> void Sort(C Compare)
  {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [&](const T &A, const T &B) { return Compare(A, B) < 0; });
  }

  // Iteration for reading; a loop that adds or removes items uses indexes.
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  static std::size_t Pos(int Index) { return static_cast<std::size_t>(Index); }

  std::vector<T> FItems;
};

// A list that owns its objects. An owner keeps its children here and frees
// them with the list; a child freed on its own leaves the list by calling
// Detach(this) from its destructor. Freeing takes each object out of the list
// before deleting it, so a child's Detach during its own destruction finds
// nothing and nothing is freed twice. Clear and the destructor free the last
// object first.
template <class T> class TOwnedList
{
public:
  TOwnedList() = default;
  TOwnedList(const TOwnedList &) = delete;
  TOwnedList &operator=(const TOwnedList &) = delete;
  ~TOwnedList() { Clear(); }

  int Count() const { return FItems.Count(); }
  bool IsEmpty() const { return FItems.IsEmpty(); }
  bool InRange(int Index) const { return FItems.InRange(Index); }
  T *Items(int Index) const { return FItems.Items(Index); }
  T *First() const { return FItems.First(); }
  T *Last() const { return FItems.Last(); }
  int IndexOf(const T *Item) const { return FItems.IndexOf(const_cast<T *>(Item)); }
  bool Contains(const T *Item) const { return IndexOf(Item) >= 0; }

  // Takes ownership; answers the index. Nothing is added for nullptr (-1).
  int Add(std::unique_ptr<T> Item) { return Insert(-1, std::move(Item)); }
  int Insert(int Index, std::unique_ptr<T> Item)
  {
    if (!Item)
      return -1;
    const int At = FItems.Insert(Index, Item.get());
    Item.release();
    return At;
  }
  // For objects created with `new` whose constructor does not enter them
  // itself. An object already in the list is not added twice.
  int Add(T *Item) { return Insert(-1, Item); }
  int Insert(int Index, T *Item)
  {
    if (!Item)
      return -1;
    if (Contains(Item))
      return IndexOf(Item);
    std::unique_ptr<T> Owned(Item);
    return Insert(Index, std::move(Owned));
  }

  // Frees the object at Index.
  bool Delete(int Index)
  {
    std::unique_ptr<T> Item(FItems.Items(Index));
    if (!Item)
      return false;
    FItems.Delete(Index);
    return true; // Item is freed here, after it has left the list.
  }
  // Takes Item out of the list without freeing it (for a dying child); answers
  // its former index, -1 when absent.
  int Detach(const T *Item) { return FItems.Remove(const_cast<T *>(Item)); }
  // Takes Item out and hands it over; nullptr when absent.
  std::unique_ptr<T> Extract(const T *Item)
  {
    if (Detach(Item) < 0)
      return nullptr;
    return std::unique_ptr<T>(const_cast<T *>(Item));
  }
  // Frees every object, last first; objects added meanwhile are freed too.
  void Clear()
  {
    while (!FItems.IsEmpty())
      Delete(FItems.Count() - 1);
  }

  bool Exchange(int Index1, int Index2) { return FItems.Exchange(Index1, Index2); }
  bool Move(int CurIndex, int NewIndex) { return FItems.Move(CurIndex, NewIndex); }
  template <class C> void Sort(C Compare) { FItems.Sort(Compare); }

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  TList<T *> FItems;
};

} // namespace nv
