// BMP and ICO decoding: both carry device-independent bitmaps (an icon's
// larger images may be PNG, decoded through the toolkit's PNG reader).
#include <QImage>

#include <algorithm>
#include <array>
#include <bit>

#include "platform/graphics/PictureDecoders.h"

namespace nv {
namespace picture {

// Throws, so nothing after a call to Fail runs; the checks below count on that and have no return
// of their own.
void TByteView::Fail() const
{
  throw EInvalidGraphic(FMessage);
}

namespace {

enum : uint32_t
{
  kBiRgb = 0,
  kBiRle8 = 1,
  kBiRle4 = 2,
  kBiBitfields = 3,
  kBiAlphaBitfields = 6
};

// One colour channel of a packed pixel, scaled to 8 bits.
struct TChannel
{
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  explicit TChannel(uint32_t m = 0) : mask(m)
  {
    if (m != 0) {
      // The mask 0x03E0 gives shift 5 and bits 5. A zero mask must not get here: its shift would
      // be 32, which is undefined for a 32-bit value.
      shift = std::countr_zero(m);
      bits = std::min(std::popcount(m >> shift), 32);
    }
  }
  uint8_t Get(uint32_t pixel) const
  {
    if (mask == 0)
      return 0;
    uint64_t value = (pixel & mask) >> shift;
    // Wide channels keep their top 8 bits. Narrow ones are stretched so that the largest value
    // becomes 255: with 5 bits, 31 gives 255 and 16 gives 16 * 255 / 31 = 131.
    if (bits >= 8)
      return uint8_t(value >> (bits - 8));
    return uint8_t(value * 255 / ((uint64_t(1) << bits) - 1));
  }
};

// The header in one form for all layouts: height ends up positive, with the row order in topDown,
// and tableStart counts from the start of the DIB, not of the file.
struct TDibHeader
{
  int64_t width = 0;
  int64_t height = 0; // of the picture (an icon's DIB states twice as much)
  bool topDown = false;
  int bpp = 0;
  uint32_t compression = kBiRgb;
  std::array<uint32_t, 4> masks{}; // red, green, blue, alpha
  uint64_t tableStart = 0;
  uint64_t tableCount = 0;
  int entrySize = 4;
};

TDibHeader ReadDibHeader(const TByteView &v, bool icon)
{
  TDibHeader h;
  uint32_t size = v.U32(0);
  uint32_t colorsUsed = 0;
  // The leading size tells the layouts apart: 12 bytes with unsigned 16-bit sides and 3-byte table
  // entries, or 40 to 1024 bytes with signed 32-bit sides and 4-byte entries.
  if (size == 12) {
    h.width = v.U16(4);
    h.height = v.U16(6);
    h.bpp = v.U16(10);
    h.entrySize = 3;
  } else if (size >= 40 && size <= 1024) {
    h.width = v.I32(4);
    h.height = v.I32(8);
    h.bpp = v.U16(14);
    h.compression = v.U32(16);
    colorsUsed = v.U32(32);
  } else {
    v.Fail();
  }
  v.Need(0, size);
  // A negative height marks rows stored top first. The field is 64 bits wide, so negating even the
  // lowest 32-bit value does not overflow.
  if (h.height < 0) {
    h.topDown = true;
    h.height = -h.height;
  }
  if (icon)
    h.height /= 2;
  CheckPictureSize(h.width, h.height, "Bitmap");

  uint64_t afterHeader = size;
  switch (h.compression) {
  case kBiRgb:
    if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32)
      v.Fail();
    if (h.bpp == 16)
      h.masks = {0x7C00, 0x03E0, 0x001F, 0};
    else if (h.bpp == 32)
      h.masks = {0xFF0000, 0xFF00, 0xFF, icon ? 0xFF000000u : 0};
    break;
  case kBiRle8:
  case kBiRle4:
    // Refusing top-down rows and icons here is what lets DecodeRle count its rows from the bottom
    // without looking at topDown.
    if (h.bpp != (h.compression == kBiRle8 ? 8 : 4) || h.topDown || icon)
      v.Fail();
    break;
  case kBiBitfields:
  case kBiAlphaBitfields: {
    if (h.bpp != 16 && h.bpp != 32)
      v.Fail();
    int count = h.compression == kBiAlphaBitfields ? 4 : 3;
    // Headers of 52 bytes or more hold the masks themselves, from byte 40. Behind a shorter header
    // the masks follow it and push the colour table back: 40 bytes and three masks put the table
    // at 52.
    uint64_t at = 40;
    if (size >= 52) {
      count = size >= 56 ? 4 : 3;
    } else {
      at = size;
      afterHeader = size + 4u * count;
    }
    for (int i = 0; i < count; ++i)
      h.masks[i] = v.U32(at + 4u * i);
    break;
  }
  default:
    v.Fail();
  }

  h.tableStart = afterHeader;
  h.tableCount = colorsUsed;
  // No stated count means a full table for the depth, such as 16 entries for 4 bits. Deeper
  // pictures may state a table too; its colours go unused, but its length still moves the pixels.
  if (h.bpp <= 8 && h.tableCount == 0)
    h.tableCount = uint64_t(1) << h.bpp;
  if (h.tableCount > 256 && h.bpp <= 8)
    v.Fail();
  if (h.bpp > 8 && h.tableCount > 65536)
    v.Fail();
  v.Need(h.tableStart, h.tableCount * h.entrySize);
  return h;
}

using TPalette = std::array<uint32_t, 256>;

TPalette ReadPalette(const TByteView &v, const TDibHeader &h)
{
  TPalette palette;
  // Entries the file leaves out stay opaque black, so an 8-bit index finds a colour in the 256
  // entries without a range check.
  palette.fill(MakeArgb(0, 0, 0));
  if (h.bpp > 8)
    return palette;
  uint64_t count = std::min<uint64_t>(h.tableCount, 256);
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t at = h.tableStart + i * h.entrySize;
    // An entry is stored blue, green, red; the fourth byte of a 4-byte entry is not read.
    palette[i] = MakeArgb(v.U8(at + 2), v.U8(at + 1), v.U8(at));
  }
  return palette;
}

uint64_t RowStride(int64_t width, int bpp)
{
  // Rows are padded to whole 32-bit words: three 24-bit pixels are 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes.
  return (uint64_t(width) * uint64_t(bpp) + 31) / 32 * 4;
}

// Reads through the raw pointer without checks, so the caller must first make sure that the rows
// are present, as DecodeDib does. The padding of a row is not touched.
void DecodeRows(const TByteView &v, const TDibHeader &h, const TPalette &palette, uint64_t start,
                TRgbaBuffer &out)
{
  const uint64_t stride = RowStride(h.width, h.bpp);
  const TChannel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
  const uint8_t *data = v.Data();
  for (int64_t r = 0; r < h.height; ++r) {
    const uint8_t *src = data + start + uint64_t(r) * stride;
    uint32_t *dst = out.Row(int(h.topDown ? r : h.height - 1 - r));
    for (int64_t x = 0; x < h.width; ++x) {
      uint32_t px;
      switch (h.bpp) {
      case 1:
        // The leftmost pixel sits in the highest bit: x = 10 takes byte 1 and shifts it by 7 - 2 =
        // 5.
        px = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        px = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
        break;
      case 8:
        px = palette[src[x]];
        break;
      case 24:
        px = MakeArgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        break;
      default: {
        uint32_t packed;
        if (h.bpp == 16)
          packed = uint32_t(src[2 * x]) | (uint32_t(src[2 * x + 1]) << 8);
        else
          packed = uint32_t(src[4 * x]) | (uint32_t(src[4 * x + 1]) << 8) |
                   (uint32_t(src[4 * x + 2]) << 16) | (uint32_t(src[4 * x + 3]) << 24);
        px = MakeArgb(red.Get(packed), green.Get(packed), blue.Get(packed),
                      alpha.mask ? alpha.Get(packed) : 255);
      }
      }
      dst[x] = px;
    }
  }
}

// Run-length coded rows (bottom-up). Pixels the codes skip stay transparent;
// damaged codes end the picture where they stand.
void DecodeRle(const TByteView &v, const TDibHeader &h, const TPalette &palette, uint64_t start,
               TRgbaBuffer &out)
{
  const bool four = h.compression == kBiRle4;
  const uint8_t *data = v.Data();
  uint64_t p = start;
  int64_t x = 0, row = 0;
  // A pixel outside the picture is dropped but x still advances, so an overlong run does not spill
  // into the next row.
  auto put = [&](uint8_t index) {
    if (x < h.width && row < h.height)
      out.Row(int(h.height - 1 - row))[x] = palette[index];
    ++x;
  };
  while (row < h.height && v.Has(p, 2)) {
    uint8_t count = data[p], code = data[p + 1];
    p += 2;
    if (count > 0) {
      // A 4-bit run alternates the two halves of code, high half first: count 5 with code 0x12
      // gives 1, 2, 1, 2, 1.
      for (int i = 0; i < count; ++i)
        put(four ? uint8_t((i & 1) ? code & 15 : code >> 4) : code);
    } else if (code == 0) {
      x = 0;
      ++row;
    } else if (code == 1) {
      break;
    } else if (code == 2) {
      if (!v.Has(p, 2))
        break;
      // A jump: both steps are unsigned, so the position moves only right and up the picture.
      x += data[p];
      row += data[p + 1];
      p += 2;
    } else {
      // Literal pixels: code counts pixels, not bytes, and the data is padded to an even length.
      // Five 4-bit pixels fill 3 bytes, and p moves on by 4.
      uint64_t bytes = four ? (uint64_t(code) + 1) / 2 : code;
      if (!v.Has(p, bytes))
        break;
      for (int i = 0; i < code; ++i)
        put(four ? uint8_t((i & 1) ? data[p + i / 2] & 15 : data[p + i / 2] >> 4) : data[p + i]);
      p += (bytes + 1) & ~uint64_t(1);
    }
  }
}

// An icon's transparency: the 1-bit mask after the colour bits, unless the
// colours carry alpha of their own.
void ApplyIconMask(const TByteView &v, const TDibHeader &h, uint64_t start, TRgbaBuffer &out)
{
  bool hasAlpha = false;
  if (h.bpp == 32) {
    for (int y = 0; y < out.Height() && !hasAlpha; ++y)
      for (int x = 0; x < out.Width() && !hasAlpha; ++x)
        hasAlpha = (out.Row(y)[x] >> 24) != 0;
    if (hasAlpha)
      return;
    for (int y = 0; y < out.Height(); ++y)
      for (int x = 0; x < out.Width(); ++x)
        out.Row(y)[x] |= 0xFF000000u;
  }
  const uint64_t maskStart = start + RowStride(h.width, h.bpp) * uint64_t(h.height);
  const uint64_t maskStride = RowStride(h.width, 1);
  if (!v.Has(maskStart, maskStride * uint64_t(h.height)))
    return; // no mask stored: the icon is opaque
  const uint8_t *data = v.Data();
  for (int64_t r = 0; r < h.height; ++r) {
    const uint8_t *src = data + maskStart + uint64_t(r) * maskStride;
    uint32_t *dst = out.Row(int(h.height - 1 - r));
    for (int64_t x = 0; x < h.width; ++x)
      if ((src[x >> 3] >> (7 - (x & 7))) & 1)
        dst[x] = 0;
  }
}

} // namespace

TRgbaBuffer DecodeDib(std::span<const uint8_t> dib, uint64_t pixelOffset, bool icon,
                      const char *invalidMessage)
{
  TByteView v(dib, invalidMessage);
  TDibHeader h = ReadDibHeader(v, icon);
  TPalette palette = ReadPalette(v, h);
  uint64_t start = h.tableStart + h.tableCount * h.entrySize;
  // An offset of 0, one before the colour table or one past the data is ignored, and the pixels
  // are taken to follow the table.
  if (pixelOffset >= h.tableStart && pixelOffset < v.Size())
    start = pixelOffset;

  const bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
  // Uncompressed rows must all be there before their pixels are allocated
  // (the last row may lack its padding).
  if (!rle)
    v.Need(start, RowStride(h.width, h.bpp) * uint64_t(h.height - 1) +
                      (uint64_t(h.width) * uint64_t(h.bpp) + 7) / 8);
  // The zero fill matters for run-length data, where pixels that no code reaches keep it.
  TRgbaBuffer out(int(h.width), int(h.height), 0);
  if (rle)
    DecodeRle(v, h, palette, start, out);
  else
    DecodeRows(v, h, palette, start, out);
  if (icon) {
    ApplyIconMask(v, h, start, out);
  } else if (h.bpp == 32 && h.masks[3] != 0) {
    // Bitmaps whose alpha channel is all zero were written without one.
    bool any = false;
    for (int y = 0; y < out.Height() && !any; ++y)
      for (int x = 0; x < out.Width() && !any; ++x)
        any = (out.Row(y)[x] >> 24) != 0;
    if (!any)
      for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x)
          out.Row(y)[x] |= 0xFF000000u;
  }
  return out;
}

TRgbaBuffer DecodePng(std::span<const uint8_t> bytes, const char *invalidMessage)
{
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  TByteView v(bytes, invalidMessage);
  // 24 bytes reach through the width and height in IHDR, so the size can be checked before the
  // toolkit decodes the pixels.
  v.Need(0, 24);
  if (!std::equal(kSignature, kSignature + 8, bytes.begin()) ||
      !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR"))
    v.Fail();
  auto be32 = [&](size_t at) {
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
           (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]);
  };
  CheckPictureSize(be32(16), be32(20), "PNG");
  QImage image;
  if (!image.loadFromData(bytes.data(), int(bytes.size()), "PNG") || image.isNull())
    v.Fail();
  // This format has the buffer's own layout, 0xAARRGGBB not premultiplied, so rows are copied
  // unchanged.
  image = image.convertToFormat(QImage::Format_ARGB32);
  TRgbaBuffer out(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto *src = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
    std::copy(src, src + image.width(), out.Row(y));
  }
  return out;
}

} // namespace picture

TRgbaBuffer DecodeBmpFile(std::span<const uint8_t> bytes)
{
  static const char *const kMessage = "Bitmap image is not valid";
  picture::TByteView v(bytes, kMessage);
  if (v.U8(0) != 'B' || v.U8(1) != 'M')
    v.Fail();
  uint32_t offBits = v.U32(10);
  v.Need(14, 4);
  // The stored offset counts from the start of the file, the DIB from byte 14: 54 becomes 40.
  // Values up to 14 become 0, which leaves the position to DecodeDib.
  return picture::DecodeDib(bytes.subspan(14), offBits > 14 ? offBits - 14 : 0, false, kMessage);
}

TRgbaBuffer DecodeIcoFile(std::span<const uint8_t> bytes)
{
  static const char *const kMessage = "Icon image is not valid";
  picture::TByteView v(bytes, kMessage);
  uint16_t type = v.U16(2);
  uint16_t count = v.U16(4);
  if (v.U16(0) != 0 || (type != 1 && type != 2) || count == 0)
    v.Fail();
  v.Need(6, 16u * count);

  // The image nearest 32 x 32, the deepest colours among equals.
  int best = -1;
  int64_t bestDistance = 0, bestBpp = 0;
  for (int i = 0; i < count; ++i) {
    uint64_t at = 6 + 16u * i;
    // A side of 256 does not fit in a byte and is stored as 0.
    int w = v.U8(at) ? v.U8(at) : 256;
    int h = v.U8(at + 1) ? v.U8(at + 1) : 256;
    int bpp = v.U16(at + 6);
    // An entry whose data is not all in the file is passed over, so the others can still be used.
    // The minimum of 12 bytes also covers the look at the first two bytes below.
    if (!v.Has(v.U32(at + 12), v.U32(at + 8)) || v.U32(at + 8) < 12)
      continue;
    int64_t distance = std::abs(w - 32) + std::abs(h - 32);
    // 16 x 16 and 48 x 48 are both at distance 32, so bpp decides between them; on a full tie the
    // earlier entry stays.
    if (best < 0 || distance < bestDistance || (distance == bestDistance && bpp > bestBpp)) {
      best = i;
      bestDistance = distance;
      bestBpp = bpp;
    }
  }
  if (best < 0)
    v.Fail();
  uint64_t at = 6 + 16u * best;
  std::span<const uint8_t> image = v.Sub(v.U32(at + 12), v.U32(at + 8));
  // Read as a DIB header size, these two bytes would give at least 0x5089, far above the accepted
  // 1024, so the test takes no decodable DIB for a PNG.
  if (image[0] == 0x89 && image[1] == 'P')
    return picture::DecodePng(image, kMessage);
  return picture::DecodeDib(image, 0, true, kMessage);
}

} // namespace nv
