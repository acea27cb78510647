// Services shared by the units that lay out the marks of a staff walk
// (tuplets, repeats, grace groups, tremolos).
#pragma once

namespace nv {

class TNvMark;
class TNvPart;
class TNvPartWalk;
class TNvStaff;
class TNvVoice;

// Stores the voice address and the voice of Mark on Staff of Part from its
// staff-and-voice byte; a voice number the staff does not have takes the
// staff's first voice. Answers the voice (nullptr for a staff without one).
TNvVoice *AddressMarkVoice(TNvMark &Mark, TNvStaff &Staff, const TNvPart &Part);

// The record and box of a tremolo attached to a note (the column-level
// pass, with the mark's staff made current).
void LayoutNoteTremolo(TNvPartWalk &Walk, TNvMark &Mark);

} // namespace nv
