// The common controls: `TUpDown`, two arrow buttons that step a position
// (its upper or right half steps up), held down they repeat; `TTrackBar`, a
// slider over a range (a vertical one has its minimum at the top).
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/Timer.h"

namespace nv {

enum TUDBtnType
{
  btNext, // up, or right
  btPrev  // down, or left
};

enum TUDOrientation
{
  udVertical,
  udHorizontal
};

using TUDClickEvent = TEvent<TUDBtnType>;
using TUDChangingEvent = TEvent<bool &>;

class TUpDown : public TCustomControl
{
public:
  explicit TUpDown(TComponent *AOwner);
  ~TUpDown() override;

  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  // Kept within Min..Max; setting it raises no event.
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }
  // Stepping past an end goes round to the other end.
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value) { FWrap = Value; }
  TUDOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation Value);
  // The control whose Text shows the position (an edit); the up-down stands
  // at its right edge. Not owned.
  TWinControl *Associate() const { return FAssociate; }
  void SetAssociate(TWinControl *Value);

  // The half of the control that is Button.
  TRect ButtonRect(TUDBtnType Button) const;
  // One step as a click on Button makes it: OnChanging may refuse, then the
  // position moves and OnClick follows (also at an end, unmoved).
  void Step(TUDBtnType Button);

  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  void ShowPosition();
  TUDBtnType ButtonAt(int X, int Y) const;
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
  int FIncrement = 1;
  bool FWrap = false;
  TUDOrientation FOrientation = udVertical;
  TWinControl *FAssociate = nullptr;
  bool FHeld = false;
  TUDBtnType FHeldButton = btNext;
  TTimer FRepeat{nullptr};
};

enum TTrackBarOrientation
{
  trHorizontal,
  trVertical
};

class TTrackBar : public TWinControl
{
public:
  explicit TTrackBar(TComponent *AOwner);
  ~TTrackBar() override;

  int Min() const { return FMin; }
  void SetMin(int Value) { SetRange(Value, std::max(Value, FMax)); }
  int Max() const { return FMax; }
  void SetMax(int Value) { SetRange(std::min(Value, FMin), Value); }
  void SetRange(int AMin, int AMax);
  // Kept within Min..Max; OnChange follows every change, also by code.
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  TTrackBarOrientation Orientation() const { return FOrientation; }
  // Turns the bar; its width and height are exchanged.
  void SetOrientation(TTrackBarOrientation Value);
  // Positions between tick marks (0: none).
  int Frequency() const { return FFrequency; }
  void SetFrequency(int Value);
  int LineSize() const { return FLineSize; }
  void SetLineSize(int Value);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);

  TNotifyEvent OnChange;

protected:
  virtual void Changed();

private:
  int FMin = 0;
  int FMax = 10;
  int FPosition = 0;
  int FFrequency = 1;
  int FLineSize = 1;
  int FPageSize = 2;
  TTrackBarOrientation FOrientation = trHorizontal;
};

} // namespace nv
