// Ties, slurs and tuplet brackets: a tie or slur from the ends and control
// points of its anchor rectangle, filled between two curves u(3/2) apart
// when its pen is solid; a tuplet bracket from its bounds, its number in a
// gap, with hooks up or down. A bracket without width (a short tuplet at a
// low zoom) has no slope and no hook correction rather than a division by
// zero.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "layout/NvCalcRecords.h"
#include "model/NvRoutins.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Numeric.h"
#include "render/NvPagePaint.h"
#include "render/NvPaintTools.h"
#include "render/NvSymbolColors.h"
#include "render/NvSymbolFonts.h"
#include "render/NvSymbolPainters.h"

namespace nv {

namespace {

constexpr double Pi = std::numbers::pi;

int RoundInt(double Value)
{
  return static_cast<int>(Round(Value));
}

int ScoreScale(const PagePaintContext &Context)
{
  return Context.Score ? Context.Score->Scale() : 100;
}

// The angle of the direction (Dx, Dy) as the tie's offsets measure it:
// atan(Dy / Dx), a right angle for a vertical direction.
double SlopeAngle(double Dx, double Dy)
{
  return Dx == 0 ? Pi / 2 : std::atan(Dy / Dx);
}

// The angle of a control point against the chord's base angle B: with
// (Dx, Dy) from the start to the point.
double RelativeAngle(double Dx, double Dy, double B)
{
  const double A = SlopeAngle(Dx, Dy);
  if (Dx < 0 && Dy < 0)
    return A + Pi / 2 - B;
  if (Dx < 0)
    return Pi / 2 - A - B;
  return A - B;
}

// The tie's pen style: the first byte after its colour, a dash style of the
// platform's pen (0 solid); bytes beyond the styles draw solid.
TPenStyle TiePenStyle(const TNvLiga &Tie)
{
  const uint8_t Style = Tie.GetU8(24);
  return Style <= psClear ? static_cast<TPenStyle>(Style) : psSolid;
}

void PaintTie(PagePaintContext &Context, const TNvCalcItem &Record, const TNvLiga &Tie)
{
  const TNvNote *Note = OwnerNote(Tie);
  if (Note && VoiceHidden(*Note, Note->VoiceAddress))
    return;
  TCanvas &Canvas = *Context.Canvas;
  const TColor Color =
      Note && GreyedNote(Context, *Note) ? kOtherVoiceGrey : static_cast<TColor>(Tie.Color());
  const TRect Ends = ScaleRect(Context, Record.Anchors);
  const int Scale = ScoreScale(Context);
  auto Control = [&](int Index) { return RoundInt(double(Tie.Control(Index)) * Scale / 100); };
  const TRect Controls = ScaleRect(
      Context, TRect{Record.Anchors.Left + Control(0), Record.Anchors.Top + Control(1),
                     Record.Anchors.Right + Control(2), Record.Anchors.Bottom + Control(3)});
  const TPoint P1{Ends.Left, Ends.Top}, P4{Ends.Right, Ends.Bottom};
  const TPoint C1{Controls.Left, Controls.Top}, C2{Controls.Right, Controls.Bottom};
  const int Size = RecordSize(Record);
  const int Width =
      Size == 100 && Scale == 100
          ? Context.UnitHalf
          : static_cast<int>(RoundRatio(int64_t(Context.ScaleX) * Scale * Size, 1500000));
  Canvas.Pen().SetColor(Color);
  Canvas.Pen().SetWidth(Width);
  Canvas.Pen().SetStyle(TiePenStyle(Tie));
  if (((Tie.Flags() >> 2) & 3) == 2) {
    Canvas.MoveTo(P1.X, P1.Y);
    Canvas.LineTo(P4.X, P4.Y);
  } else if (Canvas.Pen().Style() != psSolid) {
    const TPoint Curve[] = {P1, C1, C2, P4};
    Canvas.PolyBezier(Curve);
  } else {
    // The inner curve runs through control points moved off the outer ones
    // at right angles to the chord, towards the curve's inside.
    const double X1 = P1.X, Y1 = P1.Y, X4 = P4.X, Y4 = P4.Y;
    const double A = SlopeAngle(X4 - X1, Y4 - Y1);
    double B = A;
    if (X4 < X1)
      B = Y4 < Y1 ? A + Pi / 2 : -Pi / 2 - A;
    const double R1 = RelativeAngle(C1.X - X1, C1.Y - Y1, B);
    const double R2 = RelativeAngle(C2.X - X1, C2.Y - Y1, B);
    const double U = Context.UnitThreeHalves;
    const double S = R1 > 0 && R1 < Pi ? U : -U;
    const double T = R2 > 0 && R2 < Pi ? (S < 0 ? -U : U) : (S < 0 ? U : -U);
    const double Cos = std::cos(A), Sin = std::sin(A);
    const TPoint O1 = RotatePointCcw(-U, S, Cos, Sin);
    const TPoint O2 = RotatePointCcw(T, S, Cos, Sin);
    TCanvasPath Path;
    Path.MoveTo(P1);
    Path.BezierTo(C1, C2, P4);
    Path.BezierTo(TPoint{C2.X + O2.X, C2.Y + O2.Y}, TPoint{C1.X + O1.X, C1.Y + O1.Y}, P1);
    Path.CloseFigure();
    Canvas.Pen().SetStyle(psClear);
    Canvas.Brush().SetColor(Color);
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.DrawPath(Path);
  }
  Canvas.Pen().SetStyle(psSolid);
}

// The bracket's ends, left (left, top) to right (right, bottom): the
// anchors that the layout set at its notes, moved as the placement moved
// the record's box (whose edges are the box's, not the ends'); a record
// without anchors gives its ends in its bounds.
TRect TupletEnds(const TNvCalcItem &Record, const TNvMark &Mark)
{
  const TRect &A = Record.Anchors;
  const TRect &B = Record.Bounds;
  if (A.Right == A.Left)
    return B;
  const bool Below = Mark.Flags() & kTupletBelow;
  const int Shift =
      Below ? B.Bottom - std::max(A.Top, A.Bottom) : B.Top - std::min(A.Top, A.Bottom);
  return TRect{A.Left, A.Top + Shift, A.Right, A.Bottom + Shift};
}

void PaintTuplet(PagePaintContext &Context, const TNvCalcItem &Record, const TNvMark &Mark)
{
  if ((Mark.Flags() & 0x80) || VoiceHidden(Mark, Mark.VoiceAddress))
    return;
  TCanvas &Canvas = *Context.Canvas;
  const int Size = RecordSize(Record);
  const int A1 = SizedUnit(Context, 2, Size), A2 = SizedUnit(Context, 4, Size),
            A4 = SizedUnit(Context, 8, Size);
  const TColor Color = GreyedStaffVoice(Context, Mark, Mark.VoiceAddress, true)
                           ? kOtherVoiceGrey
                           : static_cast<TColor>(Mark.Color());
  const TRect R = ScaleRect(Context, TupletEnds(Record, Mark));
  const int Span = R.Right - R.Left;
  const double K = Span != 0 ? double(R.Top - R.Bottom) / Span : 0.0;
  const int H = Span / 2;
  const int E4 = Span != 0 ? (R.Bottom - R.Top) * A4 / -Span : 0;

  SelectItemTextFont(Context, Mark.FontName(), 6, Mark.FontStyle());
  SetSymbolFontSize(Context, 7, Size);
  Canvas.Font().SetColor(Color);
  std::string Number = std::to_string(Mark.Kind());
  if (Mark.Flags() & 0x02)
    Number += ":" + std::to_string(TupletNormalCount(Mark.Kind()));
  const int W = Canvas.TextWidth(Number) + A2;
  const int M = W / 2;
  Canvas.Brush().SetStyle(bsClear);
  Canvas.TextOut(R.Left + H - M + A1, R.Top - A4 - RoundInt((H - M) * K) - E4, Number);
  if (Mark.Flags() & 0x01)
    return;

  const int Line = Context.Score ? Context.Score->TupletLineWidth() : 0;
  Canvas.Pen().SetColor(Color);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(
      Line ? static_cast<int>(
                 RoundRatio(int64_t(Line) * Context.ScaleX * ScoreScale(Context) * Size, 8000000))
           : A1);
  const int Hook = Mark.Flags() & 0x10 ? -A4 : A4;
  const TPoint Left[] = {
      {R.Left, R.Top + Hook}, {R.Left, R.Top}, {R.Left + H - M, R.Top - RoundInt((H - M) * K)}};
  const TPoint Right[] = {{R.Right, R.Bottom + Hook},
                          {R.Right, R.Bottom},
                          {R.Left + H + M, R.Top - RoundInt((H + M) * K)}};
  Canvas.Polyline(Left);
  Canvas.Polyline(Right);
}

} // namespace

void PaintSpanSymbol(PagePaintContext &Context, const TNvCalcItem &Record)
{
  const TNvItem *Item = Record.AsItem();
  if (!Item)
    return;
  if (Item->ItemType() == itLiga)
    PaintTie(Context, Record, static_cast<const TNvLiga &>(*Item));
  else if (Item->ItemType() == itTuplet)
    PaintTuplet(Context, Record, static_cast<const TNvMark &>(*Item));
}

} // namespace nv
