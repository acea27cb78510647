// The list in which a container of the score tree (score, piece, part,
// staff) keeps the children it owns. A child enters the list when it is
// created and leaves it from its own destructor, so an owner frees its
// children by deleting them one by one (last first) while the list and the
// owner are still whole; a child that did not leave is taken out here.
#pragma once

#include <cstddef>
#include <vector>

namespace nv {

template <class T> class TNvChildList
{
public:
  TNvChildList() = default;
  TNvChildList(const TNvChildList &) = delete;
  TNvChildList &operator=(const TNvChildList &) = delete;
  // Owners call FreeAll in their destructor body; nothing is left here then.
  ~TNvChildList() { FreeAll(); }

  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  bool InRange(int Index) const { return Index >= 0 && Index < Count(); }
  // The child at Index, nullptr when out of range.
  T *Items(int Index) const
  {
    return InRange(Index) ? FItems[static_cast<std::size_t>(Index)] : nullptr;
  }
  int IndexOf(const T *Item) const
  {
    for (std::size_t I = 0; I < FItems.size(); ++I)
      if (FItems[I] == Item)
        return static_cast<int>(I);
    return -1;
  }
  // Inserts before Index; an index out of range appends. Answers the index.
  int Insert(int Index, T *Item)
  {
    if (!InRange(Index)) {
      FItems.push_back(Item);
      return Count() - 1;
    }
    FItems.insert(FItems.begin() + Index, Item);
    return Index;
  }
  // Takes the child out (a child stands in its list once); false when
  // absent.
  bool Remove(const T *Item) noexcept { return Take(Item) >= 0; }
  // The same, answering the index the child had (-1 when absent). The list
  // is searched from its end, where FreeAll takes its children: freeing a
  // list costs a step a child.
  int Take(const T *Item) noexcept
  {
    for (std::size_t I = FItems.size(); I-- > 0;)
      if (FItems[I] == Item) {
        FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(I));
        return static_cast<int>(I);
      }
    return -1;
  }
  // Frees every child, last first.
  void FreeAll() noexcept
  {
    while (!FItems.empty()) {
      T *Child = FItems.back();
      const std::size_t Before = FItems.size();
      delete Child;
      if (FItems.size() == Before)
        FItems.pop_back();
    }
  }

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::vector<T *> FItems;
};

} // namespace nv
