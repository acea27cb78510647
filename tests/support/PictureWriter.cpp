/*
 * Builds small picture files in memory, byte by byte, for bitmaps, icons and metafiles. TOut
 * collects the bytes in little-endian order, and WriteDib lays out the bitmap body that MakeBmp
 * and MakeIco wrap in their own headers. Sizes and offsets in those headers are computed from the
 * finished bodies, so the bodies are built first. The metafiles hold no drawing records.
 */
#include "support/PictureWriter.h"

#include <algorithm>
#include <stdexcept>

#include "platform/graphics/PictureEncoders.h"

namespace nv::test {
namespace {

struct TOut
{
  std::vector<uint8_t> bytes;
  // Keeps the low 8 bits, which lets callers pass shifted values unmasked.
  void U8(uint32_t v) { bytes.push_back(uint8_t(v)); }
  void U16(uint32_t v)
  {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v)
  {
    U16(v);
    U16(v >> 16);
  }
  // Fills with zeros up to a total size, not by an amount; nothing happens when it is already
  // reached.
  void Pad(size_t to)
  {
    while (bytes.size() < to)
      U8(0);
  }
};

size_t Stride(int width, int bpp)
{
  // Rows are rounded up to whole 32-bit units: width 3 at 24 bits is 72 bits, so 12 bytes.
  return (size_t(width) * size_t(bpp) + 31) / 32 * 4;
}

// BITMAPINFOHEADER, colour table and pixel rows (bottom-up when not topDown);
// for an icon the stated height is doubled and a 1-bit mask follows.
void WriteDib(TOut &out, const TRgbaBuffer &image, int bpp, bool topDown, bool icon)
{
  std::vector<uint32_t> palette;
  if (bpp == 8) {
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) {
        // Alpha is masked off, so colours differing only in alpha share one entry. Entries keep
        // the order of first appearance.
        uint32_t c = image.Pixel(x, y) & 0xFFFFFF;
        if (std::find(palette.begin(), palette.end(), c) == palette.end())
          palette.push_back(c);
      }
    if (palette.size() > 256)
      throw std::invalid_argument("more than 256 colours");
  }
  const int w = image.Width(), h = image.Height();
  out.U32(40);
  out.U32(uint32_t(w));
  // A negative height marks top-down rows. For 16 rows this states 16, -16 when top-down, or 32
  // for an icon, whatever topDown says.
  out.U32(uint32_t(icon ? 2 * h : (topDown ? -h : h)));
  out.U16(1);
  out.U16(uint32_t(bpp));
  out.U32(0);
  out.U32(0);
  out.U32(2835);
  out.U32(2835);
  out.U32(uint32_t(palette.size()));
  out.U32(0);
  for (uint32_t c : palette)
    out.U32(c);
  const size_t stride = Stride(w, bpp);
  for (int r = 0; r < h; ++r) {
    int y = topDown && !icon ? r : h - 1 - r;
    size_t start = out.bytes.size();
    for (int x = 0; x < w; ++x) {
      uint32_t px = image.Pixel(x, y);
      if (bpp == 8) {
        // The search always succeeds, since the table was gathered from these same pixels with the
        // same mask.
        out.U8(
            uint32_t(std::find(palette.begin(), palette.end(), px & 0xFFFFFF) - palette.begin()));
      } else {
        out.U8(px);
        out.U8(px >> 8);
        out.U8(px >> 16);
        if (bpp == 32)
          out.U8(px >> 24);
      }
    }
    // Padding is measured from the row's start because headers and earlier rows precede it.
    out.Pad(start + stride);
  }
  if (icon) {
    const size_t maskStride = Stride(w, 1);
    for (int r = 0; r < h; ++r) {
      int y = h - 1 - r;
      std::vector<uint8_t> row(maskStride, 0);
      for (int x = 0; x < w; ++x)
        if ((image.Pixel(x, y) >> 24) == 0)
          row[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
      // A set bit marks a fully transparent pixel, leftmost in the highest bit: x = 10 sets 0x20
      // in byte 1.
      out.bytes.insert(out.bytes.end(), row.begin(), row.end());
    }
  }
}

} // namespace

std::vector<uint8_t> MakeBmp(const TRgbaBuffer &image, int bpp, bool topDown)
{
  TOut dib;
  WriteDib(dib, image, bpp, topDown, false);
  // Reads back the number of table entries from the bitmap header. Two bytes suffice, as the limit
  // is 256, which puts the pixels at 14 + 40 + 1024 = 1078.
  uint32_t tableBytes = dib.bytes[32] | (dib.bytes[33] << 8);
  TOut out;
  out.U8('B');
  out.U8('M');
  out.U32(uint32_t(14 + dib.bytes.size()));
  out.U32(0);
  out.U32(14 + 40 + 4 * tableBytes);
  out.bytes.insert(out.bytes.end(), dib.bytes.begin(), dib.bytes.end());
  return out.bytes;
}

std::vector<uint8_t> MakeIco(const std::vector<TRgbaBuffer> &images, bool png)
{
  std::vector<std::vector<uint8_t>> dibs;
  for (const TRgbaBuffer &image : images) {
    if (png) {
      dibs.push_back(EncodePng(image));
      continue;
    }
    TOut dib;
    WriteDib(dib, image, 32, false, true);
    dibs.push_back(std::move(dib.bytes));
  }
  TOut out;
  out.U16(0);
  out.U16(1);
  out.U16(uint32_t(images.size()));
  // Image data starts behind the 6-byte header and 16 bytes per entry, so at 38 for two images.
  uint32_t offset = uint32_t(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    // The size field is one byte; 256 wraps to 0, which the icon format reads as 256.
    out.U8(images[i].Width() & 0xFF);
    out.U8(images[i].Height() & 0xFF);
    out.U8(0);
    out.U8(0);
    out.U16(1);
    out.U16(32);
    out.U32(uint32_t(dibs[i].size()));
    out.U32(offset);
    offset += uint32_t(dibs[i].size());
  }
  for (const auto &dib : dibs)
    out.bytes.insert(out.bytes.end(), dib.begin(), dib.end());
  return out.bytes;
}

std::vector<uint8_t> MakeEmf(int32_t frameWidth, int32_t frameHeight)
{
  TOut out;
  out.U32(1);  // EMR_HEADER
  out.U32(88); // record size
  for (int i = 0; i < 4; ++i)
    out.U32(0); // bounds in device units
  out.U32(0);
  out.U32(0);
  out.U32(uint32_t(frameWidth));
  out.U32(uint32_t(frameHeight));
  out.U32(0x464D4520);
  // Zeros out the remaining fields so the length matches the 88 stated above.
  out.Pad(88);
  return out.bytes;
}

std::vector<uint8_t> MakePlaceableWmf(int16_t width, int16_t height, uint16_t unitsPerInch)
{
  TOut out;
  out.U32(0x9AC6CDD7);
  out.U16(0);
  out.U16(0);
  out.U16(0);
  out.U16(uint16_t(width));
  out.U16(uint16_t(height));
  out.U16(unitsPerInch);
  out.U32(0);
  out.U16(0); // checksum, not checked
  out.U16(1); // memory metafile
  out.U16(9); // header words
  out.U16(0x300);
  // 9 header words plus 3 for the end record; the placeable header before them is not counted.
  out.U32(12); // size in words: header and end record
  out.U16(0);
  out.U32(3);
  out.U16(0);
  out.U32(3); // end record
  out.U16(0);
  return out.bytes;
}

TRgbaBuffer MakeTestImage(int width, int height, uint32_t fill, uint32_t marker)
{
  TRgbaBuffer image(width, height, fill);
  // The marker needs a width of at least 2. With several rows, an upside-down decode moves it to
  // the last one.
  image.SetPixel(1, 0, marker);
  return image;
}

} // namespace nv::test
