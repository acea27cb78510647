// Pictures of page objects on the canvas: raster pictures with the
// bitmap's keyed transparency, metafiles played record by record where they
// hold what we draw, and the stored presentation picture of an embedded
// object.
#pragma once

#include <memory>

#include "platform/graphics/GraphicsTypes.h"

namespace nv {

class TCanvas;
class TGraphic;
class TOleContainer;

// Draws Graphic stretched into Dest. Transparent: a bitmap's pixels of the
// colour of its bottom-left pixel are left out (the other kinds carry their
// own transparency).
void DrawObjectGraphic(TCanvas &Canvas, const TRect &Dest, const TGraphic &Graphic,
                       bool Transparent);

// The presentation picture that the container's storage keeps for the
// object, when it is one we decode; nullptr otherwise.
std::unique_ptr<TGraphic> OlePresentation(const TOleContainer &Container);

} // namespace nv
