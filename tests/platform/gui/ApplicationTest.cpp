#include <gtest/gtest.h>

#include "platform/gui/Application.h"
#include "platform/gui/Timer.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Threads.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace nv {
namespace {

// Pumps the loop until Done or a generous deadline (a guard against hangs,
// not a timing check).
bool PumpUntil(const std::function<bool()> &Done)
{
  const uint64_t Deadline = GetTickCountMs() + 10000;
  while (!Done() && GetTickCountMs() < Deadline) {
    Application().ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return Done();
}

TEST(TTimer, FiresOnTheMainThreadWhileEnabled)
{
  TTimer Timer(nullptr);
  EXPECT_EQ(Timer.Interval(), 1000);
  EXPECT_TRUE(Timer.Enabled());
  int Ticks = 0;
  Timer.OnTimer = [&](TObject *Sender) {
    EXPECT_EQ(Sender, &Timer);
    EXPECT_TRUE(IsMainThread());
    ++Ticks;
  };
  Timer.SetInterval(5);
  ASSERT_TRUE(PumpUntil([&] { return Ticks >= 3; }));

  Timer.SetEnabled(false);
  Ticks = 0;
  const uint64_t Until = GetTickCountMs() + 50;
  PumpUntil([&] { return GetTickCountMs() >= Until; });
  EXPECT_EQ(Ticks, 0);
  Timer.SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return Ticks >= 1; }));
  Timer.SetInterval(-5); // 0: stopped
  EXPECT_EQ(Timer.Interval(), 0);
}

TEST(TTimer, AFailingTickIsReportedAndTheTimerGoesOn)
{
  std::vector<std::string> Errors;
  Application().OnException = [&](TObject *, const std::exception &E) {
    Errors.push_back(E.what());
  };
  TTimer Timer(nullptr);
  int Ticks = 0;
  Timer.OnTimer = [&](TObject *) {
    if (++Ticks == 1)
      throw Exception("Tick failed");
  };
  Timer.SetInterval(2);
  EXPECT_TRUE(PumpUntil([&] { return Ticks >= 2; }));
  Application().OnException = nullptr;
  EXPECT_EQ(Errors, (std::vector<std::string>{"Tick failed"}));
}

TEST(TApplication, CallsQueuedByAWorkerRunOnTheMainThreadThroughTheLoop)
{
  Application(); // the loop's hook is in place before the worker posts
  std::atomic<bool> Ran{false};
  std::thread::id RanOn;
  std::thread Worker([&] {
    TThread::QueueCall([&] {
      RanOn = std::this_thread::get_id();
      Ran = true;
    });
  });
  Worker.join();
  EXPECT_FALSE(Ran); // nothing runs until the loop turns
  ASSERT_TRUE(PumpUntil([&] { return Ran.load(); }));
  EXPECT_EQ(RanOn, MainThreadId());

  // A worker that waits for its call is released by the loop.
  std::atomic<bool> Answered{false};
  int Value = 0;
  std::thread Waiter([&] {
    const bool Done = TThread::Synchronize([&] { Value = 42; });
    EXPECT_TRUE(Done);
    Answered = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return Answered.load(); }));
  Waiter.join();
  EXPECT_EQ(Value, 42);
}

TEST(TApplication, AFailingQueuedCallIsReportedAndTheOthersStillRun)
{
  Application();
  std::vector<std::string> Errors;
  Application().OnException = [&](TObject *, const std::exception &E) {
    Errors.push_back(E.what());
  };
  std::vector<int> Order;
  std::thread Worker([&] {
    TThread::QueueCall([&] { Order.push_back(1); });
    TThread::QueueCall([] { throw Exception("Queued call failed"); });
    TThread::QueueCall([&] { Order.push_back(3); });
  });
  Worker.join();
  EXPECT_TRUE(PumpUntil([&] { return Order.size() == 2; }));
  Application().OnException = nullptr;
  EXPECT_EQ(Order, (std::vector<int>{1, 3}));
  EXPECT_EQ(Errors, (std::vector<std::string>{"Queued call failed"}));
}

TEST(TApplication, TheDefaultHandlerDoesNotWaitOnADisplaylessScreen)
{
  // Offscreen, the message goes to the error stream instead of a box that
  // nobody could close; any exception kind is handled. A run on a real
  // display asks for the log as well, since nobody answers boxes here.
  const bool OnItsOwn = Application().MessagesToLog();
  Application().SetMessagesToLog(true);
  EXPECT_TRUE(Application().MessagesToLog());
  testing::internal::CaptureStderr();
  try {
    throw Exception("This is not Orlenza file");
  } catch (...) {
    Application().HandleException(nullptr);
  }
  try {
    throw 42;
  } catch (...) {
    Application().HandleException(nullptr);
  }
  Application().HandleException(nullptr); // outside a catch block: nothing
  const std::string Log = testing::internal::GetCapturedStderr();
  EXPECT_NE(Log.find("Notavio Pressa: This is not Orlenza file"), std::string::npos) << Log;
  EXPECT_NE(Log.find("Unknown error"), std::string::npos) << Log;

  // A handler that fails itself is not a way out of the loop.
  Application().OnException = [](TObject *, const std::exception &) {
    throw Exception("Handler failed");
  };
  testing::internal::CaptureStderr();
  try {
    throw Exception("First");
  } catch (...) {
    EXPECT_NO_THROW(Application().HandleException(nullptr));
  }
  Application().OnException = nullptr;
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Handler failed"), std::string::npos);
  Application().SetMessagesToLog(false);
  EXPECT_EQ(Application().MessagesToLog(), OnItsOwn) << "the platform decides again";
}

TEST(TScreen, AnswersTheResolutionOrTheValueSetForTests)
{
  EXPECT_GT(Screen().PixelsPerInch(), 0);
  EXPECT_GT(Screen().Width(), 0);
  Screen().SetPixelsPerInch(120);
  EXPECT_EQ(Screen().PixelsPerInch(), 120);
  Screen().SetPixelsPerInch(0);
  Screen().SetCursor(crHourGlass);
  EXPECT_EQ(Screen().Cursor(), crHourGlass);
  Screen().SetCursor(crDefault);
  EXPECT_EQ(Screen().Cursor(), crDefault);
}

// Run ends the loop for good: in a process of its own, so that the other
// tests keep a running application.
TEST(TApplicationDeathTest, RunTurnsTheLoopUntilTerminate)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TTimer Timer(nullptr);
        int Ticks = 0;
        Timer.OnTimer = [&](TObject *) {
          if (++Ticks == 3)
            Application().Terminate();
        };
        Timer.SetInterval(2);
        std::thread Worker([] { TThread::QueueCall([] {}); });
        Worker.join();
        Application().Run();
        bool Ok = Ticks == 3 && Application().Terminated();
        // Once the loop has ended, workers are refused rather than left waiting.
        std::thread Late([&] { Ok = Ok && !TThread::Synchronize([] {}); });
        Late.join();
        Application().Run(); // returns at once
        SetSynchronizeShutdown(false);
        std::exit(Ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace nv
