// Test-only writers of the stored records of notes, rests, grace groups,
// ties, effects and marks, built from their byte layouts on TRecordWriter.
// Each writes the parts that the record's version admits, so one data value
// written at several versions exercises every gate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/RecordWriter.h"

namespace nv::test {

// Fixed-block sizes of the stored records.
inline constexpr size_t kNoteBlock = 36;
inline constexpr size_t kRestBlock = 20;
inline constexpr size_t kGraceBlock = 12;
inline constexpr size_t kLigaBlock = 26;
inline constexpr size_t kEffectBlock = 9;
inline constexpr size_t kMarkBlock = 28;

using TEntryBytes = std::vector<uint8_t>;

// A note's or rest's record: V > 1 the attached item entries, V > 2 the
// font name. A grace group stores its notes as Items and no font name.
struct TAttachingRecord
{
  TFixedBlock Block{kNoteBlock};
  std::vector<TEntryBytes> Items; // complete entries: type byte and record
  std::string FontName;
};

// Play instruction: u16 StoredSize, the first bytes kind, target, value
// (zero-padded or cut to StoredSize), then the label.
struct TPlayInstructionRecord
{
  uint16_t StoredSize = 5;
  uint8_t Kind = 0;
  int16_t Target = 0;
  uint16_t Value = 0;
  std::string Label;
};

// A mark's record; each part is written only for the types and versions
// that store it.
struct TMarkRecord
{
  TFixedBlock Block{kMarkBlock};
  std::vector<uint16_t> TupletWords;                            // type 85, V > 1 (as many as Kind)
  std::string Label;                                            // type 171, V > 1
  std::string FontName;                                         // V > 2 or V > 6 by type
  uint8_t LineStyle = 2;                                        // types 123, 170, 172, V > 3
  std::optional<TPlayInstructionRecord> Play;                   // V > 4 (absent: count 0)
  std::vector<uint16_t> KeyWords = std::vector<uint16_t>(7, 0); // type 3, V > 5
  std::vector<uint16_t> Components;                             // type 4, V > 7
};

void WritePlayInstruction(TRecordWriter &W, const std::optional<TPlayInstructionRecord> &Play);

void WriteNoteRecord(TRecordWriter &W, uint16_t Version, const TAttachingRecord &Data);
void WriteRestRecord(TRecordWriter &W, uint16_t Version, const TAttachingRecord &Data);
void WriteGraceRecord(TRecordWriter &W, uint16_t Version, const TAttachingRecord &Data);
void WriteMarkRecord(TRecordWriter &W, uint8_t Type, uint16_t Version, const TMarkRecord &Data);

// Complete entries (type byte and record) for attached lists and containers.
TEntryBytes NoteEntry(uint16_t Version, const TAttachingRecord &Data, uint8_t Type = 20);
TEntryBytes RestEntry(uint16_t Version, const TAttachingRecord &Data);
TEntryBytes GraceEntry(uint16_t Version, const TAttachingRecord &Data);
TEntryBytes MarkEntry(uint8_t Type, uint16_t Version, const TMarkRecord &Data);
// Ties and effects store their block only.
TEntryBytes BlockEntry(uint8_t Type, uint16_t Version, const TFixedBlock &Block);

// A note block with the fields most tests set.
TFixedBlock NoteBlock(uint8_t Pitch, uint16_t Start, uint16_t Length, uint8_t StaffVoice = 0);

} // namespace nv::test
