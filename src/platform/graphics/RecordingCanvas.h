// A canvas that keeps each drawing call as a record, for exact drawing checks.
// Measuring is the real one (TextMeasure.h), so layouts match the screen's.
#pragma once

#include "platform/graphics/Canvas.h"

#include <string>
#include <vector>

namespace nv {

enum class TCanvasRecordKind
{
  Line,
  FillRect,
  Text
};

struct TCanvasRecord
{
  TCanvasRecordKind Kind = TCanvasRecordKind::Line;
  // Line: from (X1, Y1) to (X2, Y2); FillRect: left, top, right, bottom;
  // Text: the reference point in (X1, Y1).
  int X1 = 0;
  int Y1 = 0;
  int X2 = 0;
  int Y2 = 0;
  std::string Text;
  // The pen colour of a line, the brush colour of a rectangle, the font colour of a text.
  TColor Color = clBlack;
  TPenData Pen;
  TBrushData Brush;
  TFontData Font;
  unsigned TextAlign = TA_LEFT | TA_TOP;
};

class TRecordingCanvas : public TCanvas
{
public:
  const std::vector<TCanvasRecord> &Records() const { return FRecords; }
  void Clear() { FRecords.clear(); }

protected:
  void DrawLine(TPoint From, TPoint To) override;
  void DrawFillRect(const TRect &Rect) override;
  void DrawText(int X, int Y, const std::string &Text) override;

private:
  TCanvasRecord &Add(TCanvasRecordKind Kind, TColor Color);
  std::vector<TCanvasRecord> FRecords;
};

} // namespace nv
