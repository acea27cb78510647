// A monotonic clock for timers and playback: it never jumps with the wall
// clock. The origin is arbitrary (the system's boot on Linux); only
// differences mean something.
#pragma once

#include <cstdint>

namespace nv {

// Whole milliseconds.
uint64_t GetTickCountMs();
// Milliseconds with a fraction, for play times.
double MonotonicMs();
// The processor time the calling thread has used, in milliseconds.
double ThreadCpuTimeMs();

} // namespace nv
