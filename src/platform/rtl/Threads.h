// Threads on std::thread, and the calls they hand to the main thread.
//
// A worker hands work to the main thread with TThread::Synchronize (waits
// until the call has run there) or TThread::Queue (does not wait). The main
// thread runs these calls in CheckSynchronize, which the GUI layer's event
// loop calls; the hook set by SetSynchronizeWakeup tells that loop, from the
// posting thread, that a call is waiting. TThread::WaitFor on the main thread
// keeps running synchronised calls while it waits, so a worker that is
// synchronising when it is asked to end cannot deadlock its owner.
//
// Shutting down: the application calls SetSynchronizeShutdown(true) when it
// stops pumping (at exit). From then on calls waiting in the queue are
// dropped without running, their Synchronize returns false at once, and
// later Synchronize and Queue calls from workers are dropped the same way
// (Synchronize answers false), so no worker blocks forever on a main thread
// that is gone. On the main thread Synchronize still runs the call directly.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/rtl/Classes.h"

namespace nv {

enum TThreadPriority
{
  tpIdle,
  tpLowest,
  tpLower,
  tpNormal,
  tpHigher,
  tpHighest,
  tpTimeCritical
};

// The thread that started the program (captured while it initialises).
std::thread::id MainThreadId();
bool IsMainThread();

// On the main thread: runs the synchronised and queued calls that are
// waiting, first waiting up to TimeoutMs for one when none is. Answers true
// when it ran any. Elsewhere it does nothing and answers false. An exception
// of a queued call propagates (the calls behind it stay queued); one of a
// synchronised call goes back to the waiting worker.
bool CheckSynchronize(int TimeoutMs = 0);
// Called, on the posting thread, after every call posted for the main thread.
// Answers the hook it replaces.
std::function<void()> SetSynchronizeWakeup(std::function<void()> Wakeup);
// See the top of this file.
void SetSynchronizeShutdown(bool ShutDown);

// Derive, override Execute, construct, then Start(). Execute polls
// Terminated(). The owner ends a thread with Terminate(); WaitFor(); and then
// frees it; a derived class whose Execute uses its own members stops the
// thread in its own destructor (the base destructor also terminates and
// waits, but only after the derived members are gone). A FreeOnTerminate
// thread frees itself after Execute: nobody may WaitFor it or free it.
class TThread : public TObject
{
public:
  TThread();
  ~TThread() override;

  // Starts Execute on a new thread; later calls do nothing. A thread that is
  // terminated before Execute begins skips it (OnTerminate still runs).
  void Start();
  // Asks Execute to end; it is not interrupted.
  void Terminate();
  bool Terminated() const { return FTerminated.load(); }
  // Waits until Execute (and OnTerminate) have ended; answers ReturnValue.
  // On the main thread it runs synchronised calls meanwhile. Answers at once
  // when the thread was never started; raises when called from the thread
  // itself or on a FreeOnTerminate thread.
  int WaitFor();
  bool Started() const { return FStarted.load(); }
  bool Finished() const { return FFinished.load(); }

  bool FreeOnTerminate() const { return FFreeOnTerminate.load(); }
  void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }

  // A request: tpTimeCritical asks for real-time scheduling, tpIdle for idle
  // scheduling, the others for a nice level. A refused request leaves the
  // thread running at what it had; PriorityGranted tells whether the latest
  // request was honoured (before Start it is applied when the thread starts).
  TThreadPriority Priority() const { return static_cast<TThreadPriority>(FPriority.load()); }
  void SetPriority(TThreadPriority Value);
  bool PriorityGranted() const { return FPriorityGranted.load(); }

  int ReturnValue() const { return FReturnValue.load(); }
  // What Execute or OnTerminate raised (nullptr when nothing); read it after WaitFor.
  std::exception_ptr FatalException() const { return FFatalException; }
  std::thread::id ThreadID() const;

  // Raised after Execute, synchronised into the main thread, sender the thread.
  TNotifyEvent OnTerminate;

  // Runs Proc on the main thread and waits until it has run (at once when
  // already there). Answers false when the call was dropped at shutdown.
  static bool Synchronize(std::function<void()> Proc);
  // Posts Proc for the main thread without waiting (runs it at once when
  // already there). Queued calls posted through a thread object are dropped
  // when that object is freed, so they never reach a freed thread.
  void Queue(std::function<void()> Proc);
  static void QueueCall(std::function<void()> Proc);
  // Posts Proc for the main thread also from the main thread itself: it runs
  // at the next CheckSynchronize, after the event being handled now.
  static void ForceQueue(std::function<void()> Proc);

protected:
  virtual void Execute() = 0;
  // Raises OnTerminate (synchronised) when assigned.
  virtual void DoTerminate();
  // Called by Terminate, on the calling thread: wake what Execute waits on.
  virtual void TerminatedSet() {}
  void SetReturnValue(int Value) { FReturnValue = Value; }

private:
  static void QueueFrom(const TThread *Owner, std::function<void()> Proc);
  void Run();
  void ApplyPriority();

  std::thread FThread;
  mutable std::mutex FThreadLock; // guards FThread and FKernelId; held only briefly
  std::mutex FJoinLock;           // one joiner at a time
  std::atomic<bool> FStarted{false};
  std::atomic<bool> FFinished{false};
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFreeOnTerminate{false};
  std::atomic<int> FPriority{tpNormal};
  std::atomic<bool> FPriorityGranted{true};
  std::atomic<int> FReturnValue{0};
  std::atomic<std::thread::id> FThreadId{};
  std::atomic<long> FKernelId{0};
  std::exception_ptr FFatalException;
};

} // namespace nv
