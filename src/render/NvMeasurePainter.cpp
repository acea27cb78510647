// The measure-column painter: the symbols of one column of a system. Its
// passes and symbol painters come in later; for now a column draws nothing
// beyond the staff lines and barline segments of the page painter.
#include "render/NvPagePaint.h"

namespace nv {

void PaintMeasureColumn(PagePaintContext &Context)
{
  (void)Context;
}

} // namespace nv
