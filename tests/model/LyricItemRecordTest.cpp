// Stored records of lyrics, chord symbols, chord diagrams and bends at every
// version gate, their fixed blocks stored short and long, cut records, deep
// copies and the diagram's guarded lookups.
#include <gtest/gtest.h>

#include <memory>

#include "model/NvRoutins.h"
#include "model/items/NvLyricItems.h"
#include "support/FakeItemOwner.h"
#include "support/PageItemWriters.h"

namespace nv {
namespace {

using namespace nv::test;

// The block values are distinct where they can be, so a field read from a wrong offset shows up.
// The play instruction is stored in 9 bytes, longer than the fields it carries, which makes each
// load pass over the extra ones.
TLyricRecord SampleLyric()
{
  TLyricRecord L;
  L.Block.U16(0, 256).U8(2, 0x21).U8(3, 0x11).I16(4, -40).U8(8, 12).U32(12, 0xFF).U8(22, 2);
  L.Lines = {"Ло-", "second"};
  L.FontName = "Times New Roman";
  L.Play = TPlayInstructionRecord{9, piTempoChange, -1, 20, "rit."};
  return L;
}

TEST(LyricRecord, EveryVersionGate)
{
  // Each row lists what has to survive at that version: the block from 1, the lines from 2, the
  // font from 3, the play instruction from 4. Version 7 lies past the last gate and must read like
  // 4.
  struct Case
  {
    uint16_t Version;
    int Lines;
    const char *Font;
    bool Play;
  };
  const Case Cases[] = {{0, 0, "", false},
                        {1, 0, "", false},
                        {2, 2, "", false},
                        {3, 2, "Times New Roman", false},
                        {4, 2, "Times New Roman", true},
                        {7, 2, "Times New Roman", true}};
  for (const Case &C : Cases) {
    SCOPED_TRACE("version " + std::to_string(C.Version));
    TFakeItemOwner Measure;
    TRecordWriter W;
    // The same full sample goes in each time and the writer drops what the version does not store,
    // so the expected values differ by the gates alone.
    WriteLyricRecord(W, C.Version, SampleLyric());
    auto *Lyric = new TNvLyric(&Measure);
    EXPECT_TRUE(ReadBack(*Lyric, W));
    EXPECT_EQ(Measure.Items.Count(), 1) << "the lyric stays in its measure";
    EXPECT_EQ(Lyric->ItemType(), itLyric);
    EXPECT_EQ(Lyric->Lines().Count(), C.Lines);
    EXPECT_EQ(Lyric->FontName(), C.Font);
    EXPECT_EQ(Lyric->PlayInstruction() != nullptr, C.Play);
    if (C.Version >= 1) {
      EXPECT_EQ(Lyric->Start(), 256);
      EXPECT_EQ(Lyric->StaffVoice(), 0x21);
      EXPECT_EQ(Lyric->Alignment(), 1);
      EXPECT_EQ(Lyric->XOffset(), -40);
      EXPECT_EQ(Lyric->Color(), 0xFFu);
      EXPECT_EQ(Lyric->LyricLine(), 2);
      // The staff is the upper half of the stored byte: 0x21 gives 2. The part is not in the
      // record; it comes from the measure that owns the lyric, which is why this test needs an
      // owner.
      EXPECT_EQ(Lyric->VoiceAddress.Staff, 2);
      EXPECT_EQ(Lyric->VoiceAddress.Part, Measure.PartIndex);
    } else {
      // Version 0 stores no block, so the 256 of the sample never reaches the item.
      EXPECT_EQ(Lyric->Start(), 0);
    }
    if (C.Lines) {
      EXPECT_EQ(Lyric->Lines().Strings(0), "Ло-") << "UTF-16 text kept exactly";
    }
    if (C.Play) {
      EXPECT_EQ(Lyric->PlayInstruction()->Kind, piTempoChange);
      EXPECT_EQ(Lyric->PlayInstruction()->Target, -1);
      EXPECT_EQ(Lyric->PlayInstruction()->Value, 20);
      EXPECT_EQ(Lyric->PlayInstruction()->Label, "rit.");
    }
  }
}

TEST(LyricRecord, BlockStoredShortOrLongKeepsDefaultsAndSkipsTheRest)
{
  const TLyricRecord Sample = SampleLyric();
  // The full block has 24 bytes. Twelve end just before the colour at offset 12 but still hold the
  // font size at offset 8; thirty add six bytes unknown to the reader.
  for (size_t Size : {size_t(12), size_t(24), size_t(30)}) {
    SCOPED_TRACE("block of " + std::to_string(Size));
    TLyricRecord L = Sample;
    L.Block = Sample.Block.Resized(Size);
    // Marks the first and last surplus byte. A reader that ignored the stored size would take the
    // line count from offset 24 and meet 0xEE there instead of the real count.
    if (Size > 24)
      L.Block.U8(24, 0xEE).U8(29, 0xEE);
    auto LyricItem = LoadWritten<TNvLyric>(3, L, WriteLyricRecord);
    TNvLyric &Lyric = *LyricItem;
    EXPECT_EQ(Lyric.Start(), 256);
    EXPECT_EQ(Lyric.FontSize(), 12);
    // The colour takes the four bytes 12 to 15, so a block needs at least 16 bytes to hold it.
    EXPECT_EQ(Lyric.Color(), Size >= 16 ? 0xFFu : 0u) << "beyond a short block: the default";
    // The size in memory stays fixed whatever the file stored, so code using block offsets needs
    // no check of the loaded length.
    EXPECT_EQ(Lyric.RecordSize(), TNvLyric::kBlockSize);
    EXPECT_EQ(Lyric.Lines().Count(), 2) << "the parts after the block are read from their place";
    EXPECT_EQ(Lyric.FontName(), "Times New Roman");
  }
}

TEST(LyricRecord, TooManyLinesOrACutRecordLeaveTheRestAtDefaults)
{
  {
    TRecordWriter W;
    // A count of 10001 with eight bytes behind it is refused as a whole: no lines are made, while
    // the block, read earlier, keeps its values.
    W.Record(3, SampleLyric().Block, {{1, [](TRecordWriter &P) { P.U16(10001).Zeros(8); }}});
    TNvLyric Lyric(nullptr);
    EXPECT_TRUE(ReadBack(Lyric, W));
    EXPECT_EQ(Lyric.Lines().Count(), 0);
    EXPECT_EQ(Lyric.Start(), 256);
  }
  {
    // L states the whole record, but the file ends inside the second line.
    TRecordWriter W;
    WriteLyricRecord(W, 4, SampleLyric());
    // Keeps 42 bytes: eight ahead of the block, the 24 of the block, two for the line count and
    // eight of line data. Start lies in the complete part, while font and play instruction come
    // after the cut and keep their defaults.
    std::vector<uint8_t> Cut(W.Data().begin(), W.Data().begin() + 4 + 2 + 2 + 24 + 2 + 8);
    TMemoryStream S(Cut);
    TNvLyric Lyric(nullptr);
    Lyric.LoadFromStream(S);
    EXPECT_EQ(Lyric.Start(), 256);
    EXPECT_EQ(Lyric.FontName(), "");
    EXPECT_EQ(Lyric.PlayInstruction(), nullptr);
    // The stated length points beyond the data, so the reader must stop at the end of the stream.
    EXPECT_EQ(S.Position(), S.Size());
  }
}

TEST(LyricRecord, AssignIsADeepCopy)
{
  TRecordWriter W;
  WriteLyricRecord(W, 4, SampleLyric());
  TNvLyric Source(nullptr);
  ASSERT_TRUE(ReadBack(Source, W));
  TNvLyric Copy(nullptr);
  Copy.SetItemType(itWords);
  Copy.Assign(Source);
  EXPECT_EQ(Copy.Lines().Text(), Source.Lines().Text());
  EXPECT_EQ(Copy.FontName(), "Times New Roman");
  ASSERT_NE(Copy.PlayInstruction(), nullptr);
  // Different addresses with equal contents: a shared instruction would be freed twice, once by
  // each lyric.
  EXPECT_NE(Copy.PlayInstruction(), Source.PlayInstruction());
  EXPECT_EQ(*Copy.PlayInstruction(), *Source.PlayInstruction());
  // Changing the source after the copy shows whether the lines are shared; the copy has to keep
  // its old text.
  Source.Lines().SetString(0, "changed");
  EXPECT_EQ(Copy.Lines().Strings(0), "Ло-");

  TNvLyric Plain(nullptr);
  // Copy still holds lines and an instruction from the first Assign, so this checks that assigning
  // replaces old contents and does not merge with them.
  Copy.Assign(Plain);
  EXPECT_EQ(Copy.PlayInstruction(), nullptr) << "a source without one removes it";
  EXPECT_EQ(Copy.Lines().Count(), 0);
  // The source must be of the matching class; a chord is refused with an exception and not copied
  // in part.
  EXPECT_THROW(Copy.Assign(TNvChord(nullptr)), Exception);
}

// In a run, byte 1 is the style, byte 2 the follows flag and bytes 3 and 4 a signed little-endian
// level. FF FF therefore reads as -1, and 2, 0 as 2.
TChordRecord SampleChord()
{
  TChordRecord C;
  C.Block.U16(0, 128).I16(4, 8).U8(8, 0x10).U32(12, 0x123456).U8(16, 10).U8(17, 1);
  // Stored as 7 bytes (2 skipped), as 5, and as 3 (the rest zero).
  C.Runs = {{{0, 1, 0, 0xFF, 0xFF, 0xAB, 0xCD}, "C"}, {{0, 2, 0, 2, 0}, "m7"}, {{9, 4, 1}, "b5"}};
  C.Structure = {3, 1, 4, 1, 5};
  C.FontName = "Arial";
  return C;
}

TEST(ChordRecord, EveryVersionGateAndRunSizes)
{
  // The gates open one by one: block from 1, runs from 2, structure from 3, font from 4. Version 6
  // checks that later numbers keep them open.
  for (uint16_t Version : {0, 1, 2, 3, 4, 6}) {
    SCOPED_TRACE("version " + std::to_string(Version));
    auto ChordItem = LoadWritten<TNvChord>(Version, SampleChord(), WriteChordRecord);
    TNvChord &Chord = *ChordItem;
    EXPECT_EQ(Chord.Runs().size(), Version > 1 ? 3u : 0u);
    EXPECT_EQ(Chord.Structure().size(), Version > 2 ? 5u : 0u);
    EXPECT_EQ(Chord.FontName(), Version > 3 ? "Arial" : "");
    EXPECT_EQ(Chord.StaffVoice(), Version >= 1 ? 0x10 : 0);
    if (Version > 1) {
      const auto &Runs = Chord.Runs();
      EXPECT_EQ(Runs[0].Text, "C") << "the text follows the two skipped bytes";
      EXPECT_EQ(Runs[0].Level(), -1);
      EXPECT_EQ(Runs[1].Style(), 2);
      EXPECT_EQ(Runs[1].Level(), 2);
      EXPECT_EQ(Runs[2].Follows(), 1);
      EXPECT_EQ(Runs[2].Level(), 0) << "a run stored short keeps zeros";
      EXPECT_EQ(Runs[2].Text, "b5");
    }
  }
}

TEST(ChordRecord, RunCountBeyondTheRecordAbandonsIt)
{
  TRecordWriter W;
  // Claims 9000 runs with four bytes left. The list stays empty, and Start is still right because
  // the block comes before the runs.
  W.Record(4, SampleChord().Block, {{1, [](TRecordWriter &P) { P.U16(9000).U16(0).U16(0); }}});
  TNvChord Chord(nullptr);
  EXPECT_TRUE(ReadBack(Chord, W));
  EXPECT_TRUE(Chord.Runs().empty());
  EXPECT_EQ(Chord.Start(), 128);
}

TEST(ChordRecord, AssignCopiesRunsAndStructure)
{
  TRecordWriter W;
  WriteChordRecord(W, 4, SampleChord());
  TNvChord Source(nullptr);
  ASSERT_TRUE(ReadBack(Source, W));
  // Grows the list from five values to eight, so the copy has to follow the current length and not
  // the one that was loaded.
  Source.SetStructureLength(8);
  TNvChord Copy(nullptr);
  Copy.Assign(Source);
  EXPECT_EQ(Copy.Runs(), Source.Runs()) << "a copied chord symbol keeps its text";
  EXPECT_EQ(Copy.Structure(), Source.Structure());
  EXPECT_EQ(Copy.Structure().size(), 8u);
  EXPECT_EQ(Copy.FontName(), "Arial");
  EXPECT_EQ(Copy.Color(), 0x123456u);
}

// The counts go into the block at offsets 8 and 10 and also decide how many entries are added, so
// both always agree. Fret 1 holds the single nonzero value; string 0 holds 255, and the last byte
// of an entry runs 1 to 4 and repeats, so string 3 gets 4.
TFrameRecord SampleFrame(uint8_t Strings, uint8_t Frets)
{
  TFrameRecord F;
  F.Block.U16(0, 64).U8(6, 0x01).U8(8, Strings).U8(9, 24).U8(10, Frets).U8(11, 2);
  F.Raw = {7, 7, 7};
  for (uint8_t I = 0; I < Frets; ++I)
    F.Frets.push_back(I == 1 ? 1 : 0);
  for (uint8_t I = 0; I < Strings; ++I)
    F.Strings.push_back({0, uint8_t(I == 0 ? 255 : I), uint8_t(I % 4 + 1)});
  F.FontName = "Arial";
  return F;
}

TEST(FrameRecord, EveryVersionGate)
{
  for (uint16_t Version : {0, 1, 2, 3, 4, 5, 8}) {
    SCOPED_TRACE("version " + std::to_string(Version));
    auto FrameItem = LoadWritten<TNvFrame>(Version, SampleFrame(6, 4), WriteFrameRecord);
    TNvFrame &Frame = *FrameItem;
    // The block alone sets the list sizes. At version 1 there are already 4 frets and 6 strings,
    // filled with zeros, because their values are stored from versions 3 and 4 on. Without a block
    // the five default frets remain.
    const size_t Frets = Version >= 1 ? 4 : 5, Strings = Version >= 1 ? 6 : 0;
    EXPECT_EQ(Frame.FretValues().size(), Frets) << "resized to the block's fret count";
    EXPECT_EQ(Frame.StringEntries().size(), Strings);
    EXPECT_EQ(Frame.RawBlock().size(), Version > 1 ? 3u : 0u);
    EXPECT_EQ(Frame.GetLineValue(1), Version > 2 ? 1 : 0);
    EXPECT_EQ(Frame.GetEntry(0)[1], Version > 3 ? 255 : 0);
    EXPECT_EQ(Frame.GetEntry(3)[2], Version > 3 ? 4 : 0);
    EXPECT_EQ(Frame.FontName(), Version > 4 ? "Arial" : "");
  }
}

TEST(FrameRecord, DefaultsAndGuardedLookups)
{
  TNvFrame Frame(nullptr);
  EXPECT_EQ(Frame.FretCount(), 5);
  EXPECT_EQ(Frame.GetU8(9), 24);
  EXPECT_EQ(Frame.FretValues(), std::vector<uint8_t>(5, 0));
  // A nonzero marker in the first fret separates the fallback to it from a plain zero answer for
  // an index out of range.
  Frame.FretValues()[0] = 9;
  EXPECT_EQ(Frame.GetLineValue(7), 9) << "beyond the frets: the first";
  EXPECT_EQ(Frame.GetLineValue(-1), 9);
  EXPECT_EQ(Frame.GetEntry(0), (TNvFrame::TStringEntry{0, 0, 0})) << "no strings: all zero";

  TRecordWriter W;
  // Reads into the frame already in use, so its five frets and the marker 9 must go. With both
  // lists empty there is no first entry to fall back on, and the lookups answer zero.
  WriteFrameRecord(W, 5, SampleFrame(0, 0));
  ASSERT_TRUE(ReadBack(Frame, W));
  EXPECT_EQ(Frame.GetLineValue(0), 0) << "no frets: nothing to read past";
  EXPECT_EQ(Frame.GetEntry(3), (TNvFrame::TStringEntry{0, 0, 0}));
  EXPECT_EQ(GetObjectPage(Frame), 0) << "a diagram has no page word inside its block";
}

TEST(FrameRecord, AssignCopiesFretsStringsAndRawBlock)
{
  TRecordWriter W;
  // Seven frets differ from the five a new frame starts with, so a copy that kept its own length
  // would fail.
  WriteFrameRecord(W, 5, SampleFrame(6, 7));
  TNvFrame Source(nullptr);
  ASSERT_TRUE(ReadBack(Source, W));
  TNvFrame Copy(nullptr);
  Copy.Assign(Source);
  EXPECT_EQ(Copy.FretCount(), 7);
  EXPECT_EQ(Copy.FretValues(), Source.FretValues()) << "barres are not lost";
  EXPECT_EQ(Copy.GetLineValue(6), 0);
  EXPECT_EQ(Copy.GetLineValue(1), 1);
  EXPECT_EQ(Copy.StringEntries(), Source.StringEntries());
  EXPECT_EQ(Copy.RawBlock(), Source.RawBlock());
  EXPECT_EQ(Copy.FontName(), "Arial");
}

TEST(BendRecord, GatesDefaultsAndCopy)
{
  TNvBend Default(nullptr);
  EXPECT_EQ(Default.Size(), 100);
  EXPECT_EQ(Default.ItemType(), itBend);
  TBendRecord B;
  // The stored size of 80 differs from the default of 100, so the check on Size proves that the
  // block was really read.
  B.Block.U8(0, 3).U16(2, 64).U16(4, 40).U16(10, 96).I16(14, -8).U8(18, 0x02).U8(19, 80);
  B.FontName = "Arial";
  B.Text = "full";
  struct Case
  {
    uint16_t Version;
    const char *Font;
    const char *Text;
  };
  for (const Case &C : {Case{1, "", ""}, Case{2, "Arial", ""}, Case{3, "Arial", "full"}}) {
    auto BendItem = LoadWritten<TNvBend>(C.Version, B, WriteBendRecord);
    TNvBend &Bend = *BendItem;
    EXPECT_EQ(Bend.BendKind(), 3);
    EXPECT_EQ(Bend.Height(), 96);
    EXPECT_EQ(Bend.YOffset(), -8);
    EXPECT_EQ(Bend.Size(), 80);
    EXPECT_EQ(Bend.FontName(), C.Font);
    EXPECT_EQ(Bend.Text(), C.Text);
    // Copying at each version also covers the sparse cases: at version 1 the copy has empty
    // strings yet still takes the first width of 40 from the block.
    TNvBend Copy(nullptr);
    Copy.Assign(Bend);
    EXPECT_EQ(Copy.Text(), C.Text);
    EXPECT_EQ(Copy.FirstWidth(), 40);
  }
}

} // namespace
} // namespace nv
