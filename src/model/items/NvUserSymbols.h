// TNvUserSymbol: a named drawing made of page objects (texts, pictures,
// lines, rectangles, ellipses, arcs, page marks), kept in the score's
// user-symbol list under its name and placed in the music by a user-symbol
// mark (type 160) that names it by its index in that list.
#pragma once

#include <cstdint>

#include "model/items/NvItem.h"
#include "model/score/NvFixedBlock.h"

namespace nv {

class TNvUserSymbol : public TPersistent, public TNvItemOwner
{
public:
  static constexpr uint16_t kBlockSize = 8;

  TNvUserSymbol() = default;
  ~TNvUserSymbol() override;

  // The symbol's box in internal units.
  uint16_t Width() const { return FBlock.U16(0); }
  void SetWidth(uint16_t V) { FBlock.SetU16(0, V); }
  uint16_t Height() const { return FBlock.U16(2); }
  void SetHeight(uint16_t V) { FBlock.SetU16(2, V); }
  TNvFixedBlock<kBlockSize> &Block() { return FBlock; }
  const TNvFixedBlock<kBlockSize> &Block() const { return FBlock; }
  uint16_t BlockSize() const { return kBlockSize; }

  // The page objects that draw the symbol, owned.
  const TNvItemList &Objects() const { return FObjects; }
  int ObjectCount() const { return FObjects.Count(); }
  TNvItem *GetObject(int Index) const { return FObjects.Items(Index); }
  // Frees every object.
  void Clear() { FObjects.Clear(); }

  // The symbol's record (its name is read before it by the score): the
  // block, then (V > 1) the item entries of its objects. Entries of other
  // item types (notes, marks) have no place in a symbol and are skipped.
  void LoadFromStream(TStream &Stream);
  // Whether a symbol takes an item of this type.
  static bool AcceptsObject(uint8_t Type);

  // TNvItemOwner
  uint8_t OwnerType() const override { return itNone; }
  void ItemCreated(TNvItem &Item) override { FObjects.Attach(&Item); }
  void ItemDestroyed(TNvItem &Item) noexcept override { FObjects.Remove(&Item); }

private:
  TNvFixedBlock<kBlockSize> FBlock;
  TNvItemList FObjects;
};

} // namespace nv
