// Colour values as documents and settings store them: $00BBGGRR for a plain
// colour, $FF0000nn for system colour nn, and the two special values clNone
// and clDefault.
#pragma once

#include <cstdint>

namespace nv {

using TColor = std::uint32_t;

constexpr TColor RGB(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
  return static_cast<TColor>(R) | (static_cast<TColor>(G) << 8) | (static_cast<TColor>(B) << 16);
}
constexpr std::uint8_t GetRValue(TColor C)
{
  return static_cast<std::uint8_t>(C);
}
constexpr std::uint8_t GetGValue(TColor C)
{
  return static_cast<std::uint8_t>(C >> 8);
}
constexpr std::uint8_t GetBValue(TColor C)
{
  return static_cast<std::uint8_t>(C >> 16);
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colours: clSysColor | index.
constexpr TColor clSysColor = 0xFF000000;
constexpr TColor clScrollBar = clSysColor | 0;
constexpr TColor clBackground = clSysColor | 1;
constexpr TColor clActiveCaption = clSysColor | 2;
constexpr TColor clInactiveCaption = clSysColor | 3;
constexpr TColor clMenu = clSysColor | 4;
constexpr TColor clWindow = clSysColor | 5;
constexpr TColor clWindowFrame = clSysColor | 6;
constexpr TColor clMenuText = clSysColor | 7;
constexpr TColor clWindowText = clSysColor | 8;
constexpr TColor clCaptionText = clSysColor | 9;
constexpr TColor clActiveBorder = clSysColor | 10;
constexpr TColor clInactiveBorder = clSysColor | 11;
constexpr TColor clAppWorkSpace = clSysColor | 12;
constexpr TColor clHighlight = clSysColor | 13;
constexpr TColor clHighlightText = clSysColor | 14;
constexpr TColor clBtnFace = clSysColor | 15;
constexpr TColor clBtnShadow = clSysColor | 16;
constexpr TColor clGrayText = clSysColor | 17;
constexpr TColor clBtnText = clSysColor | 18;
constexpr TColor clInactiveCaptionText = clSysColor | 19;
constexpr TColor clBtnHighlight = clSysColor | 20;
constexpr TColor cl3DDkShadow = clSysColor | 21;
constexpr TColor cl3DLight = clSysColor | 22;
constexpr TColor clInfoText = clSysColor | 23;
constexpr TColor clInfoBk = clSysColor | 24;

// The plain $00BBGGRR value of a colour: system colours resolve to the
// classic desktop palette (a stable answer, the same on every machine);
// clNone and clDefault resolve to black; other values keep their low 24 bits.
TColor ColorToRGB(TColor Color);

} // namespace nv
