// The measure columns of a laid-out score as JSON, for `nvtool layout` and
// for tests.
//
// The document is {"pageCount", "pages": [...], "pieces": [...]}: per page
// its "index", whether it holds "music", its "firstPiece", "firstColumn"
// and "lastColumn", its count of "columns", staff "lines" and
// "visibleLines", and its "systems", each with its running "number", its
// "piece", "firstColumn", "leftX", "topY", "rightX", "bottomY", "firstLine"
// and "lastLine" and its "columns" ("measureIndex", "leftX", "rightX",
// "width"; internal units). Per piece its "index", "title" and
// "columnCount" (the columns of the last recalculation) and its "columns",
// each with its "measureIndex", "startTick", "length", "signature" (the
// time-signature word, 0 = none) and "timeSignature" ("3/4", "" for none),
// "durationMs", "tempo", and the counts of its "records", "timeSlots",
// "events" and "tempoSegments".
#pragma once

#include <string>

namespace nv {
class TNvScore;
}

namespace nv::tool {

class TJsonWriter;

void DumpLayout(TJsonWriter &W, const TNvScore &Score);
// The whole document as text, with a final line break.
std::string LayoutJson(const TNvScore &Score);

} // namespace nv::tool
