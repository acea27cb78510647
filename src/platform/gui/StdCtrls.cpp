// The standard controls on toolkit widgets. A toolkit widget reports what
// the user did through its signals; the control turns them into its events,
// guarded, so a raising handler reaches the application's handler.
#include "platform/gui/StdCtrls.h"

#include "platform/gui/GuiInternal.h"
#include "platform/gui/GuiRuntime.h"

#include <QPushButton>

namespace nv {

namespace {

template <class TWidget, class... A> QWidget *NewWidget(TControl *Control, A &&...Args)
{
  platform::EnsureGuiRuntime();
  return new TForwardingWidget<TWidget>(Control, std::forward<A>(Args)...);
}

// The toolkit's clicks only: the control's own press-and-release click
// would come twice.
TControlStyle WithoutMouseClicks(TControlStyle Style)
{
  return Style.Exclude(csClickEvents);
}

} // namespace

// --- TButton ----------------------------------------------------------------

TButton::TButton(TComponent *AOwner) : TButton(AOwner, NewWidget<QPushButton>(this))
{
}

TButton::TButton(TComponent *AOwner, QWidget *Widget) : TWinControl(AOwner, Widget)
{
  auto *Q = static_cast<QPushButton *>(Handle());
  Q->setAutoDefault(true); // Enter presses the focused button
  SetControlStyle(WithoutMouseClicks(ControlStyle()));
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
  QObject::connect(Q, &QPushButton::clicked, Q, [this] {
    if (TControlEvents::Live(this))
      Guarded(this, [&] { Click(); });
  });
}

TButton::~TButton()
{
  Destroying();
}

void TButton::SetDefault(bool Value)
{
  FDefault = Value;
  static_cast<QPushButton *>(Handle())->setDefault(Value);
}

void TButton::Click()
{
  if (TCustomForm *Form = GetParentForm(*this))
    Form->SetModalResult(FModalResult);
  TWinControl::Click();
}

bool TButton::WantsDialogKey(std::uint16_t Key) const
{
  return Key == VK_RETURN;
}

void TButton::TextChanged()
{
  static_cast<QPushButton *>(Handle())->setText(QString::fromStdString(Caption()));
}

} // namespace nv
