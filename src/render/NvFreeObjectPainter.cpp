// The free-object painter: one page object (text frame, picture, line,
// rectangle, arc, page mark) in its layer. Its figures come in later; for
// now an object draws nothing.
#include "render/NvPagePaint.h"
#include "render/NvSymbolPainters.h"

namespace nv {

void PaintFreeObject(PagePaintContext &Context, const TNvCalcItem &Record)
{
  (void)Context;
  (void)Record;
}

void PaintColumnObject(PagePaintContext &Context, const TNvCalcItem &Record)
{
  (void)Context;
  (void)Record;
}

} // namespace nv
