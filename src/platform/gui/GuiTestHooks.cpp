// Synthetic toolkit events for the tests of the GUI layer and of what is
// built on it.
#include "platform/gui/GuiTestHooks.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/QtCanvas.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"
#include "platform/gui/ScrollBar.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

namespace nv {

void SendScrollAction(TScrollBar &Bar, TScrollBarAction Action)
{
  // The cast is unchecked, so the bar's toolkit window has to be a QScrollBar. triggerAction takes
  // the path of a user's step, so the toolkit applies its own step sizes and range limits.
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
  // The slider has to be down before it moves: Qt emits sliderMoved only while it is held, and
  // without that the move would be a plain value change.
  Q->setSliderDown(true);
  Q->setSliderPosition(Position);
  Q->setSliderDown(false);
  SendMouseUp(Bar, mbLeft, {}, 0, 0); // the end of the scroll
}

void ActivateWindow(TControl &Control)
{
  QWidget *Window = Control.Handle()->window();
  // A window system tells of activations later, also of earlier requests:
  // ask until the window has been the focus window for a few rounds.
  int Settled = 0;
  // Needs five good rounds in a row; one lapse after four starts the count again. The 2 ms sleeps
  // and up to about 5 ms of events in each round end the wait after roughly three seconds at
  // worst.
  for (int I = 0; I < 400 && Settled < 5; ++I) {
    if (QGuiApplication::focusWindow() == Window->windowHandle() && Window->isActiveWindow())
      ++Settled;
    else {
      Settled = 0;
      Window->activateWindow();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
  if (!Window->isActiveWindow())
    QApplication::setActiveWindow(Window); // a platform without window activation
  // Handles what the activation queued before the caller goes on.
  QCoreApplication::processEvents();
}

void GrabFromScreen(TControl &Control, TBitmap &Bitmap)
{
  QWidget *W = Control.Handle();
  QScreen *Screen = W->screen();
  // Emptying the bitmap keeps an earlier picture from passing for a new capture.
  if (!Screen) {
    Bitmap.SetSize(0, 0);
    return;
  }
  const QPoint At = W->mapToGlobal(QPoint(0, 0));
  // Window 0 stands for the whole screen, so anything lying over the control is captured too.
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

TWindowTraits WindowTraitsOf(const TCustomForm &Form)
{
  const QWidget *W = Form.Handle();
  const Qt::WindowFlags F = W->windowFlags();
  TWindowTraits T;
  T.TopLevel = W->isWindow();
  T.Frameless = F.testFlag(Qt::FramelessWindowHint);
  // The window type is a value of several bits, and Qt::Tool contains those of Qt::Dialog. Testing
  // the flag alone would report a tool window as a dialog too.
  T.ToolWindow = (F & Qt::WindowType_Mask) == Qt::Tool;
  T.Dialog = (F & Qt::WindowType_Mask) == Qt::Dialog;
  T.StayOnTop = F.testFlag(Qt::WindowStaysOnTopHint);
  T.FixedSize = W->minimumSize() == W->maximumSize();
  T.CloseButton = F.testFlag(Qt::WindowCloseButtonHint);
  T.MinimizeButton = F.testFlag(Qt::WindowMinimizeButtonHint);
  T.MaximizeButton = F.testFlag(Qt::WindowMaximizeButtonHint);
  T.Modal = W->windowModality() == Qt::ApplicationModal;
  T.Title = W->windowTitle().toStdString();
  return T;
}

TRect WindowRectOf(const TControl &Control)
{
  const QRect G = Control.Handle()->geometry();
  // QRect::right() is left + width - 1, so the far edges are computed: left 10 and width 100 give
  // Right 110, not 109.
  return TRect{G.left(), G.top(), G.left() + G.width(), G.top() + G.height()};
}

bool WindowOutlineHolds(const TCustomForm &Form, TPoint P)
{
  const QRegion Mask = Form.Handle()->mask();
  return Mask.isEmpty() || Mask.contains(QPoint(P.X, P.Y));
}

TCustomForm *DialogOwnerForm()
{
  QWidget *Parent = DialogParent();
  return Parent ? dynamic_cast<TCustomForm *>(ControlOf(Parent)) : nullptr;
}

TDialogEnd RunToolkitDialog(int AcceptAfterMs)
{
  const TDialogHolder<QDialog> Dialog(new QDialog(DialogParent()));
  // The timer starts first because ExecDialog blocks. With the dialog as its context, it is
  // dropped if the dialog goes earlier.
  if (AcceptAfterMs >= 0)
    QTimer::singleShot(AcceptAfterMs, Dialog.get(), &QDialog::accept);
  const int Result = ExecDialog(Dialog.get());
  // Asked before Result is used, since ExecDialog answers Rejected for a dialog that went as well.
  if (!Dialog)
    return TDialogEnd::Gone;
  return Result == QDialog::Accepted ? TDialogEnd::Accepted : TDialogEnd::Rejected;
}

} // namespace nv
