/*
 * Works out the corner from plain numbers in one function, while the other gathers the screen
 * coordinates and moves the form without resizing it.
 */
#include "app/documents/PopupPlacement.h"

#include <algorithm>

#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"

namespace nv {

TPoint PopupPlaceBelow(TPoint ControlBottomLeft, int ControlHeight, TSize Form, TSize Screen)
{
  int Left = ControlBottomLeft.X;
  if (Left + Form.cx > Screen.cx)
    Left = Screen.cx - Form.cx;
  int Top = ControlBottomLeft.Y;
  // Screen 600 high, Top 500, form 100, control 20: 600 >= 580, so Top becomes 500 - 20 - 100 =
  // 380.
  if (Top + Form.cy >= Screen.cy - 20)
    Top = std::max(0, Top - ControlHeight - Form.cy);
  return {std::max(Left, 0), std::max(Top, 0)};
}

void PlacePopupBelow(const TControl &Control, TCustomForm &Form)
{
  const TPoint At =
      PopupPlaceBelow(Control.ClientToScreen(TPoint{0, Control.Height()}), Control.Height(),
                      {Form.Width(), Form.Height()}, {Screen().Width(), Screen().Height()});
  Form.SetBounds(At.X, At.Y, Form.Width(), Form.Height());
}

} // namespace nv
