/*
 * Checks that a collection keeps its items' indexes right and reports changes through Update. An
 * item calls Changed to report itself, while adding, moving or deleting concerns the whole
 * collection; TColumns logs a caption or "*" to tell the two apart. Changes between BeginUpdate
 * and EndUpdate are folded into one report.
 */
#include "platform/rtl/Collections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace {

class TColumn : public TCollectionItem
{
public:
  using TCollectionItem::TCollectionItem;
  std::string Caption;
  void SetCaption(const std::string &Value)
  {
    Caption = Value;
    Changed();
  }
};

// Logs each Update: the item's caption, or "*" for the whole collection.
class TColumns : public TOwnedCollection
{
public:
  explicit TColumns(TPersistent *AOwner)
      : TOwnedCollection(AOwner, [](TCollection *C) { return new TColumn(C); })
  {
  }
  TColumn *Column(int Index) const { return static_cast<TColumn *>(Items(Index)); }
  std::vector<std::string> Log;

protected:
  void Update(TCollectionItem *Item) override
  {
    Log.push_back(Item ? static_cast<TColumn *>(Item)->Caption : "*");
  }
};

TEST(Collection, ItemsKnowTheirIndexAndEveryChangeIsReported)
{
  TPersistent Grid;
  TColumns Columns(&Grid);
  EXPECT_EQ(Columns.Owner(), &Grid);
  auto *Name = static_cast<TColumn *>(Columns.Add());
  auto *Mute = static_cast<TColumn *>(Columns.Add());
  auto *First = static_cast<TColumn *>(Columns.Insert(0));
  EXPECT_EQ(Columns.Log, (std::vector<std::string>{"*", "*", "*"}));
  EXPECT_EQ(First->Index(), 0);
  EXPECT_EQ(Name->Index(), 1);
  Columns.Log.clear();
  Mute->SetCaption("Mute");
  Mute->SetIndex(0);
  // With three items the valid positions are 0 to 2; the refused move adds nothing to the log.
  EXPECT_THROW(Mute->SetIndex(3), EInvalidOperation);
  EXPECT_EQ(Columns.Column(0), Mute);
  EXPECT_EQ(Columns.Items(3), nullptr);
  EXPECT_EQ(Columns.Items(-1), nullptr);
  Columns.BeginUpdate();
  Name->SetCaption("Name");
  // After Mute moved to the front the order is Mute, First, Name, so this frees Name and the
  // pointer must not be used again.
  Columns.Delete(2);
  Columns.Delete(7); // out of range: nothing
  Columns.EndUpdate();
  EXPECT_EQ(Columns.Log, (std::vector<std::string>{"Mute", "*", "*"}));
  delete First; // an item freed by itself leaves the collection
  EXPECT_EQ(Columns.Count(), 1);
  EXPECT_EQ(Columns.Column(0)->Caption, "Mute");
  Columns.Clear();
  EXPECT_EQ(Columns.Count(), 0);
}

} // namespace
} // namespace nv
