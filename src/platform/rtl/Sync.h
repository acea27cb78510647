// Locks and signals shared between threads: a re-entrant critical section
// with its scope guard, and a waitable event.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace nv {

// Re-entrant: the thread that holds it may enter again and must leave as
// often. Also BasicLockable, so std::lock_guard and std::unique_lock work.
class TCriticalSection
{
public:
  TCriticalSection() = default;
  TCriticalSection(const TCriticalSection &) = delete;
  TCriticalSection &operator=(const TCriticalSection &) = delete;

  void Enter() { FMutex.lock(); }
  void Leave() { FMutex.unlock(); }
  bool TryEnter() { return FMutex.try_lock(); }
  void Acquire() { Enter(); }
  void Release() { Leave(); }

  void lock() { Enter(); }
  void unlock() { Leave(); }
  bool try_lock() { return TryEnter(); }

private:
  std::recursive_mutex FMutex;
};

// Holds a critical section for its scope.
class TCriticalSectionGuard
{
public:
  explicit TCriticalSectionGuard(TCriticalSection &Section) : FSection(Section)
  {
    FSection.Enter();
  }
  ~TCriticalSectionGuard() { FSection.Leave(); }
  TCriticalSectionGuard(const TCriticalSectionGuard &) = delete;
  TCriticalSectionGuard &operator=(const TCriticalSectionGuard &) = delete;

private:
  TCriticalSection &FSection;
};

enum TWaitResult
{
  wrSignaled,
  wrTimeout,
  wrAbandoned,
  wrError
};

constexpr std::uint32_t INFINITE = 0xFFFFFFFF;

// A signal one thread sets and others wait for. A manual-reset event stays
// set until ResetEvent; an auto-reset event releases one waiter and resets.
class TSyncEvent
{
public:
  explicit TSyncEvent(bool ManualReset = true, bool InitialState = false)
      : FManualReset(ManualReset), FSignaled(InitialState)
  {
  }
  TSyncEvent(const TSyncEvent &) = delete;
  TSyncEvent &operator=(const TSyncEvent &) = delete;

  void SetEvent();
  void ResetEvent();
  // Waits up to TimeoutMs milliseconds (INFINITE: without limit).
  TWaitResult WaitFor(std::uint32_t TimeoutMs = INFINITE);

private:
  std::mutex FMutex;
  std::condition_variable FSignal;
  const bool FManualReset;
  bool FSignaled;
};

} // namespace nv
