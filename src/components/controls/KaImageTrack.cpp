/*
 * Turns pointer positions into a value and the value back into a thumb drawn over a tiled track.
 * Presses and drags reach SetPosition, which clamps the value, invalidates the thumb's old and new
 * places and then fires OnChange. ButtonRect gives the thumb's place to both the invalidation and
 * the hit test, and MakeLook gives the same thumb picture to the hit test and the painting. The
 * track pieces are cached behind FPiecesMade and rebuilt in the first PaintTo after one of their
 * pictures changes.
 */
#include "components/controls/KaImageTrack.h"

#include "platform/graphics/Canvas.h"
#include "platform/gui/Input.h"

#include <algorithm>
#include <cstdint>

namespace nv {

TKaImageTrack::TKaImageTrack(TComponent *AOwner) : TCustomControl(AOwner)
{
  // The whole picture is drawn off the screen and copied.
  SetControlStyle(ControlStyle().Include(csOpaque));
  SetColor(clWindow);
  SetBounds(0, 0, 20, 100);
  for (TPicture *P : {&FFirstTrackPicture, &FCenterTrackPicture, &FLastTrackPicture})
    P->OnChange = [this](TObject *) { PicturesChanged(); };
  // The thumb has no cached piece to reset, because MakeLook reads its picture afresh at each use.
  FButtonPicture.OnChange = [this](TObject *) { Invalidate(); };
}

TKaImageTrack::~TKaImageTrack()
{
  Destroying();
}

void TKaImageTrack::PicturesChanged()
{
  // Only marks the pieces stale, so replacing all three pictures before the next paint costs one
  // rebuild.
  FPiecesMade = false;
  Invalidate();
}

// --- Values -----------------------------------------------------------------

int TKaImageTrack::MappedPixel() const
{
  if (FMax == FMin)
    return FLeftOffset;
  // The 64-bit product cannot overflow as an int could. With a length of 220, a LeftOffset of 20,
  // no RightOffset and a range of 0 to 100, position 25 gives 200 * 25 / 100 + 20 = 70.
  const std::int64_t Span = Extent() - FLeftOffset - FRightOffset;
  return int(Span * (std::int64_t(FPosition) - FMin) / (std::int64_t(FMax) - FMin) + FLeftOffset);
}

int TKaImageTrack::ValueAt(int A) const
{
  return Scaled(A - FLeftOffset);
}

int TKaImageTrack::Scaled(int Along) const
{
  const std::int64_t Span = Extent() - FLeftOffset - FRightOffset;
  // A slider squeezed to its margins has no length to map a point onto.
  if (Span <= 0)
    return FPosition;
  // The + 1 gives Max a band of pixels like the other values instead of the end point alone. For 0
  // to 100 over 200 pixels, 50 gives 101 * 50 / 200 = 25, while 200 gives 101, one past Max, which
  // SetPosition clamps.
  const std::int64_t Value = (std::int64_t(FMax) - FMin + 1) * Along / Span + std::int64_t(FMin);
  return int(std::clamp<std::int64_t>(Value, INT32_MIN, INT32_MAX));
}

void TKaImageTrack::SetPosition(int Value)
{
  // A value beyond a limit already reached counts as no change, so dragging on past the end does
  // not fire OnChange again.
  if (Value == FPosition || (Value >= FMax && FPosition == FMax) ||
      (Value <= FMin && FPosition == FMin))
    return;
  // Must be taken before FPosition changes, since ButtonRect computes from it.
  const TRect Old = ButtonRect();
  FPosition = std::clamp(Value, FMin, FMax);
  const TRect New = ButtonRect();
  if (FDrawProgress) {
    if (New.Left != Old.Left)
      InvalidateRect(TRect{std::min(Old.Left, New.Left), std::min(Old.Top, New.Top),
                           std::max(Old.Right, New.Right), std::max(Old.Bottom, New.Bottom)},
                     false);
  } else {
    InvalidateRect(Old, false);
    InvalidateRect(New, false);
  }
  if (OnChange)
    OnChange(this);
}

void TKaImageTrack::SetMin(int Value)
{
  if (Value == FMin || Value >= FMax)
    return;
  FMin = Value;
  // The position is moved directly here, without an OnChange.
  if (FPosition < FMin)
    FPosition = FMin;
  Invalidate();
}

void TKaImageTrack::SetMax(int Value)
{
  if (Value == FMax || Value <= FMin)
    return;
  FMax = Value;
  if (FPosition > FMax)
    FPosition = FMax;
  Invalidate();
}

// --- The thumb --------------------------------------------------------------

TRect TKaImageTrack::ButtonRect() const
{
  const int P = FStyle == itsTrack ? MappedPixel() : FPosition;
  const bool Picture = !FButtonPicture.Empty();
  if (Horizontal()) {
    const int Half = int(FButtonWidth / 2);
    const int Top = Picture ? (ClientHeight() - FButtonPicture.Height()) / 2 : FTopOffset;
    const int Bottom = Picture ? Top + FButtonPicture.Height() : ClientHeight() - FBottomOffset;
    return TRect{P - Half - 1, Top, P + Half + 1, Bottom};
  }
  const int Half = int(FButtonHeight / 2);
  // On a vertical slider the top and bottom offsets serve as the left and right margins.
  const int Left = Picture ? (ClientWidth() - LookWidth()) / 2 : FTopOffset;
  const int Right = Picture ? Left + LookWidth() : ClientWidth() - FBottomOffset;
  return TRect{Left, P - Half - 1, Right, P + Half + 1};
}

int TKaImageTrack::LookWidth() const
{
  const int Width = FButtonPicture.Width();
  // A strip 80 wide with a ButtonWidth of 20 gives 20; with a ButtonWidth of 0 the whole picture
  // counts as one look.
  return FButtonWidth > 0 && Width > int(FButtonWidth) ? int(FButtonWidth) : Width;
}

TSize TKaImageTrack::LookSize() const
{
  if (Horizontal())
    return TSize{int(FButtonWidth), FButtonPicture.Height()};
  // One look of the strip, not the whole strip, on a vertical slider too.
  return TSize{LookWidth(), int(FButtonHeight)};
}

void TKaImageTrack::MakeLook(TBitmap &Look) const
{
  const TSize Size = LookSize();
  Look.SetSize(Size.cx, Size.cy);
  const int Width = FButtonPicture.Width();
  const int Step = int(FButtonWidth);
  // Shift is where the wanted look starts in the strip; it stays at the first look when the strip
  // is too short. With a ButtonWidth of 20 the hot look starts at 20 and the disabled one at 60,
  // which needs a strip of at least 80.
  int Shift = 0;
  if (!Enabled())
    Shift = Width >= 4 * Step ? 3 * Step : 0;
  else if (FHover == 1)
    Shift = Width > Step ? Step : 0;
  if (const TGraphic *G = FButtonPicture.Graphic())
    Look.Canvas().Draw(-Shift, 0, *G);
}

bool TKaImageTrack::HitButton(int X, int Y)
{
  const TRect R = ButtonRect();
  if (!R.Contains(TPoint{X, Y}))
    return false;
  if (FButtonPicture.Empty())
    return true;
  TBitmap Look;
  MakeLook(Look);
  const int LX = X - R.Left;
  const int LY = Y - R.Top;
  // The rectangle can be larger than the look, so points outside the look are refused before a
  // pixel is read.
  if (LX < 0 || LY < 0 || LX >= Look.Width() || LY >= Look.Height())
    return false;
  return Look.Pixel(LX, LY) != Look.Pixel(0, Look.Height() - 1);
}

void TKaImageTrack::SetHover(std::uint8_t Value)
{
  if (Value == FHover)
    return;
  FHover = Value;
  InvalidateRect(ButtonRect(), false);
}

// --- Painting ---------------------------------------------------------------

void TKaImageTrack::Paint()
{
  TBitmap Shown;
  PaintTo(Shown);
  Canvas().Draw(0, 0, Shown);
}

void TKaImageTrack::PaintTo(TBitmap &Bitmap)
{
  Bitmap.SetSize(ClientWidth(), ClientHeight());
  TCanvas &C = Bitmap.Canvas();
  C.Brush().SetColor(Color());
  C.FillRect(ClientRect());
  if (!FPiecesMade) {
    FFirst.Assign(FFirstTrackPicture.Graphic());
    FCenter.Assign(FCenterTrackPicture.Graphic());
    FLast.Assign(FLastTrackPicture.Graphic());
    FPiecesMade = true;
  }
  const int CW = ClientWidth();
  const int CH = ClientHeight();
  if (Horizontal()) {
    FFirst.Draw(C, 0, (CH - FFirst.Height()) / 2);
    const int Start = FFirst.Width();
    const int End = CW - FLast.Width();
    // A middle piece of no width would never advance X and the loop would not end. The last tile
    // may run past End, and the end piece is then drawn over it: with End at 90 and tiles of 30
    // starting at 10, the tile at 70 reaches 100.
    if (FCenter.Width() > 0)
      for (int X = Start; X < End; X += FCenter.Width())
        FCenter.Draw(C, X, (CH - FCenter.Height()) / 2);
    FLast.Draw(C, End, (CH - FLast.Height()) / 2);
  } else {
    FFirst.Draw(C, (CW - FFirst.Width()) / 2, 0);
    const int Start = FFirst.Height();
    const int End = CH - FLast.Height();
    if (FCenter.Height() > 0)
      for (int Y = Start; Y < End; Y += FCenter.Height())
        FCenter.Draw(C, (CW - FCenter.Width()) / 2, Y);
    FLast.Draw(C, (CW - FLast.Width()) / 2, End);
  }
  if (!FButtonPicture.Empty()) {
    TBitmap Look;
    MakeLook(Look);
    TTransparentImage Thumb;
    Thumb.Assign(Look);
    const int M = MappedPixel();
    if (Horizontal())
      Thumb.Draw(C, FMax == FMin ? 0 : M - int(FButtonWidth / 2), (CH - Look.Height()) / 2);
    else
      Thumb.Draw(C, (CW - Look.Width()) / 2, FMax == FMin ? 0 : M - int(FButtonHeight / 2));
  }
  // Called before Paint copies the bitmap, so what the handler draws is shown in the same pass.
  if (OnPaint)
    OnPaint(this, Bitmap);
}

// --- Mouse ------------------------------------------------------------------

void TKaImageTrack::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (Button != mbLeft || !Enabled()) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  const int A = Horizontal() ? X : Y;
  if (FStyle == itsTrack)
    SetPosition(ValueAt(A));
  else {
    // In this style a press within half a thumb of its centre leaves the value alone.
    const int Half = int((Horizontal() ? FButtonWidth : FButtonHeight) / 2);
    if (A < FPosition - Half)
      SetPosition(A + Half - FLeftOffset);
    else if (A > FPosition + Half)
      SetPosition(A - Half - FLeftOffset);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Tested after the jump, so a press on the bare track can grab the thumb that has just moved
  // under the pointer.
  if (HitButton(X, Y)) {
    FDragging = true;
    FLastPoint = TPoint{X, Y};
    const TRect R = ButtonRect();
    FGrabOffset = TPoint{R.Left - X, R.Top - Y};
  }
}

void TKaImageTrack::MouseMove(TShiftState Shift, int X, int Y)
{
  if (Enabled()) {
    // A dragged thumb stays lit even when the pointer slips off it.
    SetHover(FDragging || (FInside && HitButton(X, Y)) ? 1 : 0);
    const int ThumbLength = int(Horizontal() ? FButtonWidth : FButtonHeight);
    if (FDragging && Extent() != ThumbLength) {
      if (FStyle == itsTrack)
        // The thumb's edge follows the pointer.
        SetPosition(Scaled(Horizontal() ? X + FGrabOffset.X : Y + FGrabOffset.Y));
      else
        SetPosition(FPosition + (Horizontal() ? X - FLastPoint.X : Y - FLastPoint.Y));
      // The scroll style adds the distance from the last point, so without this update the same
      // movement would be counted again at the next move.
      FLastPoint = TPoint{X, Y};
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TKaImageTrack::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (Button == mbLeft && FDragging) {
    FDragging = false;
    // The drag kept the thumb lit wherever the pointer was, so its look is decided anew from the
    // release point.
    SetHover(HitButton(X, Y) ? 1 : 0);
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TKaImageTrack::MouseEnter()
{
  if (Enabled() && !FInside) {
    FInside = true;
    // The event brings no coordinates, so the pointer is asked for its place.
    const TPoint P = ScreenToClient(CursorPos());
    SetHover(HitButton(P.X, P.Y) ? 1 : 0);
  }
  TCustomControl::MouseEnter();
}

void TKaImageTrack::MouseLeave()
{
  if (FInside && Enabled()) {
    FInside = false;
    SetHover(0);
  }
  TCustomControl::MouseLeave();
}

} // namespace nv
