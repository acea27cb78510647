// Writers of small JPEG, GIF and PNG files for tests and fuzz seeds. The program
// itself never writes pictures; tests cannot call libjpeg, giflib or the toolkit directly.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/Picture.h"

namespace nv {

// A baseline (or progressive) RGB JPEG of image, alpha ignored.
std::vector<uint8_t> EncodeJpeg(const TRgbaBuffer &image, int quality = 90,
                                bool progressive = false);

// A one-frame GIF89a: width x height palette indices (rows top first), a
// palette of up to 256 colours 0x00RRGGBB, an optional transparent index.
std::vector<uint8_t> EncodeGif(int width, int height, const std::vector<uint8_t> &indices,
                               const std::vector<uint32_t> &palette, int transparent = -1,
                               bool interlaced = false);

// A PNG of image with its alpha (icons keep their largest images as PNG).
std::vector<uint8_t> EncodePng(const TRgbaBuffer &image);

} // namespace nv
