// Record framing: fixed blocks of every size, versions, lengths checked
// against the enclosing record and the file, counts against the bytes left,
// nesting, and the item entries of containers.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "model/items/NvMark.h"
#include "model/native/NvRecordReader.h"
#include "support/FakeItemOwner.h"
#include "support/ItemRecordWriters.h"
#include "support/RecordWriter.h"

namespace nv {
namespace {

using test::TFakeItemOwner;
using test::TFixedBlock;
using test::TRecordWriter;

// Writes records byte by byte, reads them back through ReadRecord and the count and entry readers,
// and checks the values and where the stream stands afterwards. A record is a 4-byte length, a
// 2-byte version, a 2-byte block size, the block, then parts gated by version; version 0 has no
// block. Counting fills blocks with 1, 2, 3 and so on, and ReadEightByteRecord gathers the outcome
// of one read in a TRead. Several tests put 0x77 or another record behind the one under test,
// since a reader that stops in the wrong place gets a wrong value there.
TFixedBlock Counting(size_t Size)
{
  TFixedBlock Block(Size);
  for (size_t I = 0; I < Size; ++I)
    Block.U8(I, static_cast<uint8_t>(I + 1));
  return Block;
}

// Reads one record into an 8-byte block preset to 0xAA; answers the block.
struct TRead
{
  // Preset to 0xAA, a value the counting blocks used here do not reach, so a byte that still holds
  // it was not read.
  std::array<uint8_t, 8> Block;
  // The return value of ReadRecord: false when the record broke off, in which case the fields read
  // before the failure keep their values.
  bool Complete;
  // Filled in by the body callback only, so it stays 0, like Size, when the read fails before the
  // body runs.
  uint16_t Version = 0;
  uint16_t Size = 0;
  int64_t End = 0;
};

TRead ReadEightByteRecord(TStream &S, const TNvRecordBody &Body = {})
{
  TRead Result;
  Result.Block.fill(0xAA);
  // The callback runs before ReadRecord returns, and it notes version and size first, so both are
  // known even if Body then fails.
  Result.Complete = ReadRecord(S, Result.Block, [&](TNvRecord &R) {
    Result.Version = R.Version();
    Result.Size = R.BlockSize();
    // Most callers have nothing to read after the block, so an empty Body is allowed and must be
    // tested before the call.
    if (Body)
      Body(R);
  });
  Result.End = S.Position();
  return Result;
}

TEST(RecordFraming, FixedBlocksOfEverySize)
{
  struct Case
  {
    size_t Stored;
    std::array<uint8_t, 8> Expected;
  };
  const Case Cases[] = {
      {8, {1, 2, 3, 4, 5, 6, 7, 8}},
      {12, {1, 2, 3, 4, 5, 6, 7, 8}},               // longer: the rest is skipped
      {3, {1, 2, 3, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}}, // shorter: defaults stay
      {0, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
  };
  for (const Case &C : Cases) {
    TRecordWriter W;
    // Gate 0 is open from version 1 on. The part must be found behind a block of any size: with 12
    // bytes stored, the four that do not fit have to be passed over before 0xBEEF is read.
    W.Record(1, Counting(C.Stored), {{0, [](TRecordWriter &W) { W.U16(0xBEEF); }}});
    W.U8(0x77);
    TMemoryStream S = W.Stream();
    uint16_t Part = 0;
    const TRead R = ReadEightByteRecord(S, [&](TNvRecord &Rec) { Part = Rec.Stream().ReadU16(); });
    EXPECT_TRUE(R.Complete);
    EXPECT_EQ(R.Block, C.Expected) << C.Stored;
    EXPECT_EQ(R.Size, C.Stored);
    EXPECT_EQ(Part, 0xBEEF) << "the part after a block of " << C.Stored;
    EXPECT_EQ(S.ReadU8(), 0x77);
  }
}

TEST(RecordFraming, VersionZeroHasNoBlockButIsSkippedByItsLength)
{
  TRecordWriter W;
  W.BeginRecord();
  // Version 0 is followed directly by ten other bytes. Were they taken for a block, Block[0] would
  // turn 0 instead of staying 0xAA.
  W.U16(0).Zeros(10);
  W.EndRecord().U8(0x77);
  TMemoryStream S = W.Stream();
  const TRead R = ReadEightByteRecord(S);
  EXPECT_TRUE(R.Complete);
  EXPECT_EQ(R.Version, 0);
  EXPECT_EQ(R.Block[0], 0xAA);
  EXPECT_EQ(S.ReadU8(), 0x77);
}

TEST(RecordFraming, GatesFollowTheVersion)
{
  for (uint16_t Version = 1; Version <= 4; ++Version) {
    TRecordWriter W;
    W.Record(Version, Counting(8),
             {{1, [](TRecordWriter &W) { W.U8(1); }},
              {2, [](TRecordWriter &W) { W.U8(2); }},
              {3, [](TRecordWriter &W) { W.U8(3); }}});
    TMemoryStream S = W.Stream();
    int Parts = 0;
    ReadEightByteRecord(S, [&](TNvRecord &R) {
      // A gate is open for versions above its number. Version 3 has parts 1 and 2 but not 3, so
      // Parts ends at 2. The parts lie in gate order, so they have to be read in that order.
      for (uint16_t Gate = 1; Gate <= 3; ++Gate)
        if (R.Has(Gate)) {
          EXPECT_EQ(R.Stream().ReadU8(), Gate);
          ++Parts;
        }
    });
    EXPECT_EQ(Parts, Version - 1);
  }
}

TEST(RecordFraming, AFailureInsideARecordKeepsWhatWasReadAndMovesToItsEnd)
{
  TRecordWriter W;
  // The part holds three bytes: the U16 uses two of them, which leaves one for a read that needs
  // four.
  W.Record(2, Counting(8), {{1, [](TRecordWriter &W) { W.U16(5).U8(9); }}});
  W.U8(0x77);
  TMemoryStream S = W.Stream();
  uint16_t First = 0;
  uint32_t Second = 0;
  const TRead R = ReadEightByteRecord(S, [&](TNvRecord &Rec) {
    First = Rec.Stream().ReadU16();
    Second = Rec.Stream().ReadU32(); // only one byte is left in the record
  });
  EXPECT_FALSE(R.Complete);
  EXPECT_EQ(R.Block[7], 8);
  EXPECT_EQ(First, 5);
  // The failed read throws inside the body before the assignment, and ReadRecord turns the
  // exception into a false result.
  EXPECT_EQ(Second, 0u);
  EXPECT_EQ(S.ReadU8(), 0x77) << "the next record is not touched";
}

TEST(RecordFraming, ATruncatedRecordIsReadUpToTheEndOfTheFile)
{
  TRecordWriter W;
  W.Record(2, Counting(8), {{1, [](TRecordWriter &W) { W.U32(0x01020304); }}});
  // The whole record takes 4 + 2 + 2 + 8 + 4 = 20 bytes. The cuts at 18, 12, 7 and 5 fall in the
  // part, the block, the block size and the version.
  for (size_t Cut : {W.Size() - 2, size_t(12), size_t(7), size_t(5)}) {
    std::vector<uint8_t> Bytes(W.Data().begin(), W.Data().begin() + long(Cut));
    TMemoryStream S(Bytes);
    uint32_t Part = 0;
    const TRead R = ReadEightByteRecord(S, [&](TNvRecord &Rec) { Part = Rec.Stream().ReadU32(); });
    EXPECT_FALSE(R.Complete) << Cut;
    EXPECT_EQ(Part, 0u);
    EXPECT_EQ(R.End, int64_t(Cut)) << "the reader stands at the end of the data";
    // A block cut short is not taken at all.
    EXPECT_EQ(R.Block[0], Cut >= 14 ? 1 : 0xAA) << Cut;
  }
  TMemoryStream Empty;
  std::array<uint8_t, 8> Block{};
  // Without a length there is no record to leave early, so the exception reaches the caller
  // instead of becoming a false result.
  EXPECT_THROW(ReadRecord(Empty, Block, {}), EReadError) << "no length at all";
}

TEST(RecordFraming, ALengthPastTheParentIsCutAtTheParentsEnd)
{
  // Parent { block; child with a length far beyond the parent; u16 tail }, then a sibling.
  TRecordWriter W;
  W.BeginRecord();
  W.VersionedBlock(2, Counting(8));
  const size_t Child = W.BeginRecord();
  W.VersionedBlock(1, Counting(8));
  W.EndRecord();
  W.U16(0x1234);
  W.EndRecord();
  // Patched after both records are closed, so that the false length is what stays in the data.
  W.PatchI32(Child, 1000);
  W.Record(1, Counting(8));
  TMemoryStream S = W.Stream();
  TRead Inner;
  bool TailRead = false;
  const TRead Outer = ReadEightByteRecord(S, [&](TNvRecord &R) {
    // The child's own block is intact, so it reads as complete. Its cut length still covers the
    // parent's two tail bytes, and leaving the child moves past them.
    Inner = ReadEightByteRecord(R.Stream());
    EXPECT_EQ(Inner.End, R.End()) << "the child ends where its parent does";
    // Throws, as the parent has no bytes left, so the line after it is not reached.
    R.Stream().ReadU16();
    TailRead = true;
  });
  EXPECT_TRUE(Inner.Complete);
  EXPECT_EQ(Inner.Block[0], 1);
  EXPECT_FALSE(Outer.Complete) << "nothing is left for the parent's tail";
  EXPECT_FALSE(TailRead);
  const TRead Sibling = ReadEightByteRecord(S);
  EXPECT_TRUE(Sibling.Complete);
  EXPECT_EQ(Sibling.Block[7], 8);
}

TEST(RecordFraming, ANegativeLengthAbandonsTheEnclosingRecord)
{
  TRecordWriter W;
  W.BeginRecord();
  W.VersionedBlock(2, Counting(8));
  // A negative length gives no place to continue from, so the error leaves the child's ReadRecord
  // and ends the parent's, which still knows its own end.
  W.I32(-20).Zeros(6);
  W.EndRecord();
  W.Record(1, Counting(8));
  TMemoryStream S = W.Stream();
  const TRead Outer = ReadEightByteRecord(S, [](TNvRecord &R) {
    std::array<uint8_t, 8> Block{};
    ReadRecord(R.Stream(), Block, {});
  });
  EXPECT_FALSE(Outer.Complete);
  EXPECT_EQ(Outer.Block[0], 1);
  EXPECT_TRUE(ReadEightByteRecord(S).Complete) << "the next record reads normally";

  TMemoryStream Alone(W.Data());
  // Steps over the outer length, version, block size and block to the child's length at offset 16.
  // Read from a plain stream, it has no enclosing record to absorb the error.
  Alone.SetPosition(4 + 2 + 2 + 8);
  std::array<uint8_t, 8> Block{};
  EXPECT_THROW(ReadRecord(Alone, Block, {}), ERecordError);
}

TEST(RecordFraming, DeepNestingIsSkippedNotFollowed)
{
  // Ten levels more than the reader follows, so the limit is sure to be met.
  constexpr int Levels = kMaxRecordDepth + 10;
  TRecordWriter W;
  for (int I = 0; I < Levels; ++I) {
    W.BeginRecord();
    W.VersionedBlock(2, Counting(8));
  }
  for (int I = 0; I < Levels; ++I)
    W.EndRecord();
  W.U8(0x77);
  TMemoryStream S = W.Stream();
  int Deepest = 0;
  // A named std::function, because the callback has to pass itself on to the next level.
  std::function<void(TNvRecord &)> Nest = [&](TNvRecord &R) {
    Deepest = std::max(Deepest, R.Stream().Depth());
    if (R.BytesLeft() > 0)
      ReadEightByteRecord(R.Stream(), Nest);
  };
  EXPECT_TRUE(ReadEightByteRecord(S, Nest).Complete);
  // The body does not run below the limit. Deeper records are passed over by length, and the
  // outermost one still counts as complete.
  EXPECT_EQ(Deepest, kMaxRecordDepth);
  EXPECT_EQ(S.ReadU8(), 0x77);
}

TEST(RecordFraming, TheRecordStreamCarriesTheDocumentsContext)
{
  TMemoryStream Plain;
  EXPECT_EQ(StreamDocumentVersion(Plain), kCurrentDocumentVersion);
  EXPECT_EQ(StreamCodePage(Plain), kDefaultCodePage);
  TNvRecordStream Records(Plain, 1024, 1251);
  EXPECT_EQ(StreamDocumentVersion(Records), 1024);
  EXPECT_EQ(StreamCodePage(Records), 1251u);
  // A record stream is for reading only.
  EXPECT_THROW(Records.WriteU8(1), EWriteError);
}

TEST(RecordCounts, CountsAreCheckedAgainstTheLimitAndTheBytesLeft)
{
  // A count above the limit is a bad count; one that the bytes left cannot
  // hold is a record or file that ends too early.
  enum TOutcome
  {
    Accepted,
    TooMany,
    PastTheEnd
  };
  struct Case
  {
    uint16_t Count;
    size_t Bytes;
    uint16_t Max;
    TOutcome Outcome;
  };
  // The items are two bytes wide. 10000 of them fill 20000 bytes and just pass; 10001 have their
  // bytes but break the limit; 4 would need 8 bytes where 6 are left.
  const Case Cases[] = {{10000, 20000, 10000, Accepted}, {10001, 20002, 10000, TooMany},
                        {3, 6, 10000, Accepted},         {4, 6, 10000, PastTheEnd},
                        {0, 0, 10000, Accepted},         {5, 10, 4, TooMany}};
  for (const Case &C : Cases) {
    TRecordWriter W;
    W.U16(C.Count).Zeros(C.Bytes);
    TMemoryStream S = W.Stream();
    if (C.Outcome == Accepted)
      EXPECT_EQ(ReadCount(S, 2, "bad", C.Max), C.Count);
    else if (C.Outcome == TooMany)
      EXPECT_THROW(ReadCount(S, 2, "bad", C.Max), ERecordError) << C.Count;
    else
      EXPECT_THROW(ReadCount(S, 2, "bad", C.Max), EReadError) << C.Count;
  }
  TRecordWriter W;
  W.WordList(std::vector<uint16_t>{1, 2, 0xFFFF}).U16(9).U16(1);
  TMemoryStream S = W.Stream();
  EXPECT_EQ(ReadWordList(S), (std::vector<uint16_t>{1, 2, 0xFFFF}));
  EXPECT_THROW(ReadWordList(S), EReadError) << "nine words in two bytes";
}

TEST(RecordEntries, AnEntryOfNoClassIsSkippedAndCounted)
{
  test::TMarkRecord Clef;
  Clef.Block.U8(0, 1);
  test::TMarkRecord Fermata;
  Fermata.Block.U8(0, 3);
  TRecordWriter W;
  // A list of entries starts with a 16-bit count, and each entry is a type byte followed by a
  // record. The count includes the entry that has no class.
  W.U16(3).Bytes(test::MarkEntry(itClef, 1, Clef));
  W.U8(5).Record(1, TFixedBlock(6)); // no class: skipped by its length
  W.Bytes(test::MarkEntry(itFermata, 1, Fermata));
  for (const bool InMeasure : {false, true}) {
    TMemoryStream S = W.Stream();
    TNvRecordStream Records(S);
    auto Container = InMeasure ? std::make_unique<TFakeItemOwner>()
                               : std::make_unique<TFakeItemOwner>(itNone, false);
    ReadItemEntries(Records, *Container, "Error reading items");
    ASSERT_EQ(Container->Items.Count(), 2) << "the items after it stay";
    EXPECT_EQ(Container->Items.Items(1)->ItemType(), itFermata);
    // The kind comes from byte 0 of the mark's block, set to 3 above. The cast relies on the type
    // checked in the line before.
    EXPECT_EQ(static_cast<TNvMark *>(Container->Items.Items(1))->Kind(), 3);
    EXPECT_EQ(Records.Position(), int64_t(W.Size()));
    EXPECT_EQ(Records.UnknownItems(), 1);
    EXPECT_FALSE(Records.Damaged());
  }
  {
    TMemoryStream S = W.Stream();
    TNvRecordStream Records(S);
    TFakeItemOwner Picky;
    // The filter turns down the clef, whose class is known, so only type 5 adds to UnknownItems.
    ReadItemEntries(Records, Picky, "", [](uint8_t T) { return T == itFermata; });
    ASSERT_EQ(Picky.Items.Count(), 1) << "what is not accepted is skipped";
    EXPECT_EQ(Picky.Items.Items(0)->ItemType(), itFermata);
    EXPECT_EQ(Records.UnknownItems(), 1) << "a known type not accepted here is not counted";
  }
}

} // namespace
} // namespace nv
