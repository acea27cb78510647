/*
 * Feeds the picture classes files built in memory and checks the decoded size and pixels, or that
 * damaged input raises EInvalidGraphic. Raster formats go through Decode, which creates the
 * graphic for a kind, loads the bytes and hands back its pixels; metafiles, streams and TPicture
 * are driven directly. Damaged files are mostly made by overwriting header fields of a good one at
 * fixed offsets, so those offsets depend on the layout that the writers produce.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/graphics/Picture.h"
#include "platform/graphics/PictureEncoders.h"
#include "platform/rtl/Streams.h"
#include "support/PictureWriter.h"

namespace nv {
namespace {

constexpr uint32_t kFill = MakeArgb(0x20, 0x40, 0x60);
constexpr uint32_t kMarker = MakeArgb(0xF0, 0x10, 0x80);

// Only for raster kinds: the cast is unchecked, so a metafile kind must not be passed. The pixels
// are returned by value and outlive the graphic, which is destroyed here.
TRgbaBuffer Decode(TGraphicKind kind, const std::vector<uint8_t> &bytes)
{
  std::unique_ptr<TGraphic> graphic = CreateGraphic(kind);
  graphic->LoadFromBytes(bytes);
  return static_cast<const TRasterGraphic &>(*graphic).Image();
}

// Writes little-endian over four bytes that must already exist; it does not grow the vector. For
// example 40 becomes 28 00 00 00.
void PutU32(std::vector<uint8_t> &bytes, size_t at, uint32_t value)
{
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = uint8_t(value >> (8 * i));
}

// Channels of two colours differ by at most tolerance (JPEG is lossy).
bool Near(uint32_t a, uint32_t b, int tolerance)
{
  // Shifts 0, 8 and 16 cover the three colour channels; alpha is not compared.
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance)
      return false;
  return true;
}

struct BmpCase
{
  int bpp;
  bool topDown;
};

class BmpDecode : public testing::TestWithParam<BmpCase>
{
};

TEST_P(BmpDecode, SizeAndPixelsInEveryRowOrder)
{
  // Five pixels make rows of 15 bytes at 24 bits and 5 at 8 bits, so both need padding to a
  // multiple of four. The marker in the top row and the odd pixel in the bottom right corner show
  // up a flipped or mirrored picture.
  TRgbaBuffer image = test::MakeTestImage(5, 3, kFill, kMarker);
  image.SetPixel(4, 2, MakeArgb(1, 2, 3));
  TRgbaBuffer decoded =
      Decode(TGraphicKind::Bitmap, test::MakeBmp(image, GetParam().bpp, GetParam().topDown));
  ASSERT_EQ(decoded.Width(), 5);
  ASSERT_EQ(decoded.Height(), 3);
  EXPECT_EQ(decoded.Pixel(1, 0), kMarker);
  EXPECT_EQ(decoded.Pixel(0, 0), kFill);
  EXPECT_EQ(decoded.Pixel(4, 2), MakeArgb(1, 2, 3));
  EXPECT_EQ(decoded.Pixel(3, 1), kFill);
}

INSTANTIATE_TEST_SUITE_P(Formats, BmpDecode,
                         testing::Values(BmpCase{24, false}, BmpCase{24, true}, BmpCase{8, false},
                                         BmpCase{8, true}, BmpCase{32, false}));

TEST(Picture, BmpRunLengthCodes)
{
  // 4 x 2, 8-bit RLE: bottom row "run of 3 x index 1, then index 2";
  // top row: delta of 2 to the right, then an absolute run of 2 pixels.
  std::vector<uint8_t> bytes = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> info(40, 0);
  PutU32(info, 0, 40);
  PutU32(info, 4, 4);
  PutU32(info, 8, 2);
  info[12] = 1;
  info[14] = 8;
  PutU32(info, 16, 1); // RLE8
  // Three colours used: without this count an 8-bit bitmap is taken to have 256 palette entries.
  PutU32(info, 32, 3);
  bytes.insert(bytes.end(), info.begin(), info.end());
  // Palette entries are stored blue, green, red, zero, so index 1 is red and index 2 green.
  for (uint32_t c : {0x000000u, 0xFF0000u, 0x00FF00u})
    bytes.insert(bytes.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0});
  // The pixel data starts where the palette ends: 14 + 40 + 3 * 4 = 66.
  PutU32(bytes, 10, uint32_t(bytes.size()));
  // Read in order: 3,1 and 1,2 are runs; 0,0 ends the row; 0,2,2,0 moves two to the right; 0,3
  // announces three literal pixels 2,1,2 and a pad byte; 0,1 ends the picture. Literal runs cannot
  // be shorter than three, so starting at x = 2 in a row of four the last one falls outside the
  // row and must not be drawn.
  bytes.insert(bytes.end(), {3, 1, 1, 2, 0, 0, 0, 2, 2, 0, 0, 3, 2, 1, 2, 0, 0, 1});
  TRgbaBuffer d = Decode(TGraphicKind::Bitmap, bytes);
  ASSERT_EQ(d.Width(), 4);
  // Rows are stored bottom-up, so the first coded row is y = 1.
  EXPECT_EQ(d.Pixel(0, 1), MakeArgb(255, 0, 0));
  EXPECT_EQ(d.Pixel(3, 1), MakeArgb(0, 255, 0));
  EXPECT_EQ(d.Pixel(0, 0), 0u) << "skipped by the delta";
  EXPECT_EQ(d.Pixel(2, 0), MakeArgb(0, 255, 0));
  EXPECT_EQ(d.Pixel(3, 0), MakeArgb(255, 0, 0));
}

// A BMP file of a hand-made header: the info header (size 40 or 12), then
// Extra (masks or palette) and the pixel rows as given.
std::vector<uint8_t> HandBmp(uint32_t headerSize, int32_t width, int32_t height, uint16_t bpp,
                             uint32_t compression, std::vector<uint8_t> extra,
                             std::vector<uint8_t> pixels)
{
  std::vector<uint8_t> bytes = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> info(headerSize, 0);
  PutU32(info, 0, headerSize);
  // The 12-byte header has 16-bit sizes and no compression field, so compression is ignored here.
  // Only the low byte of each size is written, which limits both sides to 255.
  if (headerSize == 12) {
    info[4] = uint8_t(width);
    info[6] = uint8_t(height);
    info[8] = 1;
    info[10] = uint8_t(bpp);
  } else {
    PutU32(info, 4, uint32_t(width));
    // The cast keeps the bits of a negative height, which marks rows stored top-down.
    PutU32(info, 8, uint32_t(height));
    info[12] = 1;
    info[14] = uint8_t(bpp);
    PutU32(info, 16, compression);
  }
  bytes.insert(bytes.end(), info.begin(), info.end());
  bytes.insert(bytes.end(), extra.begin(), extra.end());
  // Set before the pixels are appended, so it points just past the palette or masks.
  PutU32(bytes, 10, uint32_t(bytes.size()));
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  return bytes;
}

TEST(Picture, BmpBitfieldsCoreHeaderAndOneBit)
{
  // 16-bit 5-6-5: pure red, pure green; one row padded to 4 bytes.
  TRgbaBuffer rgb565 = Decode(
      TGraphicKind::Bitmap, HandBmp(40, 2, 1, 16, 3, {0, 0xF8, 0, 0, 0xE0, 7, 0, 0, 0x1F, 0, 0, 0},
                                    {0x00, 0xF8, 0xE0, 0x07}));
  // Little-endian 00 F8 is 0xF800, all five red bits set; 31 of 31 must widen to 255, not to 248.
  EXPECT_EQ(rgb565.Pixel(0, 0), MakeArgb(255, 0, 0));
  EXPECT_EQ(rgb565.Pixel(1, 0), MakeArgb(0, 255, 0));
  // 16-bit without masks: 5-5-5.
  TRgbaBuffer rgb555 =
      Decode(TGraphicKind::Bitmap, HandBmp(40, 1, 1, 16, 0, {}, {0x1F, 0x00, 0, 0}));
  EXPECT_EQ(rgb555.Pixel(0, 0), MakeArgb(0, 0, 255));
  // A core header with a 3-byte palette, 1 bit per pixel: 0b01000000.
  TRgbaBuffer core = Decode(TGraphicKind::Bitmap,
                            HandBmp(12, 3, 1, 1, 0, {0, 0, 0, 0xFF, 0xFF, 0xFF}, {0x40, 0, 0, 0}));
  ASSERT_EQ(core.Width(), 3);
  EXPECT_EQ(core.Pixel(0, 0), MakeArgb(0, 0, 0));
  // The highest bit is the leftmost pixel, so 0x40 gives index 0, then index 1, the white entry.
  EXPECT_EQ(core.Pixel(1, 0), MakeArgb(255, 255, 255));
  // Run-length rows stored top-down do not exist.
  EXPECT_THROW(Decode(TGraphicKind::Bitmap, HandBmp(40, 2, -2, 8, 1, {}, {2, 0, 0, 1})),
               EInvalidGraphic);
}

TEST(Picture, IconWithAPngImage)
{
  TRgbaBuffer image(48, 40, MakeArgb(10, 200, 30, 128));
  TRgbaBuffer d = Decode(TGraphicKind::Icon, test::MakeIco({image}, true));
  ASSERT_EQ(d.Width(), 48);
  ASSERT_EQ(d.Height(), 40);
  EXPECT_EQ(d.Pixel(7, 7), MakeArgb(10, 200, 30, 128));
  // The PNG starts at 22, after the 6-byte directory and one 16-byte entry, and its width lies 16
  // bytes further on. PNG numbers are big-endian while PutU32 writes little-endian, so 0xA0860100
  // is stored as 00 01 86 A0, which is 100000.
  std::vector<uint8_t> huge = test::MakeIco({image}, true);
  // The PNG's own header says 100000 pixels wide.
  PutU32(huge, 22 + 16, 0xA0860100);
  EXPECT_THROW(Decode(TGraphicKind::Icon, huge), EInvalidGraphic);
}

TEST(Picture, DamagedBitmapsRaise)
{
  const std::vector<uint8_t> good = test::MakeBmp(test::MakeTestImage(8, 8, kFill, kMarker), 24);
  std::vector<std::vector<uint8_t>> bad;
  bad.push_back({});
  bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 20)); // inside the header
  // A row is 8 * 3 = 24 bytes, so this loses one whole row and 16 bytes of another.
  bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 40));   // rows missing
  // Patches a fresh copy each time, so a case has a single damaged field. The offsets count from
  // the file start: the info header begins at 14, with width at 18, height at 22, compression at
  // 30 and colours used at 46.
  auto patched = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> b = good;
    PutU32(b, at, value);
    bad.push_back(b);
  };
  patched(18, 100000);      // width beyond any picture
  patched(22, 0x80000000u); // height of INT_MIN
  patched(18, 16384);       // both sides at the limit: too many pixels
  patched(14, 7);           // header size
  patched(14, 0xFFFFFFF0u);
  patched(30, 4);          // JPEG inside BMP
  patched(46, 0x7FFFFFFF); // colours used
  for (size_t i = 0; i < bad.size(); ++i)
    EXPECT_THROW(Decode(TGraphicKind::Bitmap, bad[i]), EInvalidGraphic) << "case " << i;
}

TEST(Picture, IconTakesTheImageNearestStandardSize)
{
  // A colour for each size tells which image was taken; the wanted one is neither first, last nor
  // largest.
  TRgbaBuffer small(16, 16, MakeArgb(255, 0, 0)), standard(32, 32, MakeArgb(0, 255, 0)),
      large(48, 48, MakeArgb(0, 0, 255));
  standard.SetPixel(3, 4, 0); // transparent
  TRgbaBuffer d = Decode(TGraphicKind::Icon, test::MakeIco({small, standard, large}));
  ASSERT_EQ(d.Width(), 32);
  ASSERT_EQ(d.Height(), 32);
  EXPECT_EQ(d.Pixel(0, 0), MakeArgb(0, 255, 0));
  // Only alpha is compared; the colour under a transparent pixel is left open.
  EXPECT_EQ(d.Pixel(3, 4) >> 24, 0u);
}

TEST(Picture, DamagedIconsRaise)
{
  std::vector<uint8_t> good = test::MakeIco({TRgbaBuffer(16, 16, kFill)});
  std::vector<uint8_t> offset = good, length = good, count = good;
  // The single directory entry starts at 6, with the data length at 14 and the data offset at 18.
  // This offset plus the length overflows 32 bits, so a bounds check must not add them in that
  // width.
  PutU32(offset, 18, 0xFFFFFFF0u);
  // The length of the whole file, counted from the image's offset, runs past the end.
  PutU32(length, 14, uint32_t(good.size()));
  // Bytes 4 and 5 hold the number of images.
  count[4] = 0;
  count[5] = 0;
  for (const auto &bytes :
       {offset, length, count, std::vector<uint8_t>(good.begin(), good.begin() + 30)})
    EXPECT_THROW(Decode(TGraphicKind::Icon, bytes), EInvalidGraphic);
}

TEST(Picture, JpegDecodesToItsSize)
{
  TRgbaBuffer image(24, 16, MakeArgb(200, 30, 40));
  for (bool progressive : {false, true}) {
    TRgbaBuffer d = Decode(TGraphicKind::Jpeg, EncodeJpeg(image, 95, progressive));
    ASSERT_EQ(d.Width(), 24);
    ASSERT_EQ(d.Height(), 16);
    // One flat colour keeps the loss small, so a tolerance of 6 is enough.
    EXPECT_TRUE(Near(d.Pixel(5, 5), MakeArgb(200, 30, 40), 6)) << std::hex << d.Pixel(5, 5);
  }
}

TEST(Picture, DamagedJpegsRaiseAndNeverAbort)
{
  const std::vector<uint8_t> good = EncodeJpeg(TRgbaBuffer(64, 64, kFill));
  std::vector<uint8_t> truncated(good.begin(), good.begin() + ptrdiff_t(good.size() / 2));
  std::vector<uint8_t> huge = good;
  // The frame header (FF C0) holds height and width, big-endian.
  for (size_t i = 2; i + 8 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      // 0xEA60 is 60000 for both sides, while the compressed data stays that of a 64 x 64 picture.
      huge[i + 5] = huge[i + 7] = 0xEA;
      huge[i + 6] = huge[i + 8] = 0x60;
      break;
    }
  std::vector<uint8_t> garbage = {0xFF, 0xD8, 0xFF, 0x12, 0x34, 0x56, 0x00, 0x00};
  for (const auto &bytes : {truncated, huge, garbage, std::vector<uint8_t>{0xFF, 0xD8}}) {
    // Written out instead of EXPECT_THROW because the message is checked too: it must name the
    // format.
    try {
      Decode(TGraphicKind::Jpeg, bytes);
      ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic &e) {
      EXPECT_NE(std::string(e.what()).find("JPEG"), std::string::npos);
    }
  }
}

TEST(Picture, GifFirstFrameWithTransparency)
{
  const std::vector<uint32_t> palette = {0x102030, 0xFF0000, 0x00FF00};
  std::vector<uint8_t> indices(5 * 9, 0);
  indices[1] = 1;         // (1, 0)
  indices[5 * 8 + 4] = 2; // (4, 8): a row of the last interlace pass
  indices[5 * 3 + 2] = 2;
  // Interlaced, the nine rows are stored in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, so the checks on
  // rows 3, 7 and 8 fail if the rows are not put back in place.
  for (bool interlaced : {false, true}) {
    TRgbaBuffer d = Decode(TGraphicKind::Gif, EncodeGif(5, 9, indices, palette, 2, interlaced));
    ASSERT_EQ(d.Width(), 5);
    ASSERT_EQ(d.Height(), 9);
    EXPECT_EQ(d.Pixel(1, 0), MakeArgb(255, 0, 0));
    EXPECT_EQ(d.Pixel(0, 7), MakeArgb(0x10, 0x20, 0x30));
    // A transparent pixel comes out as plain zero, without the green of its palette entry.
    EXPECT_EQ(d.Pixel(4, 8), 0u) << "transparent index";
    EXPECT_EQ(d.Pixel(2, 3), 0u);
  }
}

TEST(Picture, DamagedGifsRaise)
{
  std::vector<uint8_t> indices(64 * 64);
  for (size_t i = 0; i < indices.size(); ++i)
    indices[i] = uint8_t(i * 7 % 4);
  const std::vector<uint8_t> good = EncodeGif(64, 64, indices, {0, 0xFFFFFF, 0xFF, 0xFF00});
  std::vector<uint8_t> huge = good;
  huge[6] = huge[7] = huge[8] = huge[9] = 0xFF; // screen 65535 x 65535
  std::vector<uint8_t> truncated(good.begin(), good.begin() + ptrdiff_t(good.size() / 2));
  // Thirteen bytes are the signature and the screen descriptor, with nothing after them.
  for (const auto &bytes : {huge, truncated, std::vector<uint8_t>(good.begin(), good.begin() + 13),
                            std::vector<uint8_t>{'G', 'I', 'F'}})
    EXPECT_THROW(Decode(TGraphicKind::Gif, bytes), EInvalidGraphic);
}

TEST(Picture, MetafilesKeepBytesAndStatedSize)
{
  TMetafile emf;
  std::vector<uint8_t> emfBytes = test::MakeEmf(2540, 1270);
  emf.LoadFromBytes(emfBytes);
  EXPECT_TRUE(emf.Enhanced());
  // The stated size is in hundredths of a millimetre: 2540 is one inch, or 96 pixels, and 1270 is
  // half of that.
  EXPECT_EQ(emf.Width(), 96);
  EXPECT_EQ(emf.Height(), 48);
  EXPECT_EQ(emf.MMWidth(), 2540);
  EXPECT_EQ(emf.Data(), emfBytes);

  TMetafile wmf;
  wmf.LoadFromBytes(test::MakePlaceableWmf(720, 360, 1440));
  EXPECT_FALSE(wmf.Enhanced());
  // 720 units at 1440 to the inch are half an inch: 1270 hundredths of a millimetre and 48 pixels.
  EXPECT_EQ(wmf.MMWidth(), 1270);
  EXPECT_EQ(wmf.Width(), 48);
  EXPECT_EQ(wmf.Height(), 24);

  // With zero units to the inch there is no scale to derive a size from.
  std::vector<uint8_t> noInch = test::MakePlaceableWmf(720, 360, 0);
  std::vector<uint8_t> bare(noInch.begin() + 22, noInch.end()); // no placeable header
  for (const auto &bytes : {noInch, bare, test::MakeEmf(-5, 100), test::MakeEmf(1 << 30, 100)}) {
    TMetafile m;
    EXPECT_THROW(m.LoadFromBytes(bytes), EInvalidGraphic);
    EXPECT_TRUE(m.Empty());
  }
}

TEST(Picture, LoadsFromTheStreamPosition)
{
  std::vector<uint8_t> bytes = {1, 2, 3};
  std::vector<uint8_t> bmp = test::MakeBmp(TRgbaBuffer(3, 2, kFill), 24);
  bytes.insert(bytes.end(), bmp.begin(), bmp.end());
  TMemoryStream stream(bytes);
  // Offsets inside the BMP count from its own first byte, so the loader has to treat position 3 as
  // the start of the file.
  stream.SetPosition(3);
  TBitmapImage image;
  image.LoadFromStream(stream);
  EXPECT_EQ(image.Width(), 3);
  EXPECT_EQ(image.Height(), 2);
}

TEST(Picture, FailedLoadLeavesPictureEmptyAndAssignCopiesDeeply)
{
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&](TObject *sender) {
    EXPECT_EQ(sender, &picture);
    ++changes;
  };
  picture.LoadGraphic(TGraphicKind::Bitmap, test::MakeBmp(TRgbaBuffer(7, 3, kFill), 24));
  EXPECT_EQ(picture.Width(), 7);
  EXPECT_EQ(picture.Height(), 3);
  // At least one notice is required; how many a load sends is left open.
  EXPECT_GE(changes, 1);

  TPicture copy;
  copy.Assign(picture);
  ASSERT_NE(copy.Graphic(), nullptr);
  EXPECT_NE(copy.Graphic(), picture.Graphic());
  EXPECT_EQ(copy.Graphic()->Kind(), TGraphicKind::Bitmap);
  EXPECT_EQ(copy.Width(), 7);

  const std::vector<uint8_t> broken = {0xFF, 0xD8, 0xFF};
  EXPECT_THROW(picture.LoadGraphic(TGraphicKind::Jpeg, broken), EInvalidGraphic);
  // The bitmap loaded earlier is gone as well: a failed load does not keep the old picture.
  EXPECT_TRUE(picture.Empty());
  EXPECT_EQ(picture.Width(), 0);
  EXPECT_EQ(copy.Width(), 7) << "the copy does not share the graphic";
}

} // namespace
} // namespace nv
