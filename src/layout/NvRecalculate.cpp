// The recalculation driver of TNvScore: decides from which page the layout
// is rebuilt, rebuilds the measure columns of every piece from there,
// paginates, has playback rebuild its play order and tells the host.
//
// Requests under the update lock only lower the pending start page; the
// outermost EndUpdate recalculates once. The layout records live in the
// score's layout pools, made on first use and freed with the score.
#include "layout/NvRecalculate.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "layout/NvCalcPools.h"
#include "layout/NvColumnBuild.h"
#include "model/NvRoutins.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/gui/Application.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

// Builds the piece's columns from First until BuildColumn answers false and
// stores the column count.
void BuildPieceColumns(TNvScore &Score, int PieceIndex, int First)
{
  TNvPiece *Piece = Score.GetPiece(PieceIndex);
  if (First <= 0 && Piece->BuiltColumnsCurrent &&
      static_cast<size_t>(Piece->BuiltColumns) <= Piece->ColumnRecords().size()) {
    Piece->BuiltColumns2 = Piece->BuiltColumns;
    return;
  }
  int Index = std::max(First, 0);
  while (Index <= TNvLayoutPools::MaxIndex && BuildColumn(Score, PieceIndex, Index))
    ++Index;
  Piece->BuiltColumns = Piece->BuiltColumns2 = Index;
}

// Whatever a recalculation built, the model may change after it.
void ForgetCurrentColumns(TNvScore &Score)
{
  for (int P = 0; P < Score.PieceCount(); ++P)
    Score.GetPiece(P)->BuiltColumnsCurrent = false;
}

// The restart point of page FromPage: its first piece and column when the
// page is laid out, else the start of the score.
void RestartPoint(TNvScore &Score, int FromPage, int &Piece, int &Column)
{
  Piece = 0;
  Column = 0;
  const std::vector<TNvCalcPage *> &Pages = Score.PageRecords();
  if (FromPage < Score.PageCount && FromPage < static_cast<int>(Pages.size())) {
    Piece = Pages[static_cast<size_t>(FromPage)]->FirstPiece;
    Column = Pages[static_cast<size_t>(FromPage)]->FirstColumn;
  }
}

// The page to rebuild from so that the build of page Page's first column
// finds every earlier column it writes into (its beam's stems, its notes
// played before the beat, the naturals of its key) built afresh: Page,
// unless an earlier column holds what the build of that column or a later
// one wrote into it; then the latest page that starts at or before that
// column. Writes of the previous layout count as well as those of the build
// just made.
int PageOfEarlierWrites(TNvScore &Score, int Page)
{
  int PieceIndex = 0;
  int Column = 0;
  RestartPoint(Score, Page, PieceIndex, Column);
  if (Column == 0 || PieceIndex >= Score.PieceCount())
    return Page;
  const std::vector<TNvCalcColumn *> &Records = Score.GetPiece(PieceIndex)->ColumnRecords();
  const int Scanned = std::min(Column, static_cast<int>(Records.size()));
  int Written = 0;
  while (Written < Scanned && Records[static_cast<size_t>(Written)]->LaterWriter <= Column)
    ++Written;
  if (Written == Scanned)
    return Page;
  for (int P = Page - 1; P > 0; --P) {
    int FirstPiece = 0;
    int FirstColumn = 0;
    RestartPoint(Score, P, FirstPiece, FirstColumn);
    if (FirstPiece < PieceIndex || (FirstPiece == PieceIndex && FirstColumn <= Written))
      return P;
  }
  return 0;
}

void RebuildComposition(TNvScore &Score, int FromPage)
{
  int StartPiece = 0;
  int StartColumn = 0;
  RestartPoint(Score, FromPage, StartPiece, StartColumn);
  for (int P = StartPiece; P < Score.PieceCount(); ++P)
    if (!Score.GetPiece(P)->StandAlone())
      BuildPieceColumns(Score, P, P == StartPiece ? StartColumn : 0);
  // A stand-alone piece is rebuilt unless it stands only on a page before
  // the restart page.
  for (int P = 0; P < Score.PieceCount(); ++P) {
    const TNvPiece *Piece = Score.GetPiece(P);
    if (!Piece->StandAlone())
      continue;
    const int Page = Piece->StandAlonePage();
    if (Page == 0 || Page > FromPage)
      BuildPieceColumns(Score, P, 0);
  }
}

// Part view: the active piece only (a stand-alone one gives way to the
// nearest earlier piece that is not, else the nearest later one). Answers
// false when there is no active piece.
bool RebuildPart(TNvScore &Score, int FromPage)
{
  const TNvPiece *Active = Score.CurrentPiece();
  if (!Active)
    return false;
  int Chosen = Active->GetIndex();
  if (Active->StandAlone()) {
    int Found = -1;
    for (int P = Chosen - 1; P >= 0 && Found < 0; --P)
      if (!Score.GetPiece(P)->StandAlone())
        Found = P;
    for (int P = Chosen + 1; P < Score.PieceCount() && Found < 0; ++P)
      if (!Score.GetPiece(P)->StandAlone())
        Found = P;
    if (Found >= 0)
      Chosen = Found;
  }
  int StartPiece = 0;
  int StartColumn = 0;
  RestartPoint(Score, FromPage, StartPiece, StartColumn);
  TNvPiece *Piece = Score.GetPiece(Chosen);
  if (Piece->StandAlone())
    Piece->BuiltColumns = Piece->BuiltColumns2 = StartColumn;
  else
    BuildPieceColumns(Score, Chosen, StartColumn);
  return true;
}

// Spacing adjustments: the array of the cursor's piece, or in part view of
// the cursor's part.
void AdjustSpacing(TNvScore &Score, std::vector<int16_t> TNvSpacingArrays::*Array, int16_t Value,
                   int Index, bool Absolute, bool StaffLine)
{
  INvScoreView *View = Score.ActiveWindow();
  if (!View)
    return;
  if (Index < 0)
    Index = StaffLine ? View->GetCursorStaffLine() : View->GetCursorSystemIndex();
  // Counts of these arrays are 16-bit in documents.
  if (Index < 0 || Index > 0xFFFF)
    return;
  TNvSpacingArrays *Arrays = nullptr;
  if (Score.ViewStyle() == vsPart) {
    if (TNvPart *Part = Score.CurrentPart())
      Arrays = &Part->Spacing();
  } else if (TNvPiece *Piece = Score.CurrentPiece()) {
    Arrays = &Piece->Spacing();
  }
  if (!Arrays)
    return;
  std::vector<int16_t> &Words = Arrays->*Array;
  if (static_cast<size_t>(Index) >= Words.size())
    Words.resize(static_cast<size_t>(Index) + 1, 0);
  int16_t &Word = Words[static_cast<size_t>(Index)];
  Word = Absolute ? Value : WrapI16(int64_t{Word} + Value);
  const int Page = View->Cursor().Page;
  Score.Recalculate(StaffLine ? Page - 1 : Page);
  Score.InvalidateWindows();
  if (StaffLine)
    View->ValidateCursor(0);
  Score.Changed();
}

// The latest end of a measure item that fills time, 0 for the others (grace
// notes and secondary heads among them).
int ItemEnd(const TNvItem &Item)
{
  const uint8_t Type = Item.ItemType();
  if (const auto *Note = ItemCast<const TNvNote>(&Item))
    return Type == itNote ? Note->Start() + Note->Length() : 0;
  if (const auto *Rest = ItemCast<const TNvPause>(&Item))
    return Rest->Start() + Rest->Length();
  if (const auto *Mark = ItemCast<const TNvMark>(&Item)) {
    if (Type == itSlashRepeat)
      return Mark->Start() + Mark->Value();
    if (Type == itTuplet)
      return Mark->Start() + TupletSpan(Mark->Kind(), Mark->Value());
  }
  return 0;
}

} // namespace

TNvLayoutPools &LayoutPools(TNvScore &Score)
{
  return Score.LayoutPools();
}

void GetColumnLength(const TNvScore &, const TNvPiece &Piece, TNvCalcColumn &Column)
{
  if (Column.Signature != 0)
    return;
  int Length = 0;
  for (int P = 0; P < Piece.PartCount(); ++P) {
    const TNvMeasure *Measure = Piece.GetPart(P)->GetMeasure(Column.MeasureIndex);
    if (!Measure)
      continue;
    for (int I = 0; I < Measure->ItemCount(); ++I)
      Length = std::max(Length, ItemEnd(*Measure->GetItem(I)));
  }
  Column.Length = static_cast<uint16_t>(std::clamp(Length, 1, int{kMaxColumnLength}));
}

void SetStaffLineOffset(TNvScore &Score, int16_t Value, int Index, bool Absolute)
{
  AdjustSpacing(Score, &TNvSpacingArrays::StaffLineSpace, Value, Index, Absolute, true);
}

void SetSystemIndent(TNvScore &Score, int16_t Value, int Index, bool Absolute)
{
  AdjustSpacing(Score, &TNvSpacingArrays::SystemIndent, Value, Index, Absolute, false);
}

void SetSystemRightAdjust(TNvScore &Score, int16_t Value, int Index, bool Absolute)
{
  AdjustSpacing(Score, &TNvSpacingArrays::SystemRightAdjust, Value, Index, Absolute, false);
}

void TNvScore::Recalculate(int FromPage)
{
  if (IsLoading())
    return;
  if (FromPage < 0)
    FromPage = 0;
  TNvLayoutPools &Pools = LayoutPools();
  if (FUpdateLock > 0 || Pools.Recalculating) {
    if (FPendingPage < 0 || FromPage < FPendingPage)
      FPendingPage = FromPage;
    return;
  }
  FPendingPage = -1;
  {
    // No playback thread of the score reads the records while they are
    // rebuilt: each finds its place in the new play order at its next tick.
    TNvPlaybackGuard Playback(*this);
    Pools.Recalculating = true;
    struct TRunning
    {
      bool &Flag;
      ~TRunning() { Flag = false; }
    } Guard{Pools.Recalculating};
    // A page beyond the laid-out ones lays out every page again: a column
    // that is rebuilt loses its place, so pagination must start where the
    // rebuilt columns do. The page before is rebuilt too when the first
    // column writes into it, so that earlier pages stay as a full layout
    // makes them.
    int Start = PageOfEarlierWrites(*this, FromPage < PageCount ? FromPage : 0);
    for (;;) {
      const bool Rebuilt = ViewStyle() == vsPart ? RebuildPart(*this, Start)
                                                 : (RebuildComposition(*this, Start), true);
      ForgetCurrentColumns(*this);
      if (!Rebuilt)
        return;
      const int Earlier = PageOfEarlierWrites(*this, Start);
      if (Earlier == Start)
        break;
      Start = Earlier;
    }
    ++FRecalculationCount;
    FLastRecalculationPage = FromPage;
    try {
      Paginate(*this, Start);
    } catch (...) {
      // The views show the pages laid out so far; the fault is reported.
      if (!FHoldLayoutFaults)
        Application().HandleException(this);
      else if (!FLayoutFault)
        FLayoutFault = std::current_exception();
    }
    BuildPlayOrder();
  }
  if (OnRecalculate && !SuppressRecalculateEvent)
    OnRecalculate(this);
  DocumentVersion = LaidOutVersion;
  // A request made while the layout ran (outside the update lock).
  if (FUpdateLock == 0 && FPendingPage >= 0)
    Recalculate(FPendingPage);
}

void TNvScore::RecalculatePiece(int PieceIndex)
{
  if (PageCount <= 0 || FPageRecords.empty()) {
    Recalculate(0);
    return;
  }
  const int Pages = std::min(PageCount, static_cast<int>(FPageRecords.size()));
  for (int P = 0; P < Pages; ++P)
    if (FPageRecords[static_cast<size_t>(P)]->LastPiece >= PieceIndex) {
      Recalculate(P);
      return;
    }
}

void TNvScore::FreeLayout() noexcept
{
  if (HasLayoutPools())
    LayoutPools().Clear(*this);
  FPageRecords.clear();
  PageCount = 0;
}

int TNvScore::CursorClefKind() const
{
  const INvScoreView *View = Active();
  const TNvPiece *Piece = CurrentPiece();
  if (!View || !Piece)
    return -1;
  const TNvViewCursor &Cursor = View->Cursor();
  const TNvCalcColumn *Column = Piece->ColumnRecord(Cursor.Measure);
  const TNvCalcColumnPart *Part = Column ? Column->Parts.Items(Cursor.Part) : nullptr;
  const TNvCalcColumnStaff *Staff = Part ? Part->Staves.Items(Cursor.Staff) : nullptr;
  const TNvMark *Clef = Staff ? ClefInForce(*Column, *Staff, Cursor.Position) : nullptr;
  return Clef ? Clef->Kind() : -1;
}

} // namespace nv
