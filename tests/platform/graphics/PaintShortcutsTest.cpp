// The bitmap canvas's shortcuts for what pages are mostly made of (glyphs
// copied from kept images, lines along an axis and boxes filled as whole
// pixels) against the general outline filling that they stand in for.
#include <gtest/gtest.h>

#include "MusicFontSupport.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nv {
namespace {

// The largest difference of a colour channel between two bitmaps of one size.
int LargestDifference(const TBitmap &A, const TBitmap &B)
{
  int Largest = 0;
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X) {
      const TColor P = A.Pixel(X, Y), Q = B.Pixel(X, Y);
      Largest =
          std::max({Largest, std::abs(GetRValue(P) - GetRValue(Q)),
                    std::abs(GetGValue(P) - GetGValue(Q)), std::abs(GetBValue(P) - GetBValue(Q))});
    }
  return Largest;
}

int InkedPixels(const TBitmap &B)
{
  int N = 0;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X)
      N += B.Pixel(X, Y) != clWhite;
  return N;
}

struct TTextCase
{
  const char *Face;
  int Height; // pixels, negative: the em
  TFontStyles Style;
  int Width;
  TColor Color;
  std::string Text;
};

void Write(TCanvas &C, const TTextCase &K, int X, int Y)
{
  C.Font().SetName(K.Face);
  C.Font().SetHeight(K.Height);
  C.Font().SetStyle(K.Style);
  C.Font().SetWidth(K.Width);
  C.Font().SetColor(K.Color);
  C.Brush().SetStyle(bsClear);
  C.SetTextAlign(TA_BASELINE);
  C.TextOut(X, Y, K.Text);
}

// The text filled as outlines: a world transform that scales by 1e-11
// leaves every pixel where it was, but is no whole-pixel move, so the canvas
// fills the glyphs' outlines instead of copying their images.
void WriteAsOutlines(TBitmap &B, const TTextCase &K, int X, int Y)
{
  TXForm Almost;
  Almost.eM11 = 1 + 1e-11;
  B.Canvas().SetWorldTransform(Almost);
  Write(B.Canvas(), K, X, Y);
  B.Canvas().ResetWorldTransform();
}

TEST(PaintShortcuts, CopiedGlyphsAreTheFilledOutlinesPixelForPixel)
{
  ASSERT_TRUE(test::MusicFontsLoaded()) << test::MusicFontsProblem();
  const std::vector<int> &Codes = test::MusicCodes();
  ASSERT_GT(Codes.size(), 40u);
  // Four glyphs of the font, one of them twice.
  const std::string Heads = {char(Codes[3]), char(Codes[17]), char(Codes[3]), char(Codes[40])};
  const TTextCase Cases[] = {
      {"Arial", -24, {}, 0, clBlack, "Hag fiW"},
      {"Times New Roman", -15, {fsBold, fsItalic}, 0, clBlack, "fij, AV."},
      {"Courier New", -13, {}, 4, clRed, "stretched"},
      {"Arial", 30, {}, 0, clBlue, "Cell"},
      {MusicFaceName, -24, {}, 0, clBlack, Heads},
      {MusicFaceName, -37, {}, 0, 0x336699, Heads},
      {JazzMusicFaceName, -24, {}, 0, clBlack, Heads},
      // Glyphs too large to keep as images are filled as outlines anyway.
      {"Arial", -320, {}, 0, clBlack, "Wg"},
  };
  for (const TTextCase &K : Cases) {
    const int Width = 420, Height = K.Height < -100 ? 420 : 90;
    TBitmap Copied(Width, Height), Filled(Width, Height);
    // Twice, so the second draws from kept images; also off the left edge.
    Write(Copied.Canvas(), K, 7, Height * 2 / 3);
    Write(Copied.Canvas(), K, 7, Height * 2 / 3);
    Write(Copied.Canvas(), K, -5, Height / 3);
    WriteAsOutlines(Filled, K, 7, Height * 2 / 3);
    WriteAsOutlines(Filled, K, 7, Height * 2 / 3);
    WriteAsOutlines(Filled, K, -5, Height / 3);
    EXPECT_GT(InkedPixels(Copied), 50) << K.Face << " " << K.Text;
    // Grey levels may differ by rounding, never by a shape or a position. A
    // long slanted edge of a large outline moves a little under the
    // tiny scale itself.
    const int Tolerance = K.Height < -100 ? 8 : 2;
    EXPECT_LE(LargestDifference(Copied, Filled), Tolerance) << K.Face << " " << K.Text;
  }
}

TEST(PaintShortcuts, KeptGlyphsStayRightThroughManySizesAndColours)
{
  // Enough sizes and colours that the oldest images are given up and made
  // again: the first text drawn again is the same as the first time.
  const TTextCase First{"Arial", -20, {}, 0, clBlack, "Ragged"};
  TBitmap Before(300, 60), After(300, 60), Scratch(600, 300);
  Write(Before.Canvas(), First, 5, 40);
  const TColor Colours[] = {clBlack, clRed, clGreen, clBlue};
  for (int Size = 6; Size <= 250; Size += 4)
    for (TColor Colour : Colours)
      Write(Scratch.Canvas(), TTextCase{"Arial", -Size, {}, 0, Colour, "WMQ@"}, 0, 250);
  Write(After.Canvas(), First, 5, 40);
  EXPECT_EQ(LargestDifference(Before, After), 0);
  EXPECT_GT(InkedPixels(After), 100);
}

// Draws through Paint on a fresh bitmap, with smoothing as given.
template <typename F> std::unique_ptr<TBitmap> Painted(bool Smooth, F Paint)
{
  auto B = std::make_unique<TBitmap>(40, 40);
  B->Canvas().SetAntialias(Smooth);
  Paint(B->Canvas());
  return B;
}

TEST(PaintShortcuts, AxisLinesAreTheirStrokedOutlines)
{
  // LineTo takes the shortcut; a polyline of the same two points is always
  // stroked. Both directions, odd and even widths, with and without
  // smoothing, whole-pixel and half-pixel edges.
  struct Case
  {
    TPoint From, To;
  } Cases[] = {{{3, 10}, {35, 10}}, {{35, 10}, {3, 10}}, {{20, 2}, {20, 37}},
               {{20, 37}, {20, 2}}, {{5, 5}, {6, 5}},    {{5, 5}, {5, 4}}};
  for (const Case &K : Cases)
    for (int Width : {0, 1, 2, 3, 4, 7})
      for (bool Smooth : {true, false}) {
        const auto Setup = [&](TCanvas &C) {
          C.Pen().SetWidth(Width);
          C.Pen().SetColor(clNavy);
        };
        const auto Line = Painted(Smooth, [&](TCanvas &C) {
          Setup(C);
          C.MoveTo(K.From.X, K.From.Y);
          C.LineTo(K.To.X, K.To.Y);
        });
        const auto Stroked = Painted(Smooth, [&](TCanvas &C) {
          Setup(C);
          const TPoint Ends[] = {K.From, K.To};
          C.Polyline(Ends);
        });
        EXPECT_GT(InkedPixels(*Line), 0);
        EXPECT_EQ(LargestDifference(*Line, *Stroked), 0)
            << K.From.X << "," << K.From.Y << " -> " << K.To.X << "," << K.To.Y << " width "
            << Width << (Smooth ? " smooth" : "");
      }
}

TEST(PaintShortcuts, BoxesAreTheirFilledOutlines)
{
  // FillRect, a four-corner polygon and a rectangle without a pen take the
  // shortcut; a polygon that repeats its first corner is filled as an
  // outline. Also under a viewport origin and a world transform that moves
  // by whole and by half pixels (the shortcut only for the whole).
  const TRect Box{6, 9, 31, 22};
  const TPoint Corners[] = {{6, 9}, {31, 9}, {31, 22}, {6, 22}, {6, 9}};
  const std::vector<TPoint> Clockwise(Corners, Corners + 4);
  const std::vector<TPoint> Upright = {{6, 9}, {6, 22}, {31, 22}, {31, 9}};
  for (double Shift : {0.0, 3.0, 0.5})
    for (bool Smooth : {true, false}) {
      const auto Setup = [&](TCanvas &C) {
        C.SetViewportOrgEx(2, -3);
        TXForm Move;
        Move.eDx = Shift;
        Move.eDy = Shift;
        C.SetWorldTransform(Move);
        C.Pen().SetStyle(psClear);
        C.Brush().SetColor(clMaroon);
      };
      const auto Outline = Painted(Smooth, [&](TCanvas &C) {
        Setup(C);
        C.Polygon(Corners);
      });
      const std::vector<std::pair<const char *, std::function<void(TCanvas &)>>> Shortcuts = {
          {"FillRect", [&](TCanvas &C) { C.FillRect(Box); }},
          {"Rectangle", [&](TCanvas &C) { C.Rectangle(Box); }},
          {"polygon", [&](TCanvas &C) { C.Polygon(Clockwise); }},
          {"upright polygon", [&](TCanvas &C) { C.Polygon(Upright); }},
      };
      for (const auto &[Name, Draw] : Shortcuts) {
        const auto B = Painted(Smooth, [&](TCanvas &C) {
          Setup(C);
          Draw(C);
        });
        EXPECT_GT(InkedPixels(*B), 0) << Name;
        EXPECT_EQ(LargestDifference(*B, *Outline), 0)
            << Name << " shifted " << Shift << (Smooth ? " smooth" : "");
      }
    }
}

} // namespace
} // namespace nv
