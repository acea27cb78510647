// TNvWindow: the ten bookmarks, each a whole cursor position with its flag
// in the vertical ruler. Flags are placed when a bookmark is set and stay
// there; recalling a bookmark validates its position against the layout of
// the moment, so one whose measure has gone lands on the piece's last one.
#include "layout/NvCalcRecords.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

// Bookmark numbers are taken as unsigned 16-bit numbers: 0..9 exist.
bool ValidBookmark(int N)
{
  return static_cast<uint16_t>(N) <= 9;
}

} // namespace

bool TNvWindow::IsBookmarkSet(int N) const
{
  return ValidBookmark(N) && FBookmarks[static_cast<uint16_t>(N)].Active;
}

void TNvWindow::SetBookmark(int N)
{
  if (!ValidBookmark(N))
    return;
  TNvBookmark &Slot = FBookmarks[static_cast<uint16_t>(N)];
  auto InvalidateFlag = [&] {
    const int Scroll = FVertBar->Position();
    const TRect &M = Slot.Marker;
    InvalidateArea(TRect{M.Left, M.Top - Scroll, M.Right, M.Bottom - Scroll}, true);
  };
  if (Slot.Active) {
    Slot.Active = false;
    InvalidateFlag();
  }
  Slot.Active = true;
  Slot.Page = static_cast<uint16_t>(FCursor.Page);
  Slot.Piece = static_cast<uint16_t>(FCursor.Piece);
  Slot.Part = static_cast<uint16_t>(FCursor.Part);
  Slot.Staff = static_cast<uint16_t>(FCursor.Staff);
  Slot.Voice = static_cast<uint16_t>(FCursor.Voice);
  Slot.Measure = static_cast<uint16_t>(FCursor.Measure);
  Slot.Position = static_cast<uint16_t>(FCursor.Position);
  UpdateBookmarkMarker(N);
  if (Slot.Active)
    InvalidateFlag();
}

void TNvWindow::UpdateBookmarkMarker(int N)
{
  if (!FScore || !ValidBookmark(N))
    return;
  TNvBookmark &Slot = FBookmarks[static_cast<uint16_t>(N)];
  if (!Slot.Active)
    return;
  Slot.Active = false;
  const TNvPiece *Piece = FScore->GetPiece(Slot.Piece);
  const TNvCalcPage *Page = PageRecord(Slot.Page);
  const TNvCalcColumn *Column = MeasureColumn(Piece, Slot.Measure);
  if (!Page || !Column || !Column->System)
    return;
  const TNvCalcSystemPart *Part = Column->System->Parts.Items(Slot.Part);
  const TNvCalcLine *Line = Part ? Page->Lines.Items(Part->FirstLine + Slot.Staff) : nullptr;
  if (!Line)
    return;
  const int W = FRule->Width();
  const int Mid =
      InternalUnitsToPixels(Line->TopY + Line->BottomY) / 2 + PageRect(Slot.Page).Top + W;
  Slot.Marker = TRect{W - 10, Mid - 7, W - 1, Mid + 7};
  Slot.Active = true;
}

void TNvWindow::GotoBookmark(int N)
{
  // A bookmark never set has no position to go to.
  if (!IsBookmarkSet(N))
    return;
  const TNvBookmark &Slot = FBookmarks[static_cast<uint16_t>(N)];
  SetCursorPosition(Slot.Page, Slot.Piece, Slot.Part, Slot.Measure, Slot.Staff, Slot.Voice,
                    Slot.Position, FPitchLine);
}

} // namespace nv
