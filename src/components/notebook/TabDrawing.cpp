/*
 * Works out where a tab's outline and its turned caption lie and strokes the frames around tabs.
 * TabOutline and RotatedTextOrigin are plain arithmetic on rectangles and touch no canvas;
 * DrawRotatedText measures a text, asks RotatedTextOrigin for its starting point and writes it
 * there. The two frame functions draw directly and leave the pen in the colour they used last,
 * while DrawRotatedText puts the canvas's font back.
 */
#include "components/notebook/TabDrawing.h"

#include "platform/graphics/Canvas.h"
#include "platform/rtl/Numeric.h"

#include <cmath>
#include <numbers>

namespace nv {

std::array<TPoint, 10> TabOutline(TTabEdge Edge, const TRect &R, int Before, int After, int Join)
{
  const int p = R.Left;
  const int q = R.Top;
  const int r = R.Right;
  const int s = R.Bottom;
  const int E1 = Before;
  const int E2 = After;
  const int j = Join;
  switch (Edge) {
  case TTabEdge::Bottom:
    // The first and last points are the two on the page side, so a polyline through all ten leaves
    // that side open. With R = (10, 0, 60, 20), Before = After = 5 and Join = 1 it runs from (5,
    // -1) over (10, 17), (13, 20), (57, 20) and (60, 17) to (65, -1).
    return {{{p - E1, q - j},
             {p, s - 3},
             {p + 1, s - 2},
             {p + 2, s - 1},
             {p + 3, s},
             {r - 3, s},
             {r - 2, s - 1},
             {r - 1, s - 2},
             {r, s - 3},
             {r + E2, q - j}}};
  case TTabEdge::Top:
    return {{{p - E1, s + j},
             {p, q + 3},
             {p + 1, q + 2},
             {p + 2, q + 1},
             {p + 3, q},
             {r - 3, q},
             {r - 2, q + 1},
             {r - 1, q + 2},
             {r, q + 3},
             {r + E2, s + j}}};
  case TTabEdge::Right:
    // On vertical strips the walk starts at the After end and finishes at the Before end, the
    // reverse of the horizontal ones.
    return {{{p - j, s + E2},
             {r - 3, s},
             {r - 2, s - 1},
             {r - 1, s - 2},
             {r, s - 3},
             {r, q + 3},
             {r - 1, q + 2},
             {r - 2, q + 1},
             {r - 3, q},
             {p - j, q - E1}}};
  case TTabEdge::Left:
    break;
  }
  return {{{r + j, s + E2},
           {p + 3, s},
           {p + 2, s - 1},
           {p + 1, s - 2},
           {p, s - 3},
           {p, q + 3},
           {p + 1, q + 2},
           {p + 2, q + 1},
           {p + 3, q},
           {r + j, q - E1}}};
}

namespace {

double Sin(double Degrees)
{
  return std::sin(Degrees * std::numbers::pi / 180);
}

double Cos(double Degrees)
{
  return std::cos(Degrees * std::numbers::pi / 180);
}

int RoundInt(double Value)
{
  return int(Round(Value));
}

} // namespace

TPoint RotatedTextOrigin(int Angle, TSize Text, int HAlign, int VAlign, const TRect &R)
{
  // The remainder of a negative angle is negative in C++, hence the second step: -90 becomes 270.
  const int A = ((Angle % 360) + 360) % 360;
  const double W = Text.cx;
  const double H = Text.cy;
  TPoint P{R.Left, R.Top};
  // E is the text's tilt against the horizontal, 0 to 90 degrees; the size of the box around the
  // turned text follows from it alone.
  double E = 0;
  if (A < 90) {
    P.Y += std::abs(RoundInt(Sin(A) * W));
    E = A;
  } else if (A < 180) {
    P.X += std::abs(RoundInt(Cos(180 - A) * W));
    P.Y += std::abs(RoundInt(Sin(A - 90) * H + Sin(180 - A) * W));
    E = 180 - A;
  } else if (A < 270) {
    const double D = A - 180;
    P.X += std::abs(RoundInt(Cos(90 - D) * H + Cos(D) * W));
    P.Y += std::abs(RoundInt(Sin(90 - D) * H));
    E = D;
  } else {
    P.X += std::abs(RoundInt(Cos(A - 270) * H));
    E = 360 - A;
  }
  // A text of 40 x 10 at 90 degrees starts 40 below the top and fills a box 10 wide and 40 high.
  // Centred in an R of 20 x 100 it moves on by 5 and 30, to (Left + 5, Top + 70).
  const int BoxWidth = std::abs(RoundInt(Cos(E) * W + Cos(90 - E) * H));
  const int BoxHeight = std::abs(RoundInt(Sin(E) * W + Sin(90 - E) * H));
  if (HAlign == TextAlignFar)
    P.X += R.Width() - BoxWidth;
  else if (HAlign == TextAlignCentre)
    P.X += (R.Width() - BoxWidth) / 2;
  if (VAlign == TextAlignFar)
    P.Y += R.Height() - BoxHeight;
  else if (VAlign == TextAlignCentre)
    P.Y += (R.Height() - BoxHeight) / 2;
  return P;
}

void DrawRotatedText(TCanvas &Canvas, const std::string &Text, int Angle, int HAlign, int VAlign,
                     const TRect &R)
{
  // Measured before the font is turned, since RotatedTextOrigin expects the unturned size.
  const TPoint At = RotatedTextOrigin(Angle, Canvas.TextExtent(Text), HAlign, VAlign, R);
  const TFontData Kept = Canvas.Font().Data();
  TFontData Turned = Kept;
  // The orientation counts in tenths of a degree, so 90 is stored as 900.
  Turned.Orientation = (((Angle % 360) + 360) % 360) * 10;
  Canvas.Font().SetData(Turned);
  try {
    Canvas.TextOut(At.X, At.Y, Text);
  } catch (...) {
    Canvas.Font().SetData(Kept);
    throw;
  }
  Canvas.Font().SetData(Kept);
}

void DrawRoundTabFrame(TCanvas &Canvas, int L, int T, int R, int B)
{
  auto Line = [&](int X1, int Y1, int X2, int Y2) {
    Canvas.MoveTo(X1, Y1);
    Canvas.LineTo(X2, Y2);
  };
  Canvas.Pen().SetColor(clBlack);
  Line(L, B, L, T + 1);
  Canvas.SetPixel(L + 1, T + 1, clBlack);
  Line(L + 2, T, R, T);
  Line(R - 1, T + 1, R - 1, B - 2);
  Canvas.SetPixel(R - 2, B - 2, clBlack);
  Line(R - 3, B - 1, L + 1, B - 1);
  // The white lines repeat the black ones one pixel further right and down, which makes the
  // groove; they reach column R and row B themselves.
  Canvas.Pen().SetColor(clWhite);
  Line(L + 1, B - 1, L + 1, T + 3);
  Canvas.SetPixel(L + 2, T + 2, clWhite);
  Line(L + 3, T + 1, R - 1, T + 1);
  Line(R, T, R, B - 2);
  Canvas.SetPixel(R - 1, B - 1, clWhite);
  Line(R - 2, B, L, B);
}

void DrawBevelFrame(TCanvas &Canvas, const TRect &R, TColor Light, TColor Shadow)
{
  Canvas.Pen().SetColor(Light);
  const TPoint Lit[] = {{R.Left, R.Bottom - 2}, {R.Left, R.Top}, {R.Right - 2, R.Top}};
  Canvas.Polyline(Lit);
  Canvas.Pen().SetColor(Shadow);
  Canvas.Pen().SetWidth(1);
  // Both polylines meet at the top right and bottom left corners, and the shadow is drawn over the
  // light there.
  const TPoint Shaded[] = {
      {R.Right - 2, R.Top}, {R.Right - 2, R.Bottom - 2}, {R.Left, R.Bottom - 2}};
  Canvas.Polyline(Shaded);
}

} // namespace nv
