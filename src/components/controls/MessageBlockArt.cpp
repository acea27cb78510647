// The message box's pictures and glyphs: flat signs in a few clear colours,
// smoothed, with a dark outline.
#include "components/controls/MessageBlockArt.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/gui/ImgList.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

namespace nv {

namespace {

constexpr TColor kQuestionBlue = 0xC06828; // RGB 28 68 C0
// A TColor keeps blue in the high byte and red in the low one, so this is red F8, green D0, blue
// 30.
constexpr TColor kWarningYellow = 0x30D0F8;
constexpr TColor kOutline = 0x303030;
constexpr TColor kTickGreen = 0x309018;
constexpr TColor kCrossRed = 0x2020C8;

using TPainter = std::function<void(TCanvas &)>;

// A picture of pixels drawn here.
class TDrawnPicture final : public TRasterGraphic
{
public:
  explicit TDrawnPicture(TRgbaBuffer Pixels) { FImage = std::move(Pixels); }
  TGraphicKind Kind() const override { return TGraphicKind::Bitmap; }
  std::unique_ptr<TGraphic> Clone() const override
  {
    return std::make_unique<TDrawnPicture>(*this);
  }

protected:
  TRgbaBuffer Decode(std::span<const std::uint8_t> Bytes) const override
  {
    return DecodeBmpFile(Bytes);
  }
};

// The background is filled before the sign is painted, so that the sign's smoothed edges blend
// with it. The brush still holds Background when Paint starts.
void PaintOn(TBitmap &Bitmap, TColor Background, const TPainter &Paint)
{
  TCanvas &C = Bitmap.Canvas();
  C.Brush().SetColor(Background);
  C.FillRect(TRect{0, 0, Bitmap.Width(), Bitmap.Height()});
  C.SetAntialias(true);
  Paint(C);
}

// Paints twice, on black and on white: where the two differ the background
// showed through, which gives each pixel its coverage.
TRgbaBuffer PaintWithAlpha(int Size, const TPainter &Paint)
{
  TBitmap OnBlack(Size, Size), OnWhite(Size, Size);
  PaintOn(OnBlack, clBlack, Paint);
  PaintOn(OnWhite, clWhite, Paint);
  TRgbaBuffer Pixels(Size, Size);
  for (int Y = 0; Y < Size; ++Y)
    for (int X = 0; X < Size; ++X) {
      const TColor B = OnBlack.Pixel(X, Y), W = OnWhite.Pixel(X, Y);
      // Averages the three channel differences: a pixel the sign covers fully is equal on both
      // bitmaps and gives 0, an untouched one gives 255. Half-covering black leaves about 0 and
      // 127, so Shown is 127 and Alpha 128.
      const int Shown = (GetRValue(W) - GetRValue(B) + GetGValue(W) - GetGValue(B) + GetBValue(W) -
                         GetBValue(B)) /
                        3;
      const int Alpha = std::clamp(255 - Shown, 0, 255);
      // Skipping leaves the pixel as the buffer was made and keeps Channel from dividing by zero.
      if (Alpha == 0)
        continue;
      // On black a pixel holds its colour already scaled by the coverage, so dividing by Alpha
      // restores the full colour: white at Alpha 128 reads 128, and 128 * 255 / 128 = 255. The cap
      // catches results that rounding pushes above 255.
      const auto Channel = [Alpha](int Value) {
        return std::uint32_t(std::min(255, Value * 255 / Alpha));
      };
      // Packed with alpha in the top byte, then red, green and blue, the reverse of TColor's
      // colour order.
      Pixels.SetPixel(X, Y,
                      std::uint32_t(Alpha) << 24 | Channel(GetRValue(B)) << 16 |
                          Channel(GetGValue(B)) << 8 | Channel(GetBValue(B)));
    }
  return Pixels;
}

void SetPicture(TPicture &Picture, const TPainter &Paint)
{
  Picture.SetGraphic(std::make_unique<TDrawnPicture>(PaintWithAlpha(32, Paint)));
}

void Sign(TCanvas &C, const char *Text, int Size, TColor Color, int X, int Y)
{
  C.Font().SetName("Arial");
  C.Font().SetHeight(-Size);
  C.Font().SetStyle({fsBold});
  C.Font().SetColor(Color);
  // With a solid brush the text would fill its own box and cover the shape beneath it.
  C.Brush().SetStyle(bsClear);
  C.TextOut(X - C.TextWidth(Text) / 2, Y - C.TextHeight(Text) / 2, Text);
}

void Outlined(TCanvas &C, TColor Fill, int Width)
{
  C.Pen().SetColor(kOutline);
  C.Pen().SetWidth(Width);
  C.Brush().SetColor(Fill);
}

} // namespace

void DrawQuestionPicture(TPicture &Picture)
{
  SetPicture(Picture, [](TCanvas &C) {
    Outlined(C, kQuestionBlue, 1);
    C.Ellipse(1, 1, 31, 31);
    Sign(C, "?", 22, clWhite, 16, 16);
  });
}

void DrawWarningPicture(TPicture &Picture)
{
  SetPicture(Picture, [](TCanvas &C) {
    Outlined(C, kWarningYellow, 1);
    const std::array<TPoint, 3> Triangle{TPoint{16, 2}, TPoint{30, 29}, TPoint{2, 29}};
    C.Polygon(Triangle);
    // Drawn after the triangle, and centred at 19, below the picture's middle of 16, where the
    // triangle is wider.
    Sign(C, "!", 18, clBlack, 16, 19);
  });
}

void AddMessageGlyphs(TCustomImageList &List)
{
  List.SetSize(16, 16);
  // The system colour is resolved once, so the painted background and the mask passed to AddMasked
  // are the same value.
  const TColor Face = ColorToRGB(clBtnFace);
  // Images are added in array order, so moving a painter changes the image index its glyph is
  // found under.
  const TPainter Glyphs[4] = {
      [](TCanvas &C) {
        C.Pen().SetColor(kTickGreen);
        C.Pen().SetWidth(3);
        const std::array<TPoint, 3> Tick{TPoint{3, 8}, TPoint{7, 12}, TPoint{13, 3}};
        C.Polyline(Tick);
      },
      [](TCanvas &C) {
        C.Pen().SetColor(kCrossRed);
        C.Pen().SetWidth(3);
        C.MoveTo(4, 4);
        C.LineTo(12, 12);
        C.MoveTo(12, 4);
        C.LineTo(4, 12);
      },
      [](TCanvas &C) {
        C.Pen().SetColor(kCrossRed);
        C.Pen().SetWidth(2);
        C.Brush().SetStyle(bsClear);
        C.Ellipse(2, 2, 14, 14);
        C.MoveTo(4, 12);
        C.LineTo(12, 4);
      },
      [](TCanvas &C) { Sign(C, "?", 14, kQuestionBlue, 8, 8); },
  };
  for (const TPainter &Paint : Glyphs) {
    // Smoothed onto the button face, whose colour is then the mask.
    TBitmap Glyph(16, 16);
    PaintOn(Glyph, Face, Paint);
    List.AddMasked(Glyph, Face);
  }
}

} // namespace nv
