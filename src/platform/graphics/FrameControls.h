// Push buttons and scroll arrows of the classic, unthemed look, drawn on any
// canvas: a raised face that sinks when pushed (flat when pushed and flat),
// and arrows greyed with a white copy when inactive.
#pragma once

#include "platform/graphics/Canvas.h"

namespace nv {

enum class TFrameControlKind
{
  PushButton,
  ScrollLeft,
  ScrollRight,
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

} // namespace nv
