// Input delivered to a control as the toolkit delivers the user's, for tests
// that drive controls headless: each call sends one toolkit event to the
// control's window and returns after the control has handled it.
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/Keys.h"

#include <cstdint>
#include <string>

namespace nv {

class TBitmap;
class TScrollBar;

// A key press (with the text it types, "" for none) and a release. Shift
// holds the modifier keys.
void SendKeyDown(TWinControl &Control, std::uint16_t Key, TShiftState Shift = {},
                 const std::string &Text = "", bool AutoRepeat = false);
void SendKeyUp(TWinControl &Control, std::uint16_t Key, TShiftState Shift = {},
               bool AutoRepeat = false);
// Mouse input at client point (X, Y); Shift holds the modifier keys and the
// other buttons held down.
void SendMouseDown(TControl &Control, TMouseButton Button, TShiftState Shift, int X, int Y);
void SendMouseUp(TControl &Control, TMouseButton Button, TShiftState Shift, int X, int Y);
// The second press of a double click.
void SendDoubleClick(TControl &Control, TMouseButton Button, TShiftState Shift, int X, int Y);
void SendMouseMove(TControl &Control, TShiftState Shift, int X, int Y);
// Answers whether the control (or a parent) took the turn.
bool SendMouseWheel(TControl &Control, int WheelDelta, TShiftState Shift, int X, int Y);
void SendMouseEnter(TControl &Control);
void SendMouseLeave(TControl &Control);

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

} // namespace nv
