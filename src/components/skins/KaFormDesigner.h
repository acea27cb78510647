// The form skin: `TKaFormDesigner` takes over its form's frame. It draws the
// caption band from pictures (left cap, centre tile, right cap; active,
// inactive and minimised looks), the border from pictures or as a rounded
// outline, the form's icon and caption (cut with ".."), and its own caption
// buttons with hover and press looks; it shapes the window (rounded corners
// or an outline of the form's own), can tile a wallpaper over the client
// area, and in full-screen mode leaves the whole window to the client area.
//
// The skin is in force while Active is set and the form is not docked; a
// docked form shows its host's look. Moving the window by its caption and
// resizing it by its borders go through the window system where it offers
// that. Main thread only.
#pragma once

#include "components/skins/SkinPicture.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/PenBrush.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/Exceptions.h"

#include <functional>
#include <memory>
#include <string>

namespace nv {

// The component library's error: a designer on the wrong owner.
class DException : public Exception
{
public:
  using Exception::Exception;
};

// The caption band's settings.
class TKaFormCaption : public TPersistent
{
public:
  TKaFormCaption();
  ~TKaFormCaption() override;
  void Assign(const TPersistent &Source) override;

  TSkinPicture &Icon() { return FIcon; }
  bool IconVisible() const { return FIconVisible; }
  void SetIconVisible(bool Value) { Set(FIconVisible, Value); }
  int IconLeft() const { return FIconLeft; }
  void SetIconLeft(int Value) { Set(FIconLeft, Value); }
  int IconTop() const { return FIconTop; }
  void SetIconTop(int Value) { Set(FIconTop, Value); }
  // The band's height (0: no caption band).
  int Height() const { return FHeight; }
  void SetHeight(int Value) { Set(FHeight, Value); }
  // Negative: after the left cap and the icon.
  int TextLeft() const { return FTextLeft; }
  void SetTextLeft(int Value) { Set(FTextLeft, Value); }
  // The text's right limit from the window's right edge; negative: the right cap.
  int TextRight() const { return FTextRight; }
  void SetTextRight(int Value) { Set(FTextRight, Value); }
  TSkinPicture &ActiveLeftPicture() { return FActiveLeft; }
  TSkinPicture &DeactiveLeftPicture() { return FDeactiveLeft; }
  TSkinPicture &ActiveRightPicture() { return FActiveRight; }
  TSkinPicture &DeactiveRightPicture() { return FDeactiveRight; }
  TSkinPicture &ActiveCenterPicture() { return FActiveCenter; }
  TSkinPicture &DeactiveCenterPicture() { return FDeactiveCenter; }
  TSkinPicture &ActiveMinRightPicture() { return FActiveMinRight; }
  // Kept and copied; a minimised window always shows the active look.
  TSkinPicture &DeactiveMinRightPicture() { return FDeactiveMinRight; }
  // The band's fill; clBtnFace: none.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { Set(FColor, Value); }
  TFont &Font() { return FFont; }
  const TFont &Font() const { return FFont; }

  // Called after every change of a value, a picture or the font.
  std::function<void()> OnChange;

private:
  template <class T> void Set(T &Field, const T &Value)
  {
    if (Field == Value)
      return;
    Field = Value;
    Changed();
  }
  void Changed();
  TSkinPicture *Pictures(int Index);

  TSkinPicture FIcon;
  bool FIconVisible = false;
  int FIconLeft = 4;
  int FIconTop = 3;
  int FHeight = 16;
  int FTextLeft = -1;
  int FTextRight = -1;
  TSkinPicture FActiveLeft, FDeactiveLeft, FActiveRight, FDeactiveRight;
  TSkinPicture FActiveCenter, FDeactiveCenter, FActiveMinRight, FDeactiveMinRight;
  TColor FColor = clBlack;
  TFont FFont;
};

// The border's settings: a rounded outline drawn with Pen (Simple), or
// pictures; the widths follow the active pictures.
class TKaFormBorder : public TPersistent
{
public:
  // The pictures in their order: the active look, then the inactive ("De").
  enum TPart
  {
    bpLeft,
    bpRight,
    bpBottom,
    bpLeftBottom,
    bpRightBottom,
    bpLeftTop,
    bpRightTop,
    bpPartCount
  };

  TKaFormBorder();
  ~TKaFormBorder() override;
  void Assign(const TPersistent &Source) override;

  bool Simple() const { return FSimple; }
  void SetSimple(bool Value);
  TPen &Pen() { return FPen; }
  const TPen &Pen() const { return FPen; }
  TSkinPicture &Picture(TPart Part) { return FActive[Part]; }
  TSkinPicture &DePicture(TPart Part) { return FInactive[Part]; }
  const TSkinPicture &Picture(TPart Part) const { return FActive[Part]; }
  // The inactive look's picture where it holds one, else the active one.
  const TSkinPicture &Look(TPart Part, bool Active) const;

  int LeftWidth() const { return FActive[bpLeft].Width(); }
  int RightWidth() const { return FActive[bpRight].Width(); }
  int BottomHeight() const { return FActive[bpBottom].Height(); }

  std::function<void()> OnChange;

private:
  void Changed();
  bool FSimple = false;
  TPen FPen;
  TSkinPicture FActive[bpPartCount];
  TSkinPicture FInactive[bpPartCount];
};

enum class TKaButtonStyle
{
  bsCustom,
  bsNormal, // restore
  bsMinimized,
  bsMaximized,
  bsClose
};

class TKaFormButton;
// A custom button may hide itself or move, for the paint or hit test now.
using TKaButtonShowEvent = TEvent<bool &, int &, int &>;

// A caption button: a strip of frames, each Width wide (normal, hover,
// pressed, inactive window).
class TKaFormButton : public TCollectionItem
{
public:
  explicit TKaFormButton(TCollection *ACollection);
  ~TKaFormButton() override;
  void Assign(const TPersistent &Source) override;

  int Left() const { return FLeft; }
  void SetLeft(int Value) { SetPlace(FLeft, Value); }
  int Top() const { return FTop; }
  void SetTop(int Value) { SetPlace(FTop, Value); }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { SetPlace(FWidth, Value); }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { SetPlace(FHeight, Value); }
  // Left counts from the band's right edge.
  bool RightAlign() const { return FRightAlign; }
  void SetRightAlign(bool Value) { SetPlace(FRightAlign, Value); }
  // The button stands against the band's bottom (Top counts from there).
  bool BottomAlign() const { return FBottomAlign; }
  void SetBottomAlign(bool Value) { SetPlace(FBottomAlign, Value); }
  TKaButtonStyle Style() const { return FStyle; }
  void SetStyle(TKaButtonStyle Value) { SetPlace(FStyle, Value); }
  TSkinPicture &Picture() { return FPicture; }
  const TSkinPicture &Picture() const { return FPicture; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { SetLook(FTransparent, Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { SetLook(FVisible, Value); }
  // 0 normal, 1 hover, 2 pressed.
  int State() const { return FState; }
  void SetState(int Value) { SetLook(FState, Value); }

  TNotifyEvent OnClick;
  TKaButtonShowEvent OnShow;

  // Whether the button shows in that window state; sets X and Y.
  bool IsShown(TWindowState State);
  // X, less 16 for the restore button of a minimised window.
  int GetX(TWindowState State) const;
  int X() const { return FX; }
  int Y() const { return FY; }
  // The frame of the strip that the button shows (0 to 3).
  int FrameIndex(bool ActiveWindow, bool Minimized) const;
  // Paints the button into the caption band (window pixels); IsShown first.
  void Paint(TCanvas &Canvas, const TRect &Band, bool ActiveWindow, TWindowState State) const;
  // Where the button stands in a window Width wide, after IsShown.
  TRect HitRect(int WindowWidth, int BandHeight, TWindowState State) const;

private:
  template <class T> void SetPlace(T &Field, const T &Value)
  {
    if (Field == Value)
      return;
    Field = Value;
    Changed(true);
  }
  template <class T> void SetLook(T &Field, const T &Value)
  {
    if (Field == Value)
      return;
    Field = Value;
    Changed(false);
  }
  // A change of place redraws the whole frame; one of look, the button.
  void Changed(bool Place);

  int FLeft = 0, FTop = 0, FWidth = 16, FHeight = 14;
  bool FRightAlign = false, FBottomAlign = false;
  TKaButtonStyle FStyle = TKaButtonStyle::bsCustom;
  TSkinPicture FPicture;
  bool FTransparent = false;
  bool FVisible = true;
  int FState = 0;
  int FX = 0, FY = 0;
};

class TKaFormDesigner;

class TKaFormButtons : public TOwnedCollection
{
public:
  explicit TKaFormButtons(TKaFormDesigner *Designer);
  TKaFormButton *Add() { return static_cast<TKaFormButton *>(TCollection::Add()); }
  TKaFormButton *Items(int Index) const
  {
    return static_cast<TKaFormButton *>(TCollection::Items(Index));
  }
  void Assign(const TPersistent &Source) override;
  TKaFormDesigner *Designer() const { return FDesigner; }

protected:
  void Update(TCollectionItem *Item) override;

private:
  TKaFormDesigner *FDesigner;
};

using TKaOnChangeActiveEvent = TEvent<bool>;
// The outline of the window; the handler fills Region (left empty: the
// whole rectangle).
using TKaOnCreateRgnEvent = TEvent<TWindowRegion &>;

class TKaFormDesigner : public TComponent, public TFormFrame
{
public:
  // AOwner: a form holding no designer yet (DException otherwise).
  explicit TKaFormDesigner(TComponent *AOwner);
  ~TKaFormDesigner() override;
  void Assign(const TPersistent &Source) override;
  void Loaded() override;

  TCustomForm *Form() const { return FForm; }
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  bool FullScreen() const { return FFullScreen; }
  // Stores only: the caller makes the frame follow (FrameChanged).
  void SetFullScreen(bool Value) { FFullScreen = Value; }
  bool FullMaxSize() const { return FFullMaxSize; }
  void SetFullMaxSize(bool Value) { FFullMaxSize = Value; }
  int WidthEllipse() const { return FWidthEllipse; }
  void SetWidthEllipse(int Value);
  int HeightEllipse() const { return FHeightEllipse; }
  void SetHeightEllipse(int Value);
  TKaFormBorder &BorderSetting() { return *FBorder; }
  TKaFormCaption &CaptionSetting() { return *FCaption; }
  TKaFormButtons &Buttons() { return *FButtons; }
  TSkinPicture &WallPaper() { return FWallPaper; }

  TKaOnChangeActiveEvent OnChangeActive;
  TKaOnCreateRgnEvent OnCreateRgn;

  // In force: active and the form not docked.
  bool InForce() const;
  // The frame's insets follow the settings now.
  void FrameChanged();
  void UpdateRegion();
  // Look 1 active, 2 inactive, 0 as the window is.
  void PaintFrame(TCanvas &Canvas, int Look);
  // The first shown button at a window point; nullptr when none.
  TKaFormButton *ButtonAt(int X, int Y);
  // Runs a button's action: restore, minimise, maximise, close or OnClick.
  void ClickButton(TKaFormButton &Button);
  // Minimise, maximise or restore, with the frame painted for the target state.
  void SysCommand(TWindowState Target);

  // The frame of the form (Forms.h).
  bool FrameActive() const override { return FActive; }
  TInsets FrameInsets() const override;
  void PaintFrame(TCanvas &Canvas) override { PaintFrame(Canvas, 0); }
  bool PaintClient(TCanvas &Canvas) override;
  void FrameMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void FrameMouseMove(TShiftState Shift, int X, int Y) override;
  void FrameMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void FrameMouseLeave() override;
  void FrameActivated(bool Active) override;
  void FrameResized() override { UpdateRegion(); }

private:
  friend class TKaFormButtons;
  friend class TKaFormButton;
  void HideBorderIcons(bool Hide);
  void SettingsChanged();
  void ButtonChanged(TKaFormButton *Button, bool Place);
  // The window state the frame is painted for: the pending command's target.
  TWindowState PaintState() const;
  bool Sizeable() const;
  // The edges a resize at a window point moves (none: not on a border).
  TWindowEdges EdgesAt(int X, int Y) const;
  void PaintBorder(TCanvas &Canvas, int W, int H, bool ActiveLook);
  void PaintCaption(TCanvas &Canvas, int W, bool ActiveLook, TWindowState State);
  void Forget(TKaFormButton *Button);

  bool FActive = false;
  bool FFullScreen = false;
  bool FFullMaxSize = false;
  TCustomForm *FForm = nullptr;
  int FWidthEllipse = 0;
  int FHeightEllipse = 0;
  std::unique_ptr<TKaFormBorder> FBorder;
  std::unique_ptr<TKaFormCaption> FCaption;
  TKaFormButton *FPressed = nullptr;
  TKaFormButton *FHovered = nullptr;
  std::unique_ptr<TKaFormButtons> FButtons;
  TSkinPicture FWallPaper;
  TBorderIcons FSavedBorderIcons;
  bool FAssigning = false;
  bool FPendingCommand = false;
  TWindowState FPendingState = TWindowState::wsNormal;
};

} // namespace nv
