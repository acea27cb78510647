#include "platform/rtl/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "platform/rtl/Sync.h"

namespace nv {
namespace {

// A thread whose Execute is a function; it stops itself before its members go.
class TBodyThread : public TThread
{
public:
  using TBody = std::function<void(TBodyThread &)>;
  explicit TBodyThread(TBody ABody) : FBody(std::move(ABody)) {}
  ~TBodyThread() override
  {
    if (Started() && !FreeOnTerminate()) {
      Terminate();
      WaitFor();
    }
  }
  using TThread::SetReturnValue;

protected:
  void Execute() override { FBody(*this); }

private:
  TBody FBody;
};

// Bounds the pumping loops so that a fault fails the test instead of hanging it.
constexpr int MaxPumps = 2000;

TEST(Threads, SynchronizeRunsTheCallOnTheMainThreadAndWaitsForIt)
{
  std::thread::id RanOn;
  bool Ran = false, WorkerSawResult = false, PumpedOffMain = true;
  TBodyThread T([&](TBodyThread &) {
    PumpedOffMain = CheckSynchronize(); // does nothing off the main thread
    EXPECT_TRUE(TThread::Synchronize([&] {
      RanOn = std::this_thread::get_id();
      Ran = true;
    }));
    WorkerSawResult = Ran;
  });
  T.Start();
  for (int I = 0; I < MaxPumps && !T.Finished(); ++I)
    CheckSynchronize(5);
  T.WaitFor();
  EXPECT_TRUE(IsMainThread());
  EXPECT_EQ(RanOn, MainThreadId());
  EXPECT_TRUE(WorkerSawResult);
  EXPECT_FALSE(PumpedOffMain);

  bool Direct = false; // already on the main thread: runs at once
  EXPECT_TRUE(TThread::Synchronize([&] { Direct = true; }));
  EXPECT_TRUE(Direct);
}

TEST(Threads, ErrorsOfSynchronisedCallsReachTheWorkerAndErrorsOfExecuteAreKept)
{
  std::string Caught;
  TBodyThread T([&](TBodyThread &) {
    try {
      TThread::Synchronize([] { throw Exception("Error reading pieces"); });
    } catch (const Exception &E) {
      Caught = E.Message();
    }
    throw Exception("This is not Orlenza file");
  });
  T.Start();
  T.WaitFor(); // pumps the synchronised call
  EXPECT_EQ(Caught, "Error reading pieces");
  ASSERT_TRUE(T.FatalException());
  try {
    std::rethrow_exception(T.FatalException());
  } catch (const Exception &E) {
    EXPECT_EQ(E.Message(), "This is not Orlenza file");
  }
}

TEST(Threads, WaitForEndsAThreadThatSynchronisesAfterTerminate)
{
  bool SynchronisedAtEnd = false;
  std::thread::id TerminateRanOn;
  TSyncEvent Running;
  TBodyThread T([&](TBodyThread &Self) {
    Running.SetEvent();
    while (!Self.Terminated())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    TThread::Synchronize([&] { SynchronisedAtEnd = true; });
    Self.SetReturnValue(7);
  });
  T.OnTerminate = [&](TObject *Sender) {
    EXPECT_EQ(Sender, &T);
    TerminateRanOn = std::this_thread::get_id();
  };
  T.SetPriority(tpTimeCritical); // granted or not, the thread runs
  T.Start();
  ASSERT_EQ(Running.WaitFor(5000), wrSignaled); // terminated before it runs, Execute is skipped
  EXPECT_FALSE(T.Terminated());
  T.Terminate();
  EXPECT_EQ(T.WaitFor(), 7); // nobody else pumps: WaitFor must
  EXPECT_TRUE(SynchronisedAtEnd);
  EXPECT_EQ(TerminateRanOn, MainThreadId());
  EXPECT_EQ(T.Priority(), tpTimeCritical);
  EXPECT_EQ(T.WaitFor(), 7); // waiting again answers at once
}

TEST(Threads, QueuedCallsDoNotWaitAndAreDroppedWithTheirThread)
{
  int Ran = 0;
  auto Queue = [&](TBodyThread &Self) { Self.Queue([&] { ++Ran; }); };
  auto WaitUntilFinished = [](TThread &T) {
    for (int I = 0; I < MaxPumps && !T.Finished(); ++I)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(T.Finished());
  };
  {
    TBodyThread Kept(Queue);
    Kept.Start();
    WaitUntilFinished(Kept); // finished without waiting for its call
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_EQ(Ran, 1);
  }
  {
    auto Freed = std::make_unique<TBodyThread>(Queue);
    Freed->Start();
    WaitUntilFinished(*Freed);
    Freed.reset(); // its queued call must not outlive it
    EXPECT_FALSE(CheckSynchronize());
    EXPECT_EQ(Ran, 1);
  }
}

TEST(Threads, AtShutdownSynchronisedCallsAreDroppedInsteadOfBlocking)
{
  auto Posted = std::make_shared<TSyncEvent>();
  std::atomic<bool> WokenOffMain{false};
  auto Previous = SetSynchronizeWakeup([Posted, &WokenOffMain] {
    WokenOffMain = !IsMainThread();
    Posted->SetEvent();
  });
  bool Ran = false, Waiting = true, Later = true;
  TBodyThread T([&](TBodyThread &) {
    Waiting = TThread::Synchronize([&] { Ran = true; }); // dropped while it waits
    Later = TThread::Synchronize([&] { Ran = true; });   // dropped at once
  });
  T.Start();
  ASSERT_EQ(Posted->WaitFor(5000), wrSignaled);
  EXPECT_TRUE(WokenOffMain);
  SetSynchronizeShutdown(true);
  T.WaitFor();
  SetSynchronizeShutdown(false);
  SetSynchronizeWakeup(Previous);
  EXPECT_FALSE(Waiting);
  EXPECT_FALSE(Later);
  EXPECT_FALSE(Ran);
}

class TSelfFreeing : public TThread
{
public:
  explicit TSelfFreeing(std::shared_ptr<TSyncEvent> AFreed) : FFreed(std::move(AFreed))
  {
    SetFreeOnTerminate(true);
  }
  ~TSelfFreeing() override { FFreed->SetEvent(); }

protected:
  void Execute() override { FBuffer = std::make_unique<int[]>(64); }

private:
  std::shared_ptr<TSyncEvent> FFreed;
  std::unique_ptr<int[]> FBuffer;
};

TEST(Threads, FreeOnTerminateThreadFreesItselfOnce)
{
  auto Freed = std::make_shared<TSyncEvent>();
  auto *T = new TSelfFreeing(Freed);
  T->Start();
  EXPECT_EQ(Freed->WaitFor(5000), wrSignaled); // LeakSanitizer checks the rest
}

} // namespace
} // namespace nv
