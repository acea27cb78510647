// Metafiles are kept as bytes; only their header is read here, for the size
// they state (an enhanced metafile's frame, a placeable metafile's bounding
// box at its units per inch).
#include <algorithm>
#include <cstdlib>

#include "platform/graphics/PictureDecoders.h"

namespace nv {
namespace {

constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmfSignature = 0x464D4520; // " EMF"
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int kHundredthMMPerInch = 2540;
constexpr int kScreenPixelsPerInch = 96;

// a * b / c rounded to nearest, in 64 bits; c is not 0.
int64_t MulDiv(int64_t a, int64_t b, int64_t c)
{
  int64_t n = a * b;
  return (n >= 0 ? n + c / 2 : n - c / 2) / c;
}

} // namespace

void TMetafile::LoadFromBytes(std::span<const uint8_t> bytes)
{
  *this = TMetafile();
  picture::TByteView v(bytes, "Metafile is not valid");
  int64_t mmWidth = 0, mmHeight = 0;
  bool enhanced = false;
  if (v.U32(0) == kEmrHeader && v.Has(0, 88) && v.U32(40) == kEmfSignature) {
    // rclFrame, in hundredths of a millimetre, inclusive.
    mmWidth = int64_t(v.I32(32)) - v.I32(24);
    mmHeight = int64_t(v.I32(36)) - v.I32(28);
    enhanced = true;
  } else if (v.U32(0) == kPlaceableKey) {
    int64_t inch = v.U16(14);
    // The placeable header is followed by the metafile header proper.
    uint16_t type = v.U16(22);
    if (inch == 0 || (type != 1 && type != 2) || v.U16(24) != 9)
      v.Fail();
    mmWidth = MulDiv(int64_t(v.I16(10)) - v.I16(6), kHundredthMMPerInch, inch);
    mmHeight = MulDiv(int64_t(v.I16(12)) - v.I16(8), kHundredthMMPerInch, inch);
  } else {
    v.Fail();
  }
  if (mmWidth <= 0 || mmHeight <= 0)
    v.Fail();
  // A picture smaller than a pixel still takes one.
  int64_t width = std::max<int64_t>(MulDiv(mmWidth, kScreenPixelsPerInch, kHundredthMMPerInch), 1);
  int64_t height =
      std::max<int64_t>(MulDiv(mmHeight, kScreenPixelsPerInch, kHundredthMMPerInch), 1);
  CheckPictureSize(width, height, "Metafile");
  FData.assign(bytes.begin(), bytes.end());
  FEnhanced = enhanced;
  FMMWidth = int(mmWidth);
  FMMHeight = int(mmHeight);
  FWidth = int(width);
  FHeight = int(height);
}

} // namespace nv
