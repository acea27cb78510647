// Lends a view a test's play clock for one scope. Leaving the scope, also
// through a failed assertion, stops and joins the play thread before the
// clock goes, so no run outlives what it sleeps on.
#pragma once

#include "view/NvWindow.h"

namespace nv::test {

class PlayClockScope
{
public:
  PlayClockScope(TNvWindow &View, INvPlayClock &Clock) : FView(View) { FView.SetPlayClock(&Clock); }
  ~PlayClockScope()
  {
    FView.StopPlay();
    FView.SetPlayClock(nullptr);
  }
  PlayClockScope(const PlayClockScope &) = delete;
  PlayClockScope &operator=(const PlayClockScope &) = delete;

private:
  TNvWindow &FView;
};

} // namespace nv::test
