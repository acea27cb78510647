// Stored mark records: every type-dependent gate, play instructions, the
// key's words and deep copies.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "model/items/NvMark.h"
#include "support/ItemRecordWriters.h"

namespace nv {
namespace {

using namespace nv::test;

const std::vector<uint16_t> kKey = {0x0302, 0x0003, 0x0401, 0, 0, 0, 0};
// Three words to match the kind of 3 in FullMark, since a tuplet's kind says how many words its
// record holds.
const std::vector<uint16_t> kTupletWords = {43, 43, 42};
const std::vector<uint16_t> kComponents = {0x0304, 0x0208};

// Fills every optional part whatever the type; type and version then decide what is written. The
// block carries a line style of 1 and the separate field 4, so together with the default of 2 each
// source can be recognised by its value.
TMarkRecord FullMark()
{
  TMarkRecord Data;
  Data.Block.U8(0, 3).U16(2, 96).U16(4, 0x0304).U8(6, 0x12).I16(8, -40).I16(10, 24);
  Data.Block.I16(12, 8).U8(14, 0x10).U8(15, 90).U32(16, 0x0000FF).U8(20, 1).U8(21, 1);
  Data.Block.I16(22, 16).I16(24, -8).U8(26, 3);
  Data.TupletWords = kTupletWords;
  Data.Label = "1.-3.";
  Data.FontName = "Arial";
  Data.LineStyle = 4;
  Data.Play = TPlayInstructionRecord{5, piJump, 1, 12, "Coda"};
  Data.KeyWords = kKey;
  Data.Components = kComponents;
  return Data;
}

// The caller must append the byte 0x77 after the record. A reader that stops early or runs on
// would find another byte or none. Type has to be a code that makes a TNvMark, because the cast is
// unchecked.
std::unique_ptr<TNvMark> ReadMark(uint8_t Type, const TRecordWriter &W)
{
  TMemoryStream S = W.Stream();
  std::unique_ptr<TNvMark> Mark(static_cast<TNvMark *>(CreateItemOfKind(Type, nullptr)));
  Mark->LoadFromStream(S);
  EXPECT_EQ(S.ReadU8(), 0x77) << "the reader stands at the record's end";
  return Mark;
}

TEST(MarkRecord, EveryGateOfEveryType)
{
  // These types store a font from version 3, those in the next set from version 7. Types 3, 110,
  // 113 and 160 are in neither set and must stay without one at each version.
  const std::set<int> EarlyFont = {4, 27, 28, 122, 123, 124, 170, 172};
  const std::set<int> LateFont = {2, 6, 42, 85, 130, 153, 154, 169, 171};
  const std::set<int> LineStyle = {123, 170, 172};
  const uint8_t Types[] = {2,   3,   4,   6,   27,  28,  42,  85,  110, 122, 123,
                           124, 130, 153, 154, 160, 169, 170, 171, 172, 113};
  // 21 types at ten versions give 210 records, each checked against the gates computed below and
  // not against stored samples.
  for (uint8_t Type : Types)
    for (uint16_t Version = 0; Version <= 9; ++Version) {
      SCOPED_TRACE("type " + std::to_string(Type) + " version " + std::to_string(Version));
      TRecordWriter W;
      WriteMarkRecord(W, Type, Version, FullMark());
      W.U8(0x77);
      const auto Mark = ReadMark(Type, W);
      if (Version == 0) {
        EXPECT_EQ(Mark->Size(), 100) << "no block: the defaults";
        EXPECT_EQ(Mark->LineStyle(), 2);
        continue;
      }
      EXPECT_EQ(Mark->Kind(), 3);
      EXPECT_EQ(Mark->Start(), 96);
      EXPECT_EQ(Mark->Value(), 0x0304);
      EXPECT_EQ(Mark->XOffset(), -40);
      EXPECT_EQ(Mark->Rise(), 8);
      EXPECT_EQ(Mark->StaffVoice(), 0x10);
      EXPECT_EQ(Mark->Size(), 90);
      EXPECT_EQ(Mark->Color(), 0xFFu);
      EXPECT_EQ(Mark->RightExtension(), 16);
      EXPECT_EQ(Mark->TextOffset(), -8);
      EXPECT_EQ(Mark->FontStyle(), 3);

      // For example, type 122 has its font at version 3, while type 2 at version 6 has none and
      // gets it at 7.
      const bool HasFont =
          (EarlyFont.count(Type) && Version > 2) || (LateFont.count(Type) && Version > 6);
      EXPECT_EQ(Mark->FontName(), HasFont ? "Arial" : "");
      EXPECT_EQ(Mark->Label(), Type == itVolta && Version > 1 ? "1.-3." : "");
      // A loaded block replaces the default 2 with its own 1. The separate value 4 then overrides
      // that, for three types from version 4 on.
      EXPECT_EQ(Mark->LineStyle(), LineStyle.count(Type) && Version > 3 ? 4 : 1);
      if (Version > 4) {
        ASSERT_NE(Mark->PlayInstruction(), nullptr);
        EXPECT_EQ(*Mark->PlayInstruction(), (TNvPlayInstruction{piJump, 1, 12, "Coda"}));
      } else {
        EXPECT_EQ(Mark->PlayInstruction(), nullptr);
      }
      std::vector<uint16_t> Words;
      // A key has seven zero words before its words are stored at version 6. Tuplets and time
      // signatures start empty instead, and so does the expected list for the remaining types.
      if (Type == itKeySignature)
        Words = Version > 5 ? kKey : std::vector<uint16_t>(7, 0);
      if (Type == itTuplet && Version > 1)
        Words = kTupletWords;
      if (Type == itTimeSignature && Version > 7)
        Words = kComponents;
      EXPECT_EQ(Mark->Words(), Words);
    }
}

// The instruction is one byte of kind, then two each for target and value. Three stored bytes keep
// the target -2 and lose the value; one keeps the kind alone. The label must come out whole each
// time, which shows that the reader moves on by the stored size.
TEST(MarkRecord, PlayInstructionsOfEveryStoredSize)
{
  struct Case
  {
    uint16_t Stored;
    TNvPlayInstruction Expected;
  };
  const Case Cases[] = {
      {9, {piTempoChange, -2, 500, "label"}}, // four extra bytes are skipped
      {5, {piTempoChange, -2, 500, "label"}},
      {3, {piTempoChange, -2, 0, "label"}}, // the value was not stored
      {1, {piTempoChange, 0, 0, "label"}},
  };
  for (const Case &C : Cases) {
    TMarkRecord Data;
    Data.Play = TPlayInstructionRecord{C.Stored, piTempoChange, -2, 500, "label"};
    TRecordWriter W;
    WriteMarkRecord(W, itUserSymbol, 5, Data);
    W.U8(0x77);
    const auto Mark = ReadMark(itUserSymbol, W);
    ASSERT_NE(Mark->PlayInstruction(), nullptr) << C.Stored;
    EXPECT_EQ(*Mark->PlayInstruction(), C.Expected) << C.Stored;
  }
  // Version 6 is the first to store key words, and they come after the instruction. A reader that
  // looked for a label here would swallow part of them.
  TMarkRecord Without;
  Without.KeyWords = kKey;
  TRecordWriter W;
  WriteMarkRecord(W, itKeySignature, 6, Without);
  W.U8(0x77);
  const auto Key = ReadMark(itKeySignature, W);
  EXPECT_EQ(Key->PlayInstruction(), nullptr);
  EXPECT_EQ(Key->Words(), kKey) << "a count of 0 stores no label: the key words follow";
}

TEST(MarkRecord, TimeSignatureWithoutComponentsAndDamagedLists)
{
  TMarkRecord Data;
  TRecordWriter W;
  WriteMarkRecord(W, itTimeSignature, 8, Data);
  W.U8(0x77);
  EXPECT_TRUE(ReadMark(itTimeSignature, W)->Words().empty());

  // A component count far beyond the record: abandoned, the rest defaults.
  TRecordWriter Bad;
  // Built by hand, as the bad count has to be set directly. The leading type byte is not part of
  // the record, so the test reads it off before loading.
  Bad.U8(itTimeSignature);
  Bad.Record(8, Data.Block,
             {{2, [](TRecordWriter &W) { W.ShortString("Arial"); }},
              {4, [](TRecordWriter &W) { W.U16(0); }},
              {7, [](TRecordWriter &W) { W.U16(5000).U16(0x0304); }}});
  Bad.U8(0x77);
  TMemoryStream S = Bad.Stream();
  S.ReadU8();
  TNvMark Mark(nullptr);
  Mark.SetItemType(itTimeSignature);
  Mark.LoadFromStream(S);
  EXPECT_EQ(S.ReadU8(), 0x77);
  // The font stands before the damaged list and is kept. The 5000 components claimed have one word
  // behind them, so none are taken.
  EXPECT_EQ(Mark.FontName(), "Arial");
  EXPECT_TRUE(Mark.Words().empty());

  // A tuplet whose words are cut off keeps an empty list.
  TMarkRecord Tuplet;
  // A kind of 200 calls for 200 words, 400 bytes, but the record below holds two words. The list
  // stays empty and does not keep those two.
  Tuplet.Block.U8(0, 200);
  TRecordWriter Cut;
  Cut.Record(2, Tuplet.Block, {{1, [](TRecordWriter &W) { W.U16(1).U16(2); }}});
  Cut.U8(0x77);
  EXPECT_TRUE(ReadMark(itTuplet, Cut)->Words().empty());
}

TEST(MarkAssign, CopiesEverythingAndTheWholeWordList)
{
  TNvMark Tuplet(nullptr);
  Tuplet.SetItemType(itTuplet);
  Tuplet.SetKind(3);
  Tuplet.Words() = kTupletWords;
  Tuplet.SetFontName("Arial");
  Tuplet.SetLabel("3");
  // The mark takes over the instruction through the unique_ptr, so the copy needs one of its own.
  Tuplet.SetPlayInstruction(std::make_unique<TNvPlayInstruction>(TNvPlayInstruction{4, 0, 1, "x"}));

  TNvMark Copy(nullptr);
  Copy.SetItemType(itTuplet);
  Copy.Assign(Tuplet);
  EXPECT_EQ(Copy.Kind(), 3);
  EXPECT_EQ(Copy.Words(), kTupletWords);
  EXPECT_EQ(Copy.FontName(), "Arial");
  EXPECT_EQ(Copy.Label(), "3");
  ASSERT_NE(Copy.PlayInstruction(), nullptr);
  EXPECT_NE(Copy.PlayInstruction(), Tuplet.PlayInstruction());
  EXPECT_EQ(*Copy.PlayInstruction(), *Tuplet.PlayInstruction());

  // A tuplet whose stored list is shorter than its Kind copies what it has.
  TNvMark Short(nullptr);
  Short.SetItemType(itTuplet);
  // Kind says 5 but the word list is empty. Copying by Kind would read past its end, so the list's
  // own length has to count. Copy still holds three words from before, and these must go.
  Short.SetKind(5);
  Copy.Assign(Short);
  EXPECT_TRUE(Copy.Words().empty());
  EXPECT_EQ(Copy.PlayInstruction(), nullptr) << "a source without an instruction removes it";

  TNvMark Time(nullptr);
  Time.SetItemType(itTimeSignature);
  // Kind is left alone here, so the two components have to be copied by the length of the list.
  Time.Words() = kComponents;
  TNvMark TimeCopy(nullptr);
  TimeCopy.SetItemType(itTimeSignature);
  TimeCopy.Assign(Time);
  EXPECT_EQ(TimeCopy.Words(), kComponents) << "compound time keeps its components";
}

} // namespace
} // namespace nv
