// The test-only writer of whole native documents: the header, the sixteen
// sections and the records of pieces, parts, staves, voices, measures and
// columns, at the newest record versions (every gated part written) or at
// any older version a test sets. Items come as complete entries made by the
// item writers (ItemRecordWriters.h, PageItemWriters.h).
//
//   TDocumentRecord Doc;
//   Doc.Pieces.push_back(...);
//   std::vector<uint8_t> Bytes = WriteDocument(Doc);
//
// Any record may be replaced by raw bytes (Raw) to write what no sound
// writer would: bad lengths, counts and blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/ItemRecordWriters.h"
#include "support/RecordWriter.h"

namespace nv::test {

// Fixed-block sizes of the container records.
inline constexpr size_t kSettingsBlock = 92;
inline constexpr size_t kPageBlock = 132;
inline constexpr size_t kPieceBlock = 20;
inline constexpr size_t kPartBlock = 28;
inline constexpr size_t kStaffBlock = 12;
inline constexpr size_t kVoiceBlock = 16;
inline constexpr size_t kMeasureBlock = 24;
inline constexpr size_t kColumnBlock = 36;

// The newest record versions: every gated part is written.
inline constexpr uint16_t kPageVersion = 1;
inline constexpr uint16_t kPieceVersion = 10;
inline constexpr uint16_t kPartVersion = 13;
inline constexpr uint16_t kStaffVersion = 3;
inline constexpr uint16_t kVoiceVersion = 1;
inline constexpr uint16_t kMeasureVersion = 4;
inline constexpr uint16_t kColumnVersion = 3;

// The blocks as a new object of each class holds them.
TFixedBlock DefaultSettingsBlock();
TFixedBlock DefaultPageBlock();
TFixedBlock DefaultPieceBlock();
TFixedBlock DefaultPartBlock();
TFixedBlock DefaultStaffBlock();
TFixedBlock DefaultVoiceBlock();

// The five spacing arrays of a piece or a part, in stored order.
struct TSpacingRecord
{
  std::vector<int16_t> LineSpace;
  std::vector<int16_t> Indent;
  std::vector<int16_t> RightAdjust;
  std::vector<int16_t> ExtraWidth;
  std::vector<int16_t> Align;
};

struct TVoiceRecord
{
  uint16_t Version = kVoiceVersion;
  TFixedBlock Block = DefaultVoiceBlock();
  TEntryBytes Raw;
};

// The tuning is written as given (the reader takes as many bytes as the
// block's line count says).
struct TStaffRecord
{
  uint16_t Version = kStaffVersion;
  TFixedBlock Block = DefaultStaffBlock();
  std::vector<TVoiceRecord> Voices;
  std::vector<uint8_t> Tuning = std::vector<uint8_t>(5, 0);
  TEntryBytes Raw;
};

struct TMeasureRecord
{
  uint16_t Version = kMeasureVersion;
  TFixedBlock Block{kMeasureBlock};
  std::vector<TEntryBytes> Items;
  std::vector<int16_t> TickSpacing;
  std::vector<uint8_t> StaffFlags;
  TEntryBytes Raw;
};

struct TColumnRecord
{
  uint16_t Version = kColumnVersion;
  TFixedBlock Block{kColumnBlock};
  std::vector<TEntryBytes> Items;
  std::vector<int16_t> TickSpacing;
  TEntryBytes Raw;
};

struct TTranspositionRecord
{
  uint16_t Word0 = 0;
  int16_t Semitones = 0;
};

struct TPartRecord
{
  uint16_t Version = kPartVersion;
  TFixedBlock Block = DefaultPartBlock();
  std::string Name;
  std::vector<TStaffRecord> Staves;
  std::vector<TMeasureRecord> Measures;
  std::vector<TEntryBytes> PageObjects;
  TSpacingRecord Spacing;
  std::vector<TTranspositionRecord> Transpositions;
  std::string VstName;
  std::vector<uint8_t> ExtraBytes;
  TEntryBytes Raw;
};

struct TPieceRecord
{
  uint16_t Version = kPieceVersion;
  TFixedBlock Block = DefaultPieceBlock();
  std::string Title;
  std::vector<TPartRecord> Parts;
  std::vector<TColumnRecord> Columns;
  TSpacingRecord Spacing;
  std::vector<uint8_t> HideEmpty;
  TEntryBytes Raw;
};

// A kit or map entry stores its data bytes with a byte count (any count).
struct TKitRecord
{
  std::vector<uint8_t> Data = std::vector<uint8_t>(12, 0);
  std::string Name;
  std::string FontFace;
};

struct TMapEntryRecord
{
  std::vector<uint8_t> Bytes = std::vector<uint8_t>(5, 0);
  std::string Name;
};

// The symbol's record as WriteUserSymbolRecord writes it.
struct TUserSymbolEntry
{
  std::string Name;
  TEntryBytes Record;
};

struct TTextFontRecord
{
  std::string Face;
  int32_t Tag = 0;
};

struct TDocumentRecord
{
  uint8_t FirstByte = 0xFB;
  std::string Signature = "Orlenza data file";
  uint16_t Version = 1028;
  // The stated section count; the first min(Sections, 16) are written.
  uint16_t Sections = 16;
  TFixedBlock Settings = DefaultSettingsBlock();
  uint16_t PageVersion = kPageVersion;
  TFixedBlock Page = DefaultPageBlock();
  std::vector<TPieceRecord> Pieces;
  std::vector<TEntryBytes> PageObjects;
  std::string Composer;
  std::string Poet;
  std::string Rights;
  std::vector<std::string> Strings;
  std::vector<TKitRecord> Kits;
  std::vector<TMapEntryRecord> Map;
  std::vector<TUserSymbolEntry> UserSymbols;
  int32_t Zoom = 100;
  int32_t TempoScale = 100;
  uint16_t FrontPages = 0;
  // Written as section 15; the settings block states its size (offset 50).
  std::vector<uint8_t> Blob;
  std::vector<TTextFontRecord> TextFonts;
  // Bytes after the last section.
  std::vector<uint8_t> Trailer;
};

std::vector<uint8_t> WriteDocument(const TDocumentRecord &Document);

void WritePieceRecord(TRecordWriter &W, const TPieceRecord &Piece);
void WritePartRecord(TRecordWriter &W, const TPartRecord &Part);
void WriteStaffRecord(TRecordWriter &W, const TStaffRecord &Staff);
void WriteVoiceRecord(TRecordWriter &W, const TVoiceRecord &Voice);
void WriteMeasureRecord(TRecordWriter &W, const TMeasureRecord &Measure);
void WriteColumnRecord(TRecordWriter &W, const TColumnRecord &Column);

// A rest entry (the newest version) with its value as its length.
TEntryBytes RestEntryAt(uint16_t Start, uint16_t Value, uint8_t StaffVoice = 0);

// A plain document of Parts parts (one staff, one voice each) and Measures
// measures of four quarter notes (every fourth measure a rest, a chord or a
// dynamic mark), with a column per measure: the reader's workload.
TDocumentRecord GeneratedDocument(int Parts, int Measures);

} // namespace nv::test
