// The clock that a playback thread reads and sleeps on. The system clock is
// the monotonic clock with sleeps to absolute deadlines (so the schedule
// never drifts) that a stop ends at once. The virtual clock never waits: a
// sleep moves its time to the deadline, so the real thread code plays a
// whole piece at once with the times of the ideal schedule (tests and the
// developer tool), up to a limit where it waits for the stop.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>

namespace nv {

class INvPlayClock
{
public:
  virtual ~INvPlayClock() = default;
  // Milliseconds; only differences mean something.
  virtual double NowMs() = 0;
  // Returns at the deadline, or earlier once Running is false and Wake has
  // been called (checked under the clock's own lock, so a Wake after the
  // flag is cleared is never missed).
  virtual void SleepUntil(double DeadlineMs, const std::atomic<bool> &Running) = 0;
  virtual void Wake() = 0;

protected:
  INvPlayClock() = default;
  INvPlayClock(const INvPlayClock &) = delete;
  INvPlayClock &operator=(const INvPlayClock &) = delete;
};

class TNvSystemPlayClock final : public INvPlayClock
{
public:
  TNvSystemPlayClock() = default;
  double NowMs() override;
  void SleepUntil(double DeadlineMs, const std::atomic<bool> &Running) override;
  void Wake() override;

private:
  std::mutex FLock;
  std::condition_variable FWake;
};

// The clock of playing views that were given none.
INvPlayClock &SystemPlayClock();

class TNvVirtualPlayClock final : public INvPlayClock
{
public:
  explicit TNvVirtualPlayClock(double Start = 0) : FNow(Start) {}

  double NowMs() override;
  // Time moves to the deadline at once. A deadline at or beyond the limit moves
  // time to the limit, raises OnLimit (on the sleeping thread) and waits
  // for the stop, or for a later limit that lets it go on.
  void SleepUntil(double DeadlineMs, const std::atomic<bool> &Running) override;
  void Wake() override;

  // A limit that a sleeping thread has reached and that now lies beyond its
  // deadline lets it go on.
  void SetLimit(double LimitMs);
  bool LimitReached() const;
  // Moves time on by Ms (a busy system, for tests of late ticks).
  void Advance(double Ms);
  std::function<void()> OnLimit;

private:
  mutable std::mutex FLock;
  std::condition_variable FWake;
  double FNow;
  double FLimit = std::numeric_limits<double>::infinity();
  bool FLimitReached = false;
};

} // namespace nv
