/*
 * Draws a picture by formula and returns it as the bytes of a bitmap file. For each pixel, PixelAt
 * picks a colour: above the body's top edge InFigure decides between the figure and plain paper,
 * below it Ink lays staff, notes and rule over a gradient. Both are asked about the pixel's
 * centre, half a unit in from its corner. The pixels follow a header that is written field by
 * field in little-endian order.
 */
#include "programfiles/AboutPicture.h"

#include "app/about/AboutOutline.h"

#include <algorithm>
#include <cmath>

namespace nv::programfiles {
namespace {

struct TRgb
{
  double R, G, B;
};

// Goes linearly from A at T = 0 to B at T = 1. Callers keep T within 0..1, which holds the
// channels in 0..255 for the conversion to bytes.
TRgb Mix(TRgb A, TRgb B, double T)
{
  return {A.R + (B.R - A.R) * T, A.G + (B.G - A.G) * T, A.B + (B.B - A.B) * T};
}

constexpr TRgb Paper{246, 248, 252};
constexpr TRgb Sky{176, 196, 230};
constexpr TRgb Navy{24, 40, 96};
constexpr TRgb Gold{214, 168, 64};

// Nonzero winding of the figure around the pixel's centre.
bool InFigure(double X, double Y)
{
  // Counts the edges that cross the horizontal ray to the right of the point, up and down with
  // opposite signs. Each edge includes only its end with the smaller Y, so a corner shared by two
  // edges is not counted twice and level edges do not count. The modulo joins the last point to
  // the first.
  int Winding = 0;
  const auto &P = AboutFigure;
  for (std::size_t I = 0; I < P.size(); ++I) {
    const TOutlinePoint A = P[I];
    const TOutlinePoint B = P[(I + 1) % P.size()];
    const double Side = (B.X - A.X) * (Y - A.Y) - (X - A.X) * (B.Y - A.Y);
    if (A.Y <= Y && B.Y > Y && Side > 0)
      ++Winding;
    else if (A.Y > Y && B.Y <= Y && Side < 0)
      --Winding;
  }
  return Winding != 0;
}

// How much ink of the staff, its notes and the rule covers a body pixel
// (0..1), with soft edges.
double Ink(double X, double Y)
{
  // Add takes a distance in pixels from a shape's edge: up to 0.2 is full ink, 0.7 is half, 1.2
  // and more is none. The maximum keeps overlapping shapes from adding up.
  double Coverage = 0;
  auto Add = [&](double Distance) {
    Coverage = std::max(Coverage, std::clamp(1.2 - Distance, 0.0, 1.0));
  };
  // Five staff lines across the upper body, fading out to the left.
  const double Fade = std::clamp((X - 150) / 250, 0.0, 1.0);
  // Fading works by stretching the distance. Pixel centres lie at least 0.5 from these
  // whole-numbered lines, so the numerator stays at 0.1 or more: at X = 190 the fade is 0.16, the
  // distance 0.625 and the ink 0.575. A line at a half coordinate would make the numerator
  // negative and come out solid instead of fading.
  for (int Line = 0; Line < 5; ++Line)
    Add((std::abs(Y - (112 + Line * 9)) - 0.4) / std::max(Fade, 0.01));
  // A rising phrase of quarter notes.
  const int Steps[] = {0, 1, 2, 3, 4, 3};
  for (int N = 0; N < 6; ++N) {
    const double Cx = 290 + N * 42;
    const double Cy = 148 - Steps[N] * 4.5 - 4;
    // Dividing by the half axes puts the note head's edge at radius 1; the factor 4.5 below turns
    // the excess back into roughly pixels.
    const double Dx = (X - Cx) / 6.2, Dy = (Y - Cy) / 4.4;
    const double Rx = Dx * 0.94 + Dy * 0.34, Ry = -Dx * 0.34 + Dy * 0.94;
    Add((std::sqrt(Rx * Rx + Ry * Ry) - 1) * 4.5);
    if (Y <= Cy && Y >= Cy - 30)
      Add(std::abs(X - (Cx + 5.5)) - 0.3);
  }
  // A thin rule over the contact lines.
  if (X >= 24 && X <= 553)
    Add(std::abs(Y - 430) - 0.2);
  return Coverage;
}

TRgb PixelAt(int X, int Y)
{
  // The figure runs from gold at the top row to navy at row 79 and stays navy below that.
  if (Y < AboutBodyTop)
    return InFigure(X + 0.5, Y + 0.5) ? Mix(Navy, Gold, std::clamp((79.0 - Y) / 79, 0.0, 1.0))
                                      : Paper;
  const double T = double(Y - AboutBodyTop) / (AboutPictureHeight - AboutBodyTop);
  return Mix(Mix(Paper, Sky, T), Navy, Ink(X + 0.5, Y + 0.5) * 0.85);
}

void Put32(std::vector<uint8_t> &Out, uint32_t V)
{
  for (int I = 0; I < 4; ++I)
    Out.push_back(uint8_t(V >> (8 * I)));
}

void Put16(std::vector<uint8_t> &Out, uint16_t V)
{
  Out.push_back(uint8_t(V));
  Out.push_back(uint8_t(V >> 8));
}

} // namespace

std::vector<uint8_t> AboutPictureFile()
{
  const int W = AboutPictureWidth, H = AboutPictureHeight;
  // Bitmap rows are padded to a multiple of four bytes: 577 pixels take 1731 bytes, so a row has
  // 1732.
  const uint32_t RowBytes = (uint32_t(W) * 3 + 3) & ~3u;
  const uint32_t PixelBytes = RowBytes * uint32_t(H);
  std::vector<uint8_t> Out;
  Out.reserve(54 + PixelBytes);
  Out.push_back('B');
  Out.push_back('M');
  Put32(Out, 54 + PixelBytes);
  Put32(Out, 0);
  // The pixels start after the 14-byte file header and the 40-byte info header.
  Put32(Out, 54);
  Put32(Out, 40);
  Put32(Out, uint32_t(W));
  Put32(Out, uint32_t(H)); // bottom-up rows
  Put16(Out, 1);
  Put16(Out, 24);
  Put32(Out, 0);
  Put32(Out, PixelBytes);
  Put32(Out, 2835); // 72 dots an inch
  Put32(Out, 2835);
  Put32(Out, 0);
  Put32(Out, 0);
  for (int Y = H - 1; Y >= 0; --Y) {
    for (int X = 0; X < W; ++X) {
      const TRgb C = PixelAt(X, Y);
      // The format stores blue first, then green and red.
      Out.push_back(uint8_t(std::lround(C.B)));
      Out.push_back(uint8_t(std::lround(C.G)));
      Out.push_back(uint8_t(std::lround(C.R)));
    }
    Out.resize(Out.size() + (RowBytes - uint32_t(W) * 3), 0);
  }
  return Out;
}

} // namespace nv::programfiles
