#include "platform/rtl/Threads.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace nv {

namespace {

// The program's statics are initialised by the thread that runs main().
const std::thread::id GMainThreadId = std::this_thread::get_id();

struct TSyncCall
{
  std::function<void()> Proc;
  const TThread *Owner = nullptr; // the thread object a queued call came through
  bool Waiting = false;           // a Synchronize call: the worker waits for Done
  bool Done = false;
  bool Dropped = false;
  std::exception_ptr Error;
};

struct TSyncState
{
  std::mutex Lock;
  std::condition_variable Posted; // the main thread waits for calls (and for ends of threads)
  std::condition_variable Ran;    // workers wait for their calls
  std::deque<std::shared_ptr<TSyncCall>> Calls;
  std::function<void()> Wakeup;
  bool ShutDown = false;
};

// Never destroyed: workers may still post while the program's statics go away.
TSyncState &SyncState()
{
  static TSyncState *State = new TSyncState;
  return *State;
}

// Queues Call unless the application is shutting down; answers whether it was queued.
bool Post(const std::shared_ptr<TSyncCall> &Call)
{
  TSyncState &S = SyncState();
  std::function<void()> Wakeup;
  {
    std::lock_guard<std::mutex> Lock(S.Lock);
    if (S.ShutDown)
      return false;
    S.Calls.push_back(Call);
    Wakeup = S.Wakeup;
  }
  S.Posted.notify_all();
  if (Wakeup)
    Wakeup();
  return true;
}

void RemoveQueuedCalls(const TThread *Owner)
{
  TSyncState &S = SyncState();
  std::lock_guard<std::mutex> Lock(S.Lock);
  std::erase_if(S.Calls, [&](const std::shared_ptr<TSyncCall> &C) {
    return !C->Waiting && C->Owner == Owner;
  });
}

// Runs the first waiting call, if any; answers whether there was one.
bool RunOneCall()
{
  TSyncState &S = SyncState();
  std::shared_ptr<TSyncCall> Call;
  {
    std::lock_guard<std::mutex> Lock(S.Lock);
    if (S.Calls.empty())
      return false;
    Call = std::move(S.Calls.front());
    S.Calls.pop_front();
  }
  if (!Call->Waiting) {
    Call->Proc(); // an exception goes to the caller of CheckSynchronize
    return true;
  }
  try {
    Call->Proc();
  } catch (...) {
    Call->Error = std::current_exception();
  }
  {
    std::lock_guard<std::mutex> Lock(S.Lock);
    Call->Done = true;
  }
  S.Ran.notify_all();
  return true;
}

int NiceLevel(TThreadPriority Priority)
{
  switch (Priority) {
  case tpLowest:
    return 10;
  case tpLower:
    return 5;
  case tpHigher:
    return -5;
  case tpHighest:
    return -10;
  default:
    return 0;
  }
}

} // namespace

std::thread::id MainThreadId()
{
  return GMainThreadId;
}

bool IsMainThread()
{
  return std::this_thread::get_id() == GMainThreadId;
}

bool CheckSynchronize(int TimeoutMs)
{
  if (!IsMainThread())
    return false;
  TSyncState &S = SyncState();
  std::size_t Pending;
  {
    std::unique_lock<std::mutex> Lock(S.Lock);
    if (S.Calls.empty() && TimeoutMs > 0)
      S.Posted.wait_for(Lock, std::chrono::milliseconds(TimeoutMs),
                        [&] { return !S.Calls.empty(); });
    Pending = S.Calls.size();
  }
  // Only the calls waiting now: a call that posts another does not keep us here.
  bool Ran = false;
  for (std::size_t I = 0; I < Pending && RunOneCall(); ++I)
    Ran = true;
  return Ran;
}

std::function<void()> SetSynchronizeWakeup(std::function<void()> Wakeup)
{
  TSyncState &S = SyncState();
  std::lock_guard<std::mutex> Lock(S.Lock);
  std::swap(S.Wakeup, Wakeup);
  return Wakeup;
}

void SetSynchronizeShutdown(bool ShutDown)
{
  TSyncState &S = SyncState();
  {
    std::lock_guard<std::mutex> Lock(S.Lock);
    S.ShutDown = ShutDown;
    if (!ShutDown)
      return;
    for (const auto &Call : S.Calls)
      Call->Dropped = true;
    S.Calls.clear();
  }
  S.Ran.notify_all();
}

// ---------------------------------------------------------------- TThread

TThread::TThread() = default;

TThread::~TThread()
{
  if (FStarted && !FFreeOnTerminate && ThreadID() != std::this_thread::get_id()) {
    Terminate();
    try {
      WaitFor();
    } catch (...) {
      // A destructor reports nothing; WaitFor has joined the thread either way.
    }
  }
  {
    std::lock_guard<std::mutex> Lock(FThreadLock);
    if (FThread.joinable())
      FThread.detach(); // only when freed by its own Execute
  }
  RemoveQueuedCalls(this);
}

void TThread::Start()
{
  std::lock_guard<std::mutex> Lock(FThreadLock);
  if (FStarted)
    return;
  FStarted = true;
  FThread = std::thread(&TThread::Run, this);
  FThreadId = FThread.get_id();
}

void TThread::Terminate()
{
  FTerminated = true;
  TerminatedSet();
}

int TThread::WaitFor()
{
  if (!FStarted)
    return ReturnValue();
  if (FFreeOnTerminate)
    throw Exception("Cannot wait for a thread that frees itself");
  if (ThreadID() == std::this_thread::get_id())
    throw Exception("A thread cannot wait for itself");
  std::exception_ptr Error;
  if (IsMainThread()) {
    // Keep running synchronised calls: the thread may be waiting in one.
    TSyncState &S = SyncState();
    while (!FFinished) {
      {
        std::unique_lock<std::mutex> SyncLock(S.Lock);
        S.Posted.wait(SyncLock, [&] { return FFinished || !S.Calls.empty(); });
      }
      try {
        CheckSynchronize();
      } catch (...) {
        // A queued call failed: report it after the thread has ended.
        if (!Error)
          Error = std::current_exception();
      }
    }
  }
  {
    std::lock_guard<std::mutex> Lock(FJoinLock);
    if (FThread.joinable())
      FThread.join();
  }
  if (Error)
    std::rethrow_exception(Error);
  return ReturnValue();
}

void TThread::SetPriority(TThreadPriority Value)
{
  FPriority = Value;
  // Under the lock: the kernel id is cleared before the thread ends, so it
  // never names a thread that reused it.
  std::lock_guard<std::mutex> Lock(FThreadLock);
  if (FKernelId != 0)
    ApplyPriority();
}

std::thread::id TThread::ThreadID() const
{
  return FThreadId.load();
}

void TThread::Queue(std::function<void()> Proc)
{
  QueueFrom(this, std::move(Proc));
}

void TThread::QueueCall(std::function<void()> Proc)
{
  QueueFrom(nullptr, std::move(Proc));
}

void TThread::ForceQueue(std::function<void()> Proc)
{
  if (!Proc)
    return;
  auto Call = std::make_shared<TSyncCall>();
  Call->Proc = std::move(Proc);
  Post(Call);
}

void TThread::QueueFrom(const TThread *Owner, std::function<void()> Proc)
{
  if (!Proc)
    return;
  if (IsMainThread()) {
    Proc();
    return;
  }
  auto Call = std::make_shared<TSyncCall>();
  Call->Proc = std::move(Proc);
  Call->Owner = Owner;
  Post(Call);
}

bool TThread::Synchronize(std::function<void()> Proc)
{
  if (!Proc)
    return true;
  if (IsMainThread()) {
    Proc();
    return true;
  }
  auto Call = std::make_shared<TSyncCall>();
  Call->Proc = std::move(Proc);
  Call->Waiting = true;
  if (!Post(Call))
    return false;
  TSyncState &S = SyncState();
  {
    std::unique_lock<std::mutex> Lock(S.Lock);
    S.Ran.wait(Lock, [&] { return Call->Done || Call->Dropped; });
    if (Call->Dropped)
      return false;
  }
  if (Call->Error)
    std::rethrow_exception(Call->Error);
  return true;
}

void TThread::DoTerminate()
{
  if (OnTerminate)
    Synchronize([this] { OnTerminate(this); });
}

void TThread::Run()
{
  {
    // Start has stored FThread once this lock is free.
    std::lock_guard<std::mutex> Lock(FThreadLock);
  }
  FKernelId = static_cast<long>(gettid());
  ApplyPriority();
  try {
    if (!FTerminated)
      Execute();
  } catch (...) {
    FFatalException = std::current_exception();
  }
  try {
    DoTerminate();
  } catch (...) {
    if (!FFatalException)
      FFatalException = std::current_exception();
  }
  const bool FreeSelf = FFreeOnTerminate;
  {
    std::lock_guard<std::mutex> Lock(FThreadLock);
    FKernelId = 0;
    if (FreeSelf)
      FThread.detach();
  }
  if (FreeSelf) {
    FFinished = true;
    delete this;
    return;
  }
  TSyncState &S = SyncState();
  {
    std::lock_guard<std::mutex> Lock(S.Lock);
    FFinished = true;
  }
  S.Posted.notify_all(); // a main thread in WaitFor looks again
}

void TThread::ApplyPriority()
{
  const auto Priority = static_cast<TThreadPriority>(FPriority.load());
  const auto Tid = static_cast<pid_t>(FKernelId.load());
  sched_param Param{};
  bool Granted = false;
  if (Priority == tpTimeCritical) {
    Param.sched_priority =
        (sched_get_priority_min(SCHED_FIFO) + sched_get_priority_max(SCHED_FIFO)) / 2;
    Granted = sched_setscheduler(Tid, SCHED_FIFO, &Param) == 0;
  } else if (Priority == tpIdle) {
    Granted = sched_setscheduler(Tid, SCHED_IDLE, &Param) == 0;
  } else {
    Granted = sched_setscheduler(Tid, SCHED_OTHER, &Param) == 0 &&
              setpriority(PRIO_PROCESS, static_cast<id_t>(Tid), NiceLevel(Priority)) == 0;
  }
  FPriorityGranted = Granted;
}

} // namespace nv
