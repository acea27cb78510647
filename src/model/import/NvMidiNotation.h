// Building notation from the records of a MIDI import: the piece's columns
// (measure number, time signatures, tempo marks, raw MIDI data), then each
// part in turn - staves and clefs, records spread over measures, notes
// aligned to the quantize grid (NvMidiNotationAlign.cpp), written as values
// with dots and ties into voices and spelled against the key
// (NvMidiNotationWrite.cpp), the measure notation engine run over every
// measure, automatic clefs (NvMidiNotationClefs.cpp) - and last the part
// labels and the page number. Not for use outside the import (and its
// tests).
//
// The calls into the measure notation engine are made in two places
// (TNvMidiPartBuilder::FinishMeasures and CompleteMidiPart). The stems and
// beams, set by the clef in force, ask the clefs the import made (which the
// engine would otherwise read from the columns), so the columns are laid out
// once, after the last part, only to measure the room the staves need.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "model/NvTypes.h"
#include "model/import/NvMidiImportState.h"

namespace nv {

class TNvColumn;
class TNvItem;
class TNvMark;
class TNvMeasure;
class TNvNote;
class TNvPart;
class TNvStaff;
class TNvText;
class TNvPiece;
class TNvScore;

// The note an item is (type 20, not a secondary head), else nullptr; the
// type byte is looked at first, as most items of a measure are notes of
// other voices or marks.
TNvNote *NoteOf(TNvItem *Item);

// The key of a pitch byte without its accidentals: the step's semitone
// plus twelve per octave.
int NaturalKey(uint8_t Pitch);
// Octave x 7 + step of a pitch byte.
int DiatonicPosition(uint8_t Pitch);

// A triplet block that the alignment chose: its start and size in ticks.
struct TNvMidiTriplet
{
  int Start = 0;
  int Size = 0;
  bool operator==(const TNvMidiTriplet &) const = default;
};
// The three slot positions and lengths of a triplet block of Size ticks.
std::array<int, 3> TripletSlotStarts(int Size);
std::array<int, 3> TripletSlotLengths(int Size);

// Aligns the notes of one staff group of one measure (played at Played,
// for AlignedLength ticks, already cut at the bar line) to the grid: their
// AlignedStart, AlignedLength and Triplet. The grid is the quantize size,
// and with Triplets the slots of the triplet blocks that fit the notes
// better than the grid. Answers the triplet blocks that notes use, in
// order. MeasureLength, Numerator and Quantize are at least 1.
std::vector<TNvMidiTriplet> AlignMidiNotes(const std::vector<TNvMidiRecord *> &Notes,
                                           int MeasureLength, int Numerator, int Quantize,
                                           bool Triplets);

// Notes of one voice written together: one start and one written length.
struct TNvMidiChord
{
  int Voice = 0; // in its staff
  int Start = 0;
  int Length = 0;
  bool Triplet = false; // in a triplet slot
  bool Split = false;   // cut at the bar line
  std::vector<TNvMidiRecord *> Notes;
};

// The chords of one staff group of a measure, aligned: every note gets a
// voice of the staff (Voice; a note that comes with a Voice of 0 or more
// keeps it) where no other note sounds, at most MaxVoices while they
// suffice. A note that joins a chord takes its length, but for the rest of
// a note cut at the bar line and a note cut there, which keep their own
// when it differs by more than a little (Length is then the longest). In
// time order.
std::vector<TNvMidiChord> AllocateMidiVoices(const std::vector<TNvMidiRecord *> &Notes,
                                             int MaxVoices);

// An item of a type made for a measure and put at the index that Index
// answers for it (the list is held while it is made).
TNvItem &InsertMidiItem(TNvMeasure &Measure, uint8_t Type,
                        const std::function<int(TNvItem &)> &Index);

// What every part of one import builds against.
struct TNvMidiBuildContext
{
  TNvMidiImport &Import;
  TNvMidiMeasureMap Map;
  // Measures from this index on are not made.
  int MeasureLimit = kMaxMidiMeasures;
  // The piece's last note: the measure and tick of its start (-1 when there
  // is no note) and the tick where the music ends.
  int LastNoteMeasure = -1;
  int LastNoteTick = 0;
  uint64_t MusicEnd = 0;
};

// Builds one part from its import lists.
class TNvMidiPartBuilder
{
public:
  // First is the piece's first part when it is another one (its key
  // signatures are copied).
  TNvMidiPartBuilder(TNvMidiBuildContext &Context, TNvMidiPartLists &Lists, TNvPart *First);

  // The part's staves, measures and clefs; false when it has nothing to
  // show (the caller then frees it). CompleteMidiPart follows once the
  // columns are laid out.
  bool Build();

  // The steps, in order.
  void MakeStaves();
  void Distribute();
  void PlaceMeasures();
  void FinishMeasures();
  void InsertAutoClefs();

private:
  // --- Placing the records of one measure ---
  void PlaceMeasure(int Index);
  void CopyFirstPartKeys(int Index);
  void SplitAtBarline(int Index, TNvMidiRecord &Note, int Length);
  void PlaceKey(TNvMeasure &Measure, const TNvMidiRecord &Record);
  void PlaceTexts(TNvMeasure &Measure, const TNvMidiRecords &List);
  void ArrangeTextLines();

  // --- Writing notes (NvMidiNotationWrite.cpp) ---
  void WriteGroup(int Index, std::vector<TNvMidiRecord *> &Group, int Staff);
  void WriteChord(int Index, const TNvMidiChord &Chord, int Staff,
                  const std::vector<TNvMidiTriplet> &VoiceTriplets);
  void SpellMeasure(int Index);
  std::vector<int> OctaveLineShifts(TNvMeasure &Measure, int Staff);
  void InsertMeasureNotes(int Index);

  // --- Shared ---
  TNvMeasure &MeasureAt(int Index);
  // The voice address of a staff and voice byte in this part.
  TNvVoiceAddress AddressOf(uint8_t StaffVoice);
  // Sets the voice addresses of the part's notes, rests and marks from
  // their staff and voice bytes (after the flat voice list changed).
  void RefreshVoiceAddresses();
  int StaffOf(const TNvMidiRecord &Note) const;
  // The Kind of the key in force; 0 (no sharps or flats) before the first.
  int LastKeyKind() const;

  // A note written into the measure being placed, not yet in its items.
  struct TMeasureNote
  {
    std::unique_ptr<TNvNote> Note;
    const TNvMidiRecord *Record = nullptr;
    // The note of the measure before that a tie brings it from.
    TNvNote *TiedFrom = nullptr;
  };

  TNvMidiBuildContext &FContext;
  TNvMidiImport &FImport;
  TNvMidiPartLists &FLists;
  TNvPart &FPart;
  TNvPart *FFirst;
  bool FDrums = false;
  std::vector<TNvMidiRecords> FMeasures;
  // The texts of each track stand on a line of their own: by track, the
  // line and the text lines above it.
  std::map<int, std::pair<uint8_t, int>> FTextLines;
  TNvMark *FLastKey = nullptr;
  // The key in force at the start of the measure being placed.
  int FKeyBefore = 0;
  std::vector<TMeasureNote> FMeasureNotes;
  // Notes written per measure and staff.
  std::vector<std::array<int, 2>> FNoteCounts;
};

// What a built part gets once every part is built: its stems and the stem
// lengths of its beams (by its clefs), a channel if it still has none, the
// host's notification, and its name label.
void CompleteMidiPart(TNvMidiImport &Import, TNvPart &Part);

// The two hands of a piano in two tracks become one part
// (NvMidiNotationHands.cpp).
void JoinPianoHands(TNvMidiImport &Import);

// The credits of the file become page texts over the first system, taken
// out of the parts' lists (NvMidiCredits.cpp); once the columns are laid
// out, the first system moves below them (Room: what its first staff needs
// above it).
std::vector<TNvText *> TakeMidiCredits(TNvMidiImport &Import);
void FitFirstSystemUnderCredits(TNvScore &Score, TNvPiece &Piece,
                                const std::vector<TNvText *> &Credits, int Room);

// The whole building of an import's notation.
void BuildMidiNotation(TNvMidiImport &Import);

// The clef offset in force at a tick of a staff of a part's measure, from
// the clef marks of the part (what the columns would say once laid out).
class TNvMidiClefs
{
public:
  explicit TNvMidiClefs(const TNvPart &Part);
  int OffsetAt(int Measure, int Staff, int Tick) const;

private:
  struct TClef
  {
    int Measure = 0;
    int Start = 0;
    int Offset = 0;
  };
  std::vector<std::vector<TClef>> FStaves;
};

} // namespace nv
