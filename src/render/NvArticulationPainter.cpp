// The marks on or beside a note or chord: single-glyph articulations and
// ornaments (turns, mordents, fermatas, accents, pedal marks and the other
// glyph marks), trills with their accidental and wavy extension,
// fingerings, glyphs with an extension line, staccato dots, portamento
// bars, tremolo strokes, arrows, arpeggios, half and chord brackets. The
// layout gives each its rectangle; everything is drawn in the active-voice
// colour, and nothing of a hidden voice.
#include <algorithm>
#include <string>

#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "platform/graphics/Canvas.h"
#include "render/NvMarkPaint.h"
#include "render/NvPagePaint.h"
#include "render/NvPaintTools.h"
#include "render/NvSymbolFonts.h"
#include "render/NvSymbolPainters.h"

namespace nv {

namespace {

constexpr int kSlotFingering = 8;

void Brackets(TMarkPaint &P, int Raise)
{
  DrawBracketPair(P.Context, P.Mark, P.Record, {P.Box.Left - P.Context.Unit4, P.Box.Top - Raise},
                  {P.Box.Right + P.Context.Unit1, P.Box.Top - Raise});
}

// One glyph with its baseline at (L, T + d): turns, mordents, fermatas,
// accents, pedal marks and the glyph marks 125 and 131-133. A pedal that its
// pedal line draws shows nothing of its own.
void PaintGlyphMark(TMarkPaint &P)
{
  const uint8_t Type = P.Mark.ItemType();
  const uint8_t Code = MarkGlyph(Type, P.Mark.Kind());
  if (Code == 0 || (Type == itPedal && (P.Mark.Flags() & kPedalDrawnByLine)))
    return;
  int Drop = P.S.Six;
  if (Type == itNoteGlyphG || Type == itNoteGlyphH)
    Drop = P.S.Four;
  else if (Type == itPedal && P.Mark.Kind() == 0)
    Drop = P.S.Eight;
  P.Glyph(Code, 18, P.Box.Left, P.Box.Top + Drop);
  if (Type == itPedal)
    Brackets(P, P.Context.Unit2);
  else if (Type == itGlyphMark)
    Brackets(P, P.Context.Unit4);
}

// The trill sign, its small accidental (kinds 2-4) and, for a trill with a
// length, the wave to the right end; a wavy line alone (kind 0) is the wave
// from the left end.
void PaintTrill(TMarkPaint &P)
{
  const int L = P.Box.Left, T = P.Box.Top;
  const uint8_t Sign = MarkGlyph(itTrill, P.Mark.Kind());
  int X0 = L;
  if (Sign != 0) {
    P.Glyph(Sign, kMarkGlyphSize, L, T + 2 * P.S.Six);
    X0 = L + GlyphWidth(P.Canvas, P.Context.GlyphSlot) + P.S.Three;
  }
  // Twice s(6), kTrillAccidentalShift units, as the layout measures it.
  P.Glyph(TrillAccidentalGlyph(P.Mark.Kind()), kTrillAccidentalSize, L + 2 * P.S.Six, T + P.S.Two);
  if (P.Mark.Value() > 0) {
    P.Pen(P.S.Two);
    DrawWave(P.Canvas, P.S, X0, X0, P.Box.Right, P.Axis, 0);
  }
}

// A string's number centred in its box, in a circle around the digits.
void PaintCircledNumber(TMarkPaint &P, const std::string &Text)
{
  TCanvas &Canvas = P.Canvas;
  const int W = Canvas.TextWidth(Text), H = Canvas.TextHeight(Text);
  const int X = (P.Box.Left + P.Box.Right - W) / 2, Y = P.Box.Top;
  Canvas.TextOut(X, Y, Text);
  // The digits stand on the baseline, above the cell's middle.
  const int Cx = X + W / 2, Cy = Y + H * 9 / 20;
  const int R = std::max(W, H * 3 / 4) / 2 + P.S.One;
  P.Pen(std::max(P.S.Half, 1));
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Ellipse(Cx - R, Cy - R, Cx + R + 1, Cy + R + 1);
}

// A finger: "0"-"5" (kinds 0-5) or the right hand's "p", "i", "m", "a",
// "e" (kinds 11-15); a fret's number, or a string's in its circle; other
// kinds have none.
void PaintFingering(TMarkPaint &P)
{
  const uint8_t Kind = P.Mark.Kind();
  const std::string Text = FingeringText(Kind, P.Mark.Value());
  if (Text.empty())
    return;
  const bool Letter = IsHandLetterFingering(Kind);
  P.TextFont(kSlotFingering, Letter ? 9 : 7);
  if (Kind == kStringFingering) {
    PaintCircledNumber(P, Text);
    return;
  }
  P.Canvas.TextOut(P.Box.Left, Letter ? P.Box.Top - P.S.Four : P.Box.Top, Text);
  Brackets(P, P.Context.Unit2);
}

// A glyph (kinds 1-8) on the axis and, with a length, a line in the mark's
// line style falling by its rise to the right end. Kind 0 is the line alone
// (a glissando or slide).
void PaintGlyphLine(TMarkPaint &P)
{
  const uint8_t Code = MarkGlyph(itGlyphLine, P.Mark.Kind());
  if (Code == 0 && P.Mark.Kind() != 0)
    return;
  const int L = P.Box.Left, Y = P.Axis;
  if (Code != 0)
    P.Glyph(Code, 18, L, Y);
  if (P.Mark.Value() == 0)
    return;
  const int W = P.S.One;
  P.Pen(W, PenStyleOf(P.Mark.LineStyle()));
  const int Glyph = Code != 0 ? GlyphWidth(P.Canvas, P.Context.GlyphSlot) : 0;
  DrawSegment(P.Canvas, {L + Glyph + W, Y}, {P.Box.Right - W, Y + P.Rise});
}

void PaintStaccato(TMarkPaint &P)
{
  const TRect Box = ScaleStaffRect(P.Context, P.Record, P.Record.Bounds);
  const int X = Box.Left + P.Context.Unit2, Y = (Box.Top + Box.Bottom) / 2;
  P.Pen(1);
  P.SolidBrush();
  P.Canvas.Ellipse(X - P.S.One, Y - P.S.One, X + P.S.Two, Y + P.S.Two);
}

void PaintPortamento(TMarkPaint &P)
{
  const TRect Box = ScaleStaffRect(P.Context, P.Record, P.Record.Bounds);
  const int W = P.S.One;
  P.SolidBrush();
  P.Canvas.FillRect(TRect{Box.Left + W, Box.Top + W, Box.Right - W, Box.Bottom - W});
}

// A two-note tremolo's strokes: beams across its box, falling by the rise;
// the box holds them at a spacing of one and a half times their thickness
// (half a space). Over a wide gap they keep to three spaces in its middle,
// on the same slope.
void PaintTremoloBetweenNotes(TMarkPaint &P)
{
  const int Strokes = std::max<int>(P.Mark.Value(), 1);
  const int Thickness = std::max(2 * (P.Box.Bottom - P.Box.Top) / (3 * Strokes - 1), 1);
  int L = P.Box.Left, R = P.Box.Right, Top = P.Box.Top, Rise = P.Rise;
  const int Longest = 6 * Thickness, Width = R - L;
  if (Width > Longest) {
    const int Cut = (Width - Longest) / 2;
    Top += Rise * Cut / Width;
    Rise = Rise * Longest / Width;
    L += Cut;
    R = L + Longest;
  }
  P.Pen(1);
  P.SolidBrush();
  // Level strokes stay crisp.
  const bool Smooth = P.Canvas.Antialias();
  P.Canvas.SetAntialias(Rise != 0);
  for (int I = 0, Y = Top; I < Strokes; ++I, Y += Thickness * 3 / 2) {
    const TPoint Band[] = {{L, Y}, {R, Y + Rise}, {R, Y + Rise + Thickness}, {L, Y + Thickness}};
    P.Canvas.Polygon(Band);
  }
  P.Canvas.SetAntialias(Smooth);
}

// Value strokes, each three units below the one before, falling by the
// rise.
void PaintTremolo(TMarkPaint &P)
{
  if (P.Mark.Flags() & kTremoloBetweenNotes && P.Mark.RightExtension() > 0) {
    PaintTremoloBetweenNotes(P);
    return;
  }
  const int H = P.S.Half, Gap = P.S.Three;
  int Y = P.Axis;
  int E = Y + DeviceY(P.Context, P.Mark.Rise());
  P.Pen(P.S.Two);
  for (int I = 0; I < P.Mark.Value(); ++I, Y += Gap, E += Gap)
    DrawSegment(P.Canvas, {P.Box.Left + H, Y}, {P.Box.Right - H, E - Gap});
}

// A vertical arrow with an open head at the top (kind 0) or the bottom.
void PaintArrow(TMarkPaint &P)
{
  const TRect Box = ScaleStaffRect(P.Context, P.Record, P.Record.Bounds);
  const int X = (Box.Left + Box.Right) / 2, S4 = P.S.Four;
  P.Pen(P.Context.Unit1);
  DrawSegment(P.Canvas, {X, Box.Top}, {X, Box.Bottom});
  if (P.Mark.Kind() == 0) {
    const TPoint Head[] = {{Box.Left, Box.Top + S4}, {X, Box.Top}, {Box.Right, Box.Top + S4}};
    P.Canvas.Polyline(Head);
  } else {
    const TPoint Head[] = {
        {Box.Left, Box.Bottom - S4}, {X, Box.Bottom}, {Box.Right, Box.Bottom - S4}};
    P.Canvas.Polyline(Head);
  }
}

// A vertical wave of value segments; the flags' low two bits give an
// arrowhead (1 up, 2 and 3 down), and a downward arpeggio's wave starts at
// the bottom.
void PaintArpeggio(TMarkPaint &P)
{
  const TMarkUnits &S = P.S;
  const int X = P.Box.Left, H = S.Half, N = P.Mark.Value();
  const int Arrow = P.Mark.Flags() & 3;
  // Up is -1: the wave climbs from the bottom.
  const int Dir = Arrow == 2 ? -1 : 1;
  int Y = Dir < 0 ? P.Box.Bottom - S.Six : P.Box.Top + S.Six;
  P.Pen(S.Two);
  for (int I = 0; I < N; ++I, Y += Dir * S.Eight)
    DrawSegment(P.Canvas, {X + H, Y + Dir * S.Four}, {X + S.Three - H, Y});
  P.Pen(S.One);
  for (int I = 0; I <= N; ++I, Y -= Dir * S.Eight) {
    const TPoint From =
        I == 0 ? TPoint{X + S.Three / 2, Y - Dir * (S.Four + H)} : TPoint{X + S.Three, Y - Dir * H};
    const TPoint To = I == N ? TPoint{X + S.Three / 2, Y - Dir * (S.Four - H)}
                             : TPoint{X, Y - Dir * (S.Four - H)};
    DrawSegment(P.Canvas, From, To);
  }
  if (Arrow == 0)
    return;
  P.Pen(1);
  P.SolidBrush();
  if (Arrow == 1) {
    const int Yt = P.Box.Top;
    const TPoint Head[] = {{X + S.Two, Yt}, {X + S.Four, Yt + S.Four}, {X, Yt + S.Four}};
    P.Canvas.Polygon(Head);
  } else {
    const int Yb = P.Box.Bottom;
    const TPoint Head[] = {{X + S.Two, Yb}, {X + S.Four, Yb - S.Four}, {X, Yb - S.Four}};
    P.Canvas.Polygon(Head);
  }
}

// A half bracket: a hook at the top (kind 0) or the bottom, and a stem to
// the other end.
void PaintHalfBracket(TMarkPaint &P)
{
  const TMarkUnits &S = P.S;
  const int L = P.Box.Left, T = P.Box.Top, B = P.Box.Bottom;
  P.Pen(S.One);
  if (P.Mark.Kind() == 0) {
    const TPoint Line[] = {{L + S.Three, T + S.One}, {L + S.One, T + S.One}, {L + S.One, B}};
    P.Canvas.Polyline(Line);
  } else {
    const TPoint Line[] = {{L + S.Three, B - S.One}, {L + S.One, B - S.One}, {L + S.One, T}};
    P.Canvas.Polyline(Line);
  }
  Brackets(P, P.Context.Unit4);
}

void PaintChordBracket(TMarkPaint &P)
{
  const TMarkUnits &S = P.S;
  const int L = P.Box.Left, T = P.Box.Top, B = P.Box.Bottom;
  P.Pen(S.One);
  const TPoint Line[] = {{L + S.Three, T + S.One},
                         {L + S.One, T + S.One},
                         {L + S.One, B - S.One},
                         {L + S.Three, B - S.One}};
  P.Canvas.Polyline(Line);
}

// The marks that belong to a voice and stay hidden with it.
bool OfHiddenVoice(const TNvMark &Mark)
{
  switch (Mark.ItemType()) {
  case itArpeggio:
  case itHalfBracket:
  case itAccent:
  case itStaccato:
  case itPortamento:
    return VoiceHidden(Mark, Mark.VoiceAddress);
  default:
    return false;
  }
}

} // namespace

void PaintArticulation(PagePaintContext &Context, const TNvCalcItem &Record)
{
  const TNvMark *Mark = ItemCast<const TNvMark>(Record.AsItem());
  if (!Mark || !Context.Canvas || OfHiddenVoice(*Mark))
    return;
  const uint8_t Type = Mark->ItemType();
  // Staccato and portamento know their note's voice by its flat index.
  TMarkPaint P(Context, Record, *Mark,
               ActiveVoiceColor(Context, *Mark, Type == itStaccato || Type == itPortamento));
  switch (Type) {
  case itTurn:
  case itMordent:
  case itFermata:
  case itAccent:
  case itPedal:
  case itGlyphMark:
  case itNoteGlyphG:
  case itNoteGlyphH:
  case itNoteGlyphPair:
    PaintGlyphMark(P);
    break;
  case itTrill:
    PaintTrill(P);
    break;
  case itFingering:
    PaintFingering(P);
    break;
  case itGlyphLine:
    PaintGlyphLine(P);
    break;
  case itStaccato:
    PaintStaccato(P);
    break;
  case itPortamento:
    PaintPortamento(P);
    break;
  case itTremolo:
    PaintTremolo(P);
    break;
  case itArrowMark:
    PaintArrow(P);
    break;
  case itArpeggio:
    PaintArpeggio(P);
    break;
  case itHalfBracket:
    PaintHalfBracket(P);
    break;
  case itChordBracket:
    PaintChordBracket(P);
    break;
  default:
    break;
  }
}

} // namespace nv
