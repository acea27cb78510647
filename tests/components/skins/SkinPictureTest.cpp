// A skin picture tiled over an area gives the pixels of one draw per copy,
// whichever way it lays the copies out.
#include <gtest/gtest.h>

#include "components/skins/SkinPicture.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace nv {
namespace {

constexpr int CanvasWidth = 80, CanvasHeight = 60;

// Each pixel of the picture its own colour, so a copy out of place shows.
void MakePicture(TSkinPicture &Picture, int W, int H)
{
  // Colours wrap in a byte: column 7 gives 40 * 7 + 1 = 281, stored as 25. They repeat only after
  // 32 columns or 128 rows, so a copy shifted by less still shows in the 300 pixel picture.
  TBitmap Pixels(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      Pixels.SetPixel(X, Y, RGBColor(uint8_t(40 * X + 1), uint8_t(30 * Y + 2), 200));
  Picture.Assign(Pixels);
}

void Ground(TBitmap &Bitmap)
{
  Bitmap.SetSize(CanvasWidth, CanvasHeight);
  Bitmap.Canvas().Brush().SetColor(clGray);
  Bitmap.Canvas().FillRect(TRect{0, 0, CanvasWidth, CanvasHeight});
}

TEST(SkinPicture, TiledIsOneDrawPerCopy)
{
  // Right and Bottom limit where a copy may start, not where its pixels end. In the first case
  // copies start at rows 5, 9 and so on to 57, and the last one, four rows high, runs on past 58.
  struct Case
  {
    int W, H, X, Y, Right, Bottom;
    const char *What;
  } Cases[] = {
      {3, 4, 2, 5, 3, 58, "a column reaching past the bottom: the last copy whole"},
      {4, 2, 1, 7, 77, 8, "a row of many"},
      {3, 2, -2, -1, 79, 59, "a whole area from outside the canvas"},
      {5, 5, 10, 10, 21, 11, "few copies"},
      {300, 300, -850, -850, 80, 60, "many large copies"},
      {3, 3, 4, 4, 5, 5, "one copy"},
      {3, 3, 4, 4, 4, 30, "no width: nothing"},
      {3, 3, 4, 40, 30, 39, "bottom above the top: nothing"},
  };
  for (const Case &C : Cases) {
    TSkinPicture Picture;
    MakePicture(Picture, C.W, C.H);
    TBitmap Expected, Tiled;
    Ground(Expected);
    Ground(Tiled);
    // The reference result: one plain draw per copy. For the 300 pixel picture the starts are
    // -850, -550, -250 and 50 both ways, so sixteen draws.
    for (int Y = C.Y; Y < C.Bottom; Y += C.H)
      for (int X = C.X; X < C.Right; X += C.W)
        Picture.Draw(Expected.Canvas(), X, Y);
    Picture.DrawTiled(Tiled.Canvas(), C.X, C.Y, C.Right, C.Bottom);
    // Counting first gives one message per case instead of up to 4800.
    int Differences = 0;
    for (int Y = 0; Y < CanvasHeight; ++Y)
      for (int X = 0; X < CanvasWidth; ++X)
        Differences += Tiled.Pixel(X, Y) != Expected.Pixel(X, Y);
    EXPECT_EQ(Differences, 0) << C.What;
  }
  TSkinPicture Empty;
  TBitmap Untouched;
  Ground(Untouched);
  Empty.DrawTiled(Untouched.Canvas(), 0, 0, CanvasWidth, CanvasHeight);
  EXPECT_EQ(Untouched.Pixel(5, 5), clGray) << "an empty picture draws nothing";
}

} // namespace
} // namespace nv
