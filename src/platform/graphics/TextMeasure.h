// Text metrics and widths of a logical font, as the layout measures them.
//
// Numbers come from the face's own tables, scaled without hinting, so they are
// the same on every machine. A length of v font units at an em of p pixels is
// MulDiv(v, p, unitsPerEm), rounded half away from zero:
// - tmAscent = usWinAscent, tmDescent = usWinDescent (OS/2), tmHeight their sum;
// - tmInternalLeading = tmHeight - the em; tmExternalLeading = the part of
//   hhea's line gap beyond the win box, max(0, lineGap - ((winAscent +
//   winDescent) - (ascender - descender)));
// - tmAveCharWidth = xAvgCharWidth (OS/2), tmMaxCharWidth = advanceWidthMax;
// - a text's width is the sum of the scaled advance widths (hmtx) of its
//   glyphs, without kerning: one byte is one glyph in a music face, UTF-8 in
//   the others.
// A positive font height is the cell (ascent + descent) and sets the scale to
// height / (winAscent + winDescent); a font Width stretches the horizontal
// numbers to Width / xAvgCharWidth. Fonts need the application object.
#pragma once

#include "platform/graphics/Fonts.h"
#include "platform/graphics/GraphicsTypes.h"

#include <string>

namespace nv {

struct TTextMetric
{
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmWeight = 400;
  int tmOverhang = 0;
  int tmDigitizedAspectX = 96;
  int tmDigitizedAspectY = 96;
  std::uint8_t tmItalic = 0;
  std::uint8_t tmUnderlined = 0;
  std::uint8_t tmStruckOut = 0;
  std::uint8_t tmCharSet = ANSI_CHARSET;
};

TTextMetric GetTextMetrics(const TFontData &Font);
// Its tmAscent alone (painters ask for it for every glyph they set on a
// baseline).
int TextAscent(const TFontData &Font);
// Advance width of one character code (a byte code in a music face).
int CharWidth(const TFontData &Font, char32_t Code);
int TextWidth(const TFontData &Font, const std::string &Text);
// Width and cell height (tmHeight) of a text.
TSize TextExtent(const TFontData &Font, const std::string &Text);

inline TTextMetric GetTextMetrics(const TFont &Font)
{
  return GetTextMetrics(Font.Data());
}
inline int TextAscent(const TFont &Font)
{
  return TextAscent(Font.Data());
}
inline int CharWidth(const TFont &Font, char32_t Code)
{
  return CharWidth(Font.Data(), Code);
}
inline int TextWidth(const TFont &Font, const std::string &Text)
{
  return TextWidth(Font.Data(), Text);
}
inline TSize TextExtent(const TFont &Font, const std::string &Text)
{
  return TextExtent(Font.Data(), Text);
}

} // namespace nv
