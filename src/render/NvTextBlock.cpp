// Turned and aligned blocks of text lines (see NvTextBlock.h).
#include "render/NvTextBlock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/NvRoutins.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Fonts.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Numeric.h"
#include "render/NvPagePaint.h"
#include "render/NvPaintTools.h"

namespace nv {

namespace {

int RoundInt(double Value)
{
  return static_cast<int>(Round(Value));
}

} // namespace

int NormalAngle(int Angle)
{
  // The remainder keeps the sign of Angle, so -90 stays -90 here and becomes 270 below, while 450
  // gives 90.
  const int A = Angle % 360;
  return A < 0 ? A + 360 : A;
}

TPoint RotatedBlockShift(int Angle, int Width, int Height)
{
  // With y growing downward, a corner (x, y) turns to (x*C + y*S, -x*S + y*C). The shift is minus
  // the smallest x and the smallest y among the four turned corners, and the quadrant decides
  // which corners hold them. A 100 by 20 block moves by (0, 100) at 90 degrees and by (100, 20) at
  // 180.
  const double Rad = Angle * std::numbers::pi / 180.0;
  const double C = std::cos(Rad), S = std::sin(Rad);
  const double W = Width, H = Height;
  if (Angle <= 90)
    return TPoint{0, RoundInt(W * S)};
  if (Angle <= 180)
    return TPoint{-RoundInt(W * C), -RoundInt(-W * S + H * C)};
  if (Angle <= 270)
    return TPoint{-RoundInt(W * C + H * S), -RoundInt(H * C)};
  return TPoint{-RoundInt(H * S), 0};
}

int ScaledTextSize(const PagePaintContext &Context, int SizeByte, int Default)
{
  const int Points = SizeByte ? SizeByte : Default;
  // A size of zero or less is returned unscaled, so the minimum of one below applies only to real
  // sizes: 1 point at 50 percent would divide to 0.
  if (Context.Print || Points <= 0)
    return Points;
  return std::max(1, Points * Context.ScaleY / 100);
}

std::string FaceText(const TCanvas &Canvas, const std::string &Text)
{
  return IsMusicFace(Canvas.Font().Name()) ? Utf8ToCodePage(Text) : Text;
}

void DrawTextBlock(TCanvas &Canvas, const TRect &Box, const std::vector<std::string> &Texts,
                   int Alignment, int Angle)
{
  if (Texts.empty())
    return;
  std::vector<std::string> Lines;
  for (const std::string &Text : Texts)
    Lines.push_back(FaceText(Canvas, Text));
  const TFontData Kept = Canvas.Font().Data();
  const int A = NormalAngle(Angle);
  const int LineHeight = Canvas.TextHeight("A");
  std::vector<int> Widths;
  int Widest = 0;
  for (const std::string &Line : Lines) {
    // Widths and line height are taken in the upright font, so this has to come before the turned
    // font is set.
    Widths.push_back(Canvas.TextWidth(Line));
    Widest = std::max(Widest, Widths.back());
  }
  const TPoint Shift = RotatedBlockShift(A, Widest, LineHeight * static_cast<int>(Lines.size()));
  const double Rad = A * std::numbers::pi / 180.0;
  const double C = std::cos(Rad), S = std::sin(Rad);
  Canvas.Font().SetData(CreateRotatedFont(Canvas.Font(), A, 0));
  for (size_t I = 0; I < Lines.size(); ++I) {
    int Dx = 0;
    // A line wider than the box gets a negative offset: 120 in a box of 100 starts 10 to the left
    // when centred.
    if (Alignment == 1)
      Dx = (Box.Width() - Widths[I]) / 2;
    else if (Alignment == 2)
      Dx = Box.Width() - Widths[I];
    const int Dy = LineHeight * static_cast<int>(I);
    if (A == 0) {
      Canvas.TextOut(Box.Left + Dx, Box.Top + Dy, Lines[I]);
      continue;
    }
    // The font turns only the letters within a line, so each line's starting point must be turned
    // separately.
    const TPoint R = RotatePointCw(Dx, Dy, C, S);
    Canvas.TextOut(Box.Left + Shift.X + R.X, Box.Top + Shift.Y + R.Y, Lines[I]);
  }
  Canvas.Font().SetData(Kept);
}

} // namespace nv
