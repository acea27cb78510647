// Barlines, repeats and the marks that structure the measure sequence:
// double, final and heavy-light barlines, styled barlines, repeat barlines
// with their dots on every visible staff of the system, multi-measure
// rests, measure and slash repeats, measure numbers, rehearsal marks,
// system dividers, segno and coda, D.C. and D.S., and voltas. Each draws
// from its layout record's device rectangle; where it stands is the
// layout's business.
#include <span>
#include <string>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "model/NvRoutins.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/score/NvColumn.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/graphics/Canvas.h"
#include "render/NvMarkPaint.h"
#include "render/NvPagePaint.h"
#include "render/NvPaintTools.h"
#include "render/NvSymbolFonts.h"
#include "render/NvSymbolPainters.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

constexpr TColor kLightBarlineGrey = 0xD9D9D9;

// Text-font slots of the marks.
constexpr int kSlotMeasureNumber = 1;
constexpr int kSlotVolta = 4;
constexpr int kSlotRestCount = 9;
constexpr int kSlotRehearsal = 13;
constexpr int kSlotJump = 14;

// A width that must show: at least one pixel.
int Thin(const TMarkPaint &P)
{
  return P.S.One > 0 ? P.S.One : 1;
}

// The bottom of a bar: the drawn bottom staff line.
int BarBottom(const TMarkPaint &P)
{
  return P.Box.Bottom + P.Record.Line->PaintedBottom;
}

void Bar(TMarkPaint &P, int Left, int Right)
{
  P.Canvas.FillRect(TRect{Left, P.Box.Top, Right, BarBottom(P)});
}

// Double (157), final (158) and heavy-light (159) barlines: filled bars.
void PaintBars(TMarkPaint &P)
{
  P.SolidBrush();
  const int L = P.Box.Left, R = P.Box.Right;
  const int W1 = Thin(P), W2 = P.S.Two, W3 = P.S.Three;
  switch (P.Mark.ItemType()) {
  case itDoubleBar:
    if (P.Mark.Kind() == TNvMark::kHeavyDoubleBar) {
      Bar(P, L, L + W2);
      Bar(P, L + W3 + W1, L + W3 + W1 + W2);
      break;
    }
    Bar(P, L, L + W1);
    Bar(P, L + W3, L + W3 + W1);
    break;
  case itFinalBar:
    Bar(P, R - 2 * W2 - W1, R - 2 * W2);
    Bar(P, R - W2, R);
    break;
  default:
    Bar(P, L, L + W2);
    Bar(P, L + W3 + W1, L + W3 + W2);
    break;
  }
}

// A tick or short barline: a solid stroke on every staff of the bar's span,
// through the top line (tick) or over the middle half of the staff (short).
void PaintPartialBarline(TMarkPaint &P)
{
  const TNvCalcLine &Own = *P.Record.Line;
  const TNvCalcSystem *System = P.Context.System ? P.Context.System : Own.System;
  const TNvCalcPage *Page = P.Context.Page ? P.Context.Page : Own.Page;
  if (!System || !Page)
    return;
  P.SolidBrush();
  const int W = Thin(P);
  const int X = P.Box.Left + W;
  const int Top = P.Box.Top, Bottom = BarBottom(P);
  for (int Index = System->FirstLine; Index <= System->LastLine; ++Index) {
    const TNvCalcLine *Line = Page->Lines.Items(Index);
    if (!Line || !(Line->Flags & kLineVisible))
      continue;
    const int Sp = Line->PaintedSpacing;
    const int Lines = Line->Staff ? std::max<int>(Line->Staff->LineCount(), 1) : 5;
    const int LineTop = DeviceY(P.Context, Line->TopY) + StaffLineCountShift(Lines, Sp);
    const int LineBottom = LineTop + (Lines - 1) * Sp;
    // The staves of this bar's group only.
    if (LineTop < Top - Sp / 2 || LineBottom > Bottom + Sp / 2)
      continue;
    const int Height = std::max(LineBottom - LineTop, Sp);
    const auto [From, To] = P.Mark.Kind() == TNvMark::kTickBarline
                                ? std::pair{LineTop - Sp / 2, LineTop + Sp / 2}
                                : std::pair{LineTop + Height / 4, LineBottom - Height / 4};
    P.Canvas.FillRect(TRect{X - W / 2, From, X - W / 2 + W, To});
  }
}

// A barline in the pen of the piece's column record: width factor (0
// counts as 1) and dash style (5 draws nothing).
void PaintStyledBarline(TMarkPaint &P)
{
  if (P.Mark.Kind() == TNvMark::kTickBarline || P.Mark.Kind() == TNvMark::kShortBarline) {
    PaintPartialBarline(P);
    return;
  }
  const int W = Thin(P);
  int Factor = 1;
  TPenStyle Style = psSolid;
  const TNvCalcColumn *Layout = P.Context.Column;
  const TNvCalcSystem *System = Layout && Layout->System ? Layout->System : P.Context.System;
  const TNvPiece *Piece = System ? System->Piece : nullptr;
  if (const TNvColumn *Column =
          Piece && Layout ? Piece->GetColumn(Layout->MeasureIndex) : nullptr) {
    Factor = Column->BarlineWidth() ? Column->BarlineWidth() : 1;
    Style = PenStyleOf(Column->BarlinePenStyle());
  }
  if (Style == psClear)
    return;
  TColor Color = clBlack;
  if (!PrintColors(P.Context))
    Color = P.Context.Column && (P.Context.Column->Flags & kColumnMeasured) ? kOtherVoiceGrey
                                                                            : kLightBarlineGrey;
  SetPen(P.Canvas, Color, W * Factor, Style);
  const bool Smooth = P.Canvas.Antialias();
  P.Canvas.SetAntialias(false);
  const int X = P.Box.Left + W;
  DrawSegment(P.Canvas, {X, P.Box.Top}, {X, BarBottom(P)});
  P.Canvas.SetAntialias(Smooth);
}

// Repeat barlines: start (155) and its mirror image about the right edge,
// the end (156). A thick bar (with wings on flag bit 4), a thin bar and the
// dots in the second and third spaces of every visible staff of the system.
void PaintRepeat(TMarkPaint &P)
{
  TCanvas &Canvas = P.Canvas;
  P.Pen(1);
  P.SolidBrush();
  const bool End = P.Mark.ItemType() == itRepeatEnd;
  // Horizontal offsets from the edge, mirrored for the end.
  const int Edge = End ? P.Box.Right : P.Box.Left;
  const int Dir = End ? -1 : 1;
  auto X = [&](int Offset) { return Edge + Dir * Offset; };
  const int T = P.Box.Top, B = BarBottom(P);
  const int W1 = Thin(P), W2 = P.S.Two, W3 = P.S.Three, W4 = P.S.Four, W6 = P.S.Six;
  auto Span = [&](int From, int To) {
    Canvas.FillRect(TRect{std::min(X(From), X(To)), T, std::max(X(From), X(To)), B});
  };

  if (P.Mark.Flags() & 16) {
    const TPoint Wings[] = {{X(W4 + W1), T - W2}, {X(W4 - W3), T},      {X(-W1), T},
                            {X(-W1), B},          {X(W4 - W3), B},      {X(W4 + W1), B + W2},
                            {X(W4 - W3), B - W1}, {X(W4 - W3), T + W1}, {X(W4 + W1), T - W2}};
    Canvas.Polygon(Wings);
  } else {
    Span(0, W2);
  }
  Span(W4, W4 + W1);

  const TNvCalcLine &Own = *P.Record.Line;
  const TNvCalcSystem *System = P.Context.System ? P.Context.System : Own.System;
  const TNvCalcPage *Page = P.Context.Page ? P.Context.Page : Own.Page;
  if (!System || !Page)
    return;
  const int DotX = X(W6 + W1);
  for (int Index = System->FirstLine; Index <= System->LastLine; ++Index) {
    const TNvCalcLine *Line = Page->Lines.Items(Index);
    if (!Line || !(Line->Flags & kLineVisible))
      continue;
    const int Sp = Line->PaintedSpacing;
    const int Y = DeviceY(P.Context, Line->TopY) + Sp + Sp / 2;
    for (int DotY : {Y, Y + Sp})
      Canvas.Ellipse(DotX - W1, DotY - W1, DotX + W1, DotY + W1);
  }
}

// A multi-measure rest in its anchors: church-rest blocks for 2 to 9
// measures, an H-bar otherwise (and always for its H-bar kind), and the
// count above.
void PaintMultiRest(TMarkPaint &P)
{
  if (!(P.Record.Line->Flags & kLineVisible))
    return;
  const TRect A = ScaleRect(P.Context, P.Record.Anchors);
  const int L = A.Left, T = A.Top, R = A.Right, B = A.Bottom;
  const int Sp = P.Record.Line->PaintedSpacing, H = Sp / 2, W = P.S.One;
  TCanvas &Canvas = P.Canvas;
  P.Pen(1);
  P.SolidBrush();
  auto Block = [&](int Left, int Top, int Right, int Bottom) {
    Canvas.FillRect(TRect{Left, Top, Right, Bottom});
  };
  const int N = P.Mark.Value();
  switch (P.Mark.Kind() == TNvMark::kMultiRestBar ? 0 : N) {
  case 2:
    Block(L, B - Sp, R, B);
    break;
  case 3:
    Block(L, B - Sp, L + H, B);
    Block(L + Sp, B - Sp, R, B - H);
    break;
  case 4:
    Block(L, B - 2 * Sp, R, B);
    break;
  case 5:
    Block(L, B - 2 * Sp, L + H, B);
    Block(L + Sp, B - 2 * Sp, R, B - Sp - H);
    break;
  case 6:
    Block(L, B - 2 * Sp, L + H, B);
    Block(L + Sp, B - 2 * Sp, R, B - Sp);
    break;
  case 7:
    Block(L, B - 2 * Sp, L + H, B);
    Block(L + Sp, B - 2 * Sp, L + Sp + H, B - Sp);
    Block(L + 2 * Sp, B - 2 * Sp, R, B - Sp - H);
    break;
  case 8:
    Block(L, B - 2 * Sp, L + H, B);
    Block(L + Sp, B - 2 * Sp, R, B);
    break;
  case 9:
    Block(L, B - 2 * Sp, L + H, B);
    Block(L + Sp, B - 2 * Sp, L + Sp + H, B);
    Block(L + 2 * Sp, B - 2 * Sp, R, B - Sp - H);
    break;
  default:
    Block(L, T, L + W, B);
    Block(R - W, T, R, B);
    Block(L + W, T + W, R - W, B - W);
    break;
  }
  P.TextFont(kSlotRestCount, 9);
  const std::string Count = std::to_string(N);
  // The blocks hang from the second line and the H-bar lower still: the
  // count stands over the staff, clear of its top line.
  const int CountBottom = std::min(T, DeviceY(P.Context, P.Record.Line->TopY) - Sp / 4);
  Canvas.TextOut((L + R - Canvas.TextWidth(Count)) / 2,
                 CountBottom - Canvas.TextHeight("A") + DeviceY(P.Context, P.Mark.TextOffset()),
                 Count);
  Canvas.Font().SetStyle({});
}

// Measure repeat (41): Kind + 1 slashes between two dots; slash repeat
// (40): the slashes alone.
void PaintMeasureRepeat(TMarkPaint &P)
{
  const bool Slashes = P.Mark.ItemType() == itSlashRepeat;
  if (Slashes && VoiceHidden(P.Mark, P.Mark.VoiceAddress))
    return;
  TCanvas &Canvas = P.Canvas;
  P.Pen(1);
  P.SolidBrush();
  const TMarkUnits &S = P.S;
  const int Sp = P.Record.Line->PaintedSpacing;
  const int Yc = (P.Box.Top + P.Box.Bottom) / 2;
  int X = P.Box.Left;
  if (!Slashes)
    Canvas.Ellipse(X + S.Two, Yc - S.Six, X + S.Six, Yc - S.Two);
  for (int I = 0; I <= P.Mark.Kind(); ++I) {
    const TPoint Slash[] = {{X, Yc + Sp},
                            {X + S.ThreeHalves, Yc + Sp},
                            {X + 2 * S.Six + S.ThreeHalves, Yc - Sp},
                            {X + 2 * S.Six, Yc - Sp}};
    Canvas.Polygon(Slash);
    X += S.Four;
  }
  if (!Slashes)
    Canvas.Ellipse(X + S.Three, Yc + S.Two, X + S.Six + S.One, Yc + S.Six);
}

// The column's measure number, centred, with a circle or box (flag bits
// 4-5) and brackets (bits 2-3). The print styles show it only when the
// score prints measure numbers.
void PaintMeasureNumber(TMarkPaint &P)
{
  const TNvWindowStyle Style = P.Context.Window ? P.Context.Window->Style() : wsNormal;
  if ((Style == wsPreview || Style == wsPrint || Style == wsExport) &&
      !(P.Context.Score && P.Context.Score->PrintMeasureNumbers()))
    return;
  if (P.Record.Flags & kCalcHidden)
    return;
  TCanvas &Canvas = P.Canvas;
  const int L = P.Box.Left, T = P.Box.Top, R = P.Box.Right, B = P.Box.Bottom;
  const int U1 = P.Context.Unit1, U4 = P.Context.Unit4;
  P.TextFont(kSlotMeasureNumber, 7);
  const std::string Number = std::to_string(P.Context.Column ? P.Context.Column->MeasureNumber : 0);
  Canvas.TextOut((L + R - Canvas.TextWidth(Number)) / 2, (T + B - Canvas.TextHeight(Number)) / 2,
                 Number);
  const int Frame = P.Mark.Flags() & 48;
  if (Frame) {
    P.Pen(U1);
    Canvas.Brush().SetStyle(bsClear);
    if (Frame == 32) {
      const int D = (R - L) - (B - T);
      if (D < 0)
        Canvas.Ellipse(L + U1 + D / 2, T + U1, R - U1 - D / 2, B - U1);
      else
        Canvas.Ellipse(L + U1, T + U1 - D / 2, R - U1, B - U1 + D / 2);
    } else {
      Canvas.Rectangle(L + U1, T + U1, R - U1, B - U1);
    }
  }
  DrawBracketPair(P.Context, P.Mark, P.Record, {L - U4, T - U4}, {R + U1, T - U4});
}

// The rehearsal mark: the column's rehearsal letters ("A" for 1, "AA" for
// 27) or, with the number flag, its number, in an ellipse or box.
void PaintRehearsal(TMarkPaint &P)
{
  TCanvas &Canvas = P.Canvas;
  const int L = P.Box.Left, T = P.Box.Top, R = P.Box.Right, B = P.Box.Bottom;
  const int W = P.S.One;
  P.TextFont(kSlotRehearsal, 10);
  const int N = P.Context.Column ? P.Context.Column->RehearsalNumber : 0;
  const std::string Text = (P.Mark.Flags() & 192) == 128 ? std::to_string(N) : IntToLetters(N - 1);
  const int Frame = P.Mark.Flags() & 12;
  if (Frame) {
    P.Pen(W);
    if (Frame == 8)
      Canvas.Ellipse(L + W, T + W, R - W, B - W);
    else
      Canvas.Rectangle(L + W, T + W, R - W, B - W);
  }
  Canvas.TextOut((L + R - Canvas.TextWidth(Text)) / 2, T + W, Text);
}

// Two parallel bars rising to the right between systems.
void PaintSystemDivider(TMarkPaint &P)
{
  TCanvas &Canvas = P.Canvas;
  const int L = P.Box.Left, T = P.Box.Top, R = P.Box.Right;
  const int S1 = P.S.One, S3 = P.S.Three, S8 = P.S.Eight;
  Canvas.Pen().SetStyle(psClear);
  SetSolidBrush(P.Canvas, clBlack);
  const TPoint First[] = {{L, T + S8}, {R, T}, {R, T + S3}, {L, T + S8 + S3}};
  const int Y2 = S3 + S1;
  const TPoint Second[] = {{L, T + S8 + Y2}, {R, T + Y2}, {R, T + Y2 + S3}, {L, T + S8 + Y2 + S3}};
  Canvas.Polygon(First);
  Canvas.Polygon(Second);
  Canvas.Pen().SetStyle(psSolid);
}

void PaintSegnoCoda(TMarkPaint &P)
{
  P.Glyph(MarkGlyph(P.Mark.ItemType(), P.Mark.Kind()), 18, P.Box.Left,
          P.Box.Top + P.Context.Unit6 * RecordSize(P.Record) / 100);
}

void PaintJump(TMarkPaint &P)
{
  P.TextFont(kSlotJump, 8);
  P.Canvas.TextOut(P.Box.Left, P.Box.Top, P.Mark.ItemType() == itDaCapo ? "D.C." : "D.S.");
  P.Canvas.Font().SetStyle({});
}

// A volta: its label (or its number and ".") and a bracket with a hook as
// long as its text offset; at least 8 units wide, anchored at its right.
void PaintVolta(TMarkPaint &P)
{
  TCanvas &Canvas = P.Canvas;
  TRect Box = P.Box;
  Box.Bottom += DeviceY(P.Context, P.Mark.TextOffset());
  if (Box.Right - P.Context.Unit8 < Box.Left)
    Box.Left = Box.Right - P.Context.Unit8;
  const int W1 = P.S.One, W3 = P.S.Three, W8 = P.S.Eight;
  P.TextFont(kSlotVolta, 6);
  const std::string Label =
      P.Mark.Label().empty() ? std::to_string(P.Mark.Kind()) + "." : P.Mark.Label();
  Canvas.TextOut(Box.Left + W3, Box.Top + W1, Label);
  P.Pen(W1);
  const TPoint Bracket[] = {{Box.Left + W1, Box.Top + W8},
                            {Box.Left + W1, Box.Top + W1},
                            {Box.Right - W1, Box.Top + W1},
                            {Box.Right - W1, Box.Bottom}};
  // An ending that runs on into the music after it stays open.
  const bool Open = (P.Mark.Flags() & kLineWithoutEndHook) != 0;
  Canvas.Polyline(std::span<const TPoint>(Bracket, Open ? 3 : 4));
}

} // namespace

void PaintMeasureMark(PagePaintContext &Context, const TNvCalcItem &Record)
{
  const TNvMark *Mark = ItemCast<const TNvMark>(Record.AsItem());
  if (!Mark || !Context.Canvas)
    return;
  const uint8_t Type = Mark->ItemType();
  // Rests and repeats belong to a voice; the slash repeat knows it by its
  // flat index.
  const bool OfVoice = Type == itMultiRest || Type == itMeasureRepeat || Type == itSlashRepeat;
  TMarkPaint P(Context, Record, *Mark,
               OfVoice ? ActiveVoiceColor(Context, *Mark, Type == itSlashRepeat)
                       : static_cast<TColor>(Mark->Color()));
  // Everything but the measure number, the jumps, segno, coda and volta
  // stands on a staff line; a record without one draws nothing.
  const bool OnStaff = Type != itMeasureNumber && Type != itSegno && Type != itCoda &&
                       Type != itDaCapo && Type != itDalSegno && Type != itVolta;
  if (OnStaff && !Record.Line)
    return;
  switch (Type) {
  case itDoubleBar:
  case itFinalBar:
  case itHeavyLightBar:
    PaintBars(P);
    break;
  case itBarline:
    PaintStyledBarline(P);
    break;
  case itRepeatStart:
  case itRepeatEnd:
    PaintRepeat(P);
    break;
  case itMultiRest:
    PaintMultiRest(P);
    break;
  case itMeasureRepeat:
  case itSlashRepeat:
    PaintMeasureRepeat(P);
    break;
  case itMeasureNumber:
    PaintMeasureNumber(P);
    break;
  case itRehearsal:
    PaintRehearsal(P);
    break;
  case itSystemDivider:
    PaintSystemDivider(P);
    break;
  case itSegno:
  case itCoda:
    PaintSegnoCoda(P);
    break;
  case itDaCapo:
  case itDalSegno:
    PaintJump(P);
    break;
  case itVolta:
    PaintVolta(P);
    break;
  default:
    break;
  }
}

} // namespace nv
