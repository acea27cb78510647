// Image lists on 32-bit images with alpha: a mask colour becomes alpha 0,
// so the canvas draws the images over whatever lies below.
#include "platform/gui/ImgList.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/QtCanvas.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace nv {

TChangeLink::~TChangeLink()
{
  if (FSender)
    FSender->UnRegisterChanges(this);
}

TCustomImageList::TCustomImageList(TComponent *AOwner) : TComponent(AOwner)
{
}

TCustomImageList::~TCustomImageList()
{
  Destroying();
  // A link may outlive the list. Clearing its sender keeps ~TChangeLink from later calling
  // UnRegisterChanges on a destroyed list.
  for (TChangeLink *Link : FLinks)
    Link->FSender = nullptr;
}

void TCustomImageList::SetSize(int AWidth, int AHeight)
{
  AWidth = std::max(AWidth, 1);
  AHeight = std::max(AHeight, 1);
  // Compared after clamping, so asking a list of width 1 for width 0 at the same height keeps its
  // images and tells nobody.
  if (AWidth == FWidth && AHeight == FHeight)
    return;
  FWidth = AWidth;
  FHeight = AHeight;
  // The stored images have the old size, and the drawing loops read FWidth by FHeight pixels from
  // each, so none may survive a resize.
  FImages.clear();
  Change();
}

void TCustomImageList::AddPieces(TBitmap &Image, bool Masked, TColor MaskColor)
{
  const QImage Source = ImageOf(Image).convertToFormat(QImage::Format_ARGB32);
  // clDefault must be replaced by a real colour before Mask is computed below.
  if (Masked && MaskColor == clDefault && Source.height() > 0 && Source.width() > 0)
    MaskColor = Image.Pixel(0, Source.height() - 1);
  // The alpha byte is dropped on both sides of the comparison, so a pixel matches the mask by
  // colour alone.
  const QRgb Mask = ToQColor(MaskColor).rgb() & 0xFFFFFF;
  // Rounds up: a strip 40 wide in a list 16 wide gives (40 + 15) / 16 = 3 pieces, the last with 8
  // filled columns. An empty image still adds one blank piece, so the index that Add answers is
  // valid.
  const int Pieces = std::max(1, (Source.width() + FWidth - 1) / FWidth);
  for (int P = 0; P < Pieces; ++P) {
    auto Piece = std::make_unique<TBitmap>(FWidth, FHeight);
    QImage &Target = ImageOf(*Piece);
    Target = QImage(FWidth, FHeight, QImage::Format_ARGB32);
    Target.fill(Qt::transparent);
    // Rows below the list's height are cut off; a shorter image leaves the rest of the piece
    // transparent.
    for (int Y = 0; Y < std::min(FHeight, Source.height()); ++Y)
      for (int X = 0; X < FWidth && P * FWidth + X < Source.width(); ++X) {
        const QRgb Pixel = Source.pixel(P * FWidth + X, Y);
        if (!Masked || (Pixel & 0xFFFFFF) != Mask)
          Target.setPixel(X, Y, Pixel);
      }
    FImages.push_back(std::move(Piece));
  }
}

int TCustomImageList::Add(TBitmap &Image)
{
  const int First = Count();
  AddPieces(Image, false, clNone);
  Change();
  return First;
}

int TCustomImageList::AddMasked(TBitmap &Image, TColor MaskColor)
{
  const int First = Count();
  AddPieces(Image, true, MaskColor);
  Change();
  return First;
}

void TCustomImageList::Delete(int Index)
{
  if (Index < 0 || Index >= Count())
    return;
  // Later images move down by one, so indexes held elsewhere beyond this one now mean the next
  // image.
  FImages.erase(FImages.begin() + Index);
  Change();
}

void TCustomImageList::Clear()
{
  if (FImages.empty())
    return;
  FImages.clear();
  Change();
}

bool TCustomImageList::GetBitmap(int Index, TBitmap &Bitmap) const
{
  if (Index < 0 || Index >= Count())
    return false;
  Bitmap.SetSize(FWidth, FHeight);
  QImage &Target = ImageOf(Bitmap);
  // The background must be filled before painting, because drawImage blends the picture's
  // transparent pixels with what is already there.
  Target.fill(ToQColor(clBtnFace));
  QPainter P(&Target);
  P.drawImage(0, 0, ImageOf(*FImages[std::size_t(Index)]));
  return true;
}

void TCustomImageList::Draw(TCanvas &Canvas, int X, int Y, int Index, bool Enabled) const
{
  if (Index < 0 || Index >= Count())
    return;
  TBitmap &Image = *FImages[std::size_t(Index)];
  if (Enabled) {
    Canvas.Draw(X, Y, Image);
    return;
  }
  // Greyed: the image's shape in the shadow colour over a highlight one
  // pixel down and right, as disabled glyphs look.
  TBitmap Grey(FWidth + 1, FHeight + 1);
  QImage &G = ImageOf(Grey);
  G = QImage(FWidth + 1, FHeight + 1, QImage::Format_ARGB32);
  G.fill(Qt::transparent);
  const QImage &Source = ImageOf(Image);
  // Dx shifts both axes. White goes first, one pixel off, and grey then overwrites it: an opaque
  // pixel at (3, 3) puts white at (4, 4) and grey at (3, 3), and the white stays only where (4, 4)
  // is not itself opaque.
  for (auto [Dx, Colour] :
       {std::pair{1, QColor(255, 255, 255)}, std::pair{0, QColor(128, 128, 128)}})
    for (int Iy = 0; Iy < FHeight; ++Iy)
      for (int Ix = 0; Ix < FWidth; ++Ix)
        if (qAlpha(Source.pixel(Ix, Iy)) > 127)
          G.setPixelColor(Ix + Dx, Iy + Dx, Colour);
  Canvas.Draw(X, Y, Grey);
}

void TCustomImageList::DrawSilhouette(TCanvas &Canvas, int X, int Y, int Index, TColor Color) const
{
  if (Index < 0 || Index >= Count())
    return;
  TBitmap Shape(FWidth, FHeight);
  QImage &S = ImageOf(Shape);
  S = QImage(FWidth, FHeight, QImage::Format_ARGB32);
  S.fill(Qt::transparent);
  const QImage &Source = ImageOf(*FImages[std::size_t(Index)]);
  const QColor Ink = ToQColor(Color);
  // Alpha is cut to on or off: 128 gets the full ink, 127 gets nothing.
  for (int Iy = 0; Iy < FHeight; ++Iy)
    for (int Ix = 0; Ix < FWidth; ++Ix)
      if (qAlpha(Source.pixel(Ix, Iy)) > 127)
        S.setPixelColor(Ix, Iy, Ink);
  Canvas.Draw(X, Y, Shape);
}

void TCustomImageList::RegisterChanges(TChangeLink *Link)
{
  // Registering again with the same list does nothing, so a link stands in FLinks at most once.
  if (!Link || Link->FSender == this)
    return;
  // A link has one sender, so it must leave the old list before joining this one.
  if (Link->FSender)
    Link->FSender->UnRegisterChanges(Link);
  Link->FSender = this;
  FLinks.push_back(Link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink *Link)
{
  if (!Link || Link->FSender != this)
    return;
  FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), Link), FLinks.end());
  Link->FSender = nullptr;
}

void TCustomImageList::Change()
{
  // Handlers may register or unregister links, which would upset a loop over FLinks itself. Each
  // link is looked up in the live list before it is touched, since an earlier handler may have
  // destroyed it. A link added meanwhile is not called in this round.
  const std::vector<TChangeLink *> Copy = FLinks;
  for (TChangeLink *Link : Copy)
    if (std::find(FLinks.begin(), FLinks.end(), Link) != FLinks.end() && Link->OnChange)
      Link->OnChange(this);
}

bool ReplaceImageList(TCustomImageList *&Field, TCustomImageList *Value, TChangeLink &Link,
                      TComponent &Owner)
{
  if (Value == Field)
    return false;
  // Either list may be null: a null Value only detaches, a null Field only attaches. The old list
  // is left before Field is overwritten, as Field is the way to reach it.
  if (Field) {
    Field->UnRegisterChanges(&Link);
    Field->RemoveFreeNotification(&Owner);
  }
  Field = Value;
  if (Field) {
    Field->RegisterChanges(&Link);
    Field->FreeNotification(&Owner);
  }
  return true;
}

} // namespace nv
