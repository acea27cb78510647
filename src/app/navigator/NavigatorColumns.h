// The measure columns of a score's last layout in ruler order: every page,
// every system of the page, every column of the system, leaving out the
// systems of stand-alone pieces (they stand apart from the page flow) and
// the empty fillers after a piece's music, which the view does not show. The
// entries copy what the ruler needs, so none points into layout records
// that the next recalculation reuses.
#pragma once

#include <cstdint>
#include <vector>

namespace nv {

class TNvScore;

struct TNavigatorColumn
{
  int Page = 0;
  int Piece = 0;   // index in the score
  int Measure = 0; // measure index within the piece
  int MeasureNumber = 0;
  bool Rehearsal = false; // the column carries a rehearsal mark
  int RehearsalNumber = 0;
  std::uint8_t RehearsalStyle = 0;
};

std::vector<TNavigatorColumn> NavigatorColumns(TNvScore &Score);

// The running number of the column that shows Measure of Piece: the
// piece's first column plus the measure; -1 when the piece has no column.
int NavigatorColumnOf(const std::vector<TNavigatorColumn> &Columns, int Piece, int Measure);

} // namespace nv
