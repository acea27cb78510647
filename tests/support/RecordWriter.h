// The record side of the test-only document writer: little-endian fields,
// the stored string forms, fixed blocks and length-prefixed, versioned
// records, so that tests build documents straight from their byte layouts.
//
//   TRecordWriter W;
//   TFixedBlock Block(36);
//   Block.U8(0, 0x52).U16(4, 128);
//   W.U8(itNote);
//   W.Record(3, Block, {{1, [](TRecordWriter &W) { W.U16(0); }},     // V > 1
//                       {2, [](TRecordWriter &W) { W.ShortString("Arial"); }}}); // V > 2
//   TMemoryStream S = W.Stream();
//
// Records nest: a part writer may write further records (and item entries)
// inside. Begin/EndRecord are the open form, for records whose length a test
// wants to falsify (PatchI32 at the offset Begin answered).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"

namespace nv::test {

class TRecordWriter;

// A fixed block of a given size, zero-filled, with fields set at offsets.
class TFixedBlock
{
public:
  explicit TFixedBlock(size_t Size) : FBytes(Size, 0) {}

  TFixedBlock &U8(size_t Offset, uint8_t Value);
  TFixedBlock &U16(size_t Offset, uint16_t Value);
  TFixedBlock &I16(size_t Offset, int16_t Value) { return U16(Offset, uint16_t(Value)); }
  TFixedBlock &U32(size_t Offset, uint32_t Value);
  TFixedBlock &I32(size_t Offset, int32_t Value) { return U32(Offset, uint32_t(Value)); }
  // The same bytes cut or zero-padded to Size (a block stored shorter or
  // longer than its class's).
  TFixedBlock Resized(size_t Size) const;

  size_t Size() const { return FBytes.size(); }
  const std::vector<uint8_t> &Bytes() const { return FBytes; }
  operator std::span<const uint8_t>() const { return FBytes; }

private:
  std::vector<uint8_t> FBytes;
};

// A record part read only when the record's version exceeds Gate.
struct TGatedPart
{
  uint16_t Gate;
  std::function<void(TRecordWriter &)> Write;
};

class TRecordWriter
{
public:
  TRecordWriter &U8(uint8_t Value);
  TRecordWriter &U16(uint16_t Value);
  TRecordWriter &I16(int16_t Value) { return U16(uint16_t(Value)); }
  TRecordWriter &U32(uint32_t Value);
  TRecordWriter &I32(int32_t Value) { return U32(uint32_t(Value)); }
  TRecordWriter &Bytes(std::span<const uint8_t> Data);
  TRecordWriter &Zeros(size_t Count);
  TRecordWriter &Words(std::span<const uint16_t> Data);

  // u16 n, then the text in the code page (n = its byte count).
  TRecordWriter &ShortString(const std::string &Text, unsigned CodePage = kDefaultCodePage);
  // u16 Count, then Data as given: for counts that do not match the bytes.
  TRecordWriter &CountedBytes(uint16_t Count, std::span<const uint8_t> Data);
  // u16 n, then n UTF-16LE code units.
  TRecordWriter &WideText(const std::string &Text);
  // u16 n, then n short strings / wide texts.
  TRecordWriter &StringList(const std::vector<std::string> &List);
  TRecordWriter &WideStringList(const std::vector<std::string> &List);
  // u16 n, then n words.
  TRecordWriter &WordList(std::span<const uint16_t> Data);

  // A complete record: L, V, when V >= 1 S and the block, then each part
  // whose gate is below V, in order.
  TRecordWriter &Record(uint16_t Version, std::span<const uint8_t> Block,
                        std::initializer_list<TGatedPart> Parts = {});
  TRecordWriter &Record(uint16_t Version, std::span<const uint8_t> Block,
                        const std::vector<TGatedPart> &Parts);
  // An item entry: the type byte, then a record as above.
  TRecordWriter &ItemEntry(uint8_t Type, uint16_t Version, std::span<const uint8_t> Block,
                           const std::vector<TGatedPart> &Parts = {});

  // Opens a record: writes a placeholder L and answers its offset.
  size_t BeginRecord();
  // Sets the innermost open record's L to the bytes written since it.
  TRecordWriter &EndRecord();
  // V, and when V >= 1 S and the block: the head of a versioned record.
  TRecordWriter &VersionedBlock(uint16_t Version, std::span<const uint8_t> Block);

  // Overwrites four bytes at Offset (to falsify a record length).
  TRecordWriter &PatchI32(size_t Offset, int32_t Value);

  size_t Size() const { return FBytes.size(); }
  const std::vector<uint8_t> &Data() const { return FBytes; }
  // A memory stream over the bytes, positioned at the start.
  TMemoryStream Stream() const { return TMemoryStream(FBytes); }

private:
  std::vector<uint8_t> FBytes;
  std::vector<size_t> FOpen;
};

// The bytes of one record written by Write (for composing entry lists).
std::vector<uint8_t> Written(const std::function<void(TRecordWriter &)> &Write);

} // namespace nv::test
