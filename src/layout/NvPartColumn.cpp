// LayoutPartColumn: the walk of one part's measure in the column being
// built (clefs, keys, heads, accidentals, dots, tablature frets, stems,
// flags, beams and the sounding data of the notes).
//
// Contract. The column builder calls it once per laid-out part, in part
// order, with CurrentPart and CurrentPartIndex set, after the column record
// is initialised, its column marks are laid out and the staff and voice
// lists are collected; the canvas measures the music font at 144 points. It
// sets Result when the part has a measure at MeasureIndex and never removes
// an item from the model (items at or after the column's length are laid
// out or skipped). The walk owns Measure, StaffSpace, TabLineDistance,
// BeamGroups (sized per measure), HeadOffset and the staff pitch state
// (InitStaffKeyTable per staff); for the tick group it keeps TickGroupTick,
// adds records with AddToTickGroup and calls LayoutChordMarks when the tick
// changes and after each staff, having filled HeadExtents from the heads,
// set each note's sounding key (Play.Key) and staff position
// (SetNoteStaffPosition) and, for key changes, their anchors and extra word.
//
// Until the walk is written this body only links the measure to the column
// and gives every note of the measure that starts inside the column its
// time slot, so that the column plays.
#include "layout/NvColumnBuild.h"
#include "model/NvMeasure.h"
#include "model/NvNotes.h"
#include "model/NvPart.h"

namespace nv {

void TNvColumnBuild::LayoutPartColumn()
{
  Measure = CurrentPart ? CurrentPart->GetMeasure(MeasureIndex) : nullptr;
  if (!Measure)
    return;
  Result = true;
  Measure->CalcColumn = Column;
  HeadExtents = {};
  BeamGroups.clear();
  for (TNvItem *Item : Measure->Items()) {
    auto *Note = dynamic_cast<TNvNote *>(Item);
    if (!Note || Note->ItemType() != itNote || Note->Start() >= Column->Length)
      continue;
    TNvTimeSlot &Slot = InsertTimeSlot(Note, Note->Start() + Note->PlayOffset(), true);
    Slot.Value = Note->PlayLength() ? Note->PlayLength() : Note->Length();
  }
}

} // namespace nv
