// Tempo marks, swing indications and user symbols.
#include "render/NvSymbolPainters.h"

namespace nv {

void PaintTempoSymbol(PagePaintContext &, const TNvCalcItem &)
{
}

} // namespace nv
