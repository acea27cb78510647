// A test-only writer of ZIP archives: entries stored as given (already
// deflated data is passed with its method and its uncompressed size and
// checksum), one directory, no comment. Tests damage the bytes it returns.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nv::test {

inline uint32_t Crc32(std::span<const uint8_t> Bytes)
{
  uint32_t Crc = 0xFFFFFFFF;
  for (const uint8_t B : Bytes) {
    Crc ^= B;
    for (int K = 0; K < 8; ++K)
      Crc = (Crc >> 1) ^ (0xEDB88320 & (0 - (Crc & 1)));
  }
  return ~Crc;
}

inline std::vector<uint8_t> Bytes(const std::string &Text)
{
  return {Text.begin(), Text.end()};
}

struct TZipEntry
{
  std::string Name;
  std::vector<uint8_t> Data; // as it stands in the archive
  uint16_t Method = 0;       // 0 stored, 8 deflated
  uint32_t Size = 0;         // uncompressed; for a stored entry its data's size
  uint32_t Crc = 0;          // of the uncompressed bytes; a stored entry's own
  uint16_t Flags = 0;

  static TZipEntry Stored(const std::string &Name, const std::string &Text)
  {
    TZipEntry E{Name, Bytes(Text)};
    E.Size = static_cast<uint32_t>(E.Data.size());
    E.Crc = Crc32(E.Data);
    return E;
  }
};

// The offsets tests patch: the end record's start, and per entry its
// directory record's and its local header's.
struct TZipLayout
{
  size_t End = 0;
  std::vector<size_t> Directory;
  std::vector<size_t> Local;
};

inline std::vector<uint8_t> WriteZip(const std::vector<TZipEntry> &Entries,
                                     TZipLayout *Layout = nullptr)
{
  std::vector<uint8_t> Out;
  const auto U16 = [&](uint32_t V) {
    Out.push_back(static_cast<uint8_t>(V));
    Out.push_back(static_cast<uint8_t>(V >> 8));
  };
  const auto U32 = [&](uint32_t V) {
    U16(V & 0xFFFF);
    U16(V >> 16);
  };
  const auto Name = [&](const std::string &N) { Out.insert(Out.end(), N.begin(), N.end()); };
  // From the flags to the name's length, both headers alike.
  const auto Common = [&](const TZipEntry &E) {
    U16(E.Flags);
    U16(E.Method);
    U32(0);
    U32(E.Crc);
    U32(static_cast<uint32_t>(E.Data.size()));
    U32(E.Size);
    U16(static_cast<uint32_t>(E.Name.size()));
  };
  TZipLayout L;
  for (const TZipEntry &E : Entries) {
    L.Local.push_back(Out.size());
    U32(0x04034B50);
    U16(20);
    Common(E);
    U16(0);
    Name(E.Name);
    Out.insert(Out.end(), E.Data.begin(), E.Data.end());
  }
  const size_t DirectoryStart = Out.size();
  for (size_t I = 0; I < Entries.size(); ++I) {
    const TZipEntry &E = Entries[I];
    L.Directory.push_back(Out.size());
    U32(0x02014B50);
    U16(20);
    U16(20);
    Common(E);
    U16(0);
    U16(0);
    U16(0);
    U16(0);
    U32(0);
    U32(static_cast<uint32_t>(L.Local[I]));
    Name(E.Name);
  }
  const size_t DirectorySize = Out.size() - DirectoryStart;
  L.End = Out.size();
  U32(0x06054B50);
  U16(0);
  U16(0);
  U16(static_cast<uint32_t>(Entries.size()));
  U16(static_cast<uint32_t>(Entries.size()));
  U32(static_cast<uint32_t>(DirectorySize));
  U32(static_cast<uint32_t>(DirectoryStart));
  U16(0);
  if (Layout)
    *Layout = L;
  return Out;
}

// Writes V little-endian at At.
inline void Patch(std::vector<uint8_t> &Bytes, size_t At, uint32_t V, int Width)
{
  for (int K = 0; K < Width; ++K)
    Bytes[At + K] = static_cast<uint8_t>(V >> (8 * K));
}

} // namespace nv::test
