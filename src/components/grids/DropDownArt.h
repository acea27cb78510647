// The small pictures of the drop-down value editors, drawn in code: the
// cell buttons' calendar, clock and calculator (14 x 12, on the button
// face they are drawn on) and the calendar's step arrows (8 x 6, one or
// two triangles, on the transparent colour clFuchsia of a glyph strip).
#pragma once

#include "platform/graphics/Bitmap.h"

namespace nv {

enum class TCellGlyph
{
  Calendar,
  Clock,
  Calculator
};
void DrawCellGlyph(TBitmap &Bitmap, TCellGlyph Kind);
// Left: pointing left; Double: two triangles (a year's step).
void DrawStepArrow(TBitmap &Bitmap, bool Left, bool Double);

} // namespace nv
