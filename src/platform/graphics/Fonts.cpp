// Logical fonts: the size/height relation.
#include "platform/graphics/Fonts.h"

#include "platform/rtl/Numeric.h"

namespace nv {

int TFontData::Size() const
{
  return -MulDiv(Height, 72, PixelsPerInch > 0 ? PixelsPerInch : 96);
}

void TFont::SetSize(int Value)
{
  SetHeight(-MulDiv(Value, FData.PixelsPerInch > 0 ? FData.PixelsPerInch : 96, 72));
}

} // namespace nv
