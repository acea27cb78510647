// Pens and brushes of a canvas.
#pragma once

#include "platform/graphics/GraphicsObject.h"
#include "platform/graphics/GraphicsTypes.h"

namespace nv {

enum TPenStyle
{
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame
};

// The defaulted equality compares each field, and SetData relies on it to tell a real change, so a
// field added here joins that test by itself.
struct TPenData
{
  TColor Color = clBlack;
  int Width = 1; // pixels; 0 and 1 draw one pixel wide
  TPenStyle Style = psSolid;
  friend bool operator==(const TPenData &, const TPenData &) = default;
};

class TPen : public TGraphicsObject<TPen, TPenData>
{
public:
  TColor Color() const { return FData.Color; }
  void SetColor(TColor Value) { Set(&TPenData::Color, Value); }
  int Width() const { return FData.Width; }
  void SetWidth(int Value) { Set(&TPenData::Width, Value); }
  TPenStyle Style() const { return FData.Style; }
  void SetStyle(TPenStyle Value) { Set(&TPenData::Style, Value); }
};

enum TBrushStyle
{
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

struct TBrushData
{
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
  friend bool operator==(const TBrushData &, const TBrushData &) = default;
};

class TBrush : public TGraphicsObject<TBrush, TBrushData>
{
public:
  TColor Color() const { return FData.Color; }
  // As on the platform, a colour makes a clear brush solid again.
  void SetColor(TColor Value)
  {
    // Colour and style change on a copy that goes through SetData once, so turning a clear white
    // brush red raises OnChange a single time, with both values in place. Giving a clear brush the
    // colour it already has still counts as a change, because its style turns solid.
    TBrushData Data = FData;
    Data.Color = Value;
    if (Data.Style == bsClear)
      Data.Style = bsSolid;
    SetData(Data);
  }
  TBrushStyle Style() const { return FData.Style; }
  void SetStyle(TBrushStyle Value) { Set(&TBrushData::Style, Value); }
};

} // namespace nv
