// Pagination's entry, until pagination proper takes its place: it lays out
// no pages, counts every built column of every piece as placed (so that
// the measure-column records answer through TNvPiece::ColumnRecord), ends
// the pending start page and has every attached view rebuild its page list,
// as the end of every pagination does.
#include "layout/NvRecalculate.h"

#include "model/NvPiece.h"
#include "model/NvScore.h"

namespace nv {

void Paginate(TNvScore &Score, int FromPage)
{
  (void)FromPage;
  for (int P = 0; P < Score.PieceCount(); ++P) {
    TNvPiece *Piece = Score.GetPiece(P);
    Piece->BuiltColumns2 = Piece->BuiltColumns;
    Piece->PlacedColumns = Piece->BuiltColumns;
  }
  Score.SetPendingPage(-1);
  for (int V = 0; V < Score.WindowCount(); ++V)
    Score.GetWindow(V)->RebuildPageList();
}

} // namespace nv
