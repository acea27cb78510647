// The painter steps that the canvas back end's units share.
#include "platform/graphics/QtPainting.h"

#include "platform/graphics/FontFaces.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPen>
#include <QTransform>

#include <cmath>

namespace nv {

// Applies canvas state, fills and glyph runs to a QPainter, comparing most settings with the
// painter's present ones first. TStateScope's constructor lays down clip, transform and hints, and
// its destructor undoes them only when the constructor saved the painter. UseFill and
// WriteGlyphRun leave their pen and brush behind, so the next step has to set its own.
void SetHint(QPainter &P, QPainter::RenderHint Hint, bool On)
{
  if (P.testRenderHint(Hint) != On)
    P.setRenderHint(Hint, On);
}

void UseFill(QPainter &P, const QBrush &Brush)
{
  if (P.pen().style() != Qt::NoPen)
    P.setPen(Qt::NoPen);
  if (P.brush() != Brush)
    P.setBrush(Brush);
}

void FillPath(QPainter &P, const QPainterPath &Path, const QBrush &Brush)
{
  UseFill(P, Brush);
  P.drawPath(Path);
}

bool IsDocument(const QPainter &P)
{
  const QPaintEngine *Engine = P.paintEngine();
  // paintEngine() is null while the painter is not active, which counts as no document.
  return Engine && Engine->type() == QPaintEngine::Pdf;
}

QRectF DocumentBox(const QRectF &Box)
{
  // Halves go upward on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would
  // give -3.
  const auto Snap = [](double V) { return std::floor(V + 0.5); };
  return QRectF(QPointF(Snap(Box.left()), Snap(Box.top())),
                QPointF(Snap(Box.right()), Snap(Box.bottom())));
}

void WriteGlyphRun(QPainter &P, const QRawFont &Font, const QList<quint32> &Glyphs,
                   const QList<QPointF> &Positions, const QColor &Color)
{
  QGlyphRun Run;
  Run.setRawFont(Font);
  Run.setGlyphIndexes(Glyphs);
  Run.setPositions(Positions);
  // The writer draws text in the pen.
  const QPen Pen(Color);
  if (P.pen() != Pen)
    P.setPen(Pen);
  P.drawGlyphRun(QPointF(0, 0), Run);
}

void AddPositions(QList<QPointF> &Positions, const TGlyphLayout &Layout, QPointF Origin)
{
  for (const int X : Layout.X)
    Positions.append(Origin + QPointF(X, 0));
}

TStateScope::TStateScope(QPainter &P, const TCanvasState &S, bool Smooth,
                         TQtCanvas::TKeptClip *Kept)
    : FPainter(P), FSaved(!Kept)
{
  const TXForm &M = S.Transform;
  // The origin joins the translation and so is not scaled: with eM11 = 2, eDx = 10 and Origin.X =
  // 5, a logical 3 lands on 3 * 2 + 10 + 5 = 21.
  const QTransform World(M.eM11, M.eM12, M.eM21, M.eM22, M.eDx + S.Origin.X, M.eDy + S.Origin.Y);
  const QRect Clip(S.Clip.Left, S.Clip.Top, S.Clip.Width(), S.Clip.Height());
  if (!Kept) {
    P.save();
    // The clip is in device pixels, and setClipRect maps its argument through the current
    // transform, so that has to be the identity here.
    P.resetTransform();
    if (S.Clipped)
      P.setClipRect(Clip, Qt::IntersectClip);
    P.setTransform(World);
  } else {
    // The rectangles are compared only while clipping is on, since an unclipped state does not use
    // its Clip.
    if (!Kept->Valid || Kept->Clipped != S.Clipped || (S.Clipped && !(Kept->Clip == S.Clip))) {
      P.resetTransform();
      if (S.Clipped)
        P.setClipRect(Clip, Qt::ReplaceClip);
      else
        P.setClipping(false);
      *Kept = TQtCanvas::TKeptClip{true, S.Clipped, S.Clip};
    }
    // Compared after the clip step, whose resetTransform may have dropped the transform of the
    // drawing before.
    if (P.worldTransform() != World)
      P.setTransform(World);
  }
  SetHint(P, QPainter::Antialiasing, Smooth);
  SetHint(P, QPainter::SmoothPixmapTransform, false);
}

TStateScope::~TStateScope()
{
  if (FSaved)
    FPainter.restore();
}

} // namespace nv
