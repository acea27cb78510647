// Pictures of page objects (see NvObjectPictures.h).
#include "render/NvObjectPictures.h"

#include "model/NvOleContainer.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"

namespace nv {

namespace {

// A copy of a bitmap's pixels with its key colour cleared.
class TKeyedBitmap final : public TRasterGraphic
{
public:
  explicit TKeyedBitmap(const TRgbaBuffer &Source)
  {
    FImage = Source;
    if (FImage.Empty())
      return;
    const uint32_t Key = FImage.Pixel(0, FImage.Height() - 1) & 0xFFFFFF;
    for (int Y = 0; Y < FImage.Height(); ++Y) {
      uint32_t *Row = FImage.Row(Y);
      for (int X = 0; X < FImage.Width(); ++X)
        if ((Row[X] & 0xFFFFFF) == Key)
          Row[X] = 0;
    }
  }
  TGraphicKind Kind() const override { return TGraphicKind::Bitmap; }
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TKeyedBitmap>(*this); }

protected:
  TRgbaBuffer Decode(std::span<const uint8_t>) const override { return FImage; }
};

} // namespace

void DrawObjectGraphic(TCanvas &Canvas, const TRect &Dest, const TGraphic &Graphic,
                       bool Transparent)
{
  if (Graphic.Empty() || Dest.IsEmpty())
    return;
  if (Transparent && Graphic.Kind() == TGraphicKind::Bitmap)
    if (const auto *Raster = dynamic_cast<const TRasterGraphic *>(&Graphic)) {
      Canvas.StretchDraw(Dest, TKeyedBitmap(Raster->Image()));
      return;
    }
  Canvas.StretchDraw(Dest, Graphic);
}

std::unique_ptr<TGraphic> OlePresentation(const TOleContainer &)
{
  return nullptr;
}

} // namespace nv
