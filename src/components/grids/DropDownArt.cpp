/*
 * Paints the small button pictures into bitmaps with plain canvas calls. Both entry points begin
 * with Ground, which sizes the bitmap, paints the whole of it and leaves the brush solid. The
 * later fills change only the brush colour and depend on that, so Ground has to run first.
 */
#include "components/grids/DropDownArt.h"

namespace nv {

namespace {

void Ground(TBitmap &B, int W, int H, TColor Color)
{
  B.SetSize(W, H);
  TCanvas &C = B.Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Color);
  C.FillRect(TRect{0, 0, W, H});
}

void Fill(TCanvas &C, TColor Color, const TRect &R)
{
  C.Brush().SetColor(Color);
  C.FillRect(R);
}

} // namespace

void DrawCellGlyph(TBitmap &B, TCellGlyph Kind)
{
  Ground(B, 14, 12, clBtnFace);
  TCanvas &C = B.Canvas();
  switch (Kind) {
  case TCellGlyph::Calendar:
    // A leaf with a red top and a grid of days.
    Fill(C, clBlack, TRect{1, 0, 13, 11});
    Fill(C, clWhite, TRect{2, 3, 12, 10});
    Fill(C, clRed, TRect{2, 1, 12, 3});
    for (int Y = 4; Y < 10; Y += 2)
      for (int X = 3; X < 12; X += 2)
        Fill(C, clGray, TRect{X, Y, X + 1, Y + 1});
    break;
  case TCellGlyph::Clock: {
    C.Pen().SetColor(clBlack);
    C.Brush().SetColor(clWhite);
    C.Ellipse(2, 0, 13, 11);
    C.MoveTo(7, 2);
    C.LineTo(7, 6);
    C.LineTo(10, 6);
    break;
  }
  case TCellGlyph::Calculator:
    Fill(C, clBlack, TRect{2, 0, 12, 12});
    Fill(C, RGBColor(160, 200, 160), TRect{3, 1, 11, 4});
    for (int Y = 5; Y < 11; Y += 2)
      for (int X = 3; X < 11; X += 3)
        Fill(C, clWhite, TRect{X, Y, X + 2, Y + 1});
    break;
  }
}

void DrawStepArrow(TBitmap &B, bool Left, bool Double)
{
  Ground(B, 8, 6, clFuchsia);
  TCanvas &C = B.Canvas();
  C.Pen().SetColor(clBlack);
  const int Count = Double ? 2 : 1;
  // One triangle covers columns 2 to 4, two cover 1 to 3 and 4 to 6, so both pictures stay within
  // the width of 8.
  const int Start = Double ? 1 : 2;
  for (int I = 0; I < Count; ++I)
    for (int Step = 0; Step < 3; ++Step) {
      // A triangle three pixels deep, its point towards the direction.
      const int X = Start + I * 3 + (Left ? Step : 2 - Step);
      // LineTo leaves out its end pixel, so steps 0, 1 and 2 draw columns 2, 4 and 6 pixels high,
      // the last filling the whole height.
      C.MoveTo(X, 2 - Step);
      C.LineTo(X, 4 + Step);
    }
}

} // namespace nv
