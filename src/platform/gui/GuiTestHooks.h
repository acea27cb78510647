// What tests need beyond the program's own input (Input.h): the user's work
// on a scroll bar, window activation, and what the toolkit shows of a
// control. Each call returns after the control has handled it.
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/Input.h"
#include "platform/gui/Keys.h"

#include <cstdint>
#include <string>

namespace nv {

class TBitmap;
class TCustomForm;
class TScrollBar;

// What the user does to a scroll bar.
enum class TScrollBarAction
{
  LineDown,
  LineUp,
  PageDown,
  PageUp,
  Home,
  End
};
void SendScrollAction(TScrollBar &Bar, TScrollBarAction Action);
// Drags the thumb to Position and lets it go there (scTrack, scPosition,
// scEndScroll).
void DragScrollThumb(TScrollBar &Bar, int Position);

// Makes the control's window the active one, so keyboard focus can go to it.
void ActivateWindow(TControl &Control);
// What the screen shows of the control's window (its frame left out), as
// a real-window screenshot; an empty bitmap where the screen gives nothing.
void GrabFromScreen(TControl &Control, TBitmap &Bitmap);
// The hint text that the toolkit would show over the control.
std::string ShownHint(const TControl &Control);
// The shape of the mouse cursor over the control (the toolkit's number).
int CursorShapeOver(const TControl &Control);

// The form whose window a standard dialog opened now would belong to.
TCustomForm *DialogOwnerForm();

// How a toolkit dialog, run as the standard dialogs run theirs, ended.
enum class TDialogEnd
{
  Accepted,
  Rejected,
  Gone // freed during its loop (with the window it belonged to)
};
// Runs an empty toolkit dialog under DialogOwnerForm()'s window; it accepts
// itself after AcceptAfterMs milliseconds when that is not negative.
TDialogEnd RunToolkitDialog(int AcceptAfterMs);

// How often MessageBeep sounded since the program started.
int BeepCount();

// What the window manager is asked for a form's window.
struct TWindowTraits
{
  bool TopLevel = false;
  bool Frameless = false;
  bool ToolWindow = false;
  bool Dialog = false;
  bool StayOnTop = false;
  bool FixedSize = false;
  bool CloseButton = false;
  bool MinimizeButton = false;
  bool MaximizeButton = false;
  bool Modal = false;
  std::string Title;
};
TWindowTraits WindowTraitsOf(const TCustomForm &Form);

// Where the control's window stands in its parent's window (on the screen
// without a parent).
TRect WindowRectOf(const TControl &Control);
// Whether the window's outline holds the window pixel P (true everywhere
// without an outline of its own).
bool WindowOutlineHolds(const TCustomForm &Form, TPoint P);

} // namespace nv
