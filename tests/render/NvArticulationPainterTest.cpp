// Articulations, ornaments and chord marks on the recording canvas: the
// catalogue of single-glyph marks by type and kind (the one table the
// layout measures), trills with their accidental and wave (also where six
// units round to nothing), fingerings, glyphs with a line, staccatos on the
// staff's painted spacing, portamento bars, tremolo strokes, arrows,
// arpeggios, half and chord brackets, hidden and other voices.
#include "render/MarkPainterFixture.h"

#include "model/items/NvMarkGlyphs.h"
#include "model/score/NvStaff.h"

namespace nv::test {
namespace {

// Each test hand-places a mark's record, runs PaintArticulation on it and compares the recorded
// drawing calls with exact pixels, at zoom 100 except for one trill at zoom 25. Paint clears the
// canvas first, so Texts, LinesDrawn, Shapes and Fills describe the latest call and have to be
// read before the next one. A mark can be changed and its record painted again, because the
// painter reads kind, value and flags while painting. Where MarkGlyph, MarkLetters or
// TrillAccidentalGlyph is checked beside the drawing, the layout's measuring and the painter must
// agree on the same type and kind.
class Articulations : public MarkPainting
{
protected:
  // Hides the two-argument Paint of the base, hence the qualified call inside. The returned
  // reference is to the canvas's own records, which the next Paint replaces.
  const std::vector<TCanvasRecord> &Paint(const TNvCalcItem &R)
  {
    return MarkPainting::Paint(PaintArticulation, R);
  }
  // The cast matters for codes above 127: where char is signed, 183 would otherwise compare as
  // -73. An empty text makes at(0) throw, so the test fails instead of reading past the end.
  static uint8_t Code(const TCanvasRecord &R) { return static_cast<uint8_t>(R.Text.at(0)); }
};

TEST_F(Articulations, EveryGlyphMarkOfTheCatalogue)
{
  struct TEntry
  {
    uint8_t Type, Kind, Code;
    // Depends on the glyph, not on the box height: the first pedal sign needs 8, the two single
    // note glyphs 4, the rest 6.
    int Drop; // the baseline below the rectangle's top
  };
  std::vector<TEntry> Catalogue;
  // Kind 4 lies outside the run of the other turns, whose codes end at 127 for kind 3.
  Catalogue.push_back({itTurn, 4, 183, 6}); // the inverted vertical turn
  for (uint8_t K = 0; K < 4; ++K) {
    Catalogue.push_back({itTurn, K, static_cast<uint8_t>(124 + K), 6});
    Catalogue.push_back({itMordent, K, static_cast<uint8_t>(134 + K), 6});
  }
  // Parallel to the codes below. The codes run on from 140 to 145 while the kinds jump from 1 to
  // 5; the gap is probed with kind 2 among the blank pairs.
  const uint8_t FermataKinds[] = {0, 1, 5, 6, 7, 8};
  const uint8_t FermataCodes[] = {140, 141, 142, 143, 144, 145};
  for (int I = 0; I < 6; ++I)
    Catalogue.push_back({itFermata, FermataKinds[I], FermataCodes[I], 6});
  // The low accent kinds follow no formula: kind 1 is 166 but kind 3 is 165, so they are listed
  // singly.
  Catalogue.push_back({itAccent, 0, 164, 6});
  Catalogue.push_back({itAccent, 1, 166, 6});
  Catalogue.push_back({itAccent, 3, 165, 6});
  Catalogue.push_back({itAccent, 9, 223, 6});
  // Kind 10 gives 168 and kind 23 gives 181.
  for (uint8_t K = 10; K <= 23; ++K)
    Catalogue.push_back({itAccent, K, static_cast<uint8_t>(168 + K - 10), 6});
  // The signs of imported scores that the notation has no kind of its own for.
  const uint8_t FurtherAccents[] = {98,  99,  100, 118, 96,  97,  119, 132, 133, 138,
                                    139, 146, 147, 161, 162, 156, 163, 167, 182, 129};
  // The position in the table sets the kind: twenty codes take kinds 24 to 43, so inserting one in
  // the middle would renumber those after it. Kind 44, the first past the end, is checked as blank
  // below.
  for (uint8_t K = 0; K < std::size(FurtherAccents); ++K)
    Catalogue.push_back({itAccent, static_cast<uint8_t>(24 + K), FurtherAccents[K], 6});
  Catalogue.push_back({itPedal, 0, 122, 8});
  Catalogue.push_back({itPedal, 1, 123, 6});
  // This type ignores its kind, so 0 and 9 must give the same glyph.
  Catalogue.push_back({itGlyphMark, 0, 128, 6});
  Catalogue.push_back({itGlyphMark, 9, 128, 6});
  Catalogue.push_back({itNoteGlyphG, 0, 103, 4});
  Catalogue.push_back({itNoteGlyphH, 3, 104, 4});
  Catalogue.push_back({itNoteGlyphPair, 0, 130, 6});
  Catalogue.push_back({itNoteGlyphPair, 1, 131, 6});
  Canvas.Font().SetStyle({fsBold}); // left by a text drawn before
  for (const TEntry &E : Catalogue) {
    TNvMark *M = Mark(E.Type, E.Kind);
    M->SetColor(0x00FF00);
    Paint(Record(M, {100, 50, 120, 80}));
    SCOPED_TRACE(testing::Message() << int(E.Type) << "/" << int(E.Kind));
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Code(Texts()[0]), E.Code);
    EXPECT_EQ(Texts()[0].Font.Name, MusicFaceName);
    // A negative height asks for the character height without internal leading, so -24 is the
    // 24-pixel music font.
    EXPECT_EQ(Texts()[0].Font.Height, -24);
    EXPECT_EQ(Texts()[0].Color, 0x00FF00);
    EXPECT_TRUE(Texts()[0].Font.Style.Empty());
    EXPECT_EQ(Texts()[0].X1, 100);
    // Compared by baseline because the recorded Y1 is the top of the text, which shifts with the
    // font's ascent.
    EXPECT_EQ(Baseline(Texts()[0]), 50 + E.Drop);
    // The layout measures the same glyph.
    EXPECT_EQ(MarkGlyph(E.Type, E.Kind), E.Code);
  }

  // Kinds without a glyph of their own draw nothing.
  const std::pair<uint8_t, uint8_t> Blank[] = {
      {itTurn, 5},   {itMordent, 200}, {itFermata, 2},        {itFermata, 9},
      {itAccent, 2}, {itAccent, 44},   {itPedal, 2},          {itNoteGlyphPair, 2},
      {itAccent, 8}, {itFermata, 255}, {itNoteGlyphPair, 255}};
  // The pairs sit at the edges of the valid kinds, such as turn 5 after 4 and accent 8 before 9,
  // and at 255. The painter must draw nothing exactly where MarkGlyph answers 0.
  for (auto [Type, Kind] : Blank) {
    EXPECT_TRUE(Paint(Record(Mark(Type, Kind), {100, 50, 120, 80})).empty())
        << int(Type) << "/" << int(Kind);
    EXPECT_EQ(MarkGlyph(Type, Kind), 0);
  }
}

TEST_F(Articulations, PedalAndGlyphMarksTakeTheirBracketPair)
{
  TNvMark *Pedal = Mark(itPedal, 0);
  // The bracket pair is chosen by flag values 4, 8 and 12: round here, curly for 12 below, and
  // square for 8 in the fingering test.
  Pedal->SetFlags(4);
  Paint(Record(Pedal, {100, 50, 120, 80}));
  // The sign comes first, then the opening and the closing bracket, so indexes 1 and 2 are the
  // pair.
  ASSERT_EQ(Texts().size(), 3u);
  EXPECT_EQ(Texts()[1].Text, "(");
  // The opening bracket starts four pixels left of the box, the closing one a pixel right of its
  // edge at 120, both two pixels above its top. The curly pair below is raised by four.
  EXPECT_EQ((TPoint{Texts()[1].X1, Texts()[1].Y1}), (TPoint{96, 48}));
  EXPECT_EQ((TPoint{Texts()[2].X1, Texts()[2].Y1}), (TPoint{121, 48}));
  TNvMark *Glyph = Mark(itGlyphMark);
  Glyph->SetFlags(12);
  Paint(Record(Glyph, {100, 50, 120, 80}));
  ASSERT_EQ(Texts().size(), 3u);
  EXPECT_EQ(Texts()[1].Text, "{");
  EXPECT_EQ(Texts()[1].Y1, 46);
}

TEST_F(Articulations, TrillsWithTheirAccidentalAndWave)
{
  TNvMark *Trill = Mark(itTrill, 1);
  TNvCalcItem &R = Record(Trill, {100, 50, 160, 80}, 0, 70);
  Paint(R);
  ASSERT_EQ(Canvas.Records().size(), 1u); // no length: the sign alone
  EXPECT_EQ(Code(Texts()[0]), 0x9D);
  // Twelve pixels below the box's top at 50; the axis at 70 places the wave, not the sign.
  EXPECT_EQ(Baseline(Texts()[0]), 62);

  // Indexed by kind, with 0 for no accidental: kinds 2, 3 and 4 carry one, while 1 and 5 are the
  // plain sign. Entry 0 only fills the place of the kind the loop skips.
  const uint8_t Accidentals[] = {0, 0, 64, 66, 68, 0};
  for (uint8_t Kind = 1; Kind <= 5; ++Kind) {
    Trill->SetKind(Kind);
    Paint(R);
    SCOPED_TRACE(int(Kind));
    EXPECT_EQ(Code(Texts().at(0)), 0x9D); // the sign of every trill
    EXPECT_EQ(MarkGlyph(itTrill, Kind), 0x9D);
    EXPECT_EQ(TrillAccidentalGlyph(Kind), Accidentals[Kind]);
    ASSERT_EQ(Texts().size(), Accidentals[Kind] ? 2u : 1u);
    if (Accidentals[Kind]) {
      const TCanvasRecord Sign = Texts()[1];
      EXPECT_EQ(Code(Sign), Accidentals[Kind]);
      // 11 * 96 / 72 is 14.67, rounded to 15, the same ratio that turns 18 into 24.
      EXPECT_EQ(Sign.Font.Height, -15); // 11 points
      EXPECT_EQ(Sign.X1, 112);
      EXPECT_EQ(Baseline(Sign), 52);
    }
  }

  // With a length, the wave starts three units after the sign.
  Trill->SetKind(1);
  // A value other than zero is what brings the wave; the box was already wide enough without it.
  Trill->SetValue(32);
  Paint(R);
  // TextWidth measures with the canvas's current font, so the sign's own font has to be put back
  // before X0 is computed.
  Canvas.Font().SetData(Texts()[0].Font);
  const int X0 = 100 + Canvas.TextWidth("\x9D") + 3;
  const std::vector<TCanvasRecord> Lines = LinesDrawn();
  ASSERT_FALSE(Lines.empty());
  // The thick strokes are drawn first, from left to right; the thin ones follow on the way back,
  // so the last line ends at or before the wave's start.
  EXPECT_EQ(Lines[0].Rect(), (TRect{X0, 70, X0 + 3, 72}));
  EXPECT_EQ(Lines[0].Pen.Width, 2);
  EXPECT_EQ(Lines.back().Pen.Width, 1);
  EXPECT_LE(Lines.back().X1, X0);

  // A wavy line alone (kind 0): no sign, the wave from the box's left.
  Trill->SetKind(0);
  EXPECT_EQ(MarkGlyph(itTrill, 0), 0);
  Paint(R);
  EXPECT_TRUE(Texts().empty());
  ASSERT_FALSE(LinesDrawn().empty());
  EXPECT_EQ(LinesDrawn()[0].Rect().Left, 100);
}

TEST_F(Articulations, ATrillWaveWhoseStepRoundsToNothingStillEnds)
{
  // The small score scale, the zoom and the record's size of 50 together shrink the wave's step
  // below half a pixel. Remake comes after the scale so that the context is rebuilt for the new
  // zoom.
  Score.SetScale(50);
  Remake(25);
  TNvMark *Trill = Mark(itTrill, 1);
  Trill->SetValue(64);
  TNvCalcItem &R = Record(Trill, {100, 40, 900, 60}, 0, 50);
  R.Size = 50;
  Paint(R);
  EXPECT_GT(LinesDrawn().size(), 0u);
  // The box's right edge, 900 pixels at zoom 100, lies at 225 at zoom 25. Allowing one thick and
  // one thin stroke for each pixel up to there catches a wave that fails to advance.
  EXPECT_LE(LinesDrawn().size(), 2u * 225);
}

TEST_F(Articulations, FingeringsByKind)
{
  struct
  {
    uint8_t Kind;
    const char *Text;
    int Height, Top;
  } Cases[] = {{0, "0", -9, 50},
               {5, "5", -9, 50},
               {11, "p", -12, 46},
               {12, "i", -12, 46},
               {15, "e", -12, 46}};
  // Digits stand at the box's top in the small size; letters are larger and start four pixels
  // higher, at 46.
  for (const auto &C : Cases) {
    Paint(Record(Mark(itFingering, C.Kind), {100, 50, 110, 60}));
    ASSERT_EQ(Texts().size(), 1u) << int(C.Kind);
    EXPECT_EQ(Texts()[0].Text, C.Text);
    EXPECT_EQ(Texts()[0].Font.Height, C.Height);
    EXPECT_EQ((TPoint{Texts()[0].X1, Texts()[0].Y1}), (TPoint{100, C.Top}));
    EXPECT_EQ(MarkLetters(itFingering, C.Kind), C.Text);
  }
  // Kinds between the digits and the letters, and past the letters, have no text, and MarkLetters
  // must answer an empty string for them too.
  for (uint8_t Kind : {6, 7, 10, 18, 255}) {
    EXPECT_TRUE(Paint(Record(Mark(itFingering, Kind), {100, 50, 110, 60})).empty()) << int(Kind);
    EXPECT_EQ(MarkLetters(itFingering, Kind), "");
  }
  // A fret's number as the digits are written; a string's in a circle
  // around it.
  for (const uint8_t Kind : {kFretFingering, kStringFingering}) {
    TNvMark *Number = Mark(itFingering, Kind);
    // For these two kinds the number comes from the value, since the kind only tells fret from
    // string.
    Number->SetValue(12);
    Paint(Record(Number, {100, 50, 140, 60}));
    ASSERT_EQ(Texts().size(), 1u) << int(Kind);
    EXPECT_EQ(Texts()[0].Text, "12");
    EXPECT_EQ(Texts()[0].Font.Height, -9);
    EXPECT_EQ(Shapes(TShapeKind::Ellipse).size(), Kind == kStringFingering ? 1u : 0u);
  }
  TNvMark *Bracketed = Mark(itFingering, 2);
  Bracketed->SetFlags(8);
  Paint(Record(Bracketed, {100, 50, 110, 60}));
  // AllText joins in drawing order, so both brackets follow the digit although they stand around
  // it.
  EXPECT_EQ(AllText(), "2[]");
}

TEST_F(Articulations, GlyphsWithAnExtensionLine)
{
  for (uint8_t Kind = 1; Kind <= 8; ++Kind) {
    Paint(Record(Mark(itGlyphLine, Kind), {100, 40, 160, 60}, 0, 50));
    ASSERT_EQ(Texts().size(), 1u);
    // Codes run from 148 for kind 1 to 155 for kind 8.
    EXPECT_EQ(Code(Texts()[0]), 147 + Kind);
    // The baseline is the record's axis at 50, not an offset from the box's top at 40.
    EXPECT_EQ(Baseline(Texts()[0]), 50);
    EXPECT_TRUE(LinesDrawn().empty());
  }
  TNvMark *Lined = Mark(itGlyphLine, 3);
  Lined->SetValue(1);
  // Rise counts eighths of a pixel at zoom 100, with negative going up: -24 ends the line three
  // pixels higher, at 47.
  Lined->SetRise(-24);
  Lined->SetLineStyle(3);
  Paint(Record(Lined, {100, 40, 160, 60}, 0, 50));
  Canvas.Font().SetData(Texts().at(0).Font);
  ASSERT_EQ(LinesDrawn().size(), 1u);
  // Kind 3 is code 150, or 0x96, so that glyph is measured. The line begins one pixel after it and
  // stops one pixel short of the box's right edge.
  EXPECT_EQ(LinesDrawn()[0].Rect(), (TRect{100 + Canvas.TextWidth("\x96") + 1, 50, 159, 47}));
  EXPECT_EQ(LinesDrawn()[0].Pen.Style, psDashDot);
  EXPECT_TRUE(Paint(Record(Mark(itGlyphLine, 9), {100, 40, 160, 60}, 0, 50)).empty());
  // Kind 0 is the line alone (a glissando), and nothing without a length.
  EXPECT_TRUE(Paint(Record(Mark(itGlyphLine, 0), {100, 40, 160, 60}, 0, 50)).empty());
  TNvMark *Glissando = Mark(itGlyphLine, 0);
  Glissando->SetValue(1);
  Glissando->SetRise(24);
  Paint(Record(Glissando, {100, 40, 160, 60}, 0, 50));
  EXPECT_TRUE(Texts().empty());
  ASSERT_EQ(LinesDrawn().size(), 1u);
  EXPECT_EQ(LinesDrawn()[0].Rect(), (TRect{101, 50, 159, 53}));
}

// A pedal that its pedal line draws plays but shows no sign.
TEST_F(Articulations, APedalDrawnByItsLineShowsNoSign)
{
  TNvMark *Pedal = Mark(itPedal, 0);
  Pedal->SetFlags(kPedalDrawnByLine);
  EXPECT_TRUE(Paint(Record(Pedal, {100, 50, 120, 80})).empty());
}

TEST_F(Articulations, StaccatosAndPortamentosFollowThePaintedSpacing)
{
  // A tablature staff: the layout measured 48 units a space, the page drew
  // 8 pixels.
  Lines[0]->NominalSpacing = 48;
  Lines[0]->PaintedSpacing = 8;
  // The empty box is replaced below by bounds in layout units, eight to a pixel, which Record
  // would have scaled from pixels.
  TNvCalcItem &Dot = Record(Mark(itStaccato), {});
  Dot.Bounds = TRect{800, 96, 840, 128}; // 2 to 2 2/3 spaces below the top
  Dot.Flags = kCalcNominalSpacing;
  Paint(Dot);
  ASSERT_EQ(Shapes(TShapeKind::Ellipse).size(), 1u);
  // 96 units at 48 a space are 2 spaces, or 16 painted pixels below the staff's top at 100; one
  // pixel of inset gives 117.
  EXPECT_EQ(Shapes(TShapeKind::Ellipse)[0].Shape.Bounds, (TRect{101, 117, 104, 120}));
  EXPECT_TRUE(Shapes(TShapeKind::Ellipse)[0].Filled);
  Dot.Flags = 0; // plain scaling
  Paint(Dot);
  // Without the flag, 96 units are simply 12 pixels down the page, plus the inset 13. The dot
  // stays three pixels square either way.
  EXPECT_EQ(Shapes(TShapeKind::Ellipse)[0].Shape.Bounds, (TRect{101, 13, 104, 16}));

  Paint(Record(Mark(itPortamento), {100, 50, 110, 54}));
  ASSERT_EQ(Fills().size(), 1u);
  // The bar is filled one pixel inside the box on every side.
  EXPECT_EQ(Fills()[0].Rect(), (TRect{101, 51, 109, 53}));
}

TEST_F(Articulations, TremoloStrokesArrowsAndBrackets)
{
  TNvMark *Tremolo = Mark(itTremolo);
  // The value is the number of strokes, set three pixels apart downwards from the axis. Unlike the
  // glyph lines, a positive rise here tilts them upwards.
  Tremolo->SetValue(3);
  Tremolo->SetRise(8);
  Paint(Record(Tremolo, {100, 40, 120, 60}, 0, 50));
  ASSERT_EQ(LinesDrawn().size(), 3u);
  EXPECT_EQ(LinesDrawn()[0].Rect(), (TRect{100, 50, 120, 48}));
  EXPECT_EQ(LinesDrawn()[1].Rect(), (TRect{100, 53, 120, 51}));
  EXPECT_EQ(LinesDrawn()[2].Rect(), (TRect{100, 56, 120, 54}));
  EXPECT_EQ(LinesDrawn()[0].Pen.Width, 2);

  Paint(Record(Mark(itArrowMark, 0), {100, 40, 108, 80}));
  // The shaft runs down the middle of the box, and the head's open sides reach its left and right
  // edges four pixels from the tip.
  EXPECT_EQ(LinesDrawn().at(0).Rect(), (TRect{104, 40, 104, 80}));
  EXPECT_EQ(Shapes(TShapeKind::Polyline).at(0).Shape.Points,
            (std::vector<TPoint>{{100, 44}, {104, 40}, {108, 44}}));
  Paint(Record(Mark(itArrowMark, 1), {100, 40, 108, 80}));
  EXPECT_EQ(Shapes(TShapeKind::Polyline).at(0).Shape.Points,
            (std::vector<TPoint>{{100, 76}, {104, 80}, {108, 76}}));

  // Kind 0 has its hook at the top and kind 1 at the bottom. The stem's plain end reaches the
  // box's edge, while a hooked end stays one pixel inside, as both ends of the chord bracket do.
  Paint(Record(Mark(itHalfBracket, 0), {100, 40, 110, 80}));
  EXPECT_EQ(Shapes(TShapeKind::Polyline).at(0).Shape.Points,
            (std::vector<TPoint>{{103, 41}, {101, 41}, {101, 80}}));
  Paint(Record(Mark(itHalfBracket, 1), {100, 40, 110, 80}));
  EXPECT_EQ(Shapes(TShapeKind::Polyline).at(0).Shape.Points,
            (std::vector<TPoint>{{103, 79}, {101, 79}, {101, 40}}));
  Paint(Record(Mark(itChordBracket), {100, 40, 110, 80}));
  EXPECT_EQ(Shapes(TShapeKind::Polyline).at(0).Shape.Points,
            (std::vector<TPoint>{{103, 41}, {101, 41}, {101, 79}, {103, 79}}));
}

TEST_F(Articulations, ArpeggiosWaveFromTheirArrowsEnd)
{
  TNvMark *Up = Mark(itArpeggio);
  Up->SetValue(4);
  Up->SetFlags(1);
  Paint(Record(Up, {100, 40, 104, 90}));
  std::vector<TCanvasRecord> Lines = LinesDrawn();
  ASSERT_EQ(Lines.size(), 9u); // four thick segments, five thin ones
  // The wave starts ten pixels below the box's top, clear of the arrowhead that fills 40 to 44.
  // Thick strokes repeat every eight pixels: 50, 58, 66, 74.
  EXPECT_EQ(Lines[0].Rect(), (TRect{100, 50, 103, 46}));
  EXPECT_EQ(Lines[3].Rect(), (TRect{100, 74, 103, 70}));
  EXPECT_EQ(Lines[0].Pen.Width, 2);
  EXPECT_EQ(Lines[5].Rect(), (TRect{103, 70, 100, 66}));
  // The thin strokes climb back up; the last one starts at (103, 46), where the first thick stroke
  // ended, and so closes the zigzag.
  EXPECT_EQ(Lines[8].Rect(), (TRect{103, 46, 101, 42}));
  EXPECT_EQ(Lines[8].Pen.Width, 1);
  ASSERT_EQ(Shapes(TShapeKind::Polygon).size(), 1u);
  EXPECT_EQ(Shapes(TShapeKind::Polygon)[0].Shape.Points,
            (std::vector<TPoint>{{102, 40}, {104, 44}, {100, 44}}));

  Up->SetFlags(2); // down: the wave starts at the bottom
  Paint(Record(Up, {100, 40, 104, 90}));
  // The mirror image of the upward case: ten pixels above the bottom at 90 gives 80, and the
  // strokes slope the other way.
  EXPECT_EQ(LinesDrawn().at(0).Rect(), (TRect{100, 80, 103, 84}));
  EXPECT_EQ(Shapes(TShapeKind::Polygon).at(0).Shape.Points,
            (std::vector<TPoint>{{102, 90}, {104, 86}, {100, 86}}));
  Up->SetFlags(0);
  Paint(Record(Up, {100, 40, 104, 90}));
  EXPECT_TRUE(Shapes(TShapeKind::Polygon).empty());
}

TEST_F(Articulations, HiddenAndOtherVoices)
{
  TNvMark *Accent = Mark(itAccent, 3);
  TNvMark *Turn = Mark(itTurn, 0);
  TNvVoice *Voice = Part->GetStaff(0)->GetVoice(0);
  // Byte 12 of the voice's block is its visibility. It has to be set back to 1 before the colour
  // checks, or the accent would draw nothing at all.
  Voice->Block().SetU8(12, 0); // hidden
  EXPECT_TRUE(Paint(Record(Accent, {100, 50, 120, 80})).empty());
  EXPECT_FALSE(Paint(Record(Turn, {100, 50, 120, 80})).empty()); // not a voice's mark
  Voice->Block().SetU8(12, 1);

  // In this style, marks of a voice other than the active one are painted grey instead of in their
  // own colour.
  View->SetDataStyle(dsActiveVoice);
  Accent->SetStaffVoice(0x01);
  // The accent is given the other voice both in its own byte and in its address, whereas the
  // staccato below turns grey only through the address's Voice.
  Accent->VoiceAddress.StaffVoice = 1;
  Paint(Record(Accent, {100, 50, 120, 80}));
  EXPECT_EQ(Texts().at(0).Color, 0x808080);
  // Staccatos compare the flat voice index as notes do.
  TNvMark *Dot = Mark(itStaccato);
  Dot->SetStaffVoice(0x01); // the byte alone does not grey it
  Paint(Record(Dot, {100, 50, 104, 54}));
  EXPECT_EQ(Shapes(TShapeKind::Ellipse).at(0).Color, clBlack);
  Dot->VoiceAddress.Voice = 1;
  Paint(Record(Dot, {100, 50, 104, 54}));
  EXPECT_EQ(Shapes(TShapeKind::Ellipse).at(0).Color, 0x808080);
}

} // namespace
} // namespace nv::test
