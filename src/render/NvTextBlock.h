// Blocks of text lines as page objects, lyrics and staff texts write them:
// each line aligned in its box, the whole block turned by an angle and
// shifted so that it stays at the box's corner, in a font turned with it.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/GraphicsTypes.h"

namespace nv {

class TCanvas;
struct PagePaintContext;

// An angle in degrees brought into 0..359.
int NormalAngle(int Angle);

// How far a block Width wide and Height high moves when it is turned by
// Angle degrees (0..359, counter-clockwise), so that the turned block
// starts at the box's top-left corner.
TPoint RotatedBlockShift(int Angle, int Width, int Height);

// A text size in points: SizeByte, or Default for 0; outside the print
// style times the vertical scale. A size that the zoom takes below one
// point stays at one (0 would be the platform's default size).
int ScaledTextSize(const PagePaintContext &Context, int SizeByte, int Default);

// Text as the canvas font takes it: a music face (the jazz face of chord
// symbols, music signs in staff texts) takes byte codes, so its UTF-8 text
// is turned into the code page's bytes; other faces take UTF-8 as it is.
std::string FaceText(const TCanvas &Canvas, const std::string &Text);

// Writes Lines in the canvas font, line i one "A" height below line i - 1,
// each moved right by its alignment in the box (1 centred, 2 right, other
// values left), the block turned by Angle degrees about the box's top-left
// corner. The canvas font is given back afterwards.
void DrawTextBlock(TCanvas &Canvas, const TRect &Box, const std::vector<std::string> &Lines,
                   int Alignment, int Angle);

} // namespace nv
