/*
 * Bounds the size of decoded pictures, gives access to their pixels and loads graphics into a
 * picture holder. Bytes from a stream reach LoadFromBytes as one block, which a raster graphic
 * hands to its Decode. Loading, clearing and assigning a TPicture all go through SetGraphic, which
 * swaps the owned graphic before it notifies.
 */
#include "platform/graphics/Picture.h"

#include <fmt/format.h>

#include "platform/rtl/Streams.h"

namespace nv {

void CheckPictureSize(int64_t width, int64_t height, const char *what)
{
  // The sides are tested before the product, which therefore cannot overflow. 16384 x 2048 is
  // exactly 2^25 pixels and passes; 16384 x 2049 is refused.
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
      width * height > kMaxPicturePixels)
    throw EInvalidGraphic(fmt::format("{} size {} x {} is not supported", what, width, height));
}

TRgbaBuffer::TRgbaBuffer(int width, int height, uint32_t fill)
{
  CheckPictureSize(width, height, "Picture");
  FWidth = width;
  FHeight = height;
  FPixels.assign(size_t(width) * size_t(height), fill);
}

uint32_t TRgbaBuffer::Pixel(int x, int y) const
{
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
    return 0;
  return FPixels[size_t(y) * size_t(FWidth) + size_t(x)];
}

void TRgbaBuffer::SetPixel(int x, int y, uint32_t value)
{
  if (x >= 0 && y >= 0 && x < FWidth && y < FHeight)
    FPixels[size_t(y) * size_t(FWidth) + size_t(x)] = value;
}

void TGraphic::LoadFromStream(TStream &stream)
{
  int64_t left = stream.Size() - stream.Position();
  if (left > kMaxPictureBytes)
    throw EInvalidGraphic(fmt::format("Picture data of {} bytes is too large", left));
  std::vector<uint8_t> bytes = stream.ReadAtMost(left < 0 ? 0 : left);
  LoadFromBytes(bytes);
}

void TRasterGraphic::LoadFromBytes(std::span<const uint8_t> bytes)
{
  // Emptied first because Decode may throw, and the old pixels must not remain after a failed
  // load.
  FImage = TRgbaBuffer();
  FImage = Decode(bytes);
}

std::unique_ptr<TGraphic> CreateGraphic(TGraphicKind kind)
{
  switch (kind) {
  case TGraphicKind::Bitmap:
    return std::make_unique<TBitmapImage>();
  case TGraphicKind::Gif:
    return std::make_unique<TGIFImage>();
  case TGraphicKind::Jpeg:
    return std::make_unique<TJPEGImage>();
  case TGraphicKind::Icon:
    return std::make_unique<TIcon>();
  case TGraphicKind::Metafile:
    return std::make_unique<TMetafile>();
  }
  return nullptr;
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic)
{
  FGraphic = std::move(graphic);
  Changed();
}

void TPicture::LoadGraphic(TGraphicKind kind, std::span<const uint8_t> bytes)
{
  // Clearing first leaves the picture empty if decoding throws. A successful load of a picture
  // thus raises OnChange twice, first empty and then with the new graphic.
  Clear();
  std::unique_ptr<TGraphic> graphic = CreateGraphic(kind);
  graphic->LoadFromBytes(bytes);
  SetGraphic(std::move(graphic));
}

void TPicture::Assign(const TPersistent &Source)
{
  if (const auto *other = dynamic_cast<const TPicture *>(&Source)) {
    if (other != this)
      SetGraphic(other->FGraphic ? other->FGraphic->Clone() : nullptr);
    return;
  }
  TPersistent::Assign(Source);
}

void TPicture::Changed()
{
  if (OnChange)
    OnChange(this);
}

} // namespace nv
