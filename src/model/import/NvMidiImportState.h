// The state of one MIDI import, shared by the units of the import: the
// intermediate records that reading the file produces and that building the
// notation consumes, the time-signature list with its measure map, and the
// import itself (TNvMidiImport) with its stages. Not for use outside the
// import (and its tests).
//
// Records carry plain values, not items: the items are made when a record is
// placed, with their final owner. Every list is released when the import
// object dies, so an error at any stage leaks nothing.
//
// Bounds, beyond those of the file reader:
//   - at most kMaxMidiParts parts; an event that would need one more makes
//     nothing;
//   - at most kMaxMidiRecords notes, texts, key signatures, tempo marks and
//     raw MIDI data together, and at most MidiWrittenNoteBudget notes written
//     (every piece of a note cut at bar lines and into tied values counts):
//     in proportion to the notes the file strikes, so that a few notes held
//     for hundreds of short bars cannot become half a million; what lies
//     beyond is dropped and reported;
//   - time signatures are sound (numerator 1-255, denominator 1-128, measure
//     length at most 65535 ticks); one whose measure is shorter than the
//     quantize grid (reported), and a change at measure kMaxMidiMeasures or
//     later, are not taken;
//   - measures: at most kMaxMidiMeasures per part and kMaxMidiMeasureCells
//     over all parts with content; what lies beyond is dropped and reported;
//   - key signatures lie in -7..7 sharps, tempos in 1..kMaxMidiTempo beats
//     per minute, note durations in 0..65535 ticks (a longer one is cut
//     there, and reported).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/import/NvMidiFile.h"

namespace nv {

class TNvLyric;
class TNvNote;
class TNvPart;
class TNvPiece;
class TNvScore;
struct TNvMidiImportOptions;

inline constexpr int kMaxMidiParts = 128;
inline constexpr int kMaxMidiRecords = 1 << 20;
inline constexpr int kMaxMidiNotes = 1 << 19;
// Written notes a file may always have, and per note it strikes beyond that.
inline constexpr int kMinMidiNoteBudget = 1 << 16;
inline constexpr int kMidiPiecesPerStruckNote = 16;
inline constexpr int kMaxMidiMeasures = 4096;
inline constexpr int kMaxMidiMeasureCells = 1 << 17;
// Voices of one staff: a nibble of the staff and voice byte.
inline constexpr int kMaxMidiStaffVoices = 16;
inline constexpr int kMaxMidiTempo = 1000;
// The longest note duration a record holds, in ticks (128 bars of 4/4).
inline constexpr uint32_t kMaxMidiDuration = 65535;
// A part's channel before a channel event has claimed it.
inline constexpr uint8_t kUnassignedChannel = 255;
// The drum channel.
inline constexpr uint8_t kDrumChannel = 9;
// The black-key flag of a note record.
inline constexpr uint8_t kBlackKeyFlag = 52;

enum class TNvMidiRecordKind : uint8_t
{
  Note,
  Text,  // a lyric (33) or staff text (34)
  Key,   // a key signature
  Tempo, // a tempo mark
  Raw,   // raw MIDI data (pressure, pitch bend, controllers)
};

struct TNvMidiRecord
{
  TNvMidiRecordKind Kind = TNvMidiRecordKind::Note;
  // Import ticks from the start of the piece; once distributed, the tick
  // within its measure.
  uint32_t Start = 0;
  // Notes: the recorded duration.
  uint16_t Duration = 0;
  // Notes: MIDI key, velocity, pitch byte as first spelled (octave x 16 +
  // step), head kind and whether the key is black (spelled as a sharp).
  uint8_t Key = 0;
  uint8_t Velocity = 0;
  uint8_t Pitch = 0;
  uint8_t HeadKind = 0;
  bool BlackKey = false;
  // Placed by the percussion map (and so never spelled).
  bool Mapped = false;
  // Texts: a plain text event (not a lyric, marker or cue point).
  bool Plain = false;
  // Texts: item type 33 or 34 and the lyric flags. Keys: the key mark's
  // Kind (1-7 sharps, 11-17 flats) and mode (0 major, 1 minor).
  uint8_t Type = 0;
  uint8_t Flags = 0;
  // Tempo: beats per minute.
  uint16_t Value = 0;
  // The track it was read in, counted from 0.
  int Track = 0;
  // Raw MIDI: the message, status byte first.
  uint8_t Bytes[3] = {};
  uint8_t ByteCount = 0;
  std::string Text;

  // --- Working values of the notation building ---
  int Measure = 0;
  // The played start in ticks from the start of its measure: below 0 for a
  // note played just before the bar line and written at the next measure's
  // start.
  int Played = 0;
  int AlignedStart = 0;
  int AlignedLength = 0;
  // Written in a slot of a triplet.
  bool Triplet = false;
  // The voice in its staff (-1 before one is given).
  int Voice = -1;
  // Cut at the bar line; the rest continues in the next measure.
  bool Split = false;
  // The rest of a note that was ended on paper before the bar line: not
  // written.
  bool Cancelled = false;
  // The cut note's continuation, and the continuation's cut note as written
  // (its last piece), once that is placed.
  TNvMidiRecord *Continuation = nullptr;
  TNvNote *ContinuedFrom = nullptr;

  bool IsNote() const { return Kind == TNvMidiRecordKind::Note; }
};

using TNvMidiRecords = std::vector<std::unique_ptr<TNvMidiRecord>>;

// The import lists of one part.
struct TNvMidiPartLists
{
  TNvPart *Part = nullptr;
  // Notes whose note-off has not come, by key (a key sounds once at a time:
  // its next note-on ends it), and the track each was begun in.
  std::array<std::unique_ptr<TNvMidiRecord>, 128> Pending;
  std::array<int, 128> PendingTrack{};
  // Notes with their durations, texts and keys, in order of arrival.
  TNvMidiRecords Finished;
  // A note low enough for a second staff arrived.
  bool SecondStaff = false;
};

// A time signature word (numerator x 256 + denominator).
constexpr uint16_t TimeWord(int Numerator, int Denominator)
{
  return static_cast<uint16_t>(Numerator * 256 + Denominator);
}
inline constexpr uint16_t kCommonTime = TimeWord(4, 4);
// Ticks of a measure of a time signature word.
constexpr int MeasureLengthOf(uint16_t Word)
{
  return (Word >> 8) * 512 / std::max(Word & 0xFF, 1);
}
// The sound time signature nearest to a stored one: numerator 0 becomes 1,
// a denominator exponent above 7 becomes 7 (128), and the numerator is
// lowered until the measure fits 65535 ticks.
uint16_t SoundTimeSignature(uint8_t Numerator, uint8_t DenominatorExponent);

// Measure indexes and lengths of the time-signature list: one word per
// measure, the last one repeating beyond the list.
class TNvMidiMeasureMap
{
public:
  explicit TNvMidiMeasureMap(const std::vector<uint16_t> &Signatures);

  uint16_t Signature(int Measure) const;
  int Length(int Measure) const { return MeasureLengthOf(Signature(Measure)); }
  // The measure that Tick falls in and the tick within it.
  void Locate(uint64_t Tick, int &Measure, int &TickInMeasure) const;

private:
  const std::vector<uint16_t> &FSignatures;
  std::vector<uint64_t> FStarts; // start tick of each listed measure
};

// One import into one score. Begin, Read, BuildNotation and Finish are the
// stages in order; Run does them all, Finish also after an error.
// The notes a file that strikes StruckNotes notes may be written as.
int MidiWrittenNoteBudget(int64_t StruckNotes);

class TNvMidiImport : private INvMidiSink
{
public:
  explicit TNvMidiImport(TNvScore &Score);
  ~TNvMidiImport();
  TNvMidiImport(const TNvMidiImport &) = delete;
  TNvMidiImport &operator=(const TNvMidiImport &) = delete;

  void Run(TStream &Stream);

  // The update lock, the fixed layout option, the lists and a new piece.
  void Begin();
  // Reads the file into the records.
  void Read(std::span<const uint8_t> File);
  // The notation (NvMidiNotation.cpp).
  void BuildNotation();
  // The layout options of an imported score, one recalculation, the lists
  // freed and the lock released. Runs once.
  void Finish();

  TNvScore &Score() { return FScore; }
  TNvPiece *Piece() const { return FPiece; }
  const TNvMidiHeader &Header() const { return FHeader; }
  std::vector<uint16_t> &TimeSignatures() { return FTimeSignatures; }
  TNvMidiRecords &Tempos() { return FTempos; }
  TNvMidiRecords &RawEvents() { return FRawEvents; }
  std::vector<std::unique_ptr<TNvMidiPartLists>> &Parts() { return FParts; }
  // The lists of a part of the piece; nullptr for another.
  TNvMidiPartLists *ListsOf(const TNvPart *Part);
  std::vector<TNvLyric *> &Labels() { return FLabels; }

  // The budgets of records and of notes written: false, and what is lost
  // counted, once spent.
  bool TakeRecord();
  bool TakeNote();
  // The measures from First on were not made.
  void MeasuresLeftOut(int First);
  // What the import left out or the file lacked, in words; empty when it
  // took everything.
  std::string LeftOutMessage() const;

  // The import options, made sound: Quantize 8..128, voices 1..16.
  uint16_t Quantize() const;
  uint8_t MaxVoices() const;
  const TNvMidiImportOptions &Options() const;

private:
  // INvMidiSink
  void MidiHeader(const TNvMidiHeader &Header) override { FHeader = Header; }
  void MidiTrackStart() override;
  void MidiTrackEnd(uint32_t Tick) override;
  void MidiTrackCutShort(uint64_t) override { FCutShort = true; }
  void MidiDamage(const std::string &What) override;
  void MidiEvent(const TNvMidiEvent &Event) override;

  void MetaEvent(const TNvMidiEvent &Event);
  void ChannelEvent(const TNvMidiEvent &Event);
  void TextEvent(const TNvMidiEvent &Event);
  void NameEvent(const TNvMidiEvent &Event);
  void TimeSignatureEvent(const TNvMidiEvent &Event);
  void KeySignatureEvent(const TNvMidiEvent &Event);
  void TempoEvent(const TNvMidiEvent &Event);
  void NoteOff(const TNvMidiEvent &Event);
  void NoteOn(const TNvMidiEvent &Event);
  void ControlChange(const TNvMidiEvent &Event);
  void ProgramChange(const TNvMidiEvent &Event);
  void RawEvent(const TNvMidiEvent &Event, uint8_t ByteCount);

  // A new part with a channel; nullptr when no more parts may be made.
  TNvPart *NewPart(uint8_t Channel);
  // The current part, made with an unassigned channel when there is none.
  TNvPart *CurrentOrNewPart();
  // The part that collects a channel's events: the current part when it has
  // the channel or none yet (it then takes the channel), else the first part
  // with it, else (with Create) a new one. It becomes the current part.
  TNvPart *PartOfChannel(uint8_t Channel, bool Create);
  // The first part of the piece with the channel, nullptr when none.
  TNvPart *FindPart(uint8_t Channel) const;
  // A new record, nullptr when the budget is spent.
  std::unique_ptr<TNvMidiRecord> NewRecord(TNvMidiRecordKind Kind, uint32_t Tick);
  // Ends the pending note of Key in Lists at Tick, if there is one.
  void EndNote(TNvMidiPartLists &Lists, uint8_t Key, uint32_t Tick);
  // Spells a note record's key: pitch byte, head kind and black-key flag.
  void SpellKey(TNvMidiRecord &Record, uint8_t Channel);

  TNvScore &FScore;
  bool FBegun = false;
  bool FFinished = false;
  TNvPiece *FPiece = nullptr;
  TNvMidiHeader FHeader;
  std::vector<uint16_t> FTimeSignatures;
  std::vector<uint64_t> FTimeStarts; // start tick of each listed measure
  TNvMidiRecords FTempos;
  TNvMidiRecords FRawEvents;
  std::vector<TNvLyric *> FLabels;
  std::vector<std::unique_ptr<TNvMidiPartLists>> FParts;
  int FRecords = 0;
  int FNotes = 0;
  int64_t FStruckNotes = 0;
  int64_t FRecordsLost = 0;
  int64_t FNotesLost = 0;
  int64_t FShortSignatures = 0; // shorter than the quantize grid
  int64_t FNotesCut = 0;        // held beyond the longest duration
  int FFirstMeasureLeftOut = -1;
  bool FCutShort = false;
  // The damage the file reader read past: the first in words, and how much.
  std::string FFirstDamage;
  int64_t FDamageCount = 0;
  bool FPercussionChecked = false;
  int FUnmappedDrumHead = -1;

  // Per track.
  int FTrack = -1;
  TNvPart *FCurrentPart = nullptr;
  uint8_t FCurrentChannel = 0;
  bool FHyphen = false;
};

} // namespace nv
