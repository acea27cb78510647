// The skin's settings, its caption buttons and how it answers the form's
// frame: insets, mouse, activation, window outline.
#include "components/skins/KaFormDesigner.h"

#include <algorithm>

namespace nv {

namespace {

// The owner is checked before the designer joins it.
TComponent *FormOwner(TComponent *AOwner)
{
  // Tested apart from the cast below, which would also yield null here and report the wrong
  // reason.
  if (!AOwner)
    throw DException("Component must be have class");
  auto *Form = dynamic_cast<TCustomForm *>(AOwner);
  if (!Form)
    throw DException("Owner must be a TForm class");
  // This runs as an argument of the base constructor, so the new designer is not yet among the
  // components and a designer found here is another one. The throw comes before anything on the
  // form has been changed.
  for (int I = 0; I < Form->ComponentCount(); ++I)
    if (dynamic_cast<TKaFormDesigner *>(Form->Components(I)))
      throw DException("May be only one TKaFormDisigner component on the Form");
  return AOwner;
}

// Upper limits in pixels for the bands that resize the window; EdgesAt narrows them to the frame's
// own insets.
constexpr int ResizeGrip = 6;
constexpr int TopGrip = 4; // the rest of the caption band moves the window
constexpr int CornerGrip = 12;

} // namespace

// --- Caption settings ---------------------------------------------------------

TKaFormCaption::TKaFormCaption()
{
  FFont.SetName("Times new roman");
  FFont.SetColor(clCaptionText);
  FFont.SetStyle(TFontStyles{fsBold});
  FFont.OnChange = [this](TObject *) { Changed(); };
  // Pictures returns null past its last entry, which ends the loop.
  for (int I = 0; TSkinPicture *P = Pictures(I); ++I)
    P->OnChange = [this] { Changed(); };
}

TKaFormCaption::~TKaFormCaption() = default;

TSkinPicture *TKaFormCaption::Pictures(int Index)
{
  // The constructor hooks up and Assign copies whatever is listed here, so a picture added to this
  // array takes part in both.
  TSkinPicture *All[] = {&FIcon,           &FActiveLeft,     &FDeactiveLeft,
                         &FActiveRight,    &FDeactiveRight,  &FActiveCenter,
                         &FDeactiveCenter, &FActiveMinRight, &FDeactiveMinRight};
  return Index >= 0 && Index < int(std::size(All)) ? All[Index] : nullptr;
}

void TKaFormCaption::Assign(const TPersistent &Source)
{
  auto *From = dynamic_cast<const TKaFormCaption *>(&Source);
  if (!From) {
    TPersistent::Assign(Source);
    return;
  }
  // Pictures has no const form, so the const is cast away; Other is only read.
  auto &Other = const_cast<TKaFormCaption &>(*From);
  for (int I = 0; TSkinPicture *P = Pictures(I); ++I)
    P->Assign(*Other.Pictures(I));
  FIconVisible = Other.FIconVisible;
  FIconLeft = Other.FIconLeft;
  FIconTop = Other.FIconTop;
  FHeight = Other.FHeight;
  FTextLeft = Other.FTextLeft;
  FTextRight = Other.FTextRight;
  FColor = Other.FColor;
  FFont.Assign(Other.FFont);
  // The plain fields above are written without notice, so this call announces them. While a whole
  // designer is being assigned, its FAssigning flag keeps the call without effect.
  Changed();
}

void TKaFormCaption::Changed()
{
  if (OnChange)
    OnChange();
}

// --- Border settings ----------------------------------------------------------

TKaFormBorder::TKaFormBorder()
{
  FPen.OnChange = [this](TObject *) { Changed(); };
  for (int I = 0; I < bpPartCount; ++I) {
    FActive[I].OnChange = [this] { Changed(); };
    FInactive[I].OnChange = [this] { Changed(); };
  }
}

TKaFormBorder::~TKaFormBorder() = default;

void TKaFormBorder::SetSimple(bool Value)
{
  if (Value == FSimple)
    return;
  FSimple = Value;
  Changed();
}

const TSkinPicture &TKaFormBorder::Look(TPart Part, bool Active) const
{
  // A part without an inactive picture keeps its active one when the window loses the focus; the
  // result may still be empty if neither is set.
  return !Active && !FInactive[Part].Empty() ? FInactive[Part] : FActive[Part];
}

void TKaFormBorder::Assign(const TPersistent &Source)
{
  auto *From = dynamic_cast<const TKaFormBorder *>(&Source);
  if (!From) {
    TPersistent::Assign(Source);
    return;
  }
  FSimple = From->FSimple;
  FPen.Assign(From->FPen);
  for (int I = 0; I < bpPartCount; ++I) {
    FActive[I].Assign(From->FActive[I]);
    FInactive[I].Assign(From->FInactive[I]);
  }
  Changed();
}

void TKaFormBorder::Changed()
{
  if (OnChange)
    OnChange();
}

// --- Caption buttons ----------------------------------------------------------

TKaFormButton::TKaFormButton(TCollection *ACollection) : TCollectionItem(ACollection)
{
  FPicture.OnChange = [this] { Changed(false); };
}

TKaFormButton::~TKaFormButton()
{
  // The designer may still hold this button as pressed or hovered, and the next mouse event would
  // then reach a destroyed object.
  if (auto *Owner = dynamic_cast<TKaFormButtons *>(Collection()))
    Owner->Designer()->Forget(this);
}

void TKaFormButton::Assign(const TPersistent &Source)
{
  auto *From = dynamic_cast<const TKaFormButton *>(&Source);
  if (!From) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Written field by field so that a single Changed at the end reports them together. The mouse
  // state and the OnShow and OnClick handlers stay those of the target.
  FLeft = From->FLeft;
  FTop = From->FTop;
  FWidth = From->FWidth;
  FHeight = From->FHeight;
  FStyle = From->FStyle;
  FRightAlign = From->FRightAlign;
  FBottomAlign = From->FBottomAlign;
  FVisible = From->FVisible;
  FTransparent = From->FTransparent;
  FPicture.Assign(From->FPicture);
  Changed(true);
}

bool TKaFormButton::IsShown(TWindowState State)
{
  // Must run before GetX, HitRect or Paint, which read FX and FY: the place is reset here on each
  // call, and a bsCustom button then passes it to OnShow. The buttons for a window state are
  // hidden while the window is already in that state.
  FX = FLeft;
  FY = FTop;
  switch (FStyle) {
  case TKaButtonStyle::bsNormal:
    return FVisible && State != TWindowState::wsNormal;
  case TKaButtonStyle::bsMinimized:
    return FVisible && State != TWindowState::wsMinimized;
  case TKaButtonStyle::bsMaximized:
    return FVisible && State != TWindowState::wsMaximized;
  case TKaButtonStyle::bsClose:
    return FVisible;
  case TKaButtonStyle::bsCustom:
    break;
  }
  bool Shown = FVisible;
  if (OnShow)
    OnShow(this, Shown, FX, FY);
  return Shown;
}

int TKaFormButton::GetX(TWindowState State) const
{
  // On a minimized window the restore button moves by 16. With FX = 40, a width of 16, right
  // alignment and a window 200 wide, its left side goes from 144 to 160.
  return FStyle == TKaButtonStyle::bsNormal && State == TWindowState::wsMinimized ? FX - 16 : FX;
}

int TKaFormButton::FrameIndex(bool ActiveWindow, bool Minimized) const
{
  // The picture is a row of frames, each FWidth wide: 0 at rest, 1 hovered, 2 pressed, 3 for an
  // inactive window. A frame that would start past the picture's end falls back to 0: with buttons
  // 16 wide and a picture of 48, frame 2 exists (48 > 32) but frame 3 does not (48 > 48 fails).
  const int Strip = FPicture.Width();
  const auto IfWider = [&](int Frame) { return Strip > Frame * FWidth ? Frame : 0; };
  switch (FState) {
  case 1:
    return ActiveWindow ? IfWider(1) : IfWider(3);
  case 2:
    return IfWider(2);
  default:
    return ActiveWindow || Minimized ? 0 : IfWider(3);
  }
}

TRect TKaFormButton::HitRect(int WindowWidth, int BandHeight, TWindowState State) const
{
  // Right and bottom alignment measure the distance from the far side: in a window 300 wide, a
  // place of 10 and a width of 16 give 274 to 290.
  const int L = FRightAlign ? WindowWidth - GetX(State) - FWidth : GetX(State);
  const int T = FBottomAlign ? BandHeight - FHeight - FY : FY;
  return TRect{L, T, L + FWidth, T + FHeight};
}

void TKaFormButton::Paint(TCanvas &Canvas, const TRect &Band, bool ActiveWindow,
                          TWindowState State) const
{
  if (FPicture.Empty())
    return;
  // The same rectangle that ButtonAt tests, so Band has to span the window's width and the
  // caption's height for the picture to lie where the mouse finds it.
  const TRect At = HitRect(Band.Width(), Band.Height(), State);
  const int X = Band.Left + At.Left, Y = Band.Top + At.Top;
  // A right-aligned button that a narrow window pushes to the left edge or beyond is not drawn.
  if (X <= 0)
    return;
  const int Frame = FrameIndex(ActiveWindow, State == TWindowState::wsMinimized);
  FPicture.DrawPart(Canvas, X, Y, Frame * FWidth, FWidth, FHeight, FTransparent);
}

void TKaFormButton::Changed(bool Place)
{
  if (auto *Owner = dynamic_cast<TKaFormButtons *>(Collection()))
    Owner->Designer()->ButtonChanged(this, Place);
}

TKaFormButtons::TKaFormButtons(TKaFormDesigner *Designer)
    : TOwnedCollection(Designer, [](TCollection *C) { return new TKaFormButton(C); }),
      FDesigner(Designer)
{
}

void TKaFormButtons::Assign(const TPersistent &Source)
{
  auto *From = dynamic_cast<const TKaFormButtons *>(&Source);
  if (!From) {
    TOwnedCollection::Assign(Source);
    return;
  }
  AssignItems(*From);
}

void TKaFormButtons::Update(TCollectionItem *Item)
{
  // A button added or removed changes the whole band.
  if (!Item)
    FDesigner->ButtonChanged(nullptr, true);
}

// --- The designer -------------------------------------------------------------

TKaFormDesigner::TKaFormDesigner(TComponent *AOwner)
    : TComponent(FormOwner(AOwner)), FForm(static_cast<TCustomForm *>(AOwner)),
      FBorder(std::make_unique<TKaFormBorder>()), FCaption(std::make_unique<TKaFormCaption>()),
      FButtons(std::make_unique<TKaFormButtons>(this))
{
  FBorder->OnChange = [this] { SettingsChanged(); };
  FCaption->OnChange = [this] { SettingsChanged(); };
  // The wallpaper changes neither insets nor outline, so repainting the form is enough.
  FWallPaper.OnChange = [this] {
    if (FForm && !FAssigning)
      FForm->Invalidate();
  };
  // Done last, because FrameInsets and the mouse methods the form calls through its frame use the
  // border, caption and buttons built above.
  FForm->SetFrame(this);
  FForm->SetWindowRegion(TWindowRegion{});
}

TKaFormDesigner::~TKaFormDesigner()
{
  // Cleared first, so that SettingsChanged and ButtonChanged do nothing while the parts are taken
  // down.
  FActive = false;
  FPressed = FHovered = nullptr;
  // A form that is going has freed its window already.
  if (FForm && !FForm->ComponentState().Contains(csDestroying) && FForm->Frame() == this)
    FForm->SetFrame(nullptr);
  FForm = nullptr;
  // The buttons go while the designer's fields are still alive, since each button's destructor
  // calls Forget. An exception must not leave a destructor, as that would end the program.
  try {
    FButtons.reset();
  } catch (...) {
  }
}

void TKaFormDesigner::Assign(const TPersistent &Source)
{
  auto *From = dynamic_cast<const TKaFormDesigner *>(&Source);
  if (!From) {
    TComponent::Assign(Source);
    return;
  }
  // Holds back the notices of the single parts; FrameChanged below then tells the form once. The
  // flag has to be cleared on an exception too, or the designer would stay mute.
  FAssigning = true;
  try {
    FBorder->Assign(*From->FBorder);
    FCaption->Assign(*From->FCaption);
    FButtons->Assign(*From->FButtons);
    FWallPaper.Assign(From->FWallPaper);
    SetActive(From->FActive);
    SetWidthEllipse(From->FWidthEllipse);
    SetHeightEllipse(From->FHeightEllipse);
  } catch (...) {
    FAssigning = false;
    throw;
  }
  FAssigning = false;
  FrameChanged();
}

void TKaFormDesigner::Loaded()
{
  // The inherited call comes first, because FrameChanged returns early as long as IsLoading holds;
  // the settings read until then are reported here in one go.
  TComponent::Loaded();
  FrameChanged();
}

bool TKaFormDesigner::InForce() const
{
  return FActive && FForm && !FForm->Parent();
}

void TKaFormDesigner::SetActive(bool Value)
{
  // Also protects the saved border icons: hiding twice in a row would store the already emptied
  // set over the real one.
  if (Value == FActive)
    return;
  // Set before the calls below, as UpdateRegion reads it through InForce.
  FActive = Value;
  HideBorderIcons(Value);
  if (Value)
    UpdateRegion();
  // The form hears of a frame that goes as of one that comes.
  FrameChanged();
  if (!Value)
    UpdateRegion();
  if (FForm)
    FForm->InvalidateFrame();
}

void TKaFormDesigner::SetWidthEllipse(int Value)
{
  if (Value == FWidthEllipse)
    return;
  FWidthEllipse = Value;
  // Corners are rounded only when both ellipse sizes are non-zero, so setting one alone leaves the
  // outline rectangular.
  UpdateRegion();
}

void TKaFormDesigner::SetHeightEllipse(int Value)
{
  if (Value == FHeightEllipse)
    return;
  FHeightEllipse = Value;
  UpdateRegion();
}

void TKaFormDesigner::HideBorderIcons(bool Hide)
{
  if (!FForm || FForm->ComponentState().Contains(csDestroying))
    return;
  if (Hide) {
    FSavedBorderIcons = FForm->BorderIcons();
    FForm->SetBorderIcons(TBorderIcons{});
  } else
    FForm->SetBorderIcons(FSavedBorderIcons);
}

void TKaFormDesigner::FrameChanged()
{
  if (!FForm || FAssigning || IsLoading() || FForm->ComponentState().Contains(csDestroying))
    return;
  FForm->FrameChanged();
}

void TKaFormDesigner::UpdateRegion()
{
  if (!FForm || FForm->ComponentState().Contains(csDestroying))
    return;
  // A docked form is never cut to the outline of a window.
  TWindowRegion Region;
  // When the skin is not in force the region stays empty and replaces any outline set earlier. A
  // handler in OnCreateRgn takes precedence over the rounded corners, whose rectangle holds for
  // the form's size at this moment only.
  if (InForce()) {
    if (OnCreateRgn)
      OnCreateRgn(this, Region);
    else if (FWidthEllipse != 0 && FHeightEllipse != 0)
      Region.RoundRects.push_back(
          {TRect{0, 0, FForm->Width(), FForm->Height()}, FWidthEllipse, FHeightEllipse});
  }
  FForm->SetWindowRegion(Region);
}

void TKaFormDesigner::SettingsChanged()
{
  if (!FForm || !FActive || FAssigning || IsLoading())
    return;
  // The form learns of possibly different insets before the frame is marked for repainting.
  FrameChanged();
  FForm->InvalidateFrame();
}

// Both arguments are ignored: whatever changed, the whole caption band is repainted. The rectangle
// is in client coordinates, where the band lies above zero: insets of 4 at the left and 24 at the
// top of a form 300 wide give (-4, -24, 296, 0).
void TKaFormDesigner::ButtonChanged(TKaFormButton *, bool)
{
  // The buttons lie in the caption band: the client area (a score view,
  // say) is not repainted for a button that lights up.
  if (FForm && FActive && !FAssigning && !IsLoading())
    if (const TInsets &In = FForm->ClientInsets(); In.Top > 0)
      FForm->InvalidateRect(TRect{-In.Left, -In.Top, FForm->Width() - In.Left, 0}, false);
}

void TKaFormDesigner::Forget(TKaFormButton *Button)
{
  // The pointers are dropped without SetState, since the button is already being destroyed.
  if (FPressed == Button)
    FPressed = nullptr;
  if (FHovered == Button)
    FHovered = nullptr;
}

TInsets TKaFormDesigner::FrameInsets() const
{
  if (FFullScreen)
    return TInsets{};
  const int Caption = std::max(0, FCaption->Height());
  if (FBorder->Simple()) {
    // A simple border takes one pixel more at the right and bottom: a pen of 1 and a caption of 20
    // give insets of 1, 20, 2 and 2. Negative sizes count as 0.
    const int Pen = std::max(0, FBorder->Pen().Width());
    return TInsets{Pen, Caption, Pen + 1, Pen + 1};
  }
  return TInsets{FBorder->LeftWidth(), Caption, FBorder->RightWidth(), FBorder->BottomHeight()};
}

TWindowState TKaFormDesigner::PaintState() const
{
  // While SysCommand is at work, the frame is painted for the state the window is going to, not
  // the one it still reports.
  return FPendingCommand ? FPendingState : (FForm ? FForm->WindowState() : TWindowState::wsNormal);
}

TKaFormButton *TKaFormDesigner::ButtonAt(int X, int Y)
{
  if (!FForm)
    return nullptr;
  const TWindowState State = FForm->WindowState();
  for (int I = 0; I < FButtons->Count(); ++I) {
    TKaFormButton *B = FButtons->Items(I);
    // IsShown has to come first, as it sets the place HitRect uses. Where buttons overlap, the
    // earlier one in the collection wins.
    if (B->IsShown(State) &&
        B->HitRect(FForm->Width(), FCaption->Height(), State).Contains(TPoint{X, Y}))
      return B;
  }
  return nullptr;
}

void TKaFormDesigner::SysCommand(TWindowState Target)
{
  if (!FForm)
    return;
  // The flag and the target are set before the form is touched, so that paints during the change
  // already see the new state through PaintState.
  FPendingCommand = true;
  FPendingState = Target;
  FForm->InvalidateFrame();
  FForm->SetWindowState(Target);
  FPendingCommand = false;
}

void TKaFormDesigner::ClickButton(TKaFormButton &Button)
{
  switch (Button.Style()) {
  case TKaButtonStyle::bsNormal:
    SysCommand(TWindowState::wsNormal);
    break;
  case TKaButtonStyle::bsMinimized:
    SysCommand(TWindowState::wsMinimized);
    break;
  case TKaButtonStyle::bsMaximized:
    SysCommand(TWindowState::wsMaximized);
    break;
  case TKaButtonStyle::bsClose:
    FForm->Close();
    break;
  case TKaButtonStyle::bsCustom:
    if (Button.OnClick)
      Button.OnClick(&Button);
    break;
  }
}

bool TKaFormDesigner::Sizeable() const
{
  return FForm && (FForm->BorderStyle() == bsSizeable || FForm->BorderStyle() == bsSizeToolWin) &&
         FForm->WindowState() == TWindowState::wsNormal;
}

TWindowEdges TKaFormDesigner::EdgesAt(int X, int Y) const
{
  TWindowEdges Edges;
  if (!Sizeable())
    return Edges;
  const int W = FForm->Width(), H = FForm->Height();
  const TInsets In = FrameInsets();
  // Each band is as wide as its inset but at least one pixel and at most the grip, so a frame
  // without borders can still be caught. With a left inset of 4 it covers columns 0 to 3; a
  // caption of 24 gives up only its top 4 rows. The point (8, 2) is on the top band and within 12
  // of the left side, so it yields left and top together.
  const bool OnLeft = X < std::min(ResizeGrip, std::max(In.Left, 1));
  const bool OnRight = X >= W - std::min(ResizeGrip, std::max(In.Right, 1));
  const bool OnTop = Y < std::min(TopGrip, std::max(In.Top, 1));
  const bool OnBottom = Y >= H - std::min(ResizeGrip, std::max(In.Bottom, 1));
  // Near a corner an edge takes the neighbouring one along.
  if (OnLeft || (X < CornerGrip && (OnTop || OnBottom)))
    Edges.Include(weLeft);
  if (OnRight || (X >= W - CornerGrip && (OnTop || OnBottom)))
    Edges.Include(weRight);
  if (OnTop || (Y < CornerGrip && (OnLeft || OnRight)))
    Edges.Include(weTop);
  if (OnBottom || (Y >= H - CornerGrip && (OnLeft || OnRight)))
    Edges.Include(weBottom);
  return Edges;
}

void TKaFormDesigner::FrameMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (Button != mbLeft || !FForm)
    return;
  TKaFormButton *Under = ButtonAt(X, Y);
  // A double click on a button passes on to the press below, so quick repeated clicks each count.
  if (Shift.Contains(ssDouble) && !Under) {
    const TBorderIcons Icons = FForm->BorderIcons();
    if (!FPressed && Y < FCaption->Height() && Icons.Contains(biMinimize) &&
        Icons.Contains(biMaximize))
      SysCommand(FForm->WindowState() == TWindowState::wsNormal ? TWindowState::wsMaximized
                                                                : TWindowState::wsNormal);
    return;
  }
  if (Under) {
    // A held button stops FrameMouseMove from changing cursor or highlight until FrameMouseUp
    // clears it.
    FPressed = Under;
    Under->SetState(2);
    return;
  }
  // Edges are asked before the caption, so the top rows of the band resize the window and the rest
  // moves it. A maximized or minimized window has no edges and is not moved either.
  const TWindowEdges Edges = EdgesAt(X, Y);
  if (!Edges.Empty())
    FForm->BeginWindowDrag(Edges);
  else if (Y < FCaption->Height() && FForm->WindowState() == TWindowState::wsNormal)
    FForm->BeginWindowDrag();
}

void TKaFormDesigner::FrameMouseMove(TShiftState, int X, int Y)
{
  if (!FForm || FPressed)
    return;
  const TWindowEdges Edges = EdgesAt(X, Y);
  const bool Horizontal = Edges.Contains(weLeft) || Edges.Contains(weRight);
  const bool Vertical = Edges.Contains(weTop) || Edges.Contains(weBottom);
  // Top left and bottom right share the diagonal that falls to the right; the other two corners
  // take the opposite cursor.
  const bool Falling = (Edges.Contains(weLeft) && Edges.Contains(weTop)) ||
                       (Edges.Contains(weRight) && Edges.Contains(weBottom));
  FForm->SetFrameCursor(Horizontal && Vertical ? (Falling ? crSizeNWSE : crSizeNESW)
                        : Horizontal           ? crSizeWE
                        : Vertical             ? crSizeNS
                                               : crDefault);
  TKaFormButton *Under = Y < FCaption->Height() && Edges.Empty() ? ButtonAt(X, Y) : nullptr;
  // Without this test each mouse move over the same button would set its state again.
  if (Under == FHovered)
    return;
  if (FHovered)
    FHovered->SetState(0);
  FHovered = Under;
  if (Under)
    Under->SetState(1);
}

void TKaFormDesigner::FrameMouseUp(TMouseButton Button, TShiftState, int X, int Y)
{
  if (Button != mbLeft || !FPressed)
    return;
  // The press is cleared before ClickButton runs, because a click may close the form or run a
  // handler of any kind; nothing of the designer is used after it.
  TKaFormButton *Released = FPressed;
  FPressed = nullptr;
  Released->SetState(0);
  // Released elsewhere, the press is taken back.
  if (ButtonAt(X, Y) == Released)
    ClickButton(*Released);
}

void TKaFormDesigner::FrameMouseLeave()
{
  // FPressed is kept: a button held while the mouse leaves still counts if it is released over the
  // button again.
  if (FHovered)
    FHovered->SetState(0);
  FHovered = nullptr;
}

void TKaFormDesigner::FrameActivated(bool Active)
{
  if (OnChangeActive)
    OnChangeActive(this, Active);
}

} // namespace nv
