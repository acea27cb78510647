// Forms: `TCustomForm` and `TForm`, the program's windows. A form class
// builds its components in its constructor, each with its owner, parent and
// `Name` (FindComponent finds them by those names), and is made with
// CreateForm, which then runs its creation hook (DoCreate, OnCreate).
//
// - Windows: caption, border style and icons, stay-on-top, the position on
//   first showing (screen centre), the window state, client size. A form
//   given a parent is a child window inside it (a page of a notebook).
// - Showing: Show, Hide, Close (OnCloseQuery may refuse; OnClose chooses
//   to hide, free or keep the form), ShowModal, which runs until
//   ModalResult is set (by a button or a handler) and answers it.
// - Keys: before the control with the focus hears a key, the form runs the
//   shortcut of an enabled action of its action lists, sends Enter and Esc
//   to its default and cancel buttons (unless the control wants them), and,
//   with KeyPreview, lets its own OnKeyDown, OnKeyPress and OnKeyUp see it.
// - Names: a form is named after its class without the "T"; a second form
//   of a name gets "_1", a third "_2", and so on ("FFileEditor_1").
// - The screen (Application.h) knows every form and the active one.
//
// Exceptions: a handler that raises during the modal loop goes to the
// application's handler and never keeps the form open: a raising
// OnCloseQuery or OnClose closes it all the same. A raising OnShow ends
// ShowModal (and Show) with that exception and the form hidden again; a
// raising creation hook frees the form and passes the exception to the one
// who made it. A form freed while it runs modally ends its modal loop.
// Main thread only.
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/FlagSet.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nv {

class TButton;

// The answer of a modal form.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;

// What Close does with the form after OnClose.
enum TCloseAction
{
  caNone,
  caHide,
  caFree,
  caMinimize
};

enum TFormBorderStyle
{
  bsNone,
  bsSingle,
  bsSizeable,
  bsDialog,
  bsToolWindow,
  bsSizeToolWin
};
// The frame of a control that has one (a panel, a list): bsNone or bsSingle.
using TBorderStyle = TFormBorderStyle;

enum TBorderIcon
{
  biSystemMenu,
  biMinimize,
  biMaximize,
  biHelp
};
using TBorderIcons = TFlagSet<TBorderIcon>;

enum TFormStyle
{
  fsNormal,
  fsStayOnTop
};

// Where the form stands when it is shown: where its bounds say, or at the
// centre of the screen.
enum TPosition
{
  poDesigned,
  poScreenCenter
};

// Scoped: the score view has a style of the name wsNormal.
enum class TWindowState
{
  wsNormal,
  wsMinimized,
  wsMaximized
};
// "wsNormal", "wsMinimized", "wsMaximized", as settings store the state.
std::string WindowStateName(TWindowState State);
// The state of a name (compared without case); Default for any other text.
TWindowState WindowStateOfName(const std::string &Name, TWindowState Default);

// A form is dragged to move it (dkDrag) or, docked, to take it out of its
// page (dkDock, Docking.h).
enum TDragKind
{
  dkDrag,
  dkDock
};

// The outline of a window: the union of its polygons (filled by the nonzero
// winding rule) and rounded rectangles, in window pixels. Empty: the whole
// rectangle of the window.
struct TWindowRegion
{
  struct TRoundRect
  {
    TRect Box;
    int EllipseWidth = 0;
    int EllipseHeight = 0;
  };
  std::vector<std::vector<TPoint>> Polygons;
  std::vector<TRoundRect> RoundRects;
  bool Empty() const { return Polygons.empty() && RoundRects.empty(); }
};

// The sides of a window that a resize moves.
enum TWindowEdge
{
  weLeft,
  weTop,
  weRight,
  weBottom
};
using TWindowEdges = TFlagSet<TWindowEdge>;

class TCustomForm;

// A frame that the program draws itself in place of the window system's (a
// skin). While it is in force (FrameActive, and the form has no parent, so
// a docked form keeps its host's look) the window has no frame of the
// window system: the form's client area lies inside FrameInsets, the form
// paints the frame through PaintFrame and hands it the mouse outside the
// client area; moving and resizing go through BeginWindowDrag.
class TFormFrame
{
public:
  virtual ~TFormFrame() = default;
  virtual bool FrameActive() const = 0;
  virtual TInsets FrameInsets() const = 0;
  // Window pixels; the canvas is the form's.
  virtual void PaintFrame(TCanvas &Canvas) = 0;
  // Paints the client area in place of the form's own painting (a wallpaper),
  // client pixels; false leaves it to the form.
  virtual bool PaintClient(TCanvas &) { return false; }
  // Window pixels, as TControl's NonClientMouse handlers.
  virtual void FrameMouseDown(TMouseButton, TShiftState, int /*X*/, int /*Y*/) {}
  virtual void FrameMouseMove(TShiftState, int /*X*/, int /*Y*/) {}
  virtual void FrameMouseUp(TMouseButton, TShiftState, int /*X*/, int /*Y*/) {}
  virtual void FrameMouseLeave() {}
  // The window became active or inactive (also while the frame is not in
  // force); its state (normal, minimised, maximised) changed; its size changed.
  virtual void FrameActivated(bool /*Active*/) {}
  virtual void FrameStateChanged() {}
  virtual void FrameResized() {}
};

using TCloseEvent = TEvent<TCloseAction &>;
// The end of a drag: the target it was dropped on (none here) and the
// screen point of the drop.
using TEndDragEvent = TEvent<TObject *, int, int>;
using TCloseQueryEvent = TEvent<bool &>;

class TCustomForm : public TCustomControl
{
public:
  explicit TCustomForm(TComponent *AOwner);
  // Ends a modal loop that shows it, raises OnDestroy (its components still
  // exist), leaves the screen's list. A form class does its own end-of-life
  // work in its destructor.
  ~TCustomForm() override;

  // Names an unnamed form after its class, lets the form and its components
  // hear Loaded, then runs the creation hook DoCreate (OnCreate); CreateForm
  // calls it.
  void AfterConstruction();
  // A form's name is made unique among the forms: "X", "X_1", "X_2", ...
  void SetName(const std::string &NewName) override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  // The state as the window has it (as set, while the form is hidden).
  TWindowState WindowState() const;
  void SetWindowState(TWindowState Value);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  TDragKind DragKind() const { return FDragKind; }
  void SetDragKind(TDragKind Value) { FDragKind = Value; }

  // Shows the form (raising OnShow when it was hidden) and brings it to the
  // front.
  void Show();
  void Hide() { SetVisible(false); }
  // A modal form: sets ModalResult to mrCancel. Otherwise asks CloseQuery,
  // then OnClose with caHide, and hides, minimises, frees (later, as
  // Release) or keeps the form as the handler chose; closing the main form
  // (Application.h) ends the application (Terminate).
  void Close();
  // Asks OnCloseQuery; true when the form may close.
  virtual bool CloseQuery();
  // Frees the form once the handlers now running have returned and the
  // modal loops opened since it was shown have ended (it is hidden meanwhile).
  void Release();

  // Shows the form modally: other forms take no input until ModalResult is
  // set; answers it (mrCancel when the application ends meanwhile, or the
  // result reached when the form was freed meanwhile). Raises
  // EInvalidOperation for a form that is visible or already modal.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  // A value other than mrNone ends a modal loop that shows the form.
  void SetModalResult(TModalResult Value);
  bool Modal() const { return FModalFrame != nullptr; }

  // Whether the form's window is the active one.
  bool Active() const;
  // The control of the form that has the keyboard focus (nullptr: none).
  TWinControl *ActiveControl() const;
  void SetActiveControl(TWinControl *Control);
  // Activates the form's window (and shows it).
  void SetFocus();

  // The frame drawn by the program (nullptr: the window system's). The form
  // does not own it; whoever sets it takes it away before it goes.
  TFormFrame *Frame() const { return FFrame; }
  void SetFrame(TFormFrame *Value);
  bool FrameInForce() const;
  // The frame's insets or activity changed: the client area follows (and
  // keeps its size while the window is in its normal state), the window
  // takes or drops the window system's frame and repaints.
  void FrameChanged();
  // Repaints the frame and the client area.
  void InvalidateFrame();
  // Moves the window with the mouse (no edges) or resizes it by the edges,
  // from now until the left button is released: through the window system
  // when it offers that, else by following the pointer.
  void BeginWindowDrag(TWindowEdges Edges = {});
  // The outline of the window (an empty region: its whole rectangle).
  void SetWindowRegion(const TWindowRegion &Region);
  // The mouse cursor while the pointer is over the frame (crDefault: the
  // form's own).
  void SetFrameCursor(TCursor Value);

  // The buttons that Enter and Esc press (TButton's Default and Cancel); the
  // first visible, enabled one in the order the controls were added.
  TButton *DefaultButton() const;
  TButton *CancelButton() const;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  // A dock drag of the form ended (BeginDockDrag, Docking.h).
  TEndDragEvent OnEndDock;

protected:
  // Each raises its event.
  virtual void DoCreate();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction &Action);
  virtual void Activate();
  virtual void Deactivate();
  // The window's state changed (WindowState tells the new one), by the
  // program or the window system: a form may take the change back here.
  virtual void WindowStateChanged();
  void Paint() override;
  void TextChanged() override;
  void VisibleChanging(bool Value) override;
  void SizeChanging(int NewWidth, int NewHeight) override;
  void Resize() override;
  void PaintNonClient() override;
  void NonClientMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void NonClientMouseMove(TShiftState Shift, int X, int Y) override;
  void NonClientMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void NonClientMouseLeave() override;

public:
  void SetParent(TWinControl *AParent) override;

private:
  friend class TFormEvents;
  struct TModalFrame;
  bool CloseModal(TModalFrame &Frame);
  void ApplyWindowFlags();
  void ApplyFixedSize();
  void PlaceOnShow();
  TButton *FindButton(bool Cancel) const;
  void ApplyFrameInsets();

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDesigned;
  TWindowState FWindowState = TWindowState::wsNormal;
  bool FKeyPreview = false;
  TDragKind FDragKind = dkDrag;
  bool FCreated = false;
  bool FActivated = false; // OnActivate heard last, not OnDeactivate
  TModalResult FModalResult = mrNone;
  TModalFrame *FModalFrame = nullptr;
  // The modal depth when the form was last shown (see Release).
  std::size_t FShownAtLevel = SIZE_MAX;
  TFormFrame *FFrame = nullptr;
  bool FFramed = false; // the window shows the program's frame
  // Set to nullptr when the form goes: a deferred Release checks it.
  std::shared_ptr<TCustomForm *> FSelf;
};

class TForm : public TCustomForm
{
public:
  using TCustomForm::TCustomForm;
};

// Makes a form (new TF(Args...)) and runs its creation hook; a form whose
// construction or hook raises is freed and the exception passes on. The
// form belongs to the owner given to its constructor, or to the caller.
template <class TF, class... A> TF *CreateForm(A &&...Args)
{
  std::unique_ptr<TF> Form(new TF(std::forward<A>(Args)...));
  Form->AfterConstruction();
  return Form.release();
}

// The form that Control stands on, through its parents: the topmost one
// (a form inside another form's page belongs to the outer one); nullptr
// when none.
TCustomForm *GetParentForm(const TControl &Control);

} // namespace nv
