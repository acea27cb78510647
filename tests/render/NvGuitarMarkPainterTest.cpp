// Guitar technique marks and bends on the recording canvas: palm mutes with
// their dotted line and end tick (and without room for it), the arch of
// kind 2, barres with fraction, prefix, fret and hook, flageolets,
// technique letters, and bends of every form, also without widths.
#include "render/MarkPainterFixture.h"

#include "model/items/NvMarkGlyphs.h"

namespace nv::test {
namespace {

class GuitarMarks : public MarkPainting
{
protected:
  const std::vector<TCanvasRecord> &Paint(const TNvCalcItem &R)
  {
    return MarkPainting::Paint(PaintGuitarMark, R);
  }
  // The height of "A" and the width of a text in the font of a drawn text.
  int HeightOfA(const TCanvasRecord &Text)
  {
    Canvas.Font().SetData(Text.Font);
    return Canvas.TextHeight("A");
  }
  int WidthIn(const TCanvasRecord &Text, const std::string &S)
  {
    Canvas.Font().SetData(Text.Font);
    return Canvas.TextWidth(S);
  }
  TNvBend *Bend(uint8_t Kind, uint16_t W1, uint16_t W2, uint16_t W3)
  {
    auto *B = new TNvBend(Measure);
    B->SetBendKind(Kind);
    B->SetFirstWidth(W1);
    B->SetSecondWidth(W2);
    B->SetThirdWidth(W3);
    return B;
  }
  TNvCalcItem &BendRecord(TNvBend *B)
  {
    TNvCalcItem &R = Record(B, {});
    R.Anchors = TRect{800, 480, 1120, 640}; // 100, 60, 140, 80 pixels
    return R;
  }
};

TEST_F(GuitarMarks, PalmMutesDrawTheirLineOnlyWithALengthAndRoom)
{
  TNvMark *Mute = Mark(itPalmMute, 1);
  Mute->SetRise(16);
  TNvCalcItem &R = Record(Mute, {100, 40, 180, 60}, 0, 50);
  Paint(R);
  ASSERT_EQ(Canvas.Records().size(), 1u);
  const TCanvasRecord Text = Texts().at(0);
  EXPECT_EQ(Text.Text, "P.M.");
  EXPECT_EQ(Text.Font.Height, -11); // 8 points
  EXPECT_EQ((TPoint{Text.X1, Text.Y1}), (TPoint{100, 50 - HeightOfA(Text) / 2}));

  Mute->SetValue(4);
  Mute->SetLineStyle(2);
  Paint(R);
  const int W = WidthIn(Text, "P.M.");
  ASSERT_EQ(LinesDrawn().size(), 2u);
  EXPECT_EQ(LinesDrawn()[0].Rect(), (TRect{101 + W, 50, 179, 52}));
  EXPECT_EQ(LinesDrawn()[0].Pen.Style, psDot);
  EXPECT_EQ(LinesDrawn()[1].Rect(), (TRect{179, 50, 179, 54})); // the end tick, solid
  EXPECT_EQ(LinesDrawn()[1].Pen.Style, psSolid);

  // Too short for its text: no line.
  Paint(Record(Mute, {100, 40, 102 + W, 60}, 0, 50));
  EXPECT_TRUE(LinesDrawn().empty());

  // Kind 0: the line alone, whatever the length.
  Paint(Record(Mark(itPalmMute, 0), {100, 40, 180, 60}, 0, 50));
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(LinesDrawn().size(), 2u);
  EXPECT_EQ(LinesDrawn()[0].X1, 101);

  // Kind 2: "M" centred under an arch of two quarter arcs.
  Paint(Record(Mark(itPalmMute, 2), {100, 40, 180, 60}, 0, 50));
  ASSERT_EQ(Texts().size(), 1u);
  const int M = WidthIn(Texts()[0], "M");
  EXPECT_EQ(Texts()[0].X1, (280 - M) / 2);
  const std::vector<TCanvasRecord> Arcs = Shapes(TShapeKind::Arc);
  ASSERT_EQ(Arcs.size(), 2u);
  EXPECT_EQ(Arcs[0].Shape.Bounds, (TRect{100, 50, 100 + 78 - M, 70}));
  EXPECT_EQ(Arcs[0].Shape.StartAngle, 180);
  EXPECT_EQ(Arcs[0].Shape.SweepAngle, 90);
  EXPECT_EQ(Arcs[1].Shape.Bounds, (TRect{102 + M, 50, 180, 70}));
  EXPECT_EQ(Arcs[1].Shape.StartAngle, 270);
  EXPECT_TRUE(LinesDrawn().empty());
}

TEST_F(GuitarMarks, BarresShowFractionPrefixAndFret)
{
  TNvMark *Barre = Mark(itBarre, 7);
  Barre->SetFlags(3 | 16 | 128);
  Barre->SetValue(1);
  TNvCalcItem &R = Record(Barre, {100, 40, 200, 60}, 0, 50);
  Paint(R);
  const std::vector<TCanvasRecord> T = Texts();
  ASSERT_EQ(T.size(), 4u);
  EXPECT_EQ(AllText(), "12BVII");
  EXPECT_EQ((TPoint{T[0].X1, T[0].Y1}), (TPoint{100, 50 - HeightOfA(T[0])}));
  EXPECT_EQ((TPoint{T[1].X1, T[1].Y1}), (TPoint{100, 50}));
  EXPECT_EQ(T[0].Font.Height, -8); // 6 points
  EXPECT_EQ((TPoint{T[2].X1, T[2].Y1}), (TPoint{106, 50 - HeightOfA(T[2]) / 2}));
  const int AfterB = 106 + WidthIn(T[2], "B");
  EXPECT_EQ(T[3].X1, AfterB);
  const std::vector<TCanvasRecord> L = LinesDrawn();
  ASSERT_EQ(L.size(), 3u);
  EXPECT_EQ(L[0].Rect(), (TRect{101, 50, 104, 50})); // the fraction's bar
  EXPECT_EQ(L[1].Rect(), (TRect{AfterB + WidthIn(T[3], "VII"), 50, 199, 50}));
  EXPECT_EQ(L[1].Pen.Style, psDot);
  EXPECT_EQ(L[2].Rect(), (TRect{199, 50, 199, 52})); // the hook

  Barre->SetFlags(6 | 32); // no digits beyond 5, "C"
  Barre->SetValue(0);
  Paint(R);
  EXPECT_EQ(AllText(), "CVII");
  EXPECT_EQ(LinesDrawn().size(), 1u); // the fraction's bar only
}

TEST_F(GuitarMarks, FlageoletsAndTechniqueLetters)
{
  TNvMark *Harmonic = Mark(itFlageolet, 11);
  TNvCalcItem &R = Record(Harmonic, {100, 40, 200, 60}, 0, 50);
  Paint(R);
  EXPECT_EQ(AllText(), "FL.XII");
  EXPECT_EQ(Texts().at(0).Font.Height, -12); // 9 points
  EXPECT_TRUE(LinesDrawn().empty());
  Harmonic->SetFlags(1);
  Harmonic->SetValue(2);
  Paint(R);
  EXPECT_EQ(AllText(), "XII");
  ASSERT_EQ(LinesDrawn().size(), 1u);
  EXPECT_EQ(LinesDrawn()[0].X1, 100 + WidthIn(Texts()[0], "XII"));
  Score.SetFlazholetName("Harm. ");
  Harmonic->SetFlags(0);
  Paint(R);
  EXPECT_EQ(AllText(), "Harm. XII");

  const char *Letters[] = {"H", "P", "T", "S"};
  for (uint8_t Kind = 0; Kind < 4; ++Kind) {
    Paint(Record(Mark(itTechniqueLetter, Kind), {100, 40, 110, 60}));
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].Text, Letters[Kind]);
    EXPECT_EQ((TPoint{Texts()[0].X1, Texts()[0].Y1}), (TPoint{100, 40}));
    EXPECT_EQ(MarkLetters(itTechniqueLetter, Kind), Letters[Kind]);
  }
  EXPECT_TRUE(Paint(Record(Mark(itTechniqueLetter, 4), {100, 40, 110, 60})).empty());
  EXPECT_TRUE(Paint(Record(Mark(itTechniqueLetter, 12), {100, 40, 110, 60})).empty());
}

TEST_F(GuitarMarks, BendsOfEveryForm)
{
  // Kind 5: a curved rise, a hold, a release with its arrowhead and one
  // label below the release's end.
  TNvBend *Full = Bend(5, 80, 80, 80);
  Full->SetColor(0x0000FF);
  Paint(BendRecord(Full));
  const std::vector<TCanvasRecord> Arcs = Shapes(TShapeKind::Arc);
  ASSERT_EQ(Arcs.size(), 2u);
  EXPECT_EQ(Arcs[0].Shape.Bounds, (TRect{90, 40, 110, 80}));
  EXPECT_EQ(Arcs[0].Shape.StartAngle, 0);
  EXPECT_EQ(Arcs[1].Shape.Bounds, (TRect{110, 60, 130, 100}));
  EXPECT_EQ(Arcs[1].Shape.StartAngle, 270);
  EXPECT_EQ(Arcs[1].Shape.SweepAngle, 90);
  const std::vector<TCanvasRecord> Heads = Shapes(TShapeKind::Polygon);
  ASSERT_EQ(Heads.size(), 2u);
  EXPECT_EQ(Heads[0].Shape.Points.at(0), (TPoint{110, 60}));
  EXPECT_EQ(Heads[1].Shape.Points.at(0), (TPoint{130, 80}));
  EXPECT_EQ(Heads[1].Color, 0x0000FF);
  EXPECT_TRUE(Heads[1].Filled);
  std::vector<TCanvasRecord> L = LinesDrawn();
  ASSERT_EQ(L.size(), 2u);
  EXPECT_EQ(L[0].Rect(), (TRect{110, 60, 120, 60})); // the hold
  EXPECT_EQ(L[1].Rect(), (TRect{128, 84, 132, 80})); // the label's slash
  ASSERT_EQ(Texts().size(), 2u);
  EXPECT_EQ(AllText(), "12");
  EXPECT_EQ((TPoint{Texts()[0].X1, Texts()[0].Y1}), (TPoint{126, 78}));
  EXPECT_EQ((TPoint{Texts()[1].X1, Texts()[1].Y1}), (TPoint{130, 82}));
  EXPECT_EQ(Texts()[0].Font.Height, -5); // 4 points

  // Kind 0: a straight rise with its label above the top.
  Paint(BendRecord(Bend(0, 80, 0, 0)));
  L = LinesDrawn();
  ASSERT_EQ(L.size(), 2u);
  EXPECT_EQ(L[0].Rect(), (TRect{100, 80, 110, 60}));
  EXPECT_TRUE(Shapes(TShapeKind::Arc).empty());
  EXPECT_EQ(Shapes(TShapeKind::Polygon).size(), 1u);
  EXPECT_EQ((TPoint{Texts().at(0).X1, Texts().at(0).Y1}), (TPoint{106, 50}));

  // Kind 2: a straight rise and a curved release.
  Paint(BendRecord(Bend(2, 80, 80, 0)));
  EXPECT_EQ(Shapes(TShapeKind::Arc).size(), 1u);
  EXPECT_EQ(Shapes(TShapeKind::Polygon).size(), 2u);
  EXPECT_EQ((TPoint{Texts().at(1).X1, Texts().at(1).Y1}), (TPoint{120, 82}));

  // Without widths the figure collapses to points: drawn without a fault.
  Paint(BendRecord(Bend(5, 0, 0, 0)));
  EXPECT_TRUE(Shapes(TShapeKind::Arc).empty());
  EXPECT_EQ(Shapes(TShapeKind::Polygon).size(), 2u);

  // An amount of its own stands centred over the top of the rise, in place
  // of the half-tone labels.
  TNvBend *Amount = Bend(3, 80, 80, 0);
  Amount->SetText("1\u00BD");
  Paint(BendRecord(Amount));
  EXPECT_EQ(Shapes(TShapeKind::Polygon).size(), 2u);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].Text, "1\u00BD");
  EXPECT_LT(Texts()[0].X1, 110);
  EXPECT_LT(Texts()[0].Y1, 60);
  EXPECT_TRUE(LinesDrawn().empty()) << "no slash of a half-tone label";

  // Another voice's bend is grey.
  View->SetDataStyle(dsActiveVoice);
  Full->VoiceAddress.StaffVoice = 1;
  Paint(BendRecord(Full));
  EXPECT_EQ(Shapes(TShapeKind::Polygon).at(0).Color, 0x808080);
}

} // namespace
} // namespace nv::test
