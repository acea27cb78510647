// Pagination: lays the built measure columns into systems and the systems
// into pages, from a given page to the end of the score. This unit owns the
// page and system loops, the page records' continuity from page to page and
// the closing steps; the steps of each concern live in their own units (see
// NvPaginate.h).
#include "layout/NvPaginate.h"

#include <algorithm>
#include <string>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "layout/NvRecalculate.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Exceptions.h"

namespace nv {

namespace {

// At most this many page records are laid out in one pagination.
constexpr int kPageLimit = 1001;
// The aligned table's first size.
constexpr size_t kAlignedTableSize = 128;

// Offsets of the page's stored height and width (extended values in the
// page block; see TNvPage).
constexpr size_t kPageWidthOffset = 4;
constexpr size_t kPageHeightOffset = 20;

void SelectPiece(TNvPaginationRun &Run, int Index)
{
  Run.PieceIndex = Index;
  Run.Piece = Run.Score.GetPiece(Index);
}

void GetCalcPage(TNvPaginationRun &Run)
{
  TNvCalcPage &Page = LayoutPools(Run.Score).PageRecord(Run.Score, Run.Score.PageCount);
  Page.Reset();
  Run.Page = &Page;
}

void StartPage(TNvPaginationRun &Run)
{
  TNvScore &Score = Run.Score;
  TNvCalcPage &Page = *Run.Page;
  Run.FirstSystemPending = true;
  Run.Y = Run.TopMargin + (Score.SystemDistance() != 0 ? Score.SystemDistance() : Run.Interval);
  Page.PageIndex = static_cast<uint16_t>(Score.PageCount);
  if (Score.PageCount == 0) {
    int Index = 0;
    if (Run.PartView && Score.CurrentPiece())
      Index = Score.CurrentPiece()->GetIndex();
    SelectPiece(Run, SkipFixedPieces(Score, Index));
    Run.ColumnIndex = 0;
    Page.PageBreakCountdown = Run.PartView ? 0 : Score.FrontPages();
  } else {
    const TNvCalcPage &Prev = *Score.PageRecords()[static_cast<size_t>(Score.PageCount) - 1];
    const int Music = Prev.NoMusic ? 0 : 1;
    int K = SkipFixedPieces(Score, Prev.LastPiece);
    Run.ColumnIndex = std::max(Prev.LastColumn + Music, 0);
    if (K < Score.PieceCount()) {
      Run.Piece = Score.GetPiece(K);
      Run.PiecePlaced = IsPiecePlaced(Run);
    } else {
      Run.PiecePlaced = true;
    }
    const int Last = Score.PieceCount() - 1;
    const int ContinueColumn = std::max(Prev.LastColumn + Music, 0);
    if (!Run.PiecePlaced || Score.AutoMeasure() || (K >= Last && Score.PageCount < Run.MinPages)) {
      Page.FirstPiece = static_cast<uint16_t>(K);
      Page.FirstSystemNumber = static_cast<uint16_t>(Prev.RunningSystemNumber + Music);
      Page.FirstColumn = static_cast<uint16_t>(ContinueColumn);
      Page.FirstLineNumber = static_cast<uint16_t>(Prev.RunningLineNumber + Music);
    } else if (K < Last && !Run.PartView) {
      // Part view keeps to its one piece.
      K = SkipFixedPieces(Score, K + 1);
      Run.ColumnIndex = 0;
      Page.FirstPiece = static_cast<uint16_t>(K);
    } else {
      // The music is done: the page carries the previous page's place.
      Page.FirstPiece = static_cast<uint16_t>(K);
      Page.FirstSystemNumber = Prev.RunningSystemNumber;
      Page.FirstColumn = static_cast<uint16_t>(std::max(Prev.LastColumn, 0));
      Page.FirstLineNumber = Prev.RunningLineNumber;
    }
    Page.PageBreakCountdown = Prev.PageBreakCountdown;
    Page.ColumnCounter1 = Prev.ColumnCounter1;
    Page.ColumnCounter2 = Prev.ColumnCounter2;
    SelectPiece(Run, SkipFixedPieces(Score, K));
  }
  if (!Run.Piece)
    ++Page.FirstPiece; // a recalculation from this page rebuilds no column
  Page.LastPiece = static_cast<uint16_t>(Run.PieceIndex);
  Page.RunningSystemNumber = Page.FirstSystemNumber;
  Page.RunningLineNumber = Page.FirstLineNumber;
  Page.LastColumn = Page.FirstColumn;
  Page.ObjectRecords.clear();
  Page.ObjectScan = 0;
  if (Run.PartView)
    Run.MinPages = Run.ActivePart ? Run.ActivePart->MinPages() : 0;
}

// The parts of the current piece that are laid out, in order.
template <typename Fn> void ForEachLaidOutPart(TNvPaginationRun &Run, Fn Visit)
{
  for (int P = 0; P < Run.Piece->PartCount(); ++P)
    if (TNvPart *Part = Run.Piece->GetPart(P); PartLaidOut(Run, *Part)) {
      Run.Part = Part;
      Visit(*Part);
    }
}

void NextLayoutPiece(TNvPaginationRun &Run)
{
  if (Run.PartView)
    return;
  const int K = SkipFixedPieces(Run.Score, Run.PieceIndex + 1);
  if (K >= Run.Score.PieceCount())
    return;
  Run.FirstSystemPending = true;
  StorePlacedColumns(Run);
  TNvPiece *Old = Run.Piece;
  SelectPiece(Run, K);
  Run.Piece->ColumnBase = Old->ColumnBase + Old->PlacedColumns;
  Run.ColumnIndex = 0;
  Run.Page->LastPiece = static_cast<uint16_t>(K);
  Run.Page->RunningSystemNumber = 0;
  Run.Page->RunningLineNumber = 0;
  Run.Page->LastColumn = -1;
  Run.PiecePlaced = false;
}

void FinishSystem(TNvPaginationRun &Run)
{
  PlaceSystemStaves(Run);
  JustifySystem(Run);
  LayoutSpanningItems(Run);
}

// The page's height grows to take the system (first-page growth while a
// file loads, and AutoSize); the width follows when Proportional is set.
void GrowPage(TNvPaginationRun &Run, bool Proportional)
{
  TNvPage &Setup = Run.Score.Page();
  const double Height = Run.Y + Run.SystemHeight + Setup.Tenths(TNvPageLength::BottomMargin);
  // Written into the block: the page setup's writers would re-lay out.
  Setup.Block().SetExtended(kPageHeightOffset, Height);
  if (Proportional && Run.PageHeightUnits > 0)
    Setup.Block().SetExtended(kPageWidthOffset, Height * Run.PageWidthUnits / Run.PageHeightUnits);
  SetPageGeometry(Run);
}

// Places the columns FirstColumn .. EndColumn - 1 into a new system.
void PlaceSystem(TNvPaginationRun &Run)
{
  TNvPiece &Piece = *Run.Piece;
  TNvCalcPage &Page = *Run.Page;
  NewCalcSystem(Run);
  InitCalcSystem(Run);
  ForEachLaidOutPart(Run, [&](TNvPart &Part) { AddPartStaffLines(Run, Part); });
  Run.System->LastLine = static_cast<uint16_t>(std::max(Page.Lines.Count() - 1, 0));
  Run.X = Run.System->LeftX;
  const std::vector<int16_t> &Extra = RunSpacing(Run).ColumnExtraWidth;
  for (Run.ColumnIndex = Run.FirstColumn; Run.ColumnIndex < Run.EndColumn;) {
    TNvCalcColumn &Column = *Piece.ColumnRecords()[static_cast<size_t>(Run.ColumnIndex)];
    Run.Column = &Column;
    if (Run.ColumnIndex > 0)
      CarryStartRecords(Run);
    LayoutSystemStart(Run);
    AddColumnToSystem(Run);
    LayoutMeasureNumber(Run);
    ++Page.ColumnsOnPage;
    ++Page.ColumnCounter2;
    Piece.PlacedColumns = Run.ColumnIndex + 1;
    if (Run.ColumnIndex < Piece.BuiltColumns)
      Page.ColumnCounter1 = Page.ColumnCounter2;
    Column.LeftX = Run.X;
    Column.RightX = Run.X + Column.Width;
    Run.X += SpacingEntry(Extra, Run.ColumnIndex);
    ++Run.ColumnIndex;
    Run.X += Column.Width;
  }
  LayoutSystemEnd(Run);
  FinishSystem(Run);
}

void SystemLoop(TNvPaginationRun &Run)
{
  TNvScore &Score = Run.Score;
  TNvCalcPage &Page = *Run.Page;
  for (;;) {
    TNvPiece &Piece = *Run.Piece;
    Run.SystemHeight = 0.0;
    Run.SecondHeight = 0.0;
    if (!Piece.StandAlone())
      Run.UpcomingSystemNumber = Page.RunningSystemNumber + (Run.FirstSystemPending ? 0 : 1);
    const bool Filler = Run.PiecePlaced;
    InitSystemSpacing(Run);
    FitSystemColumns(Run);
    if (Run.EndColumn <= Run.FirstColumn) {
      // No column can be made here (a piece without staves, or beyond the
      // last measure index): the piece counts as placed.
      Run.ColumnIndex = Run.FirstColumn;
      Run.PiecePlaced = true;
      NextLayoutPiece(Run);
      if (Run.PiecePlaced)
        return;
      continue;
    }
    ForEachLaidOutPart(Run, [&](TNvPart &Part) { MeasureSystemHeight(Run, Part); });
    const bool Overflows = Run.Y + Run.SystemHeight > Run.BottomLimit;
    if (Page.Systems.Count() > 0 && Overflows &&
        (!Score.Page().AutoSize() || Score.AutoMeasure()) && (Score.Pages() || Run.PiecePlaced)) {
      // Dropped: its columns start the next page, and the piece is placed
      // only once they are.
      Run.PiecePlaced = IsPiecePlaced(Run);
      return;
    }
    if (Score.PageCount == 0 && Overflows && Score.Importing) {
      // The wider page takes more columns: the system is fitted again, and
      // the height follows what it then needs.
      GrowPage(Run, true);
      FitSystemColumns(Run);
      Run.SystemHeight = 0.0;
      Run.SecondHeight = 0.0;
      ForEachLaidOutPart(Run, [&](TNvPart &Part) { MeasureSystemHeight(Run, Part); });
      if (Run.Y + Run.SystemHeight > Run.BottomLimit)
        GrowPage(Run, false);
    }
    if (!Score.AutoMeasure() && Score.Page().AutoSize())
      GrowPage(Run, false);
    const double YBefore = Run.Y;
    PlaceSystem(Run);
    Run.PiecePlaced = IsPiecePlaced(Run);
    if (Run.PiecePlaced)
      NextLayoutPiece(Run);
    if (Page.PageBreakCountdown > 0 && Score.Pages())
      return;
    if (Run.FirstSystemPending && !Run.PiecePlaced)
      continue;
    if (Score.AutoMeasure()) {
      // Filler systems that take no height would never fill the page.
      if (Filler && Run.Y <= YBefore)
        return;
      continue;
    }
    if (Run.PiecePlaced)
      return;
  }
}

void FinishPage(TNvPaginationRun &Run)
{
  if (Run.Page->PageBreakCountdown != 0)
    --Run.Page->PageBreakCountdown;
  ++Run.Score.PageCount;
}

// Clears the placement of the columns that this pagination did not reach
// (the page limit), so that nothing follows them into old page records.
void ForgetUnplacedColumns(TNvPaginationRun &Run)
{
  TNvScore &Score = Run.Score;
  for (int P = std::max(Run.PieceIndex, 0); P < Score.PieceCount(); ++P) {
    TNvPiece &Piece = *Score.GetPiece(P);
    if (Piece.StandAlone())
      continue;
    const int From = P == Run.PieceIndex ? Run.ColumnIndex : 0;
    std::vector<TNvCalcColumn *> &Records = Piece.ColumnRecords();
    for (size_t I = static_cast<size_t>(std::max(From, 0)); I < Records.size(); ++I)
      Records[I]->System = nullptr;
    Piece.PlacedColumns = std::min(Piece.PlacedColumns, From);
  }
}

void PageLoop(TNvPaginationRun &Run)
{
  TNvScore &Score = Run.Score;
  for (;;) {
    GetCalcPage(Run);
    SetPageGeometry(Run);
    StartPage(Run);
    TNvCalcPage &Page = *Run.Page;
    const bool Music = Page.PageBreakCountdown == 0 && Run.Piece &&
                       (Run.ColumnIndex < Run.Piece->BuiltColumns || Score.AutoMeasure());
    Page.NoMusic = Music ? 0 : 1;
    LayoutPageObjects(Run);
    if (Music) {
      Run.PiecePlaced = Run.Piece->BuiltColumns == 0;
      SystemLoop(Run);
      SpreadPageSystems(Run);
      FollowSubstituteLines(Run);
      LayoutSystemDividers(Run);
    }
    LayoutFixedPieces(Run);
    PlaceSystemItems(Run);
    FinishPage(Run);
    if (Run.PiecePlaced && Score.PageCount >= Run.MinPages)
      return;
    if (Score.PageCount >= kPageLimit) {
      if (!Run.PiecePlaced) {
        ForgetUnplacedColumns(Run);
        throw Exception("The score needs more than " + std::to_string(kPageLimit) +
                        " pages: the music after page " + std::to_string(kPageLimit) +
                        " is not laid out");
      }
      return;
    }
  }
}

// The closing steps, also after a step raised; without pieces there are no
// dynamics to build.
void ClosePagination(TNvPaginationRun &Run, bool Dynamics = true) noexcept
{
  TNvScore &Score = Run.Score;
  for (int P = 0; P < Score.PieceCount(); ++P)
    Score.GetPiece(P)->LevelVerses = false;
  Score.SetPendingPage(-1);
  for (int V = 0; V < Score.WindowCount(); ++V)
    try {
      Score.GetWindow(V)->RebuildPageList();
    } catch (...) {
    }
  try {
    Score.UpdateScrollBars();
    if (Dynamics && Score.AutoVelocity)
      Score.BuildDynamics();
  } catch (...) {
  }
  Score.LaidOut = true;
  Score.HideEmptyOnce = false;
}

} // namespace

const TNvSpacingArrays &RunSpacing(const TNvPaginationRun &Run)
{
  if (Run.PartView && Run.ActivePart)
    return Run.ActivePart->Spacing();
  return Run.Piece->Spacing();
}

int SpacingEntry(const std::vector<int16_t> &Array, int Index)
{
  return Index >= 0 && static_cast<size_t>(Index) < Array.size() ? Array[static_cast<size_t>(Index)]
                                                                 : 0;
}

bool PartLaidOut(const TNvPaginationRun &Run, const TNvPart &Part)
{
  return !Run.PartView || &Part == Run.ActivePart;
}

TNvCalcLine &NewCalcLine(TNvPaginationRun &Run)
{
  TNvCalcPage &Page = *Run.Page;
  const int Index = Page.Lines.Count();
  TNvCalcLine &Line = Page.Lines.Take();
  Line.Page = &Page;
  Line.System = Run.System;
  Line.PageIndex = static_cast<uint16_t>(Index);
  if (Run.Piece && Run.Piece->StandAlone()) {
    Line.Flags = kLineVisible;
  } else {
    if (!Run.FirstSystemPending)
      ++Page.RunningLineNumber;
    Line.Number = Page.RunningLineNumber;
    Line.Flags = 0;
  }
  Line.Substitute = nullptr;
  Run.FirstSystemPending = false;
  return Line;
}

bool IsPiecePlaced(const TNvPaginationRun &Run)
{
  const TNvPiece &Piece = *Run.Piece;
  if (Run.ColumnIndex < Piece.ColumnCount())
    return false;
  for (int P = 0; P < Piece.PartCount(); ++P) {
    const TNvPart &Part = *Piece.GetPart(P);
    if (PartLaidOut(Run, Part) && Run.ColumnIndex < Part.MeasureCount())
      return false;
  }
  return true;
}

int SkipFixedPieces(const TNvScore &Score, int Index)
{
  Index = std::max(Index, 0);
  while (Index < Score.PieceCount() && Score.GetPiece(Index)->StandAlone())
    ++Index;
  return Index;
}

TNvCalcSystem &NewCalcSystem(TNvPaginationRun &Run)
{
  TNvCalcPage &Page = *Run.Page;
  TNvCalcSystem &System = Page.Systems.Take();
  if (Run.Piece && !Run.Piece->StandAlone()) {
    if (!Run.FirstSystemPending)
      ++Page.RunningSystemNumber;
    System.Number = Page.RunningSystemNumber;
  }
  System.Flags = 0;
  Run.System = &System;
  return System;
}

void InitCalcSystem(TNvPaginationRun &Run)
{
  TNvCalcSystem &System = *Run.System;
  System.Page = Run.Page;
  System.Piece = Run.Piece;
  System.FirstColumn = static_cast<uint16_t>(Run.ColumnIndex);
  System.Columns.clear();
  const auto Lines = static_cast<uint16_t>(Run.Page->Lines.Count());
  System.FirstLine = Lines;
  System.LastLine = Lines;
  System.Parts.Reset(Run.Piece ? Run.Piece->PartCount() : 0);
  for (TNvCalcSystemPart *Part : System.Parts.InUse())
    Part->System = &System;
}

void AddColumnToSystem(TNvPaginationRun &Run)
{
  TNvCalcColumn &Column = *Run.Column;
  TNvCalcSystem &System = *Run.System;
  System.Columns.push_back(&Column);
  Column.System = &System;
  if (!Run.Piece->StandAlone())
    Run.Page->LastColumn = Run.ColumnIndex;
  // The line of a staff in the column is the system's first line plus the
  // staff's column staff index; the column's staff records keep no copy.
}

void StorePlacedColumns(TNvPaginationRun &Run)
{
  if (Run.Piece)
    Run.Piece->BuiltColumns = Run.ColumnIndex;
}

void Paginate(TNvScore &Score, int FromPage)
{
  const bool PartView = Score.ViewStyle() == vsPart;
  if (PartView && !Score.ActiveWindow())
    return;
  TNvPaginationRun Run(Score);
  if (Score.PieceCount() == 0) {
    // Nothing to lay out; the views are told all the same.
    ClosePagination(Run, false);
    return;
  }
  Run.View = Score.ActiveWindow();
  Run.PartView = PartView;
  Run.ActivePart = PartView ? Score.CurrentPart() : nullptr;
  const TNvPage &Setup = Score.Page();
  Run.Interval = Setup.Tenths(TNvPageLength::Interval);
  Run.LineSpace = Setup.Tenths(TNvPageLength::LineSpace);
  Run.StaffSpace = static_cast<int>(Round(Run.LineSpace * 96.0 * Score.Scale() / 25400.0) * 8);
  Run.TabStaffSpace =
      static_cast<int>(Round(Run.LineSpace * 13.0 * 96.0 * Score.Scale() / 254000.0) * 8);
  Run.NoteInterval = Score.NoteInterval();
  Run.PiecePlaced = false;
  FromPage = std::clamp(FromPage, 0, Score.PageCount);
  Score.PageCount = FromPage;
  Run.MinPages = Score.GetMinPages();
  Run.Aligned = (Score.LayoutFlags() & 1) != 0;
  if (Run.Aligned)
    Run.AlignedTable.reserve(kAlignedTableSize);
  Run.Canvas.Font().SetPixelsPerInch(96);
  try {
    PageLoop(Run);
    StorePlacedColumns(Run);
    if (Score.PageCount > 0) {
      const TNvCalcPage &Last = *Score.PageRecords()[static_cast<size_t>(Score.PageCount) - 1];
      Score.ColumnCounter1 = Last.ColumnCounter1;
      Score.ColumnCounter2 = Last.ColumnCounter2;
    }
  } catch (...) {
    ClosePagination(Run);
    throw;
  }
  ClosePagination(Run);
}

} // namespace nv
