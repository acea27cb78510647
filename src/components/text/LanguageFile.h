// Reading a language file (".lrf"): the header, then one data block that
// holds a ternary search tree of form names and the form records it points
// to, read in place.
//
// File: u16-length header string, the format byte 0x10, a second u16-length
// header string, then the data block to the end of the file.
// Tree node (11 bytes, the root at block offset 0): u8 key character, u32
// record offset, u16 lower, equal and higher links; a link is the distance
// from its own first byte to the child, 0 for none.
// Form record: u32 S (bytes of the property section after it), u16 N and N
// property entries; at 4 + S a u16 C and C u32 string offsets (from the
// record's start), each to a u16-length string.
// Property entry: u16-length path, u8 type, value: 1 or 10 a string; 2 a u16
// count of strings; 3 a font (name, u16 charset, u16 size in points); any
// other type has no value bytes.
//
// Texts are 8-bit in the language's code page and come out as UTF-8. Nothing
// read from the block is trusted: every offset and length is checked against
// the block, a record's entries against its property section.
#pragma once

#include "platform/rtl/Streams.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

inline constexpr std::uint8_t kLanguageFormat = 0x10;
// The longest text, list line or font name a record may hold, in bytes.
inline constexpr std::size_t kMaxLanguageText = 1024;
// The most property entries a record may have.
inline constexpr unsigned kMaxLanguageEntries = 1024;
// Larger files are refused rather than read into memory.
inline constexpr std::int64_t kMaxLanguageFileBytes = std::int64_t(16) << 20;

// The code page of a language's 8-bit texts: 1251 for RUS and UKR, 1250 for
// PLK, 1252 for the others.
unsigned LanguageCodePage(const std::string &Language);

enum class TLanguageValueKind
{
  String,
  Strings,
  Font
};

// A value that a record sets: a text, the lines of a string list, or a font
// (Text its name).
struct TLanguageValue
{
  TLanguageValueKind Kind = TLanguageValueKind::String;
  std::string Text;
  std::vector<std::string> Lines;
  std::uint8_t Charset = 0;
  int Size = 0;
  friend bool operator==(const TLanguageValue &, const TLanguageValue &) = default;
};

struct TLanguageEntry
{
  std::string Path;
  TLanguageValue Value;
  friend bool operator==(const TLanguageEntry &, const TLanguageEntry &) = default;
};

// Reads the header and the data block from the stream's position to its
// end. False, with Block untouched, when the header is cut, the format byte
// is not kLanguageFormat, the block holds not even the tree's root or the
// file is larger than kMaxLanguageFileBytes.
bool ReadLanguageData(TStream &Stream, std::vector<std::uint8_t> &Block);

// The records of a data block (which the caller keeps alive).
class TLanguageRecords
{
public:
  TLanguageRecords(std::span<const std::uint8_t> Block, unsigned CodePage)
      : FBlock(Block), FCodePage(CodePage)
  {
  }

  // The offset of the record of a form name (compared byte by byte, with
  // case), none when the tree has no such key (its node's offset is 0) or
  // the walk leaves the block.
  std::optional<std::uint32_t> FindFormRecord(std::string_view FormName) const;

  // The record's entries that carry a value, in order. None when N exceeds
  // kMaxLanguageEntries or an entry reaches past the property section (a cut
  // or damaged record); the entries before one whose text exceeds
  // kMaxLanguageText.
  std::vector<TLanguageEntry> PropertyEntries(std::uint32_t Record) const;

  // The record's number of message strings (0 when they cannot be read).
  int StringCount(std::uint32_t Record) const;
  // Message string Index; "" when Index is out of range, the string cannot
  // be read or exceeds kMaxLanguageText.
  std::string String(std::uint32_t Record, int Index) const;

private:
  std::string Decode(std::span<const std::uint8_t> Bytes) const;

  std::span<const std::uint8_t> FBlock;
  unsigned FCodePage;
};

} // namespace nv
