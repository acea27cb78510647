// Metafile pictures played record by record onto the canvas, inside the
// rectangle the picture is drawn into. What is played: lines, polylines,
// polygons and poly-polygons, Bezier curves, rectangles, rounded rectangles,
// ellipses, arcs, chords and pies with the metafile's pens and brushes (solid, hatched, stock
// objects), texts in the metafile's fonts, colours and alignment, the window
// and viewport mapping, saved states, and device-independent bitmaps
// stretched into place. Paths, clipping, raster operations other than
// copying, regions and the other mapping modes (metric and English units)
// are passed over.
//
// The bytes are a document's: every record length, count and offset is
// checked against the data, the object table and the saved states are
// bounded, and a damaged record ends the playing with what was drawn so far.
#pragma once

#include <cstdint>
#include <span>

#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/Picture.h"

namespace nv {

class TCanvas;

// An enhanced metafile (EMF), its frame mapped onto Dest.
void PlayEnhancedMetafile(TCanvas &Canvas, const TRect &Dest, std::span<const uint8_t> Bytes);

// A Windows metafile (WMF), with or without its placeable header. Without
// one, Window is the logical rectangle that fills Dest until the metafile
// sets its own window.
void PlayWindowsMetafile(TCanvas &Canvas, const TRect &Dest, std::span<const uint8_t> Bytes,
                         const TRect &Window = TRect{});

// The pixels of a packed device-independent bitmap (header, bit masks,
// colour table, pixels); raises EInvalidGraphic for one that does not decode.
TRgbaBuffer DecodePackedDib(std::span<const uint8_t> Dib);

} // namespace nv
