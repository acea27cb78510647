// Lyrics, staff texts, part labels, chord symbols and chord diagrams.
#include "render/NvSymbolPainters.h"

namespace nv {

void PaintTextSymbol(PagePaintContext &, const TNvCalcItem &)
{
}

} // namespace nv
