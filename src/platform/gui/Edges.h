// The classic drawing of raised and sunken things on a canvas: bevel frames
// (Frame3D), edges, push-button faces and the arrow buttons of scroll bars
// and combo boxes, in the system colours. The painted controls (panels,
// speed buttons, up-down buttons) and the components draw with these.
#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsTypes.h"

namespace nv {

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

// A push button's face: raised, or pressed (sunken, flat inside).
void DrawButtonFace(TCanvas &Canvas, const TRect &Rect, bool Pressed);

enum class TArrowDirection
{
  Left,
  Up,
  Right,
  Down
};
// An arrow button of a scroll bar or (Down) a combo box: a face with a
// triangle pointing that way, moved one pixel down and right while pushed,
// greyed when disabled.
void DrawArrowButton(TCanvas &Canvas, const TRect &Rect, TArrowDirection Direction, bool Pushed,
                     bool Enabled = true);

} // namespace nv
