/*
 * Builds byte streams on a few virtual calls. The base class's field readers, chunked reads and
 * copies reach the data through Read, Write and Seek, so a derived class must supply those three
 * and may replace Size and SetSize. The memory and file streams each keep an FPosition, which Read
 * and Write advance by the bytes moved and Seek sets through SeekTarget. Short transfers come back
 * as byte counts, and callers such as ReadBuffer turn them into exceptions.
 */
#include "platform/rtl/Streams.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace nv {

namespace {

constexpr int64_t kChunk = 64 * 1024;
// The first chunk of a read of unknown length: most are of small files, and
// each chunk is zero-filled before the read fills it.
constexpr int64_t kFirstChunk = 4 * 1024;

} // namespace

// ---------------------------------------------------------------------------
// TStream

int64_t TStream::Size()
{
  // The size is found by seeking to the end and back. A derived class whose Seek asks for Size
  // must therefore override Size, or the two would call each other without end.
  const int64_t here = Position();
  const int64_t end = Seek(0, soFromEnd);
  Seek(here, soFromBeginning);
  return end;
}

void TStream::SetSize(int64_t)
{
  throw EWriteError("Stream size cannot be changed");
}

// With size 100, an offset of -10 from soFromEnd gives 90, while -101 gives -1 and throws. Zero
// and targets past size are accepted.
int64_t TStream::SeekTarget(int64_t offset, TSeekOrigin origin, int64_t current, int64_t size)
{
  int64_t base = 0;
  switch (origin) {
  case soFromBeginning:
    base = 0;
    break;
  case soFromCurrent:
    base = current;
    break;
  case soFromEnd:
    base = size;
    break;
  default:
    throw EReadError("Invalid stream seek origin");
  }
  int64_t target = 0;
  // The overflow is caught while adding, because a signed sum that overflows is undefined and
  // could not be tested afterwards.
  if (__builtin_add_overflow(base, offset, &target))
    throw EReadError("Stream seek out of range");
  if (target < 0)
    throw EReadError("Stream seek before the beginning");
  return target;
}

void TStream::ReadBuffer(void *buffer, int64_t count)
{
  // A zero count never reaches Read. A negative one throws, since Read answers 0 for it.
  if (count != 0 && Read(buffer, count) != count)
    throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void *buffer, int64_t count)
{
  if (count != 0 && Write(buffer, count) != count)
    throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream &source, int64_t count)
{
  if (count < 0)
    throw EReadError("Stream read error");
  // The total comes from Size here, so a source that delivers less than it reports makes
  // ReadBuffer throw.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  // One buffer serves all rounds: 150000 bytes move as 65536, 65536 and 18928.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(count, kChunk)));
  int64_t left = count;
  while (left > 0) {
    const int64_t n = std::min(left, kChunk);
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return count;
}

template <typename T> bool TStream::TryReadLE(T &value)
{
  using U = std::make_unsigned_t<T>;
  uint8_t bytes[sizeof(T)];
  // A short Read still consumes what it delivered: with one byte left in a memory stream, a 16-bit
  // read fails and leaves the position at the end.
  if (Read(bytes, sizeof(T)) != static_cast<int64_t>(sizeof(T)))
    return false;
  // Shifting makes the result independent of the host's byte order: the bytes 34 12 give 0x1234,
  // and FE FF read as int16_t gives -2.
  U bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i)
    bits = static_cast<U>(bits | (static_cast<U>(bytes[i]) << (8 * i)));
  value = static_cast<T>(bits);
  return true;
}

template <typename T> T TStream::ReadLE()
{
  T value{};
  if (!TryReadLE(value))
    throw EReadError("Stream read error");
  return value;
}

template <typename T> void TStream::WriteLE(T value)
{
  using U = std::make_unsigned_t<T>;
  const U bits = static_cast<U>(value);
  uint8_t bytes[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i)
    bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  WriteBuffer(bytes, sizeof(T));
}

uint8_t TStream::ReadU8()
{
  return ReadLE<uint8_t>();
}
uint16_t TStream::ReadU16()
{
  return ReadLE<uint16_t>();
}
uint32_t TStream::ReadU32()
{
  return ReadLE<uint32_t>();
}
int8_t TStream::ReadI8()
{
  return ReadLE<int8_t>();
}
int16_t TStream::ReadI16()
{
  return ReadLE<int16_t>();
}
int32_t TStream::ReadI32()
{
  return ReadLE<int32_t>();
}
bool TStream::TryReadU8(uint8_t &value)
{
  return TryReadLE(value);
}
bool TStream::TryReadU16(uint16_t &value)
{
  return TryReadLE(value);
}
bool TStream::TryReadU32(uint32_t &value)
{
  return TryReadLE(value);
}
bool TStream::TryReadI8(int8_t &value)
{
  return TryReadLE(value);
}
bool TStream::TryReadI16(int16_t &value)
{
  return TryReadLE(value);
}
bool TStream::TryReadI32(int32_t &value)
{
  return TryReadLE(value);
}
void TStream::WriteU8(uint8_t value)
{
  WriteLE(value);
}
void TStream::WriteU16(uint16_t value)
{
  WriteLE(value);
}
void TStream::WriteU32(uint32_t value)
{
  WriteLE(value);
}
void TStream::WriteI8(int8_t value)
{
  WriteLE(value);
}
void TStream::WriteI16(int16_t value)
{
  WriteLE(value);
}
void TStream::WriteI32(int32_t value)
{
  WriteLE(value);
}

void TStream::WriteBytes(std::span<const uint8_t> bytes)
{
  WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// For count 10000 the reads ask for 4096 and then 5904 bytes. If the stream holds only 5000, the
// second delivers 904 and the result ends at 5000 bytes.
std::vector<uint8_t> TStream::ReadChunked(int64_t count)
{
  std::vector<uint8_t> result;
  int64_t left = std::max<int64_t>(count, 0);
  // Chunks double up to kChunk.
  for (int64_t chunk = kFirstChunk; left > 0; chunk = std::min(2 * chunk, kChunk)) {
    const int64_t want = std::min(left, chunk);
    const size_t have = result.size();
    result.resize(have + static_cast<size_t>(want));
    const int64_t got = Read(result.data() + have, want);
    // Cuts off the zero-filled tail that Read did not reach; a negative answer counts as nothing.
    result.resize(have + static_cast<size_t>(std::max<int64_t>(got, 0)));
    // A short answer is taken as the end of the data, so a derived Read has to fill the request
    // whenever more is available.
    if (got < want)
      break;
    left -= got;
  }
  return result;
}

std::vector<uint8_t> TStream::ReadBytes(int64_t count)
{
  std::vector<uint8_t> result = ReadChunked(count);
  if (static_cast<int64_t>(result.size()) != std::max<int64_t>(count, 0))
    throw EReadError("Stream read error");
  return result;
}

std::vector<uint8_t> TStream::ReadAtMost(int64_t count)
{
  return ReadChunked(count);
}

// ---------------------------------------------------------------------------
// TMemoryStream

TMemoryStream::TMemoryStream(std::vector<uint8_t> bytes) : FData(std::move(bytes))
{
}

TMemoryStream::TMemoryStream(const uint8_t *bytes, size_t count) : FData(bytes, bytes + count)
{
}

int64_t TMemoryStream::Read(void *buffer, int64_t count)
{
  const int64_t size = Size();
  // A Seek may have left FPosition past the end; this test keeps the subtraction below positive.
  if (count <= 0 || FPosition >= size)
    return 0;
  const int64_t n = std::min(count, size - FPosition);
  std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void *buffer, int64_t count)
{
  if (count <= 0)
    return 0;
  int64_t end = 0;
  // A write that cannot fit moves nothing and answers 0, which WriteBuffer reports as EWriteError.
  if (__builtin_add_overflow(FPosition, count, &end) ||
      static_cast<uint64_t>(end) > FData.max_size())
    return 0;
  // Writing 10 bytes at position 95 of 100 grows the data to 105; at position 120 it grows to 130,
  // with bytes 100 to 119 zero.
  if (end > Size())
    FData.resize(static_cast<size_t>(end));
  std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
  FPosition = SeekTarget(offset, origin, FPosition, Size());
  return FPosition;
}

void TMemoryStream::SetSize(int64_t size)
{
  if (size < 0 || static_cast<uint64_t>(size) > FData.max_size())
    throw EWriteError("Invalid stream size");
  FData.resize(static_cast<size_t>(size));
  FPosition = std::min(FPosition, size);
}

void TMemoryStream::Clear()
{
  FData.clear();
  // clear keeps the capacity, so this asks the vector to give the memory back.
  FData.shrink_to_fit();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream &stream)
{
  // Read until the source runs dry rather than trusting its Size.
  stream.SetPosition(0);
  // Gathering the bytes in a local vector keeps the old FData if a read throws, and lets a stream
  // load from itself.
  std::vector<uint8_t> bytes = stream.ReadAtMost(std::numeric_limits<int64_t>::max());
  FData = std::move(bytes);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string &fileName)
{
  TFileStream file(fileName, fmOpenRead);
  LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream &stream)
{
  // Takes the bytes straight from FData, so the whole content goes out whatever FPosition is.
  stream.WriteBuffer(FData.data(), Size());
}

void TMemoryStream::SaveToFile(const std::string &fileName)
{
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

// ---------------------------------------------------------------------------
// TFileStream

namespace {

// One system call moves at most this much, well inside ssize_t.
constexpr int64_t kMaxTransfer = int64_t{1} << 30;

} // namespace

TFileStream::TFileStream(const std::string &fileName, TFileMode mode) : FFileName(fileName)
{
  const bool create = mode == fmCreate;
  const int flags = create ? (O_RDWR | O_CREAT | O_TRUNC) : O_RDONLY;
  do {
    // O_CLOEXEC keeps the descriptor from passing to a program started by exec. The 0666 mode
    // matters only for a new file and is reduced by the umask.
    FHandle = ::open(fileName.c_str(), flags | O_CLOEXEC, 0666);
  } while (FHandle < 0 && errno == EINTR);
  if (FHandle < 0) {
    // Saved first, because building the message may change errno.
    const int error = errno;
    throw EFOpenError(std::string(create ? "Cannot create file \"" : "Cannot open file \"") +
                      fileName + "\". " + std::strerror(error));
  }
  struct stat info = {};
  // open accepts a directory for reading, so it is turned away here. The destructor does not run
  // when a constructor throws, hence the explicit close.
  if (::fstat(FHandle, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(EISDIR));
  }
}

TFileStream::~TFileStream()
{
  if (FHandle >= 0)
    ::close(FHandle);
}

namespace {

// Moves count bytes at position by repeated pread / pwrite calls until done,
// at the end of the file or on an error; answers the bytes moved.
template <typename Byte, typename Call>
int64_t Transfer(Byte *data, int64_t count, int64_t &position, Call call)
{
  int64_t done = 0;
  while (done < count) {
    // pread and pwrite take the offset as an argument and leave the descriptor's own offset alone,
    // so FPosition is the only position that counts.
    const ssize_t n = call(data + done, static_cast<size_t>(std::min(count - done, kMaxTransfer)),
                           static_cast<off_t>(position));
    if (n < 0 && errno == EINTR)
      continue;
    // An error after some bytes answers the partial count, and one before the first byte answers
    // 0, just like the end of the file.
    if (n <= 0)
      break;
    done += n;
    position += n;
  }
  return done;
}

} // namespace

int64_t TFileStream::Read(void *buffer, int64_t count)
{
  return Transfer(static_cast<uint8_t *>(buffer), count, FPosition,
                  [this](uint8_t *p, size_t n, off_t at) { return ::pread(FHandle, p, n, at); });
}

int64_t TFileStream::Write(const void *buffer, int64_t count)
{
  return Transfer(
      static_cast<const uint8_t *>(buffer), count, FPosition,
      [this](const uint8_t *p, size_t n, off_t at) { return ::pwrite(FHandle, p, n, at); });
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
  // Only soFromEnd uses the size, so the other origins save the fstat call.
  FPosition = SeekTarget(offset, origin, FPosition, origin == soFromEnd ? Size() : 0);
  return FPosition;
}

int64_t TFileStream::Size()
{
  struct stat info = {};
  if (::fstat(FHandle, &info) != 0)
    throw EReadError("Cannot read the size of \"" + FFileName + "\"");
  return static_cast<int64_t>(info.st_size);
}

void TFileStream::SetSize(int64_t size)
{
  if (size < 0 || ::ftruncate(FHandle, static_cast<off_t>(size)) != 0)
    throw EWriteError("Cannot change the size of \"" + FFileName + "\"");
  FPosition = std::min(FPosition, size);
}

} // namespace nv
