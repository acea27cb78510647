#include <gtest/gtest.h>

#include "MusicFontSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "support/TestPaths.h"

#include <algorithm>
#include <filesystem>

namespace nv {
namespace {

// The box of the pixels that differ from white, or an empty rectangle.
TRect Ink(const TBitmap &B, const TRect &Within)
{
  TRect R{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int Y = Within.Top; Y < Within.Bottom; ++Y)
    for (int X = Within.Left; X < Within.Right; ++X)
      if (B.Pixel(X, Y) != clWhite) {
        R.Left = std::min(R.Left, X);
        R.Top = std::min(R.Top, Y);
        R.Right = std::max(R.Right, X + 1);
        R.Bottom = std::max(R.Bottom, Y + 1);
      }
  return R.Left == INT32_MAX ? TRect{} : R;
}

TRect Whole(const TBitmap &B)
{
  return TRect{0, 0, B.Width(), B.Height()};
}

std::vector<TColor> Pixels(const TBitmap &B, const TRect &R)
{
  std::vector<TColor> P;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X)
      P.push_back(B.Pixel(X, Y));
  return P;
}

TEST(TRecordingCanvas, KeepsEachCallWithTheStateItDrewWith)
{
  TRecordingCanvas C;
  C.Pen().SetColor(clBlue);
  C.Pen().SetWidth(2);
  C.MoveTo(1, 2);
  C.LineTo(30, 2);
  C.Brush().SetColor(clYellow);
  C.FillRect(Rect(5, 6, 7, 8));
  C.Font().SetName("Arial");
  C.Font().SetSize(10);
  C.Font().SetColor(clRed);
  C.Brush().SetStyle(bsClear);
  C.SetTextAlign(TA_BASELINE);
  C.TextOut(40, 50, "Fine");
  // Nothing is drawn by a clear pen, a clear brush or an empty rectangle.
  C.Pen().SetStyle(psClear);
  C.LineTo(0, 0);
  C.FillRect(Rect(0, 0, 10, 10));
  C.Brush().SetColor(clGreen);
  C.FillRect(Rect(10, 10, 10, 20));

  const auto &R = C.Records();
  ASSERT_EQ(R.size(), 3u);
  EXPECT_EQ(R[0].Kind, TCanvasRecordKind::Line);
  EXPECT_EQ((TRect{R[0].X1, R[0].Y1, R[0].X2, R[0].Y2}), Rect(1, 2, 30, 2));
  EXPECT_EQ(R[0].Color, clBlue);
  EXPECT_EQ(R[0].Pen.Width, 2);
  EXPECT_EQ(R[1].Kind, TCanvasRecordKind::FillRect);
  EXPECT_EQ((TRect{R[1].X1, R[1].Y1, R[1].X2, R[1].Y2}), Rect(5, 6, 7, 8));
  EXPECT_EQ(R[1].Color, clYellow);
  EXPECT_EQ(R[2].Kind, TCanvasRecordKind::Text);
  EXPECT_EQ(R[2].Text, "Fine");
  EXPECT_EQ(R[2].X1, 40);
  EXPECT_EQ(R[2].Y1, 50);
  EXPECT_EQ(R[2].Color, clRed);
  EXPECT_EQ(R[2].Font.Name, "Arial");
  EXPECT_EQ(R[2].Font.Height, -13);
  EXPECT_EQ(R[2].Brush.Style, bsClear);
  EXPECT_EQ(R[2].TextAlign, unsigned(TA_BASELINE));
  // The pen ends where the line ended; text moves it to the text's end.
  EXPECT_EQ(C.PenPos(), (TPoint{0, 0}));
  C.TextOut(3, 4, "Fine");
  EXPECT_EQ(C.PenPos(), (TPoint{3 + C.TextWidth("Fine"), 4}));
  EXPECT_EQ(C.SetTextAlign(TA_TOP), unsigned(TA_BASELINE));
  C.Clear();
  EXPECT_TRUE(C.Records().empty());
}

TEST(TBitmap, IsWhiteAndKeepsItsPictureWhenResized)
{
  TBitmap B(20, 10);
  EXPECT_EQ(B.PixelFormat(), pf32bit);
  EXPECT_EQ(B.Pixel(19, 9), clWhite);
  B.Canvas().Brush().SetColor(RGBColor(10, 20, 30));
  B.Canvas().FillRect(Rect(2, 3, 5, 6));
  EXPECT_EQ(B.Pixel(2, 3), RGBColor(10, 20, 30));
  EXPECT_EQ(B.Pixel(4, 5), RGBColor(10, 20, 30));
  EXPECT_EQ(B.Pixel(5, 5), clWhite); // right and bottom are exclusive
  EXPECT_EQ(B.Pixel(4, 6), clWhite);
  EXPECT_EQ(Ink(B, Whole(B)), Rect(2, 3, 5, 6));

  B.SetSize(40, 4); // drawing goes on after a resize
  EXPECT_EQ(B.Pixel(3, 3), RGBColor(10, 20, 30));
  EXPECT_EQ(B.Pixel(39, 3), clWhite);
  B.Canvas().FillRect(Rect(30, 0, 32, 2));
  EXPECT_EQ(B.Pixel(31, 1), RGBColor(10, 20, 30));
  B.SetPixel(0, 0, clRed);
  EXPECT_EQ(B.Pixel(0, 0), clRed);

  EXPECT_THROW(B.Pixel(40, 0), Exception);
  EXPECT_THROW(B.SetPixel(-1, 0, clRed), Exception);
  EXPECT_THROW(B.SetSize(100000, 10), Exception);
  EXPECT_EQ(B.Width(), 40);
  EXPECT_THROW(B.SaveToFile("/nonexistent/folder/picture.png"), Exception);

  TBitmap Empty; // drawing on nothing is harmless
  Empty.Canvas().FillRect(Rect(0, 0, 5, 5));
  Empty.Canvas().TextOut(0, 0, "x");
  EXPECT_EQ(Empty.Width(), 0);
}

TEST(TBitmap, LinesRunThroughPixelCentresInThePenColour)
{
  TBitmap B(20, 10);
  TCanvas &C = B.Canvas();
  C.Pen().SetColor(clBlack);
  C.MoveTo(2, 4);
  C.LineTo(12, 4);
  // A one-pixel line covers its row fully; only its ends are partly covered.
  const TRect R = Ink(B, Whole(B));
  EXPECT_EQ(R.Top, 4);
  EXPECT_EQ(R.Bottom, 5);
  EXPECT_EQ(B.Pixel(7, 4), clBlack);
  EXPECT_GE(R.Left, 2);
  EXPECT_LE(R.Right, 13);
}

TEST(TBitmap, TextStandsWhereTheAlignmentSaysAndWithinItsMeasuredWidth)
{
  TBitmap Top(200, 60), Base(200, 60);
  for (TBitmap *B : {&Top, &Base}) {
    B->Canvas().Font().SetName("Arial");
    B->Canvas().Font().SetSize(18);
    B->Canvas().Brush().SetStyle(bsClear);
  }
  const int Ascent = Top.Canvas().TextMetrics().tmAscent;
  Top.Canvas().TextOut(10, 5, "Hello");
  Base.Canvas().SetTextAlign(TA_BASELINE);
  Base.Canvas().TextOut(10, 5 + Ascent, "Hello");
  const TRect A = Ink(Top, Whole(Top));
  EXPECT_EQ(A, Ink(Base, Whole(Base)));
  for (int Y = 0; Y < 60; ++Y)
    for (int X = 0; X < 200; ++X)
      ASSERT_EQ(Top.Pixel(X, Y), Base.Pixel(X, Y)) << X << ", " << Y;
  // The capitals reach near the ascent, nothing goes below the cell, and the
  // ink lies within the measured width.
  const int Width = Top.Canvas().TextWidth("Hello");
  EXPECT_GE(A.Left, 10);
  EXPECT_LE(A.Right, 10 + Width + 1);
  EXPECT_GT(A.Right, 10 + Width - 4);
  EXPECT_GE(A.Top, 5);
  EXPECT_LT(A.Top, 5 + Ascent / 3);
  EXPECT_LE(A.Bottom, 5 + Ascent + 1); // "Hello" has no descender
  // Grey-level anti-aliasing only: no colour fringes that differ by screen.
  for (int Y = A.Top; Y < A.Bottom; ++Y)
    for (int X = A.Left; X < A.Right; ++X) {
      const TColor P = Top.Pixel(X, Y);
      ASSERT_TRUE(GetRValue(P) == GetGValue(P) && GetGValue(P) == GetBValue(P)) << X << ", " << Y;
    }

  // An opaque brush fills the text cell; right and centre alignments.
  TBitmap Cell(200, 60);
  Cell.Canvas().Font().SetName("Arial");
  Cell.Canvas().Font().SetSize(18);
  Cell.Canvas().Font().SetColor(clWhite);
  Cell.Canvas().Brush().SetColor(clBlue);
  Cell.Canvas().SetTextAlign(TA_RIGHT | TA_BOTTOM);
  Cell.Canvas().TextOut(150, 50, "Hello");
  const int Height = Cell.Canvas().TextHeight("Hello");
  EXPECT_EQ(Ink(Cell, Whole(Cell)), Rect(150 - Width, 50 - Height, 150, 50));
  EXPECT_EQ(Cell.Pixel(150 - Width, 50 - Height), clBlue);
}

TEST(TBitmap, RotatedTextTurnsAboutItsReferencePoint)
{
  TBitmap B(100, 100);
  B.Canvas().Font().SetName("Arial");
  B.Canvas().Font().SetSize(18);
  B.Canvas().Font().SetOrientation(900); // upwards
  B.Canvas().Brush().SetStyle(bsClear);
  B.Canvas().TextOut(20, 90, "Hello");
  const TRect R = Ink(B, Whole(B));
  const int Width = B.Canvas().TextWidth("Hello");
  // The text runs up from (20, 90), its cell to the right of x = 20.
  EXPECT_GT(R.Height(), R.Width());
  EXPECT_NEAR(R.Bottom, 90, 2);
  EXPECT_NEAR(R.Top, 90 - Width, 3);
  EXPECT_GE(R.Left, 20);
}

// A 5-line staff at 18 pt: one em = 4 staff spaces = 24 px.
constexpr int Space = 6;

void DrawStaff(TCanvas &C, int Left, int Right, int TopLine)
{
  C.Pen().SetColor(clGray);
  for (int L = 0; L < 5; ++L) {
    C.MoveTo(Left, TopLine + L * Space);
    C.LineTo(Right, TopLine + L * Space);
  }
}

TEST(MusicGlyphs, EveryCodeOfBothFontsDrawsOnAStaff)
{
  ASSERT_TRUE(test::MusicFontsLoaded()) << test::MusicFontsProblem();
  const std::vector<int> &Codes = test::MusicCodes();
  ASSERT_GT(Codes.size(), 100u) << "the font generator's code list did not read";
  constexpr int Columns = 16, Cell = 48, RowHeight = 72;
  const int Rows = int(Codes.size() + Columns - 1) / Columns;
  TBitmap Sheet(Columns * Cell + 20, 2 * (Rows * RowHeight + 20));
  TCanvas &C = Sheet.Canvas();
  const char *Faces[] = {MusicFaceName, JazzMusicFaceName};
  for (int F = 0; F < 2; ++F) {
    const int Top0 = F * (Rows * RowHeight + 20) + 10;
    for (std::size_t I = 0; I < Codes.size(); ++I) {
      const int X = 10 + int(I % Columns) * Cell;
      const int TopLine = Top0 + int(I / Columns) * RowHeight + 24;
      const TRect Box{X, TopLine - 24, X + Cell, TopLine + 48};
      // Each glyph on its own piece of staff, its baseline on the bottom line
      // (where a G clef stands).
      DrawStaff(C, X + 2, X + Cell - 2, TopLine);
      const std::vector<TColor> Before = Pixels(Sheet, Box);
      C.Font().SetName(Faces[F]);
      C.Font().SetSize(18);
      C.Font().SetColor(clBlack);
      C.Brush().SetStyle(bsClear);
      C.SetTextAlign(TA_BASELINE);
      C.TextOut(X + 8, TopLine + 4 * Space, std::string(1, char(Codes[I])));
      const bool Drawn = Pixels(Sheet, Box) != Before;
      EXPECT_TRUE(Drawn) << Faces[F] << " code " << Codes[I] << " drew nothing";
    }
  }
  const std::filesystem::path Out =
      std::filesystem::path(test::ProgramDir()).parent_path() / "music_glyphs.png";
  Sheet.SaveToFile(Out.string());
  EXPECT_TRUE(std::filesystem::exists(Out));
}

} // namespace
} // namespace nv
