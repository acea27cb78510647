// The scroll box: `TKaScrolling`, a container whose children scroll under
// two scroll bars (`TItemScrollBar`, one a direction), and
// `TKaScrollWinControl`, the same with a border.
//
// With AutoScroll the ranges follow the children: the horizontal range is
// the right edge of the farthest child not aligned or aligned left (in
// unscrolled coordinates), plus the widths of children aligned right, plus
// the bar's Margin; the vertical range likewise. A bar shows when it is
// Visible and its range exceeds what the box shows; its Position then lies
// from 0 to the range less the extent shown (the computed range), and moving
// it moves the children. The page chooser hides both bars and places and
// scrolls its thumbnails itself: the ranges are still computed, but nothing
// scrolls by itself.
//
// The bars are child scroll bars inside the box, along its right (left,
// right to left) and bottom edges, Size pixels thick (the system's 17 at 0); the
// children that scroll are all the others. With Smooth, a line or page step
// of the user's is made in parts (4 a line, 12 a page) 10 ms apart, the box
// repainted after each.
// Owners that place children by hand call CalcAutoRange afterwards (moving
// an unaligned child does not tell its parent).
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ScrollBar.h"

#include <cstdint>

namespace nv {

class TKaScrolling;

enum TScrollBarStyle
{
  ssRegular,
  ssFlat,
  ssHotTrack
};

class TItemScrollBar : public TPersistent
{
public:
  TItemScrollBar(TKaScrolling &Control, TScrollBarKind Kind);

  TScrollBarKind Kind() const { return FKind; }
  // The line step.
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }
  // The page step: nine tenths of the extent shown, after each update.
  int PageIncrement() const { return FPageIncrement; }
  int Position() const { return FPosition; }
  // Clamped to 0..ScrollRange; moves the children by the difference.
  void SetPosition(int Value);
  int Range() const { return FRange; }
  // A range written turns the container's AutoScroll off.
  void SetRange(int Value);
  // The largest position: Range less the extent shown, at least 0 (0 for a
  // bar that is not Visible).
  int ScrollRange() const { return FCalcRange; }
  std::uint16_t Margin() const { return FMargin; }
  void SetMargin(std::uint16_t Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Whether dragging the thumb scrolls at once (else when it is let go).
  bool Tracking() const { return FTracking; }
  void SetTracking(bool Value) { FTracking = Value; }
  // With Smooth, Increment follows the page step (a tenth of it) and the
  // user's steps come in parts.
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value) { FSmooth = Value; }
  // The look of the bar, each a refresh of the bars. Size is the bar's
  // thickness and Color its colour; Style, ButtonSize and ThumbSize are
  // kept for the owner: the platform's bar draws its own arrows and thumb.
  // A ButtonSize or Size of 0 takes the system's (SystemBarSize).
  int ButtonSize() const { return FButtonSize; }
  void SetButtonSize(int Value) { SetLook(FButtonSize, Value == 0 ? SystemBarSize : Value); }
  int Size() const { return FSize; }
  void SetSize(int Value) { SetLook(FSize, Value == 0 ? SystemBarSize : Value); }
  int ThumbSize() const { return FThumbSize; }
  void SetThumbSize(int Value) { SetLook(FThumbSize, Value); }
  TScrollBarStyle Style() const { return FStyle; }
  void SetStyle(TScrollBarStyle Value) { SetLook(FStyle, Value); }
  int Offset() const { return FOffset; }
  void SetOffset(int Value) { SetLook(FOffset, Value); }
  TColor Color() const { return FColor; }
  // Clears ParentColor.
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  // Set, the colour returns to the button highlight.
  void SetParentColor(bool Value);
  // How often the bars were refreshed for a change of their look.
  int LookUpdates() const { return FLookUpdates; }

  // Whether the bar is shown now, and the bar itself (nullptr until first
  // needed).
  bool IsScrollBarVisible() const;
  TScrollBar *ScrollBarControl() const { return FBar; }

  // From another bar: Visible, Range, Position and Increment.
  void Assign(const TPersistent &Source) override;

  // The system's bar thickness and arrow size.
  static constexpr int SystemBarSize = ScrollBarThickness;
  // How thick the bar is drawn: Size, the system's while it is 0.
  int Thickness() const { return FSize > 0 ? FSize : SystemBarSize; }
  // A smooth step's parts and the pause between them.
  static constexpr int LineParts = 4;
  static constexpr int PageParts = 12;
  static constexpr int SmoothDelayMs = 10;

private:
  friend class TKaScrolling;
  template <class T> void SetLook(T &Field, T Value)
  {
    if (Field == Value)
      return;
    Field = Value;
    LookChanged();
  }
  void LookChanged();
  // The extent shown: with ControlSB as the box is now, otherwise with the
  // other bar shown (AssumeSB) or not.
  int ControlSize(bool ControlSB, bool AssumeSB) const;
  bool NeedsScrollBarVisible() const;
  void Update(bool ControlSB, bool AssumeSB);
  void Scrolled(TScrollCode Code, int &ScrollPos);
  // Moves to Target in Parts steps, the box repainted after each.
  void StepSmoothly(int Target, int Parts);
  TItemScrollBar &Other() const;
  TScrollBar &Bar();

  TKaScrolling &FControl;
  int FIncrement = 8;
  int FPageIncrement = 80;
  int FPosition = 0;
  int FRange = 0;
  int FCalcRange = 0;
  TScrollBarKind FKind;
  std::uint16_t FMargin = 0;
  bool FVisible = true;
  bool FTracking = false;
  bool FSmooth = false;
  int FButtonSize = 0;
  TColor FColor = clBtnHighlight;
  bool FParentColor = true;
  int FSize = 0;
  TScrollBarStyle FStyle = ssRegular;
  int FThumbSize = 0;
  int FOffset = 0;
  int FLookUpdates = 0;
  TScrollBar *FBar = nullptr;
};

class TKaScrolling : public TCustomControl
{
public:
  explicit TKaScrolling(TComponent *AOwner);
  ~TKaScrolling() override;

  TItemScrollBar &HorzScrollBar() { return FHorzScrollBar; }
  TItemScrollBar &VertScrollBar() { return FVertScrollBar; }
  void SetHorzScrollBar(const TItemScrollBar &Value) { FHorzScrollBar.Assign(Value); }
  void SetVertScrollBar(const TItemScrollBar &Value) { FVertScrollBar.Assign(Value); }
  bool AutoScroll() const { return FAutoScroll; }
  // On: the ranges follow the children; off: both ranges are 0.
  void SetAutoScroll(bool Value);
  // Whether AutoScroll may compute the ranges.
  virtual bool AutoScrollEnabled() const { return true; }

  // The ranges from the children, and the bars from the ranges.
  void CalcAutoRange();
  void UpdateScrollBars();
  // The inside of the border, where the children and the bars lie.
  TRect InsideRect() const;

  // Right to left: the children are mirrored across the box, the vertical
  // bar goes to the left edge and the box shows the right end of its range.
  bool RightToLeft() const { return FRightToLeft; }
  void SetRightToLeft(bool Value);
  // Mirrors each unaligned child's place across the client width, or across
  // the horizontal range (scrolled back to 0 first) when that is wider and
  // its bar shows; children aligned left go right and the other way round;
  // boxes inside flip their children too.
  void FlipChildren();
  // Scales the children's places and sizes by M/D (another screen
  // density): both positions go back to 0 first and, with AutoScroll off,
  // the ranges are scaled as well. D of 0, or M equal to D, changes nothing.
  void ScaleBy(int M, int D);

protected:
  void AlignControls() override;
  void AdjustClientRect(TRect &Rect) const override;
  void Resize() override;
  void Paint() override;
  // The border's width on every side.
  virtual int BorderWidth() const { return 0; }
  virtual void PaintBorder(TCanvas &) {}

private:
  friend class TItemScrollBar;
  bool IsBar(const TControl *C) const;
  // Where the children's visible band starts across the box, and its width.
  int ContentLeft() const;
  int ContentWidth() const;
  // Mirrors the children, placed for a band that started at OldLeft.
  void FlipChildren(int OldLeft);
  // Moves the children that scroll.
  void ScrollContents(int DX, int DY);
  void PlaceBars();

  TItemScrollBar FHorzScrollBar;
  TItemScrollBar FVertScrollBar;
  bool FAutoScroll = true;
  bool FUpdatingBars = false;
  bool FRightToLeft = false;
};

class TKaScrollWinControl : public TKaScrolling
{
public:
  explicit TKaScrollWinControl(TComponent *AOwner);

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  // bsSingle: a sunken frame.
  void SetBorderStyle(TBorderStyle Value);

protected:
  void Resize() override;
  int BorderWidth() const override { return FBorderStyle == bsSingle ? 2 : 0; }
  void PaintBorder(TCanvas &Canvas) override;

private:
  TBorderStyle FBorderStyle = bsSingle;
};

} // namespace nv
