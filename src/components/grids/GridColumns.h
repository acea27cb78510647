// The collection of a typed grid's column definitions: items of one class,
// owned by the grid.
#pragma once

#include "platform/rtl/Collections.h"

namespace nv {

template <class TItem, class TGrid> class TGridColumns : public TOwnedCollection
{
public:
  explicit TGridColumns(TGrid *AGrid)
      : TOwnedCollection(AGrid, [](TCollection *C) { return new TItem(C); }), FGrid(AGrid)
  {
  }
  // nullptr out of range.
  TItem *Items(int Index) const { return static_cast<TItem *>(TCollection::Items(Index)); }
  TItem *Add() { return static_cast<TItem *>(TCollection::Add()); }
  TGrid *Grid() const { return FGrid; }

private:
  TGrid *FGrid;
};

} // namespace nv
