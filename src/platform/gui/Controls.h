// The controls: `TControl` (bounds, visibility, mouse, cursor, hint),
// `TWinControl` (children, alignment, keyboard focus and keys) and
// `TCustomControl` (a control that paints itself on its `Canvas` in `Paint`).
// Each control is a toolkit window: a child window inside its Parent's, or,
// without a parent, a window of its own that appears on Show().
//
// Events and the virtual handlers behind them run on the main thread, from
// the message loop. An exception that leaves a handler goes to the
// application's default handler (Application.h) and no further.
//
// Mouse coordinates are client pixels. A press of a double click arrives as
// DblClick, then MouseDown with ssDouble in its shift state (only with
// csDoubleClicks in the control style; otherwise as a plain press). Click
// comes before MouseUp when the left button, pressed over the control (not
// for a double click), is released over it.
// Keys: KeyDown and KeyUp with the virtual key code (Keys.h; a handler may
// zero it), KeyPress with the character typed (a Unicode code point; control
// characters as typed, 8 for Backspace, 13 for Enter, 27 for Esc; a handler
// may change or zero it). Before the control hears a key, its form may take
// it (Forms.h): as an action's shortcut, as Enter or Esc for the default or
// cancel button, or in its own handlers with KeyPreview. A toolkit control
// (an edit) does nothing with a key that the form took, or that KeyDown
// zeroed and that types nothing, and types the characters KeyPress left.
#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/gui/FlagSet.h"
#include "platform/gui/Keys.h"
#include "platform/rtl/Classes.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace nv {

class TActionLink;
class TBasicAction;
class TBitmap;
class TCustomForm;
class TWinControl;

// Mouse cursor shapes, with the platform's numbers.
using TCursor = std::int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// The widths of a frame around a client area.
struct TInsets
{
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool Empty() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
  friend bool operator==(const TInsets &, const TInsets &) = default;
};

// Docking of a child in its parent: aligned children fill the parent's client
// area in the order top, bottom, left, right, client (each side by position).
enum TAlign
{
  alNone,
  alTop,
  alBottom,
  alLeft,
  alRight,
  alClient
};

enum TControlStyleFlag
{
  csAcceptsControls,
  csCaptureMouse, // kept for the owner's information: the toolkit always captures
  csClickEvents,
  csDoubleClicks,
  csOpaque // Paint covers the whole update area: no background fill first
};
using TControlStyle = TFlagSet<TControlStyleFlag>;

using TMouseEvent = TEvent<TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TShiftState, int, int>;
// WheelDelta is 120 a notch (positive away from the user); MousePos is in
// screen pixels; Handled starts false.
using TMouseWheelEvent = TEvent<TShiftState, int, TPoint, bool &>;
using TKeyEvent = TEvent<std::uint16_t &, TShiftState>;
using TKeyPressEvent = TEvent<char32_t &>;

class TControl : public TComponent
{
public:
  explicit TControl(TComponent *AOwner);
  ~TControl() override;

  TWinControl *Parent() const { return FParent; }
  // Moves the control into AParent's client area (nullptr: out of it), also
  // from one form or page to another.
  virtual void SetParent(TWinControl *AParent);

  int Left() const { return FBounds.Left; }
  int Top() const { return FBounds.Top; }
  int Width() const { return FBounds.Width(); }
  int Height() const { return FBounds.Height(); }
  void SetLeft(int Value) { SetBounds(Value, Top(), Width(), Height()); }
  void SetTop(int Value) { SetBounds(Left(), Value, Width(), Height()); }
  void SetWidth(int Value) { SetBounds(Left(), Top(), Value, Height()); }
  void SetHeight(int Value) { SetBounds(Left(), Top(), Width(), Value); }
  // Position in the parent's client area (on the screen without a parent);
  // sizes below 0 are 0. A change of size calls Resize. Every change of
  // place or size comes here, so a control that keeps its own place (a
  // notebook's page) overrides it.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return FBounds; }
  // The client area is all of the control, unless it draws a frame of its
  // own around it (a skinned form, Forms.h): then it lies inside the
  // frame's insets, and children, mouse and painting use its coordinates.
  int ClientWidth() const { return std::max(0, Width() - FInsets.Left - FInsets.Right); }
  int ClientHeight() const { return std::max(0, Height() - FInsets.Top - FInsets.Bottom); }
  void SetClientWidth(int Value) { SetWidth(Value + FInsets.Left + FInsets.Right); }
  void SetClientHeight(int Value) { SetHeight(Value + FInsets.Top + FInsets.Bottom); }
  TRect ClientRect() const { return TRect{0, 0, ClientWidth(), ClientHeight()}; }
  // Left, top, right and bottom widths of the frame (all 0 without one).
  const TInsets &ClientInsets() const { return FInsets; }
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Visible; a control without a parent also opens as a window of its own.
  void Show();
  void Hide() { SetVisible(false); }
  // On the screen: visible with all its parents, its window shown.
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);

  // The control's text: what a label, button, panel or form shows as its
  // caption, or what an edit holds. Caption and Text are the same value.
  const std::string &Caption() const { return FText; }
  void SetCaption(const std::string &Value) { SetText(Value); }
  const std::string &Text() const { return FText; }
  void SetText(const std::string &Value);

  TColor Color() const { return FColor; }
  // The background that the control is filled with before it paints.
  void SetColor(TColor Value);
  TFont &Font() { return FFont; }
  const TFont &Font() const { return FFont; }
  TCursor Cursor() const { return FCursor; }
  // The mouse cursor over the control.
  void SetCursor(TCursor Value);
  const std::string &Hint() const { return FHint; }
  void SetHint(const std::string &Value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  // The parent's picture shows through wherever the control paints nothing
  // (with csOpaque: no background fill either), as under a windowless
  // control of the platform.
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool Value);

  // Without a parent, the control's window drops down over all others (a
  // list or a value editor under a grid's cell): no frame, never activated
  // and never given the keyboard focus, so the control that dropped it
  // keeps the focus. Its bounds are then screen pixels.
  bool DropDownWindow() const { return FDropDownWindow; }
  void SetDropDownWindow(bool Value);

  // Puts the control in front of, or behind, its siblings.
  void BringToFront();
  void SendToBack();

  // The action the control shows and runs (ActnList.h): the control takes
  // its caption, hint, enabled and visible state and follows their changes;
  // a click runs the action unless OnClick is assigned. nullptr unlinks.
  TBasicAction *Action() const;
  void SetAction(TBasicAction *Value);

  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;

  // Asks for a repaint of the whole control or of a part (client pixels); the
  // message loop paints later. Erase is implied: the background is filled
  // unless the control is csOpaque.
  void Invalidate();
  void InvalidateRect(const TRect &Rect, bool Erase = true);
  // Paints what is invalid now.
  void Update();
  // Paints the whole control now.
  void Repaint();

  // The toolkit window, for the platform layer's own use.
  QWidget *Handle() const { return FWidget; }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;

protected:
  // Takes a toolkit window made for the control's kind (platform layer).
  TControl(TComponent *AOwner, QWidget *Widget);

  // Each raises its event.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // Answers whether the wheel was handled; unhandled turns go to the parent.
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual void Click();
  virtual void DblClick();
  virtual void Resize();
  virtual void MouseEnter();
  virtual void MouseLeave();
  // After Text changed; the default repaints.
  virtual void TextChanged();
  // After Font changed; the default gives the font to the toolkit window
  // and repaints.
  virtual void FontChanged();
  // Before Visible changes to Value (a raising hook leaves it unchanged).
  virtual void VisibleChanging(bool) {}
  // After Visible changed.
  virtual void VisibleChanged() {}
  // Before the size changes (a window of fixed size lets it).
  virtual void SizeChanging(int /*NewWidth*/, int /*NewHeight*/) {}
  // The link between the control and its action; controls with more to take
  // from an action (a checked state) make their own.
  virtual std::unique_ptr<TActionLink> CreateActionLink();
  TActionLink *ActionLink() const { return FActionLink.get(); }

  // The frame's insets (the client area moves inside them; children keep
  // their client coordinates); the form of a skin sets them.
  void SetClientInsets(const TInsets &Value);
  // The mouse over the frame outside the client area, in window pixels
  // (0, 0 the control's top-left corner): a press there and what follows
  // until its release come here, as does a move over the frame; the leave
  // is heard when the mouse enters the client area or leaves the control.
  virtual void NonClientMouseDown(TMouseButton, TShiftState, int /*X*/, int /*Y*/) {}
  virtual void NonClientMouseMove(TShiftState, int /*X*/, int /*Y*/) {}
  virtual void NonClientMouseUp(TMouseButton, TShiftState, int /*X*/, int /*Y*/) {}
  virtual void NonClientMouseLeave() {}

private:
  friend class TControlEvents;
  friend class TWinControl;
  friend class TCustomForm;
  void ChangeVisible(bool Value);
  void ApplyVisibility();
  void ApplyHint();
  void SizeChanged();
  void RequestAlign();
  // Where the toolkit window stands in its parent's window: the bounds moved
  // by the parent's insets.
  TRect WindowBounds() const;
  bool InClientArea(int X, int Y) const;

  QWidget *FWidget;
  TWinControl *FParent = nullptr;
  TRect FBounds;
  TInsets FInsets;
  bool FNonClientPress = false; // a press over the frame is held
  bool FNonClientHover = false; // the mouse was last over the frame
  TSize FLastSize;
  TAlign FAlign = alNone;
  bool FVisible = true;
  bool FOwnWindow = false;
  bool FEnabled = true;
  bool FShowHint = false;
  bool FPressed = false;
  bool FParentBackground = false;
  bool FDropDownWindow = false;
  TColor FColor = clBtnFace;
  TFont FFont;
  TCursor FCursor = crDefault;
  std::string FHint;
  std::string FText;
  std::unique_ptr<TActionLink> FActionLink;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks};
};

class TWinControl : public TControl
{
public:
  explicit TWinControl(TComponent *AOwner);
  // Frees the child controls first (whoever owns them).
  ~TWinControl() override;

  int ControlCount() const { return int(FControls.size()); }
  // The child at Index, nullptr when out of range.
  TControl *Controls(int Index) const;

  // Takes the keyboard focus (now when the window is active, else when it
  // becomes active).
  void SetFocus();
  bool Focused() const;
  bool CanFocus() const;
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);

  // Lays the aligned children out again.
  void Realign() { AlignControls(); }

  // Whether the control takes Enter or Esc itself; when not, the key goes to
  // its form's default or cancel button (Forms.h).
  virtual bool WantsDialogKey(std::uint16_t) const { return false; }

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

protected:
  TWinControl(TComponent *AOwner, QWidget *Widget);

  // Each raises its event; they run when the control gains and loses the
  // keyboard focus (also with its window's activation).
  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyDown(std::uint16_t &Key, TShiftState Shift);
  virtual void KeyUp(std::uint16_t &Key, TShiftState Shift);
  virtual void KeyPress(char32_t &Key);
  virtual void AlignControls();
  // A mouse button went down on Sender, another control of this control's
  // form, while this one has the focus: a control that has something open
  // (a menu) closes it.
  virtual void CancelMode(TControl * /*Sender*/) {}
  // The part of the client area that aligned children fill (inside a frame
  // or a caption); the default leaves it whole.
  virtual void AdjustClientRect(TRect &) const {}

private:
  friend class TControl;
  friend class TControlEvents;
  std::vector<TControl *> FControls;
  bool FTabStop = false;
  bool FAligning = false;
};

class TCustomControl : public TWinControl
{
public:
  explicit TCustomControl(TComponent *AOwner);
  ~TCustomControl() override;

  // While Paint runs, the canvas paints on the control, clipped to what is
  // repainted; at other times it only measures.
  TCanvas &Canvas();

protected:
  // Takes a toolkit window made for the control's kind (platform layer).
  TCustomControl(TComponent *AOwner, QWidget *Widget);

  // Paints the control; the background is already filled with Color unless
  // csOpaque is in the control style.
  virtual void Paint() {}
  // Paints the frame outside the client area (ClientInsets), in window
  // pixels, before Paint.
  virtual void PaintNonClient() {}

private:
  friend class TControlEvents;
  std::unique_ptr<TCanvas> FCanvas;
};

// Paints the control and its children into the bitmap, which takes the
// control's size (a screenshot; the control need not be on the screen).
void GrabControl(TControl &Control, TBitmap &Bitmap);

// Whether the controls made from now on, and those whose font changes, give
// their toolkit widgets the font (true at the start). A process that shows
// no window and paints only through its own canvases (nvtool) turns it off:
// a widget's font registers its face with the toolkit's font database, which
// reads the whole face, for text no widget of such a process ever draws.
void SetWidgetFonts(bool Given);

} // namespace nv
