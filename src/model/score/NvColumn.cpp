/*
 * Ties a column's life to its piece, which gets it through EnterColumn on creation and LeaveColumn
 * on destruction, and mends or copies its stored data in between.
 */
#include "model/score/NvColumn.h"

#include "model/score/NvMeasure.h"
#include "model/score/NvPiece.h"
#include "platform/rtl/Exceptions.h"

namespace nv {

TNvColumn::TNvColumn(TNvPiece *Piece) : FPiece(Piece)
{
}

TNvColumn *TNvColumn::Create(TNvPiece *Piece)
{
  if (!Piece)
    throw Exception("Is not owner of the Piece");
  auto *Column = new TNvColumn(Piece);
  Piece->EnterColumn(Column);
  return Column;
}

TNvColumn::~TNvColumn()
{
  // The marks go while ItemDestroyed can still reach a whole column.
  FItems.Clear();
  FPiece->LeaveColumn(this);
}

void TNvColumn::ValidateBlock()
{
  // The low byte is the denominator: 0x0404 passes, 0x0400 is cleared to 0.
  if (!ValidTimeSignature(TimeSignature()))
    FBlock.SetU16(14, 0);
  if (BarlinePenStyle() > MaxPenStyle)
    FBlock.SetU8(17, 0);
}

void TNvColumn::Assign(const TPersistent &Source)
{
  auto *Other = dynamic_cast<const TNvColumn *>(&Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  if (Other == this)
    return;
  FItems.Clear();
  FBlock = Other->FBlock;
  FTickSpacing = Other->FTickSpacing;
  CopyItems(Other->FItems, FItems, *this);
}

} // namespace nv
