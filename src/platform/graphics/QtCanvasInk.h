// Internal to the graphics layer (includes the toolkit): what the canvas
// gathers of a document's drawings before writing them (QtCanvasInk.cpp).
#pragma once

#include "platform/graphics/QtCanvas.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QRectF>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace nv {

// Where a box lying along ends: its top, bottom and right edge.
using TRowEnd = std::tuple<double, double, double>;
struct TRowEndHash
{
  std::size_t operator()(const TRowEnd &E) const
  {
    const auto [Top, Bottom, Right] = E;
    // The edges' bits mixed by multiplication (the library's hash of a
    // double hashes its bytes, a call a box); zero added so that -0.0
    // hashes as 0.0, which it equals.
    const auto Bits = [](double V) { return std::bit_cast<std::uint64_t>(V + 0.0); };
    const std::uint64_t H = (Bits(Top) * 0x9E3779B97F4A7C15ULL ^ Bits(Bottom)) *
                                0xC2B2AE3D27D4EB4FULL ^
                            Bits(Right);
    return std::size_t(H * 0x165667B19E3779F9ULL >> 16);
  }
};

// Glyphs to write in one font, in the order given.
struct TGlyphRunInk
{
  QRawFont Font;
  QList<quint32> Glyphs;
  QList<QPointF> Positions;
};

// What a document is given to draw in one opaque colour under one device
// state: boxes and ellipses to fill, and glyphs by font. Being all of one
// colour, they look the same in any order, so a change of font between
// texts (music symbols, then a number) starts no new state in the document.
struct TQtCanvas::TPendingInk
{
  TCanvasState State;
  QColor Color;
  QList<QRectF> Boxes;
  // Boxes lying along, by their top, bottom and right edge: the next one
  // along (a staff line's segment in the next column) lengthens it.
  std::unordered_map<TRowEnd, qsizetype, TRowEndHash> RowEnds;
  // Ellipses (dots, heads drawn as figures), one path: being convex and
  // all turning one way, they fill as they would one by one.
  QPainterPath Ellipses;
  // One run per font (a page uses a handful).
  std::vector<TGlyphRunInk> Runs;
  TGlyphRunInk &RunIn(const QRawFont &Font);
  bool Empty() const { return Boxes.isEmpty() && Ellipses.isEmpty() && Runs.empty(); }
};

} // namespace nv
