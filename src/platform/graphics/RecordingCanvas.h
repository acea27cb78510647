// A canvas that keeps each drawing call as a record, for exact drawing checks:
// the call's coordinates as the caller gave them (logical), with the pen,
// brush and font it drew with and the device state (clip, viewport origin,
// world transform, smoothing) it drew under. Measuring is the real one
// (TextMeasure.h), so layouts match the screen's.
#pragma once

#include "platform/graphics/Canvas.h"

#include <string>
#include <vector>

namespace nv {

enum class TCanvasRecordKind
{
  Line,
  FillRect,
  Text,
  Shape,
  Pixel,
  Bitmap,
  Graphic
};

struct TCanvasRecord
{
  TCanvasRecordKind Kind = TCanvasRecordKind::Line;
  // Line: from (X1, Y1) to (X2, Y2); FillRect, Bitmap and Graphic: the
  // destination's left, top, right, bottom; Text and Pixel: the point in
  // (X1, Y1); Shape: its Bounds (the box kinds and arcs) in all four.
  int X1 = 0;
  int Y1 = 0;
  int X2 = 0;
  int Y2 = 0;
  std::string Text;
  // The pen colour of a line and an open figure, the brush colour of a
  // filled rectangle and a closed figure, the font colour of a text, the
  // colour of a pixel.
  TColor Color = clBlack;
  TPenData Pen;
  TBrushData Brush;
  TFontData Font;
  unsigned TextAlign = TA_LEFT | TA_TOP;
  TCanvasState State;
  // Shape: the figure, and whether its outline and its fill were drawn.
  TCanvasShape Shape;
  bool Outlined = false;
  bool Filled = false;
  // Bitmap: the part of the source copied and the source's size; Graphic:
  // the picture's own size.
  TRect SourceRect;
  TSize SourceSize;

  TRect Rect() const { return TRect{X1, Y1, X2, Y2}; }
};

class TRecordingCanvas : public TCanvas
{
public:
  // A device of the size given (ClipRect answers it while nothing clips).
  explicit TRecordingCanvas(int Width = 0, int Height = 0) : FWidth(Width), FHeight(Height) {}

  const std::vector<TCanvasRecord> &Records() const { return FRecords; }
  void Clear() { FRecords.clear(); }

protected:
  void DrawLine(TPoint From, TPoint To) override;
  void DrawFillRect(const TRect &Rect) override;
  int DrawText(int X, int Y, const std::string &Text) override;
  void DrawShape(const TCanvasShape &Shape, bool PenVisible, bool BrushVisible) override;
  void DrawPixel(TPoint P, TColor Color) override;
  void DrawBitmap(const TRect &Dest, TBitmap &Source, const TRect &SourceRect) override;
  void DrawGraphic(const TRect &Dest, const TGraphic &Graphic) override;
  TRect DeviceRect() const override { return TRect{0, 0, FWidth, FHeight}; }

private:
  TCanvasRecord &Add(TCanvasRecordKind Kind, TColor Color);
  TCanvasRecord &AddRect(TCanvasRecordKind Kind, TColor Color, const TRect &Rect);
  std::vector<TCanvasRecord> FRecords;
  int FWidth;
  int FHeight;
};

} // namespace nv
