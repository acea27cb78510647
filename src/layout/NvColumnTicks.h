// Where a column's ticks stand while a system is fitted: the widths before
// and after its music, the fixed extra of a gap and the x of a tick.
#pragma once

#include <algorithm>
#include <cstdint>

#include "layout/NvCalcRecords.h"
#include "layout/NvPaginate.h"
#include "model/score/NvScore.h"

namespace nv {

// The widths before a column's music (its start signs and the extras around
// them) and after it (its end signs).
inline int StartWidths(const TNvCalcColumn &Column)
{
  return Column.StartExtra1 + Column.SignsWidth() + Column.StartExtra2;
}

inline int EndWidths(const TNvCalcColumn &Column)
{
  return Column.EndWidths();
}

// The fixed extra of a gap: the note interval under a fixed number of
// columns per system or in a column with notes, else none.
inline int FixedExtra(const TNvPaginationRun &Run, const TNvCalcColumn &Column)
{
  return Run.Score.Align() > 100 || Column.ContentKind() >= 2 ? Run.NoteInterval : 0;
}

// The x of the nearest tick at or before Tick whose x is not 0, that of
// tick 0 when none.
inline int32_t FindTickX(const TNvCalcColumn &Column, int Tick)
{
  for (int T = std::min(Tick, Column.TickCapacity()); T > 0; --T)
    if (const int32_t X = Column.TickX(T); X != 0)
      return X;
  return Column.TickX(0);
}

} // namespace nv
