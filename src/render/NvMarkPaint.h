// What the mark painters (measure marks, line marks, articulations, guitar
// marks) share beyond the symbol handlers' tools (NvPaintTools.h): the unit
// widths at a record's size, device lengths, the active-voice colour of a
// mark, text fonts, bracket pairs, pens and the wave of wavy lines and
// trills. Everything draws in page device pixels on the context's canvas.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/PenBrush.h"

namespace nv {

class TCanvas;
class TNvItem;
class TNvMark;
struct PagePaintContext;
struct TNvCalcItem;
struct TNvVoiceAddress;

// Unit widths s(k) at a record's size percent, device pixels.
struct TMarkUnits
{
  int Half = 0;
  int One = 0;
  int ThreeHalves = 0;
  int Two = 0;
  int Three = 0;
  int Four = 0;
  int Six = 0;
  int Eight = 0;
};
TMarkUnits MarkUnits(const PagePaintContext &Context, int SizePercent);

// Lengths in internal units on the device, vertical and horizontal:
// scaled, truncated, then shifted right by 3 (toward minus infinity).
int DeviceY(const PagePaintContext &Context, int32_t Value);
int DeviceX(const PagePaintContext &Context, int32_t Value);

// The colour of an item of a voice: its own colour, or grey under
// dsActiveVoice outside the cursor's voice: by staff, voice in the staff,
// part and piece, or, ByFlatVoice, by flat voice index, part and piece as
// notes are.
TColor ActiveVoiceColor(const PagePaintContext &Context, const TNvItem &Item,
                        const TNvVoiceAddress &Address, TColor Color, bool ByFlatVoice = false);
// The same for a mark.
TColor ActiveVoiceColor(const PagePaintContext &Context, const TNvMark &Mark,
                        bool ByFlatVoice = false);

// Selects a text font on the canvas: the face (the score's text-font slot
// when FontName is empty), the style set of a stored style byte, the size
// in points and the colour; the brush becomes clear.
void SelectTextFont(PagePaintContext &Context, const std::string &FontName, uint8_t Style, int Slot,
                    int Size, TColor Color);
// The same with the mark's font name and style, at Nominal units of the
// record's size.
void SelectMarkFont(PagePaintContext &Context, const TNvMark &Mark, const TNvCalcItem &Record,
                    int Slot, int Nominal, TColor Color);

// The bracket pair that bits 2-3 of the mark's flags ask for (1 parentheses,
// 2 brackets, 3 braces): in the mark's text font (slot 0 without a font
// name) at the 8-unit size scaled by the record's size, in the canvas
// font's colour, the opening sign's top-left at Open, the closing one's at
// Close.
void DrawBracketPair(PagePaintContext &Context, const TNvMark &Mark, const TNvCalcItem &Record,
                     TPoint Open, TPoint Close);

// One music glyph of the mark's font at Nominal units of the record's size,
// plain, its baseline at (X, Y). Code 0 draws nothing.
void DrawMarkGlyph(PagePaintContext &Context, const TNvMark &Mark, const TNvCalcItem &Record,
                   uint8_t Code, int Nominal, TColor Color, int X, int Y);

// A pen style from a stored style byte: 0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot, 5 none; a byte beyond them draws solid.
TPenStyle PenStyleOf(uint8_t Style);
// Sets the canvas pen.
void SetPen(TCanvas &Canvas, TColor Color, int Width, TPenStyle Style = psSolid);
// Sets the canvas brush solid in the colour.
void SetSolidBrush(TCanvas &Canvas, TColor Color);
// One straight line in the current pen.
void DrawSegment(TCanvas &Canvas, TPoint From, TPoint To);

// The wave of wavy lines and trill extensions, in the pen's colour: thick
// falling strokes from StartX six units apart while they start before Right
// less six units, then thin rising strokes walking back to Limit. Kind 0 and
// 1 an engraved wave (1 twice as high), 2 an even zigzag of thin strokes.
// Six units count as at least one pixel, so the walk always ends. With a
// rise, the wave's axis falls by it from Limit to Right.
void DrawWave(TCanvas &Canvas, const TMarkUnits &S, int StartX, int Limit, int Right, int Y,
              int Kind, int Rise = 0);

// One mark record being painted: the record's bounds on the device, its
// units, the colour it draws in, and the axis y (the top of its anchors)
// and rise of line-type marks, both in device pixels.
struct TMarkPaint
{
  TMarkPaint(PagePaintContext &AContext, const TNvCalcItem &ARecord, const TNvMark &AMark,
             TColor AColor);

  PagePaintContext &Context;
  const TNvCalcItem &Record;
  const TNvMark &Mark;
  TCanvas &Canvas;
  TMarkUnits S;
  TRect Box;
  TColor Color;
  int Axis;
  int Rise;

  // The mark's text font at Nominal units, in the colour.
  void TextFont(int Slot, int Nominal);
  // A glyph of the mark's music font in the colour.
  void Glyph(uint8_t Code, int Nominal, int X, int Y);
  // The pen in the colour.
  void Pen(int Width, TPenStyle Style = psSolid);
  void SolidBrush();
};

} // namespace nv
