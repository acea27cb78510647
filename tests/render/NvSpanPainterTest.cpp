// Ties, slurs and tuplet brackets on the recording canvas: the straight,
// styled and filled curves, hidden and greyed voices, the tuplet's number
// and ratio, its halves and hooks, and a bracket without width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/rtl/Numeric.h"
#include "render/NvPaintTools.h"
#include "render/NvSymbolPainters.h"
#include "render/PaintRecordFixture.h"

namespace nv::test {
namespace {

class SpanPainting : public PaintRecordFixture
{
protected:
  SpanPainting()
  {
    Note = new TNvNote(Measure);
    Tie = new TNvLiga(Note);
    Tie->SetColor(0x0000C0);
    // Controls 2 pixels in from the ends and 10 above them.
    Tie->SetControl(0, 16);
    Tie->SetControl(1, -80);
    Tie->SetControl(2, -16);
    Tie->SetControl(3, -80);
  }

  TNvCalcItem TieRecord() const { return RecordOf(Tie, {}, {10, 40, 90, 40}); }

  TNvMark *MakeTuplet(uint8_t Kind, uint8_t Flags)
  {
    TNvMark *Mark = new TNvMark(Measure);
    Mark->SetItemType(itTuplet);
    Mark->SetKind(Kind);
    Mark->SetFlags(Flags);
    Mark->SetColor(0x00A000);
    return Mark;
  }

  TNvNote *Note = nullptr;
  TNvLiga *Tie = nullptr;
};

TEST_F(SpanPainting, AStraightTieIsALine)
{
  Tie->SetFlags(0x08);
  PaintSpanSymbol(Context, TieRecord());
  ASSERT_EQ(Canvas.Records().size(), 1u);
  const TCanvasRecord &R = Canvas.Records()[0];
  EXPECT_EQ(R.Kind, TCanvasRecordKind::Line);
  EXPECT_EQ(R.Rect(), (TRect{10, 40, 90, 40}));
  EXPECT_EQ(R.Color, 0x0000C0);
  EXPECT_EQ(R.Pen.Width, Context.UnitHalf);
}

TEST_F(SpanPainting, AStyledSlurIsOneCurve)
{
  Tie->SetU8(24, psDash);
  PaintSpanSymbol(Context, TieRecord());
  ASSERT_EQ(Shapes().size(), 1u);
  const TCanvasRecord R = Shapes()[0];
  EXPECT_EQ(R.Shape.Kind, TShapeKind::PolyBezier);
  EXPECT_EQ(R.Shape.Points, (std::vector<TPoint>{{10, 40}, {12, 30}, {88, 30}, {90, 40}}));
  EXPECT_EQ(R.Pen.Style, psDash);
  EXPECT_FALSE(R.Filled);
  EXPECT_EQ(Canvas.Pen().Style(), psSolid);

  // A style byte beyond the pen's styles draws the solid band.
  Canvas.Clear();
  Tie->SetU8(24, 40);
  PaintSpanSymbol(Context, TieRecord());
  EXPECT_EQ(Shapes()[0].Shape.Kind, TShapeKind::Path);
}

TEST_F(SpanPainting, ASolidTieIsABandBetweenTwoCurves)
{
  // Above the notes and below them: the inner curve's control points lie
  // u(3/2) = 2 pixels off the outer ones, outwards and along the chord.
  struct
  {
    int16_t ControlY;
    std::vector<TPoint> Points;
  } Cases[] = {
      {-80, {{10, 40}, {12, 30}, {88, 30}, {90, 40}, {90, 28}, {10, 28}, {10, 40}}},
      {80, {{10, 40}, {12, 50}, {88, 50}, {90, 40}, {90, 52}, {10, 52}, {10, 40}}},
  };
  for (const auto &C : Cases) {
    Canvas.Clear();
    Tie->SetControl(1, C.ControlY);
    Tie->SetControl(3, C.ControlY);
    PaintSpanSymbol(Context, TieRecord());
    ASSERT_EQ(Shapes().size(), 1u);
    const TCanvasRecord R = Shapes()[0];
    EXPECT_EQ(R.Shape.Kind, TShapeKind::Path);
    EXPECT_EQ(R.Shape.Path.Points(), C.Points) << C.ControlY;
    EXPECT_EQ(R.Shape.Path.Verbs(),
              (std::vector<TPathVerb>{TPathVerb::MoveTo, TPathVerb::BezierTo, TPathVerb::BezierTo,
                                      TPathVerb::Close}));
    EXPECT_TRUE(R.Filled);
    EXPECT_FALSE(R.Outlined);
    EXPECT_EQ(R.Color, 0x0000C0);
  }
}

TEST_F(SpanPainting, ATieWithoutControlOffsetsIsAThinBand)
{
  for (int I = 0; I < 4; ++I)
    Tie->SetControl(I, 0);
  PaintSpanSymbol(Context, TieRecord());
  ASSERT_EQ(Shapes().size(), 1u);
  const std::vector<TPoint> Points = Shapes()[0].Shape.Path.Points();
  ASSERT_EQ(Points.size(), 7u);
  EXPECT_EQ(Points[1], (TPoint{10, 40}));
  EXPECT_EQ(Points[2], (TPoint{90, 40}));
  // The way back runs u(3/2) below the chord.
  EXPECT_EQ(Points[4].Y, 42);
  EXPECT_EQ(Points[5].Y, 42);
}

TEST_F(SpanPainting, TiesOfHiddenAndOtherVoices)
{
  // Another voice under dsActiveVoice: grey.
  Note->VoiceAddress.Voice = 1;
  View->SetDataStyle(dsActiveVoice);
  PaintSpanSymbol(Context, TieRecord());
  ASSERT_EQ(Shapes().size(), 1u);
  EXPECT_EQ(Shapes()[0].Color, kOtherVoiceGrey);

  // A hidden voice: nothing.
  Canvas.Clear();
  Note->VoiceAddress.Voice = 0;
  Part->GetVoice(0)->Block().SetU8(12, 0);
  PaintSpanSymbol(Context, TieRecord());
  EXPECT_TRUE(Canvas.Records().empty());
}

TEST_F(SpanPainting, TupletNumbersAndRatios)
{
  struct
  {
    uint8_t Kind, Flags;
    const char *Text;
    size_t Halves;
  } Cases[] = {{3, 0x02, "3:2", 2}, {5, 0x02, "5:4", 2}, {11, 0x02, "11:1", 2},
               {6, 0x00, "6", 2},   {3, 0x01, "3", 0},   {3, 0x80, nullptr, 0}};
  for (const auto &C : Cases) {
    Canvas.Clear();
    PaintSpanSymbol(Context, RecordOf(MakeTuplet(C.Kind, C.Flags), {10, 50, 90, 50}));
    const std::vector<TCanvasRecord> T = Texts();
    if (!C.Text) {
      EXPECT_TRUE(Canvas.Records().empty());
      continue;
    }
    ASSERT_EQ(T.size(), 1u);
    EXPECT_EQ(T[0].Text, C.Text);
    EXPECT_EQ(T[0].Font.Name, Score.TextFont(6));
    EXPECT_EQ(T[0].Font.Height, -9); // 7 points
    EXPECT_EQ(T[0].Font.Color, 0x00A000);
    EXPECT_EQ(Shapes().size(), C.Halves) << C.Text;
  }
}

TEST_F(SpanPainting, TupletBracketHalvesLeaveAGapForTheNumber)
{
  struct
  {
    TRect Bounds;
    uint8_t Flags;
    int Hook;
  } Cases[] = {{{10, 50, 90, 50}, 0x00, 4}, {{10, 50, 90, 50}, 0x10, -4}, {{10, 60, 90, 40}, 0, 4}};
  for (const auto &C : Cases) {
    Canvas.Clear();
    PaintSpanSymbol(Context, RecordOf(MakeTuplet(3, C.Flags), C.Bounds));
    ASSERT_EQ(Texts().size(), 1u);
    const TCanvasRecord Number = Texts()[0];
    const int W = TextWidth(Number.Font, "3") + Context.Unit2;
    const int L = C.Bounds.Left, T = C.Bounds.Top, R = C.Bounds.Right, B = C.Bounds.Bottom;
    const double K = double(T - B) / (R - L);
    const int H = (R - L) / 2, M = W / 2;
    const int E4 = (B - T) * 4 / (L - R);
    auto Y = [&](int Dx) { return T - static_cast<int>(Round(Dx * K)); };
    EXPECT_EQ(Number.X1, L + H - M + 1);
    EXPECT_EQ(Number.Y1, T - 4 - (Y(0) - Y(H - M)) - E4);
    const std::vector<TCanvasRecord> S = Shapes();
    ASSERT_EQ(S.size(), 2u);
    EXPECT_EQ(S[0].Shape.Points,
              (std::vector<TPoint>{{L, T + C.Hook}, {L, T}, {L + H - M, Y(H - M)}}));
    EXPECT_EQ(S[1].Shape.Points,
              (std::vector<TPoint>{{R, B + C.Hook}, {R, B}, {L + H + M, Y(H + M)}}));
    EXPECT_EQ(S[0].Pen.Width, 1); // TupletLineWidth 8 at 100 %
    EXPECT_EQ(S[0].Color, 0x00A000);
  }
}

// A laid-out bracket runs between the anchors at its notes (its bounds are
// the box around it): up or down as its notes go, moved with its box.
TEST_F(SpanPainting, TupletBracketsFollowTheirAnchors)
{
  for (const bool Rising : {true, false}) {
    SCOPED_TRACE(Rising ? "rising" : "falling");
    Canvas.Clear();
    const int Left = Rising ? 70 : 50, Right = Rising ? 50 : 70;
    // The box stands 10 higher than the anchors' top: the ends follow it.
    PaintSpanSymbol(Context, RecordOf(MakeTuplet(3, 0), {10, 40, 90, 80}, {10, Left, 90, Right}));
    const std::vector<TCanvasRecord> S = Shapes();
    ASSERT_EQ(S.size(), 2u);
    EXPECT_EQ(S[0].Shape.Points[1], (TPoint{10, Left - 10}));
    EXPECT_EQ(S[1].Shape.Points[1], (TPoint{90, Right - 10}));
  }
}

TEST_F(SpanPainting, ABracketWithoutWidthHasNoSlope)
{
  // A short tuplet at a low zoom: the device bracket has no width.
  Remake(25);
  PaintSpanSymbol(Context, RecordOf(MakeTuplet(3, 0), {10, 50, 11, 60}));
  ASSERT_EQ(Shapes().size(), 2u);
  EXPECT_EQ(Shapes()[0].Shape.Points[0], (TPoint{2, 12 + Context.Unit4}));
  EXPECT_EQ(Shapes()[1].Shape.Points[1], (TPoint{2, 15}));
}

TEST_F(SpanPainting, ATupletOfAnotherVoiceIsGrey)
{
  View->SetDataStyle(dsActiveVoice);
  TNvMark *Mark = MakeTuplet(3, 0);
  PaintSpanSymbol(Context, RecordOf(Mark, {10, 50, 90, 50}));
  EXPECT_EQ(Texts()[0].Font.Color, 0x00A000);
  Canvas.Clear();
  Mark->VoiceAddress.Staff = 1;
  PaintSpanSymbol(Context, RecordOf(Mark, {10, 50, 90, 50}));
  EXPECT_EQ(Texts()[0].Font.Color, kOtherVoiceGrey);
  EXPECT_EQ(Shapes()[0].Color, kOtherVoiceGrey);
}

} // namespace
} // namespace nv::test
