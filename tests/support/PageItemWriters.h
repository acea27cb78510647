// Test-only writers of the stored records of lyrics, chord symbols, chord
// diagrams, bends, page objects (texts, pictures, page marks; lines,
// rectangles and arcs store their block only: BlockEntry), sounds, MIDI data,
// user symbols and embedded objects, straight from their byte layouts. Each
// writes the parts its version admits, so one value written at several
// versions exercises every gate.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/ItemRecordWriters.h"
#include "support/RecordWriter.h"

namespace nv {
class TNvItem;
}

namespace nv::test {

inline constexpr size_t kLyricBlock = 24;
inline constexpr size_t kChordBlock = 20;
inline constexpr size_t kFrameBlock = 16;
inline constexpr size_t kBendBlock = 28;
inline constexpr size_t kTextBlock = 28;
inline constexpr size_t kImageBlock = 16;
inline constexpr size_t kLineBlock = 20;
inline constexpr size_t kRectangleBlock = 26;
inline constexpr size_t kArcBlock = 34;
inline constexpr size_t kPageMarkBlock = 28;
inline constexpr size_t kSoundBlock = 4;
inline constexpr size_t kMIDIEventBlock = 4;
inline constexpr size_t kUserSymbolBlock = 8;
inline constexpr size_t kOleObjectBlock = 16;

// V > 1 lines, V > 2 font name, V > 3 play instruction (absent: count 0).
struct TLyricRecord
{
  TFixedBlock Block{kLyricBlock};
  std::vector<std::string> Lines;
  std::string FontName;
  std::optional<TPlayInstructionRecord> Play;
};

// A run stores its data bytes with their count (any count), then its text.
struct TChordRunRecord
{
  std::vector<uint8_t> Data;
  std::string Text;
};

// V > 1 runs, V > 2 structure bytes, V > 3 font name.
struct TChordRecord
{
  TFixedBlock Block{kChordBlock};
  std::vector<TChordRunRecord> Runs;
  std::vector<uint8_t> Structure;
  std::string FontName;
};

// V > 1 raw block, V > 2 the per-fret bytes, V > 3 the string entries, V > 4
// font name. Frets and strings are written as given: their counts are the
// block's to state.
struct TFrameRecord
{
  TFixedBlock Block{kFrameBlock};
  std::vector<uint8_t> Raw;
  std::vector<uint8_t> Frets;
  std::vector<std::array<uint8_t, 3>> Strings;
  std::string FontName;
};

// V > 1 font name, V > 2 second text.
struct TBendRecord
{
  TFixedBlock Block{kBendBlock};
  std::string FontName;
  std::string Text;
};

// V > 1 lines, V > 2 font name, V > 3 link text.
struct TTextRecord
{
  TFixedBlock Block{kTextBlock};
  std::vector<std::string> Lines;
  std::string FontName;
  std::string LinkText;
};

// V > 1 picture header (tag, kind, length) and data, V > 2 picture text.
// StatedLength replaces the data's length in the header.
struct TImageRecord
{
  TFixedBlock Block{kImageBlock};
  uint16_t Tag = 1;
  uint16_t Kind = 256;
  std::vector<uint8_t> Data;
  std::optional<int32_t> StatedLength;
  std::string Text;
};

// V > 1 font name.
struct TPageMarkRecord
{
  TFixedBlock Block{kPageMarkBlock};
  std::string FontName;
};

// V > 1 u64 byte count and the audio bytes; StatedCount replaces the count.
struct TSoundRecord
{
  TFixedBlock Block{kSoundBlock};
  std::vector<uint8_t> Audio;
  std::optional<uint64_t> StatedCount;
};

// V > 1 the data bytes (as many as given; the block states the length).
struct TMIDIEventRecord
{
  TFixedBlock Block{kMIDIEventBlock};
  std::vector<uint8_t> Data;
};

// V > 1 u16 count and the object entries.
struct TUserSymbolRecord
{
  TFixedBlock Block{kUserSymbolBlock};
  std::vector<TEntryBytes> Objects;
};

// V > 1 the container stream: signature, aspect, size, storage bytes.
struct TOleObjectRecord
{
  TFixedBlock Block{kOleObjectBlock};
  uint32_t Signature = 0x434F4442; // "BDOC"
  uint32_t Aspect = 1;
  std::vector<uint8_t> Storage;
  std::optional<uint32_t> StatedSize;
};

void WriteLyricRecord(TRecordWriter &W, uint16_t Version, const TLyricRecord &Data);
void WriteChordRecord(TRecordWriter &W, uint16_t Version, const TChordRecord &Data);
void WriteFrameRecord(TRecordWriter &W, uint16_t Version, const TFrameRecord &Data);
void WriteBendRecord(TRecordWriter &W, uint16_t Version, const TBendRecord &Data);
void WriteTextRecord(TRecordWriter &W, uint16_t Version, const TTextRecord &Data);
void WriteImageRecord(TRecordWriter &W, uint16_t Version, const TImageRecord &Data);
void WritePageMarkRecord(TRecordWriter &W, uint16_t Version, const TPageMarkRecord &Data);
void WriteSoundRecord(TRecordWriter &W, uint16_t Version, const TSoundRecord &Data);
void WriteMIDIEventRecord(TRecordWriter &W, uint16_t Version, const TMIDIEventRecord &Data);
// The symbol's record alone; the score writes its name before it.
void WriteUserSymbolRecord(TRecordWriter &W, uint16_t Version, const TUserSymbolRecord &Data);
void WriteOleObjectRecord(TRecordWriter &W, uint16_t Version, const TOleObjectRecord &Data);

// A complete entry (type byte and record) of any of the records above.
template <class TData>
TEntryBytes PageItemEntry(uint8_t Type, uint16_t Version, const TData &Data,
                          void (*Write)(TRecordWriter &, uint16_t, const TData &))
{
  return Written([&](TRecordWriter &W) { Write(W.U8(Type), Version, Data); });
}

// Reads the record W holds into Item through a record stream of the given
// document version; answers whether the reader then stood at the record's
// end (W's bytes are followed by a marker that must come next).
bool ReadBack(TNvItem &Item, const TRecordWriter &W, uint16_t DocumentVersion = 1028);

// A loose item of class TItem that read Data written at Version; a reader
// that does not end at the record's end fails the calling test.
template <class TItem, class TData>
std::unique_ptr<TItem> LoadWritten(uint16_t Version, const TData &Data,
                                   void (*Write)(TRecordWriter &, uint16_t, const TData &),
                                   uint16_t DocumentVersion = 1028)
{
  TRecordWriter W;
  Write(W, Version, Data);
  auto Item = std::make_unique<TItem>(nullptr);
  EXPECT_TRUE(ReadBack(*Item, W, DocumentVersion)) << "the reader stands at the record's end";
  return Item;
}

// Bytes that begin like a compound file (signature and a 512-byte header).
std::vector<uint8_t> MakeCompoundFile(size_t Size = 1024);

} // namespace nv::test
