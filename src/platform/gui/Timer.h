// `TTimer`: raises OnTimer every Interval milliseconds on the main thread,
// from the message loop, while Enabled. Setting Enabled or Interval starts
// the count anew. Make and use it on the main thread.
#pragma once

#include "platform/rtl/Classes.h"

#include <memory>

namespace nv {

class TTimer : public TComponent
{
public:
  explicit TTimer(TComponent *AOwner);
  ~TTimer() override;

  // Milliseconds; 0 stops the timer (values below 0 are 0).
  int Interval() const { return FInterval; }
  void SetInterval(int Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);

  TNotifyEvent OnTimer;

protected:
  // Raises OnTimer.
  virtual void Timer();

private:
  void UpdateTimer();
  struct TImpl;
  std::unique_ptr<TImpl> F;
  int FInterval = 1000;
  bool FEnabled = true;
};

} // namespace nv
