// Reading single entries of a ZIP archive held in memory (the container of
// compressed documents). Only what such containers use is read: one disk,
// entries stored or deflated, no encryption, no ZIP64. Nothing in the
// archive is trusted: its directory is checked against the bytes, and the
// count of entries, the length of names, the size of an entry and its
// compression ratio are bounded, so a hostile archive gives an EZipError
// and never unbounded memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace nv {

class EZipError : public Exception
{
public:
  using Exception::Exception;
};

struct TZipLimits
{
  size_t MaxEntries = 4096;
  size_t MaxNameLength = 1024;
  uint64_t MaxEntrySize = uint64_t(256) << 20;
  // Uncompressed bytes per compressed byte.
  uint64_t MaxRatio = 1000;
};

class TZipArchive
{
public:
  // Reads the archive's directory; the bytes must outlive the archive.
  explicit TZipArchive(std::span<const uint8_t> Bytes, TZipLimits Limits = {});

  // The entries' names as stored, in directory order.
  std::vector<std::string> Names() const;
  bool Contains(std::string_view Name) const;
  // The bytes of entry Name, checked against its size and checksum.
  std::vector<uint8_t> Extract(std::string_view Name) const;

private:
  struct TEntry
  {
    std::string Name;
    uint16_t Flags = 0;
    uint16_t Method = 0;
    uint32_t Crc = 0;
    uint32_t CompressedSize = 0;
    uint32_t Size = 0;
    uint32_t LocalOffset = 0;
  };
  const TEntry *Find(std::string_view Name) const;

  std::span<const uint8_t> FBytes;
  TZipLimits FLimits;
  std::vector<TEntry> FEntries;
};

// Whether an entry name is a plain relative path inside the archive: not
// empty, not absolute, no drive, no "." or ".." step and no backslash.
bool IsSafeZipPath(std::string_view Name);

} // namespace nv
