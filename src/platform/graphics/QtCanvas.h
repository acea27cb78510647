// Internal to the platform layer (includes the toolkit): the canvas back end
// that paints through a QPainter. Coordinates keep the platform's pixel
// rules (Canvas.h): a filled rectangle covers whole pixels, lines and
// outlines run through pixel centres, text cells start at pixel corners.
#pragma once

#include "platform/graphics/Canvas.h"

#include <QColor>
#include <QPoint>

#include <memory>

class QImage;
class QRectF;
class QPaintDevice;
class QPainter;

namespace nv {

class TBitmap;
struct TGlyphLayout;
struct TResolvedFont;

QColor ToQColor(TColor Color);

class TQtCanvas : public TCanvas
{
public:
  // Paints on Device, with a painter begun at the first drawing call and
  // ended by EndPaint (or the destructor).
  explicit TQtCanvas(QPaintDevice *Device);
  // Paints through a painter that someone else owns and ends.
  explicit TQtCanvas(QPainter &Painter);
  // Paints nothing until bound to a painter (a control's canvas between paints).
  TQtCanvas();
  ~TQtCanvas() override;

  // Ends the own painter, so the device can be read or resized.
  void EndPaint();
  // Writes out what was gathered for a document; before a page break.
  // Every other drawing, and binding another painter, does it first.
  void Flush();
  // Paints through Painter from now on (nullptr: paints nothing); the device
  // state starts anew, clipped to Clip when it is not empty. A painter that
  // only this canvas paints through, begun afresh (Exclusive), keeps the
  // state between drawings as the own painter does; any other is saved and
  // restored around every drawing.
  void Bind(QPainter *Painter, const TRect &Clip = TRect{}, bool Exclusive = false);

  // The clip last set on the own or an exclusive painter, which keeps it
  // between drawings, so that it is set anew only when it changes.
  struct TKeptClip
  {
    bool Valid = false;
    bool Clipped = false;
    TRect Clip;
  };

protected:
  void DrawLine(TPoint From, TPoint To) override;
  void DrawFillRect(const TRect &Rect) override;
  int DrawText(int X, int Y, const std::string &Text) override;
  void DrawShape(const TCanvasShape &Shape, bool PenVisible, bool BrushVisible) override;
  void DrawPixel(TPoint P, TColor Color) override;
  void DrawBitmap(const TRect &Dest, TBitmap &Source, const TRect &SourceRect) override;
  void DrawGraphic(const TRect &Dest, const TGraphic &Graphic) override;
  TRect DeviceRect() const override;

private:
  // The painter, begun when needed; nullptr when there is nothing to paint on.
  QPainter *Painter();
  // Where the own or an exclusive painter's clip is kept; nullptr for a
  // painter shared with others.
  TKeptClip *Kept();
  // A document's plain texts, filled boxes and filled ellipses, on a painter
  // that keeps its state, are gathered while drawings in one colour under
  // one device state follow each other (the texts in one font), and written
  // at once: a document writes a run's font and state once. False when the
  // drawing is to be made now (what was gathered is then written out).
  struct TPendingInk;
  TPendingInk *InkFor(const QColor &Color);
  bool GatherBox(const QRectF &Box, TColor Color);
  bool GatherEllipse(const TRect &Bounds, TColor Color);
  bool GatherText(const TResolvedFont &Font, const TGlyphLayout &Layout, QPoint Origin);
  std::unique_ptr<TPendingInk> FPending;
  std::unique_ptr<TGlyphLayout> FTextLayout; // DrawText's, kept for its storage
  QPaintDevice *FDevice = nullptr;
  std::unique_ptr<QPainter> FOwnPainter;
  QPainter *FPainter = nullptr;
  bool FExclusive = false;
  TKeptClip FKept;
};

// The image of a bitmap, with its canvas's painting ended, for the layer's
// own use (showing it on screen, printing it, filling it from a window).
QImage &ImageOf(TBitmap &Bitmap);

} // namespace nv
