/*
 * Draws bevels as nested one-pixel rings and builds edges, button faces and arrow buttons from
 * them. Frame3D draws the rings: it shrinks the caller's rectangle by a pixel a side after each,
 * so a second call draws inside the first and the rest is the middle to fill. Pen and brush are
 * not restored, so the canvas comes back with changed settings.
 */
#include "platform/gui/Edges.h"

#include <algorithm>
#include <array>

namespace nv {

void Frame3D(TCanvas &Canvas, TRect &Rect, TColor TopColor, TColor BottomColor, int Width)
{
  TPen &Pen = Canvas.Pen();
  Pen.SetWidth(1);
  Pen.SetStyle(psSolid);
  // A ring needs at least 2 x 2 pixels: a 5 x 5 Rect with Width 3 gets two rings and ends as 1 x
  // 1.
  for (int I = 0; I < Width && Rect.Width() > 1 && Rect.Height() > 1; ++I) {
    const int Right = Rect.Right - 1, Bottom = Rect.Bottom - 1;
    Pen.SetColor(TopColor);
    Canvas.MoveTo(Rect.Left, Bottom);
    Canvas.LineTo(Rect.Left, Rect.Top);
    Canvas.LineTo(Right, Rect.Top);
    Pen.SetColor(BottomColor);
    Canvas.LineTo(Right, Bottom);
    // Running past the left edge covers the corner where the first line began, so that corner ends
    // in BottomColor.
    Canvas.LineTo(Rect.Left - 1, Bottom);
    Rect = TRect{Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1};
  }
}

void DrawEdge(TCanvas &Canvas, TRect &Rect, TEdge Edge, bool Fill)
{
  switch (Edge) {
  case TEdge::Raised:
    Frame3D(Canvas, Rect, cl3DLight, cl3DDkShadow, 1);
    Frame3D(Canvas, Rect, clBtnHighlight, clBtnShadow, 1);
    break;
  case TEdge::Sunken:
    Frame3D(Canvas, Rect, clBtnShadow, clBtnHighlight, 1);
    Frame3D(Canvas, Rect, cl3DDkShadow, cl3DLight, 1);
    break;
  case TEdge::RaisedOuter:
    Frame3D(Canvas, Rect, cl3DLight, cl3DDkShadow, 1);
    break;
  case TEdge::SunkenOuter:
    Frame3D(Canvas, Rect, clBtnShadow, clBtnHighlight, 1);
    break;
  case TEdge::RaisedInner:
    Frame3D(Canvas, Rect, clBtnHighlight, clBtnShadow, 1);
    break;
  case TEdge::SunkenInner:
    Frame3D(Canvas, Rect, cl3DDkShadow, cl3DLight, 1);
    break;
  case TEdge::Flat:
    Frame3D(Canvas, Rect, clBtnShadow, clBtnShadow, 1);
    break;
  }
  if (Fill && !Rect.IsEmpty()) {
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(clBtnFace);
    Canvas.FillRect(Rect);
  }
}

void DrawButtonFace(TCanvas &Canvas, const TRect &Rect, bool Pressed)
{
  // A copy, since the rings shrink it. Both states draw two rings, so the middle keeps its size
  // when pressed.
  TRect R = Rect;
  if (Pressed) {
    Frame3D(Canvas, R, cl3DDkShadow, cl3DDkShadow, 1);
    Frame3D(Canvas, R, clBtnShadow, clBtnShadow, 1);
  } else
    DrawEdge(Canvas, R, TEdge::Raised);
  if (!R.IsEmpty()) {
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(clBtnFace);
    Canvas.FillRect(R);
  }
}

void DrawArrowButton(TCanvas &Canvas, const TRect &Rect, TArrowDirection Direction, bool Pushed,
                     bool Enabled)
{
  DrawButtonFace(Canvas, Rect, Pushed);
  // A triangle of height h and base 2h - 1 at the centre.
  const int Side = std::min(Rect.Width(), Rect.Height());
  // In a 16 x 16 button at the origin, H is 4 and the centre (8, 8), so Down gives (5, 6), (11, 6)
  // and (8, 10). For an odd H the extra pixel goes to the tip.
  const int H = std::max(2, Side / 4);
  const int Shift = Pushed ? 1 : 0;
  const int Cx = (Rect.Left + Rect.Right) / 2 + Shift;
  const int Cy = (Rect.Top + Rect.Bottom) / 2 + Shift;
  std::array<TPoint, 3> P;
  switch (Direction) {
  case TArrowDirection::Up:
    P = {TPoint{Cx - H + 1, Cy + H / 2}, TPoint{Cx + H - 1, Cy + H / 2},
         TPoint{Cx, Cy - H / 2 - (H % 2)}};
    break;
  case TArrowDirection::Down:
    P = {TPoint{Cx - H + 1, Cy - H / 2}, TPoint{Cx + H - 1, Cy - H / 2},
         TPoint{Cx, Cy + H / 2 + (H % 2)}};
    break;
  case TArrowDirection::Left:
    P = {TPoint{Cx + H / 2, Cy - H + 1}, TPoint{Cx + H / 2, Cy + H - 1},
         TPoint{Cx - H / 2 - (H % 2), Cy}};
    break;
  case TArrowDirection::Right:
    P = {TPoint{Cx - H / 2, Cy - H + 1}, TPoint{Cx - H / 2, Cy + H - 1},
         TPoint{Cx + H / 2 + (H % 2), Cy}};
    break;
  }
  const TColor Ink = Enabled ? clBtnText : clGrayText;
  Canvas.Pen().SetColor(Ink);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(Ink);
  Canvas.Polygon(P);
}

} // namespace nv
