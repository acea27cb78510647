// `TTicherThread`: plays a lesson script over the program's own windows. The
// lesson's thread reads the script, glides the drawn pointer and waits;
// whatever reads or drives a window (finding targets, clicks, keys, typed
// text, explanation pages) runs on the main thread through synchronised
// calls. The owner starts it, ticks it from its timer, stops it with
// Terminate and frees it on the main thread once it has finished, so the
// owner's reference never outlives the thread nor the thread the owner's
// timer.
#pragma once

#include "app/main/ProgramModule.h"
#include "app/tutor/LessonScript.h"
#include "platform/rtl/Classes.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace nv {

class TDrawnPointer;

// What a lesson is made with.
struct TLessonStart
{
  std::string ProgramFolder; // with its trailing "/"
  std::string Language;
  std::string LessonFile;
  // The owner's continue-without-stop mark (main thread only; nullptr: the
  // lesson keeps its own).
  bool *ContinueWithoutStop = nullptr;
  // The form the lesson works in until another one is active (nullptr: the
  // one active at the start). The focus reaches it only later under X.
  TCustomForm *Form = nullptr;
};

// A reference to a component that is forgotten when the component is freed
// (the target of a lesson's steps, the form a lesson starts in).
class TGuardedComponent : public TComponent
{
public:
  TGuardedComponent() : TComponent(nullptr) {}
  ~TGuardedComponent() override { Set(nullptr); }
  TComponent *Get() const { return FTarget; }
  void Set(TComponent *Value);

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  TComponent *FTarget = nullptr;
};

// The screen point a move step goes to for Target (which a menu item's
// child or a view's scroll bar replaces); false when there is none. Pointer
// is where the lesson's pointer stands. Main thread.
bool LessonTargetPoint(TGuardedComponent &Target, const TLessonStep &Step, TPoint Pointer,
                       TPoint &Point);

class TTicherThread : public TLessonThread, private TLessonHost
{
public:
  // On the main thread; Start() runs it.
  explicit TTicherThread(TLessonStart Start);
  ~TTicherThread() override;

  // From the owner's timer: closes a plain explanation note at its time.
  void Tick() override;

  // Main thread: what the steps act on, and the drawn pointer.
  TComponent *Component() const { return FTarget.Get(); }
  const TDrawnPointer &DrawnPointer() const { return *FDrawn; }
  // Whether the left or right button is held by a down step.
  bool ButtonHeld() const { return FButtonHeld; }
  // Motion steps made so far (tests).
  int PointerMoves() const { return FPointerMoves.load(); }

protected:
  void Execute() override;
  void TerminatedSet() override;

private:
  // TLessonHost, from the lesson's thread.
  bool StopRequested() const override;
  void RequestStop() override;
  void Sleep(int Ms) override;
  std::int64_t Now() override;
  TPoint Pointer() override;
  void SetPointer(TPoint P) override;
  void FindComponent(const std::string &Name) override;
  void ClearComponent() override;
  bool TargetPoint(const TLessonStep &Step, TPoint &Point) override;
  void Perform(const TLessonStep &Step) override;
  bool ActiveFormIs(const std::string &Name) override;
  void CloseActiveWindow() override;

  // Main thread.
  bool OnMain(std::function<void()> Call);
  // The program's active form, the explanation note aside (nullptr: none).
  TCustomForm *ActiveForm();
  void PerformAction(const TLessonStep &Step);
  TControl *MouseTarget(bool Click) const;
  void ClickOrPress(const TLessonStep &Step, bool Down, bool Up);
  void TypeText(TWinControl &Control, const TLessonStep &Step);
  void ShowPage(const TLessonStep &Step);
  void EndLesson();

  TLessonStart FStart;
  bool FOwnNotStopMark = false;
  TGuardedComponent FTarget;
  TGuardedComponent FActiveForm;     // as the lesson saw it last (none too)
  TGuardedComponent FLastActiveForm; // the last one that was active
  std::unique_ptr<TDrawnPointer> FDrawn;
  TRect FScreen;
  TPoint FPointerAtStart;
  std::atomic<int> FPointerX{0}, FPointerY{0};
  std::atomic<int> FPointerMoves{0};
  bool FButtonHeld = false;
  mutable std::mutex FSleepLock;
  std::condition_variable FSleepWake;
};

} // namespace nv
