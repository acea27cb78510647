// The layout records: what a recalculation makes of the score model and what
// the renderer, the view and playback read.
//
// One measure-column record (TNvCalcColumn) per measure index of each piece,
// one layout record (TNvCalcItem) per placed symbol, stem, beam, connector
// or staff marker, and the page, system, system-part and staff-line records
// of pagination. All of them are pooled (see NvCalcPools.h): they are
// rebuilt in place by every recalculation and are valid until the next one,
// so nothing keeps a pointer into them across a recalculation.
//
// Units: coordinates are internal units, eighths of a pixel at 96 pixels per
// inch at a Scale of 100 % and a staff size of 100 %; one staff space is 48
// at 100 % (13/10 of it on tablature staves). Ticks: 512 to a whole note; a
// column's ticks count from the start of its measure, its start tick from
// the start of its piece. Play times are milliseconds.
//
// Pointers to model objects are borrowed: the records never own them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout/NvCalcPools.h"
#include "platform/graphics/GraphicsTypes.h"

namespace nv {

class TObject;
class TNvItem;
class TNvMark;
class TNvMeasure;
class TNvNote;
class TNvPart;
class TNvPiece;
class TNvStaff;
struct TNvCalcColumn;
struct TNvCalcItem;
struct TNvCalcLine;
struct TNvCalcPage;
struct TNvCalcSystem;
using PNvCalcItem = TNvCalcItem *;

// --- Values of the record fields ---

// TNvCalcItem::Kind.
inline constexpr uint8_t kCalcSymbol = 0;        // an item's symbol
inline constexpr uint8_t kCalcConnector = 7;     // barline connector across a staff group
inline constexpr uint8_t kCalcStem = 25;         // stem with flags
inline constexpr uint8_t kCalcBeam = 26;         // beam
inline constexpr uint8_t kCalcStaffMarker = 246; // one per staff and column

// TNvCalcItem::Marker: where the record's span lies.
inline constexpr uint8_t kMarkerInColumn = 0;
inline constexpr uint8_t kMarkerSpanning = 1;       // positioned by the spanning layout; lyrics
inline constexpr uint8_t kMarkerSplitFirst = 2;     // first piece of a split span
inline constexpr uint8_t kMarkerSplitSecond = 3;    // second piece
inline constexpr uint8_t kMarkerPreviousEnd = 0x20; // made by a later column at this one's end
inline constexpr uint8_t kMarkerCourtesy = 0x40;    // after the end barline of a system's end

// TNvCalcItem::Flags.
inline constexpr uint8_t kCalcHidden = 0x01;         // do not draw
inline constexpr uint8_t kCalcLedgerStroke = 0x02;   // whole or half rest outside the staff
inline constexpr uint8_t kCalcNominalSpacing = 0x10; // y from the line's top in nominal spacings

// TNvCalcColumn::Flags.
inline constexpr uint8_t kColumnMeasured = 0x01;      // measured by pagination
inline constexpr uint8_t kColumnBarlineAcross = 0x04; // left barline across the system
inline constexpr uint8_t kColumnContentMask = 0x30;   // content kind, bits 4-5
inline constexpr int kColumnContentShift = 4;
inline constexpr uint8_t kContentRests = 1; // rests only
inline constexpr uint8_t kContentNotes = 2; // notes, clefs, keys and other symbols
inline constexpr uint8_t kColumnMultiRest = 0x80;

// Flags of systems and staff lines (bit 0: visible) and of system parts
// (bit 0: hidden in the system).
inline constexpr uint8_t kLineVisible = 0x01;
inline constexpr uint8_t kSystemVisible = 0x01;
inline constexpr uint8_t kSystemPartHidden = 0x01;

// TNvColumnEvent: both levels start at this.
inline constexpr uint8_t kEventLevel = 64;

// The longest column in ticks: every tick field of a column is 16-bit.
inline constexpr uint16_t kMaxColumnLength = 0xFFFF;

// The length in ticks of a time-signature word (numerator x 256 +
// denominator): numerator x 512 / denominator, 0 for no signature or a
// denominator of 0, at most kMaxColumnLength.
uint16_t SignatureLength(uint16_t Signature);

// An internal coordinate in device pixels at a scale in percent: the scaled
// value divided by 8, rounded toward minus infinity, so that negative
// offsets keep their distances.
constexpr int32_t InternalToDevice(int32_t Value, int32_t ScalePercent)
{
  return static_cast<int32_t>((static_cast<int64_t>(Value) * ScalePercent / 100) >> 3);
}

// --- Column sub-records ---

// One tempo change inside a column: the ticks before EndTick ran at
// MsPerTick. Ticks after the last segment run at the column's MsPerTick.
struct TNvTempoSegment
{
  uint16_t EndTick = 0;   // where the tempo mark stands
  uint16_t HoldTicks = 0; // extra ticks of a fermata hold at the end tick
  double MsPerTick = 0.0; // the rate up to the end tick
};

// TNvTimeSlot::Kind.
inline constexpr uint8_t kSlotTempoChange = 2; // a tempo instruction
inline constexpr uint8_t kSlotRawMidi = 3;     // the item's decoded MIDI bytes

// A time slot: something playback acts on at a tick of the column.
struct TNvTimeSlot
{
  TNvItem *Item = nullptr;
  uint16_t Tick = 0;
  // Notes: play length, or the sounding length when that is 0; fermata:
  // hold; portamento: note value; tempo: value + 100.
  uint16_t Value = 0;
  uint8_t Kind = 0; // 0 most slots, 2 tempo change, 3 raw MIDI bytes
  uint8_t Flag = 0; // the tempo instruction's mode byte
};

// A column event, in the order added; the dynamics builder reads them as
// its entries (Value the span, Level1 and Level2 the start and end levels,
// Flag the point switch, State the ignored switch).
struct TNvColumnEvent
{
  TNvItem *Item = nullptr;
  uint16_t PartIndex = 0; // the part's index in its piece
  uint16_t Tick = 0;
  // 0, or the item's value word; a span of up to a column's length.
  uint16_t Value = 0;
  uint8_t Level1 = kEventLevel;
  uint8_t Level2 = kEventLevel;
  uint8_t Flag = 0;
  uint8_t State = 0;
};

// One staff of a part in a column.
struct TNvCalcColumnStaff
{
  PNvCalcItem CurrentClef = nullptr; // carried from the previous column
  std::vector<PNvCalcItem> Clefs;    // each build starts with the carried clef
  uint8_t ClefAtStart = 0;           // a clef stands at tick 0
  uint8_t Content = 0;               // bit 0: notes, beat repeats or lyrics

  void Reset();
};

// One voice of a part (in the part's flat voice order) in a column.
struct TNvCalcColumnVoice
{
  // The end of the voice's laid-out content (the largest start + length of
  // its notes and shown rests, start + value of its beat repeats); the view
  // takes it as the voice's rest limit.
  int32_t EndTick = 0;

  void Reset();
};

// One part of the piece in a column.
struct TNvCalcColumnPart
{
  TNvCalcColumn *Owner = nullptr;
  std::vector<TNvMark *> Braces;    // later columns start with the previous column's
  uint8_t BraceChanged = 0;         // the part's first brace in the column emptied the list
  PNvCalcItem CurrentKey = nullptr; // carried from the previous column
  std::vector<PNvCalcItem> Keys;    // each build starts with the carried key
  uint8_t KeyShown = 0;             // a key or a cancellation is shown
  TNvRecordPool<TNvCalcColumnStaff, 4> Staves; // one per staff of the part
  TNvRecordPool<TNvCalcColumnVoice, 4> Voices; // one per voice, flat order

  void Reset();
};

// --- Layout records and their pools ---

struct TNvCalcOwner;

// One placed symbol, or one stem, beam, connector or staff marker.
struct TNvCalcItem
{
  TNvCalcOwner *Owner = nullptr; // the column, or the page for page-anchored records
  // The model item drawn; for a connector the TNvStaff of the group's first
  // staff; for a staff marker the TNvMeasure; nullptr without an item. Read
  // it through AsItem, AsStaff and AsMeasure.
  TObject *Item = nullptr;
  // The next record of the same item (the item's layout-record link points
  // at its newest record); for a page object its record on the previous
  // page. Walk it with FirstCalcItem / NextCalcItem.
  PNvCalcItem Next = nullptr;
  TNvCalcLine *Line = nullptr; // the staff line it is drawn on (pagination)
  int32_t StaffIndex = 0;      // in the column's staff list = line index in the system
  int32_t LastStaffIndex = 0;  // end of the span of connectors and barlines
  uint8_t Kind = kCalcSymbol;
  // A beam: the stem records of its notes in order; a key change or
  // cancellation: the previous key's last record; otherwise empty.
  std::vector<PNvCalcItem> Points;
  std::string Text; // display text, page number or date, syllables
  uint8_t Marker = kMarkerInColumn;
  uint8_t Size = 100; // percent: the staff's, times the item's own
  // The symbol's tick in the column; the end tick of ties, slurs and lines;
  // for carried records the end tick counted from their start column; for a
  // volta the measures it still covers.
  int32_t Tick = 0;
  uint16_t LeftExtent = 0; // whole pixels at 100 % left of the tick
  int16_t RightExtent = 0; // and right of it
  uint16_t ExtraWord = 0;  // key records: a copy of the left extent; slurs: anchor width
  uint8_t Flags = 0;
  // Left, top, right, bottom relative to the tick's x and the line's
  // reference y. While the column is built Right holds the width; placement
  // makes it the right edge. Free objects store the right edge directly.
  TRect Bounds;
  // Ends of ties, slurs and lines, the box of tuplets and bends, the y
  // offset of marks with a line, a multi-measure rest's blocks, a beam's end.
  TRect Anchors;
  int32_t DragDX = 0; // editing overlay offsets: always 0
  int32_t DragDY = 0;
  TNvStaff *Staff = nullptr;

  // The model item for every kind but connectors and staff markers.
  TNvItem *AsItem() const;
  TNvStaff *AsStaff() const;     // connectors
  TNvMeasure *AsMeasure() const; // staff markers
  // The note whose head this symbol stands for; nullptr for every other
  // record.
  const TNvNote *HeadNote() const;
  // The same unless the note is a grace note.
  const TNvNote *MainHead() const;
  TNvCalcColumn *OwnerColumn() const;
  TNvCalcPage *OwnerPage() const;

  // Taken by the current build of its owner (records of earlier builds and
  // records never taken are not).
  bool IsLive() const;

  // Every field back to its first value; the point list and the text keep
  // their capacity. The staff-line link stays unless ClearLine is set.
  void Reset(bool ClearLine = true);

private:
  friend class TNvCalcItemPool;
  uint32_t FBuild = 0;
};

// The layout records of one column (its record pool) or one page (its
// page-anchored records). Taking a record resets it whole; records beyond
// the count in use keep what an earlier build left and are never read.
class TNvCalcItemPool
{
public:
  explicit TNvCalcItemPool(TNvCalcOwner *Owner) : FOwner(Owner) {}

  int Count() const { return FRecords.Count(); }
  int Capacity() const { return FRecords.Capacity(); }
  std::span<TNvCalcItem *const> InUse() const { return FRecords.InUse(); }
  PNvCalcItem Items(int Index) const { return FRecords.Items(Index); }

  // The next record, counted in use: every field reset (its point list and
  // text keep their capacity), the staff-line link only when ClearLine is
  // set; then owner, item, staff, staff index and size (the staff's size
  // percent, 100 without a staff or for a size of 0) are set.
  TNvCalcItem &Take(TObject *Item, TNvStaff *Staff, int32_t StaffIndex, bool ClearLine);

  // Starts a new build: no record in use, and every record of earlier
  // builds stops being live (IsLive).
  void Reset();
  // Drops the records from Count on (records added after a build).
  void Truncate(int Count);

  // The build counter that live records carry.
  uint32_t Build() const { return FBuild; }

private:
  TNvCalcOwner *FOwner;
  TNvRecordPool<TNvCalcItem, 8> FRecords;
  uint32_t FBuild = 1;
};

// What holds layout records: a measure column or a page.
struct TNvCalcOwner
{
  explicit TNvCalcOwner(bool IsPage) : IsPage(IsPage), Records(this) {}
  TNvCalcOwner(const TNvCalcOwner &) = delete;
  TNvCalcOwner &operator=(const TNvCalcOwner &) = delete;

  const bool IsPage;
  // A column's record pool (its record count is Records.Count()), or a
  // page's page-anchored records (its page objects used).
  TNvCalcItemPool Records;

protected:
  ~TNvCalcOwner() = default;
};

inline bool TNvCalcItem::IsLive() const
{
  return Owner && FBuild == Owner->Records.Build();
}

// --- The item's layout-record link ---
//
// An item's link (TNvItem::CalcItem) points at its newest record, the others
// chain through Next. A link or a Next that a recalculation did not rewrite
// may point at a record that has since been reused for something else, so
// the chain is read only through these: they answer only live records of
// the same item.

// The item's newest record, nullptr when it has none in the current layout.
PNvCalcItem FirstCalcItem(const TNvItem &Item);
// The record after Record in its item's chain, nullptr at the end.
PNvCalcItem NextCalcItem(const TNvCalcItem &Record);
// Makes Record the item's newest record, chained before the item's current
// live records (Record.Item must be the item).
void ChainCalcItem(TNvItem &Item, TNvCalcItem &Record);
// How many records the item has in the current layout.
int CalcItemCount(const TNvItem &Item);

// --- Measure column ---

// The plain values of a measure column, reset as a whole at every build.
struct TNvCalcColumnValues
{
  TNvCalcSystem *System = nullptr; // once placed
  uint16_t MeasureIndex = 0;
  int32_t LeftX = 0; // the column's edges on its system
  int32_t TopY = 0;  // the system's top and bottom
  int32_t RightX = 0;
  int32_t BottomY = 0;
  int32_t StartTick = 0; // from the start of the piece
  // Time-signature word in force (numerator x 256 + denominator), 0 none.
  uint16_t Signature = 0;
  uint16_t Length = 0; // ticks; at least 1
  // Set by time-signature marks and handed to the next column; the
  // carried length is the nominal length of the signature in force.
  uint16_t CarriedSignature = 0;
  uint16_t CarriedLength = 0;
  uint8_t TicksPlaced = 0;
  uint8_t Numbered = 0;                      // a measure-number mark was laid out here
  PNvCalcItem MeasureNumberRecord = nullptr; // carried
  uint16_t MeasureNumber = 0;                // displayed
  int16_t SkippedCount = 0;
  int16_t MultiRestCountdown = 0;
  uint8_t InMultiRest = 0;
  TNvMark *RehearsalMark = nullptr;
  int16_t RehearsalNumber = 0;
  TNvMark *SystemDivider = nullptr;
  uint16_t StartClefWidth = 0;
  uint16_t StartKeyWidth = 0;
  // The start key width without the naturals of a key change at tick 0,
  // which a courtesy at the previous system's end takes.
  uint16_t StartKeyOnlyWidth = 0;
  uint16_t StartCancelWidth = 0; // those naturals (all of a change to C)
  uint16_t StartTimeWidth = 0;
  // What a sign at the start leaves before the next sign there beyond the
  // space it reserves after itself: a staff space in all, as engravers set
  // clef, key and time apart (before the first note the reserve alone).
  uint16_t LeadAfterClef = 0;
  uint16_t LeadAfterKey = 0;
  // Before a key or time that opens the column without a clef (a change
  // after a barline): the start space made up to a staff space.
  uint16_t LeadAfterBarline = 0;
  int32_t ContentWidth = 0;
  int16_t StartExtra1 = 0; // heavy-light barline at tick 0, plus StartSpace
  int16_t StartExtra2 = 0; // repeat-start barline at tick 0
  uint16_t EndExtra = 0;
  uint16_t EndClefWidth = 0; // the next measure's clef, before the barline
  uint16_t EndKeyWidth = 0;
  uint16_t EndTimeWidth = 0;
  // After the end barline of a system's last column: the next column's new
  // key and time as courtesy signatures (the staff lines run on to them).
  uint16_t CourtesyWidth = 0;
  int32_t Width = 0;
  uint8_t Flags = 0;
  double Duration = 0.0;       // play time
  double MsPerTick = 0.0;      // in force at the column's end
  int16_t Tempo = 0;           // quarter notes per minute at the column's end
  double FirstPlayStart = 0.0; // written by the play order
  uint16_t PlayEntryIndex = 0; // written by the play order
  TNvMark *TimeSignatureMark = nullptr;
  TNvMark *VoltaMark = nullptr;
  TNvMark *CodaMark = nullptr;
  // 1 + the measure index of the latest later column whose build wrote into
  // this one (stems joining its beam, time slots of notes played before
  // their beat, the naturals of a key change); 0 for none. A recalculation
  // that rebuilds that later column rebuilds this one too.
  int32_t LaterWriter = 0;

  // The room at the column's end, before its barline and after its last
  // tick: the end barline's extra, the next measure's clef, a key or time
  // signature standing at the end.
  int EndWidths() const { return EndExtra + EndClefWidth + EndKeyWidth + EndTimeWidth; }
  // From the start of the clef area: where the key and the time stand, and
  // the width of the signs at the column's start with the gaps between them.
  int KeyLeft() const
  {
    if (StartKeyWidth == 0)
      return StartClefWidth;
    return StartClefWidth > 0 ? StartClefWidth + LeadAfterClef : LeadAfterBarline;
  }
  int TimeLeft() const
  {
    int Lead = 0;
    if (StartTimeWidth > 0)
      Lead = StartKeyWidth > 0    ? LeadAfterKey
             : StartClefWidth > 0 ? LeadAfterClef
                                  : LeadAfterBarline;
    return KeyLeft() + StartKeyWidth + Lead;
  }
  int SignsWidth() const { return TimeLeft() + StartTimeWidth; }
  // Where the music starts after the signs at the column's start: an ending
  // that opens a system begins there, not over its clef.
  int AfterStartSigns() const { return LeftX + StartExtra1 + SignsWidth(); }
};

// The layout of one measure index of one piece across all its parts (in
// part view across the active part only). Its layout records are Records.
struct TNvCalcColumn : TNvCalcOwner, TNvCalcColumnValues
{
  TNvCalcColumn() : TNvCalcOwner(false) {}

  // One entry per tick 0..Length: while the column is built the low and
  // high 16 bits are the left and right extents (whole pixels at 100 %);
  // pagination then stores each tick's x offset from the left edge.
  std::vector<int32_t> Ticks;
  std::vector<TNvMark *> Swing;              // swing indications in force
  TNvRecordPool<TNvCalcColumnPart, 4> Parts; // one per part, in part order
  // Records of spanning marks that run on from earlier columns or past the
  // end of this one.
  std::vector<PNvCalcItem> Carried;
  std::vector<TNvTempoSegment> TempoSegments;
  std::vector<TNvTimeSlot> TimeSlots; // sorted by tick
  std::vector<PNvCalcItem> PendingTies;
  std::vector<TNvColumnEvent> Events; // in the order added
  // Column-level marks and the model column's barline items, text
  // directions and user symbols that matter to the play order.
  std::vector<TNvItem *> ColumnMarks;
  std::vector<PNvCalcItem> OctaveLines;
  std::vector<PNvCalcItem> Lyrics;
  std::vector<PNvCalcItem> ChordSymbols;
  std::vector<PNvCalcItem> PartLabels; // in a piece's first column
  // Aligned spacing: the ticks the spacing table placed, in order; the
  // others are interpolated between them. Justification stretches the
  // room between two of them by the time it spans.
  std::vector<int32_t> Onsets;

  int RecordCount() const { return Records.Count(); }
  int EventCount() const { return static_cast<int>(Events.size()); }
  // Per-tick entries allocated, minus one.
  int TickCapacity() const { return static_cast<int>(Ticks.size()) - 1; }
  uint8_t ContentKind() const { return (Flags & kColumnContentMask) >> kColumnContentShift; }

  // Starts a build: every field back to its first value, every list empty
  // (capacities kept), no record in use, the per-tick array zero-filled,
  // the part records kept for reuse but none in use. O(what the last build
  // used).
  void Reset();
  // Count part records in use, each reset, with this column as owner.
  void StartParts(int Count);
  // Makes room for ticks 0..ALength (growing the array when it is shorter)
  // and zero-fills it.
  void PrepareTicks(uint16_t ALength);

  // Per-tick entries. Reading outside the array answers the nearest entry
  // (0 without one); writing outside it raises Exception.
  int32_t TickX(int Tick) const;
  void SetTickX(int Tick, int32_t X);
  uint16_t TickLeftExtent(int Tick) const;
  uint16_t TickRightExtent(int Tick) const;
  void SetTickExtents(int Tick, uint16_t Left, uint16_t Right);
};

// --- Pagination records ---

// One part in a system.
struct TNvCalcSystemPart
{
  TNvCalcSystem *System = nullptr;
  TNvPart *Part = nullptr;
  int32_t TopY = 0;    // the part's first line's top
  int32_t BottomY = 0; // its last line's bottom
  uint16_t FirstLine = 0;
  uint16_t LastLine = 0;
  uint8_t Flags = 0; // kSystemPartHidden

  void Reset();
};

// The plain values of a system, reset as a whole.
struct TNvCalcSystemValues
{
  uint16_t Number = 0; // running system number, into the piece's per-system arrays
  TNvCalcPage *Page = nullptr;
  TNvPiece *Piece = nullptr;
  int32_t LeftX = 0;
  int32_t TopY = 0; // the first line's top
  int32_t RightX = 0;
  int32_t BottomY = 0;    // the last line's bottom
  int32_t UpperBound = 0; // top - page interval / 2
  int32_t LowerBound = 0; // bottom + page interval / 2
  uint16_t FirstLine = 0; // indexes into the page's staff lines
  uint16_t LastLine = 0;
  uint16_t FirstColumn = 0; // measure index of the first column
  uint8_t Flags = 0;        // kSystemVisible
  int32_t BraceWidth = 0;   // the braces and brackets stacked left of its start
};

// One system of a page.
struct TNvCalcSystem : TNvCalcSystemValues
{
  std::vector<TNvCalcColumn *> Columns;      // left to right
  TNvRecordPool<TNvCalcSystemPart, 4> Parts; // by part index

  int ColumnCount() const { return static_cast<int>(Columns.size()); }
  void Reset();
};

// One staff of one system of a page.
struct TNvCalcLine
{
  uint16_t Number = 0;    // running staff-line number (stand-alone: column staff index)
  uint16_t PageIndex = 0; // index on the page
  TNvCalcPage *Page = nullptr;
  TNvCalcSystem *System = nullptr;
  TNvStaff *Staff = nullptr;
  TNvCalcSystemPart *SystemPart = nullptr;
  TNvCalcLine *Substitute = nullptr; // the line whose place a hidden line takes
  int32_t LeftX = 0;
  int32_t TopY = 0; // where the top line of a five-line staff would stand
  int32_t RightX = 0;
  int32_t BottomY = 0;
  int32_t UpperBoundary = 0; // midpoints to the neighbouring lines
  int32_t LowerBoundary = 0;
  int32_t InnerTop = 0; // top and bottom moved inward by the line-count offset
  int32_t InnerBottom = 0;
  // Tenths of a millimetre: the staff's y, then the height it takes with
  // the gap below.
  double Place = 0.0;
  int32_t PaintedBottom = 0;   // device pixels, written by the page painter
  uint16_t PaintedSpacing = 0; // device pixels, written by the page painter
  uint16_t NominalSpacing = 0; // internal units; 0: plain rectangle scaling
  uint8_t Flags = 0;           // kLineVisible

  void Reset();
};

// The plain values of a page, reset as a whole.
struct TNvCalcPageValues
{
  uint16_t PageIndex = 0;
  uint16_t FirstPiece = 0; // where a recalculation from this page restarts
  uint16_t LastPiece = 0;  // the last piece that reaches this page
  uint16_t FirstColumn = 0;
  int32_t LastColumn = 0;
  uint16_t ColumnsOnPage = 0;
  uint16_t FirstLineNumber = 0;
  uint16_t RunningLineNumber = 0;
  uint16_t FirstSystemNumber = 0;
  uint16_t RunningSystemNumber = 0;
  uint8_t NoMusic = 0;
  uint16_t PageBreakCountdown = 0;
  uint16_t ColumnCounter1 = 0; // copied into the score after pagination
  uint16_t ColumnCounter2 = 0;
  uint16_t ObjectScan = 0; // page-object scan position
};

// One laid-out page; the score keeps the page count and the list. Its
// page-anchored layout records are Records (page objects used: their count).
struct TNvCalcPage : TNvCalcOwner, TNvCalcPageValues
{
  TNvCalcPage() : TNvCalcOwner(true) {}

  TNvRecordPool<TNvCalcLine, 16> Lines;    // staff lines used = Lines.Count()
  TNvRecordPool<TNvCalcSystem, 4> Systems; // top-down; systems used = Systems.Count()
  // The page's page-object records, searched by the next page.
  std::vector<PNvCalcItem> ObjectRecords;

  int ObjectCount() const { return Records.Count(); }
  // Starts the page again: every field back to its first value, its lists
  // empty and its pools with nothing in use (records kept for reuse).
  void Reset();
};

inline TNvCalcColumn *TNvCalcItem::OwnerColumn() const
{
  return Owner && !Owner->IsPage ? static_cast<TNvCalcColumn *>(Owner) : nullptr;
}
inline TNvCalcPage *TNvCalcItem::OwnerPage() const
{
  return Owner && Owner->IsPage ? static_cast<TNvCalcPage *>(Owner) : nullptr;
}

// Whether Record's column is placed in System. A beam lists stems of two
// columns, which a system end may part: each system draws those it holds.
inline bool StandsIn(const TNvCalcItem &Record, const TNvCalcSystem *System)
{
  const TNvCalcColumn *Column = Record.OwnerColumn();
  return Column && System && Column->System == System;
}

} // namespace nv
