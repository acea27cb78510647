// Barlines, repeats and measure marks.
#include "render/NvSymbolPainters.h"

namespace nv {

void PaintMeasureMark(PagePaintContext &, const TNvCalcItem &)
{
}

} // namespace nv
