// Synthetic toolkit events: sent (handled at once) or posted (queued).
#include "platform/gui/Input.h"

#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEnterEvent>

#include <memory>

namespace nv {

namespace {

std::unique_ptr<QKeyEvent> KeyEvent(QEvent::Type Type, std::uint16_t Key, TShiftState Shift,
                                    const std::string &Text, bool AutoRepeat)
{
  bool Keypad = false;
  // QtKeyOf also sets Keypad. Qt gives a keypad digit the same key code as the one in the top row,
  // so the modifier added below is what tells them apart.
  const int QtKey = QtKeyOf(Key, Keypad);
  Qt::KeyboardModifiers Modifiers = ModifiersOf(Shift);
  if (Keypad)
    Modifiers |= Qt::KeypadModifier;
  return std::make_unique<QKeyEvent>(Type, QtKey, Modifiers, QString::fromStdString(Text),
                                     AutoRepeat);
}

std::unique_ptr<QKeyEvent> CharEvent(char32_t Char)
{
  // Key 0 stands for no known key, so the text alone carries the character. fromUcs4 turns a code
  // point above U+FFFF into two UTF-16 units, so such a character still arrives in one event.
  return std::make_unique<QKeyEvent>(QEvent::KeyPress, 0, Qt::NoModifier,
                                     QString::fromUcs4(&Char, 1));
}

// The toolkit window of Control under a client point: the control's own,
// or a part of it (the list area of a list box), never a child control's.
QWidget *TargetAt(TControl &Control, int X, int Y, QPointF &Local)
{
  QWidget *W = Control.Handle();
  // A frame of the program's own (a skin) lies around the client area.
  X += Control.ClientInsets().Left;
  Y += Control.ClientInsets().Top;
  Local = QPointF(X, Y);
  // childAt finds the innermost visible child, which may belong to a child control. The loop
  // climbs until it meets a widget of this control; if it reaches W first, W itself is the target.
  QWidget *Part = W->childAt(QPoint(X, Y));
  while (Part && ControlOf(Part) != &Control)
    Part = Part->parentWidget() == W ? nullptr : Part->parentWidget();
  if (!Part)
    return W;
  // The receiver expects its own coordinates: for a part at (2, 20) in W, the point (10, 50)
  // becomes (8, 30).
  Local = Part->mapFrom(W, QPointF(X, Y));
  return Part;
}

std::unique_ptr<QMouseEvent> MouseEvent(QWidget *Target, const QPointF &Local, QEvent::Type Type,
                                        Qt::MouseButton Button, Qt::MouseButtons Buttons,
                                        TShiftState Shift)
{
  const QPointF Global = Target->mapToGlobal(Local);
  return std::make_unique<QMouseEvent>(Type, Local, Global, Button, Buttons, ModifiersOf(Shift));
}

void Send(TControl &Control, QEvent &E)
{
  QCoreApplication::sendEvent(Control.Handle(), &E);
}

// The toolkit frees a posted event, also when the receiver goes first.
void Post(TControl &Control, std::unique_ptr<QEvent> E)
{
  QCoreApplication::postEvent(Control.Handle(), E.release());
}

// A mouse event goes where the toolkit would send the user's.
void Mouse(TControl &Control, bool Posted, QEvent::Type Type, Qt::MouseButton Button,
           Qt::MouseButtons Buttons, TShiftState Shift, int X, int Y)
{
  QPointF Local;
  // The target is settled now, also for a posted event, which goes to this widget even if the
  // layout changes before it is delivered.
  QWidget *Target = TargetAt(Control, X, Y, Local);
  std::unique_ptr<QMouseEvent> E = MouseEvent(Target, Local, Type, Button, Buttons, Shift);
  // postEvent takes ownership, hence release; sendEvent does not, so E keeps the event and frees
  // it on return.
  if (Posted)
    QCoreApplication::postEvent(Target, E.release());
  else
    QCoreApplication::sendEvent(Target, E.get());
}

void MouseButton(TControl &Control, bool Posted, bool Down, TMouseButton Button, TShiftState Shift,
                 int X, int Y)
{
  const Qt::MouseButton B = ButtonOf(Button);
  // Qt counts the button among those held on its press but not on its release. With ssLeft in
  // Shift, pressing mbRight reports left and right; releasing mbLeft reports none.
  const Qt::MouseButtons Held =
      Down ? ButtonsOf(Shift) | B : ButtonsOf(Shift) & ~Qt::MouseButtons(B);
  Mouse(Control, Posted, Down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, B, Held,
        Shift, X, Y);
}

} // namespace

void SendKeyDown(TWinControl &Control, std::uint16_t Key, TShiftState Shift,
                 const std::string &Text, bool AutoRepeat)
{
  // The temporary event lives until the end of the full expression, so it outlasts the handling
  // inside Send.
  Send(Control, *KeyEvent(QEvent::KeyPress, Key, Shift, Text, AutoRepeat));
}

void SendKeyUp(TWinControl &Control, std::uint16_t Key, TShiftState Shift, bool AutoRepeat)
{
  Send(Control, *KeyEvent(QEvent::KeyRelease, Key, Shift, "", AutoRepeat));
}

void SendChar(TWinControl &Control, char32_t Char)
{
  Send(Control, *CharEvent(Char));
}

void PostKeyDown(TWinControl &Control, std::uint16_t Key, TShiftState Shift,
                 const std::string &Text)
{
  Post(Control, KeyEvent(QEvent::KeyPress, Key, Shift, Text, false));
}

void PostChar(TWinControl &Control, char32_t Char)
{
  Post(Control, CharEvent(Char));
}

void SendMouseDown(TControl &Control, TMouseButton Button, TShiftState Shift, int X, int Y)
{
  MouseButton(Control, false, true, Button, Shift, X, Y);
}

void SendMouseUp(TControl &Control, TMouseButton Button, TShiftState Shift, int X, int Y)
{
  MouseButton(Control, false, false, Button, Shift, X, Y);
}

void SendDoubleClick(TControl &Control, TMouseButton Button, TShiftState Shift, int X, int Y)
{
  const Qt::MouseButton B = ButtonOf(Button);
  // Sends this one event only; for a whole double click the caller adds the first press and
  // release before it and the last release after it.
  Mouse(Control, false, QEvent::MouseButtonDblClick, B, ButtonsOf(Shift) | B, Shift, X, Y);
}

void SendMouseMove(TControl &Control, TShiftState Shift, int X, int Y)
{
  Mouse(Control, false, QEvent::MouseMove, Qt::NoButton, ButtonsOf(Shift), Shift, X, Y);
}

bool SendMouseWheel(TControl &Control, int WheelDelta, TShiftState Shift, int X, int Y)
{
  // The toolkit passes an untaken turn up to the parents only for the
  // user's own events, so a sent one is passed up here.
  const QPointF Global = Control.Handle()->mapToGlobal(
      QPointF(X + Control.ClientInsets().Left, Y + Control.ClientInsets().Top));
  // Global stays fixed while each widget gets the point in its own coordinates. Every step builds
  // a new event, so the refusal of one widget does not carry over to the next.
  for (QWidget *W = Control.Handle(); W; W = W->parentWidget()) {
    // The turn goes in as the vertical angle delta, where 120 is one notch of a usual wheel; the
    // pixel delta stays empty.
    QWheelEvent E(W->mapFromGlobal(Global), Global, QPoint(), QPoint(0, WheelDelta),
                  ButtonsOf(Shift), ModifiersOf(Shift), Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(W, &E);
    if (E.isAccepted())
      return true;
    // A window may have a parent widget too, as a dialog does; stopping here keeps the turn from
    // scrolling the window behind it.
    if (W->isWindow())
      break;
  }
  return false;
}

void SendMouseEnter(TControl &Control)
{
  QEnterEvent E(QPointF(0, 0), QPointF(0, 0), Control.Handle()->mapToGlobal(QPointF(0, 0)));
  Send(Control, E);
}

void SendMouseLeave(TControl &Control)
{
  QEvent E(QEvent::Leave);
  Send(Control, E);
}

void SendClick(TControl &Control, int X, int Y, TMouseButton Button)
{
  SendMouseDown(Control, Button, {}, X, Y);
  // The press may free the control (a button that closes its form).
  if (TControlEvents::Live(&Control))
    SendMouseUp(Control, Button, {}, X, Y);
}

void SendClick(TControl &Control)
{
  // Integer division: a control 25 wide is clicked at X = 12.
  SendClick(Control, Control.Width() / 2, Control.Height() / 2);
}

void PostMouseDown(TControl &Control, TMouseButton Button, TShiftState Shift, int X, int Y)
{
  MouseButton(Control, true, true, Button, Shift, X, Y);
}

void PostMouseUp(TControl &Control, TMouseButton Button, TShiftState Shift, int X, int Y)
{
  MouseButton(Control, true, false, Button, Shift, X, Y);
}

void PostClick(TControl &Control, int X, int Y, TMouseButton Button)
{
  // Both events are queued, press first, before either is handled. If the press opens a modal
  // loop, that loop delivers the release. No Live check is needed between them as in SendClick,
  // since the control cannot go before both are posted.
  PostMouseDown(Control, Button, {}, X, Y);
  PostMouseUp(Control, Button, {}, X, Y);
}

void PostCloseRequest(TCustomForm &Form)
{
  Post(Form, std::make_unique<QCloseEvent>());
}

TPoint CursorPos()
{
  const QPoint P = QCursor::pos();
  return TPoint{P.x(), P.y()};
}

bool SetCursorPos(TPoint Point)
{
  QCursor::setPos(Point.X, Point.Y);
  // setPos reports nothing, so the position is read back. The answer is also false when the
  // pointer stops short, for example at the screen's edge for a point beyond it.
  const QPoint Now = QCursor::pos();
  return Now.x() == Point.X && Now.y() == Point.Y;
}

} // namespace nv
