// A scroll bar control: `TScrollBar` with the platform's range rules.
//
// Position lies in Min..Max; PageSize is the visible part of the range (the
// thumb's size), so the user can move the thumb up to Max - PageSize + 1.
// A user's scroll asks OnScroll first with the code of the action and the
// position it leads to (Position -/+ SmallChange for the arrows, -/+
// LargeChange for the track, Min and Max for Home and End, the thumb's place
// while dragged and when let go), clamped to Min..Max; the handler may
// change it, and then Position takes it. Releasing the mouse ends a scroll
// with scEndScroll. OnChange follows every change of Position.
#pragma once

#include "platform/gui/Controls.h"

namespace nv {

enum TScrollBarKind
{
  sbHorizontal,
  sbVertical
};

enum TScrollCode
{
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll
};

using TScrollEvent = TEvent<TScrollCode, int &>;

// The width of a vertical bar (the height of a horizontal one) that the
// controls with scroll bars give them.
constexpr int ScrollBarThickness = 17;

class TScrollBar : public TWinControl
{
public:
  explicit TScrollBar(TComponent *AOwner);
  ~TScrollBar() override;

  TScrollBarKind Kind() const { return FKind; }
  // Turns the bar; its width and height are exchanged.
  void SetKind(TScrollBarKind Value);
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Position() const { return FPosition; }
  int PageSize() const { return FPageSize; }
  // Raise an exception (nothing changes) when Max would lie below Min or
  // below PageSize; Position is clamped into the range.
  void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
  void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
  void SetParams(int APosition, int AMin, int AMax);
  void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
  // A page larger than Max is ignored, one below 0 taken as 0.
  void SetPageSize(int Value);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value) { FSmallChange = Value; }
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value) { FLargeChange = Value; }

  TScrollEvent OnScroll;
  TNotifyEvent OnChange;

protected:
  // Raises OnScroll.
  virtual void Scroll(TScrollCode ScrollCode, int &ScrollPos);
  // Raises OnChange.
  virtual void Change();
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  // A user's scroll: Scroll, then Position := ScrollPos.
  void UserScroll(TScrollCode Code, long long NewPos);
  void ShowRange();
  TScrollBarKind FKind = sbHorizontal;
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
  int FPageSize = 0;
  int FSmallChange = 1;
  int FLargeChange = 1;
};

} // namespace nv
