// Pictures of page objects (see NvObjectPictures.h).
#include "render/NvObjectPictures.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "render/NvMetafilePlayer.h"

namespace nv {

namespace {

// A bitmap's pixels with its key colour, that of the bottom-left pixel,
// cleared.
TRgbaBuffer Keyed(TRgbaBuffer Image)
{
  // The key is read from row Height - 1, and an empty image has no such row.
  if (Image.Empty())
    return Image;
  // The mask drops the top byte, so 0xFF00FF00 and 0x0000FF00 both match the key 0x00FF00.
  const uint32_t Key = Image.Pixel(0, Image.Height() - 1) & 0xFFFFFF;
  for (int Y = 0; Y < Image.Height(); ++Y) {
    uint32_t *Row = Image.Row(Y);
    for (int X = 0; X < Image.Width(); ++X)
      if ((Row[X] & 0xFFFFFF) == Key)
        Row[X] = 0;
  }
  return Image;
}

} // namespace

void DrawObjectGraphic(TCanvas &Canvas, const TRect &Dest, const TGraphic &Graphic,
                       bool Transparent)
{
  if (Graphic.Empty() || Dest.IsEmpty())
    return;
  // Metafiles leave here before the Transparent test, so that flag has no effect on them.
  if (const auto *Metafile = dynamic_cast<const TMetafile *>(&Graphic)) {
    if (Metafile->Enhanced())
      PlayEnhancedMetafile(Canvas, Dest, Metafile->Data());
    else
      PlayWindowsMetafile(Canvas, Dest, Metafile->Data());
    return;
  }
  // Keying needs both the Bitmap kind and decoded pixels. A graphic that lacks either falls
  // through to the plain stretch below.
  if (Transparent && Graphic.Kind() == TGraphicKind::Bitmap)
    if (const auto *Raster = dynamic_cast<const TRasterGraphic *>(&Graphic)) {
      Canvas.StretchDraw(Dest, TPixelGraphic(Keyed(Raster->Image())));
      return;
    }
  Canvas.StretchDraw(Dest, Graphic);
}

} // namespace nv
