// Reading the header, the tree and the form records of a language file.
#include "components/text/LanguageFile.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FilePaths.h"

#include <algorithm>

namespace nv {

namespace {

// A key byte, a u32 record offset and three u16 links: 1 + 4 + 3 * 2. ReadLanguageData refuses a
// shorter block, since the walk starts by reading a whole root.
constexpr std::size_t kNodeBytes = 11;

// Little-endian fields of the block between a position and a limit; a read
// that would pass the limit fails and leaves the position.
class TBlockCursor
{
public:
  // The limit is cut down to the block's size, so no length taken from the file can lead a read
  // outside the block. The position is not checked here: one beyond the limit makes the first read
  // fail.
  TBlockCursor(std::span<const std::uint8_t> Block, std::uint64_t Position, std::uint64_t Limit)
      : FBlock(Block), FPosition(Position), FLimit(std::min<std::uint64_t>(Limit, Block.size()))
  {
  }

  bool U8(std::uint8_t &Value) { return Field(1, Value); }
  bool U16(std::uint16_t &Value) { return Field(2, Value); }
  bool U32(std::uint32_t &Value) { return Field(4, Value); }
  // A u16 length and that many bytes.
  bool Bytes(std::span<const std::uint8_t> &Value)
  {
    std::uint16_t Length = 0;
    const std::uint64_t Start = FPosition;
    // The length is already consumed when the bytes turn out not to fit, so the position is put
    // back to keep a failed read without effect.
    if (!U16(Length) || !Fits(Length)) {
      FPosition = Start;
      return false;
    }
    Value = FBlock.subspan(FPosition, Length);
    FPosition += Length;
    return true;
  }

private:
  bool Fits(std::uint64_t Count) const
  {
    // The first test guards the unsigned subtraction: with position 20 and limit 12 it would wrap
    // to a huge number and everything would fit.
    return FPosition <= FLimit && Count <= FLimit - FPosition;
  }
  template <class T> bool Field(int Width, T &Value)
  {
    if (!Fits(Width))
      return false;
    Value = 0;
    // Runs from the last byte, the highest, down to the first: the bytes 34 12 give 0x12, then
    // 0x1234.
    for (int I = Width - 1; I >= 0; --I)
      Value = T((Value << 8) | FBlock[FPosition + I]);
    FPosition += Width;
    return true;
  }

  std::span<const std::uint8_t> FBlock;
  std::uint64_t FPosition;
  std::uint64_t FLimit;
};

// Skips the string by its length alone. Comparing the position after the seek with the stream's
// size is what notices a header cut inside the text.
bool ReadHeaderString(TStream &Stream)
{
  std::uint16_t Length = 0;
  if (!Stream.TryReadU16(Length))
    return false;
  return Stream.Seek(Length, soFromCurrent) <= Stream.Size();
}

} // namespace

unsigned LanguageCodePage(const std::string &Language)
{
  if (SameText(Language, "RUS") || SameText(Language, "UKR"))
    return 1251;
  if (SameText(Language, "PLK"))
    return 1250;
  return 1252;
}

bool ReadLanguageData(TStream &Stream, std::vector<std::uint8_t> &Block)
{
  try {
    if (Stream.Size() > kMaxLanguageFileBytes)
      return false;
    std::uint8_t Format = 0;
    if (!ReadHeaderString(Stream) || !Stream.TryReadU8(Format) || Format != kLanguageFormat ||
        !ReadHeaderString(Stream))
      return false;
    // The size test above bounds this read. The data go to a local vector first, so each refusal
    // leaves the caller's Block as it was.
    std::vector<std::uint8_t> Data = Stream.ReadAtMost(Stream.Size() - Stream.Position());
    if (Data.size() < kNodeBytes)
      return false;
    Block = std::move(Data);
    return true;
  } catch (const EReadError &) {
    return false;
  }
}

std::optional<std::uint32_t> TLanguageRecords::FindFormRecord(std::string_view FormName) const
{
  if (FormName.empty())
    return std::nullopt;
  std::uint64_t Node = 0;
  std::size_t I = 0;
  // Links only lead forward, so the walk ends within the block.
  for (;;) {
    TBlockCursor Cursor(FBlock, Node, FBlock.size());
    std::uint8_t Char = 0;
    std::uint32_t Record = 0;
    std::uint16_t Links[3] = {};
    if (!Cursor.U8(Char) || !Cursor.U32(Record) || !Cursor.U16(Links[0]) || !Cursor.U16(Links[1]) ||
        !Cursor.U16(Links[2]))
      return std::nullopt;
    // Compared unsigned, like the stored key: as a signed char, a byte above 127 would sort below
    // the ASCII letters and take the wrong branch.
    const std::uint8_t Key = std::uint8_t(FormName[I]);
    int Link;
    if (Key == Char) {
      // The root stands at offset 0, so no record does: 0 marks a node
      // where no name ends.
      if (I + 1 == FormName.size())
        return Record ? std::optional<std::uint32_t>(Record) : std::nullopt;
      // Stays inside the name, because a match on its last character has already returned above.
      ++I;
      Link = 1;
    } else
      Link = Key < Char ? 0 : 2;
    if (Links[Link] == 0)
      return std::nullopt;
    // The links start 5 bytes into the node, 2 bytes each, and count from their own first byte.
    // From the root, an equal link (1) holding 4 leads to 0 + 5 + 2 + 4 = 11, the node right
    // behind it.
    Node += 5 + 2 * Link + Links[Link];
  }
}

std::vector<TLanguageEntry> TLanguageRecords::PropertyEntries(std::uint32_t Record) const
{
  TBlockCursor Head(FBlock, Record, FBlock.size());
  std::uint32_t SectionBytes = 0;
  std::uint16_t Count = 0;
  // Summed in 64 bits, so a section length near the u32 maximum cannot wrap around and pass.
  if (!Head.U32(SectionBytes) || std::uint64_t(Record) + 4 + SectionBytes > FBlock.size())
    return {};
  // Ends at the section, not at the block, so a damaged entry cannot read on into the string
  // table.
  TBlockCursor Cursor(FBlock, std::uint64_t(Record) + 4, std::uint64_t(Record) + 4 + SectionBytes);
  if (!Cursor.U16(Count) || Count > kMaxLanguageEntries)
    return {};
  const auto TooLong = [](std::span<const std::uint8_t> Text) {
    return Text.size() > kMaxLanguageText;
  };

  std::vector<TLanguageEntry> Entries;
  for (unsigned N = 0; N < Count; ++N) {
    std::span<const std::uint8_t> Path, Text;
    std::uint8_t Type = 0;
    if (!Cursor.Bytes(Path) || !Cursor.U8(Type))
      return {};
    TLanguageEntry Entry;
    Entry.Path = Decode(Path);
    TLanguageValue &Value = Entry.Value;
    switch (Type) {
    case 1:
    case 10:
      if (!Cursor.Bytes(Text))
        return {};
      if (TooLong(Text))
        return Entries;
      Value.Kind = TLanguageValueKind::String;
      Value.Text = Decode(Text);
      break;
    case 2: {
      std::uint16_t Lines = 0;
      if (!Cursor.U16(Lines))
        return {};
      bool Long = false;
      for (unsigned L = 0; L < Lines; ++L) {
        if (!Cursor.Bytes(Text))
          return {};
        // The remaining lines are still read after a long one, without being kept: a list that is
        // cut later on must drop the whole record, not just end it here.
        Long = Long || TooLong(Text);
        if (!Long)
          Value.Lines.push_back(Decode(Text));
      }
      if (Long)
        return Entries;
      Value.Kind = TLanguageValueKind::Strings;
      break;
    }
    case 3: {
      std::uint16_t Charset = 0, Size = 0;
      if (!Cursor.Bytes(Text) || !Cursor.U16(Charset) || !Cursor.U16(Size))
        return {};
      if (TooLong(Text))
        return Entries;
      Value.Kind = TLanguageValueKind::Font;
      Value.Text = Decode(Text);
      Value.Charset = std::uint8_t(Charset);
      Value.Size = Size;
      break;
    }
    default:
      // The entry is left out but still counts towards N; the next path begins right after the
      // type byte.
      continue; // no value bytes
    }
    Entries.push_back(std::move(Entry));
  }
  return Entries;
}

int TLanguageRecords::StringCount(std::uint32_t Record) const
{
  TBlockCursor Head(FBlock, Record, FBlock.size());
  std::uint32_t SectionBytes = 0;
  std::uint16_t Count = 0;
  if (!Head.U32(SectionBytes))
    return 0;
  // A section length that points past the block needs no test of its own: the count cannot be read
  // there and the answer is 0.
  TBlockCursor Strings(FBlock, std::uint64_t(Record) + 4 + SectionBytes, FBlock.size());
  return Strings.U16(Count) ? Count : 0;
}

std::string TLanguageRecords::String(std::uint32_t Record, int Index) const
{
  if (Index < 0 || Index >= StringCount(Record))
    return "";
  TBlockCursor Head(FBlock, Record, FBlock.size());
  std::uint32_t SectionBytes = 0, Offset = 0;
  // Cannot fail here, since StringCount has just read the same field and found at least one
  // string.
  Head.U32(SectionBytes);
  // 4 bytes for the section length and 2 for the count precede the offsets. With a section of 20
  // bytes, index 2 stands at Record + 6 + 20 + 8 = Record + 34.
  TBlockCursor Table(FBlock, std::uint64_t(Record) + 6 + SectionBytes + 4 * std::uint64_t(Index),
                     FBlock.size());
  if (!Table.U32(Offset))
    return "";
  TBlockCursor At(FBlock, std::uint64_t(Record) + Offset, FBlock.size());
  std::span<const std::uint8_t> Text;
  if (!At.Bytes(Text) || Text.size() > kMaxLanguageText)
    return "";
  return Decode(Text);
}

std::string TLanguageRecords::Decode(std::span<const std::uint8_t> Bytes) const
{
  // Callers measure a text before this conversion, so the UTF-8 result may be longer than
  // kMaxLanguageText.
  return CodePageToUtf8(
      std::string_view(reinterpret_cast<const char *>(Bytes.data()), Bytes.size()), FCodePage);
}

} // namespace nv
