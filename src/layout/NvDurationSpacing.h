// The room engravers give the time from one onset to the next: a longer
// value takes more room, by a step per doubling (larger above the quarter),
// so a bar of short values reads dense and a long note stands alone.
#pragma once

namespace nv {

// A note head's left extent (half a black head and a margin), in extent units
// of 8 internal units.
constexpr int kHeadLeftExtent = 4;

// The least distance from one onset's head to the next's, in internal units,
// for Ticks ticks between them on a staff of StaffSpace units per space.
int DurationGap(int Ticks, int StaffSpace);

} // namespace nv
