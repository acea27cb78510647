// Collections: `TCollection` holds the `TCollectionItem`s of one class, made
// by the collection (Add, Insert) and freed with it; each item knows its
// index. Every change (an item added, deleted or moved, or an item's own
// Changed) reaches the collection's virtual Update: with the item when one
// item changed, with nullptr when the whole collection did. Between
// BeginUpdate and EndUpdate the changes are held back and reported once, as
// a change of the whole. `TOwnedCollection` knows the persistent that holds
// it (the grid of a column collection).
#pragma once

#include "platform/rtl/Classes.h"

#include <functional>
#include <string>
#include <vector>

namespace nv {

class TCollection;

class TCollectionItem : public TPersistent
{
public:
  // Appends the item to ACollection (none: a free-standing item).
  explicit TCollectionItem(TCollection *ACollection);
  // Leaves the collection.
  ~TCollectionItem() override;

  TCollection *Collection() const { return FCollection; }
  // The item's position in its collection, -1 without one.
  int Index() const;
  // Moves the item within its collection; an index outside it raises
  // EInvalidOperation and nothing moves.
  void SetIndex(int Value);

protected:
  // Reports a change of this item (AllItems: of what every item shows).
  void Changed(bool AllItems = false);

private:
  friend class TCollection;
  TCollection *FCollection = nullptr;
};

class TCollection : public TPersistent
{
public:
  using TItemFactory = std::function<TCollectionItem *(TCollection *)>;
  // Factory makes one item of the collection's class for the collection.
  explicit TCollection(TItemFactory Factory);
  // Frees the items, last first.
  ~TCollection() override;

  int Count() const { return int(FItems.size()); }
  // nullptr out of range.
  TCollectionItem *Items(int Index) const;
  TCollectionItem *Add();
  // Before Index (appended when Index lies past the end).
  TCollectionItem *Insert(int Index);
  // Out of range: nothing.
  void Delete(int Index);
  void Clear();
  // Replaces the items by copies of Source's (of the same item class),
  // reported as one change.
  void AssignItems(const TCollection &Source);
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // The persistent that holds the collection; none here.
  virtual TPersistent *Owner() const { return nullptr; }

protected:
  // A change of Item, or of the whole collection (nullptr).
  virtual void Update(TCollectionItem *) {}

private:
  friend class TCollectionItem;
  void Changed(TCollectionItem *Item);
  TItemFactory FFactory;
  std::vector<TCollectionItem *> FItems;
  int FUpdateCount = 0;
  bool FHeld = false;
  bool FDestroying = false;
};

class TOwnedCollection : public TCollection
{
public:
  TOwnedCollection(TPersistent *AOwner, TItemFactory Factory)
      : TCollection(std::move(Factory)), FOwner(AOwner)
  {
  }
  TPersistent *Owner() const override { return FOwner; }

private:
  TPersistent *FOwner;
};

} // namespace nv
