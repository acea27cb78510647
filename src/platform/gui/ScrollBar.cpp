// The scroll bar on the toolkit's QScrollBar. The control keeps the range,
// the page and the position; the toolkit's bar shows them and reports what
// the user does, which the control turns into the platform's scroll codes.
#include "platform/gui/ScrollBar.h"

#include "platform/gui/GuiInternal.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/Exceptions.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace nv {

namespace {

using TScrollBarWidget = TForwardingWidget<QScrollBar>;

// Shows a range, a page and a position on a QScrollBar while the control's own fields stay the
// authority. A user's action arrives as a toolkit signal, becomes a scroll code in UserScroll,
// passes the Scroll handler, and reaches SetParams through SetPosition. SetParams stores the
// values, has ShowRange copy them to the widget, and then calls Change. Calls from the program
// enter at SetParams and raise no scroll code.
QWidget *NewScrollBarWidget(TControl *Bar)
{
  platform::EnsureGuiRuntime();
  return new TScrollBarWidget(Bar, Qt::Horizontal);
}

} // namespace

TScrollBar::TScrollBar(TComponent *AOwner) : TWinControl(AOwner, NewScrollBarWidget(this))
{
  SetTabStop(true);
  SetBounds(0, 0, 121, 17);
  ShowRange();
  auto *Bar = static_cast<QScrollBar *>(Handle());
  // This signal comes after the bar has moved its slider position but before it takes that as its
  // value. Setting the slider position at the end of the handler therefore replaces the toolkit's
  // own step with the one the control settled on.
  QObject::connect(Bar, &QAbstractSlider::actionTriggered, Bar, [this, Bar](int Action) {
    Guarded(this, [&] {
      switch (Action) {
      case QAbstractSlider::SliderSingleStepAdd:
        // The sum is made in long long, so a position near the limits of int cannot overflow
        // before UserScroll clamps it.
        UserScroll(scLineDown, (long long)FPosition + FSmallChange);
        break;
      case QAbstractSlider::SliderSingleStepSub:
        UserScroll(scLineUp, (long long)FPosition - FSmallChange);
        break;
      case QAbstractSlider::SliderPageStepAdd:
        UserScroll(scPageDown, (long long)FPosition + FLargeChange);
        break;
      case QAbstractSlider::SliderPageStepSub:
        UserScroll(scPageUp, (long long)FPosition - FLargeChange);
        break;
      case QAbstractSlider::SliderToMinimum:
        UserScroll(scTop, FMin);
        break;
      case QAbstractSlider::SliderToMaximum:
        UserScroll(scBottom, FMax);
        break;
      case QAbstractSlider::SliderMove:
        UserScroll(scTrack, Bar->sliderPosition());
        break;
      default:
        return;
      }
    });
    // The toolkit's bar takes the position that the control settled on.
    if (TControlEvents::Live(this))
      Bar->setSliderPosition(FPosition);
  });
  QObject::connect(Bar, &QAbstractSlider::sliderReleased, Bar, [this, Bar] {
    Guarded(this, [&] { UserScroll(scPosition, Bar->sliderPosition()); });
  });
}

TScrollBar::~TScrollBar()
{
  Destroying();
}

void TScrollBar::SetKind(TScrollBarKind Value)
{
  if (Value == FKind)
    return;
  FKind = Value;
  static_cast<QScrollBar *>(Handle())->setOrientation(Value == sbHorizontal ? Qt::Horizontal
                                                                            : Qt::Vertical);
  SetBounds(Left(), Top(), Height(), Width());
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax)
{
  if (AMax < AMin || AMax < FPageSize)
    throw Exception("Scrollbar property out of range");
  // Has to follow the check above, since std::clamp is undefined when its upper bound lies below
  // its lower one.
  APosition = std::clamp(APosition, AMin, AMax);
  const bool Moved = APosition != FPosition;
  FMin = AMin;
  FMax = AMax;
  FPosition = APosition;
  // Fields and widget agree before Change runs, so an OnChange handler reads the new state and may
  // call the setters itself.
  ShowRange();
  if (Moved)
    Change();
}

void TScrollBar::SetPageSize(int Value)
{
  Value = std::max(Value, 0);
  if (Value == FPageSize || Value > FMax)
    return;
  FPageSize = Value;
  ShowRange();
}

// With Min 0, Max 100 and PageSize 10 the widget's maximum becomes 100 - 9 = 91; a page of 0 or 1
// leaves it at 100. A Position of 95 stays 95 in the control while the bar stands at 91.
void TScrollBar::ShowRange()
{
  auto *Bar = static_cast<QScrollBar *>(Handle());
  const QSignalBlocker Quiet(Bar);
  // The thumb, PageSize long, reaches Max with its far end.
  Bar->setRange(FMin, std::max(FMin, FMax - std::max(FPageSize - 1, 0)));
  Bar->setPageStep(FPageSize);
  Bar->setValue(FPosition);
}

void TScrollBar::UserScroll(TScrollCode Code, long long NewPos)
{
  // From Position 98 a step of 10 asks for 108 and becomes 100 here. The handler gets this by
  // reference, and SetPosition clamps whatever it leaves there.
  int ScrollPos = int(std::clamp<long long>(NewPos, FMin, FMax));
  Scroll(Code, ScrollPos);
  // The handler may have ended the control, so this is asked before the fields are touched again.
  if (TControlEvents::Live(this))
    SetPosition(ScrollPos);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, int &ScrollPos)
{
  if (OnScroll)
    OnScroll(this, ScrollCode, ScrollPos);
}

void TScrollBar::Change()
{
  if (OnChange)
    OnChange(this);
}

void TScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  // Passing the present position means that this last code moves nothing unless the handler
  // changes ScrollPos.
  if (Button == mbLeft)
    UserScroll(scEndScroll, FPosition);
  TWinControl::MouseUp(Button, Shift, X, Y);
}

} // namespace nv
