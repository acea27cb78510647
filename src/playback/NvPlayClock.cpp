/*
 * Both clocks sleep on a condition variable whose predicate reads the caller's Running flag under
 * FLock, so a stop clears the flag first and then calls Wake. The virtual clock keeps its time in
 * FNow, which sleeps and Advance only move forward.
 */
#include "playback/NvPlayClock.h"

#include <algorithm>
#include <chrono>

namespace nv {

namespace {

using TSteady = std::chrono::steady_clock;

TSteady::time_point SteadyAt(double Ms)
{
  return TSteady::time_point(
      std::chrono::duration_cast<TSteady::duration>(std::chrono::duration<double, std::milli>(Ms)));
}

} // namespace

double TNvSystemPlayClock::NowMs()
{
  return std::chrono::duration<double, std::milli>(TSteady::now().time_since_epoch()).count();
}

void TNvSystemPlayClock::SleepUntil(double DeadlineMs, const std::atomic<bool> &Running)
{
  std::unique_lock<std::mutex> Lock(FLock);
  FWake.wait_until(Lock, SteadyAt(DeadlineMs), [&Running] { return !Running.load(); });
}

void TNvSystemPlayClock::Wake()
{
  {
    // Taking the lock, though empty, keeps the notify from falling between a sleeper's check of
    // Running and its wait.
    std::lock_guard<std::mutex> Guard(FLock);
  }
  FWake.notify_all();
}

INvPlayClock &SystemPlayClock()
{
  static TNvSystemPlayClock Clock;
  return Clock;
}

double TNvVirtualPlayClock::NowMs()
{
  std::lock_guard<std::mutex> Guard(FLock);
  return FNow;
}

void TNvVirtualPlayClock::SleepUntil(double DeadlineMs, const std::atomic<bool> &Running)
{
  std::unique_lock<std::mutex> Lock(FLock);
  if (DeadlineMs >= FLimit) {
    FNow = std::max(FNow, FLimit);
    const bool First = !FLimitReached;
    FLimitReached = true;
    if (First && OnLimit) {
      // Unlocked because FLock is not recursive: the callback may call NowMs or SetLimit.
      Lock.unlock();
      OnLimit();
      Lock.lock();
    }
    // With limit 100, a sleep to 120 holds at 100 until SetLimit(200), then ends at 120.
    FWake.wait(Lock, [&] { return !Running.load() || DeadlineMs < FLimit; });
    if (!Running.load())
      return;
  }
  FNow = std::max(FNow, DeadlineMs);
}

void TNvVirtualPlayClock::Wake()
{
  {
    std::lock_guard<std::mutex> Guard(FLock);
  }
  FWake.notify_all();
}

void TNvVirtualPlayClock::SetLimit(double LimitMs)
{
  {
    std::lock_guard<std::mutex> Guard(FLock);
    FLimit = LimitMs;
    // Lets the next sleep that reaches a limit raise OnLimit again.
    FLimitReached = false;
  }
  FWake.notify_all();
}

bool TNvVirtualPlayClock::LimitReached() const
{
  std::lock_guard<std::mutex> Guard(FLock);
  return FLimitReached;
}

void TNvVirtualPlayClock::Advance(double Ms)
{
  std::lock_guard<std::mutex> Guard(FLock);
  // A negative Ms counts as 0.
  FNow += std::max(Ms, 0.0);
}

} // namespace nv
