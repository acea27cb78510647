// Input made by the program itself, delivered to a control as the toolkit
// delivers the user's: the tutor's clicks, keys and typed text, and the
// tests that drive controls without a screen. A Send call returns after the
// control has handled the event; a Post call queues it for the message loop,
// so that a click which opens a modal form does not hold the caller. Also
// the mouse pointer's position, which the tutor reads and moves.
//
// Coordinates are the control's client pixels; Shift holds the modifier
// keys and the other buttons held down. Main thread only.
#pragma once

#include "platform/graphics/GraphicsTypes.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Keys.h"

#include <cstdint>
#include <string>

namespace nv {

class TCustomForm;

// A key press (with the text it types, "" for none) and a release.
void SendKeyDown(TWinControl &Control, std::uint16_t Key, TShiftState Shift = {},
                 const std::string &Text = "", bool AutoRepeat = false);
void SendKeyUp(TWinControl &Control, std::uint16_t Key, TShiftState Shift = {},
               bool AutoRepeat = false);
// A typed character without a key (as a character message): the control's
// KeyPress hears it, its KeyDown nothing.
void SendChar(TWinControl &Control, char32_t Char);
void PostKeyDown(TWinControl &Control, std::uint16_t Key, TShiftState Shift = {},
                 const std::string &Text = "");
void PostChar(TWinControl &Control, char32_t Char);

void SendMouseDown(TControl &Control, TMouseButton Button, TShiftState Shift, int X, int Y);
void SendMouseUp(TControl &Control, TMouseButton Button, TShiftState Shift, int X, int Y);
// The second press of a double click.
void SendDoubleClick(TControl &Control, TMouseButton Button, TShiftState Shift, int X, int Y);
void SendMouseMove(TControl &Control, TShiftState Shift, int X, int Y);
// Answers whether the control (or a parent) took the turn.
bool SendMouseWheel(TControl &Control, int WheelDelta, TShiftState Shift, int X, int Y);
void SendMouseEnter(TControl &Control);
void SendMouseLeave(TControl &Control);
// A press and a release at (X, Y): a click.
void SendClick(TControl &Control, int X, int Y, TMouseButton Button = mbLeft);
// The centre of the control.
void SendClick(TControl &Control);
void PostMouseDown(TControl &Control, TMouseButton Button, TShiftState Shift, int X, int Y);
void PostMouseUp(TControl &Control, TMouseButton Button, TShiftState Shift, int X, int Y);
void PostClick(TControl &Control, int X, int Y, TMouseButton Button = mbLeft);

// Asks the form's window to close, as its close button does (the form's
// Close, later, from the message loop).
void PostCloseRequest(TCustomForm &Form);

// The mouse pointer in screen pixels.
TPoint CursorPos();
// Moves the pointer where the platform lets a program do so (X11); answers
// whether it moved there.
bool SetCursorPos(TPoint Point);

} // namespace nv
