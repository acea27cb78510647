// The timer on a QTimer of the main thread.
#include "platform/gui/Timer.h"

#include "platform/gui/GuiInternal.h"
#include "platform/gui/GuiRuntime.h"

#include <QTimer>

#include <algorithm>

namespace nv {

struct TTimer::TImpl
{
  QTimer Timer;
};

TTimer::TTimer(TComponent *AOwner) : TComponent(AOwner)
{
  platform::EnsureGuiRuntime();
  F = std::make_unique<TImpl>();
  F->Timer.setTimerType(Qt::PreciseTimer);
  // A timeout that arrives once the component is being destroyed is dropped, so OnTimer isn't
  // raised on a half torn down owner.
  QObject::connect(&F->Timer, &QTimer::timeout, [this] {
    if (!ComponentState().Contains(csDestroying))
      Guarded(this, [this] { Timer(); });
  });
  // Enabled and 1000 ms are the defaults, so a new timer is already counting here.
  UpdateTimer();
}

TTimer::~TTimer()
{
  Destroying();
  F->Timer.stop();
}

void TTimer::SetInterval(int Value)
{
  Value = std::max(Value, 0);
  // An unchanged value leaves the running count alone; only a real change restarts it.
  if (Value == FInterval)
    return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetEnabled(bool Value)
{
  if (Value == FEnabled)
    return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::UpdateTimer()
{
  F->Timer.stop();
  if (FEnabled && FInterval > 0)
    F->Timer.start(FInterval);
}

void TTimer::Timer()
{
  if (OnTimer)
    OnTimer(this);
}

} // namespace nv
