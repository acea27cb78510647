// Lyrics, staff texts, part labels, chord symbols and chord diagrams on the
// recording canvas: aligned and turned blocks, hyphens, hidden part labels,
// greyed voices, texts in a music face, chord runs, and the diagram's grid,
// dots, barres and marks in all four orientations.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/items/NvLyricItems.h"
#include "platform/graphics/TextMeasure.h"
#include "render/NvPaintTools.h"
#include "render/NvSymbolPainters.h"
#include "render/PaintRecordFixture.h"

namespace nv::test {
namespace {

class TextSymbols : public PaintRecordFixture
{
protected:
  TNvLyric *MakeLyric(uint8_t Type, std::vector<std::string> Lines)
  {
    TNvLyric *Lyric = new TNvLyric(Measure);
    Lyric->SetItemType(Type);
    for (const std::string &L : Lines)
      Lyric->Lines().Add(L);
    Lyric->SetColor(0x203040);
    return Lyric;
  }
  static int Width(const TCanvasRecord &R, const std::string &Text)
  {
    TFontData Font = R.Font;
    Font.Orientation = 0;
    return TextWidth(Font, Text);
  }
  static int Height(const TCanvasRecord &R) { return TextExtent(R.Font, "A").cy; }
};

TEST_F(TextSymbols, LyricLinesAreCentredOneLineApart)
{
  TNvLyric *Lyric = MakeLyric(itLyric, {"la", "lalala"});
  Lyric->SetFlags(0x10);
  PaintTextSymbol(Context, RecordOf(Lyric, {10, 20, 110, 50}, {10, 20, 110, 50}));
  const std::vector<TCanvasRecord> T = Texts();
  ASSERT_EQ(T.size(), 2u);
  EXPECT_EQ(T[0].Font.Name, "Arial");
  EXPECT_EQ(T[0].Font.Height, -11);
  EXPECT_EQ(T[0].Font.Color, 0x203040);
  EXPECT_EQ(T[0].Brush.Style, bsClear);
  EXPECT_EQ(T[0].X1, 10 + (100 - Width(T[0], "la")) / 2);
  EXPECT_EQ(T[1].X1, 10 + (100 - Width(T[1], "lalala")) / 2);
  EXPECT_EQ(T[1].Y1, 20 + Height(T[0]));

  // The default size follows the vertical zoom: 12 points at 150 %.
  Canvas.Clear();
  Remake(150);
  PaintTextSymbol(Context, RecordOf(Lyric, {}, {10, 20, 110, 50}));
  EXPECT_EQ(Texts()[0].Font.Height, -16);
  // At a zoom that takes a size below one point it stays at one.
  Canvas.Clear();
  Remake(5);
  PaintTextSymbol(Context, RecordOf(Lyric, {}, {10, 20, 110, 50}));
  EXPECT_EQ(Texts()[0].Font.Height, -1);
}

TEST_F(TextSymbols, AContinuedSyllableStartsWithAHyphen)
{
  TNvLyric *Lyric = MakeLyric(itLyric, {"ri"});
  Lyric->SetFlags(TNvLyric::kContinuesWord);
  PaintTextSymbol(Context, RecordOf(Lyric, {4, 22, 8, 30}, {12, 20, 40, 30}));
  const std::vector<TCanvasRecord> T = Texts();
  ASSERT_EQ(T.size(), 2u);
  EXPECT_EQ(T[0].Text, "-");
  EXPECT_EQ(T[0].X1, 4);
  EXPECT_EQ(T[0].Y1, 22);
  EXPECT_EQ(T[1].Text, "ri");
  EXPECT_EQ(T[1].X1, 12);
  // Words take no hyphen.
  Canvas.Clear();
  Lyric->SetItemType(itWords);
  PaintTextSymbol(Context, RecordOf(Lyric, {4, 22, 8, 30}, {12, 20, 40, 30}));
  EXPECT_EQ(Texts().size(), 1u);
}

// Over a long gap the hyphen repeats, ExtraWord apart, up to the syllable;
// a melisma line runs on the syllable's baseline from just after it to the
// record's right.
TEST_F(TextSymbols, RepeatedHyphensAndAMelismaLine)
{
  TNvLyric *Lyric = MakeLyric(itLyric, {"ri"});
  Lyric->SetFlags(TNvLyric::kContinuesWord);
  Lyric->Extender = true;
  TNvCalcItem Record = RecordOf(Lyric, {10, 22, 200, 30}, {100, 20, 120, 30});
  Record.ExtraWord = 30 * 8;
  PaintTextSymbol(Context, Record);
  std::vector<int> Hyphens;
  for (const TCanvasRecord &T : Texts())
    if (T.Text == "-")
      Hyphens.push_back(T.X1);
  EXPECT_EQ(Hyphens, (std::vector<int>{10, 40, 70})) << "none at or past the syllable";
  const std::vector<TCanvasRecord> Lines = Of(TCanvasRecordKind::Line);
  ASSERT_EQ(Lines.size(), 1u);
  const TCanvasRecord Text = Texts().back();
  EXPECT_GT(Lines[0].X1, 120);
  EXPECT_LT(Lines[0].X1, 120 + Width(Text, " "));
  EXPECT_EQ(Lines[0].X2, 200);
  EXPECT_EQ(Lines[0].Y1, Lines[0].Y2);
  EXPECT_GT(Lines[0].Y1, 20 + Height(Text) / 2);
  EXPECT_LT(Lines[0].Y1, 20 + Height(Text));

  // No line where the melisma has no note after the syllable.
  Canvas.Clear();
  PaintTextSymbol(Context, RecordOf(Lyric, {10, 22, 120, 30}, {100, 20, 120, 30}));
  EXPECT_TRUE(Of(TCanvasRecordKind::Line).empty());
}

TEST_F(TextSymbols, ATurnedStaffTextStaysAtItsCorner)
{
  TNvLyric *Words = MakeLyric(itWords, {"dolce"});
  Words->SetAngle(90);
  PaintTextSymbol(Context, RecordOf(Words, {}, {30, 40, 80, 90}));
  ASSERT_EQ(Texts().size(), 1u);
  const TCanvasRecord T = Texts()[0];
  EXPECT_EQ(T.Font.Orientation, 900);
  EXPECT_EQ(T.X1, 30);
  EXPECT_EQ(T.Y1, 40 + Width(T, "dolce"));
}

// A framed text direction stands in its frame: a rectangle two units clear
// of its block, an oval round its letters (as high as the block, sqrt(2)
// times as wide), a circle as wide as the block's longer side.
TEST_F(TextSymbols, FramedWordsStandInTheirFrames)
{
  struct TCase
  {
    uint8_t Frame;
    TShapeKind Kind;
    TRect Rect;
  };
  const TCase Cases[] = {
      {TNvLyric::kRectangleFrame, TShapeKind::Rectangle, {28, 38, 82, 62}},
      {TNvLyric::kOvalFrame, TShapeKind::Ellipse, {18, 38, 92, 62}},
      {TNvLyric::kCircleFrame, TShapeKind::Ellipse, {26, 21, 84, 79}},
  };
  TNvLyric *Words = MakeLyric(itWords, {"Test"});
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Frame);
    Canvas.Clear();
    Words->SetFlags(static_cast<uint8_t>(Case.Frame << TNvLyric::kFrameShift));
    PaintTextSymbol(Context, RecordOf(Words, {}, {30, 40, 80, 60}));
    ASSERT_EQ(Shapes().size(), 1u);
    EXPECT_EQ(Shapes()[0].Shape.Kind, Case.Kind);
    EXPECT_EQ(Shapes()[0].Rect(), Case.Rect);
    EXPECT_FALSE(Shapes()[0].Filled);
  }
  Canvas.Clear();
  Words->SetFlags(0);
  PaintTextSymbol(Context, RecordOf(Words, {}, {30, 40, 80, 60}));
  EXPECT_TRUE(Shapes().empty());
}

TEST_F(TextSymbols, PartLabelsOnlyOnShownSystemParts)
{
  TNvLyric *Label = MakeLyric(itPartLabel, {"Violin"});
  TNvCalcLine Line;
  TNvCalcSystemPart SystemPart;
  TNvCalcItem Record = RecordOf(Label, {}, {5, 5, 50, 20});
  PaintTextSymbol(Context, Record); // no staff line
  Record.Line = &Line;
  PaintTextSymbol(Context, Record); // no system part
  Line.SystemPart = &SystemPart;
  SystemPart.Flags = kSystemPartHidden;
  PaintTextSymbol(Context, Record);
  EXPECT_TRUE(Canvas.Records().empty());
  SystemPart.Flags = 0;
  Record.Flags = kCalcHidden; // a short label where the full one stands
  PaintTextSymbol(Context, Record);
  EXPECT_TRUE(Canvas.Records().empty());
  Record.Flags = 0;
  PaintTextSymbol(Context, Record);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].Text, "Violin");
}

TEST_F(TextSymbols, TextsOfOtherVoicesAreGrey)
{
  View->SetDataStyle(dsActiveVoice);
  TNvLyric *Lyric = MakeLyric(itLyric, {"a"});
  TNvChord *Chord = new TNvChord(Measure);
  Chord->Runs().push_back(TNvChordRun{{}, "C7"});
  for (uint8_t Voice : {0, 1}) {
    Canvas.Clear();
    Lyric->VoiceAddress.StaffVoice = Voice;
    Chord->VoiceAddress.StaffVoice = Voice;
    PaintTextSymbol(Context, RecordOf(Lyric));
    PaintTextSymbol(Context, RecordOf(Chord));
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0].Font.Color, Voice ? kOtherVoiceGrey : 0x203040);
    EXPECT_EQ(Texts()[1].Font.Color, Voice ? kOtherVoiceGrey : clBlack);
  }
}

TEST_F(TextSymbols, AMusicFaceTakesItsTextAsByteCodes)
{
  TNvLyric *Words = MakeLyric(itWords, {"@", "caf\xC3\xA9"});
  Words->SetFontName(MusicFaceName);
  PaintTextSymbol(Context, RecordOf(Words));
  ASSERT_EQ(Texts().size(), 2u);
  EXPECT_EQ(Texts()[0].Text, "@");
  EXPECT_EQ(Texts()[1].Text, "caf\xE9");

  Canvas.Clear();
  TNvChord *Chord = new TNvChord(Measure);
  Chord->SetFontName(JazzMusicFaceName);
  Chord->Runs().push_back(TNvChordRun{{}, "C\xC3\xA9"});
  PaintTextSymbol(Context, RecordOf(Chord));
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].Font.Name, JazzMusicFaceName);
  EXPECT_EQ(Texts()[0].Text, "C\xE9");
}

TEST_F(TextSymbols, AChordSymbolWritesItsRunsAtTheirOffsets)
{
  TNvChord *Chord = new TNvChord(Measure);
  Chord->SetFontStyle(4); // underlined
  Chord->SetColor(0x000099);
  auto Run = [](uint8_t Style, const char *Text, int16_t X, int16_t Y) {
    TNvChordRun R;
    R.Data[1] = Style;
    R.Text = Text;
    R.XStart = X;
    R.Y = Y;
    return R;
  };
  Chord->Runs() = {Run(0, "C", 0, 0), Run(1, "m", 80, -32), Run(2, "7", 160, 16)};
  PaintTextSymbol(Context, RecordOf(Chord, {50, 60, 90, 80}));
  std::vector<TCanvasRecord> T = Texts();
  ASSERT_EQ(T.size(), 3u);
  EXPECT_EQ(T[0].Font.Name, Score.TextFont(10));
  EXPECT_EQ(T[0].Font.Height, -11); // the 8-unit size for size 0
  EXPECT_EQ(T[0].Font.Color, 0x000099);
  EXPECT_EQ((std::vector<TPoint>{{T[0].X1, T[0].Y1}, {T[1].X1, T[1].Y1}, {T[2].X1, T[2].Y1}}),
            (std::vector<TPoint>{{50, 60}, {60, 56}, {70, 62}}));
  EXPECT_EQ(T[0].Font.Style, (TFontStyles{fsUnderline}));
  EXPECT_EQ(T[1].Font.Style, (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(T[2].Font.Style, (TFontStyles{fsItalic, fsUnderline}));

  // Size 12 at a zoom of 200: 24 points, offsets twice as far.
  Canvas.Clear();
  Remake(200);
  Chord->SetFontSize(12);
  PaintTextSymbol(Context, RecordOf(Chord, {50, 60, 90, 80}));
  T = Texts();
  EXPECT_EQ(T[0].Font.Height, -32);
  EXPECT_EQ(T[1].X1, 120);
  EXPECT_EQ(T[1].Y1, 112);
}

class ChordDiagrams : public TextSymbols
{
protected:
  ChordDiagrams()
  {
    Frame = new TNvFrame(Measure);
    Frame->SetStringCount(6);
    Frame->SetFretCount(4);
    Frame->SetColor(0x004400);
    Frame->FretValues() = {0, 0, 0, 0};
    // Muted; 3rd fret; 2nd fret; open; 1st fret twice (one bar).
    Frame->StringEntries() = {{0, 255, 0}, {0, 3, 3}, {0, 2, 2}, {0, 0, 0}, {0, 1, 1}, {0, 1, 1}};
  }

  void Paint(TNvFrameOrientation Orientation)
  {
    Canvas.Clear();
    Score.SetFrameOrientation(Orientation);
    PaintTextSymbol(Context, RecordOf(Frame, {100, 100, 160, 160}));
  }

  std::vector<TRect> FillRects() const
  {
    std::vector<TRect> Out;
    for (const TCanvasRecord &R : Fills())
      Out.push_back(R.Rect());
    return Out;
  }
  std::vector<TRect> Dots() const
  {
    std::vector<TRect> Out;
    for (const TCanvasRecord &R : Shapes())
      if (R.Shape.Kind == TShapeKind::RoundRect)
        Out.push_back(R.Rect());
    return Out;
  }
  std::vector<std::string> Marks() const
  {
    std::vector<std::string> Out;
    for (const TCanvasRecord &R : Texts())
      Out.push_back(R.Text);
    return Out;
  }

  TNvFrame *Frame = nullptr;
};

// At zoom 100: d = 6, a1 = 1, a2 = 2, a4 = 4, a5 = 5, hu = 0.
TEST_F(ChordDiagrams, AtTheNutWithTheNutAtTheTop)
{
  Paint(foTop);
  const std::vector<TRect> F = FillRects();
  // Nut, four borders, five string lines, three fret lines.
  ASSERT_EQ(F.size(), 13u);
  EXPECT_EQ(F[0], (TRect{103, 108, 134, 109}));
  EXPECT_EQ(F[1], (TRect{103, 110, 133, 111}));
  EXPECT_EQ(F[4], (TRect{133, 110, 134, 135}));
  EXPECT_EQ(F[5], (TRect{103, 110, 104, 135}));
  EXPECT_EQ(F[9], (TRect{127, 110, 128, 135}));
  EXPECT_EQ(F[10], (TRect{103, 116, 134, 117}));
  EXPECT_EQ(F[12], (TRect{103, 128, 134, 129}));
  for (const TCanvasRecord &R : Fills())
    EXPECT_EQ(R.Color, 0x004400);
  EXPECT_EQ(Dots(), (std::vector<TRect>{
                        {107, 124, 111, 127}, // 3rd fret on the second string
                        {113, 118, 117, 121}, // 2nd fret on the third
                        {125, 112, 135, 115}, // one bar over the last two strings
                        {131, 112, 135, 115},
                    }));
  EXPECT_EQ(Shapes()[0].Shape.Corner, (TSize{4, 4}));
  EXPECT_EQ(Marks(), (std::vector<std::string>{"X", "3", "2", "0", "1", "1"}));
  const TCanvasRecord X = Texts()[0];
  EXPECT_EQ(X.Font.Name, Score.TextFont(12));
  EXPECT_EQ(X.Font.Height, -8); // 6 points
  EXPECT_EQ(X.X1, 103 - Width(X, "X") / 2);
  EXPECT_EQ(X.Y1, 98);
}

TEST_F(ChordDiagrams, ABarreRowRunsToTheLastString)
{
  Frame->FretValues()[1] = 1;
  Paint(foTop);
  EXPECT_EQ(Dots()[1], (TRect{113, 118, 135, 121}));
}

TEST_F(ChordDiagrams, AFirstFretShowsItsRomanNumeralAndNoNut)
{
  Frame->SetFirstFret(4);
  Paint(foTop);
  EXPECT_EQ(FillRects().size(), 12u);
  const std::vector<TCanvasRecord> T = Texts();
  ASSERT_EQ(T.size(), 7u);
  EXPECT_EQ(T.back().Text, "V");
  EXPECT_EQ(T.back().X1, 100);
  EXPECT_EQ(T.back().Y1, 108);
  const int Shift = Width(T.back(), "V");
  EXPECT_EQ(FillRects()[0], (TRect{103 + Shift, 108, 133 + Shift, 109}));
  EXPECT_EQ(T[0].Y1, 98); // y0 - d - a4
}

TEST_F(ChordDiagrams, WithTheNutAtTheLeftTheStringsLie)
{
  Paint(foLeft);
  const std::vector<TRect> F = FillRects();
  ASSERT_EQ(F.size(), 13u);
  EXPECT_EQ(F[0], (TRect{108, 103, 109, 134}));  // the nut
  EXPECT_EQ(F[5], (TRect{110, 103, 135, 104}));  // the first string
  EXPECT_EQ(F[10], (TRect{116, 103, 117, 134})); // the first fret line
  EXPECT_EQ(Dots()[0], (TRect{124, 107, 127, 111}));
  EXPECT_EQ(Dots()[2], (TRect{112, 125, 115, 135}));
  const TCanvasRecord X = Texts()[0];
  EXPECT_EQ(X.X1, 102);
  EXPECT_EQ(X.Y1, 103 - Height(X) / 2);
}

TEST_F(ChordDiagrams, TheBottomAndRightOrientationsAreMirrored)
{
  // Mirrored inside the record's box (100..160): the top's nut stands at
  // the bottom, the left's at the right; texts stay upright.
  Paint(foBottom);
  ASSERT_EQ(FillRects().size(), 13u);
  EXPECT_EQ(FillRects()[0], (TRect{103, 151, 134, 152}));
  EXPECT_EQ(Dots()[0], (TRect{107, 133, 111, 136}));
  const TCanvasRecord Bottom = Texts()[0];
  EXPECT_EQ(Bottom.Y1, 260 - 98 - Height(Bottom));
  EXPECT_EQ(Bottom.Font.Orientation, 0);

  Paint(foRight);
  ASSERT_EQ(FillRects().size(), 13u);
  EXPECT_EQ(FillRects()[0], (TRect{151, 103, 152, 134}));
  const TCanvasRecord Right = Texts()[0];
  EXPECT_EQ(Right.X1, 260 - 102 - Width(Right, "X"));
}

TEST_F(ChordDiagrams, DiagramsOfOneStringOrNone)
{
  // One string without frets: a nut and the bars along the string, none
  // across it; no strings: nothing at all.
  Frame->SetStringCount(1);
  Frame->SetFretCount(0);
  Frame->StringEntries() = {{0, 0, 0}};
  for (TNvFrameOrientation Orientation : {foTop, foBottom, foLeft}) {
    Paint(Orientation);
    EXPECT_EQ(FillRects().size(), 3u) << int(Orientation);
    EXPECT_EQ(Marks(), std::vector<std::string>{"0"});
  }
  Frame->SetStringCount(0);
  Paint(foTop);
  EXPECT_TRUE(Canvas.Records().empty());
}

TEST_F(ChordDiagrams, ADiagramOfAnotherVoiceIsGrey)
{
  View->SetDataStyle(dsActiveVoice);
  Frame->VoiceAddress.StaffVoice = 2;
  Paint(foTop);
  EXPECT_EQ(Fills()[0].Color, kOtherVoiceGrey);
  EXPECT_EQ(Texts()[0].Font.Color, kOtherVoiceGrey);
}

} // namespace
} // namespace nv::test
