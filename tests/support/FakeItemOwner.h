// A stand-in container of items for tests of the item classes: it keeps
// its items in a TNvItemList like the real containers, answers the owner
// type byte it is given, counts the items that left it, and answers voice
// addresses from a part index and a flat voice base of its own.
#pragma once

#include "model/NvItem.h"

namespace nv::test {

class TFakeItemOwner : public TNvItemOwner
{
public:
  // A measure by default; pass itNone and false for a column or page.
  explicit TFakeItemOwner(uint8_t Type = kMeasureOwnerType, bool IsMeasure = true)
      : FType(Type), FIsMeasure(IsMeasure)
  {
  }
  ~TFakeItemOwner() { Items.Clear(); }

  uint8_t OwnerType() const override { return FType; }
  void ItemCreated(TNvItem &Item) override { Items.Attach(&Item); }
  void ItemDestroyed(TNvItem &Item) noexcept override
  {
    ++Departed;
    Items.Remove(&Item);
  }
  // A token that stands for "this is a measure"; never dereferenced.
  TNvMeasure *OwnerAsMeasure() override
  {
    return FIsMeasure ? reinterpret_cast<TNvMeasure *>(this) : nullptr;
  }
  TNvVoiceAddress VoiceAddressOf(uint8_t StaffVoice) const override
  {
    TNvVoiceAddress Address = VoiceAddressOfByte(StaffVoice);
    Address.Part = PartIndex;
    Address.Voice = static_cast<uint16_t>(VoiceBase + Address.Staff * 4 + Address.StaffVoice);
    return Address;
  }

  TNvItemList Items;
  int Departed = 0;
  uint8_t PartIndex = 3;
  uint16_t VoiceBase = 100;

private:
  uint8_t FType;
  bool FIsMeasure;
};

} // namespace nv::test
