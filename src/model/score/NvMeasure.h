// TNvMeasure: the items of one measure of one part (notes, rests, grace
// groups, lyrics and marks of all its staves and voices, in time order), its
// stored tick spacing for the part view and its beam list.
#pragma once

#include <cstdint>
#include <vector>

#include "model/items/NvItem.h"
#include "model/score/NvFixedBlock.h"
#include "platform/rtl/Classes.h"

namespace nv {

class TNvPart;
struct TNvCalcColumn;

class TNvMeasure : public TPersistent, public TNvItemOwner
{
public:
  static constexpr uint16_t BlockSize = 24;

  // A new measure at the end of the part's list (unless the part suspends
  // its lists); raises "Is not owner of the measure" without a part.
  static TNvMeasure *Create(TNvPart *Part);
  ~TNvMeasure() override;

  TNvPart *Part() const { return FPart; }
  int GetIndex() const { return FIndex; }
  // The neighbours in the part's list, nullptr at the ends.
  TNvMeasure *Previous() const;
  TNvMeasure *Next() const;

  TNvFixedBlock<BlockSize> &Block() { return FBlock; }
  const TNvFixedBlock<BlockSize> &Block() const { return FBlock; }
  // Restores the type byte 8 that a stored block may have overwritten.
  void ValidateBlock();
  uint8_t BeamMode() const { return FBlock.U8(0); }
  bool BeamOverride() const { return FBlock.U8(1) != 0; }
  uint8_t Flags() const { return FBlock.U8(2); }
  uint8_t TypeByte() const { return FBlock.U8(4); }
  uint16_t PageBreaks() const { return FBlock.U16(20); }
  bool SystemBreak() const { return FBlock.U8(22) != 0; }

  int ItemCount() const { return FItems.Count(); }
  TNvItem *GetItem(int Index) const { return FItems.Items(Index); }
  TNvItemList &Items() { return FItems; }
  // Inserts an item created while the list was suspended (an index out of
  // range appends). An item already in the list is not inserted twice.
  void InsertItem(int Index, TNvItem *Item);

  std::vector<int16_t> &TickSpacing() { return FTickSpacing; }
  const std::vector<int16_t> &TickSpacing() const { return FTickSpacing; }
  // One byte per staff; bit 0: two voices with shifted rests.
  std::vector<uint8_t> &StaffFlags() { return FStaffFlags; }
  // The notes of the measure's beam groups (not owned).
  std::vector<TNvItem *> &BeamList() { return FBeamList; }
  const std::vector<TNvItem *> &BeamList() const { return FBeamList; }

  // The measure-column record of the last layout (not owned).
  TNvCalcColumn *CalcColumn = nullptr;

  // Frees the items and copies block, tick spacing and items (the per-staff
  // flags are not copied). Other sources: TPersistent's rule.
  void Assign(const TPersistent &Source) override;

  // TNvItemOwner
  uint8_t OwnerType() const override { return kMeasureOwnerType; }
  TNvMeasure *OwnerAsMeasure() override { return this; }
  TNvVoiceAddress VoiceAddressOf(uint8_t StaffVoice) const override;
  void ItemCreated(TNvItem &Item) override { FItems.Attach(&Item); }
  void ItemDestroyed(TNvItem &Item) noexcept override;

private:
  friend class TNvPart;
  explicit TNvMeasure(TNvPart *Part);

  TNvPart *FPart;
  int FIndex = 0;
  TNvFixedBlock<BlockSize> FBlock;
  TNvItemList FItems;
  std::vector<int16_t> FTickSpacing;
  std::vector<uint8_t> FStaffFlags;
  std::vector<TNvItem *> FBeamList;
};

// Copies Source's items into Target through the factory (items of codes
// that make no item are skipped); Target's list is unsuspended meanwhile.
void CopyItems(const TNvItemList &Source, TNvItemList &Target, TNvItemOwner &TargetOwner);

} // namespace nv
