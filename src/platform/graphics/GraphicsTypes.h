// Colours, points, rectangles and sizes shared by the canvas, fonts and pictures.
#pragma once

#include <cstdint>

namespace nv {

// A colour as the stored documents hold it: $00BBGGRR; values with the high
// byte $80 name a system colour (resolved by ColorToRGB).
using TColor = std::int32_t;

constexpr TColor RGBColor(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
  return TColor(R) | (TColor(G) << 8) | (TColor(B) << 16);
}
constexpr std::uint8_t GetRValue(TColor C)
{
  return std::uint8_t(C & 0xFF);
}
constexpr std::uint8_t GetGValue(TColor C)
{
  return std::uint8_t((C >> 8) & 0xFF);
}
constexpr std::uint8_t GetBValue(TColor C)
{
  return std::uint8_t((C >> 16) & 0xFF);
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
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colours: the platform's indexes with the high byte $80.
constexpr TColor clSystemColor = TColor(0x80000000);
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoBk = clSystemColor | 24;

// The plain $00BBGGRR value of a colour: system colours take a fixed light
// theme, so drawings do not depend on the desktop; other high bytes are dropped.
constexpr TColor ColorToRGB(TColor C)
{
  if ((C & clSystemColor) != 0) {
    switch (C & 0xFF) {
    case 5:  // window background
    case 9:  // caption text
    case 14: // highlighted text
      return clWhite;
    case 13: // highlight
      return RGBColor(0x00, 0x78, 0xD7);
    case 15: // button face
      return RGBColor(0xF0, 0xF0, 0xF0);
    case 16: // button shadow
      return RGBColor(0xA0, 0xA0, 0xA0);
    case 17: // greyed text
      return RGBColor(0x6D, 0x6D, 0x6D);
    case 20: // button highlight
      return clWhite;
    case 21: // dark shadow of 3D elements
      return RGBColor(0x69, 0x69, 0x69);
    case 22: // light of 3D elements
      return RGBColor(0xE3, 0xE3, 0xE3);
    case 24: // hint background
      return RGBColor(0xFF, 0xFF, 0xE1);
    default: // texts and frames
      return clBlack;
    }
  }
  return C & 0xFFFFFF;
}

struct TPoint
{
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint &, const TPoint &) = default;
};

struct TSize
{
  int cx = 0;
  int cy = 0;
  friend bool operator==(const TSize &, const TSize &) = default;
};

// Right and bottom are exclusive, as on the platform.
struct TRect
{
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
  friend bool operator==(const TRect &, const TRect &) = default;
};

constexpr TRect Rect(int Left, int Top, int Right, int Bottom)
{
  return TRect{Left, Top, Right, Bottom};
}

} // namespace nv
