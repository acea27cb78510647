// The item base class TNvItem, the owner interface TNvItemOwner that every
// container of items implements, the owning list TNvItemList and the factory
// CreateItemOfKind.
//
// Everything that stands in the music or on a page is a TNvItem, told apart
// by its one-byte type (TNvItemType, model/NvTypes.h). An item carries a
// fixed record: the bytes that documents store for it as its record's fixed
// block, read and written here through typed little-endian accessors at
// fixed offsets (never by copying into a C++ struct).
//
// Ownership
// ---------
// An item's owner is a TNvItemOwner: a measure (its items), a column (its
// column marks), a part or the score (their page objects), a note or rest
// (the items attached to it) or a grace-note group (its grace notes). The
// owner keeps its items in a TNvItemList and frees them; an item leaves its
// owner's list when it is destroyed.
//
//   - `new TNvNote(Owner)` (or CreateItemOfKind(Type, Owner)) stores Owner and
//     calls Owner->ItemCreated(item). The owner appends the item to its list,
//     unless the list is suspended (TNvItemList::Suspended): then the creator
//     inserts the item at the position it wants itself (list.Insert).
//   - `delete item` calls Owner->ItemDestroyed(item) from ~TNvItem, after the
//     derived destructors have freed the item's own attached items. The owner
//     removes the item from every list that may hold it; removing an item
//     that is not there does nothing.
//   - An owner frees its items in its destructor by calling Clear() on its
//     lists while it is still whole (first thing in the destructor body), so
//     that each item leaves the lists while they still exist. A list that is
//     destroyed with items still in it frees them without calling back.
//
// How a container implements the interface (sketch):
//
//   class TNvMeasure : public TComponent-or-whatever, public TNvItemOwner {
//     TNvItemList FItems;
//     uint8_t OwnerType() const override { return kMeasureOwnerType; }
//     TNvMeasure *OwnerAsMeasure() override { return this; }
//     void ItemCreated(TNvItem &Item) override { FItems.Attach(&Item); }
//     void ItemDestroyed(TNvItem &Item) noexcept override
//     { FItems.Remove(&Item); /* and from the beam lists */ }
//     ~TNvMeasure() { FItems.Clear(); }
//   };
//
// Owner type byte
// ---------------
// Code that asks what an item hangs on inspects OwnerType(): a note answers
// its own type (20, or 43 for a secondary head), a rest 21, a grace group 32,
// a measure 8 (kMeasureOwnerType); the column, the part and the score answer
// itNone (0). The answer is the owner's class, never a byte read from a
// document, so a damaged record cannot make a measure look like a note.
// OwnerAsItem and OwnerAsMeasure are the checked ways from an owner to the
// object behind it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "model/NvTypes.h"
#include "platform/rtl/Classes.h"

namespace nv {

class TStream;
class TNvItem;
class TNvMeasure;
struct TNvCalcItem;
using PNvCalcItem = TNvCalcItem *;

// What holds items. See the header comment for the protocol.
class TNvItemOwner
{
public:
  // The owner's type byte: an item owner answers its item type, a measure
  // kMeasureOwnerType (8), every other owner itNone.
  virtual uint8_t OwnerType() const = 0;
  // Called by TNvItem's constructor with the item under construction (only
  // its TNvItem part exists: do not call its virtual functions). Append it
  // to the list, unless the list is suspended.
  virtual void ItemCreated(TNvItem &Item) = 0;
  // Called by ~TNvItem. Remove the item from every list that may hold it.
  virtual void ItemDestroyed(TNvItem &Item) noexcept = 0;
  // The item this owner is (a note, rest or grace group), else nullptr.
  virtual TNvItem *OwnerAsItem() { return nullptr; }
  // The measure this owner is, else nullptr.
  virtual TNvMeasure *OwnerAsMeasure() { return nullptr; }
  // The voice address of a staff and voice byte for an item loaded into
  // this owner. A measure answers its part's index in the piece and the
  // flat voice index of that staff's voice (0 when the part has no such
  // staff or voice); the default answers part 0 and voice 0 with the staff
  // and voice of the byte.
  virtual TNvVoiceAddress VoiceAddressOf(uint8_t StaffVoice) const;

protected:
  TNvItemOwner() = default;
  TNvItemOwner(const TNvItemOwner &) = delete;
  TNvItemOwner &operator=(const TNvItemOwner &) = delete;
  ~TNvItemOwner() = default;
};

// A list of items that it owns and frees.
class TNvItemList
{
public:
  TNvItemList() = default;
  TNvItemList(const TNvItemList &) = delete;
  TNvItemList &operator=(const TNvItemList &) = delete;
  // Frees the items still held, without calling back into their owner (which
  // is being destroyed); owners call Clear() before this.
  ~TNvItemList();

  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  // The item at Index, nullptr when out of range.
  TNvItem *Items(int Index) const;
  int IndexOf(const TNvItem *Item) const;

  void Add(TNvItem *Item) { FItems.push_back(Item); }
  // Takes the list in a new order, or with items added in one pass; Items
  // must hold every item the list holds.
  void Assign(std::vector<TNvItem *> Items) { FItems = std::move(Items); }
  // Inserts at Index; an index out of range appends.
  void Insert(int Index, TNvItem *Item);
  // Removes the item (an item stands in a list once); false when it is not
  // in the list.
  bool Remove(const TNvItem *Item) noexcept;
  // Puts the list's items into Order, which holds the same items.
  void Reorder(std::vector<TNvItem *> Order);
  // Frees every item, last first. Each item's destructor reaches its owner's
  // ItemDestroyed, which removes it; an item that does not leave the list
  // that way is taken out here.
  void Clear();

  // While suspended, Attach adds nothing: the creator of an item inserts it
  // at a chosen position itself.
  bool Suspended() const { return FSuspended; }
  void SetSuspended(bool Value) { FSuspended = Value; }
  // What an owner's ItemCreated does: append unless suspended.
  void Attach(TNvItem *Item)
  {
    if (!FSuspended)
      Add(Item);
  }

  std::vector<TNvItem *>::const_iterator begin() const { return FItems.begin(); }
  std::vector<TNvItem *>::const_iterator end() const { return FItems.end(); }

private:
  std::vector<TNvItem *> FItems;
  bool FSuspended = false;
};

// Suspends a list for a positioned insert (or, with Suspended false, lets
// items join it while its owner builds it), restoring the previous state.
class TNvListSuspension
{
public:
  explicit TNvListSuspension(TNvItemList &List, bool Suspended = true)
      : FList(List), FWas(List.Suspended())
  {
    List.SetSuspended(Suspended);
  }
  ~TNvListSuspension() { FList.SetSuspended(FWas); }
  TNvListSuspension(const TNvListSuspension &) = delete;
  TNvListSuspension &operator=(const TNvListSuspension &) = delete;

private:
  TNvItemList &FList;
  bool FWas;
};

class TNvItem : public TPersistent
{
public:
  // Stores the owner (may be nullptr) and enters the item into its list
  // (TNvItemOwner::ItemCreated). The type byte starts as itNone; every item
  // class sets its own, and CreateItemOfKind sets the requested one.
  explicit TNvItem(TNvItemOwner *AOwner);
  // Leaves the owner's lists (TNvItemOwner::ItemDestroyed).
  ~TNvItem() override;

  TNvItemOwner *Owner() const { return FOwner; }
  uint8_t ItemType() const { return FItemType; }
  // Stores the type byte (TNvMark also prepares its word list).
  virtual void SetItemType(uint8_t Type) { FItemType = Type; }

  // The newest layout record made for the item, set by the typesetter.
  PNvCalcItem CalcItem() const { return FCalcItem; }
  void SetCalcItem(PNvCalcItem Value) { FCalcItem = Value; }

  // The fixed record: RecordSize() bytes, zero-filled when the class sets
  // its size, then given the class's defaults.
  uint16_t RecordSize() const { return static_cast<uint16_t>(FRecord.size()); }
  std::span<uint8_t> Record() { return FRecord; }
  std::span<const uint8_t> Record() const { return FRecord; }

  // Little-endian fields of the record. An access beyond the record is a
  // programming error and raises Exception. Inline: import, layout and
  // painting read fields millions of times.
  uint8_t GetU8(size_t Offset) const
  {
    CheckRange(Offset, 1);
    return FRecord[Offset];
  }
  uint16_t GetU16(size_t Offset) const
  {
    CheckRange(Offset, 2);
    return static_cast<uint16_t>(FRecord[Offset] | (FRecord[Offset + 1] << 8));
  }
  int16_t GetI16(size_t Offset) const { return static_cast<int16_t>(GetU16(Offset)); }
  uint32_t GetU32(size_t Offset) const
  {
    CheckRange(Offset, 4);
    return static_cast<uint32_t>(FRecord[Offset]) |
           (static_cast<uint32_t>(FRecord[Offset + 1]) << 8) |
           (static_cast<uint32_t>(FRecord[Offset + 2]) << 16) |
           (static_cast<uint32_t>(FRecord[Offset + 3]) << 24);
  }
  void SetU8(size_t Offset, uint8_t Value)
  {
    CheckRange(Offset, 1);
    FRecord[Offset] = Value;
  }
  void SetU16(size_t Offset, uint16_t Value)
  {
    CheckRange(Offset, 2);
    FRecord[Offset] = static_cast<uint8_t>(Value);
    FRecord[Offset + 1] = static_cast<uint8_t>(Value >> 8);
  }
  void SetI16(size_t Offset, int16_t Value) { SetU16(Offset, static_cast<uint16_t>(Value)); }
  void SetU32(size_t Offset, uint32_t Value)
  {
    CheckRange(Offset, 4);
    for (size_t I = 0; I < 4; ++I)
      FRecord[Offset + I] = static_cast<uint8_t>(Value >> (8 * I));
  }
  // The same by the field's type (uint8_t, uint16_t, int16_t, uint32_t).
  template <typename T> T GetField(size_t Offset) const;
  template <typename T> void SetField(size_t Offset, T Value);

  // Reads the item's stored record (the stream stands at its length field).
  // The base reads the frame and the fixed block into the record and skips
  // the rest; every item class reads its own gated parts as well.
  virtual void LoadFromStream(TStream &Stream);

  // Copies the record of an item of the same class; other sources go to
  // the inherited assignment (which raises). Classes with further data
  // override it, call it, and copy the rest.
  void Assign(const TPersistent &Source) override;

  // The measure that holds the item: through a note or rest it is attached
  // to, and through a grace group; nullptr for page objects and loose items.
  TNvMeasure *OwnerMeasure() const;
  // The owner that OwnerMeasure answers as the measure, or nullptr.
  TNvItemOwner *MeasureOwner() const;
  // Whether the item stands in a grace-note group (the group owns it).
  bool InGraceGroup() const { return FOwner && FOwner->OwnerType() == itVorschlag; }
  // The voice address of a staff and voice byte as the owning measure
  // answers it (VoiceAddressOfByte without a measure).
  TNvVoiceAddress LoadedVoiceAddress(uint8_t StaffVoice) const;

protected:
  // Sets the record to Size zero bytes.
  void SetRecordSize(uint16_t Size) { FRecord.assign(Size, 0); }

private:
  friend class TNvItemList;
  void CheckRange(size_t Offset, size_t Width) const
  {
    if (Offset > FRecord.size() || Width > FRecord.size() - Offset)
      RangeError(Offset);
  }
  [[noreturn]] void RangeError(size_t Offset) const;

  TNvItemOwner *FOwner;
  uint8_t FItemType = itNone;
  PNvCalcItem FCalcItem = nullptr;
  std::vector<uint8_t> FRecord;
};

template <typename T> T TNvItem::GetField(size_t Offset) const
{
  if constexpr (sizeof(T) == 1)
    return static_cast<T>(GetU8(Offset));
  else if constexpr (sizeof(T) == 2)
    return static_cast<T>(GetU16(Offset));
  else
    return static_cast<T>(GetU32(Offset));
}

template <typename T> void TNvItem::SetField(size_t Offset, T Value)
{
  if constexpr (sizeof(T) == 1)
    SetU8(Offset, static_cast<uint8_t>(Value));
  else if constexpr (sizeof(T) == 2)
    SetU16(Offset, static_cast<uint16_t>(Value));
  else
    SetU32(Offset, static_cast<uint32_t>(Value));
}

// Declares the getter Name() and the setter SetName(V) of the record field
// of type Type at Offset, in an item class.
#define NV_ITEM_FIELD(Type, Name, Offset)                                                          \
  Type Name() const                                                                                \
  {                                                                                                \
    return GetField<Type>(Offset);                                                                 \
  }                                                                                                \
  void Set##Name(Type V)                                                                           \
  {                                                                                                \
    SetField<Type>(Offset, V);                                                                     \
  }

// dynamic_cast<T *>(Item) for an item class T (const or not). Whether an
// item is a T depends on its class alone, so the answer is kept per class
// the first time it is asked: a dynamic_cast walks the class tree, a failed
// one all of it, and import, layout and painting cast every item many times.
template <typename T, typename TItem> T *ItemCast(TItem *Item)
{
  if (!Item)
    return nullptr;
  struct TKnown
  {
    const std::type_info *Class = nullptr;
    bool IsT = false;
  };
  thread_local std::array<TKnown, 16> Known{};
  const std::type_info *Class = &typeid(*Item);
  for (TKnown &K : Known) {
    if (K.Class == Class)
      return K.IsT ? static_cast<T *>(Item) : nullptr;
    if (!K.Class) {
      T *Cast = dynamic_cast<T *>(Item);
      K.Class = Class;
      K.IsT = Cast != nullptr;
      return Cast;
    }
  }
  return dynamic_cast<T *>(Item);
}

// The C++ classes that item type codes make.
enum class TNvItemClass : uint8_t
{
  None, // the code makes no item
  Mark,
  Note,
  Pause,
  Effect,
  Liga,
  Chord,
  Vorschlag,
  Lyric,
  Frame,
  Bend,
  OleObject,
  Text,
  Image,
  Line,
  Rectangle,
  Arc,
  PageMark,
  MIDIEvent,
  Sound,
};

// The class that CreateItemOfKind makes for a type code.
TNvItemClass ItemClassOfKind(uint8_t Type);
// The class's name ("TNvNote"), "" for None.
const char *ItemClassName(TNvItemClass Class);

// The item for a type code, created with Owner (and so entered into its
// list unless suspended) and given the type through SetItemType; nullptr,
// with nothing created, for a code that makes no item. Without an owner, or
// under a suspended list, the caller owns the result.
TNvItem *CreateItemOfKind(uint8_t Type, TNvItemOwner *Owner);

} // namespace nv
