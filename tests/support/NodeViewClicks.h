// Clicks on what a help or news viewer shows, found by its text.
#pragma once

#include <string>

namespace nv {
class TKaNodeView;
}

namespace nv::test {

// The viewer's shown pieces joined with "|".
std::string ShownPieces(const TKaNodeView &View);

// Clicks the middle of the first box showing Piece; a test failure when
// there is none.
void ClickOnPiece(TKaNodeView &View, const std::string &Piece);

} // namespace nv::test
