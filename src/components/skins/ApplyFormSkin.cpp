/*
 * Gives a form a designer holding its style number, or creates nothing when the form is null or
 * the style out of range.
 */
#include "components/skins/ApplyFormSkin.h"

#include "platform/gui/Forms.h"

namespace nv {

TKaFormDesigner *ApplyFormSkin(TCustomForm *Form, int Style)
{
  if (!Form || Style < 0 || Style > 4)
    return nullptr;
  auto *Designer = new TKaFormDesigner(Form);
  Designer->SetName("FormDesigne");
  Designer->SetStyle(Style);
  return Designer;
}

} // namespace nv
