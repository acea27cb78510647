// Ties, slurs and tuplet brackets.
#include "render/NvSymbolPainters.h"

namespace nv {

void PaintSpanSymbol(PagePaintContext &, const TNvCalcItem &)
{
}

} // namespace nv
