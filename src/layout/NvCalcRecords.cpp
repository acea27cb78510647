// What the layout records answer of themselves: the model objects behind a
// record, the chain of an item's records, signature lengths and the
// per-tick entries of a column.
#include "layout/NvCalcRecords.h"

#include <algorithm>

#include "model/items/NvItem.h"
#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Exceptions.h"

namespace nv {

uint16_t SignatureLength(uint16_t Signature)
{
  // The high byte is the numerator and the low byte the denominator: 0x0304 gives 3 * 512 / 4 =
  // 384 ticks.
  const unsigned Numerator = Signature >> 8;
  const unsigned Denominator = Signature & 0xFF;
  if (Denominator == 0)
    return 0;
  // Multiplying before dividing keeps the fraction, and the limit must come before the cast: 255
  // over 1 gives 130560, which would wrap in 16 bits.
  return static_cast<uint16_t>(std::min(Numerator * 512 / Denominator, unsigned{kMaxColumnLength}));
}

// --- The model objects behind a record ---

TNvItem *TNvCalcItem::AsItem() const
{
  // These two kinds store a TNvStaff or a TNvMeasure in Item, so the downcast below would be
  // invalid for them.
  if (Kind == kCalcConnector || Kind == kCalcStaffMarker)
    return nullptr;
  return static_cast<TNvItem *>(Item);
}

const TNvNote *TNvCalcItem::HeadNote() const
{
  // AsItem also answers for stems and beams, so the kind test is what limits this to symbols.
  const TNvItem *Symbol = Kind == kCalcSymbol ? AsItem() : nullptr;
  return Symbol && Symbol->ItemType() == itNote ? ItemCast<const TNvNote>(Symbol) : nullptr;
}

const TNvNote *TNvCalcItem::MainHead() const
{
  const TNvNote *Note = HeadNote();
  // A note without an owner is turned away too, not only one in a grace group.
  return Note && Note->Owner() && !Note->InGraceGroup() ? Note : nullptr;
}

TNvStaff *TNvCalcItem::AsStaff() const
{
  return Kind == kCalcConnector ? static_cast<TNvStaff *>(Item) : nullptr;
}

TNvMeasure *TNvCalcItem::AsMeasure() const
{
  return Kind == kCalcStaffMarker ? static_cast<TNvMeasure *>(Item) : nullptr;
}

// --- The item's chain ---

namespace {

PNvCalcItem LiveRecordOf(PNvCalcItem Record, const TObject *Item)
{
  // Being live is not enough: the current build may have taken the same record for another item,
  // so the item is compared as well.
  return Record && Record->IsLive() && Record->Item == Item ? Record : nullptr;
}

} // namespace

PNvCalcItem FirstCalcItem(const TNvItem &Item)
{
  return LiveRecordOf(Item.CalcItem(), &Item);
}

PNvCalcItem NextCalcItem(const TNvCalcItem &Record)
{
  // A record linked to itself ends the chain; following it would never stop.
  return Record.Next == &Record ? nullptr : LiveRecordOf(Record.Next, Record.Item);
}

void ChainCalcItem(TNvItem &Item, TNvCalcItem &Record)
{
  // Reading the head through the live check drops a stale link instead of chaining it behind
  // Record.
  PNvCalcItem Head = FirstCalcItem(Item);
  // Chaining the head again would make it its own successor and lose the records after it.
  if (Head == &Record)
    return;
  Record.Next = Head;
  Item.SetCalcItem(&Record);
}

int CalcItemCount(const TNvItem &Item)
{
  int Count = 0;
  for (PNvCalcItem R = FirstCalcItem(Item); R; R = NextCalcItem(*R))
    ++Count;
  return Count;
}

// --- Per-tick entries ---

namespace {

size_t TickSlot(const std::vector<int32_t> &Ticks, int Tick)
{
  // Needs a non-empty array: with no entries the upper bound would be -1, below the lower one.
  // TickWord tests for that first.
  return static_cast<size_t>(std::clamp<int64_t>(Tick, 0, static_cast<int64_t>(Ticks.size()) - 1));
}

int32_t &WritableTick(std::vector<int32_t> &Ticks, int Tick)
{
  // The sign is tested before the cast, which would turn a negative tick into a huge index.
  if (Tick < 0 || static_cast<size_t>(Tick) >= Ticks.size())
    throw Exception("Tick " + std::to_string(Tick) + " outside the column's " +
                    std::to_string(Ticks.size()) + " tick entries");
  return Ticks[static_cast<size_t>(Tick)];
}

uint32_t TickWord(const std::vector<int32_t> &Ticks, int Tick)
{
  return Ticks.empty() ? 0 : static_cast<uint32_t>(Ticks[TickSlot(Ticks, Tick)]);
}

} // namespace

int32_t TNvCalcColumn::TickX(int Tick) const
{
  return static_cast<int32_t>(TickWord(Ticks, Tick));
}

void TNvCalcColumn::SetTickX(int Tick, int32_t X)
{
  // This replaces the whole word, so both extents of the tick are gone afterwards.
  WritableTick(Ticks, Tick) = X;
}

uint16_t TNvCalcColumn::TickLeftExtent(int Tick) const
{
  return static_cast<uint16_t>(TickWord(Ticks, Tick) & 0xFFFF);
}

uint16_t TNvCalcColumn::TickRightExtent(int Tick) const
{
  return static_cast<uint16_t>(TickWord(Ticks, Tick) >> 16);
}

void TNvCalcColumn::SetTickExtents(int Tick, uint16_t Left, uint16_t Right)
{
  // Left 5 and Right 3 pack to 3 * 65536 + 5 = 196613. Right is widened to unsigned first so that
  // values from 0x8000 up do not shift into a sign bit.
  WritableTick(Ticks, Tick) = static_cast<int32_t>(uint32_t{Left} | (uint32_t{Right} << 16));
}

} // namespace nv
