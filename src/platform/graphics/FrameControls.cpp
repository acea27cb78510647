#include "platform/graphics/FrameControls.h"

#include <algorithm>
#include <array>

namespace nv {

namespace {

constexpr TColor DarkShadow = 0x696969;

void Edge(TCanvas &Canvas, const TRect &R, TColor TopLeft, TColor BottomRight)
{
  Canvas.Pen().SetColor(TopLeft);
  Canvas.MoveTo(R.Left, R.Bottom - 1);
  Canvas.LineTo(R.Left, R.Top);
  Canvas.LineTo(R.Right - 1, R.Top);
  Canvas.Pen().SetColor(BottomRight);
  Canvas.LineTo(R.Right - 1, R.Bottom - 1);
  Canvas.LineTo(R.Left - 1, R.Bottom - 1);
}

// A filled triangle pointing Kind's way, centred on (X, Y).
void Arrow(TCanvas &Canvas, TFrameControlKind Kind, int X, int Y, int Size, TColor Color)
{
  std::array<TPoint, 3> P;
  switch (Kind) {
  case TFrameControlKind::ScrollLeft:
    P = {TPoint{X - Size / 2, Y}, TPoint{X + Size / 2, Y - Size}, TPoint{X + Size / 2, Y + Size}};
    break;
  case TFrameControlKind::ScrollRight:
    P = {TPoint{X + Size / 2, Y}, TPoint{X - Size / 2, Y - Size}, TPoint{X - Size / 2, Y + Size}};
    break;
  default:
    P = {TPoint{X, Y + Size / 2}, TPoint{X - Size, Y - Size / 2}, TPoint{X + Size, Y - Size / 2}};
    break;
  }
  Canvas.Pen().SetColor(Color);
  Canvas.Brush().SetColor(Color);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Polygon(P);
}

} // namespace

void DrawFrameControl(TCanvas &Canvas, const TRect &Rect, TFrameControlKind Kind,
                      TFrameControlState State)
{
  const int Saved = Canvas.SaveDC();
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(1);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clBtnFace);
  Canvas.FillRect(Rect);
  const TRect Inner{Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1};
  if (State.Pushed && State.Flat)
    Edge(Canvas, Rect, clBtnShadow, clBtnShadow);
  else if (State.Pushed) {
    Edge(Canvas, Rect, DarkShadow, clBtnHighlight);
    Edge(Canvas, Inner, clBtnShadow, clBtnFace);
  } else {
    Edge(Canvas, Rect, clBtnHighlight, DarkShadow);
    Edge(Canvas, Inner, clBtnFace, clBtnShadow);
  }
  if (Kind != TFrameControlKind::PushButton) {
    const int Shift = State.Pushed ? 1 : 0;
    const int X = (Rect.Left + Rect.Right) / 2 + Shift;
    const int Y = (Rect.Top + Rect.Bottom) / 2 + Shift;
    const int Size = std::max(2, std::min(Rect.Width(), Rect.Height()) / 4);
    if (State.Inactive) {
      Arrow(Canvas, Kind, X + 1, Y + 1, Size, clBtnHighlight);
      Arrow(Canvas, Kind, X, Y, Size, clBtnShadow);
    } else
      Arrow(Canvas, Kind, X, Y, Size, clBlack);
  }
  Canvas.RestoreDC(Saved);
}

} // namespace nv
