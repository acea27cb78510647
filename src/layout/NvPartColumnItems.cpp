// The items of a part's measure that the walk hands to the units of rests,
// ties and slurs, grace groups, repeats, tuplets and tremolos, marks above
// and below the staff, texts, chord symbols and diagrams, user symbols and
// measure objects. Until those units lay them out, these steps leave the
// items without records; the walk has already checked their staff, voice
// and start where it decides by them.
#include "layout/NvPartColumn.h"

namespace nv {

void TNvPartWalk::LayoutStaffRest(TNvPause &)
{
}

void TNvPartWalk::LayoutGraceGroupItem(TNvVorschlag &)
{
}

void TNvPartWalk::LayoutBeatRepeat(TNvMark &)
{
}

void TNvPartWalk::LayoutMeasureRepeat(TNvMark &)
{
}

void TNvPartWalk::LayoutTuplet(TNvMark &)
{
}

void TNvPartWalk::LayoutArpeggio(TNvMark &)
{
}

void TNvPartWalk::LayoutStaffTremolo(TNvMark &)
{
}

void TNvPartWalk::LayoutOctaveLine(TNvMark &)
{
}

void TNvPartWalk::LayoutStaffObject(TNvItem &)
{
}

void TNvPartWalk::LayoutNoteTie(TNvLiga &, TNvNoteLayout &)
{
}

void TNvPartWalk::LayoutColumnLevelItem(TNvItem &)
{
}

} // namespace nv
