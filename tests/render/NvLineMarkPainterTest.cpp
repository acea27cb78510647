// Dynamics and line marks on the recording canvas: the dynamics glyph table
// and its bound, hairpins with their opening and slope (and without
// length), octave lines with text, line style and hooks, bracket lines,
// and wavy lines, also where six units round to nothing.
#include "render/MarkPainterFixture.h"

#include "model/items/NvMarkGlyphs.h"

namespace nv::test {
namespace {

class LineMarks : public MarkPainting
{
protected:
  const std::vector<TCanvasRecord> &Paint(const TNvCalcItem &R)
  {
    return MarkPainting::Paint(PaintLineMark, R);
  }
  static std::vector<std::pair<TPoint, TPoint>> Segments(const std::vector<TCanvasRecord> &Lines)
  {
    std::vector<std::pair<TPoint, TPoint>> Out;
    for (const TCanvasRecord &L : Lines)
      Out.push_back({{L.X1, L.Y1}, {L.X2, L.Y2}});
    return Out;
  }
};

TEST_F(LineMarks, DynamicsGlyphsByKindAndNothingBeyondTheTable)
{
  for (int Kind = 0; Kind <= 12; ++Kind) {
    Paint(Record(Mark(itDynamics, static_cast<uint8_t>(Kind)), {100, 50, 120, 80}));
    ASSERT_EQ(Texts().size(), 1u) << Kind;
    const TCanvasRecord Glyph = Texts()[0];
    EXPECT_EQ(static_cast<uint8_t>(Glyph.Text.at(0)), 105 + Kind);
    EXPECT_EQ(Glyph.Font.Name, MusicFaceName);
    EXPECT_EQ(Glyph.Font.Height, -24);
    EXPECT_EQ(Glyph.X1, 100);
    EXPECT_EQ(Baseline(Glyph), 56) << Kind; // six units below the top
    EXPECT_EQ(MarkGlyph(itDynamics, static_cast<uint8_t>(Kind)), 105 + Kind);
  }
  // The sign's code is 105 + kind only inside the table; beyond it there is
  // no sign (and no wrap into other glyphs).
  for (int Kind : {13, 49, 52, 151, 255})
    EXPECT_TRUE(
        Paint(Record(Mark(itDynamics, static_cast<uint8_t>(Kind)), {100, 50, 120, 80})).empty())
        << Kind;

  TNvMark *Bracketed = Mark(itDynamics, 6);
  Bracketed->SetFlags(8);
  Bracketed->SetColor(0x0000FF);
  Paint(Record(Bracketed, {100, 50, 120, 80}));
  ASSERT_EQ(Texts().size(), 3u);
  EXPECT_EQ(Texts()[1].Text, "[");
  EXPECT_EQ((TPoint{Texts()[1].X1, Texts()[1].Y1}), (TPoint{96, 48}));
  EXPECT_EQ(Texts()[2].Text, "]");
  EXPECT_EQ((TPoint{Texts()[2].X1, Texts()[2].Y1}), (TPoint{121, 48}));
  EXPECT_EQ(Texts()[2].Color, 0x0000FF);
}

TEST_F(LineMarks, HairpinsOpenByTheirFlagsAtTheZoomWhateverTheScale)
{
  Score.SetScale(200); // two pixels a unit: the pen; the opening stays 4
  Remake(100);
  TNvMark *Crescendo = Mark(itDynamics, 50);
  TNvCalcItem &R = Record(Crescendo, {100, 40, 160, 60}, 0, 50);
  using Lines = std::vector<std::pair<TPoint, TPoint>>;
  Paint(R);
  EXPECT_EQ(Segments(LinesDrawn()), (Lines{{{158, 46}, {102, 50}}, {{102, 50}, {158, 54}}}));
  EXPECT_EQ(LinesDrawn()[0].Pen.Width, 2);

  TNvMark *Diminuendo = Mark(itDynamics, 51);
  Paint(Record(Diminuendo, {100, 40, 160, 60}, 0, 50));
  EXPECT_EQ(Segments(LinesDrawn()), (Lines{{{102, 46}, {158, 50}}, {{158, 50}, {102, 54}}}));

  // Rising by 8 pixels: the upper line of a crescendo is shortened by
  // 8 x 4 x 2 / 60 = 1, a diminuendo's lower line.
  Crescendo->SetRise(-64);
  Paint(R);
  EXPECT_EQ(Segments(LinesDrawn()), (Lines{{{157, 38}, {102, 50}}, {{102, 50}, {158, 46}}}));
  Diminuendo->SetRise(-64);
  Paint(Record(Diminuendo, {100, 40, 160, 60}, 0, 50));
  EXPECT_EQ(Segments(LinesDrawn()), (Lines{{{102, 46}, {158, 42}}, {{158, 42}, {103, 54}}}));

  // Flags give the opening in pixels at 100 %; zoom 200 doubles it.
  Crescendo->SetRise(0);
  Crescendo->SetFlags(6);
  Score.SetScale(100);
  Remake(200);
  Paint(R);
  EXPECT_EQ(LinesDrawn()[0].Y1, 100 - 12);

  // A hairpin without length (or turned over) has no slope to share out.
  Remake(100);
  Crescendo->SetRise(-64);
  for (TRect Box : {TRect{100, 40, 100, 60}, TRect{120, 40, 100, 60}}) {
    Paint(Record(Crescendo, Box, 0, 50));
    ASSERT_EQ(LinesDrawn().size(), 2u);
    EXPECT_EQ(LinesDrawn()[0].X1, Box.Right - 1);
  }
}

TEST_F(LineMarks, OctaveLinesWithTextLineStyleAndHooks)
{
  struct
  {
    uint8_t Kind;
    const char *Text;
    int HookEnd; // relative to the line's end
  } Cases[] = {{0, "8va", 5}, {1, "8vb", -5}, {2, "15ma", 5}, {3, "15mb", -5}, {4, "15ma", 0}};
  for (const auto &C : Cases) {
    TNvMark *Octave = Mark(itOctaveLine, C.Kind);
    Octave->SetRise(16);           // the end 2 pixels lower
    Octave->SetRightExtension(80); // 10 pixels further right
    Octave->SetTextOffset(8);      // the hook 1 pixel longer downwards
    Octave->SetLineStyle(2);
    Paint(Record(Octave, {100, 40, 200, 60}, 0, 50));
    SCOPED_TRACE(int(C.Kind));
    ASSERT_EQ(Texts().size(), 1u);
    const TCanvasRecord Text = Texts()[0];
    EXPECT_EQ(Text.Text, C.Text);
    EXPECT_EQ(Text.Font.Height, -8); // 6 points
    Canvas.Font().SetData(Text.Font);
    EXPECT_EQ(Text.Y1, 50 - Canvas.TextHeight("A") / 2);
    const int X0 = 100 + Canvas.TextWidth(C.Text) + 1;
    const std::vector<TCanvasRecord> Lines = LinesDrawn();
    ASSERT_EQ(Lines.size(), C.HookEnd ? 2u : 1u);
    EXPECT_EQ(Lines[0].Rect(), (TRect{X0, 50, 209, 52}));
    EXPECT_EQ(Lines[0].Pen.Style, psDot);
    if (C.HookEnd) {
      EXPECT_EQ(Lines[1].Rect(), (TRect{209, 52, 209, 52 + C.HookEnd + 1}));
    }
  }
}

TEST_F(LineMarks, BracketLinesHookDownOrUp)
{
  TNvMark *Down = Mark(itBracketLine, 0);
  Down->SetRise(16);
  Down->SetLineStyle(1);
  Paint(Record(Down, {100, 40, 160, 60}, 0, 50));
  ASSERT_EQ(Shapes(TShapeKind::Polyline).size(), 1u);
  EXPECT_EQ(Shapes(TShapeKind::Polyline)[0].Shape.Points,
            (std::vector<TPoint>{{101, 52}, {101, 48}, {159, 50}, {159, 54}}));
  EXPECT_EQ(Shapes(TShapeKind::Polyline)[0].Pen.Style, psDash);
  Paint(Record(Mark(itBracketLine, 1), {100, 40, 160, 60}, 0, 50));
  EXPECT_EQ(Shapes(TShapeKind::Polyline)[0].Shape.Points,
            (std::vector<TPoint>{{101, 48}, {101, 52}, {159, 52}, {159, 48}}));
}

// An imported bracket may leave out the hook of either end; dashes have
// none.
TEST_F(LineMarks, BracketLinesWithoutSomeHooks)
{
  const struct
  {
    uint8_t Flags;
    std::vector<TPoint> Points;
  } Cases[] = {
      {kLineWithoutStartHook, {{101, 48}, {159, 48}, {159, 52}}},
      {kLineWithoutEndHook, {{101, 52}, {101, 48}, {159, 48}}},
      {kLineWithoutStartHook | kLineWithoutEndHook, {{101, 48}, {159, 48}}},
  };
  for (const auto &Case : Cases) {
    TNvMark *Line = Mark(itBracketLine, 0);
    Line->SetFlags(Case.Flags);
    Paint(Record(Line, {100, 40, 160, 60}, 0, 50));
    ASSERT_EQ(Shapes(TShapeKind::Polyline).size(), 1u);
    EXPECT_EQ(Shapes(TShapeKind::Polyline)[0].Shape.Points, Case.Points) << int(Case.Flags);
  }
}

// A wavy line between two notes climbs with its rise; any other keeps level.
TEST_F(LineMarks, AWavyLineBetweenNotesFollowsItsRise)
{
  TNvMark *Wave = Mark(itWavyLine, 0);
  Wave->SetRise(-240); // 30 pixels
  Paint(Record(Wave, {100, 40, 160, 60}, 0, 50));
  EXPECT_EQ(LinesDrawn()[8].Rect(), (TRect{150, 50, 153, 52})) << "level";
  Wave->SetFlags(kLineBetweenNotes);
  Paint(Record(Wave, {100, 40, 160, 60}, 0, 50));
  const std::vector<TCanvasRecord> Lines = LinesDrawn();
  ASSERT_EQ(Lines.size(), 19u);
  EXPECT_EQ(Lines[0].Rect(), (TRect{102, 49, 105, 51}));
  EXPECT_EQ(Lines[8].Rect(), (TRect{150, 25, 153, 27})) << "near the right end, 25 higher";
}

TEST_F(LineMarks, WavyLinesOfThickAndThinStrokes)
{
  Paint(Record(Mark(itWavyLine, 0), {100, 40, 160, 60}, 0, 50));
  std::vector<TCanvasRecord> Lines = LinesDrawn();
  // Nine falling strokes from x = 102, six apart, then ten rising ones back
  // from 156 to 102.
  ASSERT_EQ(Lines.size(), 19u);
  EXPECT_EQ(Lines[0].Rect(), (TRect{102, 50, 105, 52}));
  EXPECT_EQ(Lines[8].Rect(), (TRect{150, 50, 153, 52}));
  EXPECT_EQ(Lines[0].Pen.Width, 2);
  EXPECT_EQ(Lines[9].Rect(), (TRect{153, 52, 155, 51})); // the last rising stroke ends low
  EXPECT_EQ(Lines[10].Rect(), (TRect{147, 52, 150, 50}));
  EXPECT_EQ(Lines[18].Rect(), (TRect{99, 51, 102, 50})); // the first starts low
  EXPECT_EQ(Lines[9].Pen.Width, 1);

  // Kind 1 is twice as high; kind 2 an even zigzag of thin strokes.
  Paint(Record(Mark(itWavyLine, 1), {100, 40, 160, 60}, 0, 50));
  EXPECT_EQ(LinesDrawn()[0].Rect(), (TRect{102, 50, 105, 54}));
  Paint(Record(Mark(itWavyLine, 2), {100, 40, 160, 60}, 0, 50));
  Lines = LinesDrawn();
  ASSERT_EQ(Lines.size(), 18u);
  EXPECT_EQ(Lines[0].Pen.Width, 1);
  EXPECT_EQ(Lines[9].Rect(), (TRect{147, 54, 150, 50}));

  // Shorter than eight units: no falling stroke.
  Paint(Record(Mark(itWavyLine, 0), {100, 40, 107, 60}, 0, 50));
  EXPECT_EQ(LinesDrawn().size(), 1u);
}

TEST_F(LineMarks, AWaveWhoseStepRoundsToNothingStillEnds)
{
  // A half-size mark at a score scale of 50 % and zoom 25: six units are
  // 0.375 pixels, rounded to 0; the step counts as one pixel.
  Score.SetScale(50);
  Remake(25);
  TNvCalcItem &R = Record(Mark(itWavyLine, 0), {100, 40, 900, 60}, 0, 50);
  R.Size = 50;
  Paint(R);
  const size_t Strokes = LinesDrawn().size();
  EXPECT_GT(Strokes, 0u);
  EXPECT_LE(Strokes, 2u * (225 - 25) + 2);
}

TEST_F(LineMarks, LinesOfOtherVoicesAreGrey)
{
  View->SetDataStyle(dsActiveVoice);
  TNvMark *Wave = Mark(itWavyLine, 0);
  Wave->SetColor(0x0000FF);
  TNvCalcItem &R = Record(Wave, {100, 40, 160, 60}, 0, 50);
  Paint(R);
  EXPECT_EQ(LinesDrawn().at(0).Color, 0x0000FF);
  Wave->VoiceAddress.Part = 1;
  Paint(R);
  EXPECT_EQ(LinesDrawn().at(0).Color, 0x808080);
}

} // namespace
} // namespace nv::test
