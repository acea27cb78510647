// A picture drawn with the colour of its bottom-left pixel left out, as the
// platform draws a transparent bitmap: the binding of the notebook, the
// pieces and thumb of the picture slider.
#pragma once

#include "platform/gui/ImgList.h"

namespace nv {

class TBitmap;
class TCanvas;
class TGraphic;

class TTransparentImage
{
public:
  TTransparentImage();
  TTransparentImage(TTransparentImage &&) = default;
  TTransparentImage &operator=(TTransparentImage &&) = default;

  // A copy of the bitmap.
  void Assign(TBitmap &Source);
  // The graphic as drawn on a white bitmap of its size; nullptr or an empty
  // graphic clears.
  void Assign(const TGraphic *Source);
  void Clear();
  bool Empty() const { return FImages->Count() == 0; }
  int Width() const { return Empty() ? 0 : FImages->Width(); }
  int Height() const { return Empty() ? 0 : FImages->Height(); }
  // Draws the picture with its top-left at (X, Y); nothing when empty.
  void Draw(TCanvas &Canvas, int X, int Y) const;

private:
  std::unique_ptr<TImageList> FImages;
};

} // namespace nv
