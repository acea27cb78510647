/*
 * Checks how a TKaImageTrack turns clicks and drags into positions, which look of its thumb it
 * paints and which thumb pixels react to the mouse. The fixture puts one track on a host and
 * counts its OnChange calls. LoadThumb builds a strip in memory with a solid colour for each look,
 * so one painted pixel tells which look was chosen. Tests set bounds, offsets and thumb size
 * first, since the expected pixels follow from them.
 */
#include <gtest/gtest.h>

#include "components/controls/KaImageTrack.h"
#include "platform/gui/Input.h"
#include "support/PictureWriter.h"

#include <vector>

namespace nv::test {
namespace {

constexpr uint32_t Key = MakeArgb(255, 0, 255); // the transparent colour
// Indexed by look, so LoadThumb can be asked for at most four looks.
const uint32_t LookColours[] = {MakeArgb(200, 0, 0), MakeArgb(0, 160, 0), MakeArgb(0, 0, 200),
                                MakeArgb(90, 90, 90)};

// A thumb strip of Looks looks, each Width x Height in its own colour, with
// the transparent colour in the left column and the bottom row.
void LoadThumb(TPicture &Picture, int Looks, int Width, int Height)
{
  TRgbaBuffer Pixels(Looks * Width, Height, Key);
  for (int L = 0; L < Looks; ++L)
    for (int Y = 0; Y < Height - 1; ++Y)
      for (int X = 1; X < Width; ++X)
        Pixels.SetPixel(L * Width + X, Y, LookColours[L]);
  // 24 bits per pixel leave no room for alpha, so the see-through pixels are marked by colour
  // alone.
  Picture.LoadGraphic(TGraphicKind::Bitmap, MakeBmp(Pixels, 24));
}

// Converts to the type TBitmap::Pixel is compared with; each cast keeps the low 8 bits, which
// drops alpha and the higher channels.
TColor AsColor(uint32_t Argb)
{
  return RGBColor(uint8_t(Argb >> 16), uint8_t(Argb >> 8), uint8_t(Argb));
}

struct Slider : testing::Test
{
  Slider()
  {
    Host.SetBounds(0, 0, 300, 300);
    Track = new TKaImageTrack(&Host);
    Track->SetParent(&Host);
    Track->OnChange = [this](TObject *) { ++Changes; };
  }
  TWinControl Host{nullptr};
  TKaImageTrack *Track;
  int Changes = 0;
};

TEST_F(Slider, AClickJumpsTheValueByTheTrackAndItsMargins)
{
  Track->SetBounds(0, 0, 49, 20);
  Track->SetLeftOffset(10);
  Track->SetRightOffset(10);
  Track->SetMax(65535);
  // The 29 is the width less both margins, 49 - 10 - 10. X = 24 gives 65536 x 14 / 29 = 31638. X =
  // 39 gives the full 65536, one above Max, so the click is clamped to 65535, while ValueAt
  // returns the value before clamping.
  struct Case
  {
    int X;
    int Position;
  };
  // (65535 - 0 + 1) x (X - 10) / 29, clamped to the range.
  const Case Cases[] = {{24, 31638}, {10, 0}, {39, 65535}, {30, 45197}, {5, 0}, {48, 65535}};
  for (const Case &C : Cases) {
    SendMouseDown(*Track, mbLeft, {}, C.X, 10);
    SendMouseUp(*Track, mbLeft, {}, C.X, 10);
    EXPECT_EQ(Track->Position(), C.Position) << "x " << C.X;
  }
  EXPECT_EQ(Track->ValueAt(39), 65536);
}

TEST_F(Slider, ASliderAsShortAsItsMarginsIgnoresClicksAndDrags)
{
  Track->SetBounds(0, 0, 20, 20);
  // The margins use up the whole width: 20 - 10 - 10 = 0 pixels of travel, which the click formula
  // would have to divide by. The thumb's mapped pixel is then the left margin.
  Track->SetLeftOffset(10);
  Track->SetRightOffset(10);
  Track->SetPosition(30);
  SendMouseDown(*Track, mbLeft, {}, 5, 10);
  SendMouseMove(*Track, {ssLeft}, 15, 10);
  SendMouseUp(*Track, mbLeft, {}, 15, 10);
  EXPECT_EQ(Track->Position(), 30);
  EXPECT_EQ(Track->MappedPixel(), 10);
}

TEST_F(Slider, PositionMinAndMaxKeepTheirOrder)
{
  Track->SetPosition(200);
  EXPECT_EQ(Track->Position(), 100);
  EXPECT_EQ(Changes, 1);
  Track->SetPosition(300); // already at Max
  Track->SetPosition(100);
  EXPECT_EQ(Changes, 1);
  // Clamped to 0, which differs from 100 and so counts as the second change; -9 clamps to the same
  // 0 and is no change.
  Track->SetPosition(-5);
  EXPECT_EQ(Track->Position(), 0);
  Track->SetPosition(-9);
  EXPECT_EQ(Changes, 2);

  Track->SetMin(100); // not below Max
  EXPECT_EQ(Track->Min(), 0);
  Track->SetMin(50);
  EXPECT_EQ(Track->Position(), 50);
  Track->SetMax(50);
  EXPECT_EQ(Track->Max(), 100);
  // This is the third and last change counted: Min had pulled Position to 50, and SetMax(60) pulls
  // it down from 90 silently.
  Track->SetPosition(90);
  Track->SetMax(60);
  EXPECT_EQ(Track->Position(), 60);
  EXPECT_EQ(Changes, 3); // the writers pull Position without OnChange
}

TEST_F(Slider, TheThumbShowsItsLookForTheState)
{
  Track->SetBounds(0, 0, 120, 20);
  Track->SetButtonWidth(10);
  Track->SetPosition(50); // mapped to 60: the thumb from 55 to 65
  auto Shown = [&] {
    TBitmap Picture;
    Track->PaintTo(Picture);
    return Picture.Pixel(60, 10);
  };
  struct Case
  {
    int Looks;
    bool Enabled;
    bool Hot;
    int Look;
  };
  // With four looks, 0 is the plain one, 1 the hot one and 3 the disabled one. A strip too short
  // to have the look for its state falls back to look 0.
  const Case Cases[] = {
      {4, true, false, 0},  {4, true, true, 1}, {4, false, false, 3},
      {2, false, false, 0}, {1, true, true, 0}, {1, false, false, 0},
  };
  for (const Case &C : Cases) {
    LoadThumb(Track->ButtonPicture(), C.Looks, 10, 12);
    // Clears what the row before left behind: the control is enabled and the mouse taken away
    // before the row's own state is set.
    Track->SetEnabled(true);
    SendMouseLeave(*Track);
    Track->SetEnabled(C.Enabled);
    if (C.Hot) {
      SendMouseEnter(*Track);
      SendMouseMove(*Track, {}, 60, 10);
    }
    EXPECT_EQ(Track->Hot(), C.Hot && C.Enabled);
    EXPECT_EQ(Shown(), AsColor(LookColours[C.Look]))
        << C.Looks << " looks, enabled " << C.Enabled << ", hot " << C.Hot;
  }
  // A vertical slider shows one look of the strip as well.
  Track->SetOrientation(toVertical);
  Track->SetBounds(0, 0, 20, 120);
  Track->SetButtonHeight(12);
  LoadThumb(Track->ButtonPicture(), 4, 10, 12);
  Track->SetEnabled(true);
  SendMouseLeave(*Track);
  // Position 50 maps to 60 of 120. Along the track the rectangle reaches half the thumb and one
  // pixel more each way, 60 - 7 = 53 to 67; across it the 10 pixels are centred in 20, from 5 to
  // 15.
  EXPECT_EQ(Track->ButtonRect(), Rect(5, 53, 15, 67));
  {
    TBitmap Picture;
    Track->PaintTo(Picture);
    EXPECT_EQ(Picture.Pixel(10, 60), AsColor(LookColours[0]));
    EXPECT_EQ(Picture.Pixel(16, 60), ColorToRGB(clWindow)); // no second look beside it
  }
  Track->SetOrientation(toHorizontal);
  Track->SetBounds(0, 0, 120, 20);
  LoadThumb(Track->ButtonPicture(), 4, 10, 12);

  // The pieces' transparent colour lets the control's colour through.
  Track->SetEnabled(true);
  SendMouseLeave(*Track);
  TBitmap Picture;
  Track->PaintTo(Picture);
  EXPECT_EQ(Picture.Pixel(55, 10), ColorToRGB(clWindow)); // the thumb's transparent column
}

TEST_F(Slider, OnlyTheThumbsOpaquePixelsLightIt)
{
  Track->SetBounds(0, 0, 120, 20);
  Track->SetButtonWidth(10);
  LoadThumb(Track->ButtonPicture(), 2, 10, 12);
  Track->SetPosition(50);
  const TRect R = Track->ButtonRect();
  EXPECT_EQ(R, Rect(54, 4, 66, 16));
  EXPECT_FALSE(Track->HitButton(R.Left, 8)); // the transparent column
  EXPECT_TRUE(Track->HitButton(R.Left + 3, 8));
  // The rectangle runs from 4 to 16, so Bottom - 1 is 15, the last of the strip's 12 rows, which
  // LoadThumb leaves in the key colour.
  EXPECT_FALSE(Track->HitButton(R.Left + 3, R.Bottom - 1)); // the transparent row
  SendMouseEnter(*Track);
  SendMouseMove(*Track, {}, R.Left, 8);
  EXPECT_FALSE(Track->Hot());
  SendMouseMove(*Track, {}, R.Left + 3, 8);
  EXPECT_TRUE(Track->Hot());
  SendMouseLeave(*Track);
  EXPECT_FALSE(Track->Hot());
}

TEST_F(Slider, TheDraggedThumbFollowsThePointerInBothDirections)
{
  for (TTrackOrientation Orientation : {toHorizontal, toVertical}) {
    const bool Across = Orientation == toHorizontal;
    Track->SetOrientation(Orientation);
    Track->SetBounds(0, 0, Across ? 120 : 20, Across ? 20 : 120);
    Track->SetButtonWidth(10);
    Track->SetButtonHeight(10);
    Track->SetLeftOffset(6); // half the thumb and one: the thumb's centre tracks the pointer
    Track->SetRightOffset(6);
    Track->SetPosition(50);
    const int Start = Track->MappedPixel();
    // Puts a distance along the track on the right axis, so both orientations share the same
    // steps.
    auto At = [&](int Along) { return Across ? TPoint{Along, 10} : TPoint{10, Along}; };
    SendMouseDown(*Track, mbLeft, {}, At(Start).X, At(Start).Y);
    EXPECT_EQ(Track->Position(), 50);
    ASSERT_TRUE(Track->Dragging());
    for (int Along : {80, 30, 100}) {
      SendMouseMove(*Track, {ssLeft}, At(Along).X, At(Along).Y);
      // Positions are whole numbers, and 100 steps over 120 - 6 - 6 = 108 pixels are a little over
      // a pixel each, so the thumb can miss the pointer by one.
      EXPECT_NEAR(Track->MappedPixel(), Along, 1) << "orientation " << Orientation;
      EXPECT_TRUE(Track->Hot()); // lit while dragged
    }
    SendMouseUp(*Track, mbLeft, {}, At(100).X, At(100).Y);
    EXPECT_FALSE(Track->Dragging());
    SendMouseMove(*Track, {}, At(30).X, At(30).Y);
    EXPECT_NEAR(Track->MappedPixel(), 100, 1);
  }
}

TEST_F(Slider, AScrollStyleValueIsThePixel)
{
  Track->SetBounds(0, 0, 200, 20);
  Track->SetStyle(itsScroll);
  Track->SetMax(200);
  Track->SetButtonWidth(20);
  Track->SetPosition(100);
  EXPECT_EQ(Track->ButtonRect().Left, 100 - 10 - 1);
  SendMouseDown(*Track, mbLeft, {}, 150, 10); // after the thumb: its near edge to the point
  // Half the thumb's 20 pixels is taken off the clicked point: 150 - 10 = 140. The next press is
  // at that centre, so the drag to 125 gives exactly 125.
  EXPECT_EQ(Track->Position(), 140);
  SendMouseUp(*Track, mbLeft, {}, 150, 10);
  SendMouseDown(*Track, mbLeft, {}, 140, 10); // on the thumb: no jump, a drag
  SendMouseMove(*Track, {ssLeft}, 125, 10);
  EXPECT_EQ(Track->Position(), 125);
  SendMouseUp(*Track, mbLeft, {}, 125, 10);
}

TEST_F(Slider, TheOwnerDrawsOverTheFinishedPicture)
{
  Track->SetBounds(0, 0, 60, 20);
  TRgbaBuffer Piece(4, 8, MakeArgb(0, 0, 0));
  Track->FirstTrackPicture().LoadGraphic(TGraphicKind::Bitmap, MakeBmp(Piece, 24));
  int Seen = 0;
  Track->OnPaint = [&](TObject *, TBitmap &Picture) {
    ++Seen;
    EXPECT_EQ(Picture.Width(), 60);
    // The dot is still there after PaintTo, so nothing is painted over what the handler draws.
    Picture.SetPixel(30, 10, clRed);
  };
  TBitmap Picture;
  Track->PaintTo(Picture);
  EXPECT_EQ(Seen, 1);
  EXPECT_EQ(Picture.Pixel(30, 10), clRed);
  // An all-black piece is its own transparent colour: nothing of it shows.
  EXPECT_EQ(Picture.Pixel(1, 10), ColorToRGB(clWindow));
}

} // namespace
} // namespace nv::test
