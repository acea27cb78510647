/*
 * Flattens the score's page, system and column records into one list, and finds a measure's
 * position in that list by counting from its piece's first entry.
 */
#include "app/navigator/NavigatorColumns.h"

#include <algorithm>

#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"

namespace nv {

std::vector<TNavigatorColumn> NavigatorColumns(TNvScore &Score)
{
  std::vector<TNavigatorColumn> Columns;
  const std::vector<TNvCalcPage *> &Pages = Score.PageRecords();
  // The score's page count may exceed the records at hand, so the smaller number bounds the loop.
  const int PageCount = std::min(Score.PageCount, static_cast<int>(Pages.size()));
  for (int P = 0; P < PageCount; ++P) {
    const TNvCalcPage *Page = Pages[static_cast<size_t>(P)];
    if (!Page)
      continue;
    for (const TNvCalcSystem *System : Page->Systems.InUse()) {
      if (!System || !System->Piece || System->Piece->StandAlone())
        continue;
      const int Piece = System->Piece->GetIndex();
      // This is an exclusive limit: with a value of 8, measures 0 to 7 are taken.
      const int Music = System->Piece->BuiltColumns2;
      for (const TNvCalcColumn *Column : System->Columns) {
        if (!Column || Column->MeasureIndex >= Music)
          continue;
        // The reference holds only until the next entry is added, as the vector may then move its
        // contents.
        TNavigatorColumn &C = Columns.emplace_back();
        C.Page = P;
        C.Piece = Piece;
        C.Measure = Column->MeasureIndex;
        C.MeasureNumber = Column->MeasureNumber;
        if (const TNvMark *Mark = Column->RehearsalMark) {
          C.Rehearsal = true;
          C.RehearsalNumber = Column->RehearsalNumber;
          C.RehearsalStyle = Mark->Flags();
        }
      }
    }
  }
  return Columns;
}

int NavigatorColumnOf(const std::vector<TNavigatorColumn> &Columns, int Piece, int Measure)
{
  const auto First = std::find_if(Columns.begin(), Columns.end(),
                                  [Piece](const TNavigatorColumn &C) { return C.Piece == Piece; });
  if (First == Columns.end())
    return -1;
  // This counts on a piece's columns standing together from measure 0 without gaps: if piece 1
  // starts at entry 12, its measure 3 is entry 15. Measure must lie within the piece.
  return static_cast<int>(First - Columns.begin()) + Measure;
}

} // namespace nv
