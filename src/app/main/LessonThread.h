// The lesson thread the main window runs and ticks (TProgramPanels::
// SetLessonThread); the tutor's lessons derive from it.
#pragma once

#include "platform/rtl/Threads.h"

namespace nv {

// A running lesson: its own thread, ticked by the main timer.
class TLessonThread : public TThread
{
public:
  virtual void Tick() = 0;
};

} // namespace nv
