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

#include <cstddef>
#include <functional>
#include <tuple>
#include <unordered_map>

namespace nv {

// Where a box lying along ends: its top, bottom and right edge.
using TRowEnd = std::tuple<double, double, double>;
struct TRowEndHash
{
  std::size_t operator()(const TRowEnd &E) const
  {
    const auto [Top, Bottom, Right] = E;
    const std::hash<double> H;
    // Zero added so that -0.0 hashes as 0.0, which it equals.
    return H(Top + 0.0) ^ (H(Bottom + 0.0) * 31) ^ (H(Right + 0.0) * 1000003);
  }
};

// What a document is given to draw in one opaque colour under one device
// state: boxes and ellipses to fill, and glyphs in one font. Being all of one
// colour, they look the same in any order.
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
  QRawFont Font; // of the glyphs, when there are any
  QList<quint32> Glyphs;
  QList<QPointF> Positions;
  bool Empty() const { return Boxes.isEmpty() && Ellipses.isEmpty() && Glyphs.isEmpty(); }
};

} // namespace nv
