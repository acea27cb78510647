#include "components/notebook/KaButtonScroll.h"

#include "platform/graphics/FrameControls.h"
#include "platform/gui/Timer.h"

namespace nv {

TKaButtonScroll::TKaButtonScroll(TComponent *AOwner, int RepeatInterval)
    : TCustomControl(AOwner), FRepeatInterval(RepeatInterval)
{
  SetControlStyle(ControlStyle().Include(csOpaque));
  SetBounds(0, 0, 14, 14);
  SetVisible(false);
}

TKaButtonScroll::~TKaButtonScroll()
{
  Destroying();
}

void TKaButtonScroll::SetKind(std::uint8_t Value)
{
  if (Value == FKind)
    return;
  FKind = Value;
  Invalidate();
}

void TKaButtonScroll::Paint()
{
  static constexpr TFrameControlKind Kinds[] = {
      TFrameControlKind::ScrollLeft, TFrameControlKind::ScrollUp, TFrameControlKind::ScrollRight,
      TFrameControlKind::ScrollDown};
  TFrameControlState State;
  State.Pushed = State.Flat = FPressed;
  DrawFrameControl(Canvas(), ClientRect(), Kinds[FKind & 3], State);
}

void TKaButtonScroll::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseDown(Button, Shift, X, Y);
  FPressed = true;
  // A press that ended with the button hidden got no release: its repeats
  // must not swallow this press's click.
  FRepeated = false;
  Invalidate();
  FTimer = std::make_unique<TTimer>(nullptr);
  FTimer->SetInterval(FRepeatInterval);
  FTimer->OnTimer = [this](TObject *) { Tick(); };
}

void TKaButtonScroll::Tick()
{
  // Set before the click, which may hide the button and so end the press.
  FRepeated = true;
  FPressed = false;
  FTicking = true;
  if (OnScrollClick)
    OnScrollClick(this);
  FTicking = false;
  // The click may have hidden the button; its timer goes now, not inside
  // its own tick.
  if (!Visible())
    StopRepeating();
}

void TKaButtonScroll::StopRepeating()
{
  if (FTicking) {
    FTimer->SetEnabled(false);
    return;
  }
  FTimer.reset();
}

void TKaButtonScroll::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseUp(Button, Shift, X, Y);
  FTimer.reset();
  FPressed = false;
  Invalidate();
  const bool Repeated = FRepeated;
  FRepeated = false;
  if (!Repeated && OnScrollClick)
    OnScrollClick(this);
}

void TKaButtonScroll::VisibleChanged()
{
  if (!Visible()) {
    if (FTimer)
      StopRepeating();
    FRepeated = false;
  }
}

} // namespace nv
