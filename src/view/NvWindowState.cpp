// TNvWindow: the stored view state of older documents (four bytes per
// field, as stored) and the plain cursor setters the score and the readers
// call.
#include <algorithm>
#include <array>
#include <cstdint>

#include "layout/NvCalcRecords.h"
#include "model/NvPiece.h"
#include "model/NvScore.h"
#include "model/NvStaff.h"
#include "platform/rtl/Streams.h"
#include "view/NvWindow.h"

namespace nv {

// ------------------------------------------------------ stored view state

void TNvWindow::ReadField(TStream &Stream, int &Field)
{
  // A short read replaces only the bytes it delivers.
  const auto Old = static_cast<uint32_t>(Field);
  std::array<uint8_t, 4> Bytes{static_cast<uint8_t>(Old), static_cast<uint8_t>(Old >> 8),
                               static_cast<uint8_t>(Old >> 16), static_cast<uint8_t>(Old >> 24)};
  Stream.Read(Bytes.data(), 4);
  Field = static_cast<int32_t>(
      static_cast<uint32_t>(Bytes[0]) | static_cast<uint32_t>(Bytes[1]) << 8 |
      static_cast<uint32_t>(Bytes[2]) << 16 | static_cast<uint32_t>(Bytes[3]) << 24);
}

void TNvWindow::ReadPage(TStream &Stream)
{
  ReadField(Stream, FCursor.Page);
}

void TNvWindow::ReadPart(TStream &Stream)
{
  ReadField(Stream, FCursor.Part);
}

void TNvWindow::ReadMeasure(TStream &Stream)
{
  ReadField(Stream, FCursor.Measure);
}

void TNvWindow::ReadPosition(TStream &Stream)
{
  ReadField(Stream, FCursor.Position);
}

void TNvWindow::ReadZoom(TStream &Stream)
{
  ReadField(Stream, FZoom);
  // A document's zoom of 0 would divide by zero in every conversion; one
  // out of range is kept within the writer's limits as well.
  FZoom = std::clamp(FZoom, MinZoom, MaxZoom);
}

void TNvWindow::ReadTempoScale(TStream &Stream)
{
  ReadField(Stream, FTempoScale);
}

// ------------------------------------------------------------- the cursor

TNvPiece *TNvWindow::GetCursorPiece() const
{
  return FScore ? FScore->GetPiece(FCursor.Piece) : nullptr;
}

void TNvWindow::SetPart(int Index)
{
  if (Index == FCursor.Part)
    return;
  ShowCursor(0);
  FCursor.Part = Index;
  if (FScore && FScore->ViewStyle() == vsPart) {
    FScore->Recalculate(0);
    FScore->InvalidateWindows();
  }
  ShowCursor(1);
  ScrollCursorIntoView(-1, 0);
  UpdateRuleMarks();
}

void TNvWindow::SetActivePage(int Index)
{
  if (Index < 0)
    Index = 0;
  if (FPageCount > 0 && Index >= FPageCount)
    Index = FPageCount - 1;
  if (!FScore || Index == FCursor.Page)
    return;
  ShowCursor(0);
  FCursor.Page = Index;
  ShowCursor(1);
  ScrollCursorIntoViewFrom(PageRect(Index).Top, false);
  UpdateRuleMarks();
  UpdatePageBar();
  if (FStyle == wsPreview)
    InvalidateView();
}

void TNvWindow::SetMeasure(int Index)
{
  if (Index == FCursor.Measure)
    return;
  ShowCursor(0);
  FCursor.Measure = Index;
  ShowCursor(1);
  ScrollCursorIntoView(-1, 0);
  UpdateRuleMarks();
}

void TNvWindow::SetPosition(int Tick)
{
  if (Tick == FCursor.Position)
    return;
  ShowCursor(0);
  FCursor.Position = Tick;
  ScrollCursorIntoView(-1, 0);
  ShowCursor(1);
}

void TNvWindow::ValidateCursor(uint8_t)
{
  // The page stays within the layout; the finer clamp of piece, part,
  // staff, voice, measure and tick belongs to the cursor navigation.
  const int Last = std::max(FPageCount - 1, 0);
  FCursor.Page = std::clamp(FCursor.Page, 0, Last);
  if (FScore && FScore->PieceCount() > 0)
    FCursor.Piece = std::clamp(FCursor.Piece, 0, FScore->PieceCount() - 1);
}

void TNvWindow::DoActiveChanged(TNvVoice *Voice)
{
  if (FDataStyle == dsActiveVoice)
    InvalidateView();
  if (OnActiveChanged)
    OnActiveChanged(Voice);
}

int TNvWindow::GetCursorStaffLine() const
{
  const TNvCalcColumn *Column = CursorColumn();
  const TNvCalcLine *Line = Column ? CursorStaffLine(*Column) : nullptr;
  return Line ? Line->Number : 0;
}

int TNvWindow::GetCursorMeasureNumber() const
{
  const TNvPiece *Piece = GetCursorPiece();
  const TNvCalcColumn *Column = CursorColumn();
  if (!Piece || Piece->StandAlone() || !Column || !Column->System)
    return 0;
  const TNvCalcColumn *First = Piece->ColumnRecord(0);
  const int FirstSystem = First && First->System ? First->System->Number : 0;
  return std::max(Column->System->Number - FirstSystem, 0);
}

// Bookmarks belong to the rulers and the page bar; until then none is set.
bool TNvWindow::IsBookmarkSet(int) const
{
  return false;
}

void TNvWindow::SetBookmark(int)
{
}

void TNvWindow::GotoBookmark(int)
{
}

} // namespace nv
