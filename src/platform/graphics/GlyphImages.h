// Internal to the graphics layer (includes the toolkit): glyphs filled once
// as anti-aliased images and kept, so text on a raster device is copied
// rather than filled outline by outline. An image is the glyph's outline
// filled exactly as the canvas fills it, at a whole-pixel origin, so drawing
// it at a whole-pixel pen position gives the same pixels as filling the
// outline there. Bounded by the bytes of the images kept (least recently used
// go first). Like the faces, for the main thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

namespace nv {

class TFontFace;

// A glyph filled in one colour at one scale: Image's top-left pixel lies at
// Offset from the glyph's origin (the pen position on the baseline). A glyph
// without an outline has a null image; one too large to keep is Oversized
// (and has no image either).
struct TGlyphImage
{
  QImage Image;
  QPoint Offset;
  bool Oversized = false;
};

class TGlyphImageCache
{
public:
  // The cache that the canvases share.
  static TGlyphImageCache &Shared();

  explicit TGlyphImageCache(std::size_t ByteLimit) : FByteLimit(ByteLimit) {}

  // The glyph of Face scaled by ScaleX and ScaleY from font units to pixels,
  // filled in Color (Oversized: fill the outline instead). The answer stays
  // valid until the next call.
  const TGlyphImage &Find(TFontFace &Face, std::uint32_t Glyph, double ScaleX, double ScaleY,
                          QRgb Color);

  std::size_t Bytes() const { return FBytes; }
  std::size_t Count() const { return FEntries.size(); }

  // The largest glyph image kept, in pixels either way.
  static constexpr int MaxSide = 256;
  // What each entry costs besides its pixels (the bookkeeping).
  static constexpr std::size_t EntryBytes = 128;

private:
  struct TKey
  {
    const TFontFace *Face;
    std::uint32_t Glyph;
    double ScaleX;
    double ScaleY;
    QRgb Color;
    friend bool operator==(const TKey &, const TKey &) = default;
  };
  struct THash
  {
    std::size_t operator()(const TKey &Key) const;
  };
  struct TEntry
  {
    TKey Key;
    TGlyphImage Glyph;
  };
  using TList = std::list<TEntry>;

  std::size_t FByteLimit;
  std::size_t FBytes = 0;
  TList FEntries; // the most recently used first
  std::unordered_map<TKey, TList::iterator, THash> FIndex;
};

} // namespace nv
