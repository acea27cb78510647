// A menu caption in the pieces it is drawn in: a "&" marks the next
// character, which is drawn underlined.
#pragma once

#include <string>

namespace nv {

struct TCaptionPieces
{
  std::string Before; // up to the first "&" (the whole caption without one)
  std::string Marked; // the character after it
  std::string After;  // the rest, at most 100 characters
};

TCaptionPieces SplitCaption(const std::string &Caption);

} // namespace nv
