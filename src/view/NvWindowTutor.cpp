// TNvWindow: where the tutor finds a note, a cursor slot, a page, a scroll
// bar's end button or a ruler marker, as client points of the view.
#include "layout/NvCalcRecords.h"
#include "model/items/NvNotes.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

// The note or rest of a layout record that starts at Tick, else nullptr.
bool StartsAt(const TNvItem *Item, int Tick)
{
  if (!Item)
    return false;
  if (Item->ItemType() == itNote)
    if (const auto *Note = dynamic_cast<const TNvNote *>(Item))
      return Note->Start() == Tick;
  if (Item->ItemType() == itRest)
    if (const auto *Rest = dynamic_cast<const TNvPause *>(Item))
      return Rest->Start() == Tick;
  return false;
}

} // namespace

TPoint TNvWindow::GetNoteScreenPoint(int Piece, int Part, int Staff, int Measure, int Tick,
                                     int Step, int Index) const
{
  TPoint P{0, 0};
  const TNvPiece *ThePiece = FScore ? FScore->GetPiece(Piece) : nullptr;
  const TNvCalcColumn *Column = MeasureColumn(ThePiece, Measure);
  if (!Column)
    return P;
  const TRect A = GetPageArea();
  const TRect PageR = PageRect(FCursor.Page);
  const int OX = PageR.Left + A.Left - FHorzBar->Position();
  const int OY = PageR.Top + A.Top - FVertBar->Position();
  if (Index < 0) {
    P.X = InternalUnitsToPixels(Column->TickX(Tick) + Column->LeftX) + OX;
    const TNvCalcPage *Page = ActivePageRecord();
    const TNvCalcSystemPart *SysPart = Column->System ? Column->System->Parts.Items(Part) : nullptr;
    const TNvCalcLine *Line =
        Page && SysPart ? Page->Lines.Items(SysPart->FirstLine + Staff) : nullptr;
    if (Line && Line->Staff) {
      const int S = StaffSpacingPixels(*Line->Staff);
      P.Y = InternalUnitsToPixels(Line->TopY) + OY + Step * S / 2;
    }
    return P;
  }
  // Notes and rests at Tick, counted across every staff of the column.
  int Found = 0;
  for (const TNvCalcItem *Record : Column->Records.InUse()) {
    if (!StartsAt(Record->AsItem(), Tick))
      continue;
    if (Found++ != Index)
      continue;
    const TRect &B = Record->Bounds;
    P.X = InternalUnitsToPixels(B.Left + B.Right) / 2 + OX;
    P.Y = InternalUnitsToPixels(B.Top + B.Bottom) / 2 + OY;
    break;
  }
  return P;
}

TPoint TNvWindow::GetPageOrigin(int Index) const
{
  // The index comes from a lesson script: it is checked against the pages
  // placed as well as against the score's minimum page count.
  if (!FScore || Index < 0 || Index >= FScore->GetMinPages() || Index >= FPageCount)
    return TPoint{0, 0};
  const TRect A = GetPageArea();
  const TRect R = PageRect(Index);
  return TPoint{R.Left + A.Left, R.Top + A.Top};
}

void TNvWindow::GetScrollBarPoint(bool Horizontal, int Button, TPoint &Point) const
{
  const TScrollBar &Bar = Horizontal ? *FHorzBar : *FVertBar;
  const int L = Bar.Left(), T = Bar.Top(), W = Bar.Width(), H = Bar.Height();
  if (Button != 0 && Button != 1)
    return;
  if (Horizontal)
    Point = Button == 0 ? TPoint{L + H / 2, T + H / 2} : TPoint{L + W - H / 2, T + H / 2};
  else
    Point = Button == 0 ? TPoint{L + W / 2, T + W / 2} : TPoint{L + W / 2, T + H - W / 2};
}

TPoint TNvWindow::GetRuleMarkerPoint(int Marker) const
{
  const int Third = FRule->Width() / 3;
  const int HPos = FHorzBar->Position();
  const int VPos = FVertBar->Position();
  switch (Marker) {
  case 1:
  case 2:
  case 5:
    return TPoint{RuleMark(Marker) - HPos, Third};
  case 3:
    return TPoint{Third, RuleMark(3) - VPos};
  case 4:
    return TPoint{RuleMark(4) - HPos, Third * 2};
  case 6:
    return TPoint{Third * 2, RuleMark(3) - VPos};
  default:
    return TPoint{0, 0};
  }
}

} // namespace nv
