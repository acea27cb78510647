/*
 * Items register themselves: the constructor appends to the collection's vector and the destructor
 * erases from it, so deleting an item is all a removal takes. Changes meet in
 * TCollection::Changed, which calls Update at once or, while FUpdateCount is above zero, only sets
 * FHeld. The outermost EndUpdate then reports them, so each BeginUpdate needs its EndUpdate.
 */
#include "platform/rtl/Collections.h"

#include <algorithm>

namespace nv {

TCollectionItem::TCollectionItem(TCollection *ACollection) : FCollection(ACollection)
{
  if (FCollection)
    FCollection->FItems.push_back(this);
}

TCollectionItem::~TCollectionItem()
{
  if (!FCollection)
    return;
  auto &Items = FCollection->FItems;
  Items.erase(std::remove(Items.begin(), Items.end(), this), Items.end());
  // While the collection is being destroyed its derived part is already gone, so nothing is
  // reported.
  if (!FCollection->FDestroying)
    FCollection->Changed(nullptr);
}

int TCollectionItem::Index() const
{
  if (!FCollection)
    return -1;
  const auto &Items = FCollection->FItems;
  return int(std::find(Items.begin(), Items.end(), this) - Items.begin());
}

void TCollectionItem::SetIndex(int Value)
{
  const int Current = Index();
  if (!FCollection || Value == Current)
    return;
  auto &Items = FCollection->FItems;
  if (Value < 0 || Value >= int(Items.size()))
    throw EInvalidOperation("List index out of bounds (" + std::to_string(Value) + ")");
  // Value is the final position, counted after the removal: moving A to 2 in A B C D leaves B C D,
  // then gives B C A D.
  Items.erase(Items.begin() + Current);
  Items.insert(Items.begin() + Value, this);
  FCollection->Changed(nullptr);
}

void TCollectionItem::Changed(bool AllItems)
{
  if (FCollection)
    FCollection->Changed(AllItems ? nullptr : this);
}

TCollection::TCollection(TItemFactory Factory) : FFactory(std::move(Factory))
{
}

TCollection::~TCollection()
{
  FDestroying = true;
  // Each item's destructor takes it out of FItems, which is what ends the loop.
  while (!FItems.empty())
    delete FItems.back();
}

TCollectionItem *TCollection::Items(int Index) const
{
  return Index >= 0 && Index < Count() ? FItems[std::size_t(Index)] : nullptr;
}

TCollectionItem *TCollection::Add()
{
  return Insert(Count());
}

TCollectionItem *TCollection::Insert(int Index)
{
  BeginUpdate();
  TCollectionItem *Item = nullptr;
  try {
    Item = FFactory(this);
    // The item appended itself; it moves to its place.
    if (Index >= 0 && Index < Count() - 1) {
      // The pop relies on the new item being last. A negative Index also leaves it at the end.
      FItems.pop_back();
      FItems.insert(FItems.begin() + Index, Item);
    }
    Changed(nullptr);
  } catch (...) {
    // Keeps the update count balanced when the factory throws.
    EndUpdate();
    throw;
  }
  EndUpdate();
  return Item;
}

void TCollection::Delete(int Index)
{
  delete Items(Index);
}

void TCollection::Clear()
{
  if (FItems.empty())
    return;
  BeginUpdate();
  while (!FItems.empty())
    delete FItems.back();
  EndUpdate();
}

void TCollection::Changed(TCollectionItem *Item)
{
  if (FUpdateCount > 0)
    FHeld = true;
  else
    Update(Item);
}

void TCollection::EndUpdate()
{
  if (FUpdateCount == 0 || --FUpdateCount > 0 || !FHeld)
    return;
  // Cleared before Update, so that changes made in there are tracked afresh.
  FHeld = false;
  Update(nullptr);
}

void TCollection::AssignItems(const TCollection &Source)
{
  if (&Source == this)
    return;
  BeginUpdate();
  Clear();
  for (int I = 0; I < Source.Count(); ++I)
    Add()->Assign(*Source.Items(I));
  EndUpdate();
}

} // namespace nv
