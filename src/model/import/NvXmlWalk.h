// The shared state of one MusicXML import: the walk over the tag list
// (NvXmlImport.cpp) with its context stack, the element handlers of the
// walk's units (attributes, notes, directions, barlines, layout and header)
// and what the walk leaves for the finishing (NvXmlFinish.cpp).
//
// The walk visits every record of the tag list once. The context stack holds
// per nesting depth the code of the element open there (0 for an element that
// is not in the name table, or that its handler did not take in its context),
// so a handler tells where it stands from its parent (depth - 1) and
// grandparent (depth - 2). Attribute records stand one deeper than their
// element and never enter the stack.
//
// Everything the import makes belongs to the model the moment it is created;
// the walk only keeps pointers, and the side tables below hold what the
// model has no field for (MusicXML identifiers, voice numbers, alterations,
// grace flags, slur ends, measure lengths).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "model/import/NvXmlImport.h"
#include "model/import/NvXmlTables.h"
#include "model/import/NvXmlTags.h"

namespace nv {

class TNvBend;
class TNvChord;
class TNvColumn;
class TNvItem;
class TNvItemOwner;
class TNvLiga;
class TNvLyric;
class TNvMark;
class TNvMeasure;
class TNvNote;
class TNvPart;
class TNvPause;
class TNvPiece;
class TNvScore;
class TNvStaff;
class TNvText;
class TNvVoice;

// The last tick of a measure: the cursor stops there.
inline constexpr int kMaxMeasureTick = 0xFFFF;

// What the import keeps per part beside the model.
struct TXmlPart
{
  TNvPart *Part = nullptr;
  std::string Id;
  // The first measure was made by part-name and is taken by the first
  // measure element.
  bool MeasureFromPartName = false;
  // The length in ticks of each measure, by index.
  std::vector<int> MeasureLengths;
  // The key signature in force (its Kind), -1 before the first.
  int KeyKind = -1;
};

// What the import keeps per note beside its record.
struct TXmlNoteInfo
{
  // The written alteration: bits 0-5 its size, bit 6 negative; after the
  // spelling, the accidental that the note shows.
  uint8_t Accidental = 0;
  // The accidental the file writes (its element): the sign's kind (0 flat,
  // 1 double flat, 2 sharp, 3 double sharp, 4 natural), -1 none; and its
  // enclosure (0 none, 1 parentheses, 2 brackets).
  int WrittenAccidental = -1;
  uint8_t AccidentalEnclosure = 0;
  bool Grace = false;
  bool GraceSlashed = false; // an acciaccatura: a slash through the group's first stem
  // The note has a chord element: it sounds with the note before it.
  bool WithPrevious = false;
  // The file gives its stem; without, the notation engine's rule sets it.
  bool StemGiven = false;
  // A tie's side as the file orients it: 0 opposite the stem, 1 over, 2 under.
  uint8_t TieSide = 0;
  // An unpitched note stands where its display step and octave put it.
  bool Unpitched = false;
  // Slur records (TXmlWalk::Slurs) that start or end at this note.
  std::vector<int> Slurs;
  // Accidental marks over and under the note so far: each stands beyond
  // the one before.
  uint8_t MarksAbove = 0, MarksBelow = 0;
};

// A slur as the walk pairs its start and stop.
struct TXmlSlur
{
  // Attached to StartNote; while only its stop has been read, a loose item
  // that the walk owns (Loose) and that the start replaces by a copy.
  TNvLiga *Slur = nullptr;
  bool Loose = false;
  bool Open = true; // still waits for its other end
  TNvNote *StartNote = nullptr;
  TNvNote *EndNote = nullptr;
  TNvPart *Part = nullptr;
  int Number = 1;
  int Type = 0;        // 0 start, 1 stop
  bool Placed = false; // the file says above or below
};

// A tuplet element of the note being read. The shown numbers are 0 where
// the time modification gives them.
struct TXmlTupletNotation
{
  int Number = 1;
  int Type = 0; // 1 start, 2 stop
  bool Bracket = true;
  bool NumberShown = true;
  int Placement = 0; // 0 by the stem, 1 above, 2 below
  int ShownActual = 0;
  int ShownNormal = 0;
  int ShownNormalValue = 0; // the written value of tuplet-normal's type
};

// A tuplet bracket of the measure being read, between its start and stop.
struct TXmlOpenTuplet
{
  TNvMark *Mark = nullptr;
  int Number = 1;
  uint8_t StaffVoice = 0;
};

// A distance read from a print element, applied by the finishing.
struct TXmlLayoutRecord
{
  TNvPart *Part = nullptr;
  int System = 0;
  // -1 system distance, 0 top-system distance, n - 1 distance of staff n.
  int Kind = 0;
  double Tenths = 0; // tenths of a millimetre
};

// An octave line of a part still open, and how many octaves its notes are
// written from their pitch.
struct TXmlOctaveShift
{
  TNvMark *Line = nullptr;
  int Octaves = 0;
};

// A group of parts being read: its first part and its symbol (0 brace,
// 1 bracket, 2 line, -1 none).
struct TXmlPartGroup
{
  int FirstPart = 0;
  int Kind = -1;
  bool Barline = false; // group-barline: its barlines run through the gaps
  std::string Name, Abbreviation;
};

// A credit's words on page 1 and where the file puts them: tenths of a
// millimetre from the page's bottom left, justified 0 left, 1 centre,
// 2 right, aligned 0 at the bottom, 1 top, 2 middle.
struct TXmlCredit
{
  TNvText *Text = nullptr;
  double X = 0;
  double Y = 0;
  int Justify = 0;
  int Valign = 0;
  // The words that a rectangle encloses: those of the credit's first words
  // element when it asks for one (the later elements run on unboxed).
  std::string Boxed;
};

// The clef being read.
struct TXmlClef
{
  std::string Sign = "G";
  int Line = 0; // 0: the sign's usual line
  int Octave = 0;
};

// The structure of the chord symbol being read.
struct TXmlHarmony
{
  // A degree added, altered or taken away.
  struct TDegree
  {
    int Value = 0;
    int Alter = 0;
    std::string Type;
  };

  TNvChord *Chord = nullptr;
  uint8_t Root = 0;
  int RootAlter = 0; // as written, before a kind marks the root augmented or diminished
  std::vector<uint8_t> KindBytes;
  bool HasBass = false;
  uint8_t Bass = 0;
  std::string Kind;     // the kind's name as written
  bool HasText = false; // the kind's own text, which the file gives to show
  std::string Text;
  std::vector<TDegree> Degrees;
};

// A glissando or slide: the line, and the notes it joins (the second one
// unknown until the line stops), placed by the finishing.
struct TXmlNoteLine
{
  TNvMark *Line = nullptr;
  TNvMeasure *StartMeasure = nullptr;
  uint8_t StartPitch = 0;
  TNvMeasure *EndMeasure = nullptr;
  int EndTick = 0;
  uint8_t EndPitch = 0;
};

// A guitar bend and the note it bends, placed by the finishing.
struct TXmlBend
{
  TNvBend *Bend = nullptr;
  TNvMeasure *Measure = nullptr;
  uint8_t Pitch = 0;
  bool WithBar = false; // done with the whammy bar, not the finger
};

class TXmlWalk;
// Handles one record in the contexts it knows; answers whether it took the
// record. Several units may handle one name ("type", "number", "placement"
// in their own parents): the walk asks them in turn until one takes it. An
// element that some handler takes enters the context stack with its code; an
// element that has handlers but none takes it enters as 0; an element with
// no handler at all enters with its code (a context for its children).
using TXmlHandler = bool (*)(TXmlWalk &W, const TNvTag &Tag);
using TXmlHandlerTable = std::array<std::vector<TXmlHandler>, kXmlElementCount + 1>;
void AddHandler(TXmlHandlerTable &Table, int Code, TXmlHandler Handler);

// The handlers of each unit, entered into the table by element code.
void AddLayoutHandlers(TXmlHandlerTable &Table);    // NvXmlLayout.cpp
void AddAttributeHandlers(TXmlHandlerTable &Table); // NvXmlAttributes.cpp
// The staves of the parts that a group with group-barline joins share one
// barline-group word (the run's first part index), so that their barlines
// run through the gaps between them; a staff of a part not joined keeps
// its part's index.
void JoinGroupBarlines(TXmlWalk &W);
void AddNoteHandlers(TXmlHandlerTable &Table);      // NvXmlNotes.cpp
void AddDirectionHandlers(TXmlHandlerTable &Table); // NvXmlDirections.cpp
void AddBarlineHandlers(TXmlHandlerTable &Table);   // NvXmlBarlines.cpp
// An ending's closing hook is as long as its opening one, not down to the
// staff (NvXmlBarlines.cpp); run once the notation has its final size.
void MatchVoltaEndHooks(TXmlWalk &W);
void AddLineHandlers(TXmlHandlerTable &Table);      // NvXmlLines.cpp
// A text of music-font glyphs at Size (symbol-size units), centred at
// CentreX with its baseline at Baseline, as the mark glyphs stand
// (NvXmlDirections.cpp).
void SetMusicGlyphs(const TXmlWalk &W, TNvLyric &Text, const std::string &Glyphs, int Size,
                    int CentreX, int Baseline);
// A pedal element with line="yes" opens, changes or closes its pedal line;
// answers whether it has a line (NvXmlLines.cpp).
bool ReadPedalLine(TXmlWalk &W);
// A chord's arpeggio or bracket (Mark) reaches the note being read; the
// finishing sizes it to the chord (NvXmlLines.cpp).
void SpanChord(TXmlWalk &W, TNvMark &Mark);
// The lines between notes run from head to head (NvXmlLines.cpp): once the
// columns are laid out, with the clefs in force.
void PlaceNoteLines(TXmlWalk &W);
void AddBendHandlers(TXmlHandlerTable &Table); // NvXmlBends.cpp
// A bend of no amount that the file gives bends nothing: it goes before the
// layout. One done with the whammy bar says so before its amount.
void FinishBendAmounts(TXmlWalk &W);
// A bend's figure reaches from its head over the staff, once the clefs are
// known.
void PlaceBends(TXmlWalk &W);
// A bend of Semitones (either way) in whole tones and their quarters, as
// guitarists label bends: "½", "full", "1½"; empty for none.
std::string BendAmountText(double Semitones);

class TXmlWalk
{
public:
  TXmlWalk(TNvScore &AScore, TNvPiece &APiece, const TNvTagList &ATags);
  ~TXmlWalk();
  TXmlWalk(const TXmlWalk &) = delete;
  TXmlWalk &operator=(const TXmlWalk &) = delete;

  // Walks the records from First (the score-partwise record) to the end.
  void Run(int First);

  TNvScore &Score;
  TNvPiece &Piece;
  const TNvTagList &Tags;

  // --- Where the walk stands ---
  int Index = 0; // the record being handled
  int Depth = 0; // its depth
  int Code = 0;  // its element code
  // The element codes of the parent and grandparent of the record.
  int Parent() const { return ContextAt(Depth - 1); }
  int Grand() const { return ContextAt(Depth - 2); }
  int ContextAt(int Level) const;
  // Writes a level of the context stack (a rest turns its note's level).
  void SetContext(int Level, int Code);
  // Set by a handler that ends the walk.
  bool Stopped = false;
  // The value of attribute Name of the element at record Element; Default
  // when the element has no such attribute.
  std::string_view AttributeOf(int Element, std::string_view Name,
                               std::string_view Default = {}) const;
  // The element record of an attribute record (the nearest record before
  // it one level up).
  int ElementOf(int Attribute) const;

  // --- Numbers and units ---
  // Ticks of a MusicXML duration: d x 128 div divisions, within 0..65535.
  int Ticks(int Duration) const;
  // The tick of a cursor position in divisions after BaseTick.
  int TickAt(int64_t Divisions) const;
  // Moves the cursor to a position in divisions after BaseTick.
  void MoveCursorTo(int64_t Divisions);
  // Moves the cursor by a number of ticks (a note that gives no duration).
  void AdvanceCursor(int Ticks);
  // The cursor counts from the current tick in the new divisions.
  void RebaseCursor();
  // MusicXML tenths to internal units: v x 24 / 5, within the 16-bit range.
  static int TenthsToUnits(int Tenths);
  // Layout tenths to tenths of a millimetre.
  double LayoutTenths(double Value) const;
  // N line spaces of the page in internal units.
  int LineSpaces(int N) const;
  // The move of a mark from over the staff to under it.
  int BelowStaffShift() const { return LineSpaces(4) + 48; }
  // The page's system interval in internal units.
  int SystemIntervalUnits() const;

  // --- Parts, measures and columns ---
  TXmlPart *PartInfo(const TNvPart *Part);
  TXmlPart &AddPartInfo(TNvPart *Part);
  // The column of a measure index, made with those before it when missing.
  TNvColumn *ColumnAt(int MeasureIndex);
  // The length of a measure of a part (512 when the import set none).
  int MeasureLength(const TNvMeasure &Measure);
  void SetMeasureLength(TNvMeasure &Measure, int Length);
  // Ticks from tick From of measure First to tick To of measure Last of
  // one part, whole measures between counted by their lengths.
  int TicksBetween(TNvMeasure &First, int From, TNvMeasure &Last, int To);
  // Whether the current part is the piece's first.
  bool InFirstPart() const;

  // --- Notes ---
  TXmlNoteInfo &NoteInfo(const TNvNote *Note) { return Notes[Note]; }
  // Frees a note the walk made and forgets what it kept of it.
  void FreeNote(TNvNote *Note);
  // Moves a note to another owner (a grace group): a copy made there takes
  // the note's place in what the import keeps; the note is freed.
  TNvNote *MoveNote(TNvNote *Note, TNvItemOwner &Into);

  // --- Walk state ---
  TNvPart *Part = nullptr;
  TNvMeasure *Measure = nullptr;
  TNvNote *Note = nullptr;
  TNvNote *PreviousNote = nullptr;
  TNvPause *Rest = nullptr;
  TNvPause *ForwardRest = nullptr;
  TXmlHarmony Harmony;
  TNvLyric *TextItem = nullptr;
  TNvText *MovementText = nullptr;
  std::string MovementTitle;
  std::string MovementNumber;
  TNvMark *Mark = nullptr; // the last mark of a direction or notation
  TNvMark *KeyMark = nullptr;
  TNvMark *ClefMark = nullptr;
  TXmlClef Clef;
  TNvMark *TimeMark = nullptr;
  // Of the time being read: 0 digits, 1 common, 2 cut, or the numerator
  // alone (kTimeNumeratorAlone).
  int TimeSymbol = 0;
  // The time being read when it made its column's mark: its components
  // (numerator, denominator; 0 until its beat-type is read), and whether
  // one beats element summed them ("3+2").
  bool TimeMarkMade = false;
  std::vector<std::pair<int, int>> TimeComponents;
  bool TimeSummed = false;
  TNvMark *Wedge = nullptr;
  TNvMark *WavyLine = nullptr;  // a trill line waiting for its stop
  TNvMark *OpenTremolo = nullptr; // a two-note tremolo waiting for its second note
  uint8_t OpenTremoloPitch = 0;
  // Lines waiting for their stop, by part, element code and number:
  // brackets, dashes and pedal lines, and (as indexes of NoteLines)
  // glissandos and slides.
  using TLineKey = std::tuple<const TNvPart *, int, int>;
  std::map<TLineKey, TNvMark *> OpenLines;
  std::map<TLineKey, size_t> OpenNoteLines;
  std::vector<TXmlNoteLine> NoteLines;
  std::vector<TXmlBend> Bends;
  TNvMark *Metronome = nullptr; // of the direction being read
  int MetronomeUnits = 0;       // its beat units read so far
  std::unordered_map<const TNvPart *, TXmlOctaveShift> OctaveShifts;
  std::unordered_map<int, TXmlPartGroup> PartGroups; // by group number
  int GroupBeingRead = 0;
  // The first and last part of each group whose barlines are joined.
  std::vector<std::pair<int, int>> JoinedGroups;
  // Lyric verses named by anything but a number, and the highest verse.
  std::unordered_map<std::string, int> VerseNames;
  int LastVerse = 0;
  TNvMark *Barline = nullptr;
  TNvMark *Volta = nullptr; // open until its ending stops
  int VoltaStart = 0;
  int BarlineStart = 0;
  // The latest measure whose end barline the file styles or repeats at.
  int OwnEndBarlineMeasure = -1;
  TNvLiga *Tie = nullptr;
  std::vector<TXmlSlur> Slurs;
  std::unordered_map<const TNvLiga *, int> SlurOfItem;
  // The slurs still waiting for their other end, by part and number.
  std::unordered_map<const TNvPart *, std::unordered_map<int, std::vector<int>>> OpenSlurs;
  // Takes a slur out of the waiting ones.
  void CloseSlur(int Slur);
  std::vector<TNvText *> PageTexts; // placed again by the finishing
  std::vector<TXmlCredit> Credits;  // placed by the finishing
  bool CreditOpen = false;          // the last credit takes further words
  int CreditPage = 1; // the page of the credit being read, 1-based
  // The side that a note's accent or fingering names with its placement:
  // true above, false below.
  std::unordered_map<const TNvMark *, bool> MarkAbove;
  // What the direction being read made, and the staff (index in the part)
  // of everything a direction made: the finishing puts it on that staff's
  // first voice.
  std::vector<TNvItem *> DirectionItems;
  std::unordered_map<const TNvItem *, int> DirectionStaves;
  // Takes an item of the direction being read.
  void AddToDirection(TNvItem *Item);
  // The item From of the direction is replaced by To.
  void MoveDirectionStaff(TNvItem *From, TNvItem *To);
  std::vector<TXmlLayoutRecord> LayoutRecords;

  int Divisions = 1;
  // The cursor is kept in divisions after BaseTick, so that durations that
  // are no whole number of ticks (tuplets) add up exactly; Cursor and
  // LastStart are its ticks.
  int64_t CursorDivisions = 0;
  int64_t LastStartDivisions = 0;
  int BaseTick = 0;
  int Cursor = 0;
  int LastStart = 0;
  // What the note or rest being read says of its time.
  bool HasDuration = false;
  bool HasType = false;
  bool MeasureRest = false;
  bool Tremolo = false;
  bool ChordTremolo = false; // the previous note's, for the notes of its chord
  int NormalNotes = 0;     // 0: not given
  int NormalTypeValue = 0; // 0: the note's own type
  bool NormalDot = false;
  int CurrentMeasureLength = 512;
  uint16_t FirstTimeWord = 0x0404;
  bool PlacementAbove = false;
  int SlurPlacement = 0; // a slur's placement or orientation: 0 none, 1 above, 2 below
  int DefaultX = 0;
  int DefaultY = 0;
  int BezierX = 0;
  int BezierY = 0;
  int SlurNumber = 1;
  int SlurType = 0;    // 0 start, 1 stop, 2 continue
  int ActualNotes = 0; // 0 no tuplet
  std::vector<TXmlTupletNotation> TupletNotations; // of the note being read
  std::vector<TXmlOpenTuplet> OpenTuplets;         // outermost first
  int BeamCarry = 0;
  bool FirstMeasureNumberZero = false;
  // The faces the file's defaults give words and credits, and lyrics
  // (empty: the program's own).
  std::string WordFace;
  std::string LyricFace;
  int SystemCounter = 0;
  int LastBreakColumn = -1;
  // The systems whose own <print> gives their margins, left and right, and
  // the defaults' margins, which stand for every other system.
  std::set<int> SystemsWithIndent, SystemsWithRightAdjust;
  std::optional<int16_t> DefaultIndent, DefaultRightAdjust;
  bool TempoSeen = false;
  int StringIndex = -1; // the staff-tuning line being read; -1 none
  int StaffLayoutNumber = 1;
  double Millimeters = 1.0;
  double TenthsUnit = 10.0;
  int ScalingRead = 0; // bit 0 millimeters, bit 1 tenths
  std::string CreatorText;

  std::vector<std::unique_ptr<TXmlPart>> Parts;
  // The score-parts beyond the piece's part limit, and their identifiers:
  // their parts are not read (into another part or at all).
  int DroppedParts = 0;
  std::set<std::string, std::less<>> DroppedIds;
  // Notes and rests left out because they start past the last tick a
  // measure can hold (kMaxMeasureTick).
  int ItemsPastTheBar = 0;
  // Measures left out of parts longer than kMaxPartMeasures.
  int64_t MeasuresCut = 0;
  std::unordered_map<const TNvNote *, TXmlNoteInfo> Notes;

private:
  void CloseLevels(int Down, int To);
  void Dispatch(const TNvTag &Tag);

  std::vector<uint16_t> FContext;
  TXmlHandlerTable FHandlers{};
};

// What the walk does when a note's or rest's level closes (NvXmlNotes.cpp),
// and when a slur's or a lyric's level closes.
void EndNote(TXmlWalk &W);
void EndRest(TXmlWalk &W);
void EndSlur(TXmlWalk &W);
void EndLyric(TXmlWalk &W);

// Semitones above C of the steps C to B.
inline constexpr int kXmlSemitones[7] = {0, 2, 4, 5, 7, 9, 11};

// The finishing of the import (NvXmlFinish.cpp): voices and staves,
// spelling, grace groups, layout values, pickup, layout and the geometry
// of ties and slurs.
void FinishMusicXMLImport(TXmlWalk &W);

// Page texts and layout records (NvXmlLayout.cpp).
// A page text of the score in "Arial" at Size points, on page 1.
TNvText *AddPageText(TXmlWalk &W, const std::string &Text, int Size, uint8_t Placement, int Y);
// The width of a page text in internal units (measured at eight times its
// size).
int PageTextWidth(const TNvText &Text);
// Places the page texts of the list again for the final page size.
void PlacePageTexts(TXmlWalk &W);
// Places the credits where the file puts them on the final page.
void PlaceCredits(TXmlWalk &W);
// Gives every system that the file gives no margins of its own the
// defaults' margins.
void SpreadDefaultSystemMargins(TXmlWalk &W);
// Applies the layout records to the piece's staff-line spacing.
void ApplyLayoutRecords(TXmlWalk &W);
// For a file that sets no distances: the first staff stands under the
// header's texts by Room (what its content needs above its top line, in
// internal units), no less than the gap between staves.
void FitFirstSystemUnderHeader(TXmlWalk &W, int Room);
// The least share of the file's notation size that fitting it to the page
// goes down to: smaller notes would not be read.
inline constexpr double kLeastFittedShare = 0.4;
inline constexpr int kNoFittedScale = -1;
// The notation scale at which the piece's first system fits on the file's
// first page, above its footer credits: the score's scale when it fits
// already or when the page's top and header leave no room for any staff;
// kNoFittedScale when only less than kLeastFittedShare of it would fit.
// Headroom (at most 1) leaves that share of the page's room for what the
// staves' content will add between them.
int NotationScaleForPage(const TXmlWalk &W, double Headroom = 1.0);

// Integers from trimmed texts: Default for a text that is not a number; a
// decimal number counts as its value rounded (halves to even). Values are
// kept within +-2^24.
int XmlInt(std::string_view Text, int Default);
// A decimal number with "." whatever the locale; raises EConvertError with
// "'<text>' is not a valid floating point value" for anything else.
double XmlDecimal(std::string_view Text);
// Whether the trimmed text equals Word without regard to case.
bool XmlIs(std::string_view Text, std::string_view Word);

} // namespace nv
