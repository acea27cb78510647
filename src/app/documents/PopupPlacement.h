// Where a pop-up form opens below the control it belongs to.
#pragma once

#include "platform/graphics/GraphicsTypes.h"

namespace nv {

class TControl;
class TCustomForm;

// Under Control's lower-left corner (screen coordinates), kept inside the
// screen: moved left at the right edge, and above the control when it would
// come within 20 pixels of the bottom.
void PlacePopupBelow(const TControl &Control, TCustomForm &Form);

// The same place as a sum: ControlBottomLeft on the screen, answering the
// form's top-left corner.
TPoint PopupPlaceBelow(TPoint ControlBottomLeft, int ControlHeight, TSize Form, TSize Screen);

} // namespace nv
