// What the rest of the system calls of the layout beside TNvScore::Recalculate
// and TNvScore::RecalculatePiece: building one measure column (declared with
// what the model asks of the layout), the length of a column without a time
// signature, pagination's entry, the score's layout pools and the spacing
// adjustments that pagination reads.
//
// These stand for members of TNvScore (BuildColumn, GetColumnLength,
// Paginate, SetStaffLineOffset, SetSystemIndent, SetSystemRightAdjust) and
// take the score as their first argument. Main thread only.
#pragma once

#include <cstdint>

#include "model/NvLayoutAccess.h" // BuildColumn

namespace nv {

class TNvLayoutPools;
class TNvPiece;
class TNvScore;
struct TNvCalcColumn;

// The length of a column record without a time signature in force: the
// latest end of the notes, rests, beat repeats and tuplets of the piece's
// measures at its index, at least 1. A record with a signature is left alone.
void GetColumnLength(const TNvScore &Score, const TNvPiece &Piece, TNvCalcColumn &Column);

// Pagination from page FromPage (layout/NvPaginate.cpp; a page beyond the
// laid-out ones continues after the last). The driver calls it after the
// columns are built and reports what it raises through the application's
// exception handler; the views are refreshed either way. Music beyond the
// page limit (1001 pages) raises.
void Paginate(TNvScore &Score, int FromPage);

// The pools behind the score's column and page records, made on first use
// and freed with the score's layout.
TNvLayoutPools &LayoutPools(TNvScore &Score);

// Spacing adjustments of the cursor's piece (part view: of the cursor's
// part): extra space above staff line Index, the left indent and the right
// adjustment of system Index. A negative Index is the cursor's staff line or
// system; Absolute replaces the stored amount, else Value is added (16-bit,
// wrapping). Without an active view nothing happens.
void SetStaffLineOffset(TNvScore &Score, int16_t Value, int Index, bool Absolute);
void SetSystemIndent(TNvScore &Score, int16_t Value, int Index, bool Absolute);
void SetSystemRightAdjust(TNvScore &Score, int16_t Value, int Index, bool Absolute);

} // namespace nv
