/*
 * Paints small pictures with plain canvas calls, chosen by image number. DrawTreeImages passes
 * Draw to DrawMaskedImages as a callback together with the image count, and Draw's switch picks
 * the shapes. Numbers without a case, 0 to 22 and 33, draw nothing, which keeps the later pictures
 * at their fixed places. Pen and brush settings stay on the canvas between calls, so cases that
 * widen the pen set it back to 1.
 */
#include "app/documents/TreeImages.h"

#include <vector>

#include "app/main/ToolbarArt.h"
#include "platform/graphics/Canvas.h"

namespace nv {

namespace {

// Colours hold blue in the high byte and red in the low one: Amber 0x30A8E8 is red E8, green A8,
// blue 30.
constexpr TColor Ink = 0x404040;
constexpr TColor Paper = 0xFFFFFF;
constexpr TColor Blue = 0xB46E1E;
constexpr TColor Amber = 0x30A8E8;
constexpr TColor Green = 0x3C9C3C;

void Line(TCanvas &C, int X1, int Y1, int X2, int Y2)
{
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
}

void Poly(TCanvas &C, const std::vector<TPoint> &Points)
{
  C.Polygon(Points);
}

void Colours(TCanvas &C, TColor Brush, TColor Pen)
{
  C.Brush().SetColor(Brush);
  C.Pen().SetColor(Pen);
}

// A filled note head with its stem up, head's left edge at X.
void Note(TCanvas &C, int X, int Y)
{
  Colours(C, Ink, Ink);
  C.Ellipse(X, Y, X + 6, Y + 5);
  // The stem runs along the head's right side, from its middle to 9 pixels above its top.
  Line(C, X + 5, Y + 2, X + 5, Y - 9);
}

void Speaker(TCanvas &C)
{
  Colours(C, Blue, Ink);
  Poly(C, {{1, 6}, {4, 6}, {8, 2}, {8, 14}, {4, 10}, {1, 10}});
}

void Draw(TCanvas &C, int Image)
{
  switch (Image) {
  case tiSection: // a bound book of music
    Colours(C, Amber, Ink);
    C.Rectangle(2, 1, 14, 15);
    Colours(C, Paper, Ink);
    C.Rectangle(5, 3, 12, 8);
    break;
  case tiPart: // a beamed pair of notes
    Note(C, 1, 11);
    Note(C, 8, 9);
    C.Pen().SetWidth(2);
    // The beam joins the two stems, which stand at x = 1 + 5 = 6 and x = 8 + 5 = 13.
    Line(C, 6, 3, 13, 1);
    C.Pen().SetWidth(1);
    break;
  case tiStaff:
    C.Pen().SetColor(Ink);
    // Y takes 3, 6, 9, 12 and 15, giving the five lines of a staff.
    for (int Y = 3; Y <= 15; Y += 3)
      Line(C, 0, Y, 16, Y);
    break;
  case tiInstrument: // a keyboard
    Colours(C, Paper, Ink);
    C.Rectangle(0, 3, 16, 13);
    for (int X = 3; X < 15; X += 3)
      Line(C, X, 3, X, 13);
    Colours(C, Ink, Ink);
    // The black keys start at 2, 5, 8 and 11. They are drawn after the separators at 3, 6, 9 and
    // 12 so that they cover the upper part of those lines.
    for (int X = 2; X < 14; X += 3)
      C.Rectangle(X, 3, X + 2, 9);
    break;
  case tiChannel: // a plug
    Colours(C, Green, Ink);
    C.Rectangle(4, 5, 12, 12);
    Line(C, 6, 1, 6, 5);
    Line(C, 10, 1, 10, 5);
    Line(C, 8, 12, 8, 16);
    break;
  case tiMute:
    Speaker(C);
    C.Pen().SetColor(0x2828C8);
    C.Pen().SetWidth(2);
    Line(C, 10, 5, 15, 11);
    Line(C, 15, 5, 10, 11);
    C.Pen().SetWidth(1);
    break;
  case tiVolume:
    Speaker(C);
    C.Brush().SetStyle(bsClear);
    C.Pen().SetColor(Ink);
    C.Arc(7, 4, 13, 12, 12, 4, 12, 12);
    C.Arc(7, 1, 16, 15, 15, 1, 15, 15);
    break;
  case tiPan: // left and right
    Colours(C, Blue, Blue);
    Poly(C, {{0, 8}, {5, 3}, {5, 13}});
    Poly(C, {{15, 8}, {10, 3}, {10, 13}});
    Line(C, 5, 8, 10, 8);
    break;
  case tiMoveUp:
    Colours(C, Blue, Blue);
    Poly(C, {{8, 2}, {14, 9}, {2, 9}});
    C.Rectangle(6, 9, 10, 14);
    break;
  case tiMoveDown:
    Colours(C, Blue, Blue);
    Poly(C, {{8, 14}, {14, 7}, {2, 7}});
    C.Rectangle(6, 2, 10, 7);
    break;
  case tiVoice:
    Note(C, 5, 10);
    break;
  }
}

} // namespace

void DrawTreeImages(TImageList &Images)
{
  DrawMaskedImages(Images, tiTreeImageCount, Draw);
}

} // namespace nv
