// Braces, clefs, key signatures and time signatures.
#include "render/NvSymbolPainters.h"

namespace nv {

void PaintStaffStartSymbol(PagePaintContext &, const TNvCalcItem &)
{
}

} // namespace nv
