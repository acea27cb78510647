// Note heads, rests, accidentals, dots and note-attached signs.
#include "render/NvSymbolPainters.h"

namespace nv {

void PaintNoteSymbol(PagePaintContext &, const TNvCalcItem &)
{
}

} // namespace nv
