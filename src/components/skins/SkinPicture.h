// A picture of a skin: a bitmap that may be empty, copied by value, drawn
// whole, tiled, as one frame of a strip, or with its bottom-left colour left
// out.
#pragma once

#include <functional>
#include <memory>

namespace nv {

class TBitmap;
class TCanvas;
class TGraphic;

class TSkinPicture
{
public:
  TSkinPicture();
  ~TSkinPicture();
  TSkinPicture(const TSkinPicture &) = delete;
  TSkinPicture &operator=(const TSkinPicture &) = delete;

  bool Empty() const { return !FBitmap; }
  int Width() const;
  int Height() const;
  // The bitmap (nullptr: empty); the picture keeps its own copy of what it is given.
  const TBitmap *Bitmap() const { return FBitmap.get(); }
  void Assign(const TSkinPicture &Source);
  void Assign(const TBitmap &Source);
  // The graphic drawn on a white bitmap of its size.
  void Assign(const TGraphic &Source);
  void Clear();

  // The picture with its top-left at (X, Y).
  void Draw(TCanvas &Canvas, int X, int Y) const;
  // Copies side by side from (X, Y) while they start left of Right and above
  // Bottom, each whole (the last ones may reach past): as one Draw per copy.
  void DrawTiled(TCanvas &Canvas, int X, int Y, int Right, int Bottom) const;
  // The part of width Width starting at SourceX, at (X, Y); with Transparent
  // the colour of the part's bottom-left pixel is left out.
  void DrawPart(TCanvas &Canvas, int X, int Y, int SourceX, int Width, int Height,
                bool Transparent) const;

  // Called after every change.
  std::function<void()> OnChange;

private:
  void Changed();
  std::unique_ptr<TBitmap> FBitmap;
};

} // namespace nv
