// The drawing surface the system's code paints on: `TCanvas` with its Font,
// Pen and Brush, text output and measuring, lines and filled rectangles.
//
// Coordinates are device pixels. Text is written with its cell's top-left at
// the reference point, or as SetTextAlign says (TA_BASELINE puts the baseline
// on y); while the brush is not clear the text cell is filled with the brush
// colour first. Measuring is the same on every back end (TextMeasure.h).
// Back ends: TQtCanvas (QtCanvas.h, platform-internal; a TBitmap's canvas),
// TRecordingCanvas (each call kept as a record) and TMeasureCanvas (measures,
// draws nothing).
#pragma once

#include "platform/graphics/Fonts.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/PenBrush.h"
#include "platform/graphics/TextMeasure.h"

#include <string>

namespace nv {

// SetTextAlign flags: one horizontal and one vertical choice.
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;

class TCanvas
{
public:
  TCanvas() = default;
  TCanvas(const TCanvas &) = delete;
  TCanvas &operator=(const TCanvas &) = delete;
  virtual ~TCanvas() = default;

  TFont &Font() { return FFont; }
  const TFont &Font() const { return FFont; }
  TPen &Pen() { return FPen; }
  const TPen &Pen() const { return FPen; }
  TBrush &Brush() { return FBrush; }
  const TBrush &Brush() const { return FBrush; }

  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint Value) { FPenPos = Value; }
  unsigned TextAlign() const { return FTextAlign; }
  // Answers the previous flags.
  unsigned SetTextAlign(unsigned Flags);

  void MoveTo(int X, int Y) { FPenPos = TPoint{X, Y}; }
  // A line from the pen position to (X, Y) in the pen; the pen moves there.
  void LineTo(int X, int Y);
  // Fills the rectangle (right and bottom exclusive) with the brush.
  void FillRect(const TRect &Rect);
  // Writes Text in the font; the pen position moves to the text's end.
  void TextOut(int X, int Y, const std::string &Text);

  int TextWidth(const std::string &Text) const { return nv::TextWidth(FFont, Text); }
  // The cell height (ascent + descent) whatever the text.
  int TextHeight(const std::string &Text) const { return TextExtent(Text).cy; }
  TSize TextExtent(const std::string &Text) const { return nv::TextExtent(FFont, Text); }
  TTextMetric TextMetrics() const { return GetTextMetrics(FFont); }

protected:
  virtual void DrawLine(TPoint From, TPoint To) = 0;
  virtual void DrawFillRect(const TRect &Rect) = 0;
  virtual void DrawText(int X, int Y, const std::string &Text) = 0;

private:
  TFont FFont;
  TPen FPen;
  TBrush FBrush;
  TPoint FPenPos;
  unsigned FTextAlign = TA_LEFT | TA_TOP;
};

// A canvas that only measures: the layout's measuring canvas.
class TMeasureCanvas : public TCanvas
{
protected:
  void DrawLine(TPoint, TPoint) override {}
  void DrawFillRect(const TRect &) override {}
  void DrawText(int, int, const std::string &) override {}
};

} // namespace nv
