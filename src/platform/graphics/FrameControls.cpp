/*
 * Draws button faces, scroll arrows and bevelled edges from plain canvas lines, polygons and
 * fills. Frame3D is the base of every border here: it paints one-pixel rings and shrinks the
 * caller's rectangle past each, so successive calls nest inwards. DrawEdge picks the colour pairs
 * for those rings, while DrawFrameControl fills a face, borders it and puts an arrow on top. Only
 * DrawFrameControl saves and restores the canvas state; the other two leave pen or brush changed.
 */
#include "platform/graphics/FrameControls.h"

#include <algorithm>
#include <array>

namespace nv {

namespace {

// R is a copy, so the shrinking done by Frame3D does not reach the caller's rectangle.
void Edge(TCanvas &Canvas, TRect R, TColor TopLeft, TColor BottomRight)
{
  Frame3D(Canvas, R, TopLeft, BottomRight, 1);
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
  case TFrameControlKind::ScrollUp:
    P = {TPoint{X, Y - Size / 2}, TPoint{X - Size, Y + Size / 2}, TPoint{X + Size, Y + Size / 2}};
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
    Edge(Canvas, Rect, cl3DDkShadow, clBtnHighlight);
    Edge(Canvas, Inner, clBtnShadow, clBtnFace);
  } else {
    Edge(Canvas, Rect, clBtnHighlight, cl3DDkShadow);
    Edge(Canvas, Inner, clBtnFace, clBtnShadow);
  }
  if (Kind != TFrameControlKind::PushButton) {
    // A pushed control moves its arrow one pixel right and down, along with the swapped border
    // colours.
    const int Shift = State.Pushed ? 1 : 0;
    const int X = (Rect.Left + Rect.Right) / 2 + Shift;
    const int Y = (Rect.Top + Rect.Bottom) / 2 + Shift;
    // A quarter of the shorter side, so 16 by 20 gives 4; the floor of 2 keeps an arrow visible on
    // tiny controls.
    const int Size = std::max(2, std::min(Rect.Width(), Rect.Height()) / 4);
    if (State.Inactive) {
      // The light copy goes first, so that the shadow-coloured arrow covers it except along the
      // lower right.
      Arrow(Canvas, Kind, X + 1, Y + 1, Size, clBtnHighlight);
      Arrow(Canvas, Kind, X, Y, Size, clBtnShadow);
    } else
      Arrow(Canvas, Kind, X, Y, Size, clBlack);
  }
  Canvas.RestoreDC(Saved);
}

void Frame3D(TCanvas &Canvas, TRect &Rect, TColor TopColor, TColor BottomColor, int Width)
{
  TPen &Pen = Canvas.Pen();
  Pen.SetWidth(1);
  Pen.SetStyle(psSolid);
  // Stops early once a side is down to one pixel: a 5 by 5 Rect with Width 3 gets two rings and
  // ends as 1 by 1.
  for (int I = 0; I < Width && Rect.Width() > 1 && Rect.Height() > 1; ++I) {
    const int Right = Rect.Right - 1, Bottom = Rect.Bottom - 1;
    Pen.SetColor(TopColor);
    Canvas.MoveTo(Rect.Left, Bottom);
    Canvas.LineTo(Rect.Left, Rect.Top);
    Canvas.LineTo(Right, Rect.Top);
    Pen.SetColor(BottomColor);
    Canvas.LineTo(Right, Bottom);
    // Starting from the top right and running past Left, this colour also takes both corners
    // shared with the top and left lines.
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
  // Rect is by now the area inside the rings, so the fill leaves the edge intact.
  if (Fill && !Rect.IsEmpty()) {
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(clBtnFace);
    Canvas.FillRect(Rect);
  }
}

} // namespace nv
