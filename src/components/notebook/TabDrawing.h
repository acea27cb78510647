// The drawing pieces of the notebook's tabs: the outline of a tab, text
// turned by an angle and centred in a rectangle, and the etched and
// bevelled frames (captions are cut to fit by CutWithDots, TextFit.h).
#pragma once

#include "platform/graphics/GraphicsTypes.h"

#include <array>
#include <functional>
#include <string>

namespace nv {

class TCanvas;

// The edge of the control a tab strip lies on: the tab hangs off its page
// toward it.
enum class TTabEdge
{
  Left,
  Top,
  Right,
  Bottom
};

// The ten points of a tab's outline in the rectangle R: on the free side the
// corners are cut by three one-pixel steps; on the page side the outline
// reaches Join pixels into the page and widens along the strip by Before
// ahead of the tab (toward the strip's start) and by After behind it.
std::array<TPoint, 10> TabOutline(TTabEdge Edge, const TRect &R, int Before, int After, int Join);


// Alignments of DrawRotatedText: none, right or bottom, centred.
constexpr int TextAlignNone = 0;
constexpr int TextAlignFar = 1;
constexpr int TextAlignCentre = 2;
// Where a text of the size given (unturned), turned by Angle degrees
// counter-clockwise, is written so that it lies in R as aligned.
TPoint RotatedTextOrigin(int Angle, TSize Text, int HAlign, int VAlign, const TRect &R);
// Writes the text so, in the canvas's font turned by the angle; the canvas
// keeps its font.
void DrawRotatedText(TCanvas &Canvas, const std::string &Text, int Angle, int HAlign, int VAlign,
                     const TRect &R);

// An etched frame in black and white around (L, T, R, B).
void DrawRoundTabFrame(TCanvas &Canvas, int L, int T, int R, int B);
// The light edges (left, top) and the shadow edges (right, bottom) of R.
void DrawBevelFrame(TCanvas &Canvas, const TRect &R, TColor Light, TColor Shadow);

} // namespace nv
