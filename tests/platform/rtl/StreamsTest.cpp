// Byte streams: short reads at the end, positions beyond the end, typed
// little-endian fields and the errors of the checked forms.
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "support/TempDir.h"

#include <memory>

namespace nv {
namespace {

// Each int is cut to its low eight bits, so the tests can list literals such as 0xFB without
// casts.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
  std::vector<uint8_t> out;
  for (const int v : values)
    out.push_back(static_cast<uint8_t>(v));
  return out;
}

using test::TempDir;

// Memory and file streams must behave alike; each case runs on both.
class StreamKinds : public testing::TestWithParam<bool>
{
protected:
  // A stream holding content, positioned at its start.
  TStream &Make(const std::vector<uint8_t> &content)
  {
    if (!GetParam()) {
      // Assigning FStream destroys the stream of an earlier call, so a reference from a previous
      // Make dangles once Make runs again.
      FStream = std::make_unique<TMemoryStream>(content);
    } else {
      auto file = std::make_unique<TFileStream>(FDir / "data.bin", fmCreate);
      file->WriteBytes(content);
      // Writing leaves the position behind the content; without the rewind the first read of the
      // file kind would find nothing.
      file->SetPosition(0);
      FStream = std::move(file);
    }
    return *FStream;
  }

  // Declared before FStream because members are destroyed in reverse order: the stream goes first,
  // and its file is closed before the directory object is torn down.
  TempDir FDir;
  std::unique_ptr<TStream> FStream;
};

TEST_P(StreamKinds, ReadIsShortAtTheEndAndEmptyBeyondIt)
{
  TStream &s = Make(Bytes({1, 2, 3, 4, 5}));
  uint8_t buffer[8] = {};
  EXPECT_EQ(s.Read(buffer, 3), 3);
  // Eight bytes are asked for but only two are left, so the count is 2 and bytes 4 and 5 land at
  // the start of the buffer.
  EXPECT_EQ(s.Read(buffer, 8), 2);
  EXPECT_EQ(buffer[0], 4);
  EXPECT_EQ(buffer[1], 5);
  EXPECT_EQ(s.Read(buffer, 8), 0);
  EXPECT_EQ(s.Position(), 5);

  // Seeking past the end succeeds and does not grow the stream: the size stays 5, and the empty
  // read leaves the position at 100.
  EXPECT_EQ(s.Seek(100, soFromBeginning), 100);
  EXPECT_EQ(s.Read(buffer, 4), 0);
  EXPECT_EQ(s.Position(), 100);
  EXPECT_EQ(s.Size(), 5);
  // A negative count reads nothing and is no error.
  EXPECT_EQ(s.Read(buffer, -1), 0);
}

TEST_P(StreamKinds, SeekOrigins)
{
  TStream &s = Make(Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(s.Seek(4, soFromBeginning), 4);
  EXPECT_EQ(s.Seek(3, soFromCurrent), 7);
  EXPECT_EQ(s.Seek(-2, soFromCurrent), 5);
  EXPECT_EQ(s.Seek(-1, soFromEnd), 9);
  // Each byte equals its index, so the value read also proves where the seek landed.
  EXPECT_EQ(s.ReadU8(), 9);
  // Offsets from the end add to the size: 10 + 6 = 16.
  EXPECT_EQ(s.Seek(6, soFromEnd), 16);
  s.SetPosition(2);
  EXPECT_EQ(s.Position(), 2);
  // Before the start, or beyond 64 bits: an error, the position unchanged.
  EXPECT_THROW(s.Seek(-3, soFromCurrent), EReadError);
  // 10 - 11 gives -1, one before the start.
  EXPECT_THROW(s.Seek(-11, soFromEnd), EReadError);
  // From position 2 the sum does not fit into int64_t, so it has to be caught rather than wrap.
  EXPECT_THROW(s.Seek(INT64_MAX, soFromCurrent), EReadError);
  EXPECT_EQ(s.Position(), 2);
}

TEST_P(StreamKinds, TypedFieldsAreLittleEndian)
{
  // Split in reading order: FB, 34 12, 78 56 34 12, FF, FE FF, FE FF FF FF, AB CD. That is 1 + 2 +
  // 4 + 1 + 2 + 4 + 2 = 16 bytes, the final position.
  TStream &s = Make(Bytes({0xFB, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF,
                           0xFF, 0xFF, 0xAB, 0xCD}));
  EXPECT_EQ(s.ReadU8(), 0xFB);
  EXPECT_EQ(s.ReadU16(), 0x1234);
  EXPECT_EQ(s.ReadU32(), 0x12345678u);
  EXPECT_EQ(s.ReadI8(), -1);
  EXPECT_EQ(s.ReadI16(), -2);
  EXPECT_EQ(s.ReadI32(), -2);
  EXPECT_EQ(s.ReadBytes(2), Bytes({0xAB, 0xCD}));
  EXPECT_EQ(s.Position(), 16);
}

TEST_P(StreamKinds, CheckedReadsThrowOnShortTryReadsKeepTheValue)
{
  TStream &s = Make(Bytes({1, 2, 3}));
  uint8_t buffer[4] = {};
  EXPECT_THROW(s.ReadBuffer(buffer, 4), EReadError);

  // The position is set again before each new group, so nothing here depends on where a failed
  // checked read leaves it.
  s.SetPosition(2);
  EXPECT_THROW(s.ReadU16(), EReadError);
  s.SetPosition(2);
  uint16_t word = 0xBEEF;
  EXPECT_FALSE(s.TryReadU16(word));
  EXPECT_EQ(word, 0xBEEF);
  int32_t value = 77;
  // No rewind is needed: at most one byte is left, too few for four whether or not the failed try
  // moved the position.
  EXPECT_FALSE(s.TryReadI32(value));
  EXPECT_EQ(value, 77);

  s.SetPosition(1);
  EXPECT_TRUE(s.TryReadU16(word));
  // Bytes 2 and 3 with the low one first make 0x0302.
  EXPECT_EQ(word, 0x0302);

  s.SetPosition(1);
  EXPECT_THROW(s.ReadBytes(3), EReadError);
  s.SetPosition(1);
  // The same shortage that makes ReadBytes throw only shortens the result of ReadAtMost.
  EXPECT_EQ(s.ReadAtMost(1000), Bytes({2, 3}));
}

TEST_P(StreamKinds, HugeCountsReadOnlyWhatIsThere)
{
  // A damaged count from a file must not reserve memory for itself.
  TStream &s = Make(Bytes({9, 8, 7}));
  EXPECT_EQ(s.ReadAtMost(int64_t{1} << 60), Bytes({9, 8, 7}));
  s.SetPosition(0);
  EXPECT_THROW(s.ReadBytes(int64_t{1} << 60), EReadError);
}

TEST_P(StreamKinds, ReadsOfEveryLengthGetEveryByte)
{
  // Reads of unknown length take chunks that grow as they go: lengths on and
  // beside the chunks' ends, and one of many chunks.
  for (const size_t size : {4095, 4096, 4097, 12288, 12289, 200000}) {
    std::vector<uint8_t> content(size);
    // i * 7 alone repeats every 256 bytes, so a swapped or doubled 4096-byte block would look
    // right; i / 251 shifts the pattern and makes such blocks differ.
    for (size_t i = 0; i < size; ++i)
      content[i] = static_cast<uint8_t>(i * 7 + i / 251);
    TStream &s = Make(content);
    EXPECT_EQ(s.ReadAtMost(int64_t{1} << 40), content) << size;
    s.SetPosition(1);
    // Starting at 1 moves the reads off the block boundaries, and size - 1 is exactly what is
    // left, so the checked form must not throw.
    EXPECT_EQ(s.ReadBytes(static_cast<int64_t>(size) - 1),
              std::vector<uint8_t>(content.begin() + 1, content.end()))
        << size;
  }
}

TEST_P(StreamKinds, WritingBeyondTheEndFillsTheGapWithZeros)
{
  TStream &s = Make({});
  s.WriteU16(0xA1B2);
  // The first write filled bytes 0 and 1; the next starts at 5, so 2 to 4 are the gap and the size
  // becomes 5 + 4 = 9.
  s.SetPosition(5);
  s.WriteI32(-2);
  EXPECT_EQ(s.Size(), 9);
  s.SetPosition(0);
  EXPECT_EQ(s.ReadBytes(9), Bytes({0xB2, 0xA1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));

  s.SetSize(3);
  EXPECT_EQ(s.Size(), 3);
  // The read had left the position at 9; shrinking pulls it back to the new end.
  EXPECT_EQ(s.Position(), 3);
}

TEST_P(StreamKinds, CopyFrom)
{
  TStream &s = Make(Bytes({1, 2, 3, 4, 5, 6}));
  s.SetPosition(4);
  TMemoryStream all;
  // The source stands at 4, yet all six bytes arrive, so a zero count ignores the current
  // position.
  EXPECT_EQ(all.CopyFrom(s, 0), 6); // 0: everything from the start
  EXPECT_EQ(all.Bytes(), Bytes({1, 2, 3, 4, 5, 6}));

  s.SetPosition(2);
  TMemoryStream part;
  // Any other count starts at the current position: three bytes from index 2, leaving the source
  // at 5.
  EXPECT_EQ(part.CopyFrom(s, 3), 3);
  EXPECT_EQ(part.Bytes(), Bytes({3, 4, 5}));
  // Only one byte is left of the five wanted.
  EXPECT_THROW(part.CopyFrom(s, 5), EReadError);
}

INSTANTIATE_TEST_SUITE_P(Rtl, StreamKinds, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                           // The suffix ends the test name, as in Rtl/StreamKinds.CopyFrom/File,
                           // so a failure shows its stream kind.
                           return info.param ? "File" : "Memory";
                         });

TEST(MemoryStream, LargeWritesAcrossChunksRoundTripThroughAFile)
{
  TempDir dir;
  std::vector<uint8_t> content(200000);
  for (size_t i = 0; i < content.size(); ++i)
    content[i] = static_cast<uint8_t>(i * 7);
  TMemoryStream out(content);
  out.SaveToFile(dir / "big.bin");

  TMemoryStream in;
  in.WriteU8(1); // replaced by the load
  in.LoadFromFile(dir / "big.bin");
  EXPECT_EQ(in.Position(), 0);
  EXPECT_EQ(in.Bytes(), content);
  EXPECT_EQ(in.Memory()[1], 7);

  in.Clear();
  EXPECT_EQ(in.Size(), 0);
  EXPECT_EQ(in.Position(), 0);
}

TEST(FileStream, OpenErrorsNameTheFile)
{
  TempDir dir;
  const std::string missing = dir / "missing.sfd";
  // Caught by hand because the message is checked too, not just the type.
  try {
    TFileStream stream(missing, fmOpenRead);
    FAIL() << "opened a missing file";
  } catch (const EFOpenError &error) {
    EXPECT_NE(error.Message().find(missing), std::string::npos) << error.Message();
    EXPECT_STREQ(error.what(), error.Message().c_str());
  }
  // Creating a file does not create the folders above it.
  EXPECT_THROW(TFileStream(dir / "no/such/folder.sfd", fmCreate), EFOpenError);
  EXPECT_THROW(TFileStream(dir / "", fmOpenRead), EFOpenError); // a folder
  // Every stream error is an Exception for the default handler.
  EXPECT_THROW(TFileStream(missing, fmOpenRead), Exception);
}

TEST(FileStream, ReadOnlyStreamRefusesWrites)
{
  TempDir dir;
  {
    // The inner scope closes the writing stream before the file is opened again for reading.
    TFileStream create(dir / "a.bin", fmCreate);
    create.WriteU32(0x01020304);
  }
  TFileStream stream(dir / "a.bin", fmOpenRead);
  EXPECT_EQ(stream.Size(), 4);
  EXPECT_THROW(stream.WriteU8(1), EWriteError);
  // Reading the full value from the start shows that the refused write neither moved the position
  // nor changed the data.
  EXPECT_EQ(stream.ReadU32(), 0x01020304u);
}

TEST(FileStream, PositionsBeyondFourGigabytes)
{
  TempDir dir;
  TFileStream stream(dir / "sparse.bin", fmCreate);
  // A position cut to 32 bits would wrap to 10 and give a size of 12.
  const int64_t far = (int64_t{1} << 32) + 10;
  stream.SetPosition(far);
  stream.WriteU16(0x4142); // sparse: no real disk use
  EXPECT_EQ(stream.Size(), far + 2);
  stream.SetPosition(far);
  EXPECT_EQ(stream.ReadU16(), 0x4142);
  stream.SetPosition(far - 1);
  // The byte just before the write belongs to the gap and must read as zero.
  EXPECT_EQ(stream.ReadU8(), 0);
}

} // namespace
} // namespace nv
