// The forms' looks. Until the skin engine is here, a form keeps the
// platform's own frame and colours: ApplyFormSkin gives it a plain designer
// that draws nothing, so the forms can already keep and use the designer
// they are given.
#pragma once

#include "platform/rtl/Classes.h"

namespace nv {

class TCustomForm;

class TKaFormDesigner : public TComponent
{
public:
  explicit TKaFormDesigner(TComponent *AOwner) : TComponent(AOwner) {}
  // The look given (0 Normal, 1 Main, 2 Small, 3 Tools, 4 Middle).
  int Style() const { return FStyle; }
  void SetStyle(int Value) { FStyle = Value; }

private:
  int FStyle = 0;
};

// A designer owned by Form for a style of 0..4; nullptr for any other value.
TKaFormDesigner *ApplyFormSkin(TCustomForm *Form, int Style);

} // namespace nv
