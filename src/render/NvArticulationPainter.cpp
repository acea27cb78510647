// Articulations, ornaments and chord marks.
#include "render/NvSymbolPainters.h"

namespace nv {

void PaintArticulation(PagePaintContext &, const TNvCalcItem &)
{
}

} // namespace nv
