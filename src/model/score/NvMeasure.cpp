#include "model/score/NvMeasure.h"

#include <algorithm>

#include "model/score/NvPart.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Exceptions.h"

namespace nv {

void CopyItems(const TNvItemList &Source, TNvItemList &Target, TNvItemOwner &TargetOwner)
{
  const bool WasSuspended = Target.Suspended();
  Target.SetSuspended(false);
  try {
    for (const TNvItem *From : Source)
      if (TNvItem *Item = CreateItemOfKind(From->ItemType(), &TargetOwner))
        Item->Assign(*From);
  } catch (...) {
    Target.SetSuspended(WasSuspended);
    throw;
  }
  Target.SetSuspended(WasSuspended);
}

TNvMeasure::TNvMeasure(TNvPart *Part) : FPart(Part)
{
  FBlock.SetU8(4, kMeasureOwnerType);
}

TNvMeasure *TNvMeasure::Create(TNvPart *Part)
{
  if (!Part)
    throw Exception("Is not owner of the measure");
  auto *Measure = new TNvMeasure(Part);
  Part->EnterMeasure(Measure);
  return Measure;
}

TNvMeasure::~TNvMeasure()
{
  FBeamList.clear();
  FItems.Clear();
  FPart->LeaveMeasure(this);
}

TNvMeasure *TNvMeasure::Previous() const
{
  return FPart->GetMeasure(FIndex - 1);
}
TNvMeasure *TNvMeasure::Next() const
{
  return FPart->GetMeasure(FIndex + 1);
}

void TNvMeasure::ValidateBlock()
{
  FBlock.SetU8(4, kMeasureOwnerType);
}

void TNvMeasure::InsertItem(int Index, TNvItem *Item)
{
  if (Item && FItems.IndexOf(Item) < 0)
    FItems.Insert(Index, Item);
}

// A note leaves the beam list of its measure and of the one before, where a
// beam group that runs on from there lists it.
void TNvMeasure::ItemDestroyed(TNvItem &Item) noexcept
{
  FItems.Remove(&Item);
  auto Drop = [&Item](std::vector<TNvItem *> &List) {
    List.erase(std::remove(List.begin(), List.end(), &Item), List.end());
  };
  Drop(FBeamList);
  if (TNvMeasure *Before = FPart->GetMeasure(FIndex - 1); Before && Before != this)
    Drop(Before->FBeamList);
}

void TNvMeasure::Assign(const TPersistent &Source)
{
  auto *Other = dynamic_cast<const TNvMeasure *>(&Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  if (Other == this)
    return;
  FBeamList.clear();
  FItems.Clear();
  FBlock = Other->FBlock;
  FTickSpacing = Other->FTickSpacing;
  CopyItems(Other->FItems, FItems, *this);
}

// The part's index and the flat index of the staff's voice; part and voice 0
// where the part has no such staff or voice.
TNvVoiceAddress TNvMeasure::VoiceAddressOf(uint8_t StaffVoice) const
{
  TNvVoiceAddress Address = VoiceAddressOfByte(StaffVoice);
  if (!FPart)
    return Address;
  Address.Part = static_cast<uint8_t>(std::clamp(FPart->GetIndex(), 0, 255));
  const TNvStaff *Staff = FPart->GetStaff(Address.Staff);
  if (const TNvVoice *Voice = Staff ? Staff->GetVoice(Address.StaffVoice) : nullptr)
    Address.Voice = static_cast<uint16_t>(Voice->FlatIndex());
  return Address;
}

} // namespace nv
