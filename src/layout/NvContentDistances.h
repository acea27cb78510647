// Room between staves for what they hold. An imported score has no staff
// distances of its own (or only some): the gaps of the page setup would let
// ledger-line notes, lyrics and dynamics of one staff run into the next
// staff or system. Once the piece's columns are built, each staff's reach
// above its top line and below its bottom line is measured from its layout
// records, and the extra space above each staff line that this needs goes
// into the piece's staff-line spacing, for every system the piece can have.
#pragma once

namespace nv {

class TNvPiece;
class TNvScore;

// Adds the room that the built columns of Piece need between its staves
// (never less than a staff-line offset already holds). Returns the room the
// first staff needs above its top line, with the clearance, in internal
// units: what stands above the first system decides it.
int FitStaffDistancesToContent(TNvScore &Score, TNvPiece &Piece);

// Moves the marks that stand beside a staff (dynamics and hairpins, pedal
// marks, octave lines, trills and their wavy lines) out of the
// notes and stems of their staff over their time span, as the built columns
// of Piece place them: a mark over the staff's middle clears the highest of
// them and the top line, one under it the lowest and the bottom line. Only
// the mark's y offset changes, and only outward; the built records follow
// it, so that the staff distances fitted afterwards make room for it.
void KeepMarksClearOfNotes(TNvScore &Score, TNvPiece &Piece);

} // namespace nv
