// Writers of the stored item records of notes, rests, grace groups, ties,
// effects and marks.
#include "support/ItemRecordWriters.h"

#include <algorithm>

namespace nv::test {

namespace {

bool TypeIn(uint8_t Type, std::initializer_list<uint8_t> Types)
{
  return std::find(Types.begin(), Types.end(), Type) != Types.end();
}

// Writes the part only for the listed types.
std::function<void(TRecordWriter &)> ForTypes(uint8_t Type, std::initializer_list<uint8_t> Types,
                                              std::function<void(TRecordWriter &)> Write)
{
  // A type outside the list yields an empty function, so the part keeps its version gate but has
  // no writer.
  if (!TypeIn(Type, Types))
    return nullptr;
  return Write;
}

void WriteEntries(TRecordWriter &W, const std::vector<TEntryBytes> &Items)
{
  // The count is cast to 16 bits while the loop writes each entry, so a list must stay at 65535
  // entries or fewer.
  W.U16(static_cast<uint16_t>(Items.size()));
  for (const TEntryBytes &Entry : Items)
    W.Bytes(Entry);
}

std::vector<TGatedPart> AttachingParts(const TAttachingRecord &Data, bool WithFontName)
{
  // The lambdas hold Data by reference, so the parts may be used only while Data lives; the
  // callers pass them straight to W.Record.
  std::vector<TGatedPart> Parts = {{1, [&Data](TRecordWriter &W) { WriteEntries(W, Data.Items); }}};
  if (WithFontName)
    Parts.push_back({2, [&Data](TRecordWriter &W) { W.ShortString(Data.FontName); }});
  return Parts;
}

} // namespace

void WritePlayInstruction(TRecordWriter &W, const std::optional<TPlayInstructionRecord> &Play)
{
  // A missing instruction is a lone zero word. A present one with StoredSize 0 differs, because
  // its label still follows.
  if (!Play) {
    W.U16(0);
    return;
  }
  // Kind takes byte 0, Target bytes 1 and 2, Value bytes 3 and 4. A StoredSize of 3 therefore
  // keeps Kind and Target and drops Value.
  TFixedBlock Head(5);
  Head.U8(0, Play->Kind).I16(1, Play->Target).U16(3, Play->Value);
  W.U16(Play->StoredSize).Bytes(Head.Resized(Play->StoredSize));
  W.ShortString(Play->Label);
}

void WriteNoteRecord(TRecordWriter &W, uint16_t Version, const TAttachingRecord &Data)
{
  W.Record(Version, Data.Block, AttachingParts(Data, true));
}

void WriteRestRecord(TRecordWriter &W, uint16_t Version, const TAttachingRecord &Data)
{
  // Rests share the note's parts and differ in the block alone. The caller must set Data.Block to
  // kRestBlock bytes, since TAttachingRecord starts with a note-sized one.
  WriteNoteRecord(W, Version, Data);
}

void WriteGraceRecord(TRecordWriter &W, uint16_t Version, const TAttachingRecord &Data)
{
  W.Record(Version, Data.Block, AttachingParts(Data, false));
}

void WriteMarkRecord(TRecordWriter &W, uint8_t Type, uint16_t Version, const TMarkRecord &Data)
{
  const auto Font = [&Data](TRecordWriter &W) { W.ShortString(Data.FontName); };
  // The font name stands at two gates with disjoint type lists, so no type writes it twice. Type
  // 85, for example, writes its tuplet words at gate 1, the play instruction at 4 and the font
  // name at 6, while type 4 has the font name at 2, the play instruction at 4 and its components
  // at 7.
  W.Record(
      Version, Data.Block,
      {
          {1, ForTypes(Type, {85}, [&Data](TRecordWriter &W) { W.Words(Data.TupletWords); })},
          {1, ForTypes(Type, {171}, [&Data](TRecordWriter &W) { W.ShortString(Data.Label); })},
          {2, ForTypes(Type, {4, 27, 28, 122, 123, 124, 170, 172}, Font)},
          {3, ForTypes(Type, {123, 170, 172}, [&Data](TRecordWriter &W) { W.U8(Data.LineStyle); })},
          {4, [&Data](TRecordWriter &W) { WritePlayInstruction(W, Data.Play); }},
          {5, ForTypes(Type, {3}, [&Data](TRecordWriter &W) { W.Words(Data.KeyWords); })},
          {6, ForTypes(Type, {2, 6, 42, 85, 130, 153, 154, 169, 171}, Font)},
          {7, ForTypes(Type, {4}, [&Data](TRecordWriter &W) { W.WordList(Data.Components); })},
      });
}

TEntryBytes NoteEntry(uint16_t Version, const TAttachingRecord &Data, uint8_t Type)
{
  return Written([&](TRecordWriter &W) { WriteNoteRecord(W.U8(Type), Version, Data); });
}

TEntryBytes RestEntry(uint16_t Version, const TAttachingRecord &Data)
{
  return NoteEntry(Version, Data, 21);
}

TEntryBytes GraceEntry(uint16_t Version, const TAttachingRecord &Data)
{
  return Written([&](TRecordWriter &W) { WriteGraceRecord(W.U8(32), Version, Data); });
}

TEntryBytes MarkEntry(uint8_t Type, uint16_t Version, const TMarkRecord &Data)
{
  // Type is used twice: as the entry's leading byte and to choose the parts of the record after
  // it.
  return Written([&](TRecordWriter &W) { WriteMarkRecord(W.U8(Type), Type, Version, Data); });
}

TEntryBytes BlockEntry(uint8_t Type, uint16_t Version, const TFixedBlock &Block)
{
  return Written([&](TRecordWriter &W) { W.ItemEntry(Type, Version, Block); });
}

TFixedBlock NoteBlock(uint8_t Pitch, uint16_t Start, uint16_t Length, uint8_t StaffVoice)
{
  TFixedBlock Block(kNoteBlock);
  // Length goes to offsets 4 and 6 alike, so a test that needs the two to differ must overwrite
  // one in the returned block.
  Block.U8(0, Pitch).U16(2, Start).U16(4, Length).U16(6, Length).U8(12, 64).U8(13, StaffVoice);
  Block.U8(15, 20);
  return Block;
}

} // namespace nv::test
