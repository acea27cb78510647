// Where a pop-up form opens under the control it belongs to: below it, or
// above it when it would reach the bottom of the screen, kept on the
// screen at the right and top.
#pragma once

#include "platform/graphics/GraphicsTypes.h"

namespace nv {

class TControl;
class TCustomForm;

// ControlBottomLeft on the screen; answers the form's top-left corner.
TPoint PopupPlaceBelow(TPoint ControlBottomLeft, int ControlHeight, TSize Form, TSize Screen);

// Moves Form to its place under Control.
void PlacePopupBelow(const TControl &Control, TCustomForm &Form);

} // namespace nv
