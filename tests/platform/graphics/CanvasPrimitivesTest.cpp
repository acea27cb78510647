#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/RecordingCanvas.h"
#include "support/PictureWriter.h"
#include "support/TestPaths.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

namespace nv {
namespace {

// The box of the pixels that differ from white, or an empty rectangle.
TRect InkBox(const TBitmap &B)
{
  std::vector<int> Xs, Ys;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X)
      if (B.Pixel(X, Y) != clWhite) {
        Xs.push_back(X);
        Ys.push_back(Y);
      }
  if (Xs.empty())
    return TRect{};
  const auto [X0, X1] = std::minmax_element(Xs.begin(), Xs.end());
  const auto [Y0, Y1] = std::minmax_element(Ys.begin(), Ys.end());
  return TRect{*X0, *Y0, *X1 + 1, *Y1 + 1};
}

int CountOf(const TBitmap &B, TColor C)
{
  int N = 0;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X)
      N += B.Pixel(X, Y) == C;
  return N;
}

// --- Recording --------------------------------------------------------------

TEST(CanvasPrimitives, RecordingKeepsEachFigureWithItsPenBrushAndDeviceState)
{
  TRecordingCanvas C(300, 200);
  C.Pen().SetColor(clRed);
  C.Pen().SetWidth(3);
  C.Pen().SetStyle(psDash);
  C.Brush().SetColor(clBlue);
  C.Brush().SetStyle(bsCross);
  const TPoint Tri[] = {{0, 0}, {10, 0}, {5, 8}};
  C.Polygon(Tri);
  C.SetViewportOrgEx(40, 50);
  C.IntersectClipRect(0, 0, 100, 60);
  C.SetAntialias(false);
  C.Rectangle(1, 2, 30, 40);
  C.RoundRect(1, 2, 30, 40, 6, 4);
  const TPoint Line[] = {{1, 1}, {5, 5}, {9, 1}};
  C.Polyline(Line);
  C.SetPixel(7, 8, clLime);

  const auto &R = C.Records();
  ASSERT_EQ(R.size(), 5u);
  EXPECT_EQ(R[0].Kind, TCanvasRecordKind::Shape);
  EXPECT_EQ(R[0].Shape.Kind, TShapeKind::Polygon);
  EXPECT_EQ(R[0].Shape.Points, (std::vector<TPoint>{{0, 0}, {10, 0}, {5, 8}}));
  EXPECT_TRUE(R[0].Outlined && R[0].Filled);
  EXPECT_EQ(R[0].Color, clBlue); // a closed figure names its brush colour
  EXPECT_EQ(R[0].Pen, (TPenData{clRed, 3, psDash}));
  EXPECT_EQ(R[0].Brush, (TBrushData{clBlue, bsCross}));
  EXPECT_FALSE(R[0].State.Clipped);
  EXPECT_TRUE(R[0].State.Antialias);

  // The clip is kept on the device: the origin moved it.
  EXPECT_EQ(R[1].Shape.Kind, TShapeKind::Rectangle);
  EXPECT_EQ(R[1].Rect(), Rect(1, 2, 30, 40));
  EXPECT_EQ(R[1].State.Origin, (TPoint{40, 50}));
  EXPECT_TRUE(R[1].State.Clipped);
  EXPECT_EQ(R[1].State.Clip, Rect(40, 50, 140, 110));
  EXPECT_FALSE(R[1].State.Antialias);
  EXPECT_EQ(R[2].Shape.Corner, (TSize{6, 4}));
  // An open figure is drawn in the pen only and names the pen colour.
  EXPECT_EQ(R[3].Shape.Kind, TShapeKind::Polyline);
  EXPECT_TRUE(R[3].Outlined);
  EXPECT_FALSE(R[3].Filled);
  EXPECT_EQ(R[3].Color, clRed);
  EXPECT_EQ(R[4].Kind, TCanvasRecordKind::Pixel);
  EXPECT_EQ((TPoint{R[4].X1, R[4].Y1}), (TPoint{7, 8}));
  EXPECT_EQ(R[4].Color, clLime);
}

TEST(CanvasPrimitives, ClearPensAndBrushesAndDegenerateFiguresDrawNothing)
{
  TRecordingCanvas C;
  C.Pen().SetStyle(psClear);
  C.Brush().SetStyle(bsClear);
  C.Rectangle(0, 0, 10, 10);
  const TPoint Two[] = {{0, 0}, {4, 4}};
  C.Polygon(Two);
  EXPECT_TRUE(C.Records().empty());

  C.Brush().SetColor(clGreen); // makes the brush solid again
  C.Rectangle(0, 0, 10, 10);
  C.Polyline(Two); // an open figure has no use for a brush
  ASSERT_EQ(C.Records().size(), 1u);
  EXPECT_FALSE(C.Records()[0].Outlined);
  EXPECT_TRUE(C.Records()[0].Filled);

  C.Pen().SetStyle(psSolid);
  C.Clear();
  C.Ellipse(5, 5, 5, 20); // empty box
  C.RoundRect(5, 5, 0, 0, 3, 3);
  const TPoint One[] = {{1, 1}};
  C.Polyline(One);
  const TPoint Short[] = {{0, 0}, {1, 1}, {2, 2}};
  C.PolyBezier(Short);                   // no complete curve
  C.ArcAngle(Rect(0, 0, 10, 10), 30, 0); // no sweep
  C.DrawPath(TCanvasPath{});
  TBitmap Empty;
  C.Draw(0, 0, Empty);
  EXPECT_TRUE(C.Records().empty());
}

TEST(CanvasPrimitives, BezierCurvesAndPathsKeepTheirPoints)
{
  TRecordingCanvas C;
  // Seven points: two curves; an eighth and ninth point make no third.
  const TPoint P[] = {{0, 0}, {1, 5}, {2, 5}, {3, 0}, {4, 5}, {5, 5}, {6, 0}, {7, 7}, {8, 8}};
  C.PolyBezier(P);
  TCanvasPath Tie;
  Tie.MoveTo({0, 10});
  Tie.BezierTo({10, 0}, {20, 0}, {30, 10});
  Tie.BezierTo({20, 4}, {10, 4}, {0, 10});
  Tie.CloseFigure();
  C.Pen().SetStyle(psClear);
  C.DrawPath(Tie);

  const auto &R = C.Records();
  ASSERT_EQ(R.size(), 2u);
  EXPECT_EQ(R[0].Shape.Kind, TShapeKind::PolyBezier);
  EXPECT_EQ(R[0].Shape.Points.size(), 7u);
  EXPECT_EQ(R[1].Shape.Kind, TShapeKind::Path);
  EXPECT_EQ(R[1].Shape.Path, Tie);
  EXPECT_EQ(R[1].Shape.Path.Points().size(), 7u);
  EXPECT_TRUE(R[1].Filled);
  EXPECT_FALSE(R[1].Outlined);
}

TEST(CanvasPrimitives, RadialPointsBecomeCounterClockwiseAngles)
{
  // (box, start point, end point) -> start angle, sweep (degrees clockwise
  // from +x; counter-clockwise sweeps are negative).
  struct Case
  {
    TPoint Start, End;
    double StartAngle, Sweep;
  } Cases[] = {
      {{20, 10}, {10, 0}, 0, -90},    // right to top: a quarter upwards
      {{10, 0}, {20, 10}, -90, -270}, // top to right: the long way round
      {{0, 10}, {10, 20}, 180, -90},  // left to bottom
      {{30, 10}, {90, 10}, 0, -360},  // the same direction: the whole ellipse
      {{20, 20}, {0, 20}, 45, -270},  // bottom right round by the top to bottom left
  };
  for (const Case &K : Cases) {
    TRecordingCanvas C;
    C.Arc(0, 0, 20, 20, K.Start.X, K.Start.Y, K.End.X, K.End.Y);
    ASSERT_EQ(C.Records().size(), 1u);
    const TCanvasShape &S = C.Records()[0].Shape;
    EXPECT_EQ(S.Kind, TShapeKind::Arc);
    EXPECT_EQ(S.Points, (std::vector<TPoint>{K.Start, K.End}));
    EXPECT_NEAR(S.StartAngle, K.StartAngle, 1e-9) << K.Start.X << "," << K.Start.Y;
    EXPECT_NEAR(S.SweepAngle, K.Sweep, 1e-9) << K.Start.X << "," << K.Start.Y;
  }
  TRecordingCanvas C;
  C.Pie(0, 0, 20, 20, 20, 10, 10, 0);
  C.Chord(0, 0, 20, 20, 20, 10, 10, 0);
  C.PieAngle(Rect(0, 0, 20, 20), 10, 500); // sweeps stop at a full turn
  ASSERT_EQ(C.Records().size(), 3u);
  EXPECT_EQ(C.Records()[0].Shape.Kind, TShapeKind::Pie);
  EXPECT_EQ(C.Records()[1].Shape.Kind, TShapeKind::Chord);
  EXPECT_TRUE(C.Records()[1].Filled);
  EXPECT_EQ(C.Records()[2].Shape.SweepAngle, 360);
}

TEST(CanvasPrimitives, SavedStatesClipsOriginsAndTransforms)
{
  TRecordingCanvas C(200, 100);
  EXPECT_EQ(C.ClipRect(), Rect(0, 0, 200, 100)); // the device while nothing clips
  EXPECT_EQ(C.SaveDC(), 1);
  C.SetViewportOrgEx(10, 20);
  C.IntersectClipRect(0, 0, 50, 50);
  EXPECT_EQ(C.ClipRect(), Rect(0, 0, 50, 50)); // logical, as set
  EXPECT_EQ(C.SaveDC(), 2);
  C.IntersectClipRect(30, 40, 80, 90); // narrows: device (40, 60, 60, 70)
  EXPECT_EQ(C.State().Clip, Rect(40, 60, 60, 70));
  C.IntersectClipRect(100, 100, 120, 120); // disjoint: nothing is left
  EXPECT_TRUE(C.ClipRect().IsEmpty());
  C.TranslateWorldTransform(5, 6);
  EXPECT_EQ(C.SetViewportOrgEx(0, 0), (TPoint{10, 20}));
  EXPECT_EQ(C.SaveDC(), 3);

  EXPECT_TRUE(C.RestoreDC(2)); // back to level 2, dropping level 3
  EXPECT_EQ(C.GetViewportOrgEx(), (TPoint{10, 20}));
  EXPECT_EQ(C.State().Clip, Rect(10, 20, 60, 70));
  EXPECT_EQ(C.GetWorldTransform(), TXForm{});
  EXPECT_FALSE(C.RestoreDC(2)); // no longer saved
  EXPECT_FALSE(C.RestoreDC(0));
  EXPECT_TRUE(C.RestoreDC(-1));
  EXPECT_FALSE(C.State().Clipped);
  EXPECT_FALSE(C.RestoreDC(-1)); // nothing is saved
  EXPECT_EQ(C.State(), TCanvasState{});

  // Translations add up in the world's units; a scale shows in the clip box.
  C.SetWorldTransform(TXForm{2, 0, 0, 2, 0, 0});
  C.TranslateWorldTransform(5, 0);
  EXPECT_EQ(C.GetWorldTransform().eDx, 10);
  C.IntersectClipRect(0, 0, 10, 10);
  EXPECT_EQ(C.State().Clip, Rect(10, 0, 30, 20));
  EXPECT_EQ(C.ClipRect(), Rect(0, 0, 10, 10));
  C.ResetWorldTransform();
  EXPECT_EQ(C.ClipRect(), Rect(10, 0, 30, 20));
  // The pen, brush and font stay as they are across a restore.
  C.SaveDC();
  C.Pen().SetColor(clRed);
  C.RestoreDC();
  EXPECT_EQ(C.Pen().Color(), clRed);
}

// --- Pixels -----------------------------------------------------------------

TEST(CanvasPrimitives, RectangleFillsInsideItsOutlineAndCoversWholePixels)
{
  for (bool Smooth : {true, false}) {
    TBitmap B(20, 20);
    TCanvas &C = B.Canvas();
    C.SetAntialias(Smooth);
    C.Pen().SetColor(clBlack);
    C.Brush().SetColor(clRed);
    C.Rectangle(2, 3, 10, 9);
    EXPECT_EQ(InkBox(B), Rect(2, 3, 10, 9)) << Smooth;
    for (int X = 2; X < 10; ++X) {
      EXPECT_EQ(B.Pixel(X, 3), clBlack) << X;
      EXPECT_EQ(B.Pixel(X, 8), clBlack) << X;
    }
    for (int Y = 4; Y < 8; ++Y)
      for (int X = 3; X < 9; ++X)
        EXPECT_EQ(B.Pixel(X, Y), clRed) << X << "," << Y;
    EXPECT_EQ(CountOf(B, clRed), 6 * 4);
    EXPECT_EQ(CountOf(B, clBlack), 2 * 8 + 2 * 4);
  }
  // Without the outline the fill covers the same pixels; a polygon through
  // the same corners covers them too, and one pixel more with its outline.
  TBitmap B(20, 20);
  TCanvas &C = B.Canvas();
  C.Pen().SetStyle(psClear);
  C.Brush().SetColor(clRed);
  C.Rectangle(2, 3, 10, 9);
  EXPECT_EQ(CountOf(B, clRed), 8 * 6);
  const TPoint Box[] = {{12, 3}, {18, 3}, {18, 9}, {12, 9}};
  C.Polygon(Box);
  EXPECT_EQ(CountOf(B, clRed), 8 * 6 + 6 * 6);
  TBitmap Outlined(20, 20);
  Outlined.Canvas().Brush().SetColor(clRed);
  Outlined.Canvas().Polygon(Box);
  EXPECT_EQ(InkBox(Outlined), Rect(12, 3, 19, 10));
}

TEST(CanvasPrimitives, ClipAndOriginMoveAndCutWhatIsDrawn)
{
  TBitmap B(40, 30);
  TCanvas &C = B.Canvas();
  C.Pen().SetColor(clBlack);
  C.SetAntialias(false);
  C.SaveDC();
  C.IntersectClipRect(5, 0, 15, 30);
  C.MoveTo(0, 3);
  C.LineTo(40, 3);
  EXPECT_EQ(InkBox(B), Rect(5, 3, 15, 4));
  // The origin moves the clip set after it and what is drawn.
  C.SetViewportOrgEx(20, 10);
  C.Brush().SetColor(clBlue);
  C.FillRect(Rect(0, 0, 5, 5)); // device (20, 10, 25, 15): outside the clip
  EXPECT_EQ(CountOf(B, clBlue), 0);
  C.RestoreDC();
  C.SetViewportOrgEx(20, 10);
  C.FillRect(Rect(0, 0, 5, 5));
  EXPECT_EQ(B.Pixel(20, 10), clBlue);
  EXPECT_EQ(B.Pixel(24, 14), clBlue);
  EXPECT_EQ(B.Pixel(25, 14), clWhite);
  EXPECT_EQ(CountOf(B, clBlue), 25);
  // The world transform moves the same way.
  C.SetViewportOrgEx(0, 0);
  C.TranslateWorldTransform(30, 20);
  C.SetPixel(1, 1, clRed);
  EXPECT_EQ(B.Pixel(31, 21), clRed);
}

TEST(CanvasPrimitives, SmoothingIsSwitchedPerCall)
{
  const auto Greys = [](bool Smooth) {
    TBitmap B(30, 30);
    B.Canvas().SetAntialias(Smooth);
    B.Canvas().MoveTo(2, 2);
    B.Canvas().LineTo(27, 13);
    return B.Width() * B.Height() - CountOf(B, clWhite) - CountOf(B, clBlack);
  };
  EXPECT_EQ(Greys(false), 0); // plain: only the pen's colour
  EXPECT_GT(Greys(true), 10); // anti-aliased: grey edges
}

TEST(CanvasPrimitives, PenStylesBreakTheLineAndWidthsThickenIt)
{
  // (style, width) -> rows covered and whether the line has gaps.
  struct Case
  {
    TPenStyle Style;
    int Width;
    int Rows;
    bool Gaps;
  } Cases[] = {
      {psSolid, 1, 1, false}, {psSolid, 0, 1, false},       {psSolid, 3, 3, false},
      {psDash, 1, 1, true},   {psDot, 1, 1, true},          {psDashDot, 1, 1, true},
      {psDash, 3, 3, true},   {psInsideFrame, 1, 1, false},
  };
  for (const Case &K : Cases) {
    TBitmap B(80, 12);
    B.Canvas().SetAntialias(false);
    B.Canvas().Pen().SetStyle(K.Style);
    B.Canvas().Pen().SetWidth(K.Width);
    B.Canvas().MoveTo(2, 5);
    B.Canvas().LineTo(78, 5);
    const TRect Ink = InkBox(B);
    EXPECT_EQ(Ink.Height(), K.Rows) << K.Style << "/" << K.Width;
    int Row = 0;
    for (int X = 2; X < 78; ++X)
      Row += B.Pixel(X, 5) == clBlack;
    EXPECT_EQ(Row < 76, K.Gaps) << K.Style << "/" << K.Width << ": " << Row;
    EXPECT_GT(Row, 20) << K.Style;
  }
  TBitmap Clear(20, 20);
  Clear.Canvas().Pen().SetStyle(psClear);
  Clear.Canvas().LineTo(19, 19);
  EXPECT_EQ(InkBox(Clear), TRect{});
  EXPECT_EQ(Clear.Canvas().PenPos(), (TPoint{19, 19})); // the pen moves all the same
}

TEST(CanvasPrimitives, EllipsesArcsAndHatchesLieInTheirBoxes)
{
  TBitmap B(60, 40);
  TCanvas &C = B.Canvas();
  C.Brush().SetColor(clRed);
  C.Pen().SetColor(clBlack);
  C.Ellipse(10, 5, 30, 25);
  EXPECT_EQ(InkBox(B), Rect(10, 5, 30, 25));
  EXPECT_EQ(B.Pixel(20, 15), clRed);
  EXPECT_EQ(B.Pixel(10, 5), clWhite); // the box's corner lies outside

  // The upper half of a circle: an arc from right to left through the top.
  TBitmap A(40, 40);
  A.Canvas().SetAntialias(false);
  A.Canvas().Arc(0, 0, 40, 40, 40, 20, 0, 20);
  const TRect Ink = InkBox(A);
  EXPECT_EQ(Ink.Top, 0);
  EXPECT_LE(Ink.Bottom, 21);
  EXPECT_EQ(A.Canvas().ClipRect(), Rect(0, 0, 40, 40));

  // A hatched brush lies on an opaque white ground in its colour only.
  TBitmap H(16, 16);
  H.SetPixel(5, 5, clBlack);
  H.Canvas().SetAntialias(false);
  H.Canvas().Brush().SetColor(clBlue);
  H.Canvas().Brush().SetStyle(bsHorizontal);
  H.Canvas().FillRect(Rect(0, 0, 16, 16));
  EXPECT_EQ(CountOf(H, clWhite) + CountOf(H, clBlue), 16 * 16);
  EXPECT_GT(CountOf(H, clBlue), 16);
}

TEST(CanvasPrimitives, BitmapsAndPicturesAreCopiedPixelForPixel)
{
  TBitmap Source(4, 2);
  Source.SetPixel(0, 0, clRed);
  Source.SetPixel(3, 1, clBlue);
  TBitmap B(20, 20);
  B.Canvas().Draw(2, 3, Source);
  EXPECT_EQ(B.Pixel(2, 3), clRed);
  EXPECT_EQ(B.Pixel(5, 4), clBlue);
  EXPECT_EQ(InkBox(B), Rect(2, 3, 6, 5));
  // Stretched by whole factors, without smoothing.
  B.Canvas().StretchDraw(Rect(10, 10, 18, 14), Source);
  EXPECT_EQ(B.Pixel(10, 10), clRed);
  EXPECT_EQ(B.Pixel(11, 11), clRed);
  EXPECT_EQ(B.Pixel(17, 13), clBlue);
  EXPECT_EQ(B.Pixel(12, 10), clWhite);
  // A part of the source; a source rectangle past the bitmap copies only
  // what lies inside.
  TBitmap Part(10, 10);
  Part.Canvas().CopyRect(Rect(0, 0, 2, 1), Source, Rect(2, 1, 4, 2));
  EXPECT_EQ(Part.Pixel(1, 0), clBlue);
  EXPECT_EQ(InkBox(Part), Rect(1, 0, 2, 1));
  Part.Canvas().CopyRect(Rect(4, 4, 10, 8), Source, Rect(1, 0, 7, 4));
  EXPECT_EQ(Part.Pixel(6, 5), clBlue);
  EXPECT_EQ(Part.Pixel(7, 4), clWhite);
  // A bitmap drawn onto itself keeps its pixels as they were.
  Source.Canvas().Draw(1, 0, Source);
  EXPECT_EQ(Source.Pixel(1, 0), clRed);

  TBitmapImage Picture;
  const std::vector<uint8_t> Bytes =
      test::MakeBmp(test::MakeTestImage(3, 2, MakeArgb(0, 128, 0), MakeArgb(255, 0, 0)), 24);
  Picture.LoadFromBytes(Bytes);
  ASSERT_FALSE(Picture.Empty());
  TBitmap P(10, 10);
  P.Canvas().Draw(4, 4, Picture);
  EXPECT_EQ(P.Pixel(4, 4), RGBColor(0, 128, 0));
  EXPECT_EQ(P.Pixel(5, 4), clRed);
  EXPECT_EQ(InkBox(P), Rect(4, 4, 7, 6));
  TMetafile Meta; // no player: draws nothing
  Meta.LoadFromBytes(test::MakeEmf(1000, 1000));
  P.Canvas().StretchDraw(Rect(0, 0, 10, 10), Meta);
  EXPECT_EQ(InkBox(P), Rect(4, 4, 7, 6));
}

TEST(CanvasPrimitives, ASheetOfEveryFigureForTheEye)
{
  // Each figure in its own cell, in a dark pen on a yellow brush; every cell
  // gets ink, and the sheet is kept as a picture of the primitives.
  const std::vector<std::function<void(TCanvas &)>> Figures = {
      [](TCanvas &C) {
        const TPoint P[] = {{4, 40}, {20, 6}, {36, 40}, {52, 6}};
        C.Polyline(P);
      },
      [](TCanvas &C) {
        const TPoint P[] = {{4, 40}, {28, 4}, {52, 40}, {10, 18}, {46, 18}};
        C.Polygon(P); // a star: the alternate rule leaves its middle empty
      },
      [](TCanvas &C) {
        const TPoint P[] = {{4, 40}, {10, 0}, {46, 0}, {52, 40}};
        C.PolyBezier(P);
      },
      [](TCanvas &C) { C.Rectangle(4, 6, 52, 40); },
      [](TCanvas &C) { C.RoundRect(4, 6, 52, 40, 16, 12); },
      [](TCanvas &C) { C.Ellipse(4, 6, 52, 40); },
      [](TCanvas &C) { C.Arc(4, 6, 52, 40, 52, 23, 4, 23); },
      [](TCanvas &C) { C.Pie(4, 6, 52, 40, 52, 23, 28, 6); },
      [](TCanvas &C) { C.Chord(4, 6, 52, 40, 52, 23, 4, 23); },
      [](TCanvas &C) { C.PieAngle(Rect(4, 6, 52, 40), 30, 240); },
      [](TCanvas &C) {
        TCanvasPath Tie;
        Tie.MoveTo({4, 30});
        Tie.BezierTo({16, 6}, {40, 6}, {52, 30});
        Tie.BezierTo({40, 14}, {16, 14}, {4, 30});
        Tie.CloseFigure();
        C.Pen().SetStyle(psClear);
        C.DrawPath(Tie);
      },
      [](TCanvas &C) {
        C.Brush().SetStyle(bsDiagCross);
        C.Pen().SetStyle(psDash);
        C.Rectangle(4, 6, 52, 40);
      },
      [](TCanvas &C) {
        C.Pen().SetWidth(3);
        C.SetAntialias(false);
        C.MoveTo(4, 40);
        C.LineTo(52, 6);
      },
      [](TCanvas &C) {
        C.Font().SetName("Arial");
        C.Font().SetSize(11);
        C.Brush().SetStyle(bsClear);
        C.TextOut(4, 12, "Text");
      },
  };
  constexpr int Cell = 56, Columns = 7;
  TBitmap Sheet(Columns * Cell, int(Figures.size() + Columns - 1) / Columns * Cell);
  TCanvas &C = Sheet.Canvas();
  for (std::size_t I = 0; I < Figures.size(); ++I) {
    const int X = int(I % Columns) * Cell, Y = int(I / Columns) * Cell;
    C.SaveDC();
    C.SetViewportOrgEx(X, Y);
    C.IntersectClipRect(0, 0, Cell, Cell);
    C.Pen().SetColor(RGBColor(0x20, 0x20, 0x60));
    C.Pen().SetWidth(1);
    C.Pen().SetStyle(psSolid);
    C.Brush().SetColor(clYellow);
    C.Brush().SetStyle(bsSolid);
    Figures[I](C);
    C.RestoreDC();
    int Inked = 0;
    for (int Py = Y; Py < Y + Cell; ++Py)
      for (int Px = X; Px < X + Cell; ++Px)
        Inked += Sheet.Pixel(Px, Py) != clWhite;
    EXPECT_GT(Inked, 20) << "figure " << I;
  }
  const std::filesystem::path Out =
      std::filesystem::path(test::ProgramDir()).parent_path() / "canvas_primitives.png";
  Sheet.SaveToFile(Out.string());
  EXPECT_TRUE(std::filesystem::exists(Out));
}

} // namespace
} // namespace nv
