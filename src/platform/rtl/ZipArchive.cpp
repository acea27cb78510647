/*
 * Reads a ZIP from its end: the constructor finds the end record, follows it to the directory and
 * copies each entry's fields into FEntries. Extract then looks an entry up by name, checks its
 * flags and sizes against the limits, goes to its local header for the start of the data, and
 * copies or inflates it before comparing the CRC. U16 and U32 check no bounds, so Slice or FindEnd
 * must first have shown that the bytes exist. Damage and exceeded limits end in Fail, which
 * throws.
 */
#include "platform/rtl/ZipArchive.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace nv {

namespace {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kMaxComment = 0xFFFF;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kEncrypted = 0x0001;

[[noreturn]] void Fail(const std::string &What)
{
  throw EZipError("The archive is damaged or not supported: " + What);
}

uint16_t U16(std::span<const uint8_t> B, size_t At)
{
  return static_cast<uint16_t>(B[At] | B[At + 1] << 8);
}

uint32_t U32(std::span<const uint8_t> B, size_t At)
{
  return static_cast<uint32_t>(U16(B, At)) | static_cast<uint32_t>(U16(B, At + 2)) << 16;
}

// The bytes [At, At + Count) of B, checked against its end.
std::span<const uint8_t> Slice(std::span<const uint8_t> B, uint64_t At, uint64_t Count,
                               const char *What)
{
  // Subtracting on the right avoids At + Count, which could wrap; the first test keeps the
  // subtraction from going below zero.
  if (At > B.size() || Count > B.size() - At)
    Fail(std::string(What) + " lies outside the file");
  return B.subspan(static_cast<size_t>(At), static_cast<size_t>(Count));
}

// The end-of-directory record: the last signature within the comment's
// reach of the end.
size_t FindEnd(std::span<const uint8_t> B)
{
  if (B.size() < kEndSize)
    Fail("it is too short");
  const size_t Lowest = B.size() > kEndSize + kMaxComment ? B.size() - kEndSize - kMaxComment : 0;
  // The decrement happens inside the test, so the body sees B.size() - 22 first and Lowest last,
  // and the unsigned At can still reach 0. For 100000 bytes that is 99978 down to 34443.
  for (size_t At = B.size() - kEndSize + 1; At-- > Lowest;)
    if (U32(B, At) == kEndSignature)
      return At;
  Fail("it has no directory");
}

std::vector<uint8_t> Inflate(std::span<const uint8_t> Data, uint32_t Size)
{
  // Allocated in full up front, so the caller must have bounded Size, as Extract does with
  // MaxEntrySize.
  std::vector<uint8_t> Out(Size);
  z_stream Z{};
  // Negative window bits mean raw deflate data, without zlib's header and trailer, as ZIP stores
  // it.
  if (inflateInit2(&Z, -MAX_WBITS) != Z_OK)
    Fail("the decompressor cannot start");
  Z.next_in = const_cast<Bytef *>(Data.data());
  Z.avail_in = static_cast<uInt>(Data.size());
  // One spare byte tells data beyond the stated size from an exact end.
  uint8_t Spare = 0;
  Z.next_out = Out.empty() ? &Spare : Out.data();
  Z.avail_out = Out.empty() ? 1 : static_cast<uInt>(Out.size());
  int Result = inflate(&Z, Z_FINISH);
  // A full buffer may still leave the end marker unread. Retrying with the spare byte gives
  // Z_STREAM_END for an exact fit, while surplus data makes Written differ from Size or leaves the
  // stream unended, and is refused below.
  if (Result == Z_BUF_ERROR && !Out.empty() && Z.avail_out == 0) {
    Z.next_out = &Spare;
    Z.avail_out = 1;
    Result = inflate(&Z, Z_FINISH);
  }
  const uLong Written = Z.total_out;
  inflateEnd(&Z);
  if (Result != Z_STREAM_END || Written != Size)
    Fail("an entry does not decompress to its stated size");
  return Out;
}

} // namespace

TZipArchive::TZipArchive(std::span<const uint8_t> Bytes, TZipLimits Limits)
    : FBytes(Bytes), FLimits(Limits)
{
  const size_t End = FindEnd(Bytes);
  const uint16_t Disk = U16(Bytes, End + 4);
  const uint16_t DirectoryDisk = U16(Bytes, End + 6);
  const uint16_t Count = U16(Bytes, End + 10);
  const uint32_t DirectorySize = U32(Bytes, End + 12);
  const uint32_t DirectoryOffset = U32(Bytes, End + 16);
  if (Disk != 0 || DirectoryDisk != 0 || U16(Bytes, End + 8) != Count)
    Fail("it spans several disks");
  if (Count == 0xFFFF || DirectoryOffset == 0xFFFFFFFF)
    Fail("it is a ZIP64 archive");
  if (Count > FLimits.MaxEntries)
    Fail("it holds more than " + std::to_string(FLimits.MaxEntries) + " entries");
  const std::span<const uint8_t> Directory =
      Slice(Bytes, DirectoryOffset, DirectorySize, "the directory");
  size_t At = 0;
  FEntries.reserve(Count);
  for (uint16_t I = 0; I < Count; ++I) {
    const std::span<const uint8_t> Head = Slice(Directory, At, kCentralSize, "a directory entry");
    if (U32(Head, 0) != kCentralSignature)
      Fail("a directory entry has no signature");
    TEntry Entry;
    Entry.Flags = U16(Head, 8);
    Entry.Method = U16(Head, 10);
    Entry.Crc = U32(Head, 16);
    Entry.CompressedSize = U32(Head, 20);
    Entry.Size = U32(Head, 24);
    const uint16_t NameLength = U16(Head, 28);
    // Name, extra field and comment follow the fixed 46 bytes. With lengths 8, 4 and 0 the next
    // entry starts 58 bytes on.
    const size_t Tail = size_t{NameLength} + U16(Head, 30) + U16(Head, 32);
    Entry.LocalOffset = U32(Head, 42);
    if (NameLength > FLimits.MaxNameLength)
      Fail("an entry's name is longer than " + std::to_string(FLimits.MaxNameLength) + " bytes");
    const std::span<const uint8_t> Name =
        Slice(Directory, At + kCentralSize, NameLength, "an entry's name");
    Entry.Name.assign(Name.begin(), Name.end());
    // Called for its check alone: extra field and comment are skipped, but must lie within the
    // directory.
    Slice(Directory, At + kCentralSize, Tail, "a directory entry");
    At += kCentralSize + Tail;
    FEntries.push_back(std::move(Entry));
  }
}

std::vector<std::string> TZipArchive::Names() const
{
  std::vector<std::string> Names;
  Names.reserve(FEntries.size());
  for (const TEntry &Entry : FEntries)
    Names.push_back(Entry.Name);
  return Names;
}

const TZipArchive::TEntry *TZipArchive::Find(std::string_view Name) const
{
  // With duplicate names the first in directory order wins. The result points into FEntries, so it
  // must not outlive the archive.
  const auto It = std::find_if(FEntries.begin(), FEntries.end(),
                               [&](const TEntry &Entry) { return Entry.Name == Name; });
  return It == FEntries.end() ? nullptr : &*It;
}

bool TZipArchive::Contains(std::string_view Name) const
{
  return Find(Name) != nullptr;
}

std::vector<uint8_t> TZipArchive::Extract(std::string_view Name) const
{
  const TEntry *Entry = Find(Name);
  if (!Entry)
    throw EZipError("The archive holds no entry \"" + std::string(Name) + "\"");
  if (Entry->Flags & kEncrypted)
    Fail("\"" + Entry->Name + "\" is encrypted");
  if (Entry->Size > FLimits.MaxEntrySize)
    Fail("\"" + Entry->Name + "\" is larger than " + std::to_string(FLimits.MaxEntrySize) +
         " bytes");
  // Whole-number division: with MaxRatio 1000 and 10 compressed bytes, a size of 10009 passes and
  // 10010 does not. The lower bound of 1 avoids dividing by zero.
  if (Entry->Size / std::max<uint64_t>(Entry->CompressedSize, 1) > FLimits.MaxRatio)
    Fail("\"" + Entry->Name + "\" is compressed beyond any real document");
  const std::span<const uint8_t> Local = Slice(FBytes, Entry->LocalOffset, kLocalSize, "an entry");
  if (U32(Local, 0) != kLocalSignature)
    Fail("\"" + Entry->Name + "\" has no signature");
  // The local header's own name and extra lengths count here, since its extra field may differ
  // from the directory's. The 64-bit sum cannot wrap before Slice checks it.
  const uint64_t DataAt =
      uint64_t{Entry->LocalOffset} + kLocalSize + U16(Local, 26) + U16(Local, 28);
  const std::span<const uint8_t> Data = Slice(FBytes, DataAt, Entry->CompressedSize, "an entry");
  std::vector<uint8_t> Out;
  if (Entry->Method == kStored) {
    if (Entry->CompressedSize != Entry->Size)
      Fail("\"" + Entry->Name + "\" is stored with two sizes");
    Out.assign(Data.begin(), Data.end());
  } else if (Entry->Method == kDeflated) {
    Out = Inflate(Data, Entry->Size);
  } else {
    Fail("\"" + Entry->Name + "\" uses compression method " + std::to_string(Entry->Method));
  }
  const uLong Crc = crc32(crc32(0L, Z_NULL, 0), Out.data(), static_cast<uInt>(Out.size()));
  if (Crc != Entry->Crc)
    Fail("\"" + Entry->Name + "\" fails its checksum");
  return Out;
}

bool IsSafeZipPath(std::string_view Name)
{
  if (Name.empty() || Name.front() == '/' || Name.find('\\') != std::string_view::npos ||
      Name.find(':') != std::string_view::npos)
    return false;
  size_t From = 0;
  while (From <= Name.size()) {
    const size_t Slash = std::min(Name.find('/', From), Name.size());
    const std::string_view Step = Name.substr(From, Slash - From);
    // An empty step is allowed only at the end: "a/" passes, "a//b" does not.
    if (Step == "." || Step == ".." || (Step.empty() && Slash != Name.size()))
      return false;
    From = Slash + 1;
  }
  return true;
}

} // namespace nv
