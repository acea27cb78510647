// The recalculation driver of TNvScore: decides from which page the layout
// is rebuilt, rebuilds it and tells the views and the host.
//
// This is the start of the driver: it keeps the update-lock protocol (a
// request under the lock only lowers the pending start page), clears the
// pending page as pagination will, has the attached views rebuild their page
// lists, rebuilds the play order and raises OnRecalculate. Column building
// and pagination join here as they are written.
#include "model/NvScore.h"

namespace nv {

void TNvScore::Recalculate(int FromPage)
{
  if (IsLoading())
    return;
  if (FromPage < 0)
    FromPage = 0;
  if (FUpdateLock > 0) {
    if (FPendingPage < 0 || FromPage < FPendingPage)
      FPendingPage = FromPage;
    return;
  }
  ++FRecalculationCount;
  FLastRecalculationPage = FromPage;
  FPendingPage = -1;
  LaidOut = true;
  ForEachView(&INvScoreView::RebuildPageList);
  BuildPlayOrder();
  if (OnRecalculate && !SuppressRecalculateEvent)
    OnRecalculate(this);
  DocumentVersion = LaidOutVersion;
}

// Without laid-out pages every piece starts on page 0.
void TNvScore::RecalculatePiece(int PieceIndex)
{
  (void)PieceIndex;
  Recalculate(0);
}

void TNvScore::FreeLayout() noexcept
{
  FPageRecords.clear();
  PageCount = 0;
}

// No clef records exist before the column builder writes them.
int TNvScore::CursorClefKind() const
{
  return -1;
}

} // namespace nv
