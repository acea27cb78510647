// The page painter on the recording canvas: the page painting context, the
// layers of a page (background, objects behind, staff lines and barline
// segments, objects in front), music glyphs through the symbol fonts, and a
// painted page as PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "model/items/NvPageObjects.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/gui/Application.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Threads.h"
#include "render/NvPagePaint.h"
#include "render/NvSymbolFonts.h"
#include "support/TestPaths.h"
#include "view/ViewFixture.h"

namespace nv::test {
namespace {

constexpr TColor StaffGrey = 0xD9D9D9;
constexpr TColor DimGrey = 0x808080;

class PagePainting : public ViewFixture
{
protected:
  static void SetUpTestSuite() { RegisterMusicFonts(ProgramDir()); }

  PagePainting()
  {
    TNvPage &Page = Score.Page();
    Page.SetTempMetrix(rmMM);
    Page.SetLineSpace(1.5875); // six pixels a staff space at 100 percent
    Page.RestoreMetrix();
    Attach(1);
    // The page records are the test's own: the one recalculation of the
    // score as built comes first, its page is then emptied for them.
    Score.BeginUpdate();
    Piece = Score.AddPiece();
    TNvPart *Part = Piece->AddPart();
    for (int I = 0; I < 3; ++I)
      Staves.push_back(Part->AddStaff());
    Score.EndUpdate();
    PageRecord().Reset();
    Score.PageCount = 1;
  }

  TNvCalcPage &PageRecord() { return Score.LayoutPools().PageRecord(Score, 0); }

  TNvCalcSystem &AddSystem(int FirstLine, int LastLine)
  {
    TNvCalcSystem &System = PageRecord().Systems.Take();
    System.Flags = kSystemVisible;
    System.Piece = Piece;
    System.FirstLine = static_cast<uint16_t>(FirstLine);
    System.LastLine = static_cast<uint16_t>(LastLine);
    return System;
  }

  // A staff line whose five-line top stands at TopY pixels (zoom 100).
  TNvCalcLine &AddLine(TNvCalcSystem &System, TNvStaff *Staff, int TopY)
  {
    TNvCalcLine &Line = PageRecord().Lines.Take();
    Line.Staff = Staff;
    Line.System = &System;
    Line.TopY = TopY * 8;
    Line.BottomY = (TopY + 24) * 8;
    Line.InnerBottom = 0;
    Line.Flags = kLineVisible;
    return Line;
  }

  // A column from Left to Right pixels (zoom 100).
  TNvCalcColumn &AddColumn(TNvCalcSystem &System, int Left, int Right, uint8_t Flags)
  {
    TNvCalcColumn &Column = Score.LayoutPools().ColumnRecord(*Piece, NextColumn);
    Column.Reset(); // no symbols of its own
    Column.MeasureIndex = static_cast<uint16_t>(NextColumn++);
    Column.System = &System;
    Column.LeftX = Left * 8;
    Column.RightX = Right * 8;
    Column.Flags = Flags;
    if (System.Columns.empty())
      System.FirstColumn = Column.MeasureIndex;
    System.Columns.push_back(&Column);
    // Every column holds music unless a test says otherwise.
    Piece->BuiltColumns = Piece->BuiltColumns2 = Piece->PlacedColumns = NextColumn;
    return Column;
  }

  // Two systems: two staves in columns 20..200 (barline across) and
  // 200..370 with courtesy signatures to 380 (barline across, but joined
  // to the first); one staff in a
  // column 20..380 of a measured column.
  void MakeTwoSystems()
  {
    TNvCalcSystem &First = AddSystem(0, 1);
    AddLine(First, Staves[0], 100);
    AddLine(First, Staves[1], 160);
    AddColumn(First, 20, 200, kColumnBarlineAcross);
    // Courtesy signatures after its end barline: 10 pixels.
    AddColumn(First, 200, 370, kColumnBarlineAcross).CourtesyWidth = 80;
    TNvCalcSystem &Second = AddSystem(2, 2);
    AddLine(Second, Staves[2], 300);
    AddColumn(Second, 20, 380, kColumnBarlineAcross | kColumnMeasured);
    Score.ColumnCounter1 = NextColumn;
  }

  static std::vector<TCanvasRecord> Lines(const TRecordingCanvas &Canvas)
  {
    std::vector<TCanvasRecord> Out;
    for (const TCanvasRecord &R : Canvas.Records())
      if (R.Kind == TCanvasRecordKind::Line)
        Out.push_back(R);
    return Out;
  }

  // The lines of the page drawn in Style with the score's filler switches.
  std::vector<TCanvasRecord> LinesDrawn(TNvWindowStyle Style, uint8_t KeepSystems,
                                        uint8_t KeepBarlines)
  {
    View->SetStyle(Style);
    Score.Settings().SetU8(30, KeepSystems);
    Score.Settings().SetU8(29, KeepBarlines);
    TRecordingCanvas Canvas;
    View->DrawPage(0, Canvas, 100, 100, 0, 0);
    return Lines(Canvas);
  }

  TNvPiece *Piece = nullptr;
  std::vector<TNvStaff *> Staves;
  int NextColumn = 0;
};

TEST_F(PagePainting, TheContextScalesUnitsFontsAndPens)
{
  struct
  {
    int Scale, Zoom;
    TNvWindowStyle Style;
    int Unit1, Unit2, UnitHalf, Zoom100, Zoom10, Font18, Font8, Large, Small;
  } Cases[] = {
      {100, 100, wsNormal, 1, 2, 0, 1, 10, 18, 8, 4, 4},
      {100, 200, wsNormal, 2, 4, 1, 1, 12, 36, 16, 4, 4}, // damped zoom 125
      {100, 200, wsPrint, 2, 4, 1, 1, 12, 18, 8, 4, 4},   // fonts from the scale alone
      {150, 100, wsNormal, 2, 3, 1, 1, 10, 27, 12, 4, 4}, // 1.5 -> 2, 0.75 -> 1
      {100, 25, wsNormal, 0, 0, 0, 0, 2, 4, 2, 0, 4},
  };
  for (const auto &C : Cases) {
    Score.SetScale(C.Scale);
    View->SetStyle(C.Style);
    TRecordingCanvas Canvas;
    const PagePaintContext X = MakePagePaintContext(*View, Canvas, 0, C.Zoom, C.Zoom, 0, 0);
    SCOPED_TRACE(testing::Message() << "scale " << C.Scale << " zoom " << C.Zoom);
    EXPECT_EQ(X.Unit1, C.Unit1);
    EXPECT_EQ(X.Unit2, C.Unit2);
    EXPECT_EQ(X.UnitHalf, C.UnitHalf);
    EXPECT_EQ(X.Zoom100, C.Zoom100);
    EXPECT_EQ(X.Zoom10, C.Zoom10);
    EXPECT_EQ(X.Font18, C.Font18);
    EXPECT_EQ(X.Font8, C.Font8);
    EXPECT_EQ(X.LargeSize, C.Large);
    EXPECT_EQ(X.SmallSize, C.Small);
    EXPECT_EQ(X.Page, &PageRecord());
  }
}

TEST_F(PagePainting, StaffLinesAndBarlinesLandOnTheDeviceAtEveryZoom)
{
  MakeTwoSystems();
  for (int Zoom : {100, 200}) {
    SCOPED_TRACE(testing::Message() << "zoom " << Zoom);
    const int S = 6 * Zoom / 100;
    auto Px = [&](int V) { return V * Zoom / 100; };
    TRecordingCanvas Canvas;
    View->DrawPage(0, Canvas, Zoom, Zoom, 0, 0);
    // The page's ground comes first.
    ASSERT_FALSE(Canvas.Records().empty());
    EXPECT_EQ(Canvas.Records().front().Kind, TCanvasRecordKind::Shape);

    struct TExpect
    {
      int X1, X2, Y1, Y2;
      TColor Color;
    };
    std::vector<TExpect> Expected;
    auto Staff = [&](int Left, int Right, int Top, TColor Color) {
      for (int I = 0; I < 5; ++I)
        Expected.push_back({Px(Left), Px(Right), Px(Top) + I * S, Px(Top) + I * S, Color});
    };
    // System 1: both staves of the first column, its barline from the top
    // line of the first staff to the bottom line of the second; the second
    // column meets the first and has none; its lines run on to the
    // courtesy signatures after its barline.
    Staff(20, 200, 100, StaffGrey);
    Staff(20, 200, 160, StaffGrey);
    Expected.push_back({Px(20), Px(20), Px(100), Px(160) + 4 * S, StaffGrey});
    Staff(200, 380, 100, StaffGrey);
    Staff(200, 380, 160, StaffGrey);
    // System 2: a measured column is darker.
    Staff(20, 380, 300, DimGrey);
    Expected.push_back({Px(20), Px(20), Px(300), Px(300) + 4 * S, DimGrey});

    const std::vector<TCanvasRecord> Drawn = Lines(Canvas);
    ASSERT_EQ(Drawn.size(), Expected.size());
    for (size_t I = 0; I < Drawn.size(); ++I) {
      SCOPED_TRACE(testing::Message() << "line " << I);
      EXPECT_EQ(Drawn[I].X1, Expected[I].X1);
      EXPECT_EQ(Drawn[I].X2, Expected[I].X2);
      EXPECT_EQ(Drawn[I].Y1, Expected[I].Y1);
      EXPECT_EQ(Drawn[I].Y2, Expected[I].Y2);
      EXPECT_EQ(Drawn[I].Color, Expected[I].Color);
      EXPECT_EQ(Drawn[I].Pen.Width, Zoom / 100);
      EXPECT_TRUE(Drawn[I].State.Antialias);
    }
    const TNvCalcLine &Last = *PageRecord().Lines.Items(2);
    EXPECT_EQ(Last.PaintedSpacing, S);
    EXPECT_EQ(Last.PaintedBottom, Px(300) + 4 * S);
  }
}

TEST_F(PagePainting, StavesOfFewLinesStandLowerAndTablatureIsWider)
{
  TNvCalcSystem &System = AddSystem(0, 1);
  Staves[0]->Block().SetU8(1, 1); // one line
  Staves[1]->Block().SetU8(1, 6); // six-line tablature
  Staves[1]->Block().SetU8(2, 1);
  AddLine(System, Staves[0], 100);
  AddLine(System, Staves[1], 200);
  AddColumn(System, 20, 380, 0);
  TRecordingCanvas Canvas;
  View->DrawPage(0, Canvas, 100, 100, 0, 0);
  const std::vector<TCanvasRecord> Drawn = Lines(Canvas);
  ASSERT_EQ(Drawn.size(), 7u); // no barline without flag bit 2
  EXPECT_EQ(Drawn[0].Y1, 112); // two spacings below the top
  const int Tab = 8;           // round(7.8)
  for (int I = 0; I < 6; ++I)
    EXPECT_EQ(Drawn[1 + I].Y1, 200 + I * Tab);
  EXPECT_EQ(PageRecord().Lines.Items(1)->PaintedSpacing, Tab);
}

// The second system's column is an empty filler after the music: the view
// shows the score as it prints, without it, unless the score's switches
// keep fillers (the systems' switch alone leaves the filler's symbols out).
TEST_F(PagePainting, FillerSystemsAreLeftOutInEveryStyleUnlessTheScoreKeepsThem)
{
  MakeTwoSystems();
  Piece->BuiltColumns2 = 2;
  struct
  {
    TNvWindowStyle Style;
    uint8_t KeepSystems, KeepBarlines;
    size_t Lines;
    TColor Color;
  } Cases[] = {{wsNormal, 0, 0, 21, StaffGrey}, {wsPreview, 0, 0, 21, StaffGrey},
               {wsPrint, 0, 0, 21, clBlack},    {wsNormal, 1, 1, 27, StaffGrey},
               {wsPrint, 1, 1, 27, clBlack},    {wsNormal, 1, 0, 26, StaffGrey}};
  for (const auto &C : Cases) {
    const std::vector<TCanvasRecord> Drawn = LinesDrawn(C.Style, C.KeepSystems, C.KeepBarlines);
    ASSERT_EQ(Drawn.size(), C.Lines) << int(C.Style) << int(C.KeepSystems) << int(C.KeepBarlines);
    EXPECT_EQ(Drawn.front().Color, C.Color);
  }
  // A page without music has no fillers to leave out.
  Score.Settings().SetU8(30, 0);
  Score.Settings().SetU8(29, 0);
  PageRecord().NoMusic = 1;
  TRecordingCanvas Canvas;
  View->DrawPage(0, Canvas, 100, 100, 0, 0);
  EXPECT_EQ(Lines(Canvas).size(), 27u);
}

// The music ends after the first system's first column: its second column
// is a filler and shows no staff lines unless the score keeps filler staves.
TEST_F(PagePainting, AFillerColumnAfterTheMusicEndsItsSystemsStaffLines)
{
  MakeTwoSystems();
  Piece->BuiltColumns2 = 1;
  const auto RightmostEnd = [](const std::vector<TCanvasRecord> &Drawn) {
    int X = 0;
    for (const TCanvasRecord &R : Drawn)
      X = std::max({X, R.X1, R.X2});
    return X;
  };
  struct
  {
    TNvWindowStyle Style;
    uint8_t KeepSystems, KeepBarlines;
    int RightEnd;
  } Cases[] = {{wsNormal, 0, 0, 200},
               {wsPrint, 0, 0, 200},
               {wsNormal, 0, 1, 200},
               {wsNormal, 1, 0, 380},
               {wsPrint, 1, 1, 380}};
  for (const auto &C : Cases)
    EXPECT_EQ(RightmostEnd(LinesDrawn(C.Style, C.KeepSystems, C.KeepBarlines)), C.RightEnd)
        << int(C.Style) << int(C.KeepSystems) << int(C.KeepBarlines);
}

TEST_F(PagePainting, NothingForAPageBeyondTheLayout)
{
  MakeTwoSystems();
  TRecordingCanvas Canvas;
  View->DrawPage(1, Canvas, 100, 100, 0, 0);
  View->DrawPage(-1, Canvas, 100, 100, 0, 0);
  EXPECT_TRUE(Canvas.Records().empty());
}

TEST_F(PagePainting, PageObjectsGoToTheirLayerInPageOrder)
{
  std::vector<TNvText *> Texts;
  for (uint8_t Flags : {0, 1, 0, 1}) {
    TNvText *Text = new TNvText(&Score);
    Text->SetFlags(Flags);
    Texts.push_back(Text);
    PageRecord().Records.Take(Text, nullptr, 0, true);
  }
  // Records that are no symbol or have no item are no page objects.
  PageRecord().Records.Take(nullptr, nullptr, 0, true);
  PageRecord().Records.Take(Texts[0], nullptr, 0, true).Kind = kCalcStem;
  auto ItemsOf = [](const std::vector<const TNvCalcItem *> &Records) {
    std::vector<TNvItem *> Out;
    for (const TNvCalcItem *R : Records)
      Out.push_back(R->AsItem());
    return Out;
  };
  EXPECT_EQ(ItemsOf(PageObjectsInLayer(PageRecord(), 1)),
            (std::vector<TNvItem *>{Texts[1], Texts[3]}));
  EXPECT_EQ(ItemsOf(PageObjectsInLayer(PageRecord(), 0)),
            (std::vector<TNvItem *>{Texts[0], Texts[2]}));
}

// Bit 0 of a line's line-ends byte is its end arrowhead's style, not a
// layer: arrowed lines are drawn in front like every other line.
TEST_F(PagePainting, LinesWithAnEndArrowStayInFront)
{
  std::vector<TNvLine *> Lines;
  for (uint8_t Ends : {0x00, 0x01, 0x03, 0x12}) {
    TNvLine *Line = new TNvLine(&Score);
    Line->SetLineEnds(Ends);
    Lines.push_back(Line);
    PageRecord().Records.Take(Line, nullptr, 0, true);
  }
  EXPECT_TRUE(PageObjectsInLayer(PageRecord(), 1).empty());
  EXPECT_EQ(PageObjectsInLayer(PageRecord(), 0).size(), Lines.size());
}

TEST_F(PagePainting, APainterThatRaisesIsReportedOnceAndThePageGoesOn)
{
  std::vector<std::string> Reports;
  Application().OnException = [&](TObject *, const std::exception &E) {
    Reports.push_back(E.what());
  };
  TRecordingCanvas Canvas;
  PagePaintContext Context = MakePagePaintContext(*View, Canvas, 0, 100, 100, 0, 0);
  int After = 0;
  for (int Paint = 0; Paint < 3; ++Paint) {
    PaintGuarded(Context, [&] {
      Canvas.SetViewportOrgEx(7, 7);
      throw Exception("Broken column");
    });
    PaintGuarded(Context, [&] { ++After; });
  }
  CheckSynchronize(0); // reported after the paint
  Application().OnException = nullptr;
  EXPECT_EQ(Reports, std::vector<std::string>{"Broken column"});
  EXPECT_EQ(After, 3);
  EXPECT_EQ(Canvas.GetViewportOrgEx(), (TPoint{0, 0}));
}

class SymbolFonts : public PagePainting
{
protected:
  TRecordingCanvas Canvas;
  PagePaintContext Context = MakePagePaintContext(*View, Canvas, 0, 100, 100, 0, 0);
};

TEST_F(SymbolFonts, AGlyphStandsOnItsBaselineInTheItemsFace)
{
  struct
  {
    int FontIndex;
    const char *Face;
  } Cases[] = {{0, MusicFaceName}, {1, JazzMusicFaceName}, {7, MusicFaceName}};
  for (const auto &C : Cases) {
    Canvas.Clear();
    DrawSymbolGlyph(Context, C.FontIndex, Context.Font18, clBlack, 50, 124, 34);
    ASSERT_EQ(Canvas.Records().size(), 1u);
    const TCanvasRecord &R = Canvas.Records()[0];
    EXPECT_EQ(R.Text, "\x22");
    EXPECT_EQ(R.Font.Name, C.Face);
    EXPECT_EQ(R.Font.Height, -24); // 18 points at 96 pixels an inch
    EXPECT_EQ(R.X1, 50);
    const int Ascent = GetTextMetrics(R.Font).tmAscent;
    EXPECT_GT(Ascent, 0);
    EXPECT_EQ(R.Y1, 124 - Ascent) << C.Face;
  }
  EXPECT_EQ(Context.GlyphSlot, 34);
}

TEST_F(SymbolFonts, BaselineTextKeepsTheCanvasFont)
{
  Canvas.Font().SetName("Arial");
  Canvas.Font().SetSize(12);
  Canvas.Font().SetOrientation(900);
  const TFontData Before = Canvas.Font().Data();
  TextOutBaseline(Canvas, 10, 40, "Allegro");
  ASSERT_EQ(Canvas.Records().size(), 1u);
  const TCanvasRecord &R = Canvas.Records()[0];
  EXPECT_EQ(R.Font.Orientation, 0); // written upright
  EXPECT_EQ(R.Y1, 40 - Canvas.TextMetrics().tmAscent);
  EXPECT_EQ(Canvas.Font().Data(), Before);
}

TEST_F(SymbolFonts, RectanglesScaleTowardZero)
{
  const TRect Box{-12, -12, 12, 12};
  EXPECT_EQ(ScaleRect(Context, Box), (TRect{-1, -1, 1, 1}));
  Context.ScaleX = Context.ScaleY = 150;
  EXPECT_EQ(ScaleRect(Context, Box), (TRect{-2, -2, 2, 2}));
  Context.ObjectSizePercent = 50;
  EXPECT_EQ(ScaleRectBy(Context, TRect{-80, 0, 160, 800}), (TRect{-7, 0, 15, 75}));
}

TEST_F(SymbolFonts, StaffBracketsAndBraces)
{
  Score.SetScale(200); // units of two pixels
  Context = MakePagePaintContext(*View, Canvas, 0, 100, 100, 0, 0);
  TNvMark *Mark = new TNvMark(&Score);
  Mark->SetColor(0x0000FF);
  const TRect Group{10, 100, 20, 200};

  // A square bracket at 50 percent halves its own units only.
  Mark->SetKind(1);
  DrawStaffBracket(Context, *Mark, Group, 50);
  ASSERT_EQ(Canvas.Records().size(), 1u);
  const std::vector<TPoint> Bracket{{17, 98},  {13, 100}, {11, 100}, {11, 200}, {13, 200},
                                    {17, 202}, {13, 199}, {13, 101}, {17, 98}};
  EXPECT_EQ(Canvas.Records()[0].Shape.Points, Bracket);
  EXPECT_EQ(Canvas.Records()[0].Color, 0x0000FF);
  EXPECT_EQ(Context.Unit6, 12);

  Canvas.Clear();
  Mark->SetKind(2);
  DrawStaffBracket(Context, *Mark, Group, 50);
  ASSERT_EQ(Canvas.Records().size(), 1u);
  EXPECT_EQ(Canvas.Records()[0].Shape.Points.size(), 7u);
  EXPECT_EQ(Canvas.Records()[0].Shape.Points[0], (TPoint{20, 100}));

  // A brace: glyph 33 in a font 220 pixels high, centred on the group.
  Canvas.Clear();
  Mark->SetKind(0);
  const TFontData Before = Canvas.Font().Data();
  DrawStaffBracket(Context, *Mark, Group, 100);
  ASSERT_EQ(Canvas.Records().size(), 1u);
  const TCanvasRecord &Brace = Canvas.Records()[0];
  EXPECT_EQ(Brace.Text, "!");
  EXPECT_EQ(Brace.Font.Name, MusicFaceName);
  EXPECT_EQ(Brace.Font.Height, 220);
  EXPECT_EQ(Brace.Font.Width, 60); // 100 x 200 x 100 x 30 / 1000000
  EXPECT_EQ(Brace.X1, 14);
  EXPECT_EQ(Brace.Y1, 150 - GetTextMetrics(Brace.Font).tmAscent);
  EXPECT_EQ(Canvas.Font().Data().Height, Before.Height);

  // A group without height draws no brace.
  Canvas.Clear();
  DrawStaffBracket(Context, *Mark, TRect{10, 100, 20, 100}, 100);
  EXPECT_TRUE(Canvas.Records().empty());
}

TEST_F(SymbolFonts, EnclosuresByKind)
{
  const char *Pairs[] = {"", "()", "[]", "{}", ""};
  for (int Kind = 0; Kind <= 4; ++Kind) {
    Canvas.Clear();
    DrawEnclosure(Context, Kind, 1, 2, 30, 4, 50);
    std::string Drawn;
    for (const TCanvasRecord &R : Canvas.Records())
      Drawn += R.Text;
    EXPECT_EQ(Drawn, Pairs[Kind]) << Kind;
    if (!Canvas.Records().empty()) {
      EXPECT_EQ(Canvas.Records()[1].X1, 30);
      EXPECT_EQ(Canvas.Records()[0].Font.Height, -5); // 4 points
    }
  }
}

TEST_F(PagePainting, APaintedPageAsPicture)
{
  MakeTwoSystems();
  TBitmap Picture(PageW, PageH);
  View->DrawPage(0, Picture.Canvas(), 100, 100, 0, 0);
  TRecordingCanvas Canvas;
  PagePaintContext Context = MakePagePaintContext(*View, Picture.Canvas(), 0, 100, 100, 0, 0);
  DrawSymbolGlyph(Context, 0, Context.Font18, clBlack, 30, 124,
                  34); // treble clef on the bottom line
  const std::filesystem::path File =
      std::filesystem::path(ProgramDir()).parent_path() / "render_page.png";
  Picture.SaveToFile(File.string());
  EXPECT_TRUE(std::filesystem::exists(File));
  EXPECT_EQ(Picture.Pixel(100, 100) & 0xFFFFFF, StaffGrey); // top staff line
  EXPECT_EQ(Picture.Pixel(100, 103) & 0xFFFFFF, clWhite);
}

} // namespace
} // namespace nv::test
