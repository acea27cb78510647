// Text metrics from the face's tables; see TextMeasure.h for the rules.
#include "platform/graphics/TextMeasure.h"

#include "platform/graphics/FontFaces.h"

#include <algorithm>

namespace nv {

// Resolves a logical font to a face and scales numbers from that face's tables to pixels. These
// functions keep nothing between calls: each resolves the font anew, and TextExtent does so twice,
// through TextWidth and GetTextMetrics.
TTextMetric GetTextMetrics(const TFontData &Font)
{
  const TResolvedFont R = ResolveFont(Font);
  TTextMetric M;
  M.tmWeight = Font.Style.Contains(fsBold) ? 700 : 400;
  M.tmItalic = Font.Style.Contains(fsItalic);
  M.tmUnderlined = Font.Style.Contains(fsUnderline);
  M.tmStruckOut = Font.Style.Contains(fsStrikeOut);
  // A charset named by the font wins; DEFAULT_CHARSET leaves the choice to the face.
  M.tmCharSet = Font.Charset != DEFAULT_CHARSET ? Font.Charset
                : R.ByteCodes                   ? SYMBOL_CHARSET
                                                : ANSI_CHARSET;
  M.tmDigitizedAspectX = M.tmDigitizedAspectY = Font.PixelsPerInch;
  // Without a face the style, charset and resolution set above still hold, and the sizes stay 0.
  if (!R.Face)
    return M;
  const TFaceTables &T = R.Face->Tables();
  M.tmAscent = R.Ascent();
  M.tmDescent = R.Descent();
  M.tmHeight = M.tmAscent + M.tmDescent;
  M.tmInternalLeading = M.tmHeight - R.Vertical(T.UnitsPerEm);
  // HheaDescender is negative below the baseline, so subtracting it adds. Win 1900 + 500 against
  // hhea 1800 and -400 gives 2400 - 2200 = 200; a line gap of 300 then leaves 100 units to scale,
  // and one of 150 leaves 0.
  const int Box = T.WinAscent + T.WinDescent - (T.HheaAscender - T.HheaDescender);
  M.tmExternalLeading = R.Vertical(std::max(0, T.HheaLineGap - Box));
  M.tmAveCharWidth = R.Horizontal(T.AvgCharWidth);
  M.tmMaxCharWidth = R.Horizontal(T.MaxAdvance);
  return M;
}

int TextAscent(const TFontData &Font)
{
  return ResolveFont(Font).Ascent();
}

int CharWidth(const TFontData &Font, char32_t Code)
{
  const TResolvedFont R = ResolveFont(Font);
  return R.Face ? R.Horizontal(R.Face->Tables().Advance(R.Face->GlyphFor(Code))) : 0;
}

int TextWidth(const TFontData &Font, const std::string &Text)
{
  return LayoutWidth(ResolveFont(Font), Text);
}

TSize TextExtent(const TFontData &Font, const std::string &Text)
{
  return TSize{TextWidth(Font, Text), GetTextMetrics(Font).tmHeight};
}

} // namespace nv
