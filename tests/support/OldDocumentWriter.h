// The test-only writer of the older native documents (first byte 0xF5 or
// 0xFA): a document is described as plain structs (header fields, part,
// staff and measure records holding their byte-counted item records) and
// written with the markers, lengths and version gates the reader expects.
// The encoders below make the item records of one document version from
// new-style fields, so tests state what a record means, not its bytes.
//
//   TOldDocument D;                       // 0xF5, version 880, header 33
//   TOldMeasure M;
//   M.Notes.push_back({OldNoteRecord(D.Version, {.Start = 0, .Value = 32})});
//   D.Parts.push_back(OldPart({OldStaff({M})}));
//   TMemoryStream S = WriteOldDocument(D);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"

namespace nv::test {

using TBytes = std::vector<uint8_t>;

// A byte-counted record and what the reader takes from the stream after it.
struct TOldRecord
{
  TBytes Bytes = {};
  TBytes After = {};
};

struct TOldNoteHead
{
  std::string Name;
  uint16_t Values[3] = {0, 0, 0};
  std::vector<std::string> Glyphs; // the strings of one '=' sub-record
};

struct TOldHeader
{
  uint16_t Version = 33; // the header version H
  int32_t CursorPage = 0, CursorPart = 0, CursorMeasure = 0, CursorPosition = 0;
  int32_t Tempo = 120;
  uint8_t Metrix = 0;
  int32_t Zoom = 100;
  uint16_t TimeWord = 0x0404;
  uint16_t PageVersion = 11;
  double Width = 210, Height = 297, Top = 10, Left = 15, Right = 15, Bottom = 10; // mm
  uint8_t Orientation = 0, Paper = 9;
  bool Ruler = true;
  uint8_t PageMetrix = 0;
  double Interval = 5;
  uint16_t PieceSignature = 0;
  std::vector<TBytes> Skipped; // of the H > 12 field: (measure length div 8) x 2 bytes each
  uint8_t Spread = 0, Justify = 1;
  std::string Composer;
  std::vector<std::string> Strings;
  uint8_t FillerBarlines = 0, MeasureNumbers = 1;
  int32_t Scale = 100;
  uint8_t FillerSystems = 0;
  uint8_t Join = 1;
  int32_t FirstMeasure = 0;
  std::vector<TOldNoteHead> NoteHeads;
  uint8_t AlignA = 0, AlignB = 1;
  int32_t AlignM = 1;
  std::vector<std::pair<std::array<uint8_t, 9>, std::string>> Percussion;
  uint8_t TimeStyle = 0;
  std::string Rights;
  int32_t TempoScale = 100;
  int32_t JoinK = 0;
};

struct TOldMeasure
{
  uint16_t Version = 2; // M
  TBytes Clef = {0, 0, 0}, Key = {0}, Time = {0};
  struct TNote
  {
    TBytes Bytes = {};
    std::vector<TOldRecord> Attached = {};
    std::vector<TBytes> Effects = {}; // written from version 816
  };
  std::vector<TNote> Notes;
  struct TRest
  {
    TBytes Bytes = {};
    std::vector<TBytes> Attached = {}; // written from version 640
  };
  std::vector<TRest> Rests; // written for 0xF5 documents
  std::vector<TOldRecord> Others;
};

struct TOldStaff
{
  uint16_t Version = 9;
  bool Present = true; // false: no marker, nothing written
  uint16_t Lines = 5;
  int32_t Program = 0, Channel = 1, Volume = 100, Pan = 64;
  uint8_t FirstByte = 0;
  std::vector<TOldMeasure> Measures;
};

struct TOldRow
{
  int32_t Left = 0, Right = 0, Third = 0;
  uint8_t SpacingSet = 0, FixedInterval = 0, SpacingKind = 0, PerSystem = 0;
  std::vector<int32_t> StaffOffsets = {};
};

struct TOldPart
{
  uint16_t Version = 12;
  bool Present = true;
  int32_t Program = 0;
  std::string Name = "Piano";
  int32_t Channel = 0;
  uint8_t Mute = 0;
  std::vector<TOldRow> Rows;
  uint8_t BraceKind = 0;
  std::vector<uint16_t> Split;
  int32_t Volume = 100, Pan = 64;
  std::vector<TOldStaff> Staves;
  std::vector<std::vector<TBytes>> Columns; // the column marks of each column
  std::vector<TOldRecord> PageObjects;      // u16-counted, then After
  // Falsifies the record's stored length (0: the true length).
  uint32_t LengthOverride = 0;
};

struct TOldDocument
{
  uint8_t First = 0xF5;
  uint16_t Version = 880; // written for 0xF5 only; 0xFA documents are 768
  std::string Signature = "Old data file";
  TOldHeader Header;
  std::vector<TOldPart> Parts;

  uint16_t EffectiveVersion() const { return First == 0xFA ? 768 : Version; }
};

TBytes WriteOldDocumentBytes(const TOldDocument &Document);
TMemoryStream WriteOldDocument(const TOldDocument &Document);

TOldPart OldPart(std::vector<TOldStaff> Staves);
TOldStaff OldStaff(std::vector<TOldMeasure> Measures);

// --- Encoders of item records for a document version (times in ticks,
// converted back into old units: 4 ticks, 8 below version 848) ---

struct TOldNoteFields
{
  int Step = 0, Octave = 4;                 // C4
  int Start = 0, Value = 128, Length = 128; // ticks
  int PlayOffset = 0, PlayLength = 0;
  uint8_t Velocity = 64;
  uint8_t Voice = 0;
  bool StemDown = false, Chord = false;
  uint8_t Tremolo = 0;
  int HeadKind = -1; // -1: a normal head
};
TBytes OldNoteRecord(uint16_t Version, const TOldNoteFields &Note);

struct TOldRestFields
{
  int Start = 0, Value = 128, Length = 128;
  uint8_t Voice = 0;
};
TBytes OldRestRecord(uint16_t Version, const TOldRestFields &Rest);

// A measure mark by its old code (the marks' table; 20 a clef of Kind).
struct TOldMarkFields
{
  uint8_t Code = 160;
  int Start = 0, Value = 0; // ticks (the arpeggio's value as stored)
  int Octave = 4, Step = 0;
  uint8_t Kind = 0; // clefs
};
TBytes OldMarkRecord(uint16_t Version, const TOldMarkFields &Mark);

// A tuplet of N notes of Value ticks; Durations as stored (old units).
TOldRecord OldTupletRecord(uint16_t Version, int Start, uint8_t N, int Value, uint8_t Voice,
                           int8_t Y, const TBytes &Durations = {});

TOldRecord OldLyricRecord(uint16_t Version, int Start, const std::vector<std::string> &Lines,
                          int Octave = 4, int Step = 0);
TOldRecord OldChordRecord(uint16_t Version, int Start, const std::string &Text);
TBytes OldBendRecord(uint16_t Version, int Start, int X1, int X2, int X3, int Y1);

// A tie (151) or slur (152) to note NoteIndex of measure MeasureIndex of
// staff record StaffIndex.
TOldRecord OldTieRecord(uint8_t Code, uint16_t Staff, uint16_t Measure, uint16_t Note,
                        uint8_t StartX = 0, uint8_t EndX = 0);
// A grace group (120) of notes (octave, step, start ticks) of Value ticks.
TOldRecord OldGraceRecord(uint16_t Version, uint8_t Byte1, int Value,
                          const std::vector<std::array<int, 3>> &Notes);
// The tempo column mark ('c').
TBytes OldTempoMark(uint16_t Version, int Start, uint16_t Bpm, uint8_t Code);

} // namespace nv::test
