// Pop-up windows: top-level tool windows that the window manager neither
// places nor activates, and the keyboard that one of them may hold.
#include "platform/gui/PopupWindow.h"

#include "platform/gui/GuiInternal.h"

#include <QGuiApplication>

namespace nv {

namespace {

// The pop-up that holds the keyboard, nullptr when none.
TPopupWindow *KeyboardHolder = nullptr;

void WatchDeactivation()
{
  static bool Connected = false;
  if (Connected)
    return;
  Connected = true;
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
  WatchDeactivation();
  KeyboardHolder = this;
  Handle()->grabKeyboard();
}

void TPopupWindow::GiveKeyboardBack()
{
  if (KeyboardHolder != this)
    return;
  KeyboardHolder = nullptr;
  Handle()->releaseKeyboard();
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
