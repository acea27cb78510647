// `TKaCharButton`: a speed button that, besides its glyph and caption, shows
// one character of its own font at a chosen place, so that a single glyph of
// the music font serves as its picture (the note-value buttons draw codes 42
// to 48 of "Orlenza Symbols": the whole note down to the 64th). It adds a
// flat look with a coloured border, a raised hot look, a small text in the
// top-right corner, an arrow part at its right end with an event of its own,
// and an owner-drawn mode.
//
// Buttons of one parent with the same non-zero GroupIndex form a radio
// group: one that goes down puts the others up, and a down one comes up
// again only with AllowAllUp. The button takes no keyboard focus.
#pragma once

#include "components/controls/ButtonGlyph.h"
#include "platform/gui/Accelerators.h"
#include "platform/gui/Controls.h"

#include <cstdint>
#include <string>

namespace nv {

enum TKaArrowStyle
{
  asDown,
  asUp,
  asLeft,
  asRight
};

// The owner draws the button's contents on the canvas within ARect.
using TKaOnDrawCharButtonEvent = TEvent<TCanvas &, TRect>;

class TKaCharButton : public TCustomControl, public TAcceleratorTarget
{
public:
  explicit TKaCharButton(TComponent *AOwner);
  ~TKaCharButton() override;

  // Alt and the caption's accelerator click the button while it, and its
  // parent, show and it is enabled.
  bool DialogChar(char32_t Key) override;

  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  bool Down() const { return FDown; }
  // Without a GroupIndex the button never stays down.
  void SetDown(bool Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  // A transparent button shows its parent around its contents.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // -1 centres the glyph and caption; values below -1 are ignored.
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // The character code drawn in Font (a byte of a music face; 0 draws none),
  // with its cell's top-left at (PosX, PosY).
  std::uint8_t Byte() const { return FByte; }
  void SetByte(std::uint8_t Value);
  int PosX() const { return FPosX; }
  void SetPosX(int Value);
  int PosY() const { return FPosY; }
  void SetPosY(int Value);
  // A small text in the top-right corner.
  const std::string &ExpandText() const { return FExpandText; }
  void SetExpandText(const std::string &Value);
  // With an OnDrawCharButton handler, the handler draws the contents.
  bool CustomDraw() const { return FCustomDraw; }
  void SetCustomDraw(bool Value);
  // The width of the arrow part at the right end (0: none); a value must lie
  // from 0 to below Width.
  int DropWidth() const { return FDropWidth; }
  void SetDropWidth(int Value);
  // A flat button with a border of BorderColor, blue under the mouse and
  // when down.
  bool BlackBorder() const { return FBlackBorder; }
  void SetBlackBorder(bool Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TKaArrowStyle ArrowStyle() const { return FArrowStyle; }
  void SetArrowStyle(TKaArrowStyle Value);
  bool Antialiased() const { return FAntialiased; }
  void SetAntialiased(bool Value);
  // The button takes its parent's font when it gets a parent.
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);

  TBitmap &Glyph() { return FGlyph.Glyph(); }
  void SetGlyph(TBitmap &Value);
  int NumGlyphs() const { return FGlyph.NumGlyphs(); }
  void SetNumGlyphs(int Value);

  TButtonState State() const { return FState; }
  bool MouseInControl() const { return FMouseInControl; }
  bool ArrowPressed() const { return FArrowPressed; }

  void SetParent(TWinControl *AParent) override;
  void Loaded() override;
  // Paints the button on Canvas, as Paint does (for tests).
  void PaintTo(TCanvas &Canvas);

  TKaOnDrawCharButtonEvent OnDrawCharButton;
  // A click on the arrow part (never OnClick).
  TNotifyEvent OnButtonClick;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void TextChanged() override { Invalidate(); }
  void FontChanged() override;
  std::unique_ptr<TActionLink> CreateActionLink() override;

private:
  friend class TKaCharButtonActionLink;
  // Tells the buttons of the group: a down one puts the others up; all take
  // this one's AllowAllUp.
  void UpdateExclusive();
  void GroupButtonPressed(TKaCharButton &Sender);
  // Inside for a pressed button: the bottom edge counts as inside.
  bool Inside(int X, int Y) const;
  void DrawContents(TCanvas &Canvas, const TRect &B);
  void DrawGlyphAndCaption(TCanvas &Canvas, const TRect &B, int Offset, bool Shadow);
  void DrawCharacter(TCanvas &Canvas);
  void DrawArrow(TCanvas &Canvas);
  void DrawExpandText(TCanvas &Canvas);
  template <class T> void Change(T &Field, T Value)
  {
    if (Field == Value)
      return;
    Field = Value;
    Invalidate();
  }

  int FGroupIndex = 0;
  TButtonGlyph FGlyph;
  bool FDown = false;
  bool FDragging = false;
  bool FAllowAllUp = false;
  TButtonLayout FLayout = blGlyphLeft;
  int FSpacing = 4;
  bool FTransparent = true;
  int FMargin = -1;
  bool FFlat = false;
  bool FMouseInControl = false;
  std::uint8_t FByte = 0;
  int FPosX = 0;
  int FPosY = 0;
  std::string FExpandText;
  bool FCustomDraw = false;
  int FDropWidth = 0;
  bool FBlackBorder = false;
  TColor FBorderColor = clBlack;
  TKaArrowStyle FArrowStyle = asDown;
  bool FAntialiased = false;
  bool FParentFont = true;
  TButtonState FState = bsUp;
  bool FArrowPressed = false;
};

} // namespace nv
