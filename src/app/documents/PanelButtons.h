// The small flat buttons of the document tab's and second window's panels:
// 16 x 16, black-bordered, a character or two for a picture, the hint shown.
#pragma once

namespace nv {

class TComponent;
class TKaCharButton;
class TWinControl;

TKaCharButton *NewPanelButton(TComponent *Owner, TWinControl *Parent, const char *Name,
                              const char *Hint, const char *Caption, int Left);

} // namespace nv
