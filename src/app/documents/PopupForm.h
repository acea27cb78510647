// A small pop-up of the document tab: it closes when it loses the focus
// and frees itself when it closes.
#pragma once

#include "platform/gui/Forms.h"

namespace nv {

class TFPopupForm : public TForm
{
public:
  using TForm::TForm;

protected:
  void Deactivate() override
  {
    TForm::Deactivate();
    Close();
  }
  void DoClose(TCloseAction &Action) override
  {
    TForm::DoClose(Action);
    Action = caFree;
  }
};

} // namespace nv
