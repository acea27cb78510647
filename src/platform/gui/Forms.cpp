// Forms on top-level toolkit windows. ShowModal runs a local event loop of
// its own, which SetModalResult, Terminate and the form's end all quit; the
// loop's frame on the stack tells ShowModal when the form is gone, so it
// never touches a freed form.
#include "platform/gui/Forms.h"

#include "platform/gui/Accelerators.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/GuiInternal.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FilePaths.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace nv {

// This lives on ShowModal's stack and the form's FModalFrame points to it while the form is modal.
// The destructor writes here because ShowModal, when it resumes, can no longer read the members of
// a freed form.
struct TCustomForm::TModalFrame
{
  QEventLoop Loop;
  bool Freed = false;
  // Read only when Freed is set; otherwise the answer comes from the form's FModalResult.
  TModalResult Result = mrNone;
};

// What a form's toolkit window tells the form beyond a control's events.
class TFormEvents
{
public:
  static void CloseRequest(TCustomForm *Form)
  {
    if (TControlEvents::Live(Form))
      Guarded(Form, [&] { Form->Close(); });
  }
  static void Activation(TCustomForm *Form, bool Active)
  {
    // A form inside a page has no window of its own, so it hears no activation by this path.
    if (!TControlEvents::Live(Form) || Form->Parent())
      return;
    // The toolkit may tell the new window first: the form that was active
    // hears of its deactivation before the new one of its activation.
    Guarded(Form, [&] {
      // A repeated report of the same state is dropped, so each form hears Activate and Deactivate
      // in turn, never one twice running.
      if (Active == Form->FActivated)
        return;
      if (Active) {
        for (int I = 0; I < Screen().FormCount(); ++I)
          if (TCustomForm *Other = Screen().Forms(I); Other != Form && Other->FActivated) {
            // Cleared before Deactivate is called. When the toolkit later reports this window's
            // own loss of activation, the test above finds nothing changed and the handler doesn't
            // run a second time.
            Other->FActivated = false;
            Other->Deactivate();
          }
        Form->FActivated = true;
        Screen().SetActiveForm(Form);
        Form->Activate();
        ScheduleActionUpdate();
      } else {
        Form->FActivated = false;
        Form->Deactivate();
      }
    });
  }
  static bool PreviewKeyDown(TCustomForm &Form, std::uint16_t &Key, TShiftState Shift)
  {
    // Key goes by reference: a handler that sets it to 0 swallows it, and the true returned then
    // ends the key's routing in FormKeyDown.
    Form.KeyDown(Key, Shift);
    return Key == 0;
  }
  static bool PreviewKeyUp(TCustomForm &Form, std::uint16_t &Key, TShiftState Shift)
  {
    Form.KeyUp(Key, Shift);
    return Key == 0;
  }
  static void PreviewKeyPress(TCustomForm &Form, char32_t &Key) { Form.KeyPress(Key); }
  static TButton *Button(const TCustomForm &Form, bool Cancel) { return Form.FindButton(Cancel); }
  static void Activated(TCustomForm *Form, bool Active)
  {
    if (!TControlEvents::Live(Form) || !Form->FFrame)
      return;
    Guarded(Form, [&] { Form->FFrame->FrameActivated(Active); });
    Form->InvalidateFrame();
  }
  static void StateChanged(TCustomForm *Form)
  {
    if (!TControlEvents::Live(Form))
      return;
    Guarded(Form, [&] { Form->WindowStateChanged(); });
    // Asked again because WindowStateChanged runs the form's own code, which may free the form or
    // take its frame away.
    if (!TControlEvents::Live(Form) || !Form->FFrame)
      return;
    Guarded(Form, [&] { Form->FFrame->FrameStateChanged(); });
    Form->InvalidateFrame();
  }
  static void Follow(TCustomForm *Form, const TRect &Bounds)
  {
    if (TControlEvents::Live(Form))
      Guarded(Form,
              [&] { Form->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height()); });
  }
};

namespace {

class TFormWidget : public TControlWidget
{
public:
  explicit TFormWidget(TCustomForm *Form) : TControlWidget(Form), FForm(Form) {}

protected:
  void closeEvent(QCloseEvent *E) override
  {
    // The form decides (OnCloseQuery, OnClose): the window closes by its Hide.
    E->ignore();
    TFormEvents::CloseRequest(FForm);
  }
  void changeEvent(QEvent *E) override
  {
    TControlWidget::changeEvent(E);
    if (E->type() == QEvent::ActivationChange) {
      // Activation runs the form's handlers and Activated then checks for itself that the form
      // still lives, so the two calls must stay separate rather than share one check.
      TFormEvents::Activation(FForm, isActiveWindow());
      TFormEvents::Activated(FForm, isActiveWindow());
    } else if (E->type() == QEvent::WindowStateChange)
      TFormEvents::StateChanged(FForm);
  }
  void mousePressEvent(QMouseEvent *E) override
  {
    // Recorded before the base class passes the press on: a handler of that press may call
    // BeginWindowDrag, and Follow takes FPointer as the start of the drag.
    FPointer = E->globalPosition().toPoint();
    TControlWidget::mousePressEvent(E);
  }
  void mouseDoubleClickEvent(QMouseEvent *E) override
  {
    FPointer = E->globalPosition().toPoint();
    TControlWidget::mouseDoubleClickEvent(E);
  }
  void mouseMoveEvent(QMouseEvent *E) override
  {
    FPointer = E->globalPosition().toPoint();
    // While the window follows the pointer, moves go to the drag alone and the control's own mouse
    // move handling doesn't see them.
    if (!FFollowing) {
      TControlWidget::mouseMoveEvent(E);
      return;
    }
    E->accept();
    TFormEvents::Follow(FForm, FollowedBounds(FPointer));
  }
  void mouseReleaseEvent(QMouseEvent *E) override
  {
    if (E->button() == Qt::LeftButton)
      FFollowing = false;
    TControlWidget::mouseReleaseEvent(E);
  }

public:
  // Moves or resizes the window with the pointer (from where the last mouse
  // event saw it) until the left button is released, where the window
  // system does not do it.
  void Follow(TWindowEdges Edges)
  {
    FFollowing = true;
    FEdges = Edges;
    // The start point and start bounds stay fixed for the whole drag. Each move is worked out from
    // them afresh, so a pointer that overshoots the minimum size and comes back meets the edge
    // again where it left it.
    FStartPointer = FPointer;
    FStart = FForm->BoundsRect();
  }

private:
  TRect FollowedBounds(QPoint Pointer) const
  {
    const int Dx = Pointer.x() - FStartPointer.x(), Dy = Pointer.y() - FStartPointer.y();
    TRect R = FStart;
    // No edges means a move: all four sides shift by the same distance and the size stays.
    if (FEdges.Empty())
      return TRect{R.Left + Dx, R.Top + Dy, R.Right + Dx, R.Bottom + Dy};
    const TInsets &In = FForm->ClientInsets();
    // A side being dragged stops at the minimum size and the opposite side stays put. With no
    // insets and no minimum width, MinWidth is 32: dragging the left side of a window from 100 to
    // 500 by 450 gives min(550, 468), so Left is 468 and Right still 500.
    const int MinWidth = std::max(minimumWidth(), In.Left + In.Right + 32);
    const int MinHeight = std::max(minimumHeight(), In.Top + In.Bottom);
    if (FEdges.Contains(weLeft))
      R.Left = std::min(R.Left + Dx, R.Right - MinWidth);
    if (FEdges.Contains(weRight))
      R.Right = std::max(R.Right + Dx, R.Left + MinWidth);
    if (FEdges.Contains(weTop))
      R.Top = std::min(R.Top + Dy, R.Bottom - MinHeight);
    if (FEdges.Contains(weBottom))
      R.Bottom = std::max(R.Bottom + Dy, R.Top + MinHeight);
    return R;
  }

  TCustomForm *const FForm;
  bool FFollowing = false;
  TWindowEdges FEdges;
  QPoint FStartPointer;
  QPoint FPointer;
  TRect FStart;
};

QWidget *NewFormWidget(TCustomForm *Form)
{
  // Must come first, as Qt allows no widget before its application object exists.
  platform::EnsureGuiRuntime();
  return new TFormWidget(Form);
}

bool FixedSize(TFormBorderStyle Style)
{
  // The styles left out, bsSizeable and bsSizeToolWin, are the ones the user can resize.
  return Style == bsSingle || Style == bsDialog || Style == bsToolWindow || Style == bsNone;
}

// The first button of the tree under Parent that Enter (or Esc) presses.
TButton *FindDialogButton(const TWinControl &Parent, bool Cancel)
{
  // Searches depth first in the order of the controls. A hidden or disabled container rules out
  // everything inside it, and a nested form is not entered, so its buttons don't answer for the
  // outer form.
  for (int I = 0; I < Parent.ControlCount(); ++I) {
    TControl *C = Parent.Controls(I);
    if (!C->Visible() || !C->Enabled())
      continue;
    if (auto *B = dynamic_cast<TButton *>(C); B && (Cancel ? B->Cancel() : B->Default()))
      return B;
    if (auto *W = dynamic_cast<TWinControl *>(C); W && !dynamic_cast<TCustomForm *>(W))
      if (TButton *Found = FindDialogButton(*W, Cancel))
        return Found;
  }
  return nullptr;
}

// The first shown, enabled control of the tree under Parent (forms inside
// it left out) that takes Key as its accelerator.
bool RunDialogChar(TWinControl &Parent, char32_t Key)
{
  for (int I = 0; I < Parent.ControlCount(); ++I) {
    auto *W = dynamic_cast<TWinControl *>(Parent.Controls(I));
    if (!W || !W->Visible() || !W->Enabled() || dynamic_cast<TCustomForm *>(W))
      continue;
    // A control is asked before its children; one that declines the key still has its children
    // searched.
    if (auto *Target = dynamic_cast<TAcceleratorTarget *>(W); Target && Target->DialogChar(Key))
      return true;
    if (RunDialogChar(*W, Key))
      return true;
  }
  return false;
}

bool IsAcceleratorKey(std::uint16_t Key)
{
  // The virtual key codes of letters and digits equal their ASCII capitals and digits, so the key
  // can be compared with characters here and passed on to DialogChar as one.
  return (Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9');
}

// The visible, enabled buttons of the tree under Parent that close a modal
// form (those with a modal result).
void CollectClosingButtons(const TWinControl &Parent, std::vector<TButton *> &Found)
{
  for (int I = 0; I < Parent.ControlCount(); ++I) {
    TControl *C = Parent.Controls(I);
    if (!C->Visible() || !C->Enabled())
      continue;
    if (auto *B = dynamic_cast<TButton *>(C); B && B->ModalResult() != mrNone)
      Found.push_back(B);
    else if (auto *W = dynamic_cast<TWinControl *>(C); W && !dynamic_cast<TCustomForm *>(W))
      CollectClosingButtons(*W, Found);
  }
}

bool RunActionListsOf(const TCustomForm &Form, std::uint16_t Key, TShiftState Shift)
{
  // Walks the components the form owns, not its controls, and not what those components own in
  // turn: an action list is found here only when the form itself is its owner.
  for (int I = 0; I < Form.ComponentCount(); ++I)
    if (auto *List = dynamic_cast<TActionList *>(Form.Components(I)))
      if (List->IsShortCut(Key, Shift))
        return true;
  return false;
}

bool AnyModalForm()
{
  for (int I = 0; I < Screen().FormCount(); ++I)
    if (Screen().Forms(I)->Modal())
      return true;
  return false;
}

// The action lists of the forms around Target, innermost first, then those
// of the main form, unless a modal form holds the input.
bool RunShortCut(const TWinControl &Target, std::uint16_t Key, TShiftState Shift)
{
  // A modifier pressed alone is no shortcut; it only changes Shift for the key that follows.
  if (Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU)
    return false;
  // Remembers that the walk up the parents already asked the main form, so its lists aren't asked
  // twice. For a control in a form docked in the main form, the docked form's lists come first,
  // then the main form's, and the last step is skipped.
  const TCustomForm *MainVisited = nullptr;
  for (const TControl *C = &Target; C; C = C->Parent())
    if (auto *Form = dynamic_cast<const TCustomForm *>(C)) {
      if (RunActionListsOf(*Form, Key, Shift))
        return true;
      if (Form == Application().MainForm())
        MainVisited = Form;
    }
  const TCustomForm *Main = Application().MainForm();
  return Main && Main != MainVisited && !AnyModalForm() && RunActionListsOf(*Main, Key, Shift);
}

} // namespace

// --- Key routing (GuiInternal.h) ------------------------------------------

bool FormKeyDown(TWinControl &Target, std::uint16_t &Key, TShiftState Shift)
{
  ScheduleActionUpdate();
  TCustomForm *Form = GetParentForm(Target);
  if (!Form)
    return false;
  // The order decides who wins: shortcuts, then Alt accelerators, then the default or cancel
  // button, then the form's preview. The first to take the key ends the routing with true.
  if (RunShortCut(Target, Key, Shift))
    return true;
  // Alt together with Ctrl is left out, since Windows reports AltGr as that pair and it types
  // characters.
  if (Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && IsAcceleratorKey(Key) &&
      RunDialogChar(*Form, Key))
    return true;
  // Shift is not tested, so Shift+Enter presses the default button as Enter does. When no button
  // is found the key goes on to the preview below.
  const bool Plain = !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && Plain && !Target.WantsDialogKey(Key))
    if (TButton *Button = TFormEvents::Button(*Form, Key == VK_ESCAPE)) {
      Button->Click();
      return true;
    }
  // When the form itself is the target it hears the key as any control does; a preview as well
  // would let it hear the key twice.
  return Form != &Target && Form->KeyPreview() && TFormEvents::PreviewKeyDown(*Form, Key, Shift);
}

bool FormKeyUp(TWinControl &Target, std::uint16_t &Key, TShiftState Shift)
{
  TCustomForm *Form = GetParentForm(Target);
  return Form && Form != &Target && Form->KeyPreview() &&
         TFormEvents::PreviewKeyUp(*Form, Key, Shift);
}

void FormKeyPress(TWinControl &Target, char32_t &Key)
{
  TCustomForm *Form = GetParentForm(Target);
  if (Form && Form != &Target && Form->KeyPreview())
    TFormEvents::PreviewKeyPress(*Form, Key);
}

// --- Names ------------------------------------------------------------------

std::string WindowStateName(TWindowState State)
{
  switch (State) {
  case TWindowState::wsMinimized:
    return "wsMinimized";
  case TWindowState::wsMaximized:
    return "wsMaximized";
  default:
    return "wsNormal";
  }
}

TWindowState WindowStateOfName(const std::string &Name, TWindowState Default)
{
  // Compares against WindowStateName so that writing and reading agree: "WSMAXIMIZED" gives
  // wsMaximized. A new state needs a case there and a place in this list, or its stored name won't
  // be read back.
  for (TWindowState S :
       {TWindowState::wsNormal, TWindowState::wsMinimized, TWindowState::wsMaximized})
    if (SameText(Name, WindowStateName(S)))
      return S;
  return Default;
}

TCustomForm *GetParentForm(const TControl &Control)
{
  // A form without a parent is its own answer, which is why the key routing compares the result
  // with its target.
  const TControl *Top = &Control;
  while (Top->Parent())
    Top = Top->Parent();
  return dynamic_cast<TCustomForm *>(const_cast<TControl *>(Top));
}

// --- TCustomForm --------------------------------------------------------------

TCustomForm::TCustomForm(TComponent *AOwner)
    : TCustomControl(AOwner, NewFormWidget(this)), FSelf(std::make_shared<TCustomForm *>(this))
{
  // A form appears only when shown.
  FOwnWindow = true;
  FVisible = false;
  Screen().AddForm(this);
  ApplyWindowFlags();
  SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm()
{
  Destroying();
  if (FModalFrame) {
    FModalFrame->Freed = true;
    // A result already set survives the form: a handler that sets mrOk and then frees the form
    // makes ShowModal answer mrOk, while a form freed with no result answers mrCancel.
    FModalFrame->Result = FModalResult != mrNone ? FModalResult : mrCancel;
    FModalFrame->Loop.quit();
    FModalFrame = nullptr;
  }
  *FSelf = nullptr;
  // FSelf is cleared before this handler runs, so a Close further up the stack already sees the
  // form as gone. The handler is guarded because an exception leaving a destructor would end the
  // program.
  Guarded(this, [&] {
    if (OnDestroy)
      OnDestroy(this);
  });
  if (Application().FMainForm == this)
    Application().FMainForm = nullptr;
  Screen().RemoveForm(this);
}

void TCustomForm::AfterConstruction()
{
  // A second call does nothing, so the creation hook runs at most once for a form.
  if (FCreated)
    return;
  FCreated = true;
  if (Name().empty()) {
    std::string Base = ClassName();
    // The length check keeps a class named just "T" from ending up with an empty name.
    if (Base.size() > 1 && Base[0] == 'T')
      Base.erase(0, 1);
    SetName(Base);
  }
  // The form is complete, as one read from its stored state would be: its
  // components hear Loaded (a form's translator relabels it there) before
  // the creation hook runs.
  BeginLoading();
  Loaded();
  DoCreate();
}

void TCustomForm::SetName(const std::string &NewName)
{
  std::string Unique = NewName;
  // With "Main" and "Main_1" taken by other forms, I = 1 tries "Main_1" and I = 2 settles on
  // "Main_2". The number is added to NewName, not to the last try, so suffixes don't pile up. A
  // form may keep its own name, and an empty name skips the search.
  for (int I = 1; !NewName.empty(); ++I) {
    const TCustomForm *Holder = Screen().FindForm(Unique);
    if (!Holder || Holder == this)
      break;
    Unique = NewName + "_" + std::to_string(I);
  }
  TCustomControl::SetName(Unique);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
  // An unchanged value must return early: ApplyWindowFlags hides a shown window and shows it
  // again.
  if (Value == FBorderStyle)
    return;
  FBorderStyle = Value;
  ApplyWindowFlags();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value)
{
  if (Value == FBorderIcons)
    return;
  FBorderIcons = Value;
  ApplyWindowFlags();
}

void TCustomForm::SetFormStyle(TFormStyle Value)
{
  if (Value == FFormStyle)
    return;
  FFormStyle = Value;
  ApplyWindowFlags();
}

void TCustomForm::ApplyWindowFlags()
{
  // Keeps the decision the window was last set up with. FrameChanged compares it with FrameInForce
  // to learn whether the flags must be applied again.
  FFramed = FrameInForce();
  if (Parent())
    return;
  Qt::WindowFlags Flags;
  switch (FBorderStyle) {
  case bsNone:
    Flags = Qt::Window | Qt::FramelessWindowHint;
    break;
  case bsToolWindow:
  case bsSizeToolWin:
    Flags = Qt::Tool;
    break;
  case bsDialog:
    Flags = Qt::Dialog;
    break;
  default:
    Flags = Qt::Window;
    break;
  }
  if (FBorderStyle != bsNone) {
    // With CustomizeWindowHint Qt adds no title bar parts of its own, so just the hints named here
    // appear. Without biSystemMenu the other icons are ignored, and minimise and maximise also
    // need bsSingle or bsSizeable.
    Flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (FBorderIcons.Contains(biSystemMenu)) {
      Flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      const bool Framed = FBorderStyle == bsSingle || FBorderStyle == bsSizeable;
      if (Framed && FBorderIcons.Contains(biMinimize))
        Flags |= Qt::WindowMinimizeButtonHint;
      if (Framed && FBorderIcons.Contains(biMaximize))
        Flags |= Qt::WindowMaximizeButtonHint;
      if (FBorderIcons.Contains(biHelp))
        Flags |= Qt::WindowContextHelpButtonHint;
    }
  }
  // Keeps the kind of window (tool, dialog, plain) and drops the title and button hints.
  // Stay-on-top is added after this line, or the mask would remove it.
  if (FFramed)
    Flags = (Flags & Qt::WindowType_Mask) | Qt::FramelessWindowHint;
  if (FFormStyle == fsStayOnTop)
    Flags |= Qt::WindowStaysOnTopHint;
  QWidget *W = Handle();
  // Read beforehand because setWindowFlags hides a visible window; without the show below, a
  // change of style would make the form vanish.
  const bool WasShown = W->isVisible();
  W->setWindowFlags(Flags);
  ApplyFixedSize();
  if (WasShown)
    W->show();
}

void TCustomForm::ApplyFixedSize()
{
  QWidget *W = Handle();
  if (FixedSize(FBorderStyle) && !Parent())
    W->setFixedSize(Width(), Height());
  else {
    // Lifts the limits that an earlier fixed style may have left; otherwise the window could never
    // change size again.
    W->setMinimumSize(0, 0);
    W->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

void TCustomForm::SizeChanging(int NewWidth, int NewHeight)
{
  // The fixed limits move along with a size the program sets, or the window would be held at its
  // old size.
  if (FixedSize(FBorderStyle) && !Parent())
    Handle()->setFixedSize(NewWidth, NewHeight);
}

TWindowState TCustomForm::WindowState() const
{
  const Qt::WindowStates S = Handle()->windowState();
  // Tested first because Qt can hold both flags at once: a maximised window that is then minimised
  // answers wsMinimized.
  if (S & Qt::WindowMinimized)
    return TWindowState::wsMinimized;
  if (S & (Qt::WindowMaximized | Qt::WindowFullScreen))
    return TWindowState::wsMaximized;
  return TWindowState::wsNormal;
}

void TCustomForm::SetWindowState(TWindowState Value)
{
  QWidget *W = Handle();
  // Replaces these two flags only; whatever else the window's state holds is kept.
  const Qt::WindowStates Kept = W->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  switch (Value) {
  case TWindowState::wsMinimized:
    W->setWindowState(Kept | Qt::WindowMinimized);
    break;
  case TWindowState::wsMaximized:
    // A window not shown yet takes the screen's work area as its size too:
    // a desktop without a window manager never maximises it.
    if (!W->isVisible() && !Parent())
      if (QScreen *Screen = W->screen()) {
        const QRect Area = Screen->availableGeometry();
        SetBounds(Area.x(), Area.y(), Area.width(), Area.height());
      }
    W->setWindowState(Kept | Qt::WindowMaximized);
    break;
  default:
    W->setWindowState(Kept);
    break;
  }
}

void TCustomForm::SetParent(TWinControl *AParent)
{
  // The parent must change first, since the insets, the window flags and the fixed size below all
  // depend on Parent().
  TCustomControl::SetParent(AParent);
  ApplyFrameInsets();
  if (!AParent) {
    FOwnWindow = true;
    ApplyWindowFlags();
    ApplyVisibility();
  } else
    ApplyFixedSize();
}

void TCustomForm::Show()
{
  if (!Parent())
    FOwnWindow = true;
  SetVisible(true);
  BringToFront();
  if (!Parent())
    Handle()->activateWindow();
}

void TCustomForm::VisibleChanging(bool Value)
{
  if (Value) {
    // Noted before OnShow runs, so a Release called from that handler already has the right level.
    // ShowModal shows the form before it enters its loop, so a modal form's level doesn't count
    // its own loop.
    FShownAtLevel = ModalDepth();
    DoShow();
    // Placed after OnShow, so a size set by that handler is the one that gets centred.
    PlaceOnShow();
  } else {
    // A modal form that is hidden ends its loop, rather than leave it
    // running with nothing on the screen to end it.
    if (FModalFrame && FModalResult == mrNone)
      SetModalResult(mrCancel);
    // Done before OnHide, whose handler then no longer finds this form as the active one.
    if (Screen().ActiveForm() == this)
      Screen().FActiveForm = nullptr;
    DoHide();
  }
}

void TCustomForm::PlaceOnShow()
{
  if (FPosition != poScreenCenter || Parent())
    return;
  // A form of 320 by 240 on a screen of 1920 by 1080 goes to (800, 420).
  SetBounds((Screen().Width() - Width()) / 2, (Screen().Height() - Height()) / 2, Width(),
            Height());
}

void TCustomForm::Close()
{
  if (FModalFrame) {
    // Only ends the loop here; the close query and OnClose follow in CloseModal once the loop has
    // returned.
    SetModalResult(mrCancel);
    return;
  }
  // Either handler may free the form. This copy keeps the shared cell alive after FSelf is gone,
  // and a null in it means that no member may be touched any more.
  const std::shared_ptr<TCustomForm *> Self = FSelf;
  if (!CloseQuery() || !*Self)
    return;
  TCloseAction Action = caHide;
  DoClose(Action);
  if (!*Self || Action == caNone)
    return;
  // Any action but caNone ends the program here; the main form is not hidden, minimised or
  // released by this call.
  if (Application().MainForm() == this) {
    Application().Terminate();
    return;
  }
  switch (Action) {
  case caMinimize:
    SetWindowState(TWindowState::wsMinimized);
    break;
  case caFree:
    Release();
    break;
  default:
    Hide();
    break;
  }
}

bool TCustomForm::CloseQuery()
{
  bool CanClose = true;
  if (OnCloseQuery)
    OnCloseQuery(this, CanClose);
  return CanClose;
}

void TCustomForm::Release()
{
  // A form shown below a modal loop that runs now (a panel that closes
  // itself when a dialog takes the focus) waits for that loop to end: the
  // frames of the loop may still use it. It leaves the screen at once. A
  // modal form's own loop is no such loop: its end ends the loop.
  const std::size_t Own = FModalFrame ? FShownAtLevel + 1 : FShownAtLevel;
  // A form shown at depth 0 while two loops run gets level 0 and is hidden now. A modal form shown
  // at depth 1 runs its loop at depth 2, so its own level is 2 and it waits for no outer loop. The
  // minimum also brings a form never shown, whose level is SIZE_MAX, down to the present depth.
  const std::size_t Level = std::min(Own, ModalDepth());
  if (Level < ModalDepth() && !FModalFrame && Visible())
    Hide();
  DeleteLater(FSelf, Level);
}

TModalResult TCustomForm::ShowModal()
{
  if (Visible() || FModalFrame || Parent())
    throw EInvalidOperation("Cannot make a visible window modal");
  TModalFrame Frame;
  // Set before Show, so that an OnShow handler which sets a result or frees the form is noticed
  // and the loop is never entered.
  FModalFrame = &Frame;
  FModalResult = mrNone;
  // Must precede Show, as Qt ignores a change of modality on a window already visible.
  Handle()->setWindowModality(Qt::ApplicationModal);
  // Hides the form and ends its modal state, whatever its OnHide does.
  const auto Finish = [&] {
    // Cleared first, so during OnHide the form no longer counts as modal and a result set there
    // quits no loop.
    FModalFrame = nullptr;
    if (FVisible) {
      Guarded(this, [&] { DoHide(); });
      FVisible = false;
      ApplyVisibility();
    }
    Handle()->setWindowModality(Qt::NonModal);
  };
  try {
    Show();
  } catch (...) {
    if (!Frame.Freed)
      Finish();
    throw;
  }
  EnterModalLoop(&Frame.Loop, Handle());
  for (;;) {
    // Everything that may already have ended the loop is tested before it starts, because a quit
    // sent before exec is lost in Qt. Freed comes first: after it no member may be read.
    if (!Frame.Freed && FModalResult == mrNone && !Application().Terminated())
      Frame.Loop.exec();
    if (Frame.Freed)
      break;
    // The end of the application skips the close query, so no handler can refuse it.
    if (Application().Terminated()) {
      FModalResult = mrCancel;
      break;
    }
    // A refused close has put the result back to mrNone, so the next turn waits in the event loop
    // again.
    if (CloseModal(Frame) || Frame.Freed)
      break;
  }
  LeaveModalLoop(&Frame.Loop);
  if (Frame.Freed)
    return Frame.Result;
  // Copied before Finish, since an OnHide handler might set another result.
  const TModalResult Result = FModalResult;
  Finish();
  return Result;
}

bool TCustomForm::CloseModal(TModalFrame &Frame)
{
  // A raising handler is reported and never keeps the form open.
  bool CanClose = true;
  try {
    CanClose = CloseQuery();
  } catch (...) {
    Application().HandleException(this);
    CanClose = true;
  }
  if (Frame.Freed)
    return true;
  if (!CanClose) {
    // Without this reset ShowModal would not wait in its loop again but ask the same question over
    // and over.
    FModalResult = mrNone;
    return false;
  }
  TCloseAction Action = caHide;
  try {
    DoClose(Action);
  } catch (...) {
    Application().HandleException(this);
    // The handler may have changed Action before it raised, so the choice goes back to hiding.
    Action = caHide;
  }
  if (Frame.Freed)
    return true;
  if (Action == caNone) {
    FModalResult = mrNone;
    return false;
  }
  // The deletion is deferred, so ShowModal can still read the result and hide the form. The other
  // actions, caMinimize included, simply hide a modal form.
  if (Action == caFree)
    Release();
  return true;
}

void TCustomForm::SetModalResult(TModalResult Value)
{
  // Stored for a form that isn't modal too, but ShowModal starts again from mrNone.
  FModalResult = Value;
  if (FModalFrame && Value != mrNone)
    FModalFrame->Loop.quit();
}

bool TCustomForm::Active() const
{
  return Handle()->isActiveWindow();
}

TWinControl *TCustomForm::ActiveControl() const
{
  // For a docked form this is the outer window, whose focus may be in another part of it. The walk
  // up the parents answers the control only if this form is among them. Qt remembers the focus
  // widget of an inactive window as well.
  QWidget *Focus = Handle()->window()->focusWidget();
  for (TControl *C = ControlOf(Focus); C; C = C->Parent())
    if (C == this)
      return dynamic_cast<TWinControl *>(ControlOf(Focus));
  return nullptr;
}

void TCustomForm::SetActiveControl(TWinControl *Control)
{
  if (Control)
    Control->SetFocus();
}

void TCustomForm::SetFocus()
{
  Show();
  TWinControl::SetFocus();
}

TButton *TCustomForm::FindButton(bool Cancel) const
{
  if (TButton *Found = FindDialogButton(*this, Cancel); Found || Cancel || !Modal())
    return Found;
  // A modal dialog without a default button whose only closing button is
  // its cancel button ("Ok" of a dialog with nothing to confirm) closes on
  // Enter too.
  std::vector<TButton *> Closing;
  CollectClosingButtons(*this, Closing);
  // With one closing button, marked Cancel, Enter presses it. Add a second button with a modal
  // result and the count is 2, so Enter finds nothing, as the choice would be unclear.
  return Closing.size() == 1 && Closing[0]->Cancel() ? Closing[0] : nullptr;
}

TButton *TCustomForm::DefaultButton() const
{
  return FindButton(false);
}

TButton *TCustomForm::CancelButton() const
{
  return FindButton(true);
}

void TCustomForm::WindowStateChanged()
{
}

void TCustomForm::DoCreate()
{
  if (OnCreate)
    OnCreate(this);
}

void TCustomForm::DoShow()
{
  if (OnShow)
    OnShow(this);
}

void TCustomForm::DoHide()
{
  if (OnHide)
    OnHide(this);
}

void TCustomForm::DoClose(TCloseAction &Action)
{
  if (OnClose)
    OnClose(this, Action);
}

void TCustomForm::Activate()
{
  if (OnActivate)
    OnActivate(this);
}

void TCustomForm::Deactivate()
{
  if (OnDeactivate)
    OnDeactivate(this);
}

void TCustomForm::Paint()
{
  // A frame that paints the client area replaces OnPaint altogether; FrameInForce is asked first
  // because it also rules out a null FFrame.
  if (FrameInForce() && FFrame->PaintClient(Canvas()))
    return;
  if (OnPaint)
    OnPaint(this);
}

void TCustomForm::TextChanged()
{
  Handle()->setWindowTitle(QString::fromStdString(Caption()));
  if (FFramed)
    InvalidateFrame();
}

// --- The program's own frame -----------------------------------------------

void TCustomForm::SetFrame(TFormFrame *Value)
{
  if (Value == FFrame)
    return;
  FFrame = Value;
  FrameChanged();
}

bool TCustomForm::FrameInForce() const
{
  return FFrame && !Parent() && FFrame->FrameActive();
}

void TCustomForm::FrameChanged()
{
  // While the form is being destroyed a frame can still be taken away: SetFrame has already stored
  // the pointer, and the window is left alone.
  if (ComponentState().Contains(csDestroying))
    return;
  ApplyFrameInsets();
  if (FrameInForce() != FFramed)
    ApplyWindowFlags();
  InvalidateFrame();
}

void TCustomForm::ApplyFrameInsets()
{
  const TInsets New = FrameInForce() ? FFrame->FrameInsets() : TInsets{};
  const TInsets Old = ClientInsets();
  if (New == Old)
    return;
  // Read before the insets change, as the client size depends on them. A client area of 400 by 300
  // with insets of 8 left, right and bottom and 30 on top gives a window of 416 by 338. A
  // maximised or docked form keeps its bounds and the client area changes instead.
  const int KeptWidth = ClientWidth(), KeptHeight = ClientHeight();
  SetClientInsets(New);
  // The window grows by the frame: what was laid out for the client area still fits.
  if (!Parent() && WindowState() == TWindowState::wsNormal)
    SetBounds(Left(), Top(), KeptWidth + New.Left + New.Right, KeptHeight + New.Top + New.Bottom);
}

void TCustomForm::InvalidateFrame()
{
  Handle()->update();
}

void TCustomForm::BeginWindowDrag(TWindowEdges Edges)
{
  if (Parent())
    return;
  // Null until the native window exists. In that case, or when the system declines, the widget
  // follows the pointer itself.
  QWindow *Window = Handle()->windowHandle();
  bool BySystem = false;
  if (Window && !DisplayLess()) {
    if (Edges.Empty())
      BySystem = Window->startSystemMove();
    else {
      // Sides add up, so left with top resizes by that corner.
      Qt::Edges Sides;
      if (Edges.Contains(weLeft))
        Sides |= Qt::LeftEdge;
      if (Edges.Contains(weTop))
        Sides |= Qt::TopEdge;
      if (Edges.Contains(weRight))
        Sides |= Qt::RightEdge;
      if (Edges.Contains(weBottom))
        Sides |= Qt::BottomEdge;
      BySystem = Window->startSystemResize(Sides);
    }
  }
  if (BySystem)
    FNonClientPress = false; // the window system keeps the release
  else
    static_cast<TFormWidget *>(Handle())->Follow(Edges);
}

void TCustomForm::SetWindowRegion(const TWindowRegion &Region)
{
  QWidget *W = Handle();
  if (Region.Empty()) {
    W->clearMask();
    return;
  }
  QRegion Mask;
  for (const auto &Polygon : Region.Polygons) {
    QPolygon Q;
    for (const TPoint &P : Polygon)
      Q << QPoint(P.X, P.Y);
    // Winding fill is named because QRegion would otherwise use the odd-even rule and leave holes
    // where a polygon overlaps itself.
    Mask += QRegion(Q, Qt::WindingFill);
  }
  for (const auto &Round : Region.RoundRects) {
    const TRect &B = Round.Box;
    QPainterPath Path;
    // The region gives the full width and height of the corner ellipse while Qt wants radii: an
    // EllipseWidth of 20 becomes 10.
    Path.addRoundedRect(QRectF(B.Left, B.Top, B.Width(), B.Height()), Round.EllipseWidth / 2.0,
                        Round.EllipseHeight / 2.0);
    Mask += QRegion(Path.toFillPolygon().toPolygon(), Qt::WindingFill);
  }
  W->setMask(Mask);
}

void TCustomForm::SetFrameCursor(TCursor Value)
{
  // The form's own Cursor is never changed here, which is what allows crDefault to bring it back.
  if (Value == crDefault) {
    if (Cursor() == crDefault)
      Handle()->unsetCursor();
    else
      Handle()->setCursor(CursorShapeOf(Cursor()));
  } else
    Handle()->setCursor(CursorShapeOf(Value));
}

void TCustomForm::Resize()
{
  // Tests FFrame rather than FFramed, so a frame that isn't in force hears of the new size too.
  if (FFrame)
    Guarded(this, [&] { FFrame->FrameResized(); });
  TCustomControl::Resize();
}

void TCustomForm::PaintNonClient()
{
  if (FFramed)
    FFrame->PaintFrame(Canvas());
}

void TCustomForm::NonClientMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (FFramed)
    FFrame->FrameMouseDown(Button, Shift, X, Y);
}

void TCustomForm::NonClientMouseMove(TShiftState Shift, int X, int Y)
{
  if (FFramed)
    FFrame->FrameMouseMove(Shift, X, Y);
}

void TCustomForm::NonClientMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (FFramed)
    FFrame->FrameMouseUp(Button, Shift, X, Y);
}

void TCustomForm::NonClientMouseLeave()
{
  if (FFramed)
    FFrame->FrameMouseLeave();
  // Puts the form's own cursor back, so one set for the frame doesn't stay on once the pointer has
  // left it.
  SetFrameCursor(crDefault);
}

} // namespace nv
