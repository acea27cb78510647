// Internal to the platform layer (includes the toolkit): the canvas back end
// that paints through a QPainter. Coordinates keep the platform's pixel
// rules (Canvas.h): a filled rectangle covers whole pixels, lines and
// outlines run through pixel centres, text cells start at pixel corners.
#pragma once

#include "platform/graphics/Canvas.h"

#include <QColor>

#include <memory>

class QImage;
class QPaintDevice;
class QPainter;

namespace nv {

class TBitmap;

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
  // Paints through Painter from now on (nullptr: paints nothing); the device
  // state starts anew, clipped to Clip when it is not empty.
  void Bind(QPainter *Painter, const TRect &Clip = TRect{});

  // The clip last set on the own painter, which keeps it (one saved level)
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
  void DrawText(int X, int Y, const std::string &Text) override;
  void DrawShape(const TCanvasShape &Shape, bool PenVisible, bool BrushVisible) override;
  void DrawPixel(TPoint P, TColor Color) override;
  void DrawBitmap(const TRect &Dest, TBitmap &Source, const TRect &SourceRect) override;
  void DrawGraphic(const TRect &Dest, const TGraphic &Graphic) override;
  TRect DeviceRect() const override;

private:
  // The painter, begun when needed; nullptr when there is nothing to paint on.
  QPainter *Painter();
  // Where the own painter's clip is kept; nullptr for someone else's painter.
  TKeptClip *Kept();
  QPaintDevice *FDevice = nullptr;
  std::unique_ptr<QPainter> FOwnPainter;
  QPainter *FPainter = nullptr;
  TKeptClip FKept;
};

// The image of a bitmap, with its canvas's painting ended, for the layer's
// own use (showing it on screen, printing it, filling it from a window).
QImage &ImageOf(TBitmap &Bitmap);

} // namespace nv
