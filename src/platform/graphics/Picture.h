// Pictures held by documents: a TPicture owns one graphic, a bitmap (BMP
// file), an icon (ICO file), a JPEG or GIF image, or a metafile (EMF or
// placeable WMF). Each graphic loads from its own file format; the raster
// kinds decode into an RGBA pixel buffer, a metafile keeps its bytes and the
// size it states (it is drawn elsewhere).
//
// Every decoder treats its bytes as hostile: sizes, offsets and counts are
// checked against the data and against the limits below, and bad data raises
// EInvalidGraphic with a message. No picture grows beyond the limits, and
// uncompressed pixels must be present before they are allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

namespace nv {

class TStream;

// Picture data that cannot be decoded.
class EInvalidGraphic : public Exception
{
public:
  using Exception::Exception;
};

// Bounds for decoded pictures: a side and a total pixel count.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr int64_t kMaxPicturePixels = int64_t(1) << 25;
// The most bytes a graphic takes from a stream.
inline constexpr int64_t kMaxPictureBytes = int64_t(256) << 20;

// Raises EInvalidGraphic unless width x height is a picture we decode.
void CheckPictureSize(int64_t width, int64_t height, const char *what);

// Decoded pixels, rows top first, each pixel 0xAARRGGBB (not premultiplied).
class TRgbaBuffer
{
public:
  TRgbaBuffer() = default;
  // width x height pixels of value fill; the size is checked.
  TRgbaBuffer(int width, int height, uint32_t fill = 0);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FPixels.empty(); }
  // The pixel at (x, y); 0 outside the buffer.
  uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, uint32_t value);
  uint32_t *Row(int y) { return FPixels.data() + size_t(y) * size_t(FWidth); }
  const uint32_t *Row(int y) const { return FPixels.data() + size_t(y) * size_t(FWidth); }

private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint32_t> FPixels;
};

constexpr uint32_t MakeArgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
  return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

enum class TGraphicKind
{
  Bitmap,
  Gif,
  Jpeg,
  Icon,
  Metafile
};

// One picture in its own file format.
class TGraphic
{
public:
  virtual ~TGraphic() = default;

  virtual TGraphicKind Kind() const = 0;
  virtual std::unique_ptr<TGraphic> Clone() const = 0;
  // Decodes a whole file image; on an error the graphic is left empty.
  virtual void LoadFromBytes(std::span<const uint8_t> bytes) = 0;
  // Reads the stream from its position to its end (at most kMaxPictureBytes).
  void LoadFromStream(TStream &stream);

  // Pixel size for the layout (metafiles: the stated size at 96 pixels per inch).
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const = 0;
};

// The raster kinds: the decoded pixels.
class TRasterGraphic : public TGraphic
{
public:
  void LoadFromBytes(std::span<const uint8_t> bytes) override;
  int Width() const override { return FImage.Width(); }
  int Height() const override { return FImage.Height(); }
  bool Empty() const override { return FImage.Empty(); }
  const TRgbaBuffer &Image() const { return FImage; }

protected:
  virtual TRgbaBuffer Decode(std::span<const uint8_t> bytes) const = 0;

  TRgbaBuffer FImage;
};

// The decoders of the raster kinds (PictureBmp, PictureJpeg, PictureGif).
TRgbaBuffer DecodeBmpFile(std::span<const uint8_t> bytes);
// The image nearest the standard 32 x 32 icon size, the deepest among equals.
TRgbaBuffer DecodeIcoFile(std::span<const uint8_t> bytes);
TRgbaBuffer DecodeJpegFile(std::span<const uint8_t> bytes);
// The first frame on its logical screen.
TRgbaBuffer DecodeGifFile(std::span<const uint8_t> bytes);

template <TGraphicKind K, TRgbaBuffer (*Decoder)(std::span<const uint8_t>)>
class TRasterGraphicOf final : public TRasterGraphic
{
public:
  TGraphicKind Kind() const override { return K; }
  std::unique_ptr<TGraphic> Clone() const override
  {
    return std::make_unique<TRasterGraphicOf>(*this);
  }

protected:
  TRgbaBuffer Decode(std::span<const uint8_t> bytes) const override { return Decoder(bytes); }
};

// A BMP file (with its "BM" file header), an ICO file, a JPEG and a GIF file.
using TBitmapImage = TRasterGraphicOf<TGraphicKind::Bitmap, DecodeBmpFile>;
using TIcon = TRasterGraphicOf<TGraphicKind::Icon, DecodeIcoFile>;
using TJPEGImage = TRasterGraphicOf<TGraphicKind::Jpeg, DecodeJpegFile>;
using TGIFImage = TRasterGraphicOf<TGraphicKind::Gif, DecodeGifFile>;

// An enhanced metafile or a placeable Windows metafile: the bytes and the
// size stated in the header (frame or bounding box).
class TMetafile : public TGraphic
{
public:
  TGraphicKind Kind() const override { return TGraphicKind::Metafile; }
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TMetafile>(*this); }
  void LoadFromBytes(std::span<const uint8_t> bytes) override;
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  bool Empty() const override { return FData.empty(); }

  bool Enhanced() const { return FEnhanced; }
  // Stated size in hundredths of a millimetre.
  int MMWidth() const { return FMMWidth; }
  int MMHeight() const { return FMMHeight; }
  const std::vector<uint8_t> &Data() const { return FData; }

private:
  std::vector<uint8_t> FData;
  bool FEnhanced = false;
  int FMMWidth = 0;
  int FMMHeight = 0;
  int FWidth = 0;
  int FHeight = 0;
};

std::unique_ptr<TGraphic> CreateGraphic(TGraphicKind kind);

// The holder of one graphic (or none). OnChange runs after the graphic is
// replaced, cleared or assigned.
class TPicture : public TPersistent
{
public:
  TPicture() = default;

  const TGraphic *Graphic() const { return FGraphic.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  void Clear() { SetGraphic(nullptr); }
  // Decodes a graphic of kind from bytes and takes it; on an error the
  // picture is left empty and the error passes on.
  void LoadGraphic(TGraphicKind kind, std::span<const uint8_t> bytes);

  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }
  bool Empty() const { return !FGraphic || FGraphic->Empty(); }

  // From another picture: a copy of its graphic.
  void Assign(const TPersistent &Source) override;

  TNotifyEvent OnChange;

private:
  void Changed();

  std::unique_ptr<TGraphic> FGraphic;
};

} // namespace nv
