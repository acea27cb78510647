// A one-image list with its mask colour taken from the bottom-left pixel.
#include "components/controls/TransparentImage.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"

namespace nv {

TTransparentImage::TTransparentImage() : FImages(std::make_unique<TImageList>(nullptr))
{
}

void TTransparentImage::Assign(TBitmap &Source)
{
  // Cleared first, so the list holds at most one picture and Draw can use index 0; a source
  // without size leaves it empty.
  FImages->Clear();
  if (Source.Width() <= 0 || Source.Height() <= 0)
    return;
  FImages->SetSize(Source.Width(), Source.Height());
  FImages->AddMasked(Source, clDefault);
}

void TTransparentImage::Assign(const TGraphic *Source)
{
  if (!Source || Source->Empty() || Source->Width() <= 0 || Source->Height() <= 0) {
    Clear();
    return;
  }
  TBitmap Bitmap(Source->Width(), Source->Height());
  // Drawing onto a bitmap first turns any kind of graphic into pixels, whose bottom-left one then
  // gives the mask colour.
  Bitmap.Canvas().Draw(0, 0, *Source);
  Assign(Bitmap);
}

void TTransparentImage::Clear()
{
  FImages->Clear();
}

void TTransparentImage::Draw(TCanvas &Canvas, int X, int Y) const
{
  if (!Empty())
    FImages->Draw(Canvas, X, Y, 0);
}

} // namespace nv
