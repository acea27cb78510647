// Marks: defaults, deep copy and the stored record with its type gates.
#include "model/items/NvMark.h"

#include <algorithm>
#include <initializer_list>

#include "model/NvRoutins.h"
#include "model/native/NvRecordReader.h"

namespace nv {

namespace {

bool TypeIn(uint8_t Type, std::initializer_list<uint8_t> Types)
{
  return std::find(Types.begin(), Types.end(), Type) != Types.end();
}

// The types whose font name is stored after gate 2, and after gate 6.
constexpr std::initializer_list<uint8_t> kEarlyFontTypes = {4, 27, 28, 122, 123, 124, 170, 172};
// No type is in both font lists, so a load reads the font name at most once.
constexpr std::initializer_list<uint8_t> kLateFontTypes = {2, 6, 42, 85, 130, 153, 154, 169, 171};
// The line-bearing types whose line style is stored after gate 3.
constexpr std::initializer_list<uint8_t> kLineStyleTypes = {123, 170, 172};

// Joins byte pairs with the low byte first, whatever the host's byte order: 0x34, 0x12 becomes
// 0x1234. A count of 0 gives an empty list.
std::vector<uint16_t> ReadWords(TStream &Stream, size_t Count)
{
  const std::vector<uint8_t> Bytes = Stream.ReadBytes(int64_t(Count) * 2);
  std::vector<uint16_t> Words(Count);
  for (size_t I = 0; I < Count; ++I)
    Words[I] = static_cast<uint16_t>(Bytes[2 * I] | (Bytes[2 * I + 1] << 8));
  return Words;
}

} // namespace

// Sets no type, since this class serves many codes; the creator must call SetItemType.
TNvMark::TNvMark(TNvItemOwner *AOwner) : TNvItem(AOwner)
{
  SetRecordSize(kBlockSize);
  SetColor(0);
  SetLineStyle(2);
  SetSize(100);
}

// Setting the key signature type again wipes its words; other types leave the list untouched.
void TNvMark::SetItemType(uint8_t Type)
{
  TNvItem::SetItemType(Type);
  if (Type == itKeySignature)
    FWords.assign(kKeyWords, 0);
}

void TNvMark::Assign(const TPersistent &Source)
{
  TNvItem::Assign(Source); // raises unless Source is a mark
  const auto &Mark = dynamic_cast<const TNvMark &>(Source);
  FFontName = Mark.FFontName;
  FLabel = Mark.FLabel;
  FWords = Mark.FWords;
  AssignPlayInstruction(Mark);
}

void TNvMark::LoadFromStream(TStream &Stream)
{
  // The type decides which parts are read, so it must be set before loading.
  const uint8_t Type = ItemType();
  ReadRecord(Stream, Record(), [this, Type](TNvRecord &R) {
    TStream &S = R.Stream();
    if (R.Has(1)) {
      // A tuplet's word count is its Kind, already read with the record: Kind 3 reads three words,
      // six bytes.
      if (Type == itTuplet)
        FWords = ReadWords(S, Kind());
      else if (Type == itVolta)
        ReadShortString(S, FLabel);
    }
    if (R.Has(2) && TypeIn(Type, kEarlyFontTypes))
      ReadShortString(S, FFontName);
    // Replaces the line style held in the record.
    if (R.Has(3) && TypeIn(Type, kLineStyleTypes))
      SetLineStyle(S.ReadU8());
    if (R.Has(4))
      LoadPlayInstruction(S);
    if (R.Has(5) && Type == itKeySignature)
      FWords = ReadWords(S, kKeyWords);
    if (R.Has(6) && TypeIn(Type, kLateFontTypes))
      ReadShortString(S, FFontName);
    // Unlike the key signature's fixed seven words, no length is passed here.
    if (R.Has(7) && Type == itTimeSignature)
      FWords = ReadWordList(S);
  });
  VoiceAddress = LoadedVoiceAddress(StaffVoice());
}

} // namespace nv
