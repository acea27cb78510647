// Internal to the picture decoders: checked little-endian access to a file
// image, and the decoders the graphic classes call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/graphics/Picture.h"

namespace nv::picture {

// Bounds-checked reads from a file image; every failure raises
// EInvalidGraphic with the message given at construction.
class TByteView
{
public:
  TByteView(std::span<const uint8_t> bytes, const char *invalidMessage)
      : FBytes(bytes), FMessage(invalidMessage)
  {
  }

  size_t Size() const { return FBytes.size(); }
  // True when count bytes from offset lie inside the data (no overflow).
  bool Has(uint64_t offset, uint64_t count) const
  {
    return offset <= FBytes.size() && count <= FBytes.size() - offset;
  }
  void Need(uint64_t offset, uint64_t count) const
  {
    if (!Has(offset, count))
      Fail();
  }
  [[noreturn]] void Fail() const;

  uint8_t U8(uint64_t at) const
  {
    Need(at, 1);
    return FBytes[at];
  }
  uint16_t U16(uint64_t at) const
  {
    Need(at, 2);
    return uint16_t(FBytes[at] | (FBytes[at + 1] << 8));
  }
  uint32_t U32(uint64_t at) const
  {
    Need(at, 4);
    return uint32_t(FBytes[at]) | (uint32_t(FBytes[at + 1]) << 8) |
           (uint32_t(FBytes[at + 2]) << 16) | (uint32_t(FBytes[at + 3]) << 24);
  }
  int16_t I16(uint64_t at) const { return int16_t(U16(at)); }
  int32_t I32(uint64_t at) const { return int32_t(U32(at)); }
  // count bytes from offset, checked.
  std::span<const uint8_t> Sub(uint64_t offset, uint64_t count) const
  {
    Need(offset, count);
    return FBytes.subspan(offset, count);
  }
  const uint8_t *Data() const { return FBytes.data(); }

private:
  std::span<const uint8_t> FBytes;
  const char *FMessage;
};

// A device-independent bitmap: header, colour table and pixels as they
// follow each other in a BMP file after its file header and in an icon.
// pixelOffset is where the pixels start inside dib (0: right after the colour
// table). An icon's DIB states twice its height and ends with the 1-bit mask.
TRgbaBuffer DecodeDib(std::span<const uint8_t> dib, uint64_t pixelOffset, bool icon,
                      const char *invalidMessage);

// A PNG image (icons of 256 pixels keep one); its stated size is checked first.
TRgbaBuffer DecodePng(std::span<const uint8_t> bytes, const char *invalidMessage);

} // namespace nv::picture
