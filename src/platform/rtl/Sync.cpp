/*
 * Implements the event as a flag guarded by FMutex, with a condition variable to wake waiters, who
 * recheck the flag.
 */
#include "platform/rtl/Sync.h"

#include <chrono>

namespace nv {

void TSyncEvent::SetEvent()
{
  {
    std::lock_guard<std::mutex> Lock(FMutex);
    FSignaled = true;
  }
  if (FManualReset)
    FSignal.notify_all();
  else
    FSignal.notify_one();
}

void TSyncEvent::ResetEvent()
{
  std::lock_guard<std::mutex> Lock(FMutex);
  FSignaled = false;
}

TWaitResult TSyncEvent::WaitFor(std::uint32_t TimeoutMs)
{
  std::unique_lock<std::mutex> Lock(FMutex);
  auto IsSet = [this] { return FSignaled; };
  if (TimeoutMs == INFINITE)
    FSignal.wait(Lock, IsSet);
  else if (!FSignal.wait_for(Lock, std::chrono::milliseconds(TimeoutMs), IsSet))
    return wrTimeout;
  // Cleared while the lock is still held, so one signal releases only one waiter.
  if (!FManualReset)
    FSignaled = false;
  return wrSignaled;
}

} // namespace nv
