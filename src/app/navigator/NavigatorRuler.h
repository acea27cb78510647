// The arithmetic of the navigator's ruler: the whole score as one row of
// measure columns, 10 pixels in from each end. The viewer draws with it and
// maps a click back to a column; none of it needs a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace nv {

inline constexpr int kRulerMargin = 10;

struct TNavigatorScale
{
  // Pixels along the ruler per measure column.
  double PixelsPerColumn = 0;
  // Every n-th column gets its measure number.
  int LabelStep = 1;
};

// The scale of a ruler of Extent pixels (client width, or height when
// vertical) over TotalColumns columns; none without columns or without room,
// so nothing is drawn or hit then and nothing divides by zero.
std::optional<TNavigatorScale> NavigatorScale(int Extent, int TotalColumns);
// The label step for a scale: below 0.3 → 1000, below 1 → 100, below 2 →
// 50, below 10 → 20, below 20 → 10, else 1.
int NavigatorLabelStep(double PixelsPerColumn);
// The place of a position (in columns, fractional) along the ruler.
int RulerPlace(double Columns, double PixelsPerColumn);
// The column under a click at Along, or -1 left of the first column.
int RulerColumnAt(int Along, double PixelsPerColumn);
// Whether column Index (from 0) carries its measure number.
bool RulerLabelled(int Index, int LabelStep);
// A rehearsal mark's label: its number in digits when the style byte's top
// two bits are 1 and 0, else letters (1 → "A", 27 → "AA").
std::string RehearsalLabel(int Number, std::uint8_t Style);

} // namespace nv
