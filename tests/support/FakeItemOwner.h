// A stand-in container of items for tests of the item classes: it keeps
// its items in a TNvItemList like the real containers, answers the owner
// type byte it is given, counts the items that left it, and answers voice
// addresses from a part index and a flat voice base of its own. Standing in
// for a measure, it answers a real measure of a score of its own (code that
// follows OwnerMeasure finds a whole measure, part and score there), while
// the items themselves stay in the stand-in's list.
#pragma once

#include <memory>

#include "model/items/NvItem.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"

namespace nv::test {

class TFakeItemOwner : public TNvItemOwner
{
public:
  // A measure by default; pass itNone and false for a column or page.
  explicit TFakeItemOwner(uint8_t Type = kMeasureOwnerType, bool IsMeasure = true) : FType(Type)
  {
    if (IsMeasure) {
      FScore = std::make_unique<TNvScore>();
      TNvPart *Part = FScore->AddPiece()->AddPart();
      FMeasure = Part->MeasureCount() ? Part->GetMeasure(0) : Part->AddMeasure();
    }
  }
  ~TFakeItemOwner() { Items.Clear(); }

  uint8_t OwnerType() const override { return FType; }
  void ItemCreated(TNvItem &Item) override { Items.Attach(&Item); }
  void ItemDestroyed(TNvItem &Item) noexcept override
  {
    ++Departed;
    Items.Remove(&Item);
  }
  TNvMeasure *OwnerAsMeasure() override { return FMeasure; }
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
  std::unique_ptr<TNvScore> FScore;
  TNvMeasure *FMeasure = nullptr;
};

} // namespace nv::test
