// Pop-up windows: top-level windows that the window manager neither places
// nor activates, and the keyboard that one of them may hold. The keyboard is
// taken inside the program, by passing the key events of its windows on to
// the holder: a grab of the window system's keyboard would deactivate the
// form under the pop-up.
#include "platform/gui/PopupWindow.h"

#include "platform/gui/GuiInternal.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace nv {

namespace {

// The pop-up that holds the keyboard, nullptr when none.
TPopupWindow *KeyboardHolder = nullptr;

// Hands every key event of the program's windows to the holder.
class TKeyRedirect : public QObject
{
public:
  bool eventFilter(QObject *Receiver, QEvent *E) override
  {
    const QEvent::Type T = E->type();
    if (!KeyboardHolder ||
        (T != QEvent::KeyPress && T != QEvent::KeyRelease && T != QEvent::ShortcutOverride))
      return false;
    QWidget *Holder = KeyboardHolder->Handle();
    if (Receiver == Holder || !Receiver->isWidgetType())
      return false;
    if (T == QEvent::ShortcutOverride) {
      E->accept(); // no toolkit shortcut takes the key from the holder
      return true;
    }
    auto *Key = static_cast<QKeyEvent *>(E);
    QKeyEvent Copy(T, Key->key(), Key->modifiers(), Key->text(), Key->isAutoRepeat(),
                   ushort(Key->count()));
    QCoreApplication::sendEvent(Holder, &Copy);
    return true;
  }
};

void Watch()
{
  static TKeyRedirect *Redirect = nullptr;
  if (Redirect)
    return;
  Redirect = new TKeyRedirect;
  Redirect->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(Redirect);
  QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged,
                   [](Qt::ApplicationState State) {
                     if (State != Qt::ApplicationActive)
                       NoteProgramDeactivated();
                   });
}

} // namespace

void TPopupWindow::TakeFromHolder()
{
  TPopupWindow *Holder = KeyboardHolder;
  if (!Holder)
    return;
  Holder->GiveKeyboardBack();
  Guarded(Holder, [&] { Holder->KeyboardLost(); });
}

TPopupWindow::TPopupWindow(TComponent *AOwner)
    : TCustomControl(AOwner), FSelf(std::make_shared<TPopupWindow *>(this))
{
  QWidget *W = Handle();
  // The tool-tip kind of window is the one that no platform activates when
  // it shows (also the display-less one); it bypasses the window manager,
  // so it stays where it is put.
  W->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                    Qt::WindowDoesNotAcceptFocus);
  W->setAttribute(Qt::WA_ShowWithoutActivating);
  W->setFocusPolicy(Qt::NoFocus);
}

TPopupWindow::~TPopupWindow()
{
  *FSelf = nullptr;
  if (KeyboardHolder == this)
    GiveKeyboardBack();
}

void TPopupWindow::TakeKeyboard()
{
  if (!Showing() || KeyboardHolder == this)
    return;
  if (KeyboardHolder)
    TakeFromHolder();
  Watch();
  KeyboardHolder = this;
}

void TPopupWindow::GiveKeyboardBack()
{
  if (KeyboardHolder != this)
    return;
  KeyboardHolder = nullptr;
}

bool TPopupWindow::HasKeyboard() const
{
  return KeyboardHolder == this;
}

void TPopupWindow::Release()
{
  if (FReleased)
    return;
  FReleased = true;
  DeleteLater(FSelf);
}

void TPopupWindow::VisibleChanging(bool Value)
{
  if (!Value)
    GiveKeyboardBack();
}

void NotePopupPress(TControl *Pressed)
{
  if (!KeyboardHolder)
    return;
  // Presses on pop-ups (the holder's sub-menus) leave the keyboard where it is.
  if (Pressed && dynamic_cast<TPopupWindow *>(ControlOf(Pressed->Handle()->window())))
    return;
  TPopupWindow::TakeFromHolder();
}

void NoteProgramDeactivated()
{
  TPopupWindow::TakeFromHolder();
}

} // namespace nv
