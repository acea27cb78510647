// The ASF header's word on encryption: a protected file is refused with a
// clear message before any of it reaches the demuxer.
#include <cstring>

#include "platform/audio/AudioDecoders.h"

namespace nv {

namespace {

using TGuid = uint8_t[16];

// As stored: the first three fields little-endian.
constexpr TGuid kHeader = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                           0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr TGuid kHeaderExtension = {0xB5, 0x03, 0xBF, 0x5F, 0x2E, 0xA9, 0xCF, 0x11,
                                    0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr TGuid kStreamProperties = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                     0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr TGuid kContentEncryption = {0xFB, 0xB3, 0x11, 0x22, 0x23, 0xBD, 0xD2, 0x11,
                                      0xB4, 0xB7, 0x00, 0xA0, 0xC9, 0x55, 0xFC, 0x6E};
constexpr TGuid kExtendedContentEncryption = {0x14, 0xE6, 0x8A, 0x29, 0x22, 0x26, 0x17, 0x4C,
                                              0xB9, 0x35, 0xDA, 0xE0, 0x7E, 0xE9, 0x28, 0x9C};
constexpr TGuid kAdvancedContentEncryption = {0x33, 0x85, 0x05, 0x43, 0x81, 0x69, 0xE6, 0x49,
                                              0x9B, 0x74, 0xAD, 0x12, 0xCB, 0x86, 0xD5, 0x8C};

// Object layout: the id, a 64-bit size that covers the whole object.
constexpr size_t kObjectHead = 24;
// The stream properties' flags word (bit 15: encrypted content).
constexpr size_t kStreamFlags = 72;
// The header extension's objects follow a GUID, a word and a size.
constexpr size_t kExtensionData = 46;

bool Is(const uint8_t *Object, const TGuid &Guid)
{
  return std::memcmp(Object, Guid, sizeof(TGuid)) == 0;
}

uint64_t U64At(const uint8_t *P)
{
  uint64_t V = 0;
  for (int I = 7; I >= 0; --I)
    V = V << 8 | P[I];
  return V;
}

bool AnyProtected(const uint8_t *P, const uint8_t *End, bool InExtension)
{
  while (static_cast<size_t>(End - P) >= kObjectHead) {
    const size_t Left = static_cast<size_t>(End - P);
    uint64_t Size = U64At(P + 16);
    // A damaged size: what is there is looked at, then the walk ends.
    if (Size < kObjectHead || Size > Left)
      Size = Left;
    if (Is(P, kContentEncryption) || Is(P, kExtendedContentEncryption) ||
        Is(P, kAdvancedContentEncryption))
      return true;
    if (Is(P, kStreamProperties) && Size >= kStreamFlags + 2 && (P[kStreamFlags + 1] & 0x80))
      return true;
    if (!InExtension && Is(P, kHeaderExtension) && Size > kExtensionData &&
        AnyProtected(P + kExtensionData, P + Size, true))
      return true;
    P += Size;
  }
  return false;
}

} // namespace

bool AsfContentIsProtected(const uint8_t *Bytes, size_t Size)
{
  constexpr size_t kHeaderHead = 30; // id, size, object count, two reserved bytes
  if (Size < kHeaderHead || !Is(Bytes, kHeader))
    return false;
  const uint64_t HeaderSize = U64At(Bytes + 16);
  const uint8_t *End = Bytes + (HeaderSize < Size ? HeaderSize : Size);
  return End > Bytes + kHeaderHead && AnyProtected(Bytes + kHeaderHead, End, false);
}

} // namespace nv
