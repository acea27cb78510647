// `TPopupWindow`: a painted control that is a window of its own floating
// above the program's forms, as menus and drop-down lists are. It has no
// frame, stays on top, is placed in screen pixels (SetBounds) and is never
// activated: clicking it leaves the keyboard focus and the activation where
// they are, so the form under it stays active.
//
// A pop-up that takes the keyboard (TakeKeyboard) hears the keys typed in
// the program's windows as if it had the focus, until it gives them back,
// hides, or loses them: a mouse press on a window of the program that is not
// a pop-up, or the program's deactivation, calls KeyboardLost. Release frees
// the pop-up later, from the message loop, so that its own handlers may ask
// for it. Main thread only.
#pragma once

#include "platform/gui/Controls.h"

#include <memory>

namespace nv {

class TPopupWindow : public TCustomControl
{
public:
  explicit TPopupWindow(TComponent *AOwner);
  ~TPopupWindow() override;

  // Only while shown.
  void TakeKeyboard();
  void GiveKeyboardBack();
  bool HasKeyboard() const;

  // Frees the pop-up once the message loop runs again (never twice).
  void Release();

protected:
  // The keyboard was taken from the pop-up (not by GiveKeyboardBack).
  virtual void KeyboardLost() {}
  void VisibleChanging(bool Value) override;

private:
  friend void NotePopupPress(TControl *Pressed);
  friend void NoteProgramDeactivated();
  static void TakeFromHolder();
  std::shared_ptr<TPopupWindow *> FSelf;
  bool FReleased = false;
};

} // namespace nv
