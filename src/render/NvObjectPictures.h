// Pictures of page objects on the canvas: raster pictures with the
// bitmap's keyed transparency, metafiles played record by record where they
// hold what we draw, and the stored presentation picture of an embedded
// object.
#pragma once

#include <memory>
#include <span>

#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/Picture.h"

namespace nv {

class TCanvas;
class TGraphic;
class TOleContainer;

// Pixels of our own (a bitmap keyed for transparency, a metafile's or an
// embedded object's bitmap) as a graphic the canvas draws.
class TPixelGraphic final : public TRasterGraphic
{
public:
  explicit TPixelGraphic(TRgbaBuffer Pixels) { FImage = std::move(Pixels); }
  TGraphicKind Kind() const override { return TGraphicKind::Bitmap; }
  std::unique_ptr<TGraphic> Clone() const override
  {
    return std::make_unique<TPixelGraphic>(*this);
  }

protected:
  TRgbaBuffer Decode(std::span<const uint8_t>) const override { return FImage; }
};

// Draws Graphic stretched into Dest. Transparent: a bitmap's pixels of the
// colour of its bottom-left pixel are left out (the other kinds carry their
// own transparency). Metafiles are played into Dest.
void DrawObjectGraphic(TCanvas &Canvas, const TRect &Dest, const TGraphic &Graphic,
                       bool Transparent);

// The presentation picture that the container's storage keeps for the
// object, when it is one we decode; nullptr otherwise.
std::unique_ptr<TGraphic> OlePresentation(const TOleContainer &Container);

} // namespace nv
