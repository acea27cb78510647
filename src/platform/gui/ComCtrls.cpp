/*
 * Provides an up-down pair of arrows, painted and timed here, and a track bar that wraps the
 * toolkit's slider. The up-down keeps its position in range and writes it as text into the
 * associated control; a press steps at once and a timer goes on stepping while the mouse is held.
 * The track bar keeps its own copy of range and position and pushes them into the slider with
 * signals blocked. User moves come back through the slider's signal into SetPosition, so both ways
 * of changing the value end in the same OnChange.
 */
#include "platform/gui/ComCtrls.h"

#include "platform/graphics/FrameControls.h"
#include "platform/gui/GuiInternal.h"
#include "platform/gui/GuiRuntime.h"

#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace nv {

namespace {

// A held arrow repeats after this long, then at this pace.
constexpr int RepeatDelay = 400;
constexpr int RepeatInterval = 100;

} // namespace

// --- TUpDown ------------------------------------------------------------------

TUpDown::TUpDown(TComponent *AOwner) : TCustomControl(AOwner)
{
  SetControlStyle(ControlStyle().Exclude(csClickEvents).Exclude(csDoubleClicks));
  SetBounds(0, 0, 17, 25);
  FRepeat.SetEnabled(false);
  // The first tick comes after the long delay and switches the timer to the short pace; MouseDown
  // sets the long one again for the next press.
  FRepeat.OnTimer = [this](TObject *) {
    FRepeat.SetInterval(RepeatInterval);
    Step(FHeldButton);
  };
}

TUpDown::~TUpDown()
{
  Destroying();
  // The associate outlives this object here, so it must drop its reference to it.
  if (FAssociate)
    FAssociate->RemoveFreeNotification(this);
}

void TUpDown::SetMin(int Value)
{
  FMin = Value;
  SetPosition(FPosition);
}

void TUpDown::SetMax(int Value)
{
  FMax = Value;
  SetPosition(FPosition);
}

void TUpDown::SetPosition(int Value)
{
  // Min and Max may stand in either order: Min 100 and Max 0 still give the range 0 to 100.
  // std::clamp itself needs the lower bound first.
  FPosition = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
  ShowPosition();
}

void TUpDown::ShowPosition()
{
  if (FAssociate)
    FAssociate->SetText(std::to_string(FPosition));
}

void TUpDown::SetOrientation(TUDOrientation Value)
{
  FOrientation = Value;
  Invalidate();
}

void TUpDown::SetAssociate(TWinControl *Value)
{
  if (Value == FAssociate)
    return;
  if (FAssociate)
    FAssociate->RemoveFreeNotification(this);
  FAssociate = Value;
  if (!Value)
    return;
  Value->FreeNotification(this);
  // The parent is taken over before the bounds are set, because Left and Top count from the
  // parent. An associate at 10 with width 50 puts the arrows at 60, with their own width and its
  // height.
  if (Value->Parent() && Value->Parent() != Parent())
    SetParent(Value->Parent());
  SetBounds(Value->Left() + Value->Width(), Value->Top(), Width(), Value->Height());
  ShowPosition();
}

void TUpDown::Notification(TComponent *AComponent, TOperation Operation)
{
  // The associate is being freed, so the pointer is cleared before ShowPosition could use it
  // again.
  if (Operation == opRemove && AComponent == FAssociate)
    FAssociate = nullptr;
  TCustomControl::Notification(AComponent, Operation);
}

// With an odd size the second half gets the spare pixel: at height 25 the upper arrow covers rows
// 0 to 11 and the lower 12 to 24. ButtonAt splits at the same place, so the arrow drawn is the one
// that reacts.
TRect TUpDown::ButtonRect(TUDBtnType Button) const
{
  if (FOrientation == udVertical) {
    const int Half = Height() / 2;
    return Button == btNext ? TRect{0, 0, Width(), Half} : TRect{0, Half, Width(), Height()};
  }
  const int Half = Width() / 2;
  return Button == btNext ? TRect{Half, 0, Width(), Height()} : TRect{0, 0, Half, Height()};
}

TUDBtnType TUpDown::ButtonAt(int X, int Y) const
{
  return FOrientation == udVertical ? (Y < Height() / 2 ? btNext : btPrev)
                                    : (X >= Width() / 2 ? btNext : btPrev);
}

// OnChanging can refuse the step before anything changes. With range 0 to 10, increment 3 and
// position 9, the sum 12 becomes 0 with Wrap and 10 without. OnClick follows each step that was
// allowed, even when the position stays at its limit.
void TUpDown::Step(TUDBtnType Button)
{
  bool Allow = true;
  if (OnChanging)
    OnChanging(this, Allow);
  if (!Allow)
    return;
  const int Low = std::min(FMin, FMax), High = std::max(FMin, FMax);
  // Added in a wider type, since a position near the limit of int would overflow before the range
  // check.
  long long Next = (long long)FPosition + (Button == btNext ? FIncrement : -FIncrement);
  if (Next > High)
    Next = FWrap ? Low : High;
  else if (Next < Low)
    Next = FWrap ? High : Low;
  FPosition = int(Next);
  ShowPosition();
  if (OnClick)
    OnClick(this, Button);
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled())
    return;
  FHeld = true;
  FHeldButton = ButtonAt(X, Y);
  Invalidate();
  FRepeat.SetInterval(RepeatDelay);
  FRepeat.SetEnabled(true);
  Step(FHeldButton);
}

void TUpDown::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (Button == mbLeft) {
    FHeld = false;
    FRepeat.SetEnabled(false);
    Invalidate();
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TUpDown::Paint()
{
  const bool Vertical = FOrientation == udVertical;
  for (TUDBtnType B : {btNext, btPrev}) {
    const TFrameControlKind Kind =
        Vertical ? (B == btNext ? TFrameControlKind::ScrollUp : TFrameControlKind::ScrollDown)
                 : (B == btNext ? TFrameControlKind::ScrollRight : TFrameControlKind::ScrollLeft);
    DrawFrameControl(Canvas(), ButtonRect(B), Kind, {!Enabled(), FHeld && FHeldButton == B, false});
  }
}

// --- TTrackBar ----------------------------------------------------------------

namespace {

QWidget *NewSliderWidget(TControl *Control)
{
  // This runs while the base class's arguments are evaluated, before any constructor body, so the
  // runtime has to be started here.
  platform::EnsureGuiRuntime();
  auto *S = new TForwardingWidget<QSlider>(Control, Qt::Horizontal);
  S->setTickPosition(QSlider::TicksBelow);
  return S;
}

} // namespace

TTrackBar::TTrackBar(TComponent *AOwner) : TWinControl(AOwner, NewSliderWidget(this))
{
  auto *Q = static_cast<QSlider *>(Handle());
  SetTabStop(true);
  SetBounds(0, 0, 150, 45);
  // The field defaults are pushed into the slider before its signal is connected, so building the
  // control does not come back through the handler.
  SetRange(FMin, FMax);
  SetFrequency(FFrequency);
  SetLineSize(FLineSize);
  SetPageSize(FPageSize);
  QObject::connect(Q, &QSlider::valueChanged, Q, [this](int Value) {
    if (TControlEvents::Live(this))
      Guarded(this, [&] { SetPosition(Value); });
  });
}

TTrackBar::~TTrackBar()
{
  Destroying();
}

void TTrackBar::SetRange(int AMin, int AMax)
{
  FMin = AMin;
  FMax = std::max(AMin, AMax);
  auto *Q = static_cast<QSlider *>(Handle());
  {
    // Narrowing the range can move the slider's value. The signal is held back so that SetPosition
    // below makes the change and OnChange fires once at most.
    const QSignalBlocker Block(Q);
    Q->setRange(FMin, FMax);
  }
  SetPosition(FPosition);
}

void TTrackBar::SetPosition(int Value)
{
  Value = std::clamp(Value, FMin, FMax);
  // An unchanged position ends here without an event. After a user's move the slider already has
  // the value, so setting it again below changes nothing there.
  if (Value == FPosition)
    return;
  FPosition = Value;
  auto *Q = static_cast<QSlider *>(Handle());
  {
    const QSignalBlocker Block(Q);
    Q->setValue(Value);
  }
  Changed();
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value)
{
  // Needed because the end of this method swaps width and height: 150 by 45 becomes 45 by 150, and
  // setting the same orientation twice would turn the bounds back.
  if (Value == FOrientation)
    return;
  FOrientation = Value;
  auto *Q = static_cast<QSlider *>(Handle());
  Q->setOrientation(Value == trVertical ? Qt::Vertical : Qt::Horizontal);
  // The platform's vertical bar has its minimum at the top.
  Q->setInvertedAppearance(Value == trVertical);
  Q->setInvertedControls(Value == trVertical);
  Q->setTickPosition(Value == trVertical ? QSlider::TicksRight : QSlider::TicksBelow);
  SetBounds(Left(), Top(), Height(), Width());
}

void TTrackBar::SetFrequency(int Value)
{
  // 0 and negative values mean no tick marks.
  FFrequency = std::max(Value, 0);
  auto *Q = static_cast<QSlider *>(Handle());
  Q->setTickPosition(FFrequency == 0              ? QSlider::NoTicks
                     : FOrientation == trVertical ? QSlider::TicksRight
                                                  : QSlider::TicksBelow);
  Q->setTickInterval(FFrequency);
}

void TTrackBar::SetLineSize(int Value)
{
  FLineSize = std::max(Value, 1);
  static_cast<QSlider *>(Handle())->setSingleStep(FLineSize);
}

void TTrackBar::SetPageSize(int Value)
{
  FPageSize = std::max(Value, 1);
  static_cast<QSlider *>(Handle())->setPageStep(FPageSize);
}

void TTrackBar::Changed()
{
  if (OnChange)
    OnChange(this);
}

} // namespace nv
