// Internal to the graphics layer (includes the toolkit): the painter steps
// that the units of the canvas back end share.
#pragma once

#include "platform/graphics/QtCanvas.h"

#include <QBrush>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QRectF>

namespace nv {

struct TGlyphLayout;

// Sets a hint only where it changes (each setting makes the engine take up
// the painter's state anew).
void SetHint(QPainter &P, QPainter::RenderHint Hint, bool On);

// Sets the painter to fill in Brush without an outline, where that changes
// anything: every change makes the engine take up the painter's state anew,
// and a document writes it out.
void UseFill(QPainter &P, const QBrush &Brush);
void FillPath(QPainter &P, const QPainterPath &Path, const QBrush &Brush);

// Whether the painter writes a document (a PDF file or a printer).
bool IsDocument(const QPainter &P);

// A box as a document takes it: on whole pixels of the document's fine grid
// (both edges moved alike, so the width stays), which it writes shorter.
QRectF DocumentBox(const QRectF &Box);

// Glyphs as text in Font (at the text's size), at their positions.
void WriteGlyphRun(QPainter &P, const QRawFont &Font, const QList<quint32> &Glyphs,
                   const QList<QPointF> &Positions, const QColor &Color);
// The pen positions of a layout from Origin, added to Positions.
void AddPositions(QList<QPointF> &Positions, const TGlyphLayout &Layout, QPointF Origin);

// Sets the canvas's state on the painter. A painter someone else owns is
// saved and restored on leaving; the own one (or an exclusive one), which has
// no clip of its own, keeps the state between drawings (Kept), each drawing
// setting the transform and hints it needs and the clip being replaced only
// when it changes.
class TStateScope
{
public:
  TStateScope(QPainter &P, const TCanvasState &S, bool Smooth, TQtCanvas::TKeptClip *Kept);
  ~TStateScope();
  TStateScope(const TStateScope &) = delete;
  TStateScope &operator=(const TStateScope &) = delete;

private:
  QPainter &FPainter;
  bool FSaved;
};

} // namespace nv
