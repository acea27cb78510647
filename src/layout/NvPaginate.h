// The steps of one pagination and the run variables they share.
//
// Paginate (NvPaginate.cpp) owns the page and system loops; each step below
// lives in the unit of its concern and works on the one TNvPaginationRun of
// the pagination in progress. Vertical values (y, heights, limits) are
// tenths of a millimetre; horizontal ones (x, widths) internal units.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/Canvas.h"

namespace nv {

class TNvPart;
class TNvPiece;
class TNvScore;
class TNvWindow;
struct TNvCalcColumn;
struct TNvCalcLine;
struct TNvCalcPage;
struct TNvCalcSystem;

// One entry of the aligned-spacing table (aligned spacing mode).
struct TNvAlignedEntry
{
  int32_t Tick = 0;
  int32_t X = 0;
  int32_t Width = 0;
};

struct TNvPaginationRun
{
  explicit TNvPaginationRun(TNvScore &AScore) : Score(AScore) {}

  TNvScore &Score;
  TNvWindow *View = nullptr; // the active view; may be nullptr in composition view
  TMeasureCanvas Canvas;     // fonts at 96 ppi: sizes x 8 measure in internal units

  TNvCalcPage *Page = nullptr;
  TNvPiece *Piece = nullptr; // nullptr when no piece is left
  int PieceIndex = 0;
  TNvPart *Part = nullptr; // the part a step works on
  int ColumnIndex = 0;     // the next measure index of the piece to place
  TNvCalcColumn *Column = nullptr;
  TNvCalcSystem *System = nullptr;

  bool FirstSystemPending = false;
  bool PiecePlaced = false;

  double Y = 0.0;            // running vertical position on the page
  double SystemHeight = 0.0; // of the system being fitted
  double SecondHeight = 0.0; // the second accumulator of the system loop
  double LeftX = 0.0;        // page limits (SetPageGeometry)
  double RightLimit = 0.0;
  double TopMargin = 0.0;
  double BottomLimit = 0.0;
  int PageWidthUnits = 0; // internal units (half the page in book layout)
  int PageHeightUnits = 0;
  double Interval = 0.0; // the page's Interval and LineSpace
  double LineSpace = 0.0;
  int StaffSpace = 0;    // one staff space in internal units at staff size 100
  int TabStaffSpace = 0; // the same on tablature staves
  int NoteInterval = 0;  // spacing mode of the current system
  int Align = 0;
  bool Justify = false;
  int X = 0; // running horizontal position of the system
  int RightX = 0;
  int FirstColumn = 0; // the system holds FirstColumn .. EndColumn - 1
  int EndColumn = 0;
  bool SystemBreak = false; // set from the last column added
  int MinPages = 0;         // 0: as many as the music needs
  int UpcomingSystemNumber = 0;
  std::vector<TNvAlignedEntry> AlignedTable; // aligned spacing mode only
};

// Pagination driver (NvPaginate.cpp).
TNvCalcLine &NewCalcLine(TNvPaginationRun &Run);
bool IsPiecePlaced(const TNvPaginationRun &Run);
int SkipFixedPieces(const TNvScore &Score, int Index);

// System fitting and column widths (NvSystemFitting.cpp).
void InitSystemSpacing(TNvPaginationRun &Run);
void FitSystemColumns(TNvPaginationRun &Run);

// Tick positions, lyric room and justification (NvJustify.cpp).
void JustifySystem(TNvPaginationRun &Run);

// Page geometry and vertical layout (NvPageGeometry.cpp).
void SetPageGeometry(TNvPaginationRun &Run);
void MeasureSystemHeight(TNvPaginationRun &Run, TNvPart &Part);
void AddPartStaffLines(TNvPaginationRun &Run, TNvPart &Part);
void PlaceSystemStaves(TNvPaginationRun &Run);
void SpreadPageSystems(TNvPaginationRun &Run);
void FollowSubstituteLines(TNvPaginationRun &Run);

// System starts, braces, labels and measure numbers (NvSystemStarts.cpp).
void CarryStartRecords(TNvPaginationRun &Run);
void LayoutSystemStart(TNvPaginationRun &Run);
void LayoutMeasureNumber(TNvPaginationRun &Run);
void LayoutSystemDividers(TNvPaginationRun &Run);

// Page objects and stand-alone pieces (NvPageObjects.cpp).
void LayoutPageObjects(TNvPaginationRun &Run);
void LayoutFixedPieces(TNvPaginationRun &Run);

// Placement of layout records on the page (NvPlacement.cpp).
void PlaceSystemItems(TNvPaginationRun &Run);

// Items that cross system ends (NvSystemEnds.cpp).
void LayoutSpanningItems(TNvPaginationRun &Run);

} // namespace nv
