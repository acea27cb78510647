// The application object and the screen: `TApplication` runs the message
// loop of the main thread, hands the calls that other threads queue for the
// main thread (TThread::Synchronize and Queue, Threads.h) to that loop,
// shows the exceptions that nobody caught and knows the main form; `TScreen`
// answers the screen's resolution, the program-wide cursor, the forms and
// the active one.
//
// Everything here is for the main thread.
#pragma once

#include "platform/graphics/GraphicsTypes.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/Classes.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace nv {

class TCustomForm;

// The exception is an Exception when the error was one of the program's.
using TExceptionEvent = TEvent<const std::exception &>;

class TApplication : public TComponent
{
public:
  TApplication();
  ~TApplication() override;

  const std::string &Title() const { return FTitle; }
  void SetTitle(const std::string &Value) { FTitle = Value; }

  // Runs the message loop until Terminate (at once when already asked to end).
  // When the loop ends, calls still queued by other threads are dropped and
  // later ones refused (SetSynchronizeShutdown, Threads.h).
  void Run();
  // Handles the events waiting now, the calls queued by other threads among
  // them, then returns.
  void ProcessMessages();
  // Asks Run to end; modal loops end too (ShowModal answers mrCancel).
  void Terminate();
  bool Terminated() const { return FTerminated; }

  // Called in a catch block: hands the exception being handled to OnException
  // when assigned, else shows it (ShowException). Never raises.
  void HandleException(TObject *Sender);
  // Shows the message in a message box titled with Title; where messages go
  // to the log, it is written to the standard error stream instead.
  void ShowException(const std::exception &E);
  TExceptionEvent OnException;
  // Whether messages go to the log rather than into boxes: on a display-less
  // platform (offscreen, minimal), where a box would wait for ever, and
  // whenever asked (a run that nobody watches, on any display).
  bool MessagesToLog() const;
  void SetMessagesToLog(bool Value) { FMessagesToLog = Value; }

  // Hints: the delay before a hint shows, removing the one shown, and showing
  // the hint of the control under a screen point at once.
  int HintPause() const { return FHintPause; }
  void SetHintPause(int Value) { FHintPause = Value; }
  void CancelHint();
  void ActivateHint(TPoint CursorPos);
  // Shows Control's hint at a screen point now (a hint that follows a
  // value being dragged); an empty hint removes the one shown.
  void ShowHint(TControl &Control, TPoint ScreenPos);

  // The program's main window: closing it ends the application, and its
  // action lists answer shortcuts typed in forms without their own. Cleared
  // when the form is freed.
  TCustomForm *MainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm *Value) { FMainForm = Value; }

private:
  friend class TCustomForm;
  TCustomForm *FMainForm = nullptr;
  friend class TSyncDispatcher;
  void RunQueuedCalls();
  std::string FTitle = "Notavio Pressa";
  bool FTerminated = false;
  bool FRunning = false;
  bool FMessagesToLog = false;
  int FHintPause = 500;
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

// The application object, made on first use (on the main thread).
TApplication &Application();

class TScreen : public TObject
{
public:
  // The screen's logical resolution, or the value set for tests (0 = none).
  int PixelsPerInch() const;
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
  int Width() const;
  int Height() const;
  // A cursor over the whole program (crDefault: each control's own).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);

  // The forms that exist, in the order they were made.
  int FormCount() const { return int(FForms.size()); }
  TCustomForm *Forms(int Index) const;
  // The form of a name (compared without case), nullptr when none.
  TCustomForm *FindForm(const std::string &Name) const;
  // The form whose window was activated last (nullptr once it is freed or
  // hidden); OnActiveFormChange follows each change to another form.
  TCustomForm *ActiveForm() const { return FActiveForm; }
  TNotifyEvent OnActiveFormChange;

private:
  friend class TCustomForm;
  friend class TFormEvents;
  void AddForm(TCustomForm *Form);
  void RemoveForm(TCustomForm *Form);
  void SetActiveForm(TCustomForm *Form);
  int FPixelsPerInch = 0;
  TCursor FCursor = crDefault;
  std::vector<TCustomForm *> FForms;
  TCustomForm *FActiveForm = nullptr;
};

TScreen &Screen();

// The system's warning sound, for a refused key or a failed entry.
void MessageBeep();

} // namespace nv
