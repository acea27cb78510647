// `TKaImageTrack`: a slider drawn entirely from pictures. The track is a
// start piece, a repeated middle piece and an end piece; the thumb picture
// holds its looks side by side, ButtonWidth apart (normal, hot, unused,
// disabled). The range Min..Max maps onto the track's length between
// LeftOffset and RightOffset; a click jumps the value there, the dragged
// thumb follows the pointer, and the thumb lights while the pointer is over
// its opaque pixels. Pictures are drawn with the colour of their bottom-left
// pixel left out. The finished picture goes to OnPaint before it is shown.
#pragma once

#include "components/controls/TransparentImage.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/gui/Controls.h"

#include <memory>

namespace nv {

enum TTrackOrientation
{
  toHorizontal,
  toVertical
};

// itsTrack maps the value range onto the track; with itsScroll the value is
// the thumb's pixel position itself.
enum TImageTrackStyle
{
  itsTrack,
  itsScroll
};

using TOnPaintEvent = TEvent<TBitmap &>;

class TKaImageTrack : public TCustomControl
{
public:
  explicit TKaImageTrack(TComponent *AOwner);
  ~TKaImageTrack() override;

  TPicture &FirstTrackPicture() { return FFirstTrackPicture; }
  TPicture &CenterTrackPicture() { return FCenterTrackPicture; }
  TPicture &LastTrackPicture() { return FLastTrackPicture; }
  TPicture &ButtonPicture() { return FButtonPicture; }

  TTrackOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TTrackOrientation Value) { Change(FOrientation, Value); }
  int Position() const { return FPosition; }
  // Clamped to Min..Max; OnChange follows a change.
  void SetPosition(int Value);
  int Min() const { return FMin; }
  // Ignored at or above Max; pulls Position up to it.
  void SetMin(int Value);
  int Max() const { return FMax; }
  // Ignored at or below Min; pulls Position down to it.
  void SetMax(int Value);
  unsigned ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(unsigned Value) { Change(FButtonWidth, Value); }
  unsigned ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(unsigned Value) { Change(FButtonHeight, Value); }
  TImageTrackStyle Style() const { return FStyle; }
  void SetStyle(TImageTrackStyle Value) { FStyle = Value; }
  // Repaints only the span the thumb crossed.
  bool DrawProgress() const { return FDrawProgress; }
  void SetDrawProgress(bool Value) { Change(FDrawProgress, Value); }
  // Margins of the value range along the track.
  int LeftOffset() const { return FLeftOffset; }
  void SetLeftOffset(int Value) { Change(FLeftOffset, Value); }
  int RightOffset() const { return FRightOffset; }
  void SetRightOffset(int Value) { Change(FRightOffset, Value); }
  // Margins across the track, for a thumb without a picture.
  int TopOffset() const { return FTopOffset; }
  void SetTopOffset(int Value) { Change(FTopOffset, Value); }
  int BottomOffset() const { return FBottomOffset; }
  void SetBottomOffset(int Value) { Change(FBottomOffset, Value); }

  // The pixel along the track that Position maps to.
  int MappedPixel() const;
  // The thumb's rectangle.
  TRect ButtonRect() const;
  // Whether the point lies on an opaque pixel of the thumb.
  bool HitButton(int X, int Y);
  // The value a click at pixel A along the track gives (the length between
  // the margins empty: the value stays).
  int ValueAt(int A) const;
  bool Hot() const { return FHover == 1; }
  bool Dragging() const { return FDragging; }

  // The finished picture of the control, as Paint shows it.
  void PaintTo(TBitmap &Bitmap);

  TNotifyEvent OnChange;
  // The owner may draw over the finished picture.
  TOnPaintEvent OnPaint;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;

private:
  template <class T> void Change(T &Field, T Value)
  {
    if (Field == Value)
      return;
    Field = Value;
    Invalidate();
  }
  bool Horizontal() const { return FOrientation == toHorizontal; }
  // The value of a length along the track from the start of the range.
  int Scaled(int Along) const;
  // The track's length along its direction.
  int Extent() const { return Horizontal() ? ClientWidth() : ClientHeight(); }
  // The thumb look's size, and the look for the state.
  int LookWidth() const;
  TSize LookSize() const;
  void MakeLook(TBitmap &Look) const;
  void SetHover(std::uint8_t Value);
  void PicturesChanged();

  TPicture FFirstTrackPicture;
  TPicture FCenterTrackPicture;
  TPicture FLastTrackPicture;
  TPicture FButtonPicture;
  TTrackOrientation FOrientation = toHorizontal;
  int FPosition = 0;
  int FMin = 0;
  int FMax = 100;
  unsigned FButtonWidth = 0;
  unsigned FButtonHeight = 0;
  std::uint8_t FHover = 0;
  TImageTrackStyle FStyle = itsTrack;
  bool FDrawProgress = false;
  int FLeftOffset = 0;
  int FRightOffset = 0;
  int FTopOffset = 0;
  int FBottomOffset = 0;
  bool FDragging = false;
  bool FInside = false;
  TPoint FLastPoint;
  TPoint FGrabOffset;
  // The pieces as drawn transparent, made again when a picture changes.
  TTransparentImage FFirst;
  TTransparentImage FCenter;
  TTransparentImage FLast;
  bool FPiecesMade = false;
};

} // namespace nv
