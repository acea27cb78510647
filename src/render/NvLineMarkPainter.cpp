// Dynamics and the marks drawn as lines across a stretch of music:
// dynamics glyphs, crescendo and diminuendo hairpins, octave lines, bracket
// lines and wavy lines. Lines run along the record's axis (the top of its
// anchors) and fall by the mark's rise towards their right end. Everything
// is drawn in the active-voice colour.
#include <cstdlib>
#include <span>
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

constexpr int kSlotOctaveLine = 7;
constexpr uint8_t kCrescendo = 50;
constexpr uint8_t kDiminuendo = 51;

// A dynamics sign (kinds 0-12, or the letters of a composed one) with its
// baseline six units below the top, bracketed when the flags ask for it.
// Other kinds have no sign.
void PaintDynamicsGlyph(TMarkPaint &P)
{
  const std::string Glyphs = DynamicsGlyphs(P.Mark.Kind());
  if (Glyphs.empty())
    return;
  const int L = P.Box.Left, T = P.Box.Top;
  int X = L;
  for (const char Glyph : Glyphs) {
    const auto Code = static_cast<uint8_t>(Glyph);
    P.Glyph(Code, 18, X, T + P.S.Six);
    X += GlyphWidth(P.Canvas, Code);
  }
  DrawBracketPair(P.Context, P.Mark, P.Record, {L - P.Context.Unit4, T - P.Context.Unit2},
                  {P.Box.Right + P.Context.Unit1, T - P.Context.Unit2});
}

// A hairpin along the axis, opening by the flags byte in pixels at 100 %
// (4 when 0) each way. When it rises or falls, one line is shortened at the
// open end so that both end at the same x.
void PaintHairpin(TMarkPaint &P)
{
  const int L = P.Box.Left, R = P.Box.Right;
  const int W = P.S.One, Y = P.Axis, T = P.Rise;
  const int Opening = P.Mark.Flags() ? P.Mark.Flags() : 4;
  const int H = Opening * P.Context.ScaleX / 100;
  // A hairpin without length has no slope to even out.
  const int D = R > L ? static_cast<int>(int64_t(std::abs(T)) * H * 2 / (R - L)) : 0;
  const bool Crescendo = P.Mark.Kind() == kCrescendo;
  // The line shortened: a crescendo's upper line when it rises, its lower
  // when it falls; a diminuendo's the other way round.
  const bool ShortenUpper = Crescendo ? T < 0 : T > 0;
  const int Upper = T != 0 && ShortenUpper ? D : 0;
  const int Lower = T != 0 && !ShortenUpper ? D : 0;
  P.Pen(W);
  if (Crescendo) {
    DrawSegment(P.Canvas, {R - W - Upper, Y - H + T}, {L + W, Y});
    DrawSegment(P.Canvas, {L + W, Y}, {R - W - Lower, Y + H + T});
  } else {
    DrawSegment(P.Canvas, {L + W + Upper, Y - H}, {R - W, Y + T});
    DrawSegment(P.Canvas, {R - W, Y + T}, {L + W + Lower, Y + H});
  }
}

// "8va" or "15ma" over the staff (kinds 0, 2), "8vb" or "15mb" under it
// (1, 3), a line in the mark's line style to the right end (plus its
// extension), and a hook down for the lines above the staff, up for those
// below.
void PaintOctaveLine(TMarkPaint &P)
{
  TCanvas &Canvas = P.Canvas;
  const uint8_t Kind = P.Mark.Kind();
  const int L = P.Box.Left, R = P.Box.Right + DeviceX(P.Context, P.Mark.RightExtension());
  const int W = P.S.One, Y = P.Axis, T = P.Rise;
  P.TextFont(kSlotOctaveLine, 6);
  static constexpr const char *kTexts[] = {"8va", "8vb", "15ma", "15mb"};
  const std::string Text = Kind <= 3 ? kTexts[Kind] : "15ma";
  Canvas.TextOut(L, Y - Canvas.TextHeight("A") / 2, Text);
  const int X0 = L + Canvas.TextWidth(Text) + P.Context.Unit1;
  Canvas.Font().SetStyle({});
  P.Pen(W, PenStyleOf(P.Mark.LineStyle()));
  DrawSegment(Canvas, {X0, Y}, {R - W, Y + T});
  const int Hook = DeviceY(P.Context, P.Mark.TextOffset());
  if (Kind == 0 || Kind == 2)
    DrawSegment(Canvas, {R - W, Y + T}, {R - W, Y + T + 5 * W + Hook});
  else if (Kind == 1 || Kind == 3)
    DrawSegment(Canvas, {R - W, Y + T}, {R - W, Y + T - 5 * W + Hook});
}

// A line with a hook at each end: down for kind 0, up otherwise. The flags
// of an imported bracket may leave out either hook.
void PaintBracketLine(TMarkPaint &P)
{
  const int L = P.Box.Left, R = P.Box.Right;
  const int W1 = P.S.One, W2 = P.S.Two, Y = P.Axis, T = P.Rise;
  const int Hook = P.Mark.Kind() == 0 ? W2 : -W2;
  P.Pen(W1, PenStyleOf(P.Mark.LineStyle()));
  const bool StartHook = !(P.Mark.Flags() & kLineWithoutStartHook);
  const bool EndHook = !(P.Mark.Flags() & kLineWithoutEndHook);
  const TPoint Line[] = {
      {L + W1, Y + Hook}, {L + W1, Y - Hook}, {R - W1, Y - Hook + T}, {R - W1, Y + Hook + T}};
  const size_t First = StartHook ? 0 : 1;
  const size_t Count = (EndHook ? 4 : 3) - First;
  P.Canvas.Polyline(std::span<const TPoint>(Line + First, Count));
}

// A wave along the axis; one that joins two notes climbs or falls with its
// rise.
void PaintWavyLine(TMarkPaint &P)
{
  P.Pen(P.S.One);
  const int Rise = (P.Mark.Flags() & kLineBetweenNotes) ? P.Rise : 0;
  DrawWave(P.Canvas, P.S, P.Box.Left + P.S.Two, P.Box.Left, P.Box.Right, P.Axis, P.Mark.Kind(),
           Rise);
}

} // namespace

void PaintLineMark(PagePaintContext &Context, const TNvCalcItem &Record)
{
  const TNvMark *Mark = ItemCast<const TNvMark>(Record.AsItem());
  if (!Mark || !Context.Canvas)
    return;
  TMarkPaint P(Context, Record, *Mark, ActiveVoiceColor(Context, *Mark));
  switch (Mark->ItemType()) {
  case itDynamics:
    if (Mark->Kind() == kCrescendo || Mark->Kind() == kDiminuendo)
      PaintHairpin(P);
    else
      PaintDynamicsGlyph(P);
    break;
  case itOctaveLine:
    PaintOctaveLine(P);
    break;
  case itBracketLine:
    PaintBracketLine(P);
    break;
  case itWavyLine:
    PaintWavyLine(P);
    break;
  default:
    break;
  }
}

} // namespace nv
