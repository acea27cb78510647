/*
 * Holds at most one bitmap and draws from it, so a picture is either empty or at least one pixel
 * wide and high. A change replaces the bitmap with a fresh copy, or with none, and then goes
 * through Changed, which tells OnChange. The drawing methods leave the held bitmap as it is and do
 * nothing on an empty picture.
 */
#include "components/skins/SkinPicture.h"

#include <algorithm>

#include "components/controls/TransparentImage.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"

namespace nv {

namespace {

std::unique_ptr<TBitmap> CopyOf(const TBitmap &Source)
{
  // A source without area gives no bitmap, which keeps the tile sizes that DrawTiled divides by
  // above zero.
  if (Source.Width() <= 0 || Source.Height() <= 0)
    return nullptr;
  auto Copy = std::make_unique<TBitmap>(Source.Width(), Source.Height());
  Copy->Canvas().Draw(0, 0, const_cast<TBitmap &>(Source));
  return Copy;
}

} // namespace

TSkinPicture::TSkinPicture() = default;
TSkinPicture::~TSkinPicture() = default;

int TSkinPicture::Width() const
{
  return FBitmap ? FBitmap->Width() : 0;
}

int TSkinPicture::Height() const
{
  return FBitmap ? FBitmap->Height() : 0;
}

void TSkinPicture::Assign(const TSkinPicture &Source)
{
  if (&Source == this)
    return;
  // The copy is finished before the old bitmap goes, so a copy that throws leaves the picture as
  // it was.
  FBitmap = Source.FBitmap ? CopyOf(*Source.FBitmap) : nullptr;
  Changed();
}

void TSkinPicture::Assign(const TBitmap &Source)
{
  FBitmap = CopyOf(Source);
  Changed();
}

void TSkinPicture::Assign(const TGraphic &Source)
{
  FBitmap.reset();
  if (!Source.Empty() && Source.Width() > 0 && Source.Height() > 0) {
    FBitmap = std::make_unique<TBitmap>(Source.Width(), Source.Height());
    FBitmap->Canvas().Draw(0, 0, Source);
  }
  Changed();
}

void TSkinPicture::Clear()
{
  FBitmap.reset();
  Changed();
}

void TSkinPicture::Draw(TCanvas &Canvas, int X, int Y) const
{
  if (FBitmap)
    Canvas.Draw(X, Y, *FBitmap);
}

void TSkinPicture::DrawTiled(TCanvas &Canvas, int X, int Y, int Right, int Bottom) const
{
  if (!FBitmap || Right <= X || Bottom <= Y)
    return;
  const int W = FBitmap->Width(), H = FBitmap->Height();
  // Rounded up to whole tiles: 70 pixels with tiles 8 wide give (70 + 7) / 8 = 9 copies, 72
  // pixels.
  const int Across = (Right - X + W - 1) / W, Down = (Bottom - Y + H - 1) / H;
  // Few or large tiles are drawn one by one. Many small ones (an edge of a
  // tall window is hundreds, each a draw with its own state and clip) are
  // laid out once on a bitmap of their own, the copies doubling what is
  // done, and drawn in one go.
  if (Across * Down <= 4 || (long long)W * Across * H * Down > (1 << 20)) {
    for (int J = 0; J < Down; ++J)
      for (int I = 0; I < Across; ++I)
        Canvas.Draw(X + I * W, Y + J * H, *FBitmap);
    return;
  }
  TBitmap Tiles(W * Across, H * Down);
  TCanvas &T = Tiles.Canvas();
  T.Draw(0, 0, *FBitmap);
  // Done counts the finished columns: for 9 across it runs 1, 2, 4, 8, 9, the min cutting the last
  // step short.
  for (int Done = 1; Done < Across;) {
    const int Part = std::min(Done, Across - Done);
    T.CopyRect(TRect{Done * W, 0, (Done + Part) * W, H}, Tiles, TRect{0, 0, Part * W, H});
    Done += Part;
  }
  // This copies whole rows, so the first row must be complete by now.
  for (int Done = 1; Done < Down;) {
    const int Part = std::min(Done, Down - Done);
    T.CopyRect(TRect{0, Done * H, Across * W, (Done + Part) * H}, Tiles,
               TRect{0, 0, Across * W, Part * H});
    Done += Part;
  }
  Canvas.Draw(X, Y, Tiles);
}

void TSkinPicture::DrawPart(TCanvas &Canvas, int X, int Y, int SourceX, int Width, int Height,
                            bool Transparent) const
{
  if (!FBitmap || Width <= 0 || Height <= 0)
    return;
  TBitmap Part(Width, Height);
  // The negative offset brings column SourceX to the left edge: 38 with a Width of 19 shows the
  // third frame.
  Part.Canvas().Draw(-SourceX, 0, *FBitmap);
  if (!Transparent) {
    Canvas.Draw(X, Y, Part);
    return;
  }
  TTransparentImage Image;
  Image.Assign(Part);
  Image.Draw(Canvas, X, Y);
}

void TSkinPicture::Changed()
{
  if (OnChange)
    OnChange();
}

} // namespace nv
