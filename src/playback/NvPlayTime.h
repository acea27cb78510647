// Play time within a measure column: its tempo segments time the ticks up
// to each segment's end (and the hold ticks of a fermata there) at the
// segment's rate; the ticks after the last segment run at the column's own
// rate. The view's play-time operations (TNvWindow::PositionToTime, ...)
// and the playback thread's start share these.
#pragma once

namespace nv {

class TNvMark;
class TNvPiece;
struct TNvCalcColumn;

// The column record of measure index Index as the last build made it;
// nullptr beyond the built columns.
TNvCalcColumn *BuiltColumn(const TNvPiece &Piece, int Index);

// A tempo mark's tempo in quarter notes per minute: (2^(9 - Kind) x its
// beats) / 128 for the note value code Kind (2 a quarter; kept to 0..9),
// with a dot half of that more, with two dots three quarters more, in
// 16 bits; 0 when it rounds to nothing.
int TempoOfMark(const TNvMark &Mark);

// The tempo a piece starts at, as the column builder times it: a stored 0
// plays at 60.
int PieceBaseTempo(const TNvPiece &Piece);

// Milliseconds from the column's start to Tick.
double ColumnTimeAt(const TNvCalcColumn &Column, int Tick);
// The tick that TimeMs into the column reaches (truncated), at most the
// column's length.
int ColumnTickAt(const TNvCalcColumn &Column, double TimeMs);

} // namespace nv
