// The application object on the toolkit's event loop. Calls that workers
// queue for the main thread wake the loop through one posted event at a
// time; the loop then runs every call that is waiting.
#include "platform/gui/Application.h"

#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Threads.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QScreen>
#include <QToolTip>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace nv {

namespace {

// The type is registered on the first call and kept for the whole run. Workers come here through
// WakeMainThread, and the initialisation of a function-local static is safe between threads, so
// they all get the same number.
QEvent::Type SyncEventType()
{
  static const QEvent::Type Type = QEvent::Type(QEvent::registerEventType());
  return Type;
}

// The receiver of the wake-up events, while an application object exists.
// Posting happens on worker threads, under the lock, so the receiver cannot
// go while an event is being posted to it.
std::mutex GWakeLock;
QObject *GWakeTarget = nullptr;
// True from the moment a wake-up is posted until TSyncDispatcher takes it. Ten calls queued in
// between cost one event, not ten.
std::atomic<bool> GWakePending{false};

// The target is tested before the flag is exchanged. Without a target the flag stays false, so the
// wake-up that the TApplication constructor asks for is still posted.
void WakeMainThread()
{
  std::lock_guard<std::mutex> Lock(GWakeLock);
  if (GWakeTarget && !GWakePending.exchange(true))
    QCoreApplication::postEvent(GWakeTarget, new QEvent(SyncEventType()));
}

struct TModalLevel
{
  QEventLoop *Loop;
  // Becomes null by itself when the widget is destroyed, which lets DialogParent skip a level
  // whose window has gone.
  QPointer<QWidget> Window;
};

std::vector<TModalLevel> &ModalLoops()
{
  static std::vector<TModalLevel> Loops;
  return Loops;
}

// Calls waiting for the modal loops above their level to end.
struct TLevelCall
{
  // The largest number of modal loops that may be running when Call runs; 0 means none.
  std::size_t Level;
  std::function<void()> Call;
};

std::vector<TLevelCall> &WaitingLevelCalls()
{
  static std::vector<TLevelCall> Calls;
  return Calls;
}

// The call goes through the event queue even when its level is already reached, so it never runs
// inside the function that asked for it. The depth is compared on delivery, because a modal loop
// may have opened or closed since the posting. A call that comes too deep is parked until
// LeaveModalLoop posts it again.
void PostLevelCall(TLevelCall Pending)
{
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [Pending = std::move(Pending)]() mutable {
        if (ModalLoops().size() > Pending.Level)
          WaitingLevelCalls().push_back(std::move(Pending));
        else
          Pending.Call();
      },
      Qt::QueuedConnection);
}

} // namespace

std::size_t ModalDepth()
{
  return ModalLoops().size();
}

void RunWhenBackAtLevel(std::size_t Level, std::function<void()> Call)
{
  // A level above the current depth is cut to it. Level 5 asked for at depth 2 becomes 2; if a
  // third loop opens before delivery, 3 > 2 parks the call until that loop ends.
  PostLevelCall({std::min(Level, ModalLoops().size()), std::move(Call)});
}

bool DisplayLess()
{
  const QString Platform = QGuiApplication::platformName();
  return Platform == "offscreen" || Platform == "minimal";
}

void EnterModalLoop(QEventLoop *Loop, QWidget *Window)
{
  ModalLoops().push_back({Loop, Window});
}

// The entry is found by its loop, not taken from the back, so the right level goes whatever the
// order of leaving. Calls that are now due are posted, not run, because the caller is still on its
// way out of the modal loop.
void LeaveModalLoop(QEventLoop *Loop)
{
  auto &Loops = ModalLoops();
  Loops.erase(std::remove_if(Loops.begin(), Loops.end(),
                             [&](const TModalLevel &L) { return L.Loop == Loop; }),
              Loops.end());
  auto &Waiting = WaitingLevelCalls();
  // Calls that must wait longer move to the front, both groups keeping their order. With one loop
  // left, a call of level 0 stays (0 < 1) and one of level 1 is due.
  const auto Due = std::stable_partition(
      Waiting.begin(), Waiting.end(), [&](const TLevelCall &C) { return C.Level < Loops.size(); });
  std::vector<TLevelCall> Ready(std::make_move_iterator(Due),
                                std::make_move_iterator(Waiting.end()));
  Waiting.erase(Due, Waiting.end());
  for (auto &Pending : Ready)
    PostLevelCall(std::move(Pending));
}

bool InModalLoop()
{
  return !ModalLoops().empty();
}

// The innermost modal window that is visible wins, so a new dialog opens above the one in use.
// Only when there is none does the main form serve, and nullptr is the answer when that is missing
// too.
QWidget *DialogParent()
{
  const auto &Loops = ModalLoops();
  for (auto It = Loops.rbegin(); It != Loops.rend(); ++It)
    if (It->Window && It->Window->isVisible())
      return It->Window;
  if (TCustomForm *Main = Application().MainForm())
    return Main->Handle();
  return nullptr;
}

// Runs the dialog in a loop of its own and returns what `finished` reported. The answer stays
// Rejected when the loop ends in another way, through Terminate or the dialog's destruction. The
// dialog is only hidden here; freeing it is left to the caller.
int ExecDialog(QDialog *Shown)
{
  const QPointer<QDialog> Dialog = Shown;
  if (!Dialog)
    return QDialog::Rejected;
  QEventLoop Loop;
  int Result = QDialog::Rejected;
  QObject::connect(Dialog, &QDialog::finished, &Loop, [&](int R) {
    Result = R;
    Loop.quit();
  });
  // A dialog destroyed while open may never send `finished`, and the loop would go on without it.
  QObject::connect(Dialog, &QObject::destroyed, &Loop, &QEventLoop::quit);
  Dialog->setWindowModality(Qt::ApplicationModal);
  // Registered before the dialog shows, so code that runs while it appears already finds it
  // through ModalDepth and DialogParent.
  EnterModalLoop(&Loop, Dialog);
  Dialog->show();
  // A quit sent to a loop that has not started is lost. After Terminate the loop must therefore
  // not be entered at all.
  if (!Application().Terminated())
    Loop.exec(QEventLoop::DialogExec);
  LeaveModalLoop(&Loop);
  if (!Dialog)
    return QDialog::Rejected;
  Dialog->hide();
  return Result;
}

// Receives the wake-up events on the main thread, where the queued calls have to run.
class TSyncDispatcher : public QObject
{
public:
  bool event(QEvent *E) override
  {
    if (E->type() != SyncEventType())
      return QObject::event(E);
    // Cleared first: a call queued while these run posts a new wake-up.
    GWakePending = false;
    Application().RunQueuedCalls();
    return true;
  }
};

struct TApplication::TImpl
{
  TSyncDispatcher Dispatcher;
  // Points to the local loop in Run and is null whenever that loop is not running.
  QEventLoop *Loop = nullptr;
};

// The toolkit's runtime has to exist before anything else here is touched. The target is set
// before WakeMainThread is installed, so a worker's first wake-up finds its receiver.
TApplication::TApplication() : TComponent(nullptr)
{
  platform::EnsureGuiRuntime();
  // Closing the last window must not end the loop by itself; Terminate decides that.
  QApplication::setQuitOnLastWindowClosed(false);
  F = std::make_unique<TImpl>();
  {
    std::lock_guard<std::mutex> Lock(GWakeLock);
    GWakeTarget = &F->Dispatcher;
  }
  SetSynchronizeWakeup(WakeMainThread);
  WakeMainThread(); // calls queued before the application existed
}

// The body runs before the members are destroyed, so the dispatcher is still alive while the lock
// is awaited. Once the target is null, a worker already inside WakeMainThread posts nothing.
TApplication::~TApplication()
{
  SetSynchronizeWakeup(nullptr);
  std::lock_guard<std::mutex> Lock(GWakeLock);
  GWakeTarget = nullptr;
}

void TApplication::RunQueuedCalls()
{
  // A failing queued call is reported; the calls behind it still run.
  for (;;) {
    // A normal return from CheckSynchronize ends the loop. An exception is reported within the
    // catch block, where HandleException can still read it, and the next round goes on with the
    // remaining calls.
    try {
      CheckSynchronize(0);
      return;
    } catch (...) {
      HandleException(this);
    }
  }
}

void TApplication::Run()
{
  if (!FTerminated && !FRunning) {
    QEventLoop Loop;
    F->Loop = &Loop;
    FRunning = true;
    Loop.exec();
    FRunning = false;
    F->Loop = nullptr;
  }
  SetSynchronizeShutdown(true);
}

void TApplication::ProcessMessages()
{
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate()
{
  // The flag is set before the loops are told to quit, so a dialog opened while they unwind
  // returns from ExecDialog without waiting.
  FTerminated = true;
  if (F->Loop)
    F->Loop->quit();
  for (const TModalLevel &Modal : ModalLoops())
    Modal.Loop->quit();
}

// The exception is thrown again in the inner block to sort it by type; one not derived from
// std::exception is passed on as an Exception with a fixed text. The outer block catches what
// OnException or ShowException throws. Outside a catch block there is no current exception and
// nothing happens.
void TApplication::HandleException(TObject *Sender)
{
  const std::exception_ptr Current = std::current_exception();
  if (!Current)
    return;
  try {
    try {
      std::rethrow_exception(Current);
    } catch (const std::exception &E) {
      if (OnException)
        OnException(Sender, E);
      else
        ShowException(E);
    } catch (...) {
      const Exception Unknown("Unknown error");
      if (OnException)
        OnException(Sender, Unknown);
      else
        ShowException(Unknown);
    }
  } catch (const std::exception &E) {
    // The handler itself failed: nothing is left to show it but the log.
    std::fprintf(stderr, "%s: exception handler failed: %s\n", FTitle.c_str(), E.what());
  } catch (...) {
    std::fprintf(stderr, "%s: exception handler failed\n", FTitle.c_str());
  }
}

void TApplication::ShowException(const std::exception &E)
{
  const auto *Own = dynamic_cast<const Exception *>(&E);
  const std::string Message = Own ? Own->Message() : E.what();
  if (MessagesToLog()) {
    std::fprintf(stderr, "%s: %s\n", FTitle.c_str(), Message.c_str());
    return;
  }
  const TDialogHolder<QMessageBox> Box(
      new QMessageBox(QMessageBox::Critical, QString::fromStdString(FTitle),
                      QString::fromStdString(Message), QMessageBox::Ok, DialogParent()));
  ExecDialog(Box.get());
}

bool TApplication::MessagesToLog() const
{
  return FMessagesToLog || DisplayLess();
}

void TApplication::CancelHint()
{
  QToolTip::hideText();
}

// Obeys the control's own ShowHint setting, which TApplication::ShowHint does not ask for. When no
// control with a hint lies under the point, the hint on display is removed.
void TApplication::ActivateHint(TPoint CursorPos)
{
  const QPoint At(CursorPos.X, CursorPos.Y);
  QWidget *Under = QApplication::widgetAt(At);
  TControl *Control = ControlOf(Under);
  if (Control && Control->ShowHint() && !Control->Hint().empty())
    QToolTip::showText(At, QString::fromStdString(Control->Hint()), Control->Handle());
  else
    QToolTip::hideText();
}

void TApplication::ShowHint(TControl &Control, TPoint ScreenPos)
{
  if (Control.Hint().empty())
    QToolTip::hideText();
  else
    QToolTip::showText(QPoint(ScreenPos.X, ScreenPos.Y), QString::fromStdString(Control.Hint()),
                       Control.Handle());
}

TApplication &Application()
{
  static TApplication TheApplication;
  return TheApplication;
}

namespace {

const QScreen *PrimaryScreen()
{
  platform::EnsureGuiRuntime();
  return QGuiApplication::primaryScreen();
}

} // namespace

int TScreen::PixelsPerInch() const
{
  // A value that was set answers before the toolkit is started. Without any screen the answer
  // falls back to 96.
  if (FPixelsPerInch > 0)
    return FPixelsPerInch;
  const QScreen *S = PrimaryScreen();
  return S ? qRound(S->logicalDotsPerInchY()) : 96;
}

int TScreen::Width() const
{
  const QScreen *S = PrimaryScreen();
  return S ? S->geometry().width() : 0;
}

int TScreen::Height() const
{
  const QScreen *S = PrimaryScreen();
  return S ? S->geometry().height() : 0;
}

void TScreen::SetCursor(TCursor Value)
{
  if (Value == FCursor)
    return;
  platform::EnsureGuiRuntime();
  // The toolkit keeps override cursors on a stack. The old one is popped before the new one is
  // pushed, so this object never has more than one entry there, and crDefault leaves none.
  if (FCursor != crDefault)
    QApplication::restoreOverrideCursor();
  FCursor = Value;
  if (Value != crDefault)
    QApplication::setOverrideCursor(QCursor(CursorShapeOf(Value)));
}

TCustomForm *TScreen::Forms(int Index) const
{
  return Index >= 0 && Index < FormCount() ? FForms[std::size_t(Index)] : nullptr;
}

TCustomForm *TScreen::FindForm(const std::string &Name) const
{
  // An empty name finds nothing, even when there are forms without a name.
  for (TCustomForm *Form : FForms)
    if (!Name.empty() && SameText(Form->Name(), Name))
      return Form;
  return nullptr;
}

void TScreen::AddForm(TCustomForm *Form)
{
  FForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm *Form)
{
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  if (FActiveForm == Form)
    FActiveForm = nullptr;
}

// The field changes before the event, so a handler reads the new form from ActiveForm. Setting
// nullptr raises no event, but activating the same form afterwards does.
void TScreen::SetActiveForm(TCustomForm *Form)
{
  if (Form == FActiveForm)
    return;
  FActiveForm = Form;
  if (Form && OnActiveFormChange)
    OnActiveFormChange(this);
}

namespace {
int Beeps = 0;
} // namespace

void MessageBeep()
{
  // Counted before the display is asked for, so BeepCount also includes beeps that made no sound.
  ++Beeps;
  if (!DisplayLess())
    QApplication::beep();
}

int BeepCount()
{
  return Beeps;
}

TScreen &Screen()
{
  static TScreen TheScreen;
  return TheScreen;
}

} // namespace nv
