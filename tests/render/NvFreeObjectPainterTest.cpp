// The free-object painter on the recording canvas: one object of each type
// (text frames plain and in runs, turned and aligned; pictures stretched,
// centred and at their own size, with a bitmap's transparency; lines with
// every end; rectangles and ellipses with their fills; arcs, pies and
// chords; page marks; embedded objects), objects placed in a column, and
// the guards for style bytes and arc points without a direction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/items/NvOleContainer.h"
#include "model/items/NvPageObjects.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/TextMeasure.h"
#include "render/NvFreeObjectPainter.h"
#include "render/NvSymbolPainters.h"
#include "render/PaintRecordFixture.h"
#include "support/PictureWriter.h"

namespace nv::test {
namespace {

class FreeObjects : public PaintRecordFixture
{
protected:
  template <class T> T *Make(uint8_t Type)
  {
    T *Item = new T(&Score);
    Item->SetItemType(Type);
    return Item;
  }

  static int Width(const TCanvasRecord &R, const std::string &Text)
  {
    TFontData Font = R.Font;
    Font.Orientation = 0;
    return TextWidth(Font, Text);
  }
  static int LineHeight(const TCanvasRecord &R)
  {
    TFontData Font = R.Font;
    Font.Orientation = 0;
    return TextExtent(Font, "A").cy;
  }

  // A blue bitmap of W x H pixels with a green pixel at (1, 0), in a box
  // of Side units from (At, At).
  TNvImage *MakeImage(int W, int H, int16_t At, uint16_t Side)
  {
    TNvImage *Image = Make<TNvImage>(itImage);
    Image->Picture().LoadGraphic(TGraphicKind::Bitmap,
                                 MakeBmp(MakeTestImage(W, H, 0xFF0000FF, 0xFF00FF00), 24));
    Image->SetX(At);
    Image->SetY(At);
    Image->SetWidth(Side);
    Image->SetHeight(Side);
    return Image;
  }

  TNvText *MakeText(std::vector<std::string> Lines, uint8_t Flags, int16_t Angle)
  {
    TNvText *Text = Make<TNvText>(itText);
    for (const std::string &L : Lines)
      Text->Lines().Add(L);
    Text->SetFlags(Flags);
    Text->SetAngle(Angle);
    Text->SetColor(0x112233);
    return Text;
  }
};

TEST_F(FreeObjects, ATextFrameAlignsItsLinesInTheRecordsBox)
{
  // Two lines centred in the box (10, 20)-(110, 50) of the record.
  TNvText *Text = MakeText({"Ab", "Abcdef"}, 0x10, 0);
  const TNvCalcItem Record = RecordOf(Text, {10, 20, 110, 50});
  PaintFreeObject(Context, Record);
  const std::vector<TCanvasRecord> T = Texts();
  ASSERT_EQ(T.size(), 2u);
  EXPECT_EQ(T[0].Font.Name, "Arial");
  EXPECT_EQ(T[0].Font.Height, -11); // 8 points
  EXPECT_EQ(T[0].Font.Color, 0x112233);
  EXPECT_EQ(T[0].Brush.Style, bsClear);
  EXPECT_EQ(T[0].X1, 10 + (100 - Width(T[0], "Ab")) / 2);
  EXPECT_EQ(T[0].Y1, 20);
  EXPECT_EQ(T[1].X1, 10 + (100 - Width(T[1], "Abcdef")) / 2);
  EXPECT_EQ(T[1].Y1, 20 + LineHeight(T[0]));
  EXPECT_TRUE(Canvas.Font().Style().Empty());

  // Right-aligned, bold and 12 points at a zoom of 150 (18 points).
  Canvas.Clear();
  Remake(150);
  Text->SetFlags(0x20);
  Text->SetFontSize(12);
  Text->SetFontStyle(1);
  PaintFreeObject(Context, Record);
  ASSERT_EQ(Texts().size(), 2u);
  const TCanvasRecord Bold = Texts()[1];
  EXPECT_EQ(Bold.Font.Height, -24);
  EXPECT_TRUE(Bold.Font.Style.Contains(fsBold));
  EXPECT_EQ(Bold.X1, 15 + 150 - Width(Bold, "Abcdef"));
}

TEST_F(FreeObjects, ATurnedTextFrameIsShiftedByItsQuadrant)
{
  struct
  {
    int16_t Angle;
    int Ox, Oy; // in units of the widest line W and the block height H
    double Wx, Hx, Wy, Hy;
  } Cases[] = {
      // a <= 90: (0, W s); 90 < a <= 180: (-W c, W s - H c); 180 < a <= 270:
      // (-W c - H s, -H c); above 270: (-H s, 0).
      {90, 0, 0, 0, 0, 1, 0},      {180, 0, 0, 1, 0, 0, 1}, {270, 0, 0, 0, 1, 0, 0},
      {300, 0, 0, 0, 0.866, 0, 0}, {-90, 0, 0, 0, 1, 0, 0}, // -90 is 270
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << "angle " << C.Angle);
    Canvas.Clear();
    TNvText *Text = MakeText({"Wide line", "Two"}, 0, C.Angle);
    PaintFreeObject(Context, RecordOf(Text, {100, 100, 200, 200}));
    const std::vector<TCanvasRecord> T = Texts();
    ASSERT_EQ(T.size(), 2u);
    EXPECT_EQ(T[0].Font.Orientation, ((C.Angle % 360 + 360) % 360) * 10);
    const int W = Width(T[0], "Wide line");
    const int H = 2 * LineHeight(T[0]);
    EXPECT_NEAR(T[0].X1, 100 + C.Wx * W + C.Hx * H, 1);
    EXPECT_NEAR(T[0].Y1, 100 + C.Wy * W + C.Hy * H, 1);
  }
  // At 180 the second line stands one line above the first, turned.
  Canvas.Clear();
  PaintFreeObject(Context, RecordOf(MakeText({"Wide line", "Two"}, 0, 180), {100, 100, 200, 200}));
  const std::vector<TCanvasRecord> T = Texts();
  EXPECT_EQ(T[1].Y1, T[0].Y1 - LineHeight(T[0]));
  EXPECT_EQ(T[1].X1, T[0].X1);
}

TEST_F(FreeObjects, TextRunsKeepTheirOwnFontsAndPlaces)
{
  TNvText *Text = MakeText({"Allegro ma non troppo"}, 0, 0);
  Text->Runs.resize(1);
  TNvTextRun Bold;
  Bold.StringIndex = 0;
  Bold.First = 0;
  Bold.Last = 6;
  Bold.Style = 1;
  Bold.Size = 10;
  Bold.FontName = "Times New Roman";
  Bold.X = 0;
  Bold.Y = 16;
  TNvTextRun Rest = Bold;
  Rest.First = 7;
  Rest.Last = 99; // to the line's end
  Rest.Style = 0;
  Rest.FontName = "";
  Rest.X = 400;
  TNvTextRun Picture = Rest;
  Picture.Type = 1; // no text
  TNvTextRun Stray = Rest;
  Stray.StringIndex = 5; // no such line
  Text->Runs[0] = {Bold, Rest, Picture, Stray};
  PaintFreeObject(Context, RecordOf(Text, {10, 20, 300, 60}));
  const std::vector<TCanvasRecord> T = Texts();
  ASSERT_EQ(T.size(), 2u);
  EXPECT_EQ(T[0].Text, "Allegro");
  EXPECT_EQ(T[0].Font.Name, "Times New Roman");
  EXPECT_TRUE(T[0].Font.Style.Contains(fsBold));
  EXPECT_EQ(T[0].X1, 10);
  EXPECT_EQ(T[0].Y1, 22);
  EXPECT_EQ(T[1].Text, " ma non troppo");
  EXPECT_EQ(T[1].Font.Name, "Arial");
  EXPECT_EQ(T[1].X1, 60);
}

TEST_F(FreeObjects, WithoutARecordATextAlignsInItsOwnBox)
{
  // A text of a user symbol or a column: its box is the item's, so a
  // centred line has a width to be centred in.
  TNvText *Text = MakeText({"Fine"}, 0x10, 0);
  Text->SetX(80);
  Text->SetY(160);
  Text->SetWidth(800);
  Text->SetHeight(200);
  DrawFreeObject(Context, *Text, nullptr, 5, 7, true);
  ASSERT_EQ(Texts().size(), 1u);
  const TCanvasRecord T = Texts()[0];
  EXPECT_EQ(T.X1, 15 + (100 - Width(T, "Fine")) / 2);
  EXPECT_EQ(T.Y1, 27);
}

TEST_F(FreeObjects, PicturesStretchCentreOrKeepTheirSize)
{
  TNvImage *Image = MakeImage(20, 10, 80, 400);
  struct
  {
    uint8_t Flags;
    int Zoom;
    TRect Dest;
  } Cases[] = {
      {TNvImage::kStretch, 100, {10, 10, 60, 60}},
      {TNvImage::kCenter, 100, {25, 30, 45, 40}},
      {0, 100, {10, 10, 30, 20}}, // may overflow its box
      {0, 200, {20, 20, 60, 40}},
  };
  for (const auto &C : Cases) {
    Canvas.Clear();
    Remake(C.Zoom);
    Image->SetFlags(C.Flags);
    PaintFreeObject(Context, RecordOf(Image));
    const std::vector<TCanvasRecord> G = Of(TCanvasRecordKind::Graphic);
    ASSERT_EQ(G.size(), 1u) << int(C.Flags);
    EXPECT_EQ(G[0].Rect(), C.Dest) << int(C.Flags) << " zoom " << C.Zoom;
    EXPECT_EQ(G[0].SourceSize, (TSize{20, 10}));
  }
  // A picture that failed to load draws nothing.
  Canvas.Clear();
  Image->Picture().Clear();
  PaintFreeObject(Context, RecordOf(Image));
  EXPECT_TRUE(Canvas.Records().empty());
}

TEST_F(FreeObjects, ATransparentBitmapLeavesItsKeyColourOut)
{
  // Blue with a green marker; the bottom-left pixel's blue is the key.
  TNvImage *Image = MakeImage(4, 4, 0, 32);
  for (bool Transparent : {false, true}) {
    Image->SetFlags(Transparent ? 0x20 : 0);
    TBitmap Page(8, 8);
    PagePaintContext On = MakePagePaintContext(*View, Page.Canvas(), 0, 100, 100, 0, 0);
    DrawFreeObject(On, *Image, nullptr, 0, 0, false);
    EXPECT_EQ(Page.Pixel(1, 0), RGBColor(0, 255, 0));
    EXPECT_EQ(Page.Pixel(2, 2), Transparent ? clWhite : RGBColor(0, 0, 255));
  }
}

TEST_F(FreeObjects, LinesWithTheirEnds)
{
  // A horizontal line from (10, 20) to (110, 20), pen width byte 2: wp = 2,
  // A = 3, B = 4, C = 5, E = 10, F = 11.
  TNvLine *Line = Make<TNvLine>(itLine);
  Line->SetX1(80);
  Line->SetY1(160);
  Line->SetX2(880);
  Line->SetY2(160);
  Line->SetPenWidth(2);
  Line->SetColor(0x0000FF);
  Line->SetPenStyle(1);

  // Flags 0x11: a triangle at both ends, the line between their bases.
  Line->SetLineEnds(0x11);
  PaintFreeObject(Context, RecordOf(Line));
  std::vector<TCanvasRecord> L = Of(TCanvasRecordKind::Line);
  ASSERT_EQ(L.size(), 1u);
  EXPECT_EQ(L[0].Rect(), (TRect{14, 20, 106, 20}));
  EXPECT_EQ(L[0].Pen.Width, 2);
  EXPECT_EQ(L[0].Pen.Style, psDash);
  EXPECT_EQ(L[0].Color, 0x0000FF);
  std::vector<TCanvasRecord> S = Shapes();
  ASSERT_EQ(S.size(), 2u);
  EXPECT_EQ(S[0].Shape.Points, (std::vector<TPoint>{{10, 20}, {20, 24}, {20, 16}}));
  EXPECT_EQ(S[1].Shape.Points, (std::vector<TPoint>{{110, 20}, {100, 16}, {100, 24}}));
  EXPECT_TRUE(S[0].Filled);
  EXPECT_FALSE(S[0].Outlined);
  EXPECT_EQ(S[0].Color, 0x0000FF);
  EXPECT_EQ(Canvas.Pen().Style(), psSolid);

  // 0x23: a round start (a circle of diameter 2A touching the end) and a
  // four-point arrowhead at the end.
  Canvas.Clear();
  Line->SetLineEnds(0x23);
  PaintFreeObject(Context, RecordOf(Line));
  S = Shapes();
  ASSERT_EQ(S.size(), 2u);
  EXPECT_EQ(S[0].Shape.Kind, TShapeKind::Ellipse);
  EXPECT_EQ(S[0].Rect(), (TRect{10, 17, 16, 23}));
  EXPECT_EQ(S[1].Shape.Points, (std::vector<TPoint>{{110, 20}, {105, 16}, {99, 20}, {105, 24}}));

  // Plain ends: the whole line and nothing else. A line of no length has
  // no direction for its arrowheads and takes a downward one.
  Canvas.Clear();
  Line->SetLineEnds(0x00);
  PaintFreeObject(Context, RecordOf(Line));
  EXPECT_EQ(Of(TCanvasRecordKind::Line)[0].Rect(), (TRect{10, 20, 110, 20}));
  EXPECT_TRUE(Shapes().empty());
  Canvas.Clear();
  Line->SetX2(80);
  Line->SetY2(160);
  Line->SetLineEnds(0x11);
  PaintFreeObject(Context, RecordOf(Line));
  ASSERT_EQ(Shapes().size(), 2u);
  EXPECT_EQ(Shapes()[0].Shape.Points[1], (TPoint{6, 30}));
}

TEST_F(FreeObjects, RectanglesAndEllipsesWithTheirFills)
{
  struct
  {
    uint8_t Type, BrushStyle, PenStyle;
    TShapeKind Kind;
    bool Filled;
    TBrushStyle Brush;
    TPenStyle Pen;
  } Cases[] = {
      {itRectangle, 0, 0, TShapeKind::Rectangle, true, bsSolid, psSolid},
      {itRectangle, 1, 2, TShapeKind::Rectangle, false, bsClear, psDot},
      {itEllipse, 4, 4, TShapeKind::Ellipse, true, bsFDiagonal, psDashDotDot},
      // Bytes beyond the canvas's styles: the densest hatch, a solid pen.
      {itEllipse, 200, 77, TShapeKind::Ellipse, true, bsDiagCross, psSolid},
  };
  for (const auto &C : Cases) {
    Canvas.Clear();
    TNvRectangle *Shape = Make<TNvRectangle>(C.Type);
    Shape->SetX(80);
    Shape->SetY(160);
    Shape->SetWidth(400);
    Shape->SetHeight(240);
    Shape->SetPenColor(0x00FF00);
    Shape->SetBrushColor(0xFF0000);
    Shape->SetPenWidth(3);
    Shape->SetBrushStyle(C.BrushStyle);
    Shape->SetPenStyle(C.PenStyle);
    PaintFreeObject(Context, RecordOf(Shape));
    ASSERT_EQ(Canvas.Records().size(), 1u);
    const TCanvasRecord &R = Canvas.Records()[0];
    SCOPED_TRACE(testing::Message() << "brush " << int(C.BrushStyle));
    EXPECT_EQ(R.Shape.Kind, C.Kind);
    EXPECT_EQ(R.Rect(), (TRect{10, 20, 60, 50}));
    EXPECT_EQ(R.Filled, C.Filled);
    EXPECT_TRUE(R.Outlined);
    EXPECT_EQ(R.Brush.Style, C.Brush);
    EXPECT_EQ(R.Pen.Style, C.Pen);
    EXPECT_EQ(R.Pen.Width, 3);
    EXPECT_EQ(R.Pen.Color, 0x00FF00);
    EXPECT_EQ(R.Brush.Color, 0xFF0000);
  }
}

TEST(ArcAngles, FromTheCentreClockwiseWithYDownwards)
{
  struct
  {
    int Dx, Dy, Angle;
  } Cases[] = {{10, 0, 0},    {0, 10, 90},    {-10, 0, 180},   {0, -10, 270},
               {10, 10, 45},  {-10, 10, 135}, {-10, -10, 225}, {10, -10, 315},
               {10, -1, 354}, {0, 0, 0}}; // a point on the centre
  for (const auto &C : Cases)
    EXPECT_EQ(ArcPointAngle(C.Dx, C.Dy), C.Angle) << C.Dx << ", " << C.Dy;
}

TEST_F(FreeObjects, ArcsPiesAndChords)
{
  // The ellipse (10, 10)-(50, 50), centre (30, 30); the start straight above
  // the centre (270), the end right of it (0): a sweep of 90 across 0.
  auto MakeArc = [&](uint8_t Type) {
    TNvArc *Arc = Make<TNvArc>(Type);
    Arc->SetX(80);
    Arc->SetY(80);
    Arc->SetWidth(320);
    Arc->SetHeight(320);
    Arc->SetX3(240);
    Arc->SetY3(0);
    Arc->SetX4(480);
    Arc->SetY4(240);
    Arc->SetPenWidth(2);
    Arc->SetPenColor(0x00AA00);
    Arc->SetBrushColor(0x0000AA);
    Arc->SetBrushStyle(1);
    return Arc;
  };
  TNvArc *Arc = MakeArc(itArc);
  PaintFreeObject(Context, RecordOf(Arc));
  ASSERT_EQ(Canvas.Records().size(), 1u);
  TCanvasRecord R = Canvas.Records()[0];
  EXPECT_EQ(R.Shape.Kind, TShapeKind::Arc);
  EXPECT_EQ(R.Rect(), (TRect{10, 10, 50, 50}));
  EXPECT_EQ(R.Shape.StartAngle, 270);
  EXPECT_EQ(R.Shape.SweepAngle, 90);
  EXPECT_EQ(R.Pen.Width, 2);
  EXPECT_FALSE(R.Filled);

  Canvas.Clear();
  TNvArc *Pie = MakeArc(itPie);
  Pie->SetBrushStyle(0);
  Pie->SetX3(240); // the start on the centre: no direction, counted as 0
  Pie->SetY3(240);
  Pie->SetX4(240); // the end straight below it
  Pie->SetY4(480);
  PaintFreeObject(Context, RecordOf(Pie));
  ASSERT_EQ(Canvas.Records().size(), 1u);
  R = Canvas.Records()[0];
  EXPECT_EQ(R.Shape.Kind, TShapeKind::Pie);
  EXPECT_EQ(R.Shape.StartAngle, 0);
  EXPECT_EQ(R.Shape.SweepAngle, 90);
  EXPECT_TRUE(R.Filled);
  EXPECT_EQ(R.Brush.Color, 0x0000AA);

  // A chord takes its radial points as they are, with a pen of the width
  // byte at the zoom (u(1) for 0).
  Canvas.Clear();
  TNvArc *Chord = MakeArc(itChordArc);
  Chord->SetPenWidth(0);
  PaintFreeObject(Context, RecordOf(Chord));
  ASSERT_EQ(Canvas.Records().size(), 1u);
  R = Canvas.Records()[0];
  EXPECT_EQ(R.Shape.Kind, TShapeKind::Chord);
  EXPECT_EQ(R.Pen.Width, 1);
  ASSERT_EQ(R.Shape.Points.size(), 2u);
  EXPECT_EQ(R.Shape.Points[0], (TPoint{30, 0}));
  EXPECT_EQ(R.Shape.Points[1], (TPoint{60, 30}));
}

TEST_F(FreeObjects, APageMarkWritesTheRecordsText)
{
  TNvPageMark *Mark = Make<TNvPageMark>(itPageMark);
  Mark->SetFontName("Arial");
  Mark->SetFontSize(10);
  Mark->SetFontStyle(2);
  Mark->SetColor(0x445566);
  TNvCalcItem Record = RecordOf(Mark, {50, 60, 90, 80});
  Record.Text = "- 5 -";
  PaintFreeObject(Context, Record);
  ASSERT_EQ(Texts().size(), 1u);
  TCanvasRecord T = Texts()[0];
  EXPECT_EQ(T.Text, "- 5 -");
  EXPECT_EQ(T.Rect().Left, 50);
  EXPECT_EQ(T.Y1, 60);
  EXPECT_EQ(T.Font.Height, -13);
  EXPECT_TRUE(T.Font.Style.Contains(fsItalic));
  EXPECT_TRUE(Canvas.Font().Style().Empty());

  // Turned by 90 degrees: nothing to the right, the text width down.
  Canvas.Clear();
  Mark->SetAngle(90);
  PaintFreeObject(Context, Record);
  T = Texts()[0];
  EXPECT_EQ(T.Font.Orientation, 900);
  EXPECT_EQ(T.X1, 50);
  EXPECT_EQ(T.Y1, 60 + Width(T, "- 5 -"));
}

TEST_F(FreeObjects, ColumnObjectsStandAtTheirAnchor)
{
  TNvRectangle *Shape = Make<TNvRectangle>(itRectangle);
  Shape->SetX(16);
  Shape->SetY(24);
  Shape->SetWidth(80);
  Shape->SetHeight(80);
  Shape->SetFlags(1); // behind the music: a column draws it all the same
  PaintColumnObject(Context, RecordOf(Shape, {}, {100, 200, 0, 0}));
  ASSERT_EQ(Shapes().size(), 1u);
  EXPECT_EQ(Shapes()[0].Rect(), (TRect{102, 203, 112, 213}));

  // A page mark is no column object.
  Canvas.Clear();
  PaintColumnObject(Context, RecordOf(Make<TNvPageMark>(itPageMark)));
  EXPECT_TRUE(Canvas.Records().empty());
}

TEST_F(FreeObjects, TheObjectSizeScalesBoxesAndTheirPoints)
{
  Context.ObjectSizePercent = 200;
  TNvArc *Arc = Make<TNvArc>(itArc);
  Arc->SetWidth(80);
  Arc->SetHeight(80);
  Arc->SetX3(80);
  Arc->SetY3(40);
  Arc->SetX4(40);
  Arc->SetY4(80);
  DrawFreeObject(Context, *Arc, nullptr, 10, 10, true);
  ASSERT_EQ(Canvas.Records().size(), 1u);
  const TCanvasRecord R = Canvas.Records()[0];
  EXPECT_EQ(R.Rect(), (TRect{10, 10, 30, 30}));
  // The start right of the centre, the end below it, at the box's own size.
  EXPECT_EQ(R.Shape.StartAngle, 0);
  EXPECT_EQ(R.Shape.SweepAngle, 90);
}

TEST_F(FreeObjects, AnEmbeddedObjectWithoutAPictureWeDecodeDrawsNothing)
{
  TNvOleObject *Object = new TNvOleObject(&Score);
  Object->SetWidth(80);
  Object->SetHeight(80);
  PaintFreeObject(Context, RecordOf(Object));
  EXPECT_TRUE(Canvas.Records().empty());
}

} // namespace
} // namespace nv::test
