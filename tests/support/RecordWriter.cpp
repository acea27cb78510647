// The record side of the test-only document writer.
#include "support/RecordWriter.h"

#include <algorithm>
#include <stdexcept>

namespace nv::test {

namespace {

// Stores the low Width bytes of Value, least significant first: 0x1234 in two bytes becomes 34 12.
// Fixed blocks, appended fields and patched lengths all go through here.
void PutLE(std::vector<uint8_t> &Bytes, size_t Offset, uint64_t Value, size_t Width)
{
  // Checked before the first byte is stored, so a throw leaves the bytes unchanged. A four-byte
  // field at 32 just fits a block of 36; at 33 it throws.
  if (Offset + Width > Bytes.size())
    throw std::out_of_range("field beyond the block");
  for (size_t I = 0; I < Width; ++I)
    Bytes[Offset + I] = static_cast<uint8_t>(Value >> (8 * I));
}

void AppendLE(std::vector<uint8_t> &Bytes, uint64_t Value, size_t Width)
{
  // Growing first makes room at the old end, so the range check in PutLE holds for an append.
  Bytes.resize(Bytes.size() + Width);
  PutLE(Bytes, Bytes.size() - Width, Value, Width);
}

} // namespace

// ------------------------------------------------------------ TFixedBlock

TFixedBlock &TFixedBlock::U8(size_t Offset, uint8_t Value)
{
  PutLE(FBytes, Offset, Value, 1);
  return *this;
}

TFixedBlock &TFixedBlock::U16(size_t Offset, uint16_t Value)
{
  PutLE(FBytes, Offset, Value, 2);
  return *this;
}

TFixedBlock &TFixedBlock::U32(size_t Offset, uint32_t Value)
{
  PutLE(FBytes, Offset, Value, 4);
  return *this;
}

TFixedBlock TFixedBlock::Resized(size_t Size) const
{
  TFixedBlock Result(Size);
  // Result starts zero-filled, so a larger Size leaves zeros after the copied bytes and a smaller
  // one drops the tail.
  std::copy_n(FBytes.begin(), std::min(Size, FBytes.size()), Result.FBytes.begin());
  return Result;
}

// ---------------------------------------------------------- TRecordWriter

TRecordWriter &TRecordWriter::U8(uint8_t Value)
{
  AppendLE(FBytes, Value, 1);
  return *this;
}

TRecordWriter &TRecordWriter::U16(uint16_t Value)
{
  AppendLE(FBytes, Value, 2);
  return *this;
}

TRecordWriter &TRecordWriter::U32(uint32_t Value)
{
  AppendLE(FBytes, Value, 4);
  return *this;
}

TRecordWriter &TRecordWriter::Bytes(std::span<const uint8_t> Data)
{
  FBytes.insert(FBytes.end(), Data.begin(), Data.end());
  return *this;
}

TRecordWriter &TRecordWriter::Zeros(size_t Count)
{
  FBytes.resize(FBytes.size() + Count, 0);
  return *this;
}

TRecordWriter &TRecordWriter::Words(std::span<const uint16_t> Data)
{
  for (uint16_t Word : Data)
    U16(Word);
  return *this;
}

TRecordWriter &TRecordWriter::ShortString(const std::string &Text, unsigned CodePage)
{
  // The text is encoded before the count is written, because n counts bytes of the code page, not
  // of the UTF-8 input: an e acute is two bytes in UTF-8 but one in Windows-1252.
  const std::string Encoded = Utf8ToCodePage(Text, CodePage);
  U16(static_cast<uint16_t>(Encoded.size()));
  return Bytes(std::span(reinterpret_cast<const uint8_t *>(Encoded.data()), Encoded.size()));
}

TRecordWriter &TRecordWriter::CountedBytes(uint16_t Count, std::span<const uint8_t> Data)
{
  return U16(Count).Bytes(Data);
}

TRecordWriter &TRecordWriter::WideText(const std::string &Text)
{
  const std::vector<uint8_t> Units = Utf8ToUtf16LE(Text);
  // Two bytes make one code unit, so a character beyond U+FFFF counts twice: U+1D11E gives four
  // bytes and n = 2.
  return U16(static_cast<uint16_t>(Units.size() / 2)).Bytes(Units);
}

TRecordWriter &TRecordWriter::StringList(const std::vector<std::string> &List)
{
  U16(static_cast<uint16_t>(List.size()));
  for (const std::string &Text : List)
    ShortString(Text);
  return *this;
}

TRecordWriter &TRecordWriter::WideStringList(const std::vector<std::string> &List)
{
  U16(static_cast<uint16_t>(List.size()));
  for (const std::string &Text : List)
    WideText(Text);
  return *this;
}

TRecordWriter &TRecordWriter::WordList(std::span<const uint16_t> Data)
{
  return U16(static_cast<uint16_t>(Data.size())).Words(Data);
}

TRecordWriter &TRecordWriter::Record(uint16_t Version, std::span<const uint8_t> Block,
                                     std::initializer_list<TGatedPart> Parts)
{
  // The explicit vector selects the other overload; passing Parts on as it is would call this one
  // again without end.
  return Record(Version, Block, std::vector<TGatedPart>(Parts));
}

TRecordWriter &TRecordWriter::Record(uint16_t Version, std::span<const uint8_t> Block,
                                     const std::vector<TGatedPart> &Parts)
{
  BeginRecord();
  VersionedBlock(Version, Block);
  // The gate is exclusive: at version 2 a part with gate 1 is written and one with gate 2 is not.
  // A part with an empty Write is skipped, as calling an empty std::function throws.
  for (const TGatedPart &Part : Parts)
    if (Version > Part.Gate && Part.Write)
      Part.Write(*this);
  // This closes the innermost open record, so a part that opens records of its own must close them
  // before it returns.
  return EndRecord();
}

TRecordWriter &TRecordWriter::ItemEntry(uint8_t Type, uint16_t Version,
                                        std::span<const uint8_t> Block,
                                        const std::vector<TGatedPart> &Parts)
{
  // The type byte goes out before the record opens, so the record's length does not count it.
  return U8(Type).Record(Version, Block, Parts);
}

size_t TRecordWriter::BeginRecord()
{
  // Kept as an offset, not a pointer, because FBytes may reallocate as it grows. The offsets form
  // a stack, which is what lets records nest.
  FOpen.push_back(FBytes.size());
  I32(0);
  return FOpen.back();
}

TRecordWriter &TRecordWriter::EndRecord()
{
  if (FOpen.empty())
    throw std::logic_error("EndRecord without BeginRecord");
  const size_t At = FOpen.back();
  FOpen.pop_back();
  // The length leaves out its own four bytes: a record opened at 10 with six bytes after the
  // placeholder ends at 20, and 20 - 10 - 4 = 6.
  return PatchI32(At, static_cast<int32_t>(FBytes.size() - At - 4));
}

TRecordWriter &TRecordWriter::VersionedBlock(uint16_t Version, std::span<const uint8_t> Block)
{
  U16(Version);
  // A version 0 record carries neither the size word nor the block, so a Block passed with it is
  // ignored.
  if (Version >= 1)
    U16(static_cast<uint16_t>(Block.size())).Bytes(Block);
  return *this;
}

TRecordWriter &TRecordWriter::PatchI32(size_t Offset, int32_t Value)
{
  // Replaces bytes already written and never extends them; an offset without four bytes after it
  // throws. A negative Value keeps its two's complement form, so -1 is stored as FF FF FF FF.
  PutLE(FBytes, Offset, static_cast<uint32_t>(Value), 4);
  return *this;
}

// Write gets a fresh writer, so offsets inside it count from 0 and not from where the bytes are
// later placed. A record it leaves open keeps its placeholder length.
std::vector<uint8_t> Written(const std::function<void(TRecordWriter &)> &Write)
{
  TRecordWriter W;
  Write(W);
  return W.Data();
}

} // namespace nv::test
