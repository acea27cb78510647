// Dynamics, hairpins and line marks.
#include "render/NvSymbolPainters.h"

namespace nv {

void PaintLineMark(PagePaintContext &, const TNvCalcItem &)
{
}

} // namespace nv
