/*
 * Checks the lock and the event by asking for them without waiting, so a wrong state shows as a
 * failed expectation rather than a hang, except in one last endless wait.
 */
#include "platform/rtl/Sync.h"

#include <gtest/gtest.h>

#include <thread>

namespace nv {
namespace {

// The question needs a second thread, since the holder could simply enter again. Joining at once
// makes the result ready to read.
bool OtherThreadCanEnter(TCriticalSection &Section)
{
  bool Entered = false;
  std::thread([&] {
    Entered = Section.TryEnter();
    if (Entered)
      Section.Leave();
  }).join();
  return Entered;
}

TEST(CriticalSection, IsReentrantAndHeldUntilLeftAsOftenAsEntered)
{
  TCriticalSection Section;
  {
    TCriticalSectionGuard Outer(Section);
    Section.Enter(); // the same thread again
    EXPECT_FALSE(OtherThreadCanEnter(Section));
    Section.Leave();
    EXPECT_FALSE(OtherThreadCanEnter(Section)); // still held once
  }
  EXPECT_TRUE(OtherThreadCanEnter(Section));
}

TEST(SyncEvent, ManualStaysSetAutoReleasesOneWait)
{
  TSyncEvent Manual(true, false);
  EXPECT_EQ(Manual.WaitFor(0), wrTimeout);
  Manual.SetEvent();
  EXPECT_EQ(Manual.WaitFor(0), wrSignaled);
  EXPECT_EQ(Manual.WaitFor(0), wrSignaled);
  Manual.ResetEvent();
  EXPECT_EQ(Manual.WaitFor(0), wrTimeout);

  TSyncEvent Auto(false, true);
  EXPECT_EQ(Auto.WaitFor(0), wrSignaled);
  EXPECT_EQ(Auto.WaitFor(0), wrTimeout);

  // The wait above used up the signal, so only this thread can end the endless one.
  std::thread Setter([&] { Auto.SetEvent(); });
  EXPECT_EQ(Auto.WaitFor(INFINITE), wrSignaled);
  Setter.join();
}

} // namespace
} // namespace nv
