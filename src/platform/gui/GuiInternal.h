// Internal to the GUI layer (includes the toolkit): the toolkit windows
// behind the controls, which hand their events to the control, the key and
// modifier translations, and the guard that keeps exceptions out of the
// toolkit's event loop.
#pragma once

#include "platform/gui/Application.h"
#include "platform/gui/Controls.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace nv {

// Runs Call; an exception that leaves it goes to the application's handler.
template <class F> void Guarded(TObject *Sender, F &&Call)
{
  try {
    Call();
  } catch (...) {
    Application().HandleException(Sender);
  }
}

// How many modal loops run now.
std::size_t ModalDepth();

// Runs Call once the message loop runs again with no more than Level modal
// loops (Level above ModalDepth() counts as ModalDepth()): a modal loop that
// opens meanwhile does not run it, so nothing the frames below it still use
// goes away under them.
void RunWhenBackAtLevel(std::size_t Level, std::function<void()> Call);
inline void RunWhenBackAtThisLevel(std::function<void()> Call)
{
  RunWhenBackAtLevel(ModalDepth(), std::move(Call));
}

// Frees *Self once the message loop runs again at no deeper modal level
// than Level (see above), unless it went meanwhile (its destructor then set
// *Self to nullptr): a window's own handler may ask for its end.
template <class T>
void DeleteLater(const std::shared_ptr<T *> &Self, std::size_t Level = ModalDepth())
{
  RunWhenBackAtLevel(Level, [Self] {
    if (*Self)
      delete *Self;
  });
}

// Whether the toolkit runs without a display (offscreen, minimal), where
// nothing waits for a user and windows cannot be raised.
bool DisplayLess();

// The modal loops that run now (innermost last), each with the window it
// holds modal; Terminate ends them.
void EnterModalLoop(QEventLoop *Loop, QWidget *Window);
void LeaveModalLoop(QEventLoop *Loop);
bool InModalLoop();

// The window a toolkit dialog opened now belongs to: the innermost modal
// window, else the main form's, else none. Never the active window as such:
// that may be a splash that a timer frees or a panel that closes itself
// once the dialog takes the focus, and Qt frees a window's dialogs with it.
QWidget *DialogParent();

// A toolkit dialog on the heap that a window's end may free first: it is
// freed with the holder unless it went already.
template <class D> class TDialogHolder
{
public:
  explicit TDialogHolder(D *Dialog) : FDialog(Dialog) {}
  ~TDialogHolder() { delete FDialog.data(); }
  TDialogHolder(const TDialogHolder &) = delete;
  TDialogHolder &operator=(const TDialogHolder &) = delete;
  D *get() const { return FDialog.data(); }
  D *operator->() const { return FDialog.data(); }
  explicit operator bool() const { return !FDialog.isNull(); }

private:
  QPointer<D> FDialog;
};

// Runs a toolkit dialog, made with DialogParent(), as a modal level of our
// own: forms released meanwhile wait for its end, Terminate ends it, and
// should the dialog go (with its parent) the loop ends cleanly. Answers the
// dialog's result, QDialog::Rejected when it went.
int ExecDialog(QDialog *Dialog);

// Runs the OnUpdate of the action lists of visible forms once the toolkit
// is idle (ActnList.cpp); called after input.
void ScheduleActionUpdate();

TShiftState ShiftOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);
Qt::KeyboardModifiers ModifiersOf(TShiftState Shift);
Qt::MouseButtons ButtonsOf(TShiftState Shift);
Qt::MouseButton ButtonOf(TMouseButton Button);
Qt::CursorShape CursorShapeOf(TCursor Cursor);
// The control whose toolkit window W is or lies in, nullptr when none.
TControl *ControlOf(QWidget *W);
// The toolkit's font for a logical font: the face that our measuring uses.
QFont QFontOf(const TFont &Font);

// A mouse button went down on Pressed: a pop-up that holds the keyboard
// loses it unless Pressed is a pop-up (PopupWindow.cpp); and the program
// was deactivated, which takes the keyboard from a pop-up too.
void NotePopupPress(TControl *Pressed);
void NoteProgramDeactivated();

// What the forms do with a key before the control that has the focus hears
// it (Forms.cpp): shortcuts of actions, Enter and Esc for the default and
// cancel buttons, and the form's own handlers with KeyPreview. Each answers
// whether the key was taken (then the control hears nothing of it); a
// previewing handler may also change or zero Key.
bool FormKeyDown(TWinControl &Target, std::uint16_t &Key, TShiftState Shift);
bool FormKeyUp(TWinControl &Target, std::uint16_t &Key, TShiftState Shift);
void FormKeyPress(TWinControl &Target, char32_t &Key);

// What a key event leaves for a toolkit control: whether it still sees the
// event, and the characters to type when a handler changed them.
struct TKeyOutcome
{
  bool PassOn = true;
  bool TextChanged = false;
  QString Text;
};

// The virtual key of a toolkit key (0 when it has none); Keypad tells the
// number pad's keys apart; KeyCode is the platform's key code (0 unknown).
std::uint16_t VirtualKeyOf(int QtKey, bool Keypad, std::uint32_t KeyCode = 0);
// The toolkit key of a virtual key (Qt::Key_unknown when none), and whether
// it is on the number pad.
int QtKeyOf(std::uint16_t Key, bool &Keypad);

// What a control's toolkit window does with its events.
class TControlEvents
{
public:
  static void Paint(TControl *C, QPaintEvent *E);
  static TKeyOutcome Key(TControl *C, QKeyEvent *E, bool Down);
  static void MousePress(TControl *C, QMouseEvent *E, bool Double);
  static void MouseRelease(TControl *C, QMouseEvent *E);
  static void MouseMove(TControl *C, QMouseEvent *E);
  static void Wheel(TControl *C, QWheelEvent *E);
  static void Hover(TControl *C, bool Entered);
  static void Focus(TControl *C, bool In);
  static void Geometry(TControl *C);
  // Whether the control still takes events (not being destroyed).
  static bool Live(const TControl *C);
};

// A toolkit window that hands its events to its control. Over a plain
// QWidget the control does everything; over one of the toolkit's own
// controls (Native) the control hears of each event and the toolkit's
// behaviour follows.
template <class TBase> class TForwardingWidget : public TBase
{
public:
  static constexpr bool Native = !std::is_same_v<TBase, QWidget>;

  template <class... A>
  explicit TForwardingWidget(TControl *Control, A &&...Args)
      : TBase(std::forward<A>(Args)...), FControl(Control)
  {
    this->setMouseTracking(true);
    if constexpr (!Native)
      this->setAttribute(Qt::WA_OpaquePaintEvent);
  }

protected:
  void paintEvent(QPaintEvent *E) override
  {
    if constexpr (Native)
      TBase::paintEvent(E);
    else
      TControlEvents::Paint(FControl, E);
  }
  void keyPressEvent(QKeyEvent *E) override
  {
    const TKeyOutcome Outcome = TControlEvents::Key(FControl, E, true);
    if constexpr (Native) {
      if (!Outcome.PassOn)
        return;
      if (!Outcome.TextChanged) {
        TBase::keyPressEvent(E);
        return;
      }
      QKeyEvent Changed(E->type(), E->key(), E->modifiers(), Outcome.Text, E->isAutoRepeat(),
                        ushort(E->count()));
      TBase::keyPressEvent(&Changed);
    }
  }
  void keyReleaseEvent(QKeyEvent *E) override
  {
    const TKeyOutcome Outcome = TControlEvents::Key(FControl, E, false);
    if constexpr (Native)
      if (Outcome.PassOn)
        TBase::keyReleaseEvent(E);
  }
  void mousePressEvent(QMouseEvent *E) override
  {
    TControlEvents::MousePress(FControl, E, false);
    if constexpr (Native)
      TBase::mousePressEvent(E);
  }
  void mouseDoubleClickEvent(QMouseEvent *E) override
  {
    TControlEvents::MousePress(FControl, E, true);
    if constexpr (Native)
      TBase::mouseDoubleClickEvent(E);
  }
  void mouseReleaseEvent(QMouseEvent *E) override
  {
    if constexpr (Native)
      TBase::mouseReleaseEvent(E);
    TControlEvents::MouseRelease(FControl, E);
  }
  void mouseMoveEvent(QMouseEvent *E) override
  {
    TControlEvents::MouseMove(FControl, E);
    if constexpr (Native)
      TBase::mouseMoveEvent(E);
  }
  void wheelEvent(QWheelEvent *E) override
  {
    TControlEvents::Wheel(FControl, E);
    if constexpr (Native)
      if (!E->isAccepted())
        TBase::wheelEvent(E);
  }
  void enterEvent(QEnterEvent *E) override
  {
    TControlEvents::Hover(FControl, true);
    TBase::enterEvent(E);
  }
  void leaveEvent(QEvent *E) override
  {
    TControlEvents::Hover(FControl, false);
    TBase::leaveEvent(E);
  }
  void focusInEvent(QFocusEvent *E) override
  {
    TBase::focusInEvent(E);
    TControlEvents::Focus(FControl, true);
  }
  void focusOutEvent(QFocusEvent *E) override
  {
    TBase::focusOutEvent(E);
    TControlEvents::Focus(FControl, false);
  }
  void resizeEvent(QResizeEvent *E) override
  {
    TBase::resizeEvent(E);
    TControlEvents::Geometry(FControl);
  }
  void moveEvent(QMoveEvent *E) override
  {
    TBase::moveEvent(E);
    TControlEvents::Geometry(FControl);
  }

private:
  TControl *const FControl;
};

using TControlWidget = TForwardingWidget<QWidget>;

} // namespace nv
