#include "components/skins/SkinPicture.h"

#include "components/controls/TransparentImage.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"

namespace nv {

namespace {

std::unique_ptr<TBitmap> CopyOf(const TBitmap &Source)
{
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

void TSkinPicture::DrawPart(TCanvas &Canvas, int X, int Y, int SourceX, int Width, int Height,
                            bool Transparent) const
{
  if (!FBitmap || Width <= 0 || Height <= 0)
    return;
  TBitmap Part(Width, Height);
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
