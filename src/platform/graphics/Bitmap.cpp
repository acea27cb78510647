// Bitmaps: a QImage and a QPainter canvas on it.
#include "platform/graphics/Bitmap.h"

#include "platform/graphics/QtCanvas.h"
#include "platform/rtl/Exceptions.h"

#include <QImage>
#include <QPainter>

namespace nv {

// Keeps a picture as a QImage together with a canvas that paints on that same image. Pixel access,
// resizing and saving reach the image through Settled, which ends the canvas's painting first, so
// none of them works on an image with a painter still open. ImageOf gives other code the image on
// the same terms, while Width and Height read it directly.
struct TBitmap::TImpl
{
  QImage Image;
  // Declared after Image because it is built on Image's address, and so it is also destroyed
  // first.
  TQtCanvas Canvas{&Image};
  // The image with painting ended, so it can be read or replaced.
  QImage &Settled()
  {
    Canvas.EndPaint();
    return Image;
  }
  // The settled image, when (X, Y) lies in it.
  QImage &Pixels(int X, int Y)
  {
    // Checked before settling, so a refused pixel leaves any painting in progress as it was; a
    // null image has no valid pixel.
    if (!Image.valid(X, Y))
      throw Exception("Pixel (" + std::to_string(X) + ", " + std::to_string(Y) +
                      ") outside the bitmap");
    return Settled();
  }
};

class TBitmapAccess
{
public:
  static QImage &Image(TBitmap &Bitmap) { return Bitmap.F->Settled(); }
};

QImage &ImageOf(TBitmap &Bitmap)
{
  return TBitmapAccess::Image(Bitmap);
}

TBitmap::TBitmap() : F(std::make_unique<TImpl>())
{
}

TBitmap::TBitmap(int Width, int Height) : TBitmap()
{
  SetSize(Width, Height);
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const
{
  return F->Image.width();
}

int TBitmap::Height() const
{
  return F->Image.height();
}

void TBitmap::SetSize(int Width, int Height)
{
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  // The product is taken in 64 bits. Both limits count: 20000 x 20000 passes each side but is
  // 400,000,000 pixels, above 2^28 = 268,435,456.
  if (Width > 32767 || Height > 32767 || (long long)Width * Height > (1LL << 28))
    throw Exception("Bitmap too large: " + std::to_string(Width) + " x " + std::to_string(Height));
  QImage &Old = F->Settled();
  if (Width == Old.width() && Height == Old.height())
    return;
  QImage Grown(Width, Height, QImage::Format_RGB32);
  Grown.fill(Qt::white);
  if (!Old.isNull() && !Grown.isNull()) {
    QPainter P(&Grown);
    P.drawImage(0, 0, Old);
  }
  // Assigns into the same QImage object, so the address the canvas holds stays good.
  Old = std::move(Grown);
}

TCanvas &TBitmap::Canvas()
{
  return F->Canvas;
}

TColor TBitmap::Pixel(int X, int Y) const
{
  const QImage &Image = F->Pixels(X, Y);
  const QRgb C = Image.pixel(X, Y);
  return RGBColor(std::uint8_t(qRed(C)), std::uint8_t(qGreen(C)), std::uint8_t(qBlue(C)));
}

void TBitmap::SetPixel(int X, int Y, TColor Color)
{
  QImage &Image = F->Pixels(X, Y);
  Image.setPixel(X, Y, ToQColor(Color).rgb());
}

void TBitmap::SaveToFile(const std::string &FileName) const
{
  if (!F->Settled().save(QString::fromStdString(FileName), "PNG"))
    throw Exception("Cannot write the picture " + FileName);
}

} // namespace nv
