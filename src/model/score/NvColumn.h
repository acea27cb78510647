// TNvColumn: the piece-wide record of one measure index - the time signature
// that starts there, the barline style, page and system breaks, and the
// column marks that belong to all parts at once.
#pragma once

#include <cstdint>
#include <vector>

#include "model/items/NvItem.h"
#include "model/score/NvFixedBlock.h"
#include "platform/rtl/Classes.h"

namespace nv {

class TNvPiece;
struct TNvCalcColumn;

class TNvColumn : public TPersistent, public TNvItemOwner
{
public:
  static constexpr uint16_t BlockSize = 36;
  static constexpr uint8_t MaxPenStyle = 5; // 0 solid .. 5 none

  // A new column at the end of the piece's list (unless the piece suspends
  // its lists); raises "Is not owner of the Piece" without a piece.
  static TNvColumn *Create(TNvPiece *Piece);
  ~TNvColumn() override;

  TNvPiece *Piece() const { return FPiece; }
  int GetIndex() const { return FIndex; }

  TNvFixedBlock<BlockSize> &Block() { return FBlock; }
  const TNvFixedBlock<BlockSize> &Block() const { return FBlock; }
  // Mends what a stored block cannot mean: a time signature word with a
  // denominator of 0 becomes 0 (none), a pen style above 5 becomes 0.
  void ValidateBlock();
  uint16_t PageBreaks() const { return FBlock.U16(10); }
  bool SystemBreak() const { return FBlock.U8(12) != 0; }
  uint16_t TimeSignature() const { return FBlock.U16(14); }
  uint8_t BarlineWidth() const { return FBlock.U8(16); }
  uint8_t BarlinePenStyle() const { return FBlock.U8(17); }
  int16_t EndSpacing() const { return FBlock.I16(32); }

  int ItemCount() const { return FItems.Count(); }
  TNvItem *GetItem(int Index) const { return FItems.Items(Index); }
  TNvItemList &Items() { return FItems; }

  std::vector<int16_t> &TickSpacing() { return FTickSpacing; }
  const std::vector<int16_t> &TickSpacing() const { return FTickSpacing; }

  // The measure-column record of the last layout (not owned).
  TNvCalcColumn *CalcColumn = nullptr;

  // Frees the column marks and copies block, tick spacing and marks.
  void Assign(const TPersistent &Source) override;

  // TNvItemOwner
  uint8_t OwnerType() const override { return itNone; }
  void ItemCreated(TNvItem &Item) override { FItems.Attach(&Item); }
  void ItemDestroyed(TNvItem &Item) noexcept override { FItems.Remove(&Item); }

private:
  friend class TNvPiece;
  explicit TNvColumn(TNvPiece *Piece);

  TNvPiece *FPiece;
  int FIndex = 0;
  TNvFixedBlock<BlockSize> FBlock;
  TNvItemList FItems;
  std::vector<int16_t> FTickSpacing;
};

// A time signature word (numerator x 256 + denominator) that a measure can
// have: 0 (none) or a word whose denominator is above 0.
constexpr bool ValidTimeSignature(uint16_t Word)
{
  return Word == 0 || (Word & 0xFF) != 0;
}

} // namespace nv
