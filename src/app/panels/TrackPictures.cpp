#include "app/panels/TrackPictures.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "components/controls/KaImageTrack.h"
#include "platform/graphics/Picture.h"
#include "render/NvObjectPictures.h"

namespace nv {
namespace {

// Pixels drawn by a function of the position across (A) and along (L) the
// track, on the colour left out; Along and Across are the picture's sizes.
template <class F>
void DrawPixels(TPicture &Picture, bool Horizontal, int Across, int Along, F Pixel)
{
  const std::uint32_t Key = MakeArgb(255, 0, 255);
  const int Width = Horizontal ? Along : Across;
  const int Height = Horizontal ? Across : Along;
  TRgbaBuffer Pixels(Width, Height, Key);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      if (const std::uint32_t P = Horizontal ? Pixel(Y, X) : Pixel(X, Y))
        Pixels.SetPixel(X, Y, P);
  Picture.SetGraphic(std::make_unique<TPixelGraphic>(std::move(Pixels)));
}

} // namespace

void DrawTrackPictures(TKaImageTrack &Track, int Breadth, int ThumbLength)
{
  const bool Horizontal = Track.Orientation() == toHorizontal;
  const int Groove = 4;
  const int Left = (Breadth - Groove) / 2;
  auto Piece = [&](int A, int) -> std::uint32_t {
    if (A < Left || A >= Left + Groove)
      return 0;
    if (A == Left)
      return MakeArgb(120, 126, 134);
    if (A == Left + Groove - 1)
      return MakeArgb(250, 250, 252);
    return MakeArgb(196, 202, 210);
  };
  DrawPixels(Track.FirstTrackPicture(), Horizontal, Breadth, 2, Piece);
  DrawPixels(Track.CenterTrackPicture(), Horizontal, Breadth, 8, Piece);
  DrawPixels(Track.LastTrackPicture(), Horizontal, Breadth, 2, Piece);
  const std::uint32_t Faces[] = {MakeArgb(92, 120, 160), MakeArgb(120, 156, 206),
                                 MakeArgb(92, 120, 160), MakeArgb(170, 170, 170)};
  // The four looks stand side by side along the strip's width: across the
  // track when it is vertical, along it when it is horizontal.
  const int Across = Horizontal ? Breadth : 4 * Breadth;
  const int Along = Horizontal ? 4 * ThumbLength : ThumbLength;
  DrawPixels(Track.ButtonPicture(), Horizontal, Across, Along, [&](int A, int L) -> std::uint32_t {
    const int Look = Horizontal ? L / ThumbLength : A / Breadth;
    const int LA = A % Breadth;
    const int LL = L % ThumbLength;
    const bool Corner = (LA == 0 || LA == Breadth - 1) && (LL == 0 || LL == ThumbLength - 1);
    if (Corner)
      return 0;
    if (LA == 0 || LL == 0)
      return MakeArgb(235, 238, 242);
    if (LA == Breadth - 1 || LL == ThumbLength - 1)
      return MakeArgb(60, 64, 70);
    if (LL == ThumbLength / 2)
      return MakeArgb(235, 238, 242);
    return Faces[Look];
  });
  Track.SetButtonWidth(static_cast<unsigned>(Horizontal ? ThumbLength : Breadth));
  Track.SetButtonHeight(static_cast<unsigned>(Horizontal ? Breadth : ThumbLength));
  Track.SetLeftOffset(ThumbLength / 2);
  Track.SetRightOffset(ThumbLength / 2);
}

} // namespace nv
