// Objects placed inside a measure: user symbols, whose box is the named
// drawing's size and whose play instruction acts as a text direction's,
// and the free objects of the staff walk. Free objects (OLE objects, texts,
// pictures, lines, rectangles, arcs) carry no staff byte or start word of
// their own in the model: they stand on pages, and no reader puts them into
// a measure, so the staff walk leaves them without a record.
#include "layout/NvColumnBuild.h"
#include "layout/NvPartColumn.h"
#include "layout/NvStaffItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvUserSymbols.h"
#include "model/score/NvScore.h"

namespace nv {

void LayoutUserSymbol(TNvPartWalk &Walk, TNvMark &Mark)
{
  TNvColumnBuild &B = Walk.B;
  const TStringList &Symbols = B.Score.UserSymbols();
  const int Index = Mark.Value();
  const auto *Symbol =
      Index < Symbols.Count() ? ItemCast<const TNvUserSymbol>(Symbols.Objects(Index)) : nullptr;
  Mark.SetCalcItem(nullptr);
  Mark.MIDIData.clear();
  if (!Symbol)
    return;
  AddressMarkVoice(Mark, *B.CurrentStaff, Walk.Part);
  TNvCalcItem &Record = NewItemRecord(Walk, Mark, Mark.Start(), Mark.Size());
  const int W = Symbol->Width();
  Record.Bounds = B.ScaleColumnRect(TRect{-W / 2, 0, W, Symbol->Height()}, Record.Size);
  B.OffsetBox(Record.Bounds, Mark.XOffset(), Mark.YOffset());
  if (const TNvPlayInstruction *Instruction = Mark.PlayInstruction())
    ApplyPlayInstruction(Walk, Mark, Mark.Start(), *Instruction, Mark.MIDIData);
}

} // namespace nv
