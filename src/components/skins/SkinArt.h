// The skins' pictures, drawn in code in one quiet style: caption pieces as
// shaded bars, border pieces as bevelled bands, caption buttons as strips
// of four frames (normal, hover, pressed, inactive window) with their glyph.
#pragma once

#include "platform/graphics/GraphicsTypes.h"

namespace nv {

class TBitmap;
class TSkinPicture;

// The colours of a look.
struct TSkinPalette
{
  TColor CaptionTop, CaptionBottom;   // active caption, shaded top to bottom
  TColor InactiveTop, InactiveBottom; // inactive caption
  TColor Outline;                     // the outer line of frame and caption
  TColor Light;                       // the inner line of the border
};
// The blue-grey look of ordinary windows, and the dark one of tool panels.
const TSkinPalette &WindowPalette();
const TSkinPalette &ToolsPalette();

// Which end of the caption band a piece makes.
enum class TCaptionEnd
{
  Left,
  Centre,
  Right
};
void DrawCaptionPiece(TSkinPicture &Picture, int Width, int Height, TCaptionEnd End,
                      const TSkinPalette &Palette, bool Active);

// A border piece: an edge tile of the left, right or bottom side, or a
// corner; the same for active and inactive windows.
enum class TBorderPiece
{
  Left,
  Right,
  Bottom,
  LeftTop,
  RightTop,
  LeftBottom,
  RightBottom
};
void DrawBorderPiece(TSkinPicture &Picture, int Width, int Height, TBorderPiece Piece,
                     const TSkinPalette &Palette);

enum class TButtonGlyph
{
  Close,
  Minimize,
  Maximize,
  Restore,
  DockBack,
  Layout,
  Back,
  Forward
};
// A strip of four frames of Width x Height on the caption's shade, as the
// button stands Top pixels down in a band BandHeight high (drawn
// transparent, the bottom row's shade is left out: the band shows through).
void DrawButtonStrip(TSkinPicture &Picture, int Width, int Height, TButtonGlyph Glyph,
                     const TSkinPalette &Palette, int Top, int BandHeight);

// The same strip on a flat band of Band: a rounded chip of Chip with a
// white glyph (lighter under the mouse, darker pressed, greyed in an
// inactive window).
void DrawFlatButtonStrip(TSkinPicture &Picture, int Width, int Height, TButtonGlyph Glyph,
                         TColor Band, TColor Chip);

// The program's icon, 16 x 16, on a key colour.
const TSkinPicture &ProgramIcon();

} // namespace nv
