#include "app/documents/PopupPlacement.h"

#include <algorithm>

#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"

namespace nv {

void PlacePopupBelow(const TControl &Control, TCustomForm &Form)
{
  const TPoint Corner = Control.ClientToScreen(TPoint{0, Control.Height()});
  int Left = Corner.X;
  if (Left + Form.Width() > Screen().Width())
    Left = Screen().Width() - Form.Width();
  int Top = Corner.Y;
  if (Top + Form.Height() >= Screen().Height() - 20)
    Top = std::max(0, Top - Control.Height() - Form.Height());
  Form.SetBounds(std::max(Left, 0), std::max(Top, 0), Form.Width(), Form.Height());
}

} // namespace nv
