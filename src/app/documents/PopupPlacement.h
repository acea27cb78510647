// Where a pop-up form opens below the control it belongs to.
#pragma once

namespace nv {

class TControl;
class TCustomForm;

// Under Control's lower-left corner (screen coordinates), kept inside the
// screen: moved left at the right edge, and above the control when it would
// come within 20 pixels of the bottom.
void PlacePopupBelow(const TControl &Control, TCustomForm &Form);

} // namespace nv
