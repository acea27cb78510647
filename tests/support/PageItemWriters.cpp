/*
 * Turns plain test structures into stored item records and loads them back into items. Each writer
 * passes the record writer a version, a fixed block and numbered parts; a part is written when the
 * version is above its number, so version 3 takes parts 1 and 2 but not 3. Counts and lengths
 * follow the data unless the structure states another value. ReadBack then loads an item from the
 * finished bytes and tells whether reading stopped exactly at their end.
 */
#include "support/PageItemWriters.h"

#include "model/items/NvItem.h"
#include "model/native/NvRecordReader.h"

namespace nv::test {

void WriteLyricRecord(TRecordWriter &W, uint16_t Version, const TLyricRecord &Data)
{
  W.Record(Version, Data.Block,
           {{1, [&](TRecordWriter &P) { P.WideStringList(Data.Lines); }},
            {2, [&](TRecordWriter &P) { P.ShortString(Data.FontName); }},
            {3, [&](TRecordWriter &P) { WritePlayInstruction(P, Data.Play); }}});
}

void WriteChordRecord(TRecordWriter &W, uint16_t Version, const TChordRecord &Data)
{
  W.Record(
      Version, Data.Block,
      {{1,
        [&](TRecordWriter &P) {
          // The run count goes first, then each run's byte count, bytes and text: a single run of
          // two bytes gives 1, 2, the two bytes, the text. The 16-bit casts hold counts up to
          // 65,535.
          P.U16(uint16_t(Data.Runs.size()));
          for (const TChordRunRecord &Run : Data.Runs)
            P.CountedBytes(uint16_t(Run.Data.size()), Run.Data).ShortString(Run.Text);
        }},
       {2,
        [&](TRecordWriter &P) { P.CountedBytes(uint16_t(Data.Structure.size()), Data.Structure); }},
       {3, [&](TRecordWriter &P) { P.ShortString(Data.FontName); }}});
}

void WriteFrameRecord(TRecordWriter &W, uint16_t Version, const TFrameRecord &Data)
{
  W.Record(Version, Data.Block,
           {{1, [&](TRecordWriter &P) { P.CountedBytes(uint16_t(Data.Raw.size()), Data.Raw); }},
            {2, [&](TRecordWriter &P) { P.Bytes(Data.Frets); }},
            {3,
             [&](TRecordWriter &P) {
               for (const auto &Entry : Data.Strings)
                 P.Bytes(Entry);
             }},
            {4, [&](TRecordWriter &P) { P.ShortString(Data.FontName); }}});
}

void WriteBendRecord(TRecordWriter &W, uint16_t Version, const TBendRecord &Data)
{
  W.Record(Version, Data.Block,
           {{1, [&](TRecordWriter &P) { P.ShortString(Data.FontName); }},
            {2, [&](TRecordWriter &P) { P.ShortString(Data.Text); }}});
}

void WriteTextRecord(TRecordWriter &W, uint16_t Version, const TTextRecord &Data)
{
  W.Record(Version, Data.Block,
           {{1, [&](TRecordWriter &P) { P.WideStringList(Data.Lines); }},
            {2, [&](TRecordWriter &P) { P.ShortString(Data.FontName); }},
            {3, [&](TRecordWriter &P) { P.ShortString(Data.LinkText); }}});
}

void WriteImageRecord(TRecordWriter &W, uint16_t Version, const TImageRecord &Data)
{
  W.Record(Version, Data.Block,
           {{1,
             [&](TRecordWriter &P) {
               P.U16(Data.Tag).U16(Data.Kind);
               // A stated length changes the number alone; the data is still written whole. With
               // 10 bytes and a stated 100, the header says 100 and 10 bytes follow.
               P.I32(Data.StatedLength.value_or(int32_t(Data.Data.size()))).Bytes(Data.Data);
             }},
            {2, [&](TRecordWriter &P) { P.ShortString(Data.Text); }}});
}

void WritePageMarkRecord(TRecordWriter &W, uint16_t Version, const TPageMarkRecord &Data)
{
  W.Record(Version, Data.Block, {{1, [&](TRecordWriter &P) { P.ShortString(Data.FontName); }}});
}

void WriteSoundRecord(TRecordWriter &W, uint16_t Version, const TSoundRecord &Data)
{
  W.Record(Version, Data.Block, {{1, [&](TRecordWriter &P) {
                                    const uint64_t Count =
                                        Data.StatedCount.value_or(Data.Audio.size());
                                    // The 64-bit count is written as two halves, low one first:
                                    // 0x100000002 becomes 2, then 1.
                                    P.U32(uint32_t(Count)).U32(uint32_t(Count >> 32));
                                    P.Bytes(Data.Audio);
                                  }}});
}

void WriteMIDIEventRecord(TRecordWriter &W, uint16_t Version, const TMIDIEventRecord &Data)
{
  W.Record(Version, Data.Block, {{1, [&](TRecordWriter &P) { P.Bytes(Data.Data); }}});
}

void WriteUserSymbolRecord(TRecordWriter &W, uint16_t Version, const TUserSymbolRecord &Data)
{
  W.Record(Version, Data.Block, {{1, [&](TRecordWriter &P) {
                                    P.U16(uint16_t(Data.Objects.size()));
                                    for (const TEntryBytes &Entry : Data.Objects)
                                      P.Bytes(Entry);
                                  }}});
}

void WriteOleObjectRecord(TRecordWriter &W, uint16_t Version, const TOleObjectRecord &Data)
{
  W.Record(Version, Data.Block, {{1, [&](TRecordWriter &P) {
                                    P.U32(Data.Signature).U32(Data.Aspect);
                                    // StatedSize lets the size disagree with the storage bytes,
                                    // which are written in full either way.
                                    P.U32(Data.StatedSize.value_or(uint32_t(Data.Storage.size())));
                                    P.Bytes(Data.Storage);
                                  }}});
}

bool ReadBack(TNvItem &Item, const TRecordWriter &W, uint16_t DocumentVersion)
{
  constexpr uint8_t kMarker = 0x77;
  std::vector<uint8_t> Bytes = W.Data();
  // The marker sits directly behind the record. A reader that stops early meets a record byte
  // instead, and one that goes too far has already consumed it.
  Bytes.push_back(kMarker);
  TMemoryStream Base(std::move(Bytes));
  TNvRecordStream Stream(Base, DocumentVersion);
  Item.LoadFromStream(Stream);
  uint8_t Next = 0;
  // A failed read counts as a mismatch, so running off the end gives false.
  return Stream.TryReadU8(Next) && Next == kMarker;
}

std::vector<uint8_t> MakeCompoundFile(size_t Size)
{
  std::vector<uint8_t> Bytes(Size, 0);
  const uint8_t Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  // Copies eight bytes unconditionally, so Size must be at least 8.
  std::copy(Signature, Signature + 8, Bytes.begin());
  // The rest is a repeating pattern, not real header fields: byte 8 is 104, and byte 20 is 260 cut
  // to 4.
  for (size_t I = 8; I < Size; ++I)
    Bytes[I] = uint8_t(I * 13);
  return Bytes;
}

} // namespace nv::test
