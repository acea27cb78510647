// Buttons with pictures: `TSpeedButton`, a flat tool button that takes no
// focus and, with a GroupIndex, stays down like a radio button of its
// parent's group; `TBitBtn`, a push button with a glyph and a kind (OK,
// Cancel, Yes, No...) that sets its caption, modal result and role. A
// glyph's transparent colour is the colour of its bottom-left pixel.
#pragma once

#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"

#include <memory>

namespace nv {

class TBitmap;

enum TButtonLayout
{
  blGlyphLeft,
  blGlyphRight,
  blGlyphTop,
  blGlyphBottom
};

class TSpeedButton : public TCustomControl
{
public:
  explicit TSpeedButton(TComponent *AOwner);
  ~TSpeedButton() override;

  // The glyph strip: NumGlyphs pictures side by side (up, disabled, down).
  TBitmap &Glyph();
  void SetGlyph(TBitmap &Value);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);
  // 0: an ordinary button. Otherwise a click puts it down and the others of
  // its group (the same parent and index) up; a down one comes up again
  // only with AllowAllUp.
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  // A flat button shows its face only under the mouse or when down.
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);

  // Presses the button as a click would (down state first, then OnClick).
  void Click() override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void TextChanged() override { Invalidate(); }
  std::unique_ptr<TActionLink> CreateActionLink() override;

private:
  void GlyphChanged();
  std::unique_ptr<TBitmap> FGlyph;
  TImageList FGlyphs{nullptr}; // the glyph cut into its states, masked
  int FNumGlyphs = 1;
  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FFlat = false;
  bool FPressed = false; // the mouse holds it down
  bool FHot = false;
  TButtonLayout FLayout = blGlyphLeft;
  int FSpacing = 4;
};

enum TBitBtnKind
{
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};

class TBitBtn : public TButton
{
public:
  explicit TBitBtn(TComponent *AOwner);
  ~TBitBtn() override;

  // A kind sets the caption, the modal result, Default (OK, Yes) or Cancel
  // (Cancel, No) and a glyph of its own unless one is given.
  TBitBtnKind Kind() const { return FKind; }
  void SetKind(TBitBtnKind Value);
  TBitmap &Glyph();
  void SetGlyph(TBitmap &Value);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);

private:
  void ShowGlyph();
  std::unique_ptr<TBitmap> FGlyph;
  TBitBtnKind FKind = bkCustom;
  int FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
};

} // namespace nv
