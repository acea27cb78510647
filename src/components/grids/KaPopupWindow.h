// `TKaPopupWindow`: the base of the value editors that drop down under a
// grid's cell (calendar, time, calculator). It drops down over the owner
// control's window without taking the activation, so the keyboard focus
// stays in the cell's editor, which hands it its keys; it holds the edited
// value as a variant and reports its closing.
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Variants.h"

namespace nv {

// A value editor is done: mrOk accepts, mrCancel gives up.
using TKaResultEvent = TEvent<TModalResult>;
using TKaCloseUpEvent = TEvent<bool>;

class TKaPopupWindow : public TCustomControl
{
public:
  explicit TKaPopupWindow(TWinControl *AOwner);
  ~TKaPopupWindow() override;

  virtual TVariant GetValue() = 0;
  virtual void SetValue(const TVariant &Value) = 0;
  // Raises OnCloseUp.
  virtual void CloseUp(bool Accept);
  virtual std::string GetPopupText() { return ""; }
  // Repaints the owner control at once (the first change handler of the
  // panels, until a host installs its own).
  void InvalidateOwner();
  TWinControl *OwnerControl() const { return FOwnerControl; }

  // Keys that the host editor hands on while the window is dropped.
  virtual void PopupKeyDown(std::uint16_t &, TShiftState) {}
  virtual void PopupKeyPress(char32_t &) {}

  TKaCloseUpEvent OnCloseUp;
  // A left-button release over the window (client pixels); by default it
  // closes up, accepting when inside. The hosts put their own here.
  TMouseEvent OnPopupMouseUp;

protected:
  // A thin frame around the window; aligned controls stay inside it.
  void Paint() override;
  void AdjustClientRect(TRect &Rect) const override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  TWinControl *FOwnerControl;
};

// Sizes the pop-up and its controls by the screen's resolution (96 = as
// designed).
void ScaleForScreen(TControl &Control, int PixelsPerInch);

} // namespace nv
