/*
 * Creates, names, parents and positions one panel button in a single call, with Left as the only
 * coordinate that varies, so callers place buttons side by side.
 */
#include "app/documents/PanelButtons.h"

#include "components/controls/KaCharButton.h"

namespace nv {

TKaCharButton *NewPanelButton(TComponent *Owner, TWinControl *Parent, const char *Name,
                              const char *Hint, const char *Caption, int Left)
{
  auto *B = new TKaCharButton(Owner);
  B->SetName(Name);
  B->SetParent(Parent);
  B->SetHint(Hint);
  B->SetShowHint(true);
  B->SetFlat(true);
  B->SetBlackBorder(true);
  B->SetCaption(Caption);
  B->SetBounds(Left, 0, 16, 16);
  return B;
}

} // namespace nv
