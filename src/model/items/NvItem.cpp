// The item base: ownership protocol, record access and OwnerMeasure.
#include "model/items/NvItem.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <typeinfo>

#include "model/native/NvRecordReader.h"

namespace nv {

// ------------------------------------------------------------ TNvItemList

TNvItemList::~TNvItemList()
{
  // The owner is going away: free what is left without calling back into it.
  while (!FItems.empty()) {
    TNvItem *Item = FItems.back();
    FItems.pop_back();
    Item->FOwner = nullptr;
    delete Item;
  }
}

TNvItem *TNvItemList::Items(int Index) const
{
  if (Index < 0 || Index >= Count())
    return nullptr;
  return FItems[static_cast<size_t>(Index)];
}

int TNvItemList::IndexOf(const TNvItem *Item) const
{
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

void TNvItemList::Insert(int Index, TNvItem *Item)
{
  if (Index < 0 || Index >= Count())
    FItems.push_back(Item);
  else
    FItems.insert(FItems.begin() + Index, Item);
}

bool TNvItemList::Remove(const TNvItem *Item) noexcept
{
  // From the back: lists are freed last item first (Clear), which so costs
  // one step an item.
  const auto It = std::find(FItems.rbegin(), FItems.rend(), Item);
  if (It == FItems.rend())
    return false;
  FItems.erase(std::next(It).base());
  return true;
}

void TNvItemList::Reorder(std::vector<TNvItem *> Order)
{
  if (Order.size() != FItems.size())
    throw Exception("Item order of " + std::to_string(Order.size()) + " for a list of " +
                    std::to_string(FItems.size()));
  FItems = std::move(Order);
}

void TNvItemList::Clear()
{
  while (!FItems.empty()) {
    TNvItem *Item = FItems.back();
    delete Item;
    // An item whose owner did not take it out (it belongs to another owner,
    // or the owner's hook does not know this list) leaves here.
    if (!FItems.empty() && FItems.back() == Item)
      FItems.pop_back();
  }
}

// ---------------------------------------------------------------- TNvItem

TNvItem::TNvItem(TNvItemOwner *AOwner) : FOwner(AOwner)
{
  if (FOwner)
    FOwner->ItemCreated(*this);
}

TNvItem::~TNvItem()
{
  if (FOwner)
    FOwner->ItemDestroyed(*this);
}

void TNvItem::RangeError(size_t Offset) const
{
  throw Exception("Item record access beyond its " + std::to_string(FRecord.size()) +
                  " bytes at offset " + std::to_string(Offset));
}

void TNvItem::LoadFromStream(TStream &Stream)
{
  ReadRecord(Stream, Record(), nullptr);
}

void TNvItem::Assign(const TPersistent &Source)
{
  const auto *Item = dynamic_cast<const TNvItem *>(&Source);
  if (Item && typeid(*Item) == typeid(*this)) {
    FRecord = Item->FRecord;
    return;
  }
  TPersistent::Assign(Source);
}

namespace {

bool IsNoteOrRestType(uint8_t Type)
{
  return Type == itNote || Type == itNoteHead || Type == itRest;
}

// The owner of the item that Owner is, or nullptr.
TNvItemOwner *OwnerOfOwner(TNvItemOwner *Owner)
{
  TNvItem *Host = Owner->OwnerAsItem();
  return Host ? Host->Owner() : nullptr;
}

} // namespace

TNvVoiceAddress TNvItemOwner::VoiceAddressOf(uint8_t StaffVoice) const
{
  return VoiceAddressOfByte(StaffVoice);
}

TNvVoiceAddress TNvItem::LoadedVoiceAddress(uint8_t StaffVoice) const
{
  TNvItemOwner *Measure = MeasureOwner();
  return Measure ? Measure->VoiceAddressOf(StaffVoice) : VoiceAddressOfByte(StaffVoice);
}

TNvMeasure *TNvItem::OwnerMeasure() const
{
  TNvItemOwner *Owner = MeasureOwner();
  return Owner ? Owner->OwnerAsMeasure() : nullptr;
}

TNvItemOwner *TNvItem::MeasureOwner() const
{
  TNvItemOwner *Up = FOwner;
  if (!Up)
    return nullptr;
  if (IsNoteOrRestType(Up->OwnerType())) {
    // Attached to a note or rest: that one's owner, through a grace group.
    Up = OwnerOfOwner(Up);
    if (Up && Up->OwnerType() == itVorschlag)
      Up = OwnerOfOwner(Up);
  } else if (Up->OwnerType() == itVorschlag) {
    Up = OwnerOfOwner(Up);
  }
  return Up && Up->OwnerAsMeasure() ? Up : nullptr;
}

} // namespace nv
