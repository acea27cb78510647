// The play order of a laid-out score as JSON, for `nvtool play` and for tests.
//
// The document is {"pieces": [...]}: per piece its "index", "title",
// "startTimeMs" and "endTimeMs" (from the start of the score), "truncated"
// (unfolding stopped at the entry cap) and its "entries", each with its
// "column" (measure index), "fromTick", "toTick", "startTimeMs" (from the
// start of the piece) and "pass".
#pragma once

#include <string>

namespace nv {
class TNvScore;
}

namespace nv::tool {

class TJsonWriter;

void DumpPlayOrder(TJsonWriter &W, const TNvScore &Score);
// The whole document as text, with a final line break.
std::string PlayOrderJson(const TNvScore &Score);

} // namespace nv::tool
