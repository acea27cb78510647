/*
 * Works out the position as plain arithmetic in one function, and the other feeds it the measured
 * control, form and screen, then moves the form without resizing it.
 */
#include "app/main/PopupPlacement.h"

#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"

namespace nv {

namespace {

// The room kept free above the screen's bottom edge (a task bar).
constexpr int BottomMargin = 20;

} // namespace

TPoint PopupPlaceBelow(TPoint ControlBottomLeft, int ControlHeight, TSize Form, TSize Screen)
{
  const TPoint At = ControlBottomLeft;
  int Left = At.X + Form.cx > Screen.cx ? Screen.cx - Form.cx : At.X;
  int Top = At.Y;
  // On a 1080-high screen the limit is 1060: bottom 900 plus form 200 gives 1100, so with control
  // height 24 Top becomes 676.
  if (At.Y + Form.cy >= Screen.cy - BottomMargin) {
    Top = At.Y - ControlHeight - Form.cy;
    if (Top <= 0)
      Top = 0;
  }
  return {Left < 0 ? 0 : Left, Top < 0 ? 0 : Top};
}

void PlacePopupBelow(const TControl &Control, TCustomForm &Form)
{
  const TPoint At =
      PopupPlaceBelow(Control.ClientToScreen({0, Control.Height()}), Control.Height(),
                      {Form.Width(), Form.Height()}, {Screen().Width(), Screen().Height()});
  Form.SetBounds(At.X, At.Y, Form.Width(), Form.Height());
}

} // namespace nv
