// The classic, unthemed look of raised and sunken things, drawn on any
// canvas: bevel frames (Frame3D) and edges; push buttons and scroll arrows,
// a raised face that sinks when pushed (flat when pushed and flat), with
// arrows greyed with a white copy when inactive.
#pragma once

#include "platform/graphics/Canvas.h"

namespace nv {

enum class TFrameControlKind
{
  PushButton,
  ScrollLeft,
  ScrollRight,
  ScrollUp,
  ScrollDown
};

struct TFrameControlState
{
  bool Inactive = false;
  bool Pushed = false;
  bool Flat = false;
};

void DrawFrameControl(TCanvas &Canvas, const TRect &Rect, TFrameControlKind Kind,
                      TFrameControlState State);

// Draws Width rings of a bevel inside Rect, the top and left in TopColor,
// the bottom and right in BottomColor, and moves Rect inside them.
void Frame3D(TCanvas &Canvas, TRect &Rect, TColor TopColor, TColor BottomColor, int Width);

enum class TEdge
{
  Raised,      // a button's outer and inner ring
  Sunken,      // a field's
  RaisedOuter, // one ring each
  SunkenOuter,
  RaisedInner,
  SunkenInner,
  Flat // one ring in the shadow colour
};
// Draws the edge inside Rect and moves Rect inside it; Fill paints the
// middle in clBtnFace.
void DrawEdge(TCanvas &Canvas, TRect &Rect, TEdge Edge, bool Fill = false);

} // namespace nv
