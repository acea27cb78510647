// `TKaScrollText`: lines of text, each in its own font and at its own left
// position, one under another, moved up by OffsetY. Its owner scrolls it
// (the about box's credits) and reads the total height of the lines. The
// parent shows through around the text.
#pragma once

#include "platform/gui/Controls.h"
#include "platform/rtl/Collections.h"

#include <string>

namespace nv {

class TKaTextItem : public TCollectionItem
{
public:
  explicit TKaTextItem(TCollection *ACollection);

  TFont &Font() { return FFont; }
  const TFont &Font() const { return FFont; }
  void SetFont(const TFont &Value) { FFont.Assign(Value); }
  const std::string &Text() const { return FText; }
  void SetText(const std::string &Value);
  // The line's left position in pixels.
  int X() const { return FX; }
  void SetX(int Value);

  void Assign(const TPersistent &Source) override;

  // Raised by a change of the font, text or position; nothing assigns it by
  // default, so such changes repaint nothing by themselves.
  TNotifyEvent OnChange;

private:
  void Changed();
  TFont FFont;
  std::string FText;
  int FX = 0;
};

class TKaTextItems : public TCollection
{
public:
  TKaTextItems();
  TKaTextItem *Items(int Index) const
  {
    return static_cast<TKaTextItem *>(TCollection::Items(Index));
  }
  TKaTextItem *Add() { return static_cast<TKaTextItem *>(TCollection::Add()); }
  // A copy of another collection's items.
  void Assign(const TPersistent &Source) override;
};

class TKaScrollText : public TCustomControl
{
public:
  explicit TKaScrollText(TComponent *AOwner);
  ~TKaScrollText() override;

  // Kept, but the lines do not move sideways.
  int OffsetX() const { return FOffsetX; }
  void SetOffsetX(int Value);
  // How many pixels the lines are moved up.
  int OffsetY() const { return FOffsetY; }
  void SetOffsetY(int Value);
  // The sum of the lines' heights, as last measured.
  int TotalHeight() const { return FTotalHeight; }

  TKaTextItems &Text() { return FText; }
  // Takes a copy of the lines, measures and repaints.
  void SetText(const TKaTextItems &Value);
  // Measures the lines again: each is as high as "A" in its font.
  void Measure();

  void Loaded() override;
  // Paints the lines on Canvas, as Paint does (for tests).
  void PaintTo(TCanvas &Canvas);

protected:
  void Paint() override { PaintTo(Canvas()); }

private:
  int FOffsetX = 0;
  int FOffsetY = 0;
  int FTotalHeight = 0;
  TKaTextItems FText;
};

} // namespace nv
