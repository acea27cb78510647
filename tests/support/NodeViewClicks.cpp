/*
 * Looks up a viewer's box by its exact text and clicks its middle, listing the shown texts in the
 * failure when none matches.
 */
#include "support/NodeViewClicks.h"

#include <gtest/gtest.h>

#include "components/help/KaNodeView.h"
#include "platform/gui/Input.h"

namespace nv::test {

std::string ShownPieces(const TKaNodeView &View)
{
  std::string S;
  for (const THelpBox &B : View.Boxes())
    if (!B.Piece.empty())
      S += (S.empty() ? "" : "|") + B.Piece;
  return S;
}

void ClickOnPiece(TKaNodeView &View, const std::string &Piece)
{
  for (const THelpBox &B : View.Boxes())
    if (B.Piece == Piece) {
      const TPoint S = View.ScrollPos();
      // Box rectangles do not move with scrolling, so the scroll position is taken off.
      SendClick(View, (B.Rect.Left + B.Rect.Right) / 2 - S.X,
                (B.Rect.Top + B.Rect.Bottom) / 2 - S.Y);
      return;
    }
  ADD_FAILURE() << "no piece \"" << Piece << "\" in " << ShownPieces(View);
}

} // namespace nv::test
