// Controls on toolkit widgets. The control keeps its own bounds, visibility
// and style; the widget shows them and hands its events back (GuiInternal.h).
#include "platform/gui/Controls.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/QtCanvas.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"
#include "platform/gui/GuiRuntime.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>

namespace nv {

namespace {

// A drop-down: a tool tip's kind of window, which the window manager
// neither frames nor activates.
constexpr Qt::WindowFlags DropDownFlags =
    Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;

// The property that names a widget's control.
constexpr const char *ControlProperty = "nvControl";

// Whether widgets take their controls' fonts (SetWidgetFonts).
bool GWidgetFonts = true;

// The control is still being constructed when this runs, as an argument of its delegating
// constructor, so only its address can be used here. The runtime comes first because Qt needs its
// application object before any widget exists.
QWidget *NewControlWidget(TControl *Control)
{
  platform::EnsureGuiRuntime();
  return new TControlWidget(Control);
}

} // namespace

// Climbs from W towards its window and returns the control of the nearest widget that carries the
// property, so an inner widget of a toolkit control leads to the control around it. A null W, or a
// chain without the property, gives null.
TControl *ControlOf(QWidget *W)
{
  // The property holds a void pointer made from a TControl pointer, so it must be cast back to
  // exactly that type. Storing a derived pointer instead could shift the address.
  for (; W; W = W->parentWidget())
    if (void *C = W->property(ControlProperty).value<void *>())
      return static_cast<TControl *>(C);
  return nullptr;
}

// The flag is read when a control is constructed and when its font changes. Controls that already
// exist keep the font they have until their next font change.
void SetWidgetFonts(bool Given)
{
  GWidgetFonts = Given;
}

// The pixel size is the character height without internal leading: a height of 16 with 3 of
// leading gives 13. It is kept at 1 or more because Qt refuses a pixel size of zero or less.
QFont QFontOf(const TFont &Font)
{
  QFont Q(QString::fromStdString(ResolveFontFamily(Font.Name(), Font.Style())));
  const TTextMetric M = GetTextMetrics(Font);
  Q.setPixelSize(std::max(1, M.tmHeight - M.tmInternalLeading));
  Q.setBold(Font.Style().Contains(fsBold));
  Q.setItalic(Font.Style().Contains(fsItalic));
  Q.setUnderline(Font.Style().Contains(fsUnderline));
  Q.setStrikeOut(Font.Style().Contains(fsStrikeOut));
  return Q;
}

// False for null and from the moment a destructor has called Destroying. The event functions ask
// this before they call into a control, whose derived parts may already be gone by then.
bool TControlEvents::Live(const TControl *C)
{
  return C && !C->ComponentState().Contains(csDestroying);
}

// --- TControl ---------------------------------------------------------------

TControl::TControl(TComponent *AOwner) : TControl(AOwner, NewControlWidget(this))
{
}

// Takes over Widget, which the destructor deletes. The widget starts hidden and appears through
// SetParent or Show. The font is set directly here, and later changes arrive through FontChanged,
// which also sets the text colour.
TControl::TControl(TComponent *AOwner, QWidget *Widget) : TComponent(AOwner), FWidget(Widget)
{
  FWidget->setProperty(ControlProperty, QVariant::fromValue<void *>(this));
  FWidget->hide();
  if (GWidgetFonts)
    FWidget->setFont(QFontOf(FFont));
  FFont.OnChange = [this](TObject *) { FontChanged(); };
}

// Destroying comes first so that Live turns false before anything is taken apart.
// SetParent(nullptr) then removes the control from its parent's list and lets the parent close the
// gap, and the widget goes last because the steps before still use it.
TControl::~TControl()
{
  Destroying();
  FActionLink.reset();
  SetParent(nullptr);
  // Marked as going (Destroying), the control hears nothing of its window's end.
  FWidget->setProperty(ControlProperty, QVariant());
  delete FWidget;
}

// Leaves the old parent completely before joining the new one: off its list, FParent cleared, then
// the remaining siblings realigned. A parent under destruction is not realigned, since its
// children are just being deleted one after another.
void TControl::SetParent(TWinControl *AParent)
{
  if (AParent == FParent)
    return;
  if (FParent) {
    auto &List = FParent->FControls;
    List.erase(std::remove(List.begin(), List.end(), this), List.end());
    TWinControl *Old = FParent;
    FParent = nullptr;
    if (!Old->ComponentState().Contains(csDestroying))
      Old->AlignControls();
  }
  FParent = AParent;
  // A control taken from its parent does not turn into a window by itself; it stays hidden until
  // Show sets this again.
  FOwnWindow = false;
  // Qt's one-argument setParent resets the window flags, so a parentless drop-down has to be given
  // its flags again here.
  if (AParent || !FDropDownWindow)
    FWidget->setParent(AParent ? AParent->FWidget : nullptr);
  else
    FWidget->setParent(nullptr, DropDownFlags);
  // Qt moves a reparented widget to the parent's corner and hides it. The geometry is therefore
  // set again, now with the new parent's insets, and ApplyVisibility at the end brings the widget
  // back.
  const TRect At = WindowBounds();
  FWidget->setGeometry(At.Left, At.Top, At.Width(), At.Height());
  if (AParent) {
    AParent->FControls.push_back(this);
    if (FAlign != alNone)
      AParent->AlignControls();
  }
  ApplyVisibility();
}

// Negative sizes count as zero: a left of 5 with a width of -3 gives a right edge of 5. Unchanged
// bounds return at once, so a layout that puts a child where it already stands sets off nothing
// further.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
  const TRect New{ALeft, ATop, ALeft + std::max(AWidth, 0), ATop + std::max(AHeight, 0)};
  if (New == FBounds)
    return;
  // Called before FBounds is replaced, so SizeChanging can still read the old size from the
  // control while it is given the new one. A pure move skips it.
  if (New.Width() != Width() || New.Height() != Height())
    SizeChanging(New.Width(), New.Height());
  FBounds = New;
  const TRect At = WindowBounds();
  FWidget->setGeometry(At.Left, At.Top, At.Width(), At.Height());
  SizeChanged();
  // An aligned child that was moved or resized by hand is put back on its side, and its siblings
  // adapt to its new size.
  RequestAlign();
}

// FBounds counts from the parent's client area, the widget from the parent's outer corner. With
// insets of 2 at the left and 20 at the top, a child at (5, 5) has its widget at (7, 25).
// TControlEvents::Geometry does the reverse.
TRect TControl::WindowBounds() const
{
  if (!FParent)
    return FBounds;
  const TInsets &In = FParent->FInsets;
  return TRect{FBounds.Left + In.Left, FBounds.Top + In.Top, FBounds.Right + In.Left,
               FBounds.Bottom + In.Top};
}

// X and Y are window pixels with the frame included. The right and bottom edges are exclusive:
// with a left inset of 2 and a client width of 80, x runs from 2 to 81.
bool TControl::InClientArea(int X, int Y) const
{
  return X >= FInsets.Left && Y >= FInsets.Top && X < FInsets.Left + ClientWidth() &&
         Y < FInsets.Top + ClientHeight();
}

// The children keep their FBounds, which count from the client area; only their widgets shift with
// the new frame. The aligned ones are then laid out again because the client area has a new size.
void TControl::SetClientInsets(const TInsets &Value)
{
  if (Value == FInsets)
    return;
  FInsets = Value;
  if (auto *Win = dynamic_cast<TWinControl *>(this)) {
    for (TControl *Child : Win->FControls) {
      const TRect At = Child->WindowBounds();
      Child->FWidget->setGeometry(At.Left, At.Top, At.Width(), At.Height());
    }
    Win->AlignControls();
  }
  FWidget->update();
}

// Reached both from SetBounds and from the widget's geometry event. Comparing with FLastSize makes
// one Resize out of the two, and storing the size before the calls below stops a nested call with
// the same size.
void TControl::SizeChanged()
{
  const TSize Size{Width(), Height()};
  if (Size == FLastSize)
    return;
  FLastSize = Size;
  if (auto *Win = dynamic_cast<TWinControl *>(this))
    Win->AlignControls();
  Resize();
}

// AlignControls places children with SetBounds, which ends up here. Asking FAligning keeps the
// parent's layout from being requested again by its own work.
void TControl::RequestAlign()
{
  if (FParent && FAlign != alNone && !FParent->FAligning)
    FParent->AlignControls();
}

void TControl::SetAlign(TAlign Value)
{
  if (Value == FAlign)
    return;
  // The parent is realigned also when Value is alNone, because the siblings can then take the room
  // this control gives up.
  FAlign = Value;
  if (FParent)
    FParent->AlignControls();
}

// FVisible is only the wish. A control without a parent has its widget shown only once Show has
// made it a window of its own.
void TControl::ApplyVisibility()
{
  FWidget->setVisible(FVisible && (FParent || FOwnWindow));
}

// VisibleChanging still sees the old value; VisibleChanged runs last, with the widget and the
// parent's layout already up to date. The middle part runs even when Value is no change, which
// Show needs: FVisible may be true already while FOwnWindow has only just been set.
void TControl::ChangeVisible(bool Value)
{
  const bool Changing = Value != FVisible;
  if (Changing)
    VisibleChanging(Value);
  FVisible = Value;
  ApplyVisibility();
  if (FParent && FAlign != alNone)
    FParent->AlignControls();
  if (Changing)
    VisibleChanged();
}

// For a parentless control whose FVisible is already true this does nothing, so opening it as a
// window takes Show.
void TControl::SetVisible(bool Value)
{
  if (Value != FVisible)
    ChangeVisible(Value);
}

void TControl::Show()
{
  if (!FParent)
    FOwnWindow = true;
  ChangeVisible(true);
}

void TControl::SetText(const std::string &Value)
{
  if (Value == FText)
    return;
  FText = Value;
  TextChanged();
}

void TControl::TextChanged()
{
  Invalidate();
}

void TControl::FontChanged()
{
  if (GWidgetFonts)
    FWidget->setFont(QFontOf(FFont));
  // Starts from the widget's present palette so that its other colours survive. Three roles get
  // the ink because different kinds of widget draw their text with different ones. The colour is
  // applied even when GWidgetFonts is off.
  QPalette Colors = FWidget->palette();
  const QColor Ink = ToQColor(FFont.Color());
  for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    Colors.setColor(Role, Ink);
  FWidget->setPalette(Colors);
  Invalidate();
}

void TControl::SetDropDownWindow(bool Value)
{
  if (Value == FDropDownWindow)
    return;
  FDropDownWindow = Value;
  FWidget->setAttribute(Qt::WA_ShowWithoutActivating, Value);
  if (Value)
    FWidget->setFocusPolicy(Qt::NoFocus);
  // With a parent the flag is only remembered, and SetParent(nullptr) applies it later. Without
  // one the window flags change now; that hides the widget, so geometry and visibility are set
  // again.
  if (!FParent) {
    FWidget->setParent(nullptr, Value ? DropDownFlags : Qt::Window);
    FWidget->setGeometry(FBounds.Left, FBounds.Top, Width(), Height());
    ApplyVisibility();
  }
}

void TControl::BringToFront()
{
  // A window on a display-less platform has no stacking to change.
  if (!FWidget->isWindow() || !DisplayLess())
    FWidget->raise();
}

void TControl::SendToBack()
{
  FWidget->lower();
}

TBasicAction *TControl::Action() const
{
  return FActionLink ? FActionLink->Action() : nullptr;
}

// Null drops the link altogether. Otherwise the link is made on first need and then kept, so
// changing from one action to another reuses it.
void TControl::SetAction(TBasicAction *Value)
{
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink)
    FActionLink = CreateActionLink();
  FActionLink->SetAction(Value);
}

std::unique_ptr<TActionLink> TControl::CreateActionLink()
{
  return std::make_unique<TControlActionLink>(this);
}

// Asks the widget, so a hidden ancestor makes this false even while the control's own Visible is
// true.
bool TControl::Showing() const
{
  return FWidget->isVisible();
}

void TControl::SetEnabled(bool Value)
{
  if (Value == FEnabled)
    return;
  FEnabled = Value;
  FWidget->setEnabled(Value);
}

void TControl::SetColor(TColor Value)
{
  if (Value == FColor)
    return;
  FColor = Value;
  Invalidate();
}

void TControl::SetParentBackground(bool Value)
{
  if (Value == FParentBackground)
    return;
  FParentBackground = Value;
  // The toolkit's own controls keep their own painting.
  FWidget->setAttribute(Qt::WA_OpaquePaintEvent,
                        !Value && dynamic_cast<TControlWidget *>(FWidget) != nullptr);
  Invalidate();
}

void TControl::SetCursor(TCursor Value)
{
  if (Value == FCursor)
    return;
  FCursor = Value;
  // Without a cursor of its own a widget shows its parent's, so crDefault means inheriting, not a
  // fixed arrow.
  if (Value == crDefault)
    FWidget->unsetCursor();
  else
    FWidget->setCursor(CursorShapeOf(Value));
}

void TControl::ApplyHint()
{
  FWidget->setToolTip(FShowHint ? QString::fromStdString(FHint) : QString());
}

void TControl::SetHint(const std::string &Value)
{
  FHint = Value;
  ApplyHint();
}

void TControl::SetShowHint(bool Value)
{
  FShowHint = Value;
  ApplyHint();
}

// P counts from the client area, so the insets are added before Qt maps from the widget's corner:
// with a left inset of 2, client x 0 is widget x 2. ScreenToClient takes them off again.
TPoint TControl::ClientToScreen(TPoint P) const
{
  const QPoint S = FWidget->mapToGlobal(QPoint(P.X + FInsets.Left, P.Y + FInsets.Top));
  return TPoint{S.x(), S.y()};
}

TPoint TControl::ScreenToClient(TPoint P) const
{
  const QPoint C = FWidget->mapFromGlobal(QPoint(P.X, P.Y));
  return TPoint{C.x() - FInsets.Left, C.y() - FInsets.Top};
}

void TControl::Invalidate()
{
  FWidget->update();
}

void TControl::InvalidateRect(const TRect &Rect, bool)
{
  if (!Rect.IsEmpty())
    FWidget->update(
        QRect(Rect.Left + FInsets.Left, Rect.Top + FInsets.Top, Rect.Width(), Rect.Height()));
}

void TControl::Update()
{
  // The toolkit keeps what is invalid as a request posted to the window.
  QCoreApplication::sendPostedEvents(FWidget->window(), QEvent::UpdateRequest);
}

void TControl::Repaint()
{
  FWidget->repaint();
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (OnMouseDown)
    OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
  if (OnMouseMove)
    OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (OnMouseUp)
    OnMouseUp(this, Button, Shift, X, Y);
}

// MousePos is in screen coordinates. The result decides in TControlEvents::Wheel whether the event
// is accepted or goes on to the parent widget.
bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
  bool Handled = false;
  if (OnMouseWheel)
    OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
  return Handled;
}

// An OnClick handler takes the place of the action: with both set, only the handler runs here.
void TControl::Click()
{
  if (OnClick)
    OnClick(this);
  else if (FActionLink)
    FActionLink->Execute();
}

void TControl::DblClick()
{
  if (OnDblClick)
    OnDblClick(this);
}

void TControl::Resize()
{
  if (OnResize)
    OnResize(this);
}

void TControl::MouseEnter()
{
  if (OnMouseEnter)
    OnMouseEnter(this);
}

void TControl::MouseLeave()
{
  if (OnMouseLeave)
    OnMouseLeave(this);
}

// --- TWinControl ------------------------------------------------------------

TWinControl::TWinControl(TComponent *AOwner) : TWinControl(AOwner, NewControlWidget(this))
{
}

TWinControl::TWinControl(TComponent *AOwner, QWidget *Widget) : TControl(AOwner, Widget)
{
  Handle()->setFocusPolicy(Qt::NoFocus);
}

// A parent deletes its children whoever their Owner is. Each child's destructor takes it off
// FControls, which ends the loop, so the list must not be iterated. This has to happen before
// TControl's destructor, where Qt would delete the child widgets along with this one.
TWinControl::~TWinControl()
{
  Destroying();
  while (!FControls.empty())
    delete FControls.back(); // leaves the list as it goes
}

TControl *TWinControl::Controls(int Index) const
{
  return Index >= 0 && Index < ControlCount() ? FControls[Index] : nullptr;
}

void TWinControl::SetFocus()
{
  Handle()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const
{
  return Handle()->hasFocus();
}

// One hidden or disabled ancestor is enough to say no. It asks the Visible wish, not Showing, so
// the answer can be yes before the window is on screen.
bool TWinControl::CanFocus() const
{
  for (const TControl *C = this; C; C = C->Parent())
    if (!C->Visible() || !C->Enabled())
      return false;
  return true;
}

void TWinControl::SetTabStop(bool Value)
{
  FTabStop = Value;
  // StrongFocus lets both Tab and a mouse click focus the control; NoFocus refuses both.
  Handle()->setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
}

void TWinControl::DoEnter()
{
  if (OnEnter)
    OnEnter(this);
}

void TWinControl::DoExit()
{
  if (OnExit)
    OnExit(this);
}

// Key is a reference: a handler that sets it to 0 has used up the key, which TControlEvents::Key
// reads afterwards.
void TWinControl::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
  if (OnKeyDown)
    OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(std::uint16_t &Key, TShiftState Shift)
{
  if (OnKeyUp)
    OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char32_t &Key)
{
  if (OnKeyPress)
    OnKeyPress(this, Key);
}

// Cuts each side's children off the remaining rectangle R, top and bottom first, so they span the
// full width and left and right fit between them. In a 100 by 80 area, a top child 20 high leaves
// 60; a left child 30 wide then gets 30 by 60, and the client child 70 by 60 at (30, 20).
// FAligning stops the layout from entering itself again.
void TWinControl::AlignControls()
{
  if (FAligning)
    return;
  FAligning = true;
  TRect R = ClientRect();
  AdjustClientRect(R);
  for (TAlign Side : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl *> Aligned;
    for (TControl *C : FControls)
      if (C->Align() == Side && C->Visible())
        Aligned.push_back(C);
    // Each side in the order the children stand on it, from the edge inwards.
    std::stable_sort(Aligned.begin(), Aligned.end(), [Side](TControl *A, TControl *B) {
      switch (Side) {
      case alTop:
        return A->Top() < B->Top();
      case alBottom:
        return A->BoundsRect().Bottom > B->BoundsRect().Bottom;
      case alLeft:
        return A->Left() < B->Left();
      case alRight:
        return A->BoundsRect().Right > B->BoundsRect().Right;
      // Client children all compare equal, so the stable sort keeps them in the order of
      // FControls.
      default:
        return false;
      }
    });
    for (TControl *C : Aligned) {
      // A child gets no more than what is left: 50 wide with 30 remaining becomes 30, and with
      // nothing remaining 0. So cutting it off can't turn R inside out.
      const int W = std::min(C->Width(), std::max(R.Width(), 0));
      const int H = std::min(C->Height(), std::max(R.Height(), 0));
      switch (Side) {
      case alTop:
        C->SetBounds(R.Left, R.Top, R.Width(), H);
        R.Top += H;
        break;
      case alBottom:
        C->SetBounds(R.Left, R.Bottom - H, R.Width(), H);
        R.Bottom -= H;
        break;
      case alLeft:
        C->SetBounds(R.Left, R.Top, W, R.Height());
        R.Left += W;
        break;
      case alRight:
        C->SetBounds(R.Right - W, R.Top, W, R.Height());
        R.Right -= W;
        break;
      default:
        // R is not reduced here, so several client children all get the same rectangle and lie on
        // top of each other.
        C->SetBounds(R.Left, R.Top, R.Width(), R.Height());
        break;
      }
    }
  }
  FAligning = false;
}

// --- TCustomControl ---------------------------------------------------------

TCustomControl::TCustomControl(TComponent *AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TQtCanvas>())
{
}

// Both constructors make the canvas a TQtCanvas. TControlEvents::Paint relies on this, as it casts
// FCanvas without a check.
TCustomControl::TCustomControl(TComponent *AOwner, QWidget *Widget)
    : TWinControl(AOwner, Widget), FCanvas(std::make_unique<TQtCanvas>())
{
}

// Marks the control before FCanvas is destroyed, so a late paint event finds it no longer live.
// The base destructors' own calls would come too late for that.
TCustomControl::~TCustomControl()
{
  Destroying();
}

TCanvas &TCustomControl::Canvas()
{
  return *FCanvas;
}

// --- Events -----------------------------------------------------------------

void TControlEvents::Paint(TControl *C, QPaintEvent *E)
{
  if (!Live(C))
    return;
  QPainter P(C->Handle());
  auto *Custom = dynamic_cast<TCustomControl *>(C);
  // QRect's right() is the last pixel inside while TRect's Right is one past it, so the edges come
  // from the width: a QRect of 0 and width 10 has right() 9 but gives Right 10.
  auto BoxOf = [](const QRect &Q) {
    return TRect{Q.left(), Q.top(), Q.left() + Q.width(), Q.top() + Q.height()};
  };
  const TInsets &In = C->FInsets;
  if (Custom && !In.Empty()) {
    // The frame first, in window pixels; then the client area in its own.
    auto &Canvas = static_cast<TQtCanvas &>(*Custom->FCanvas);
    Canvas.Bind(&P, BoxOf(E->rect()));
    Guarded(C, [&] { Custom->PaintNonClient(); });
    // P is local to this function, so the canvas must let go of it before the function returns.
    Canvas.Bind(nullptr);
  }
  // From here on only the client part of the damaged area counts. If just the frame was damaged
  // nothing is left, and Paint isn't called.
  const QRect R = E->rect() & QRect(In.Left, In.Top, C->ClientWidth(), C->ClientHeight());
  if (R.isEmpty() || !Live(C))
    return;
  if (!C->ControlStyle().Contains(csOpaque))
    P.fillRect(R, ToQColor(C->Color()));
  if (!Custom)
    return;
  auto &Canvas = static_cast<TQtCanvas &>(*Custom->FCanvas);
  Canvas.Bind(&P, BoxOf(R));
  // Shifts the canvas origin so that Paint draws from (0, 0) at the corner of the client area,
  // whatever the frame's size.
  Canvas.SetViewportOrgEx(In.Left, In.Top);
  Guarded(C, [&] { Custom->Paint(); });
  Canvas.Bind(nullptr);
}

// The form sees the key first, then the control, then each typed character goes the same way.
// Handlers may change or clear what they get, and the outcome tells the caller whether the toolkit
// should still process the key and with which text.
TKeyOutcome TControlEvents::Key(TControl *C, QKeyEvent *E, bool Down)
{
  TKeyOutcome Outcome;
  auto *Win = dynamic_cast<TWinControl *>(C);
  if (!Live(C) || !Win)
    return Outcome;
  // Accepted at once so that Qt does not offer the same key to the parent widgets as well.
  E->accept();
  // The platform repeats only the press of a held key.
  if (!Down && E->isAutoRepeat())
    return Outcome;
  const TShiftState Shift = ShiftOf(E->modifiers(), Qt::NoButton);
  const std::uint16_t Pressed = VirtualKeyOf(E->key(), E->modifiers().testFlag(Qt::KeypadModifier),
                                             E->nativeScanCode());
  // Handlers work on this copy; Pressed keeps the original, so the end of the function can tell an
  // untouched key from a cleared one.
  std::uint16_t Key = Pressed;
  const std::u32string Typed = E->text().toStdU32String();
  std::u32string Left;
  bool TakenByForm = false;
  Guarded(C, [&] {
    if (Key != 0) {
      TakenByForm = Down ? FormKeyDown(*Win, Key, Shift) : FormKeyUp(*Win, Key, Shift);
      if (TakenByForm || !Live(C))
        return;
      // The form may have cleared the key without claiming it, so it is checked again before the
      // control gets it.
      if (Key != 0) {
        if (Down)
          Win->KeyDown(Key, Shift);
        else
          Win->KeyUp(Key, Shift);
      }
    }
    if (!Down || !Live(C))
      return;
    // Ch is a copy, so Typed stays whole for the comparison below. A character that handlers set
    // to 0 is left out of the text, and a replaced one goes in as replaced.
    for (char32_t Ch : Typed)
      if (Ch != 0x7F) { // Delete types no character on the platform
        FormKeyPress(*Win, Ch);
        if (Ch != 0 && Live(C))
          Win->KeyPress(Ch);
        if (!Live(C))
          return;
        if (Ch != 0)
          Left += Ch;
      } else
        Left += Ch;
  });
  if (TakenByForm || !Live(C)) {
    Outcome.PassOn = false;
    return Outcome;
  }
  // The toolkit is kept out when the key was cleared and no character remains: an Up key set to 0
  // stops here. If KeyDown clears the key for "a" but the character survives, the key passes on.
  Outcome.PassOn = !(Pressed != 0 && Key == 0 && Left.empty());
  // For a typed "a" that KeyPress set to 0, Left is empty and the key itself untouched, so nothing
  // is passed on. If KeyPress turned it into "A", the key goes on with the new text.
  if (Left != Typed) {
    Outcome.TextChanged = true;
    Outcome.Text = QString::fromStdU32String(Left);
    if (Left.empty() && Typed.size() > 0 && Pressed == Key)
      Outcome.PassOn = false; // every character typed was refused
  }
  return Outcome;
}

namespace {

// For a button with no counterpart, such as the side buttons, it returns false and leaves Button
// unset; the callers then drop the event.
bool ButtonFrom(Qt::MouseButton Q, TMouseButton &Button)
{
  switch (Q) {
  case Qt::LeftButton:
    Button = mbLeft;
    return true;
  case Qt::RightButton:
    Button = mbRight;
    return true;
  case Qt::MiddleButton:
    Button = mbMiddle;
    return true;
  default:
    return false;
  }
}

} // namespace

void TControlEvents::MousePress(TControl *C, QMouseEvent *E, bool Double)
{
  E->accept();
  TMouseButton Button;
  if (!Live(C) || !ButtonFrom(E->button(), Button))
    return;
  NotePopupPress(C);
  // The focused control on the same form learns of a press elsewhere, and where it was, before the
  // pressed control hears of it.
  if (const TCustomForm *Form = GetParentForm(*C))
    if (TWinControl *Focused = Form->ActiveControl(); Focused && Focused != C)
      Guarded(Focused, [&] { Focused->CancelMode(C); });
  if (!Live(C))
    return;
  TShiftState Shift = ShiftOf(E->modifiers(), E->buttons());
  QPoint At = E->position().toPoint();
  if (!C->FInsets.Empty()) {
    // A press that began on the frame holds FNonClientPress until every button is up, so later
    // presses go to the frame even over the client area. These calls get window pixels, not client
    // coordinates.
    if (C->FNonClientPress || !C->InClientArea(At.x(), At.y())) {
      C->FNonClientPress = true;
      if (Double)
        Shift.Include(ssDouble);
      Guarded(C, [&] { C->NonClientMouseDown(Button, Shift, At.x(), At.y()); });
      return;
    }
    At -= QPoint(C->FInsets.Left, C->FInsets.Top);
  }
  // Without csDoubleClicks the second press is treated like the first, so two quick clicks give
  // two Click calls and no DblClick.
  const bool AsDouble = Double && C->ControlStyle().Contains(csDoubleClicks);
  if (AsDouble)
    Shift.Include(ssDouble);
  // The press of a double click makes no click of its own.
  if (Button == mbLeft)
    C->FPressed = !AsDouble && C->ControlStyle().Contains(csClickEvents);
  Guarded(C, [&] {
    if (AsDouble && C->ControlStyle().Contains(csClickEvents))
      C->DblClick();
    if (Live(C))
      C->MouseDown(Button, Shift, At.x(), At.y());
  });
}

void TControlEvents::MouseRelease(TControl *C, QMouseEvent *E)
{
  E->accept();
  TMouseButton Button;
  if (!Live(C) || !ButtonFrom(E->button(), Button))
    return;
  const TShiftState Shift = ShiftOf(E->modifiers(), E->buttons());
  QPoint At = E->position().toPoint();
  if (C->FNonClientPress) {
    // Cleared only with the last button: if the left one is released while the right is still
    // down, the frame keeps receiving the mouse.
    C->FNonClientPress = E->buttons() != Qt::NoButton;
    Guarded(C, [&] { C->NonClientMouseUp(Button, Shift, At.x(), At.y()); });
    return;
  }
  At -= QPoint(C->FInsets.Left, C->FInsets.Top);
  // The press is read and cleared before any handler runs, so nothing that Click sets off finds it
  // still pending.
  const bool Clicked = Button == mbLeft && C->FPressed;
  if (Button == mbLeft)
    C->FPressed = false;
  ScheduleActionUpdate();
  Guarded(C, [&] {
    // A click needs the release inside the client area, right and bottom edges excluded: at a
    // client width of 80, x 79 clicks and x 80 does not. Click runs before MouseUp.
    if (Clicked && C->ClientRect().Width() > At.x() && At.x() >= 0 &&
        C->ClientRect().Height() > At.y() && At.y() >= 0)
      C->Click();
    if (Live(C))
      C->MouseUp(Button, Shift, At.x(), At.y());
  });
}

void TControlEvents::MouseMove(TControl *C, QMouseEvent *E)
{
  E->accept();
  if (!Live(C))
    return;
  QPoint At = E->position().toPoint();
  const TShiftState Shift = ShiftOf(E->modifiers(), E->buttons());
  if (!C->FInsets.Empty()) {
    // Movement over the frame counts as such only with no button down. A drag begun in the client
    // area keeps going to MouseMove, with coordinates that may be negative or beyond the size.
    const bool OverFrame = !C->InClientArea(At.x(), At.y()) && E->buttons() == Qt::NoButton;
    if (C->FNonClientPress || OverFrame) {
      C->FNonClientHover = true;
      Guarded(C, [&] { C->NonClientMouseMove(Shift, At.x(), At.y()); });
      return;
    }
    // On the first move from the frame into the client area the frame is told that the mouse has
    // left, before MouseMove runs.
    if (C->FNonClientHover) {
      C->FNonClientHover = false;
      Guarded(C, [&] { C->NonClientMouseLeave(); });
      if (!Live(C))
        return;
    }
    At -= QPoint(C->FInsets.Left, C->FInsets.Top);
  }
  Guarded(C, [&] { C->MouseMove(Shift, At.x(), At.y()); });
}

void TControlEvents::Wheel(TControl *C, QWheelEvent *E)
{
  // An ignored wheel event goes on to the parent widget, so that is the result unless a handler
  // claims it. Only vertical turning counts; a sideways movement has a y delta of 0 and returns
  // below.
  E->ignore();
  const int Delta = E->angleDelta().y();
  if (!Live(C) || Delta == 0)
    return;
  const QPoint At = E->globalPosition().toPoint();
  bool Handled = false;
  Guarded(C, [&] {
    Handled = C->DoMouseWheel(ShiftOf(E->modifiers(), E->buttons()), Delta, TPoint{At.x(), At.y()});
  });
  E->setAccepted(Handled);
}

void TControlEvents::Hover(TControl *C, bool Entered)
{
  if (!Live(C))
    return;
  // The mouse can leave the widget straight from the frame, so the frame's leave is raised here
  // too, followed by MouseLeave.
  if (!Entered && C->FNonClientHover) {
    C->FNonClientHover = false;
    Guarded(C, [&] { C->NonClientMouseLeave(); });
  }
  if (Live(C))
    Guarded(C, [&] { Entered ? C->MouseEnter() : C->MouseLeave(); });
}

void TControlEvents::Focus(TControl *C, bool In)
{
  auto *Win = dynamic_cast<TWinControl *>(C);
  if (Live(C) && Win)
    Guarded(C, [&] { In ? Win->DoEnter() : Win->DoExit(); });
}

void TControlEvents::Geometry(TControl *C)
{
  if (!Live(C))
    return;
  // The widget has moved or changed size, perhaps at the user's hand, and the control takes over
  // its geometry. The parent's insets are taken off, so a widget at (7, 25) with insets 2 and 20
  // gives (5, 5). Going through SetBounds would set the widget's geometry again.
  QRect G = C->Handle()->geometry();
  if (C->FParent)
    G.translate(-C->FParent->FInsets.Left, -C->FParent->FInsets.Top);
  C->FBounds = TRect{G.left(), G.top(), G.left() + G.width(), G.top() + G.height()};
  Guarded(C, [&] { C->SizeChanged(); });
}

// --- Translations -----------------------------------------------------------

TShiftState ShiftOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons)
{
  // Modifiers and buttons not asked for here, such as Meta, are dropped.
  TShiftState S;
  if (Modifiers & Qt::ShiftModifier)
    S.Include(ssShift);
  if (Modifiers & Qt::ControlModifier)
    S.Include(ssCtrl);
  if (Modifiers & Qt::AltModifier)
    S.Include(ssAlt);
  if (Buttons & Qt::LeftButton)
    S.Include(ssLeft);
  if (Buttons & Qt::RightButton)
    S.Include(ssRight);
  if (Buttons & Qt::MiddleButton)
    S.Include(ssMiddle);
  return S;
}

// Gives back the keyboard part of a state made by ShiftOf; ButtonsOf gives the mouse part.
Qt::KeyboardModifiers ModifiersOf(TShiftState Shift)
{
  Qt::KeyboardModifiers M;
  if (Shift.Contains(ssShift))
    M |= Qt::ShiftModifier;
  if (Shift.Contains(ssCtrl))
    M |= Qt::ControlModifier;
  if (Shift.Contains(ssAlt))
    M |= Qt::AltModifier;
  return M;
}

Qt::MouseButtons ButtonsOf(TShiftState Shift)
{
  Qt::MouseButtons B;
  if (Shift.Contains(ssLeft))
    B |= Qt::LeftButton;
  if (Shift.Contains(ssRight))
    B |= Qt::RightButton;
  if (Shift.Contains(ssMiddle))
    B |= Qt::MiddleButton;
  return B;
}

Qt::MouseButton ButtonOf(TMouseButton Button)
{
  return Button == mbRight    ? Qt::RightButton
         : Button == mbMiddle ? Qt::MiddleButton
                              : Qt::LeftButton;
}

Qt::CursorShape CursorShapeOf(TCursor Cursor)
{
  switch (Cursor) {
  case crNone:
    return Qt::BlankCursor;
  case crCross:
    return Qt::CrossCursor;
  case crIBeam:
    return Qt::IBeamCursor;
  case crSizeNESW:
    return Qt::SizeBDiagCursor;
  case crSizeNS:
    return Qt::SizeVerCursor;
  case crSizeNWSE:
    return Qt::SizeFDiagCursor;
  case crSizeWE:
    return Qt::SizeHorCursor;
  case crUpArrow:
    return Qt::UpArrowCursor;
  case crHourGlass:
  case crSQLWait:
    return Qt::WaitCursor;
  case crDrag:
  case crMultiDrag:
    return Qt::DragMoveCursor;
  case crNoDrop:
  case crNo:
    return Qt::ForbiddenCursor;
  case crHSplit:
    return Qt::SplitHCursor;
  case crVSplit:
    return Qt::SplitVCursor;
  case crAppStart:
    return Qt::BusyCursor;
  case crHelp:
    return Qt::WhatsThisCursor;
  case crHandPoint:
    return Qt::PointingHandCursor;
  case crSizeAll:
    return Qt::SizeAllCursor;
  // Cursors without a case above get the plain arrow.
  default:
    return Qt::ArrowCursor;
  }
}

namespace {

// The tables are searched in both directions and the first match wins. Where several toolkit keys
// share a virtual key, the order decides the way back: VK_TAB gives Key_Tab because it stands
// before Key_Backtab.
struct TKeyPair
{
  int Qt;
  std::uint16_t Vk;
};

// The toolkit's keys with a virtual key of their own; the shifted symbols of
// a US keyboard give the key they are on. Letters and digits are the same
// codes in both and need no entry.
constexpr TKeyPair KeyTable[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_MediaNext, VK_MEDIA_NEXT_TRACK},
    {Qt::Key_MediaPrevious, VK_MEDIA_PREV_TRACK},
    {Qt::Key_MediaStop, VK_MEDIA_STOP},
    {Qt::Key_MediaTogglePlayPause, VK_MEDIA_PLAY_PAUSE},
    {Qt::Key_MediaPlay, VK_MEDIA_PLAY_PAUSE},
    {Qt::Key_MediaPause, VK_MEDIA_PLAY_PAUSE},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// The number pad's keys apart from its digits.
constexpr TKeyPair KeypadTable[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Enter, VK_RETURN},
};

} // namespace

// The tests run from the most specific to the general tables. KeyCode 12 gives '1' + 2, which is
// '3', and 19, the last key of the row, gives '0'.
std::uint16_t VirtualKeyOf(int QtKey, bool Keypad, std::uint32_t KeyCode)
{
  // The digit row's keys are its digits whatever the layout types there
  // (Shift+3 is "§" on a German keyboard, the unshifted 3 is '"' on a French
  // one), so Ctrl+digit works on every layout. Linux's key codes (evdev plus
  // 8, under X and Wayland alike) number that row 10 to 19.
  if (!Keypad && KeyCode >= 10 && KeyCode <= 19)
    return std::uint16_t(KeyCode == 19 ? '0' : '1' + (KeyCode - 10));
  // Qt numbers digits and capital letters by their ASCII codes, so they pass unchanged. A 5 on the
  // number pad becomes VK_NUMPAD0 + 5 instead.
  if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
    return Keypad ? std::uint16_t(VK_NUMPAD0 + (QtKey - Qt::Key_0)) : std::uint16_t(QtKey);
  if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z)
    return std::uint16_t(QtKey);
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24)
    return std::uint16_t(VK_F1 + (QtKey - Qt::Key_F1));
  // Has to come before KeyTable, where the same toolkit key means another one: plus is VK_ADD on
  // the pad and VK_OEM_PLUS elsewhere. Pad keys not listed, such as the arrows, fall through to
  // KeyTable.
  if (Keypad)
    for (const TKeyPair &P : KeypadTable)
      if (P.Qt == QtKey)
        return P.Vk;
  for (const TKeyPair &P : KeyTable)
    if (P.Qt == QtKey)
      return P.Vk;
  // Zero means no virtual key: TControlEvents::Key then skips the key handlers and delivers only
  // the typed characters.
  return 0;
}

// The way back from VirtualKeyOf; Keypad tells whether the key is one of the number pad. Digits
// are answered first, so '1' gives the digit key and never the exclamation mark that KeyTable also
// maps to it.
int QtKeyOf(std::uint16_t Key, bool &Keypad)
{
  Keypad = false;
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z'))
    return Key;
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD0 + 9) {
    Keypad = true;
    return Qt::Key_0 + (Key - VK_NUMPAD0);
  }
  if (Key >= VK_F1 && Key < VK_F1 + 24)
    return Qt::Key_F1 + (Key - VK_F1);
  // Return has the same virtual key on both parts of the keyboard, so it is left out here and
  // KeyTable answers with the main Return key.
  for (const TKeyPair &P : KeypadTable)
    if (P.Vk == Key && P.Vk != VK_RETURN) {
      Keypad = true;
      return P.Qt;
    }
  for (const TKeyPair &P : KeyTable)
    if (P.Vk == Key)
      return P.Qt;
  return Qt::Key_unknown;
}

// --- Screenshots ------------------------------------------------------------

void GrabControl(TControl &Control, TBitmap &Bitmap)
{
  // Converts to 32-bit pixels without alpha. On a screen with scale factor 2, an 80 by 20 control
  // is grabbed as 160 by 40 and then scaled back, so the bitmap always has the control's own size.
  QImage Shot = Control.Handle()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // A screen's scale factor makes the grab larger than the control.
  if (Shot.size() != QSize(Control.Width(), Control.Height()))
    Shot = Shot.scaled(Control.Width(), Control.Height());
  ImageOf(Bitmap) = std::move(Shot);
}

} // namespace nv
