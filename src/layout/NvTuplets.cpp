// Tuplet marks of a staff: the record whose anchors hold the bracket's ends
// before the vertical placement sets them over or under the notes.
#include "layout/NvColumnBuild.h"
#include "layout/NvPartColumn.h"
#include "layout/NvStaffItems.h"
#include "model/items/NvMark.h"

namespace nv {

namespace {

// The bracket reaches this far past its first and last note.
constexpr int kTupletOverhang = 32;

} // namespace

void TNvPartWalk::LayoutTuplet(TNvMark &Mark)
{
  AddressMarkVoice(Mark, *B.CurrentStaff, Part);
  Mark.SetCalcItem(nullptr);
  TNvCalcItem &Record = NewRecord(&Mark, Mark.Size());
  Record.Tick = Mark.Start();
  ChainCalcItem(Mark, Record);
  TRect Ends = B.ScaleColumnRect(TRect{-kTupletOverhang, 0, Mark.XOffset() + kTupletOverhang, 0},
                                 Record.Size);
  B.OffsetBox(Ends, Mark.XOffset(), Mark.YOffset());
  Record.Anchors = Ends;
}

} // namespace nv
