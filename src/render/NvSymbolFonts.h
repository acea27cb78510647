// Small drawing services of the page painter: layout rectangles to device
// rectangles, the music font of a glyph, text written on its baseline,
// enclosures around a symbol. Music-font text is byte codes, one glyph per
// byte.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/GraphicsTypes.h"

namespace nv {

class TCanvas;
class TNvMark;
struct PagePaintContext;

// A layout rectangle (internal units) on the device: each edge times its
// scale, divided by 100 and then by 8, toward zero.
TRect ScaleRect(const PagePaintContext &Context, const TRect &Rect);
// The same with the context's object size percent as a further factor.
TRect ScaleRectBy(const PagePaintContext &Context, const TRect &Rect);

// The canvas font's face for a glyph of the item's font index: that entry of
// the score's music-font list, the list's first beyond it (the first music
// face when the list is empty). The caller sets the size.
void SelectSymbolFont(PagePaintContext &Context, int FontIndex);

// Writes Text in the canvas font with its baseline on Y.
void TextOutBaseline(TCanvas &Canvas, int X, int Y, const std::string &Text);

// One music glyph: the glyph slot takes Code, the face of FontIndex at Size
// points in the colour, written with its baseline on Y.
void DrawSymbolGlyph(PagePaintContext &Context, int FontIndex, int Size, TColor Color, int X, int Y,
                     uint8_t Code);

// The bracket or brace of a staff group (a brace mark) over the group's
// device rectangle: kind 1 a square bracket with wings (at SizePercent),
// kind 2 a thin bar, other kinds the brace glyph stretched to the group's
// height.
void DrawStaffBracket(PagePaintContext &Context, const TNvMark &Item, const TRect &Rect,
                      int SizePercent);

// An opening sign at (X1, Y1) and the closing one at (X2, Y2) in the face the
// caller selected at the 8-unit symbol size times SizePercent: kind 1
// parentheses, 2 brackets, 3 braces; other kinds nothing.
void DrawEnclosure(PagePaintContext &Context, int Kind, int X1, int Y1, int X2, int Y2,
                   int SizePercent);

} // namespace nv
