// Test-only writers of small picture files (BMP, ICO, metafile headers) from
// pixels, for the picture decoders' tests, the picture item's records and the
// fuzz seeds. JPEG and GIF come from platform/graphics/PictureEncoders.h.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/Picture.h"

namespace nv::test {

// A BMP file of image: bpp 8 (a palette of the image's colours, at most
// 256), 24 or 32 (alpha kept); rows bottom-up unless topDown.
std::vector<uint8_t> MakeBmp(const TRgbaBuffer &image, int bpp, bool topDown = false);

// An ICO file with one 32-bit image per entry (alpha kept, mask from alpha),
// or with each image stored as PNG.
std::vector<uint8_t> MakeIco(const std::vector<TRgbaBuffer> &images, bool png = false);

// An enhanced metafile of its header record alone, frame in 0.01 mm.
std::vector<uint8_t> MakeEmf(int32_t frameWidth, int32_t frameHeight);
// A placeable Windows metafile: header, metafile header and the end record.
std::vector<uint8_t> MakePlaceableWmf(int16_t width, int16_t height, uint16_t unitsPerInch);

// image filled with colour, a second colour at (1, 0) to tell rows apart.
TRgbaBuffer MakeTestImage(int width, int height, uint32_t fill, uint32_t marker);

} // namespace nv::test
