// Barlines, repeats and measure marks on the recording canvas: bars and
// their widths, styled barlines from the piece's column, repeat dots on the
// visible staves of the system, multi-measure rests by count, measure and
// slash repeats, measure numbers and rehearsal marks with their frames,
// dividers, segno and coda, jumps and voltas.
#include "render/MarkPainterFixture.h"

#include "model/score/NvColumn.h"
#include "model/score/NvPiece.h"

namespace nv::test {
namespace {

class MeasureMarks : public MarkPainting
{
protected:
  const std::vector<TCanvasRecord> &Paint(const TNvCalcItem &R)
  {
    return MarkPainting::Paint(PaintMeasureMark, R);
  }
  static std::vector<TRect> Rects(const std::vector<TCanvasRecord> &Records)
  {
    std::vector<TRect> Out;
    for (const TCanvasRecord &R : Records)
      Out.push_back(R.Rect());
    return Out;
  }
};

TEST_F(MeasureMarks, BarsRunToTheDrawnBottomLineAtLeastOnePixelWide)
{
  Lines[0]->PaintedBottom = 2; // the drawn bottom line lies two pixels lower
  struct
  {
    uint8_t Type;
    int Size;
    std::vector<TRect> Bars;
    uint8_t Kind = 0;
  } Cases[] = {
      {itDoubleBar, 100, {{100, 100, 101, 126}, {103, 100, 104, 126}}},
      {itFinalBar, 100, {{115, 100, 116, 126}, {118, 100, 120, 126}}},
      {itHeavyLightBar, 100, {{100, 100, 102, 126}, {104, 100, 105, 126}}},
      // At half size one unit rounds to 0 and stays one pixel.
      {itDoubleBar, 50, {{100, 100, 101, 126}, {102, 100, 103, 126}}},
      {itDoubleBar, 100, {{100, 100, 102, 126}, {104, 100, 106, 126}}, TNvMark::kHeavyDoubleBar},
  };
  for (const auto &C : Cases) {
    TNvMark *Bar = Mark(C.Type);
    Bar->SetKind(C.Kind);
    Bar->SetColor(0x0000FF);
    TNvCalcItem &R = Record(Bar, {100, 100, 120, 124});
    R.Size = static_cast<uint8_t>(C.Size);
    Paint(R);
    SCOPED_TRACE(testing::Message() << int(C.Type) << " at " << C.Size);
    EXPECT_EQ(Rects(Fills()), C.Bars);
    EXPECT_EQ(Fills().front().Color, 0x0000FF);
    EXPECT_EQ(Fills().size(), Canvas.Records().size());
  }
}

TEST_F(MeasureMarks, AStyledBarlineTakesThePenOfThePiecesColumn)
{
  TNvColumn *Model = Piece->AddColumn();
  Model->Block().SetU8(16, 3); // width factor
  Model->Block().SetU8(17, 1); // dash
  TNvCalcItem &R = Record(Mark(itBarline), {100, 100, 120, 124});
  Paint(R);
  ASSERT_EQ(LinesDrawn().size(), 1u);
  const TCanvasRecord Line = LinesDrawn()[0];
  EXPECT_EQ(Line.Rect(), (TRect{101, 100, 101, 124}));
  EXPECT_EQ(Line.Pen.Width, 3);
  EXPECT_EQ(Line.Pen.Style, psDash);
  EXPECT_EQ(Line.Color, 0xD9D9D9);
  EXPECT_FALSE(Line.State.Antialias);
  EXPECT_TRUE(Canvas.Antialias());

  Column->Flags |= kColumnMeasured;
  Paint(R);
  EXPECT_EQ(LinesDrawn().at(0).Color, 0x808080);
  View->SetStyle(wsPrint);
  Paint(R);
  EXPECT_EQ(LinesDrawn().at(0).Color, clBlack);
  View->SetStyle(wsNormal);

  // A factor of 0 counts as 1; style 5 draws nothing; a byte beyond the
  // styles draws solid.
  Model->Block().SetU8(16, 0);
  Model->Block().SetU8(17, 5);
  EXPECT_TRUE(Paint(R).empty());
  Model->Block().SetU8(17, 200);
  Paint(R);
  EXPECT_EQ(LinesDrawn().at(0).Pen.Style, psSolid);
  EXPECT_EQ(LinesDrawn().at(0).Pen.Width, 1);

  // Without a column record of its measure index: a solid one-unit line.
  Column->MeasureIndex = 4;
  Paint(R);
  EXPECT_EQ(LinesDrawn().at(0).Pen.Width, 1);
  EXPECT_EQ(LinesDrawn().at(0).Pen.Style, psSolid);
}

// A tick crosses the top line of every staff of its span, a short bar the
// middle half; hidden staves and staves outside the span get none, and the
// column's pen (which draws nothing under them) is not asked.
TEST_F(MeasureMarks, TickAndShortBarlinesOnEachStaffOfTheirSpan)
{
  TNvColumn *Model = Piece->AddColumn();
  Model->Block().SetU8(17, 5);
  Lines[1]->Flags = 0;
  for (const auto &[Kind, First] : {std::pair{TNvMark::kTickBarline, TRect{101, 97, 102, 103}},
                                    std::pair{TNvMark::kShortBarline, TRect{101, 106, 102, 118}}}) {
    SCOPED_TRACE(int(Kind));
    TNvMark *Bar = Mark(itBarline);
    Bar->SetKind(Kind);
    // Over the first two staves: the second is hidden.
    TNvCalcItem &R = Record(Bar, {100, 100, 110, 184});
    Paint(R);
    EXPECT_EQ(Rects(Fills()), std::vector<TRect>{First});
    // Over all three.
    R.Bounds = Px(TRect{100, 100, 110, 244});
    Paint(R);
    const TRect Third{First.Left, First.Top + 120, First.Right, First.Bottom + 120};
    EXPECT_EQ(Rects(Fills()), (std::vector<TRect>{First, Third}));
  }
}

TEST_F(MeasureMarks, RepeatsPutTheirDotsOnEveryVisibleStaffOfTheSystem)
{
  Lines[1]->Flags = 0; // hidden in this system
  TNvCalcItem &Start = Record(Mark(itRepeatStart), {100, 100, 110, 124});
  Paint(Start);
  EXPECT_EQ(Rects(Fills()), (std::vector<TRect>{{100, 100, 102, 124}, {104, 100, 105, 124}}));
  const std::vector<TRect> StartDots{
      {106, 108, 108, 110}, {106, 114, 108, 116}, {106, 228, 108, 230}, {106, 234, 108, 236}};
  std::vector<TRect> Dots;
  for (const TCanvasRecord &D : Shapes(TShapeKind::Ellipse))
    Dots.push_back(D.Shape.Bounds);
  EXPECT_EQ(Dots, StartDots);

  // The end is the mirror image about the right edge.
  TNvCalcItem &End = Record(Mark(itRepeatEnd), {100, 100, 110, 124});
  Paint(End);
  EXPECT_EQ(Rects(Fills()), (std::vector<TRect>{{108, 100, 110, 124}, {105, 100, 106, 124}}));
  ASSERT_EQ(Shapes(TShapeKind::Ellipse).size(), 4u);
  EXPECT_EQ(Shapes(TShapeKind::Ellipse)[0].Shape.Bounds, (TRect{102, 108, 104, 110}));

  // Wings: the thick bar becomes a polygon curving out beyond the bar's ends.
  TNvMark *Winged = Mark(itRepeatStart);
  Winged->SetFlags(16);
  Paint(Record(Winged, {100, 100, 110, 124}));
  ASSERT_EQ(Shapes(TShapeKind::Polygon).size(), 1u);
  const std::vector<TPoint> Wings{{105, 98},  {101, 100}, {99, 100},  {99, 124}, {101, 124},
                                  {105, 126}, {101, 123}, {101, 101}, {105, 98}};
  EXPECT_EQ(Shapes(TShapeKind::Polygon)[0].Shape.Points, Wings);
  EXPECT_EQ(Fills().size(), 1u); // the thin bar
}

TEST_F(MeasureMarks, MultiMeasureRestsByCount)
{
  struct
  {
    int Count;
    std::vector<TRect> Blocks;
  } Cases[] = {
      {2, {{100, 118, 140, 124}}},
      {3, {{100, 118, 103, 124}, {106, 118, 140, 121}}},
      {4, {{100, 112, 140, 124}}},
      {5, {{100, 112, 103, 124}, {106, 112, 140, 115}}},
      {6, {{100, 112, 103, 124}, {106, 112, 140, 118}}},
      {7, {{100, 112, 103, 124}, {106, 112, 109, 118}, {112, 112, 140, 115}}},
      {8, {{100, 112, 103, 124}, {106, 112, 140, 124}}},
      {9, {{100, 112, 103, 124}, {106, 112, 109, 124}, {112, 112, 140, 115}}},
  };
  const std::vector<TRect> HBar{{100, 100, 101, 124}, {139, 100, 140, 124}, {101, 101, 139, 123}};
  auto Rest = [&](int Count) -> TNvCalcItem & {
    TNvMark *M = Mark(itMultiRest);
    M->SetValue(static_cast<uint16_t>(Count));
    TNvCalcItem &R = Record(M, {0, 0, 0, 0});
    R.Anchors = TRect{100 * 8, 100 * 8, 140 * 8, 124 * 8};
    return R;
  };
  for (const auto &C : Cases) {
    Paint(Rest(C.Count));
    EXPECT_EQ(Rects(Fills()), C.Blocks) << C.Count;
    EXPECT_EQ(AllText(), std::to_string(C.Count));
  }
  for (int Count : {0, 1, 10, 300}) {
    Paint(Rest(Count));
    EXPECT_EQ(Rects(Fills()), HBar) << Count;
    ASSERT_EQ(Texts().size(), 1u);
    const TCanvasRecord Text = Texts()[0];
    EXPECT_EQ(Text.Text, std::to_string(Count));
    EXPECT_EQ(Text.Font.Height, -12); // 9 points
    Canvas.Font().SetData(Text.Font);
    // Over the staff, clear of its top line (y 100, spacing 6).
    EXPECT_EQ(Text.Y1, 99 - Canvas.TextHeight("A"));
    EXPECT_EQ(Text.X1, (240 - Canvas.TextWidth(Text.Text)) / 2);
  }
  // The H-bar kind draws the bar whatever its count.
  for (int Count : {2, 3, 9}) {
    TNvCalcItem &R = Rest(Count);
    static_cast<TNvMark *>(R.AsItem())->SetKind(TNvMark::kMultiRestBar);
    Paint(R);
    EXPECT_EQ(Rects(Fills()), HBar) << Count;
    EXPECT_EQ(AllText(), std::to_string(Count));
  }
  // Blocks that hang lower keep their count over the staff; a rest moved
  // up above it takes its count along.
  for (const auto &[Top, CountBottom] : {std::pair{112, 99}, std::pair{80, 80}}) {
    TNvCalcItem &R = Rest(12);
    R.Anchors.Top = Top * 8;
    Paint(R);
    ASSERT_EQ(Texts().size(), 1u);
    Canvas.Font().SetData(Texts()[0].Font);
    EXPECT_EQ(Texts()[0].Y1, CountBottom - Canvas.TextHeight("A")) << Top;
  }

  // On a hidden staff line, or without one, nothing.
  TNvCalcItem &Hidden = Rest(4);
  Lines[0]->Flags = 0;
  EXPECT_TRUE(Paint(Hidden).empty());
  Lines[0]->Flags = kLineVisible;
  Hidden.Line = nullptr;
  EXPECT_TRUE(Paint(Hidden).empty());
}

TEST_F(MeasureMarks, MeasureAndSlashRepeats)
{
  TNvCalcItem &One = Record(Mark(itMeasureRepeat, 0), {100, 100, 130, 124});
  Paint(One);
  ASSERT_EQ(Shapes(TShapeKind::Ellipse).size(), 2u);
  EXPECT_EQ(Shapes(TShapeKind::Ellipse)[0].Shape.Bounds, (TRect{102, 106, 106, 110}));
  EXPECT_EQ(Shapes(TShapeKind::Ellipse)[1].Shape.Bounds, (TRect{107, 114, 111, 118}));
  ASSERT_EQ(Shapes(TShapeKind::Polygon).size(), 1u);
  EXPECT_EQ(Shapes(TShapeKind::Polygon)[0].Shape.Points,
            (std::vector<TPoint>{{100, 118}, {102, 118}, {114, 106}, {112, 106}}));

  Paint(Record(Mark(itMeasureRepeat, 1), {100, 100, 130, 124}));
  EXPECT_EQ(Shapes(TShapeKind::Polygon).size(), 2u);
  EXPECT_EQ(Shapes(TShapeKind::Polygon)[1].Shape.Points[0], (TPoint{104, 118}));
  EXPECT_EQ(Shapes(TShapeKind::Ellipse)[1].Shape.Bounds.Left, 111);

  TNvCalcItem &Slashes = Record(Mark(itSlashRepeat, 2), {100, 100, 130, 124});
  Paint(Slashes);
  EXPECT_EQ(Shapes(TShapeKind::Polygon).size(), 3u);
  EXPECT_TRUE(Shapes(TShapeKind::Ellipse).empty());
  // The slashes of a hidden voice are not drawn; a record without a line
  // has no spacing to draw with.
  Part->GetStaff(0)->GetVoice(0)->Block().SetU8(12, 0);
  EXPECT_TRUE(Paint(Slashes).empty());
  One.Line = nullptr;
  EXPECT_TRUE(Paint(One).empty());
}

TEST_F(MeasureMarks, MeasureNumbersWithFramesAndBrackets)
{
  Column->MeasureNumber = 12;
  TNvMark *Number = Mark(itMeasureNumber);
  Number->SetColor(0x00FF00);
  TNvCalcItem &R = Record(Number, {100, 80, 120, 92});
  Paint(R);
  ASSERT_EQ(Texts().size(), 1u);
  const TCanvasRecord Text = Texts()[0];
  EXPECT_EQ(Text.Text, "12");
  EXPECT_EQ(Text.Color, 0x00FF00);
  EXPECT_EQ(Text.Font.Height, -9); // 7 points
  Canvas.Font().SetData(Text.Font);
  EXPECT_EQ(Text.X1, (220 - Canvas.TextWidth("12")) / 2);
  EXPECT_EQ(Text.Y1, (172 - Canvas.TextHeight("12")) / 2);
  EXPECT_TRUE(Canvas.Records().size() == 1);

  Number->SetFlags(32 | 4); // a circle, in parentheses
  Paint(R);
  ASSERT_EQ(Shapes(TShapeKind::Ellipse).size(), 1u);
  EXPECT_EQ(Shapes(TShapeKind::Ellipse)[0].Shape.Bounds, (TRect{101, 77, 119, 95}));
  EXPECT_FALSE(Shapes(TShapeKind::Ellipse)[0].Filled);
  ASSERT_EQ(Texts().size(), 3u);
  EXPECT_EQ(Texts()[1].Text, "(");
  EXPECT_EQ((TPoint{Texts()[1].X1, Texts()[1].Y1}), (TPoint{96, 76}));
  EXPECT_EQ(Texts()[2].Text, ")");
  EXPECT_EQ((TPoint{Texts()[2].X1, Texts()[2].Y1}), (TPoint{121, 76}));

  Number->SetFlags(16);
  Paint(R);
  ASSERT_EQ(Shapes(TShapeKind::Rectangle).size(), 1u);
  EXPECT_EQ(Shapes(TShapeKind::Rectangle)[0].Shape.Bounds, (TRect{101, 81, 119, 91}));

  // The print styles show numbers only when the score prints them.
  Score.Settings().SetU8(31, 0);
  for (TNvWindowStyle Style : {wsPreview, wsPrint, wsExport}) {
    View->SetStyle(Style);
    EXPECT_TRUE(Paint(R).empty()) << int(Style);
  }
  View->SetStyle(wsNormal);
  EXPECT_FALSE(Paint(R).empty());
  Score.Settings().SetU8(31, 1);
  View->SetStyle(wsPrint);
  EXPECT_FALSE(Paint(R).empty());
  // A number the layout leaves unshown (an imported first measure's).
  R.Flags |= kCalcHidden;
  EXPECT_TRUE(Paint(R).empty());
}

TEST_F(MeasureMarks, RehearsalMarksInLettersOrNumbers)
{
  Column->RehearsalNumber = 27;
  TNvMark *Rehearsal = Mark(itRehearsal);
  TNvCalcItem &R = Record(Rehearsal, {100, 60, 130, 80});
  Paint(R);
  EXPECT_EQ(AllText(), "AA");
  EXPECT_EQ(Texts().at(0).Y1, 61);
  Column->RehearsalNumber = 1;
  Paint(R);
  EXPECT_EQ(AllText(), "A");
  Rehearsal->SetFlags(128 | 8);
  Column->RehearsalNumber = 27;
  Paint(R);
  EXPECT_EQ(AllText(), "27");
  ASSERT_EQ(Shapes(TShapeKind::Ellipse).size(), 1u);
  EXPECT_EQ(Shapes(TShapeKind::Ellipse)[0].Shape.Bounds, (TRect{101, 61, 129, 79}));
  Rehearsal->SetFlags(4);
  Paint(R);
  EXPECT_EQ(Shapes(TShapeKind::Rectangle).size(), 1u);
}

TEST_F(MeasureMarks, DividersSegnoCodaJumpsAndVoltas)
{
  Paint(Record(Mark(itSystemDivider), {100, 80, 130, 100}));
  const std::vector<TCanvasRecord> Bars = Shapes(TShapeKind::Polygon);
  ASSERT_EQ(Bars.size(), 2u);
  EXPECT_EQ(Bars[0].Shape.Points,
            (std::vector<TPoint>{{100, 88}, {130, 80}, {130, 83}, {100, 91}}));
  EXPECT_EQ(Bars[1].Shape.Points,
            (std::vector<TPoint>{{100, 92}, {130, 84}, {130, 87}, {100, 95}}));
  EXPECT_EQ(Bars[0].Color, clBlack);
  EXPECT_FALSE(Bars[0].Outlined);

  for (uint8_t Type : {itSegno, itCoda}) {
    TNvMark *Sign = Mark(Type);
    Sign->SetFontIndex(7); // no such face: the first music font
    TNvCalcItem &R = Record(Sign, {100, 40, 120, 70});
    R.Line = nullptr; // column marks need no staff line
    Paint(R);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].Text, Type == itSegno ? "x" : "y");
    EXPECT_EQ(Texts()[0].Font.Name, MusicFaceName);
    EXPECT_EQ(Texts()[0].Font.Height, -24);
    EXPECT_EQ(Baseline(Texts()[0]), 46);
  }

  TNvMark *Jump = Mark(itDalSegno);
  Jump->SetFontStyle(1);
  Paint(Record(Jump, {100, 40, 120, 70}));
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].Text, "D.S.");
  EXPECT_EQ((TPoint{Texts()[0].X1, Texts()[0].Y1}), (TPoint{100, 40}));
  EXPECT_TRUE(Texts()[0].Font.Style.Contains(fsBold));
  EXPECT_TRUE(Canvas.Font().Style().Empty());

  // A volta narrower than 8 units is widened to the left; its hook is
  // lengthened by its text offset.
  TNvMark *Volta = Mark(itVolta, 2);
  Volta->SetTextOffset(16);
  TNvCalcItem &R = Record(Volta, {100, 60, 104, 80});
  Paint(R);
  EXPECT_EQ(AllText(), "2.");
  EXPECT_EQ((TPoint{Texts()[0].X1, Texts()[0].Y1}), (TPoint{99, 61}));
  ASSERT_EQ(Shapes(TShapeKind::Polyline).size(), 1u);
  EXPECT_EQ(Shapes(TShapeKind::Polyline)[0].Shape.Points,
            (std::vector<TPoint>{{97, 68}, {97, 61}, {103, 61}, {103, 82}}));
  Volta->SetLabel("1.-3.");
  Paint(R);
  EXPECT_EQ(AllText(), "1.-3.");
  // One that runs on into the music after it has no end hook.
  Volta->SetFlags(kLineWithoutEndHook);
  Paint(R);
  ASSERT_EQ(Shapes(TShapeKind::Polyline).size(), 1u);
  EXPECT_EQ(Shapes(TShapeKind::Polyline)[0].Shape.Points,
            (std::vector<TPoint>{{97, 68}, {97, 61}, {103, 61}}));
}

TEST_F(MeasureMarks, RestsAndRepeatsOfOtherVoicesAreGrey)
{
  View->SetDataStyle(dsActiveVoice);
  TNvMark *Rest = Mark(itMultiRest);
  Rest->SetValue(2);
  Rest->SetColor(0x0000FF);
  TNvCalcItem &R = Record(Rest, {0, 0, 0, 0});
  R.Anchors = TRect{800, 800, 1120, 992};
  Paint(R);
  EXPECT_EQ(Fills().at(0).Color, 0x0000FF); // the cursor's voice
  Rest->SetStaffVoice(0x01);
  Rest->VoiceAddress.StaffVoice = 1;
  Paint(R);
  EXPECT_EQ(Fills().at(0).Color, 0x808080);
  EXPECT_EQ(Texts().at(0).Color, 0x808080);

  // The slash repeat compares its flat voice index.
  TNvMark *Slashes = Mark(itSlashRepeat);
  Slashes->VoiceAddress.Voice = 1;
  Paint(Record(Slashes, {100, 100, 130, 124}));
  EXPECT_EQ(Shapes(TShapeKind::Polygon).at(0).Color, 0x808080);
  // Barlines keep their own colour.
  TNvMark *Bar = Mark(itDoubleBar);
  Bar->SetStaffVoice(0x01);
  Bar->VoiceAddress.StaffVoice = 1;
  Paint(Record(Bar, {100, 100, 120, 124}));
  EXPECT_EQ(Fills().at(0).Color, clBlack);
}

} // namespace
} // namespace nv::test
