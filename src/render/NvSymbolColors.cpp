// The colour rule of symbols of a staff voice (see NvSymbolColors.h).
#include "render/NvSymbolColors.h"

#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "render/NvPagePaint.h"
#include "render/NvPaintTools.h"
#include "view/NvWindow.h"

namespace nv {

bool GreyedStaffVoice(const PagePaintContext &Context, const TNvItem &Item,
                      const TNvVoiceAddress &Address, bool CompareStaff)
{
  const TNvWindow *Window = Context.Window;
  // Without a window there is no cursor to compare with, so nothing is greyed.
  if (!Window || Window->DataStyle() != dsActiveVoice)
    return false;
  const TNvViewCursor &Cursor = Window->Cursor();
  const TNvPart *Part = PartOf(Item);
  // A missing part or piece becomes -1, so the comparison below needs no null check.
  const int Piece = Part && Part->Piece() ? Part->Piece()->GetIndex() : -1;
  // With the cursor on voice 1, staff 0, an item at voice 1, staff 1 of the same part and piece is
  // greyed only if CompareStaff is set.
  return !(Address.StaffVoice == Cursor.Voice && (!CompareStaff || Address.Staff == Cursor.Staff) &&
           Address.Part == Cursor.Part && Piece == Cursor.Piece);
}

} // namespace nv
