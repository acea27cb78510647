// The standard controls on the toolkit's own widgets: `TButton` (the
// default and cancel buttons of a form, with a modal result), `TLabel`,
// `TEdit`, `TCheckBox`, `TRadioButton`, `TGroupBox`, `TComboBox` (a drop-down
// list) and `TListBox`. Each shows its Caption or Text, raises OnClick when
// the user clicks or presses it, and OnChange when the user changes its
// value (not when code sets it).
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"

#include <string>

namespace nv {

class TButton : public TWinControl
{
public:
  explicit TButton(TComponent *AOwner);
  ~TButton() override;

  // Enter presses the default button of a form, Esc its cancel button.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  // A click gives the button's form this modal result first (mrNone: the
  // form goes on).
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }

  // Presses the button as a click would.
  void Click() override;
  // A focused button takes Enter itself.
  bool WantsDialogKey(std::uint16_t Key) const override;

protected:
  TButton(TComponent *AOwner, QWidget *Widget);
  void TextChanged() override;

private:
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
};

} // namespace nv
