// Text in a cell, shortened with "..." to the room it has.
#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/gui/StdCtrls.h"

#include <string>

namespace nv {

// Writes Text into Rect at Offset from the edge of its alignment (from
// the middle when centred), VOffset below the top. A text wider than the
// room loses trailing characters until it fits with "..." after it;
// nothing is drawn when the room (width less Offset) is below 0.
void DrawTextEllipsis(TCanvas &Canvas, const TRect &Rect, int Offset, TAlignment Alignment,
                      std::string Text, int VOffset);
// The text DrawTextEllipsis writes ("" when nothing).
std::string EllipsisText(const TCanvas &Canvas, int Room, std::string Text);

} // namespace nv
