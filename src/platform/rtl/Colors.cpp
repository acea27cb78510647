/*
 * Resolves a stored colour to plain $00BBGGRR by table lookup or by masking.
 */
#include "platform/rtl/Colors.h"

#include <array>

namespace nv {

TColor ColorToRGB(TColor Color)
{
  // The classic desktop scheme, indexed by system colour number.
  static constexpr std::array<TColor, 25> SystemColors = {
      0xC8C8C8, 0x984E00, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000, 0x000000,
      0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4, 0x808080, 0x808080,
      0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000, 0xE1FFFF};
  if ((Color & 0xFF000000) == clSysColor) {
    // clBtnFace, 0xFF00000F, picks entry 15, 0xC8D0D4; an index of 25 or more gives black.
    const TColor Index = Color & 0xFF;
    return Index < SystemColors.size() ? SystemColors[Index] : clBlack;
  }
  // Tested before the mask, which would turn clNone into white.
  if (Color == clNone || Color == clDefault)
    return clBlack;
  return Color & 0x00FFFFFF;
}

} // namespace nv
