// The marks of guitar notation: palm mute ("P.M.", or "M" under an arch)
// with its dotted line and end tick, barre indications (a fraction, a "B"
// or "C" and the fret in Roman numerals) with their line and hook,
// flageolets with their name and line, technique letters, and bends (a
// straight or curved rise, a hold and a release, each ending in an
// arrowhead, with a half-tone label). Lines run along the record's axis
// and fall by the mark's rise; everything is drawn in the active-voice
// colour.
#include <string>

#include "layout/NvCalcRecords.h"
#include "model/NvRoutins.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Canvas.h"
#include "render/NvMarkPaint.h"
#include "render/NvPagePaint.h"
#include "render/NvPaintTools.h"
#include "render/NvSymbolFonts.h"
#include "render/NvSymbolPainters.h"

namespace nv {

namespace {

constexpr int kSlotBarre = 16;
constexpr int kSlotPalmMute = 17;
constexpr int kSlotBend = 18;
constexpr int kSlotTechnique = 19;
constexpr int kSlotFlageolet = 20;

// The top of a text centred on the axis.
int CentredTop(const TMarkPaint &P)
{
  return P.Axis - P.Canvas.TextHeight("A") / 2;
}

// The dotted line from X to the right end in the mark's line style.
void ExtensionLine(TMarkPaint &P, int X)
{
  P.Pen(P.S.One, PenStyleOf(P.Mark.LineStyle()));
  DrawSegment(P.Canvas, {X, P.Axis}, {P.Box.Right - P.S.One, P.Axis + P.Rise});
}

// "P.M." (kind 1) or "M" under an arch of two quarter arcs (kind 2); kinds
// 0 and 1 (1 only with a length) run a dotted line to an end tick when it
// has room beside the text.
void PaintPalmMute(TMarkPaint &P)
{
  TCanvas &Canvas = P.Canvas;
  const int L = P.Box.Left, R = P.Box.Right, S1 = P.S.One, Y = P.Axis, T = P.Rise;
  const uint8_t Kind = P.Mark.Kind();
  P.TextFont(kSlotPalmMute, 8);
  int W = 0;
  if (Kind == 1) {
    Canvas.TextOut(L, CentredTop(P), "P.M.");
    W = Canvas.TextWidth("P.M.");
  } else if (Kind == 2) {
    W = Canvas.TextWidth("M");
    Canvas.TextOut((L + R - W) / 2, CentredTop(P), "M");
    const int Width = R - L - W - 2 * S1, Height = P.Box.Bottom - P.Box.Top;
    P.Pen(S1, PenStyleOf(P.Mark.LineStyle()));
    Canvas.ArcAngle(TRect{L, Y, L + Width, Y + Height}, 180, 90);
    const int Right = L + W + 2 * S1;
    Canvas.ArcAngle(TRect{Right, Y + T, Right + Width, Y + T + Height}, 270, 90);
  }
  const bool Line = Kind == 0 || (Kind == 1 && P.Mark.Value() > 0);
  if (!Line || R - S1 <= L + S1 + W)
    return;
  ExtensionLine(P, L + S1 + W);
  P.Pen(S1);
  DrawSegment(Canvas, {R - S1, Y - 2 * S1 + T}, {R - S1, Y + 2 * S1 + T});
}

// A barre: the fraction of the strings (flags' low nibble 1-5: 1/6, 1/3,
// 1/2, 2/3, 5/6), "B" or "C" (flag bits 4-6), the fret in Roman numerals,
// and with a length the dotted line, hooked at its end on flag bit 7.
void PaintBarre(TMarkPaint &P)
{
  static constexpr const char *Fractions[][2] = {
      {"1", "6"}, {"1", "3"}, {"1", "2"}, {"2", "3"}, {"5", "6"}};
  TCanvas &Canvas = P.Canvas;
  const TMarkUnits &S = P.S;
  const int Y = P.Axis;
  const uint8_t Flags = P.Mark.Flags();
  int X = P.Box.Left;
  if (const int N = Flags & 0x0F) {
    P.TextFont(kSlotBarre, 6);
    P.Pen(S.One);
    DrawSegment(Canvas, {X + S.One, Y}, {X + S.Four, Y});
    if (N <= 5) {
      Canvas.TextOut(X, Y - Canvas.TextHeight("A"), Fractions[N - 1][0]);
      Canvas.TextOut(X, Y, Fractions[N - 1][1]);
    }
    X += S.Four + S.Two;
  }
  P.TextFont(kSlotBarre, 8);
  if (const int Prefix = Flags & 112) {
    Canvas.TextOut(X, CentredTop(P), Prefix == 16 ? "B" : "C");
    X += Canvas.TextWidth("B");
  }
  const std::string Fret = IntToRoman(P.Mark.Kind());
  Canvas.TextOut(X, CentredTop(P), Fret);
  X += Canvas.TextWidth(Fret);
  if (P.Mark.Value() == 0)
    return;
  ExtensionLine(P, X);
  if (Flags & 128) {
    const int Hx = P.Box.Right - S.One, Hy = Y + P.Rise;
    P.Pen(S.One);
    DrawSegment(Canvas, {Hx, Hy}, {Hx, Hy + 2 * S.One});
  }
}

// The flageolet name and the harmonic's numeral (kind + 1; the numeral
// alone on flag bit 0), with a length the dotted line.
void PaintFlageolet(TMarkPaint &P)
{
  TCanvas &Canvas = P.Canvas;
  P.TextFont(kSlotFlageolet, 9);
  std::string Text = IntToRoman(P.Mark.Kind() + 1);
  if (!(P.Mark.Flags() & 1) && P.Context.Score)
    Text = P.Context.Score->FlazholetName() + Text;
  Canvas.TextOut(P.Box.Left, CentredTop(P), Text);
  if (P.Mark.Value() > 0)
    ExtensionLine(P, P.Box.Left + Canvas.TextWidth(Text));
}

// "H", "P", "T", "S" for hammer-on, pull-off, tap and slide; other kinds
// have no letter.
void PaintTechniqueLetter(TMarkPaint &P)
{
  const std::string Letter = MarkLetters(itTechniqueLetter, P.Mark.Kind());
  if (Letter.empty())
    return;
  P.TextFont(kSlotTechnique, 8);
  P.Canvas.TextOut(P.Box.Left, P.Box.Top, Letter);
}

// A bend in its anchors: the rise from the bottom left to the top (straight
// for even kinds, a quarter ellipse for odd ones), for kinds 2 and 3 a
// release back down, from kind 4 a hold and then the release; each part
// ends in an arrowhead, and the last carries the half-tone label. A bend
// with a label of its own (an imported amount) writes it over the top of
// the rise instead.
void PaintBend(PagePaintContext &Context, const TNvCalcItem &Record, const TNvBend &Bend)
{
  TCanvas &Canvas = *Context.Canvas;
  const int Size = RecordSize(Record);
  const TMarkUnits S = MarkUnits(Context, Size);
  const TRect A = ScaleRect(Context, Record.Anchors);
  const int L = A.Left, T = A.Top, B = A.Bottom, Height = B - T;
  const TColor Color =
      ActiveVoiceColor(Context, Bend, Bend.VoiceAddress, static_cast<TColor>(Bend.Color()));
  SelectTextFont(Context, Bend.FontName(), Bend.FontStyle(), kSlotBend,
                 SymbolFontSize(Context, 4, Size), Color);
  SetPen(Canvas, Color, S.Half);
  SetSolidBrush(Canvas, Color);
  const uint8_t Kind = Bend.BendKind();
  const std::string &Amount = Bend.Text();
  const auto HalfLabel = [&](int X, int Y) {
    if (Amount.empty())
      DrawHalfLabel(Context, X, Y);
  };
  // A quarter of the ellipse of radii Rx and Ry around the centre, from
  // Start clockwise.
  auto Quarter = [&](int Cx, int Cy, int Rx, int Ry, int Start) {
    Canvas.ArcAngle(TRect{Cx - Rx, Cy - Ry, Cx + Rx, Cy + Ry}, Start, 90);
  };

  const int X1 = L + DeviceX(Context, Bend.FirstWidth());
  if (Kind % 2 == 0)
    DrawSegment(Canvas, {L, B}, {X1, T});
  else
    Quarter(L, T, X1 - L, Height, 0);
  DrawArrowHead(Context, L, B, X1, Kind % 2 == 0 ? 0 : 3 * (L - X1) / 4, T);
  // The release falls from the top at From to the bottom at To.
  auto Release = [&](int From, int To) {
    Quarter(From, B, To - From, Height, 270);
    DrawArrowHead(Context, From, T, To, 3 * (From - To) / 4, B);
    HalfLabel(To, B + S.Two);
  };
  const int X2 = X1 + DeviceX(Context, Bend.SecondWidth());
  if (Kind <= 1) {
    HalfLabel(X1, T - S.Six);
  } else if (Kind <= 3) {
    Release(X1, X2);
  } else {
    DrawSegment(Canvas, {X1, T}, {X2, T});
    Release(X2, X2 + DeviceX(Context, Bend.ThirdWidth()));
  }
  if (Amount.empty())
    return;
  SelectTextFont(Context, Bend.FontName(), Bend.FontStyle(), kSlotBend,
                 SymbolFontSize(Context, 8, Size), Color);
  Canvas.TextOut(X1 - Canvas.TextWidth(Amount) / 2, T - S.One - Canvas.TextHeight(Amount),
                 Amount);
}

} // namespace

void PaintGuitarMark(PagePaintContext &Context, const TNvCalcItem &Record)
{
  TNvItem *Item = Record.AsItem();
  if (!Item || !Context.Canvas)
    return;
  if (const TNvBend *Bend = ItemCast<const TNvBend>(Item)) {
    PaintBend(Context, Record, *Bend);
    return;
  }
  const TNvMark *Mark = ItemCast<const TNvMark>(Item);
  if (!Mark)
    return;
  TMarkPaint P(Context, Record, *Mark, ActiveVoiceColor(Context, *Mark));
  switch (Mark->ItemType()) {
  case itPalmMute:
    PaintPalmMute(P);
    break;
  case itBarre:
    PaintBarre(P);
    break;
  case itFlageolet:
    PaintFlageolet(P);
    break;
  case itTechniqueLetter:
    PaintTechniqueLetter(P);
    break;
  default:
    break;
  }
}

} // namespace nv
