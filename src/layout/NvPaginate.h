// The steps of one pagination and the run variables they share.
//
// Paginate (NvPaginate.cpp) owns the page and system loops; each step below
// lives in the unit of its concern and works on the one TNvPaginationRun of
// the pagination in progress. Vertical values (y, heights, limits) are
// tenths of a millimetre; horizontal ones (x, widths) internal units.
// Main thread only.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/rtl/Numeric.h"

namespace nv {

class TNvItem;
class TNvPageMark;
class TNvPart;
class TNvPiece;
class TNvScore;
class TNvStaff;
class TNvVoice;
class INvScoreView;
struct TNvSpacingArrays;
struct TNvCalcColumn;
struct TNvCalcColumnStaff;
struct TNvCalcItem;
struct TNvCalcLine;
struct TNvCalcPage;
struct TNvCalcSystem;

// One entry of the aligned-spacing table (aligned spacing mode): an event
// of a voice at Tick, X the voice's previous tick with an extent, Width the
// distance the two need.
struct TNvAlignedEntry
{
  int32_t Tick = 0;
  int32_t X = 0;
  int32_t Width = 0;
};

// The spacing arrays of one voice (aligned spacing mode): per tick the left
// and right extents (low and high 16 bits) and whether the voice has an
// event there.
struct TNvVoiceSpacing
{
  TNvVoice *Voice = nullptr;
  int32_t LastTick = 0;
  std::vector<uint32_t> Extents;
  std::vector<uint8_t> Occupied;
};

struct TNvPaginationRun
{
  explicit TNvPaginationRun(TNvScore &AScore) : Score(AScore) {}

  TNvScore &Score;
  INvScoreView *View = nullptr; // the active view; may be nullptr in composition view
  TMeasureCanvas Canvas;        // fonts at 96 ppi: sizes x 8 measure in internal units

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
  // The multiple of the room their times ask for that the gaps of the
  // latest system justified by durations reached; 0 before the first.
  double LineStretch = 0;
  int X = 0; // running horizontal position of the system
  int RightX = 0;
  int FirstColumn = 0; // the system holds FirstColumn .. EndColumn - 1
  int EndColumn = 0;
  bool SystemBreak = false; // set from the last column added
  int MinPages = 0;         // 0: as many as the music needs
  int UpcomingSystemNumber = 0;
  std::vector<TNvAlignedEntry> AlignedTable; // aligned spacing mode only

  bool PartView = false;
  TNvPart *ActivePart = nullptr; // part view: the only part laid out
  bool Aligned = false;          // LayoutFlags bit 0: aligned spacing mode
  // Per staff of the piece in part order (part view: the active part's),
  // that is by column staff index: shown in the system being fitted.
  std::vector<uint8_t> StaffVisible;
  // Aligned mode: one entry per voice of the piece (voices of the laid-out
  // staves, in staff order), rebuilt when the piece changes.
  std::vector<TNvVoiceSpacing> VoiceSpacing;
  std::vector<int> PartVoiceBase; // per part: its first entry there
  const TNvPiece *VoiceSpacingPiece = nullptr;
  // The ticks written into the voices' entries since they were last
  // cleared (unsorted, repeats allowed): a column's spacing visits and
  // clears only these, not every tick of every voice.
  std::vector<int> VoiceSpacingTicks;
  // Stored tick spacing of the column being measured (none: empty).
  const std::vector<int16_t> *StoredSpacing = nullptr;
  // The largest right extent at the latest tick (MeasureColumnWidth).
  int WidestEndExtent = 0;
};

// Tenths of a millimetre to internal units: round(v x 8 x 96 / 254).
inline int32_t TenthsToUnits(double Tenths)
{
  return static_cast<int32_t>(Round(Tenths * 8.0 * 96.0 / 254.0));
}

// The spacing arrays pagination reads: the piece's, in part view the
// active part's.
const TNvSpacingArrays &RunSpacing(const TNvPaginationRun &Run);
// Entry Index of a spacing array, 0 when Index is outside it.
int SpacingEntry(const std::vector<int16_t> &Array, int Index);
// Whether a part is laid out (part view: only the active part).
bool PartLaidOut(const TNvPaginationRun &Run, const TNvPart &Part);

// Pagination driver (NvPaginate.cpp).
TNvCalcLine &NewCalcLine(TNvPaginationRun &Run);
bool IsPiecePlaced(const TNvPaginationRun &Run);
int SkipFixedPieces(const TNvScore &Score, int Index);
// The page's next system record (Run.System), numbered for a piece that is
// not stand-alone; InitCalcSystem starts it at the column index with one
// system-part record per part of the piece.
TNvCalcSystem &NewCalcSystem(TNvPaginationRun &Run);
void InitCalcSystem(TNvPaginationRun &Run);
// Puts Run.Column into Run.System and gives its staves their line indexes.
void AddColumnToSystem(TNvPaginationRun &Run);
// The current piece's built column count := the column index.
void StorePlacedColumns(TNvPaginationRun &Run);

// System fitting and column widths (NvSystemFitting.cpp).
void InitSystemSpacing(TNvPaginationRun &Run);
// Empty columns that AutoMeasure adds after the music, at most in one system.
inline constexpr int kMaxFillerColumns = 64;
void FitSystemColumns(TNvPaginationRun &Run);
// Run.Column := the column at the column index (built on demand under
// AutoMeasure; nullptr when it cannot be built), measured.
void MeasureColumnWidth(TNvPaginationRun &Run);

// Tick positions, lyric room and justification (NvJustify.cpp).
void JustifySystem(TNvPaginationRun &Run);
// For Run.Column: lyric room, then the per-tick extents into x offsets.
void FitLyricSpacing(TNvPaginationRun &Run);
void DistributeColumnTicks(TNvPaginationRun &Run);

// Page geometry and vertical layout (NvPageGeometry.cpp).
void SetPageGeometry(TNvPaginationRun &Run);
void MeasureSystemHeight(TNvPaginationRun &Run, TNvPart &Part);
void AddPartStaffLines(TNvPaginationRun &Run, TNvPart &Part);
void PlaceSystemStaves(TNvPaginationRun &Run);
void SpreadPageSystems(TNvPaginationRun &Run);
void FollowSubstituteLines(TNvPaginationRun &Run);
// The index of Staff in the system's staff list (the staves of the parts
// laid out, in order: its column staff index); -1 when its part is not
// laid out.
int SystemStaffIndex(const TNvPaginationRun &Run, const TNvStaff &Staff);

// System starts, braces, labels and measure numbers (NvSystemStarts.cpp).
void CarryStartRecords(TNvPaginationRun &Run);
void LayoutSystemStart(TNvPaginationRun &Run);
void LayoutMeasureNumber(TNvPaginationRun &Run);
void LayoutSystemDividers(TNvPaginationRun &Run);
// The start widths of Run.Column when it opens the system (Run.FirstColumn):
// the clefs and keys in force repeated there, and x grows by the part
// labels; nothing for another column. MeasureColumnWidth calls it.
void MeasureSystemStart(TNvPaginationRun &Run);

// Courtesy signatures at system ends (NvSystemCourtesy.cpp). The room
// after Column's end barline that the next column's new key and time take
// when Column ends a system; 0 for none.
int CourtesyWidthAfter(const TNvPaginationRun &Run, const TNvCalcColumn &Column);
// The courtesy signatures after the last column of Run.System.
void LayoutSystemEnd(TNvPaginationRun &Run);
// A column opening a system after a courtesy key shows the new key alone.
void DropShownNaturals(TNvPaginationRun &Run, TNvCalcColumn &Column);

// Page objects and stand-alone pieces (NvPageObjects.cpp).
void LayoutPageObjects(TNvPaginationRun &Run);
void LayoutFixedPieces(TNvPaginationRun &Run);
// (X, Y), relative to a box's top-left corner, turned by the angle whose
// cosine and sine are Cos and Sin.
TPoint RotatePoint(int X, int Y, double Cos, double Sin);
// What a page mark shows on page PageIndex (0-based) at the time Now.
std::string PageMarkText(const TNvPageMark &Mark, int PageIndex, const std::tm &Now);

// Placement of layout records on the page (NvPlacement.cpp).
//
// A column whose records stand in page coordinates carries kColumnPlaced in
// its flags (a build clears it); placing it again leaves it as it is.
inline constexpr uint8_t kColumnPlaced = 0x40;
void PlaceSystemItems(TNvPaginationRun &Run);
// The tick of an item in its measure; for a note of a grace group the
// group's tick.
int GroupedTick(const TNvItem *Item);
// The control offsets of a curve Width units long whose end lies Rise
// below its start, bowed below the notes or above them.
struct TNvSlurControls
{
  int C1X = 0;
  int C1Y = 0;
  int C2X = 0;
  int C2Y = 0;
};
TNvSlurControls SlurControlPoints(int Width, int Rise, bool Below);
// The control points of a tie or slur (Flags: its TNvLiga flags): a tie
// bows no higher than one of kTieBowWidth does, keeping close to its heads
// however long it is; a slur's bow grows with its length.
inline constexpr int kTieBowWidth = 264;
TNvSlurControls CurveControlPoints(int Width, int Rise, uint8_t Flags);
// The semitones the octave lines of Staff in Column add to a note that
// starts at Tick and sounds Length ticks (8va +12, 8vb -12, 15ma +24, 15mb
// -24; overlapping lines add up).
int OctaveLineShift(const TNvCalcColumn &Column, const TNvStaff *Staff, int Tick, int Length);
// A tuplet's bracket from its notes and rests, outside the brackets of
// Inner (laid out before it) that it holds; Offset is the vertical
// reference of its staff line.
void LayoutTupletBracket(TNvPaginationRun &Run, TNvCalcItem &Record, const TNvCalcColumn &Column,
                         int Offset, std::span<TNvCalcItem *const> Inner = {});

// A placed system's verses under each staff line, all of a line's
// together, as high as what stands under them in this system allows: the
// move goes into the syllables' offsets (NvContentDistances.cpp). The
// pagination that ends an import runs it (TNvPiece::LevelVerses).
void LevelSystemVerses(const TNvScore &Score, TNvCalcSystem &System);

// Items that cross system ends (NvSystemEnds.cpp).
void LayoutSpanningItems(TNvPaginationRun &Run);
// The staff-position offset of the clef in force at Tick on Staff in
// Column (0 without a clef).
int ClefOffsetAt(const TNvCalcColumn &Column, const TNvStaff &Staff, int Tick);
// The column's record of Staff, nullptr when it has none.
const TNvCalcColumnStaff *ColumnStaffOf(const TNvCalcColumn &Column, const TNvStaff *Staff);

} // namespace nv
