// Drawing calls kept as records.
#include "platform/graphics/RecordingCanvas.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"

namespace nv {

// Turns drawing calls into TCanvasRecords appended to FRecords and paints nothing. The Draw
// overrides go through AddRect to Add, which stamps the record with the pen, brush, font,
// alignment and device state current at that moment; the override then fills in what its kind
// needs beyond that. The references that Add and AddRect return point into the vector, so they
// hold only until the next record is added or Clear runs.
TCanvasRecord &TRecordingCanvas::Add(TCanvasRecordKind Kind, TColor Color)
{
  TCanvasRecord &R = FRecords.emplace_back();
  R.Kind = Kind;
  R.Color = Color;
  R.Pen = Pen().Data();
  R.Brush = Brush().Data();
  R.Font = Font().Data();
  R.TextAlign = TextAlign();
  R.State = State();
  return R;
}

TCanvasRecord &TRecordingCanvas::AddRect(TCanvasRecordKind Kind, TColor Color, const TRect &Rect)
{
  TCanvasRecord &R = Add(Kind, Color);
  R.X1 = Rect.Left;
  R.Y1 = Rect.Top;
  R.X2 = Rect.Right;
  R.Y2 = Rect.Bottom;
  return R;
}

void TRecordingCanvas::DrawLine(TPoint From, TPoint To)
{
  AddRect(TCanvasRecordKind::Line, Pen().Color(), TRect{From.X, From.Y, To.X, To.Y});
}

void TRecordingCanvas::DrawFillRect(const TRect &Rect)
{
  AddRect(TCanvasRecordKind::FillRect, Brush().Color(), Rect);
}

int TRecordingCanvas::DrawText(int X, int Y, const std::string &Text)
{
  TCanvasRecord &R = AddRect(TCanvasRecordKind::Text, Font().Color(), TRect{X, Y, 0, 0});
  R.Text = Text;
  // The width goes to the caller only; the record keeps X2 and Y2 at 0.
  return TextWidth(Text);
}

void TRecordingCanvas::DrawShape(const TCanvasShape &Shape, bool PenVisible, bool BrushVisible)
{
  TCanvasRecord &R = AddRect(TCanvasRecordKind::Shape,
                             Shape.Closed() ? Brush().Color() : Pen().Color(), Shape.Bounds);
  R.Shape = Shape;
  R.Outlined = PenVisible;
  R.Filled = BrushVisible;
}

void TRecordingCanvas::DrawPixel(TPoint P, TColor Color)
{
  AddRect(TCanvasRecordKind::Pixel, Color, TRect{P.X, P.Y, 0, 0});
}

void TRecordingCanvas::DrawBitmap(const TRect &Dest, TBitmap &Source, const TRect &SourceRect)
{
  // The record takes the source's size but neither its pixels nor a pointer to it, so it stays
  // readable after the bitmap is gone.
  TCanvasRecord &R = AddRect(TCanvasRecordKind::Bitmap, clNone, Dest);
  R.SourceRect = SourceRect;
  R.SourceSize = TSize{Source.Width(), Source.Height()};
}

void TRecordingCanvas::DrawGraphic(const TRect &Dest, const TGraphic &Graphic)
{
  TCanvasRecord &R = AddRect(TCanvasRecordKind::Graphic, clNone, Dest);
  R.SourceSize = TSize{Graphic.Width(), Graphic.Height()};
}

} // namespace nv
