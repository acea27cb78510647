// The column build state: what TNvScore.BuildColumn and every step it runs
// share while one measure index of one piece is laid out into its
// measure-column record.
//
// One TNvColumnBuild lives for one column build. Its steps are members,
// defined by concern:
//   NvColumnBuilder.cpp  the build itself: staves and voices, the column
//                        record's start values, layout records, time slots,
//                        events, tempo changes, measure repeats, barline
//                        connectors and the margins of the first and last
//                        tick;
//   NvColumnMarks.cpp    the model column's marks (two passes) and the width
//                        services of clefs, keys and time signatures;
//   NvPartColumn.cpp     LayoutPartColumn: one part's measure (the walk);
//   NvTickGroups.cpp     the tick group (accidentals beside the heads and the
//                        symbols further left) and the small services of the
//                        walk (clef in force, chord records, key tables);
//   NvGraceGroups.cpp    grace groups with their small notes and rests.
//
// Units: coordinates are internal units (eighths of a pixel at 96 pixels per
// inch at 100 %); per-tick and record extents are whole pixels at 100 %. The
// measuring canvas measures at 96 pixels per inch with fonts at eight times
// their point size, so a measured width is in internal units; a font set to
// its nominal size measures pixels.
//
// Main thread only, inside a recalculation (or a single BuildColumn of an
// importer or of pagination).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "platform/graphics/Canvas.h"

namespace nv {

class TNvColumn;
class TNvItem;
class TNvMark;
class TNvMeasure;
class TNvNote;
class TNvPart;
class TNvPause;
class TNvPiece;
class TNvScore;
class TNvStaff;
class TNvVoice;
class TNvVorschlag;

// --- Tables of the part walk ---

// One entry of the head extent table, indexed by diatonic pitch index
// (octave x 7 + step); all pixels at 100 % (internal units in a grace
// group's own table).
struct TNvHeadExtent
{
  uint8_t Head = 0;  // widest left extent of a head at this index or the one below
  uint8_t Inner = 0; // inner edge of the accidental last placed at this height
  uint8_t Outer = 0; // outer edge of all accidentals placed at this height
  bool operator==(const TNvHeadExtent &) const = default;
};
inline constexpr int kHeadExtentCount = 128;
using TNvHeadExtentTable = std::array<TNvHeadExtent, kHeadExtentCount>;

// Bytes 0 and 2 of the entries at Index and the index above take Stored
// when Extent is wider than byte 0 (what a head leaves in the table; a
// tablature head compares its left extent and stores it + 2).
void WidenHeadExtent(TNvHeadExtentTable &Table, int Index, int Extent, int Stored);

// Rests use this entry of the head extent table.
inline constexpr int kRestHeadExtent = 64;

// The staff pitch state: the 7 step alterations of the key in force (C to
// B), then one alteration per diatonic pitch index of octaves 0-8.
inline constexpr int kKeySteps = 7;
inline constexpr int kPitchIndexes = 63;
using TNvPitchState = std::array<int16_t, kKeySteps + kPitchIndexes>;

// The tick group: the records that stand left of the heads at one tick of
// one staff. It holds at least this many without reallocating; it grows
// beyond (a document may put more accidentals at one tick).
inline constexpr int kTickGroupCapacity = 64;

// Semitones of the steps C, D, E, F, G, A, B.
inline constexpr int kStepSemitones[kKeySteps] = {0, 2, 4, 5, 7, 9, 11};
// The steps a key of sharps alters in the order they are added (F C G D A E
// B), and a key of flats (B E A D G C F).
inline constexpr int kSharpOrder[kKeySteps] = {3, 0, 4, 1, 5, 2, 6};
inline constexpr int kFlatOrder[kKeySteps] = {6, 2, 5, 1, 4, 0, 3};

// Places an accidental of stacking width Width beside the heads over the
// pitch indexes High down to Low of Table (indexes outside it are left out)
// and answers its left extent: the nearest place that clears the heads of
// the window and, at every height, either fits between the heads and the
// accidental placed there or lies beyond it.
int StackAccidental(TNvHeadExtentTable &Table, int High, int Low, int Width);

// How an accidental code (an accidental mark's Kind) stands beside its head.
struct TNvAccidentalForm
{
  bool Placed = false; // a code of the three families; others make no box
  int Width = 0;       // stacking width, pixels
  int Above = 0;       // the window: pitch index + Above down to - Below
  int Below = 0;
  int Top = 0; // box top and bottom, internal units at 100 %
  int Bottom = 0;
  int Glyph = 0;           // its music-font glyph (none for unknown codes, as drawn)
  bool StoresCode = false; // the code goes into the note's runtime accidental byte
};
// (What the accidental does to the pitch: AccidentalEffect, NvStaffPitchState.h.)
TNvAccidentalForm AccidentalForm(int Code);

// A note's staff position (half staff spaces below the top line), kept in
// its runtime staff byte as a signed byte.
int NoteStaffPosition(const TNvNote &Note);
void SetNoteStaffPosition(TNvNote &Note, int Position);
// The position a note of Position takes on Staff: on a one-line staff every
// note sits on the line (a rhythm or percussion staff), whatever its pitch.
int PositionOnStaff(const TNvStaff &Staff, int Position);

// The staff space of a staff of SizePercent (0: 100) at a page's LineSpace
// (tenths of a millimetre) and a score's Scale: round(LineSpace x 96 x Scale
// x size / 2540000) x 8.
int StaffSpaceAt(double LineSpace, int Scale, int SizePercent);
// The same on Score's page; the tablature line distance is 13/10 of it
// before rounding.
int StaffSpaceOf(const TNvScore &Score, int SizePercent);
int TablatureLineDistanceOf(const TNvScore &Score, int SizePercent);

// The clef mark in force at Tick on a staff of Column: searching the staff's
// clef list backwards, the first clef that stands at or before Tick, that
// belongs to an earlier column, or that is the list's first entry; nullptr
// for an empty list.
const TNvMark *ClefInForce(const TNvCalcColumn &Column, const TNvCalcColumnStaff &Staff, int Tick);
// Barline items of a model column (types 7, 155-159); an end barline is a
// repeat end, double or final bar at or after the column's length.
bool IsBarlineType(uint8_t Type);
bool IsEndBarline(const TNvItem &Item, int ColumnLength);

// Clef codes 14 and 15.
constexpr bool IsPercussionClef(int ClefCode)
{
  return ClefCode == 14 || ClefCode == 15;
}

// The working state of one grace group while its members are laid out.
struct TNvGraceState
{
  TNvVorschlag *Group = nullptr;
  TNvCalcItem *Record = nullptr; // the group's record in the tick group
  int Tick = 0;                  // the group's tick in the column
  int RunningWidth = 0;          // internal units, over the finished member ticks
  int WidestLeft = 0;            // Lw of the current member tick
  int WidestRight = 0;           // Rw of the current member tick
  int MemberTick = -1;           // the current member tick, -1 before the first
  PNvCalcItem ChordStem = nullptr;
  std::vector<int> TickOffsets; // per member tick, internal units
  TNvHeadExtentTable HeadExtents{};
};

class TNvColumnBuild
{
public:
  // The build of MeasureIndex of Piece: the measuring canvas is set to the
  // score's music font at 144 points.
  TNvColumnBuild(TNvScore &AScore, TNvPiece &APiece, int AMeasureIndex);
  TNvColumnBuild(const TNvColumnBuild &) = delete;
  TNvColumnBuild &operator=(const TNvColumnBuild &) = delete;

  // --- The build (NvColumnBuilder.cpp) ---

  // Every step of TNvScore.BuildColumn; answers whether the piece has a
  // model column at the index or some part has a measure there.
  bool Run();
  void CollectColumnStaves();
  void InitCalcColumn();
  // The next layout record of the column, for the current staff.
  TNvCalcItem &NewCalcItem(TObject *Item, bool ClearLine = false);
  // A new time slot for Item at Tick (after or before slots of equal tick);
  // a negative tick lands in an earlier column.
  TNvTimeSlot &InsertTimeSlot(TNvItem *Item, int Tick, bool After);
  // Notes that this build writes into Earlier, an earlier column.
  void WritesInto(TNvCalcColumn &Earlier) const;
  void AddColumnEvent(TNvItem *Item, int Tick, int Value, uint8_t Flag);
  // The rectangle scaled by SizePercent x Scale / 10000 (toward zero),
  // unchanged when both are 100.
  TRect ScaleColumnRect(const TRect &Rect, int SizePercent) const;
  // Time slots of the column Source measure indexes back for a measure
  // repeat of Part's staff-and-voice byte (measure repeats in the carried
  // records: two back).
  void CopyRepeatedSlots(int SourceIndex, const TNvPart *Part, uint8_t StaffVoice);
  // Slots of notes of StaffVoice among the first Count slots of Source that
  // start at or after WindowStart and end by WindowEnd, copied to their
  // tick + Target - WindowStart.
  void CopyRepeatedNoteSlots(const TNvCalcColumn &Source, int Count, uint8_t StaffVoice, int Target,
                             int WindowEnd, int WindowStart);
  // The barline groups of the staff list: runs of consecutive staves with
  // the same barline-group word, as first and last column staff index.
  std::vector<std::pair<int, int>> BarlineGroups() const;
  void LayoutBarlineConnectors();
  void ApplyColumnMargins();
  // A tempo mark at Tick with the beat's note-value code and its value.
  void ChangeTempo(int Tick, int ValueCode, int Value);
  // The per-tick extents of Tick grow to at least Pixels; ticks outside
  // the column are left alone.
  void WidenTickLeft(int Tick, int Pixels);
  void WidenTickRight(int Tick, int Pixels);

  // --- Column marks and widths (NvColumnMarks.cpp) ---

  void LayoutColumnMarks();
  void LayoutColumnItem(TNvItem &Item);
  // Pixels: the glyph slot measured in the canvas's font as the caller set
  // it, plus the extra space of the clef code.
  int GetClefWidth(int ClefCode);
  void SetClefExtent(int ClefCode, TNvCalcItem &Record) const;
  // Internal units: the accidentals of KeyB that KeyC does not keep.
  int GetKeyChangeWidth(int FontIndex, int KeyB, std::span<const uint16_t> ListB,
                        std::span<const uint16_t> ListC, int KeyC);
  int GetTimeSignatureWidth(uint16_t Word, uint8_t Flags, const TNvMark &Item);
  void SelectLayoutSymbolFont(int FontIndex);
  // The canvas's font: a face at Size points (96 pixels per inch).
  void SetMeasureFont(const std::string &Face, int Size, uint8_t StyleBits = 0);
  // The width of one glyph code in the music font of FontIndex at Size.
  int MusicGlyphWidth(int FontIndex, int Glyph, int Size);
  // The width of Text in a face at Size with a font style byte.
  int MeasureText(const std::string &Face, int Size, uint8_t StyleBits, const std::string &Text);
  // The face of a mark's text: its own font name, else text-font slot Slot.
  std::string MarkFace(const TNvMark &Mark, int Slot) const;

  // --- The part walk (NvPartColumn.cpp) ---

  // Lays out the current part's measure at the column's measure index.
  void LayoutPartColumn();

  // --- Tick groups (NvTickGroups.cpp) ---

  void AddToTickGroup(TNvCalcItem &Record);
  // Lays out and empties the tick group; afterwards the head offset and the
  // head extent table are 0.
  void LayoutChordMarks();
  // The clef offset in force on the current staff at Tick; Percussion (when
  // given) tells whether that clef is a percussion clef.
  int GetClefOffsetAt(uint8_t StaffVoice, int Tick, bool *Percussion = nullptr) const;
  PNvCalcItem FindChordRecord(int PartIndex, uint8_t StaffVoice, int Tick, bool WithRests,
                              uint8_t StemBit) const;
  TPoint RotatePoint(TPoint Point) const;
  // The seven step alterations of a key into the pitch state, copied over
  // the nine octaves.
  void ApplyKeyToSteps(int KeyCode, std::span<const uint16_t> Words);
  void InitStaffKeyTable();
  int GetLongestTupletAt(int Tick) const;

  // --- Grace groups (NvGraceGroups.cpp) ---

  // Lays out the group of Record (in the second pass of the tick group,
  // with the widest accidental D and the running offset R, in pixels) and
  // answers its extent in pixels.
  int LayoutGraceGroup(TNvCalcItem &Record, int D, int R);
  void LayoutNote(TNvNote &Note, TNvGraceState &Grace);
  void LayoutRest(TNvPause &Rest, TNvGraceState &Grace);

  // --- Context ---
  TNvScore &Score;
  TNvPiece &Piece;
  const int PieceIndex;
  const int MeasureIndex;
  TNvCalcColumn *Column = nullptr;
  TNvColumn *ModelColumn = nullptr; // the piece's model column, nullptr when none
  bool PartView = false;
  TNvPart *ActivePart = nullptr; // part view: the only part laid out

  TNvPart *CurrentPart = nullptr;
  int CurrentPartIndex = 0;
  TNvStaff *CurrentStaff = nullptr;
  int CurrentStaffIndex = 0; // in the column's staff list
  TNvVoice *CurrentVoice = nullptr;

  TMeasureCanvas Canvas;
  uint8_t GlyphSlot = 0; // the glyph about to be measured

  // Every staff of every laid-out part in part order; a staff's position
  // here is its column staff index.
  std::vector<TNvStaff *> Staves;
  // Every voice whose home staff is in the staff list, each once, with its
  // running total of laid-out durations.
  std::vector<TNvVoice *> Voices;
  std::vector<int32_t> VoiceTotals;

  bool Result = false;
  int SummedTick = 0; // the column's play time is summed up to here
  int TwoThirdsNoteInterval = 0;

  // --- State of the part walk, shared with the tick groups ---
  TNvMeasure *Measure = nullptr; // the current part's measure
  int StaffSpace = 48;
  int TabLineDistance = 64;
  std::vector<PNvCalcItem> TickGroup;
  int TickGroupTick = -1; // -1: none
  TNvHeadExtentTable HeadExtents{};
  int HeadOffset = 0; // pixels
  TNvPitchState PitchState{};
  // The measure's beam-group array: per beam-group number, the beam record.
  std::vector<PNvCalcItem> BeamGroups;
  double RotateCos = 1.0;
  double RotateSin = 0.0;

  // The column staff index of Staff, -1 when it is not in the list.
  int ColumnStaffIndex(const TNvStaff *Staff) const;
  // Makes Staff the current staff (nullptr: the first of the list).
  void SetCurrentStaff(TNvStaff *Staff);
  // The index of Voice in the voice list, -1 when it is not there.
  int VoiceListIndex(const TNvVoice *Voice) const;
  // The record's size percent times an item's own size byte (0 = 100).
  static void ApplyItemSize(TNvCalcItem &Record, uint8_t ItemSize);
  // Moves a box down by YOffset and its left edge by XOffset, both x Scale
  // / 100.
  void OffsetBox(TRect &Box, int XOffset, int YOffset) const;
  // A value x Scale / 100 (toward zero).
  int Scaled(int Value) const;
  // The content bits of the column flags.
  void SetContentKind(uint8_t Kind);
};

} // namespace nv
