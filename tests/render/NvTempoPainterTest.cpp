// Tempo marks, swing indications and user symbols on the recording canvas:
// the beat note's glyph, its dots and text, brackets and the bound on the
// glyph code; the swing equation's heads, stems, flags, beams and triplet
// sign; and a user symbol's objects at the mark's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/items/NvMark.h"
#include "model/items/NvPageObjects.h"
#include "model/items/NvUserSymbols.h"
#include "platform/graphics/TextMeasure.h"
#include "render/NvSymbolPainters.h"
#include "render/PaintRecordFixture.h"

namespace nv::test {
namespace {

class TempoMarks : public PaintRecordFixture
{
protected:
  TNvMark *MakeMark(uint8_t Type, uint8_t Kind, uint16_t Value, uint8_t Flags)
  {
    TNvMark *Mark = PaintRecordFixture::MakeMark(Type, Kind, Value, Flags);
    Mark->SetColor(0x000070);
    return Mark;
  }
  // Bounds from (20, 30).
  void Paint(TNvMark *Mark) { PaintTempoSymbol(Context, RecordOf(Mark, {20, 30, 80, 60})); }

  std::string AllText() const
  {
    std::string Out;
    for (const TCanvasRecord &R : Texts())
      Out += R.Text;
    return Out;
  }
  // The left of the "=..." text.
  int TextLeft() const
  {
    for (const TCanvasRecord &R : Texts())
      if (!R.Text.empty() && R.Text[0] == '=')
        return R.X1;
    return -1;
  }
};

TEST_F(TempoMarks, ABeatNoteWithItsDotsAndTempo)
{
  TNvMark *Mark = MakeMark(itTempo, 2, 96, 0x20); // a quarter with two dots
  Paint(Mark);
  std::vector<TCanvasRecord> T = Texts();
  ASSERT_EQ(T.size(), 2u);
  const TCanvasRecord Note = T[0];
  EXPECT_EQ(Note.Text, ",");
  EXPECT_EQ(Note.Font.Name, MusicFaceName);
  EXPECT_EQ(Note.Font.Height, -24);
  EXPECT_EQ(Note.Font.Color, 0x000070);
  EXPECT_EQ(Note.X1, 20);
  EXPECT_EQ(Note.Y1, 48 - GetTextMetrics(Note.Font).tmAscent); // baseline T + 2u(8) + u(2)
  const TCanvasRecord Text = T[1];
  EXPECT_EQ(Text.Text, "=96");
  EXPECT_EQ(Text.Font.Name, Score.TextFont(5));
  EXPECT_EQ(Text.Font.Height, -11);
  EXPECT_EQ(Text.Y1, 48 - TextExtent(Text.Font, "A").cy / 2);

  const std::vector<TCanvasRecord> Dots = Shapes();
  ASSERT_EQ(Dots.size(), 2u);
  const int First = 20 + TextWidth(Note.Font, "+") + 1;
  EXPECT_EQ(Dots[0].Rect(), (TRect{First, 47, First + 3, 50}));
  EXPECT_EQ(Dots[1].Rect(), (TRect{First + 5, 47, First + 8, 50}));
  EXPECT_TRUE(Dots[0].Filled);
  EXPECT_EQ(Dots[0].Color, 0x000070);
  const int WithDots = TextLeft();

  // Without dots the text stands u(10) further left.
  Canvas.Clear();
  Mark->SetFlags(0);
  Paint(Mark);
  EXPECT_TRUE(Shapes().empty());
  EXPECT_EQ(TextLeft(), WithDots - 10);
  EXPECT_EQ(TextLeft(), 20 + TextWidth(Note.Font, ",") + 1);
}

TEST_F(TempoMarks, ShortBeatNotesKeepTheirTextWhereItIs)
{
  TNvMark *Mark = MakeMark(itTempo, 3, 60, 0x30);
  Paint(Mark);
  EXPECT_EQ(Shapes().size(), 3u);
  const int WithDots = TextLeft();
  Canvas.Clear();
  Mark->SetFlags(0);
  Paint(Mark);
  EXPECT_EQ(TextLeft(), WithDots);
}

TEST_F(TempoMarks, TheBeatNoteGlyphIsBounded)
{
  for (uint8_t Kind : {0, 7, 8, 255}) {
    Canvas.Clear();
    Paint(MakeMark(itTempo, Kind, 100, 0));
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts()[0].Text, std::string(1, char(42 + std::min<int>(Kind, 7)))) << int(Kind);
  }
}

TEST_F(TempoMarks, BracketsAndTheTextOffset)
{
  TNvMark *Mark = MakeMark(itTempo, 2, 120, 0x04);
  Mark->SetTextOffset(80);
  Paint(Mark);
  const std::vector<TCanvasRecord> T = Texts();
  ASSERT_EQ(T.size(), 4u);
  EXPECT_EQ(T[1].Text, "=120");
  EXPECT_EQ(T[1].Y1, 48 - TextExtent(T[1].Font, "A").cy / 2 + 10);
  EXPECT_EQ(T[2].Text, "(");
  EXPECT_EQ(T[2].X1, 16);
  EXPECT_EQ(T[2].Y1, T[1].Y1);
  EXPECT_EQ(T[2].Font.Name, Score.TextFont(0));
  EXPECT_EQ(T[3].Text, ")");
  EXPECT_EQ(T[3].X1, T[1].X1 + TextWidth(T[1].Font, "=120"));
}

// A metric equation shows its second beat note, with its own dots, in
// place of the number, inside the brackets.
TEST_F(TempoMarks, AMetricEquationShowsBothBeatNotes)
{
  TNvMark *Mark = MakeMark(itTempo, 2, 0, 0x20 | 0x04 | kTempoEquation); // a quarter, two dots
  Mark->SetRightExtension(1 | 0x10);                                   // = a half with one dot
  Paint(Mark);
  const std::vector<TCanvasRecord> T = Texts();
  ASSERT_EQ(T.size(), 5u);
  EXPECT_EQ(T[0].Text, ",");
  EXPECT_EQ(T[1].Text, " = ");
  EXPECT_EQ(T[2].Text, "+");
  EXPECT_EQ(T[2].Font.Name, MusicFaceName);
  EXPECT_EQ(T[2].Y1, T[0].Y1) << "on the first note's baseline";
  const int SecondLeft = T[1].X1 + TextWidth(T[1].Font, " = ") + 1;
  EXPECT_EQ(T[2].X1, SecondLeft);
  ASSERT_EQ(Shapes().size(), 3u) << "two dots and one";
  EXPECT_GT(Shapes()[2].Rect().Left, SecondLeft);
  EXPECT_EQ(T[3].Text, "(");
  EXPECT_EQ(T[4].Text, ")");
  EXPECT_GT(T[4].X1, Shapes()[2].Rect().Left) << "after the second note's dot";
}

TEST_F(TempoMarks, SwingEquations)
{
  struct
  {
    uint8_t Kind;
    uint16_t Value;
    const char *Texts;
    size_t Bars;
  } Cases[] = {
      // A triplet eighth and sixteenth (a beam and a short one) = two
      // sixteenths (two beams).
      {0, 32, "(553=55)", 8 + 4},
      // A triplet quarter and eighth (a flag, no beam) = two beamed eighths.
      {0, 64, "(5563=55)", 6 + 3},
      // Two beamed eighths = a triplet quarter and eighth.
      {1, 64, "(55=5563)", 3 + 6},
  };
  for (const auto &C : Cases) {
    Canvas.Clear();
    Paint(MakeMark(itSwing, C.Kind, C.Value, 0));
    SCOPED_TRACE(testing::Message() << "kind " << int(C.Kind) << " value " << C.Value);
    EXPECT_EQ(AllText(), C.Texts);
    EXPECT_EQ(Fills().size(), C.Bars);
  }
}

TEST_F(TempoMarks, TheSwingTripletFigureInDetail)
{
  Paint(MakeMark(itSwing, 0, 32, 0));
  const std::vector<TCanvasRecord> T = Texts();
  ASSERT_EQ(T.size(), 8u);
  // "(" at y0 + u(4), y0 = T + u(7) = 37; heads on the stem bottom y0 + h.
  EXPECT_EQ(T[0].Rect().Left, 20);
  EXPECT_EQ(T[0].Y1, 41);
  EXPECT_EQ(T[0].Font.Name, Score.TextFont(15));
  EXPECT_EQ(T[0].Font.Height, -13); // 10 points
  const TCanvasRecord Head = T[1];
  EXPECT_EQ(Head.Font.Height, -19); // 14 points
  EXPECT_EQ(Head.Y1, 53 - GetTextMetrics(Head.Font).tmAscent);
  const int W = TextWidth(Head.Font, "5");
  const int X1 = Head.X1 + W, X2 = T[2].X1 + W;
  EXPECT_EQ(T[2].X1, Head.X1 + W + 4);
  const std::vector<TCanvasRecord> F = Fills();
  ASSERT_EQ(F.size(), 12u);
  EXPECT_EQ(F[0].Rect(), (TRect{X1 - 1, 37, X1, 53})); // stems
  EXPECT_EQ(F[1].Rect(), (TRect{X2 - 1, 37, X2, 53}));
  EXPECT_EQ(F[2].Rect(), (TRect{X1, 37, X2, 40}));         // main beam
  EXPECT_EQ(F[3].Rect(), (TRect{X2 - 6, 41, X2, 44}));     // the short beam
  EXPECT_EQ(F[4].Rect(), (TRect{X1 - 3, 33, X1 + 1, 34})); // the triplet sign
  EXPECT_EQ(F[7].Rect(), (TRect{X2, 33, X2 + 1, 35}));
  EXPECT_EQ(F[0].Color, 0x000070);
  EXPECT_EQ(T[3].Text, "3");
  EXPECT_EQ(T[3].X1, X1 + 2);
  EXPECT_EQ(T[3].Y1, 30);
  EXPECT_EQ(T[4].Text, "=");
  EXPECT_EQ(T[4].X1, T[2].X1 + W + 4);
  EXPECT_EQ(T[4].Y1, 45);
  // The straight sixteenths: two beams over the whole group.
  EXPECT_EQ(F[10].Rect().Width(), F[11].Rect().Width());
  EXPECT_EQ(T[7].X1, T[6].X1 + W + 2);
}

class UserSymbols : public TempoMarks
{
protected:
  UserSymbols()
  {
    Symbol = new TNvUserSymbol;
    Score.UserSymbols().AddObject("Arrow", Symbol);
    Score.UserSymbols().AddObject("Empty", new TNvUserSymbol);
  }
  TNvUserSymbol *Symbol = nullptr;
};

TEST_F(UserSymbols, TheSymbolsObjectsStandAtTheMarkAtTheScoresScale)
{
  Score.SetScale(200);
  Remake(100);
  TNvRectangle *Box = new TNvRectangle(Symbol);
  Box->SetItemType(itRectangle);
  Box->SetWidth(80);
  Box->SetHeight(40);
  Box->SetFlags(1); // behind the music: part of the symbol all the same
  TNvLine *Line = new TNvLine(Symbol);
  Line->SetItemType(itLine);
  Line->SetX2(80);
  Line->SetLineEnds(0x01); // an arrowhead at its end
  Paint(MakeMark(itUserSymbol, 0, 0, 0));
  ASSERT_EQ(Shapes().size(), 2u);
  EXPECT_EQ(Shapes()[0].Rect(), (TRect{20, 30, 40, 40}));
  ASSERT_EQ(Of(TCanvasRecordKind::Line).size(), 1u);
  EXPECT_EQ(Of(TCanvasRecordKind::Line)[0].X1, 20);
  EXPECT_EQ(Shapes()[1].Shape.Points[0], (TPoint{40, 30}));
  // The page's objects painted after it keep their own size.
  EXPECT_EQ(Context.ObjectSizePercent, 100);
}

TEST_F(UserSymbols, AnIndexBeyondTheListOrAnEmptySymbolDrawsNothing)
{
  new TNvRectangle(Symbol);
  Paint(MakeMark(itUserSymbol, 0, 1, 0)); // the empty one
  Paint(MakeMark(itUserSymbol, 0, 2, 0));
  Paint(MakeMark(itUserSymbol, 0, 65535, 0));
  EXPECT_TRUE(Canvas.Records().empty());
}

} // namespace
} // namespace nv::test
