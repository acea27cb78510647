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
// The calls into the measure notation engine and into the column builder
// are made in one place each (TNvMidiPartBuilder::FinishMeasures and
// BuildPartColumns in NvMidiNotation.cpp). The columns are laid out once
// after the first part (what the later parts' measures read of them) and
// once after the last, not after every part: each pass lays out every part
// built so far, so a pass per part would cost the square of the parts.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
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

// Aligns the notes of one staff group of one measure (their AlignedStart
// and AlignedLength, already cut at the bar line) to a grid of blocks:
// regular blocks from the whole measure down to the quantize size, and,
// with Triplets, triplet blocks of the beat levels. Answers the triplet
// blocks chosen. MeasureLength, Numerator and Quantize are at least 1.
std::vector<TNvMidiTriplet> AlignMidiNotes(const std::vector<TNvMidiRecord *> &Notes,
                                           int MeasureLength, int Numerator, int Quantize,
                                           bool Triplets);

// What every part of one import builds against.
struct TNvMidiBuildContext
{
  TNvMidiImport &Import;
  TNvMidiMeasureMap Map;
  // Measures from this index on are not made.
  int MeasureLimit = kMaxMidiMeasures;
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
  void AlignGroup(int Index, std::vector<TNvMidiRecord *> &Group, int Staff);
  void SplitAtBarline(int Index, TNvMidiRecord &Note, int Length);
  void PlaceKey(TNvMeasure &Measure, const TNvMidiRecord &Record);
  void PlaceText(TNvMeasure &Measure, const TNvMidiRecord &Record);

  // --- Writing notes (NvMidiNotationWrite.cpp) ---
  struct TPiece;
  void WriteNote(int Index, TNvMidiRecord &Record);
  TNvNote *PlacePiece(TPiece &Piece);
  int ChooseVoice(TNvMeasure &Measure, const TPiece &Piece, int Previous);
  void AddVoice(TNvStaff &Staff);
  void Spell(TNvNote &Note, const TPiece &Piece, const std::array<int16_t, 7 * 11> &Table);

  // --- Shared ---
  TNvMeasure &MeasureAt(int Index);
  // The voice address of a staff and voice byte in this part.
  TNvVoiceAddress AddressOf(uint8_t StaffVoice);
  // Sets the voice addresses of the part's notes, rests and marks from
  // their staff and voice bytes (after the flat voice list changed).
  void RefreshVoiceAddresses();
  int StaffOf(const TNvMidiRecord &Note) const;

  // The import-only data of a written note.
  struct TWritten
  {
    uint8_t Key = 0;
    uint8_t Accidental = 0; // bit 7 reset first, bits 0-5 amount, bit 6 negative
  };

  TNvMidiBuildContext &FContext;
  TNvMidiImport &FImport;
  TNvMidiPartLists &FLists;
  TNvPart &FPart;
  TNvPart *FFirst;
  std::vector<TNvMidiRecords> FMeasures;
  TNvMark *FLastKey = nullptr;
  std::unordered_map<const TNvNote *, TWritten> FWritten;
  // Notes written per measure and staff.
  std::vector<std::array<int, 2>> FNoteCounts;
};

// What a built part gets once its columns are laid out: the stem lengths of
// its beams, a channel if it still has none, the host's notification, and
// its name label.
void CompleteMidiPart(TNvMidiImport &Import, TNvPart &Part);

// The whole building of an import's notation.
void BuildMidiNotation(TNvMidiImport &Import);

// Runs the column builder over every measure index of the piece, for what
// the notation of the parts reads of the layout.
void BuildPartColumns(TNvScore &Score, TNvPiece &Piece);

} // namespace nv
