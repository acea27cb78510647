// What model code asks of the layout beside TNvScore's own Recalculate and
// RecalculatePiece: the score's record pools, what a measure-column record
// says about time and clefs, and the steps an importer runs once it has
// built a piece's measures. Declared here so that the model never includes
// a layout header; the layout defines them (src/layout: NvCalcPools.cpp,
// NvColumnQueries.cpp, NvColumnBuilder.cpp, NvContentDistances.cpp). The
// layout's records stay opaque on this side.
//
// Main thread only.
#pragma once

#include <cstdint>

namespace nv {

class TNvLayoutPools;
class TNvMark;
class TNvPiece;
class TNvScore;
struct TNvCalcColumn;

// --- The score's record pools ---

// The score owns its pools but sees them only as an opaque type.
TNvLayoutPools *CreateLayoutPools();
void DestroyLayoutPools(TNvLayoutPools *Pools) noexcept;
// Makes the column records of pieces the score no longer holds reusable.
void ReleaseOrphanColumns(TNvLayoutPools &Pools, TNvScore &Score);

// --- A measure-column record, read ---

// The time a column record holds: the measure index it was built for, its
// own signature (numerator x 256 + denominator, 0 = none) and length in
// ticks, the ones it carries on to later indexes, and the time-signature
// mark in force.
struct TNvColumnTime
{
  int MeasureIndex = 0;
  uint16_t Signature = 0;
  int Length = 0;
  uint16_t CarriedSignature = 0;
  int CarriedLength = 0;
  const TNvMark *TimeMark = nullptr;
};
TNvColumnTime ColumnTime(const TNvCalcColumn &Column);

// The clef records of a part's staff in a column, in order (the first is the
// carried clef): their count, 0 for a part or staff the record lacks, and the
// clef mark of one, nullptr where that record holds no mark.
int ColumnClefCount(const TNvCalcColumn &Column, int Part, int Staff);
const TNvMark *ColumnClef(const TNvCalcColumn &Column, int Part, int Staff, int Index);

// --- An importer's finishing step ---

// Lays out measure MeasureIndex of piece PieceIndex across its parts into
// that index's measure-column record. Answers whether the piece has a model
// column at the index or some part has a measure there; false for a piece
// index out of range, an index outside 0..65535, and a piece without staves.
// An exception of a step reaches the caller; the measuring canvas is
// released either way.
bool BuildColumn(TNvScore &Score, int PieceIndex, int MeasureIndex);

// Room between staves for what they hold: adds the room that the built
// columns of Piece need between its staves to the piece's staff-line
// spacing, for every system the piece can have (never less than a staff-line
// offset already holds). Returns the room the first staff needs above its
// top line, with the clearance, in internal units: what stands above the
// first system decides it.
int FitStaffDistancesToContent(TNvScore &Score, TNvPiece &Piece);

// Moves the marks that stand beside a staff (dynamics and hairpins, pedal
// marks, octave lines, trills and their wavy lines) out of the
// notes and stems of their staff over their time span, as the built columns
// of Piece place them: a mark over the staff's middle clears the highest of
// them and the top line, one under it the lowest and the bottom line. Only
// the mark's y offset changes, and only outward; the built records follow
// it, so that the staff distances fitted afterwards make room for it. The
// lyrics under a staff move down likewise, all of the staff's together, as
// far as the syllable over the lowest note or stem under it needs.
void KeepMarksClearOfNotes(TNvScore &Score, TNvPiece &Piece);

} // namespace nv
