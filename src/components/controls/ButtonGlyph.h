// The picture of a button with glyphs: a strip of up to four images side by
// side (up, disabled, down, stay-down), cut into masked images on demand,
// and the layout that places the glyph and the caption on the button.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ImgList.h"

#include <array>
#include <memory>
#include <string>

namespace nv {

enum TButtonState
{
  bsUp,
  bsDisabled,
  bsDown,
  bsExclusive
};

class TButtonGlyph
{
public:
  TButtonGlyph();

  TBitmap &Glyph() { return *FGlyph; }
  // A copy of the bitmap; a strip whose width is a whole multiple (below 5)
  // of its height sets NumGlyphs to that multiple.
  void SetGlyph(TBitmap &Value);
  bool Empty() const { return FGlyph->Width() == 0 || FGlyph->Height() == 0; }
  int NumGlyphs() const { return FNumGlyphs; }
  // Kept within 1 to 4.
  void SetNumGlyphs(int Value);
  // The colour of the strip's bottom-left pixel (olive while there is none).
  TColor TransparentColor() const { return FTransparentColor; }
  // The size of one image.
  TSize Size() const;

  // The state's image, made when first needed: a state without an image of
  // its own shows the first; the disabled one is then embossed from it.
  const TBitmap *Image(TButtonState State);
  // Draws the state's image at (X, Y), its transparent pixels left out.
  void Draw(TCanvas &Canvas, int X, int Y, TButtonState State);
  // The image with its black pixels grey (a shadow), drawn so.
  void DrawShadow(TCanvas &Canvas, int X, int Y, TButtonState State);
  // Drops the images made, so that they are made again.
  void Invalidate();

private:
  TBitmap &MakeImage(TButtonState State);
  std::unique_ptr<TBitmap> FGlyph;
  int FNumGlyphs = 1;
  TColor FTransparentColor = clOlive;
  // Each image on the transparent colour, and masked for drawing.
  std::array<std::unique_ptr<TBitmap>, 4> FImages;
  std::array<std::unique_ptr<TImageList>, 4> FMasked;
  std::array<std::unique_ptr<TImageList>, 4> FShadows;
};

// Where a button's glyph and caption go in Client: by Layout, Margin (-1
// centres the pair) and Spacing (-1 spreads them evenly).
struct TButtonLayoutResult
{
  TPoint GlyphPos;
  TRect TextBounds;
};
TButtonLayoutResult CalcButtonLayout(const TRect &Client, TSize GlyphSize, TSize TextSize,
                                     TButtonLayout Layout, int Margin, int Spacing);

} // namespace nv
