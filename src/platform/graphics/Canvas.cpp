// The back-end independent part of the canvas.
#include "platform/graphics/Canvas.h"

namespace nv {

unsigned TCanvas::SetTextAlign(unsigned Flags)
{
  const unsigned Previous = FTextAlign;
  FTextAlign = Flags;
  return Previous;
}

void TCanvas::LineTo(int X, int Y)
{
  const TPoint To{X, Y};
  if (FPen.Style() != psClear)
    DrawLine(FPenPos, To);
  FPenPos = To;
}

void TCanvas::FillRect(const TRect &Rect)
{
  if (FBrush.Style() != bsClear && !Rect.IsEmpty())
    DrawFillRect(Rect);
}

void TCanvas::TextOut(int X, int Y, const std::string &Text)
{
  DrawText(X, Y, Text);
  FPenPos = TPoint{X + TextWidth(Text), Y};
}

} // namespace nv
