// A caption cut to the room it has, with ".." where the cut is (the window
// captions of the skins and the notebook's tabs).
#pragma once

#include <functional>
#include <string>

namespace nv {

// The width of a text in pixels, as the caller's canvas measures it.
using TTextMeasure = std::function<int(const std::string &)>;

// Text whole when it measures no more than Width; else the leading
// characters whose widths, with that of "..", stay within Width, then "..".
// A character is a whole UTF-8 sequence, never cut in two.
std::string CutWithDots(const std::string &Text, int Width, const TTextMeasure &Measure);

} // namespace nv
