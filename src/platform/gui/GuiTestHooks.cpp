// Synthetic toolkit events for the tests of the GUI layer and of what is
// built on it.
#include "platform/gui/GuiTestHooks.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/QtCanvas.h"
#include "platform/gui/GuiInternal.h"
#include "platform/gui/ScrollBar.h"

#include <QApplication>
#include <QEnterEvent>
#include <QScreen>
#include <QScrollBar>

namespace nv {

namespace {

void SendKey(TWinControl &Control, QEvent::Type Type, std::uint16_t Key, TShiftState Shift,
             const std::string &Text, bool AutoRepeat)
{
  bool Keypad = false;
  const int QtKey = QtKeyOf(Key, Keypad);
  Qt::KeyboardModifiers Modifiers = ModifiersOf(Shift);
  if (Keypad)
    Modifiers |= Qt::KeypadModifier;
  QKeyEvent E(Type, QtKey, Modifiers, QString::fromStdString(Text), AutoRepeat);
  QCoreApplication::sendEvent(Control.Handle(), &E);
}

void SendMouse(TControl &Control, QEvent::Type Type, Qt::MouseButton Button,
               Qt::MouseButtons Buttons, TShiftState Shift, int X, int Y)
{
  const QPointF Local(X, Y);
  const QPointF Global = Control.Handle()->mapToGlobal(Local);
  QMouseEvent E(Type, Local, Global, Button, Buttons, ModifiersOf(Shift));
  QCoreApplication::sendEvent(Control.Handle(), &E);
}

} // namespace

void SendKeyDown(TWinControl &Control, std::uint16_t Key, TShiftState Shift,
                 const std::string &Text, bool AutoRepeat)
{
  SendKey(Control, QEvent::KeyPress, Key, Shift, Text, AutoRepeat);
}

void SendKeyUp(TWinControl &Control, std::uint16_t Key, TShiftState Shift, bool AutoRepeat)
{
  SendKey(Control, QEvent::KeyRelease, Key, Shift, "", AutoRepeat);
}

void SendMouseDown(TControl &Control, TMouseButton Button, TShiftState Shift, int X, int Y)
{
  const Qt::MouseButton B = ButtonOf(Button);
  SendMouse(Control, QEvent::MouseButtonPress, B, ButtonsOf(Shift) | B, Shift, X, Y);
}

void SendMouseUp(TControl &Control, TMouseButton Button, TShiftState Shift, int X, int Y)
{
  const Qt::MouseButton B = ButtonOf(Button);
  SendMouse(Control, QEvent::MouseButtonRelease, B, ButtonsOf(Shift) & ~Qt::MouseButtons(B), Shift,
            X, Y);
}

void SendDoubleClick(TControl &Control, TMouseButton Button, TShiftState Shift, int X, int Y)
{
  const Qt::MouseButton B = ButtonOf(Button);
  SendMouse(Control, QEvent::MouseButtonDblClick, B, ButtonsOf(Shift) | B, Shift, X, Y);
}

void SendMouseMove(TControl &Control, TShiftState Shift, int X, int Y)
{
  SendMouse(Control, QEvent::MouseMove, Qt::NoButton, ButtonsOf(Shift), Shift, X, Y);
}

bool SendMouseWheel(TControl &Control, int WheelDelta, TShiftState Shift, int X, int Y)
{
  // The toolkit passes an untaken turn up to the parents only for the
  // user's own events, so a sent one is passed up here.
  const QPointF Global = Control.Handle()->mapToGlobal(QPointF(X, Y));
  for (QWidget *W = Control.Handle(); W; W = W->parentWidget()) {
    QWheelEvent E(W->mapFromGlobal(Global), Global, QPoint(), QPoint(0, WheelDelta),
                  ButtonsOf(Shift), ModifiersOf(Shift), Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(W, &E);
    if (E.isAccepted())
      return true;
    if (W->isWindow())
      break;
  }
  return false;
}

void SendMouseEnter(TControl &Control)
{
  QEnterEvent E(QPointF(0, 0), QPointF(0, 0), Control.Handle()->mapToGlobal(QPointF(0, 0)));
  QCoreApplication::sendEvent(Control.Handle(), &E);
}

void SendMouseLeave(TControl &Control)
{
  QEvent E(QEvent::Leave);
  QCoreApplication::sendEvent(Control.Handle(), &E);
}

void SendScrollAction(TScrollBar &Bar, TScrollBarAction Action)
{
  auto *Q = static_cast<QScrollBar *>(Bar.Handle());
  switch (Action) {
  case TScrollBarAction::LineDown:
    Q->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    break;
  case TScrollBarAction::LineUp:
    Q->triggerAction(QAbstractSlider::SliderSingleStepSub);
    break;
  case TScrollBarAction::PageDown:
    Q->triggerAction(QAbstractSlider::SliderPageStepAdd);
    break;
  case TScrollBarAction::PageUp:
    Q->triggerAction(QAbstractSlider::SliderPageStepSub);
    break;
  case TScrollBarAction::Home:
    Q->triggerAction(QAbstractSlider::SliderToMinimum);
    break;
  case TScrollBarAction::End:
    Q->triggerAction(QAbstractSlider::SliderToMaximum);
    break;
  }
}

void DragScrollThumb(TScrollBar &Bar, int Position)
{
  auto *Q = static_cast<QScrollBar *>(Bar.Handle());
  Q->setSliderDown(true);
  Q->setSliderPosition(Position);
  Q->setSliderDown(false);
  SendMouseUp(Bar, mbLeft, {}, 0, 0); // the end of the scroll
}

void ActivateWindow(TControl &Control)
{
  QWidget *Window = Control.Handle()->window();
  Window->activateWindow();
  QApplication::setActiveWindow(Window);
  QCoreApplication::processEvents();
}

void GrabFromScreen(TControl &Control, TBitmap &Bitmap)
{
  QWidget *W = Control.Handle();
  QScreen *Screen = W->screen();
  if (!Screen) {
    Bitmap.SetSize(0, 0);
    return;
  }
  const QPoint At = W->mapToGlobal(QPoint(0, 0));
  ImageOf(Bitmap) = Screen->grabWindow(0, At.x(), At.y(), W->width(), W->height())
                        .toImage()
                        .convertToFormat(QImage::Format_RGB32);
}

std::string ShownHint(const TControl &Control)
{
  return Control.Handle()->toolTip().toStdString();
}

int CursorShapeOver(const TControl &Control)
{
  return int(Control.Handle()->cursor().shape());
}

} // namespace nv
