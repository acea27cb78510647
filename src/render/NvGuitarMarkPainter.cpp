// Guitar technique marks and bends.
#include "render/NvSymbolPainters.h"

namespace nv {

void PaintGuitarMark(PagePaintContext &, const TNvCalcItem &)
{
}

} // namespace nv
