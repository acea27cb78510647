// Glyph images: filled once per face, glyph, scale and colour, then copied.
#include "platform/graphics/GlyphImages.h"

#include "platform/graphics/FontFaces.h"

#include <QPainter>

#include <cmath>
#include <functional>

namespace nv {

namespace {

// About two thousand glyphs of a page's sizes, each a few kilobytes.
constexpr std::size_t SharedByteLimit = std::size_t(16) << 20;

// The outline filled as the canvas fills text: anti-aliased, scaled from font
// units, with the origin on a whole pixel so that copying the image to a
// whole-pixel pen position lands every pixel where the fill would.
TGlyphImage Render(TFontFace &Face, std::uint32_t Glyph, double ScaleX, double ScaleY, QRgb Color)
{
  TGlyphImage G;
  const QPainterPath &Path = Face.GlyphPath(Glyph);
  if (Path.isEmpty())
    return G;
  const QRectF Box = Path.boundingRect();
  const double X1 = Box.left() * ScaleX, X2 = Box.right() * ScaleX;
  const double Y1 = Box.top() * ScaleY, Y2 = Box.bottom() * ScaleY;
  const double Side = TGlyphImageCache::MaxSide;
  // A pixel of room on every side for the anti-aliased edge.
  const double Left = std::floor(std::min(X1, X2)) - 1, Right = std::ceil(std::max(X1, X2)) + 1;
  const double Top = std::floor(std::min(Y1, Y2)) - 1, Bottom = std::ceil(std::max(Y1, Y2)) + 1;
  if (!(Right - Left <= Side && Bottom - Top <= Side)) { // also for NaN
    G.Oversized = true;
    return G;
  }
  QImage Image(int(Right - Left), int(Bottom - Top), QImage::Format_ARGB32_Premultiplied);
  Image.fill(Qt::transparent);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing, true);
  P.translate(-Left, -Top);
  P.scale(ScaleX, ScaleY);
  P.fillPath(Path, QColor(Color));
  P.end();
  G.Image = std::move(Image);
  G.Offset = QPoint(int(Left), int(Top));
  return G;
}

std::size_t Mix(std::size_t Seed, std::size_t Value)
{
  return Seed ^ (Value + 0x9e3779b97f4a7c15ULL + (Seed << 6) + (Seed >> 2));
}

} // namespace

TGlyphImageCache &TGlyphImageCache::Shared()
{
  // Never destroyed: its images must not outlive the toolkit at exit.
  static TGlyphImageCache *Cache = new TGlyphImageCache(SharedByteLimit);
  return *Cache;
}

std::size_t TGlyphImageCache::THash::operator()(const TKey &Key) const
{
  // Zero added so that -0.0 hashes as 0.0, which it equals.
  std::size_t H = std::hash<const void *>()(Key.Face);
  H = Mix(H, Key.Glyph);
  H = Mix(H, std::hash<double>()(Key.ScaleX + 0.0));
  H = Mix(H, std::hash<double>()(Key.ScaleY + 0.0));
  return Mix(H, Key.Color);
}

const TGlyphImage &TGlyphImageCache::Find(TFontFace &Face, std::uint32_t Glyph, double ScaleX,
                                          double ScaleY, QRgb Color)
{
  const TKey Key{&Face, Glyph, ScaleX, ScaleY, Color};
  if (const auto It = FIndex.find(Key); It != FIndex.end()) {
    FEntries.splice(FEntries.begin(), FEntries, It->second);
    return It->second->Glyph;
  }
  FEntries.push_front(TEntry{Key, Render(Face, Glyph, ScaleX, ScaleY, Color)});
  FIndex.emplace(Key, FEntries.begin());
  const auto Cost = [](const TEntry &E) {
    return EntryBytes + std::size_t(E.Glyph.Image.sizeInBytes());
  };
  FBytes += Cost(FEntries.front());
  while (FBytes > FByteLimit && FEntries.size() > 1) {
    FBytes -= Cost(FEntries.back());
    FIndex.erase(FEntries.back().Key);
    FEntries.pop_back();
  }
  return FEntries.front().Glyph;
}

} // namespace nv
