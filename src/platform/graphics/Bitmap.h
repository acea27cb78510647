// An off-screen picture with a canvas: 32 bits a pixel, white when made or
// grown (what it held stays at the top-left).
#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsTypes.h"

#include <memory>
#include <string>

namespace nv {

// The storage is always 32 bits a pixel; the format is kept as told.
enum TPixelFormat
{
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit,
  pfCustom
};

class TBitmap
{
public:
  TBitmap();
  TBitmap(int Width, int Height);
  TBitmap(const TBitmap &) = delete;
  TBitmap &operator=(const TBitmap &) = delete;
  ~TBitmap();

  int Width() const;
  int Height() const;
  void SetWidth(int Value) { SetSize(Value, Height()); }
  void SetHeight(int Value) { SetSize(Width(), Value); }
  // Raises an exception above 32767 pixels a side or 2^28 pixels in all.
  void SetSize(int Width, int Height);
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value) { FPixelFormat = Value; }

  TCanvas &Canvas();

  // A pixel as $00BBGGRR; raises Exception outside the bitmap.
  TColor Pixel(int X, int Y) const;
  void SetPixel(int X, int Y, TColor Color);

  // Writes the picture as PNG; raises an exception when it cannot.
  void SaveToFile(const std::string &FileName) const;

private:
  friend class TBitmapAccess;
  struct TImpl;
  std::unique_ptr<TImpl> F;
  TPixelFormat FPixelFormat = pf32bit;
};

} // namespace nv
