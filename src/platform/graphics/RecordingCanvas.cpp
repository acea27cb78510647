// Drawing calls kept as records.
#include "platform/graphics/RecordingCanvas.h"

namespace nv {

TCanvasRecord &TRecordingCanvas::Add(TCanvasRecordKind Kind, TColor Color)
{
  TCanvasRecord &R = FRecords.emplace_back();
  R.Kind = Kind;
  R.Color = Color;
  R.Pen = Pen().Data();
  R.Brush = Brush().Data();
  R.Font = Font().Data();
  R.TextAlign = TextAlign();
  return R;
}

void TRecordingCanvas::DrawLine(TPoint From, TPoint To)
{
  TCanvasRecord &R = Add(TCanvasRecordKind::Line, Pen().Color());
  R.X1 = From.X;
  R.Y1 = From.Y;
  R.X2 = To.X;
  R.Y2 = To.Y;
}

void TRecordingCanvas::DrawFillRect(const TRect &Rect)
{
  TCanvasRecord &R = Add(TCanvasRecordKind::FillRect, Brush().Color());
  R.X1 = Rect.Left;
  R.Y1 = Rect.Top;
  R.X2 = Rect.Right;
  R.Y2 = Rect.Bottom;
}

void TRecordingCanvas::DrawText(int X, int Y, const std::string &Text)
{
  TCanvasRecord &R = Add(TCanvasRecordKind::Text, Font().Color());
  R.X1 = X;
  R.Y1 = Y;
  R.Text = Text;
}

} // namespace nv
