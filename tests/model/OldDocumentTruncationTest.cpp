// Older documents cut anywhere load what they hold or fail with a message,
// never crash or hang; a second staff, a tie, a tuplet, a grace group and a
// second part record make every kind of record reachable. The same
// documents are the fuzz target's seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

#include "layout/NvCalcPools.h"
#include "model/OldDocumentFixture.h"
#include "support/RecordWriter.h"

namespace nv::test {
namespace {

// The every-record document with more of the format: note heads and a
// percussion map in the header, a tie into a second measure, a tuplet, a
// grace group, a second staff and a second part record with page objects.
TOldDocument RichDocument(const TVariant &Variant)
{
  TOldDocument D = EveryRecordDocument(Variant);
  const uint16_t V = D.EffectiveVersion();
  D.Header.NoteHeads = {{"Cross", {1, 2, 3}, {"x"}}};
  D.Header.Percussion = {{{35, 1, 2, 3, 4, 5, 6, 7, 8}, "Kick"}};
  D.Header.Strings = {"one"};
  TOldMeasure &First = D.Parts[0].Staves[0].Measures[0];
  First.Notes[0].Attached.push_back(OldTieRecord(151, 0, 1, 0));
  First.Notes[0].Attached.push_back(OldGraceRecord(V, 0xA0, 32, {{5, 1, 0}}));
  First.Others.push_back(OldTupletRecord(V, 0, 3, 64, 0, 2, {1, 2, 3}));
  TOldMeasure Second;
  Second.Notes.push_back({OldNoteRecord(V, {.Start = 0, .Value = 128, .Length = 128})});
  D.Parts[0].Staves[0].Measures.push_back(Second);
  D.Parts[0].Staves.push_back(OldStaff({TOldMeasure()}));
  D.Parts[0].Rows = {{.Left = 1, .StaffOffsets = {0, 2}}};
  D.Parts.push_back(OldPart({OldStaff({Second})}));
  TBytes Arc(35, 0);
  Arc[0] = 0x42;
  TBytes Image(12, 0);
  Image[0] = 0x3E;
  D.Parts[1].PageObjects = {{Arc, {}}, {Image, Written([](TRecordWriter &W) {
                                          W.U16(1).U16(256).I32(3).Bytes(TBytes{1, 2, 3});
                                        })}};
  return D;
}

class OldDocumentTruncationTest : public OldDocumentFixture
{
protected:
  // The positions where a cut can change what the reader does: the start of
  // every read of the whole document and of every stretch it skips, and one
  // byte further. A cut deeper inside one read or skip leaves it short as
  // that byte does, so it reaches the same record in the same state.
  std::set<size_t> CutPoints(const TBytes &Bytes)
  {
    class TReadLog : public TMemoryStream
    {
    public:
      using TMemoryStream::TMemoryStream;
      int64_t Read(void *Buffer, int64_t Count) override
      {
        const int64_t Start = Position();
        const int64_t Done = TMemoryStream::Read(Buffer, Count);
        Starts.insert(Start);
        Starts.insert(Start + std::max<int64_t>(Done, 0));
        return Done;
      }
      std::set<int64_t> Starts{0};
    };
    TReadLog Stream(Bytes);
    LoadNativeDocument(Score, Stream);
    std::set<size_t> Cuts;
    for (const int64_t Start : Stream.Starts)
      for (const int64_t Cut : {Start, Start + 1})
        if (Cut < static_cast<int64_t>(Bytes.size()))
          Cuts.insert(static_cast<size_t>(Cut));
    return Cuts;
  }
};

TEST_F(OldDocumentTruncationTest, EveryTruncationLoadsOrFailsWithAMessage)
{
  const std::set<std::string> Messages = {kNotDocumentMessage, kDamagedDocumentMessage};
  // What was read is laid out, without the empty measures that fill a page.
  Score.SetAutoMeasure(false);
  for (const TVariant &Variant : kVariants) {
    SCOPED_TRACE(testing::Message() << "version " << Variant.Version);
    const TBytes Bytes = WriteOldDocumentBytes(RichDocument(Variant));
    ASSERT_EQ(Load(Bytes), "");
    ASSERT_EQ(Piece()->PartCount(), 2);
    const std::set<size_t> Cuts = CutPoints(Bytes);
    for (const size_t Size : Cuts) {
      SCOPED_TRACE(Size);
      const std::string Message = Load(TBytes(Bytes.begin(), Bytes.begin() + long(Size)));
      ASSERT_TRUE(Messages.count(Message)) << Message;
      EXPECT_NE(Message, "") << "a cut document says so";
      EXPECT_EQ(Score.UpdateLock(), 0);
      // What was read can be laid out: every part has a staff and a measure.
      for (int P = 0; P < (Piece() ? Piece()->PartCount() : 0); ++P) {
        EXPECT_GE(Part(P)->StaffCount(), 1);
        EXPECT_GE(Part(P)->MeasureCount(), 1);
      }
    }
    // Every load lays out into the column records of the loads before: the
    // records are fewer than the loads (each load lays out dozens).
    EXPECT_LT(Score.LayoutPools().ColumnsCreated(), Cuts.size());
  }
}

// The fuzz target's seeds: each loads whole. With NV_WRITE_FUZZ_SEEDS set to
// a folder (tests/fuzz/seeds/fuzz_old_reader), they are also written there.
TEST_F(OldDocumentTruncationTest, FuzzSeedsLoadWhole)
{
  const char *Folder = std::getenv("NV_WRITE_FUZZ_SEEDS");
  for (const TVariant &Variant : {kVariants[0], kVariants[2], kVariants[5], kVariants[10]}) {
    const std::string Name = "rich_" + std::to_string(Variant.Version);
    SCOPED_TRACE(Name);
    const TBytes Bytes = WriteOldDocumentBytes(RichDocument(Variant));
    EXPECT_EQ(Load(Bytes), "");
    if (Folder && *Folder)
      std::ofstream(std::string(Folder) + "/" + Name, std::ios::binary)
          .write(reinterpret_cast<const char *>(Bytes.data()), std::streamsize(Bytes.size()));
  }
}

} // namespace
} // namespace nv::test
