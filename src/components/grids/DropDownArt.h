// The small pictures of the drop-down value editors, drawn in code on the
// transparent colour (clFuchsia, the bottom-left pixel): the cell buttons'
// calendar, clock and calculator (14 x 12) and the calendar's step arrows
// (8 x 6, one or two triangles).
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
