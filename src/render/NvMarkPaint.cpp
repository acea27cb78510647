// Shared steps of the mark painters.
#include "render/NvMarkPaint.h"

#include <algorithm>

#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "platform/graphics/Canvas.h"
#include "render/NvPagePaint.h"
#include "render/NvPaintTools.h"
#include "render/NvSymbolColors.h"
#include "render/NvSymbolFonts.h"

namespace nv {

// The number handed to SizedUnit counts half units, so it is twice what the field name says: 16
// gives Eight. Each width is scaled on its own rather than multiplied up from Half, and any of
// them can come out as 0 at a small size and zoom; painters that must show something guard against
// that themselves.
TMarkUnits MarkUnits(const PagePaintContext &Context, int SizePercent)
{
  TMarkUnits S;
  S.Half = SizedUnit(Context, 1, SizePercent);
  S.One = SizedUnit(Context, 2, SizePercent);
  S.ThreeHalves = SizedUnit(Context, 3, SizePercent);
  S.Two = SizedUnit(Context, 4, SizePercent);
  S.Three = SizedUnit(Context, 6, SizePercent);
  S.Four = SizedUnit(Context, 8, SizePercent);
  S.Six = SizedUnit(Context, 12, SizePercent);
  S.Eight = SizedUnit(Context, 16, SizePercent);
  return S;
}

int DeviceY(const PagePaintContext &Context, int32_t Value)
{
  return InternalToDevice(Value, Context.ScaleY);
}

int DeviceX(const PagePaintContext &Context, int32_t Value)
{
  return InternalToDevice(Value, Context.ScaleX);
}

TColor ActiveVoiceColor(const PagePaintContext &Context, const TNvItem &Item,
                        const TNvVoiceAddress &Address, TColor Color, bool ByFlatVoice)
{
  bool Greyed;
  if (ByFlatVoice) {
    const TNvPart *Part = PartOf(Item);
    // Without a part, or with a part outside a piece, the piece index passed is -1.
    Greyed = GreyedVoice(Context, Address, Part && Part->Piece() ? Part->Piece()->GetIndex() : -1);
  } else {
    Greyed = GreyedStaffVoice(Context, Item, Address, true);
  }
  return Greyed ? kOtherVoiceGrey : Color;
}

TColor ActiveVoiceColor(const PagePaintContext &Context, const TNvMark &Mark, bool ByFlatVoice)
{
  return ActiveVoiceColor(Context, Mark, Mark.VoiceAddress, static_cast<TColor>(Mark.Color()),
                          ByFlatVoice);
}

// The face is selected first, then size and colour are set over it. The clear brush stays on the
// canvas afterwards: PaintRehearsal relies on it for an unfilled frame, and a painter that fills
// shapes after text has to set a solid brush again.
void SelectTextFont(PagePaintContext &Context, const std::string &FontName, uint8_t Style, int Slot,
                    int Size, TColor Color)
{
  SelectItemTextFont(Context, FontName, Slot, Style);
  TCanvas &Canvas = *Context.Canvas;
  Canvas.Font().SetSize(Size);
  Canvas.Font().SetColor(Color);
  Canvas.Brush().SetStyle(bsClear);
}

void SelectMarkFont(PagePaintContext &Context, const TNvMark &Mark, const TNvCalcItem &Record,
                    int Slot, int Nominal, TColor Color)
{
  SelectTextFont(Context, Mark.FontName(), Mark.FontStyle(), Slot,
                 SymbolFontSize(Context, Nominal, RecordSize(Record)), Color);
}

// Sets no colour of its own, so call it after the text or glyph it encloses, whose drawing leaves
// the right colour on the canvas font.
void DrawBracketPair(PagePaintContext &Context, const TNvMark &Mark, const TNvCalcItem &Record,
                     TPoint Open, TPoint Close)
{
  // Flags of 8 give (8 & 12) >> 2 = 2, brackets.
  const int Kind = (Mark.Flags() & 12) >> 2;
  if (Kind == 0)
    return;
  SelectItemTextFont(Context, Mark.FontName(), 0, Mark.FontStyle());
  DrawEnclosure(Context, Kind, Open.X, Open.Y, Close.X, Close.Y, RecordSize(Record));
}

void DrawMarkGlyph(PagePaintContext &Context, const TNvMark &Mark, const TNvCalcItem &Record,
                   uint8_t Code, int Nominal, TColor Color, int X, int Y)
{
  if (Code == 0)
    return;
  // A text mark drawn before may have left its style on the canvas font;
  // glyphs are drawn plain.
  Context.Canvas->Font().SetStyle({});
  DrawSizedGlyph(Context, Mark.FontIndex(), Nominal, RecordSize(Record), Color, X, Y, Code);
}

// The comparison keeps the cast within the enumerators: 5 stays psClear, 6 becomes solid.
TPenStyle PenStyleOf(uint8_t Style)
{
  return Style <= psClear ? static_cast<TPenStyle>(Style) : psSolid;
}

void SetPen(TCanvas &Canvas, TColor Color, int Width, TPenStyle Style)
{
  Canvas.Pen().SetColor(Color);
  Canvas.Pen().SetWidth(Width);
  Canvas.Pen().SetStyle(Style);
}

void SetSolidBrush(TCanvas &Canvas, TColor Color)
{
  Canvas.Brush().SetColor(Color);
  Canvas.Brush().SetStyle(bsSolid);
}

void DrawSegment(TCanvas &Canvas, TPoint From, TPoint To)
{
  Canvas.MoveTo(From.X, From.Y);
  Canvas.LineTo(To.X, To.Y);
}

// Walks right with the falling strokes, then back left over the same X positions with the rising
// ones, so the pen width changes only once. The pen's style and width are overwritten; only its
// colour is the caller's.
void DrawWave(TCanvas &Canvas, const TMarkUnits &S, int StartX, int Limit, int Right, int Y0,
              int Kind, int Rise)
{
  const int H = S.Half;
  const int W1 = S.One;
  const int W3 = S.Three;
  // At a small size and zoom six units round to 0 and the walk would never
  // move on.
  const int Step = std::max(S.Six, 1);
  const int A = Kind == 0 ? W1 : 2 * W1;
  const int B = Kind == 0 ? S.Two : 2 * S.Two;
  // Kind 2 shares the doubled height of kind 1 but keeps one thin width throughout.
  const bool Zigzag = Kind == 2;
  // The axis at X.
  const int Span = std::max(Right - Limit, 1);
  // Clamping keeps strokes outside Limit to Right from running past the rise, and the 64-bit
  // product cannot overflow. With Limit 0, Right 40 and Rise -20, X = 16 lies 8 pixels above Y0.
  const auto At = [&](int X) {
    return Y0 + static_cast<int>(int64_t{Rise} * std::clamp(X - Limit, 0, Span) / Span);
  };

  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(Zigzag ? W1 : S.Two);
  int X = StartX;
  // X is left at the first position not before Right - Step, where the way back begins. With Step
  // 12, Right 40 and StartX 4, strokes start at 4 and 16 and X ends at 28.
  for (; X < Right - Step; X += Step) {
    const int Y = At(X);
    DrawSegment(Canvas, {X, Y + H}, {X + W3, Y + B - H});
  }

  if (!Zigzag)
    Canvas.Pen().SetWidth(W1);
  for (; X >= Limit; X -= Step) {
    const int Y = At(X);
    if (Zigzag) {
      // No falling stroke starts at the turning position, so the zigzag leaves out the rising one
      // there.
      if (X < Right - Step)
        DrawSegment(Canvas, {X - W3 + H, Y + B}, {X - H, Y});
      continue;
    }
    // A rising stroke links the bottom of the falling stroke one step to the left with the top of
    // the one at X. At either end of the wave there is no such neighbour, so the stroke stops at
    // the middle height A instead.
    const TPoint From = X <= Limit + Step ? TPoint{X - W3 - H, Y + A} : TPoint{X - W3 + H, Y + B};
    const TPoint To = X >= Right - Step ? TPoint{X - W1 + H, Y + A} : TPoint{X - H, Y};
    DrawSegment(Canvas, From, To);
  }
}

// Dereferences the context's canvas, so callers check it for null first, as both mark painters do.
// Context, record and mark are held by reference and must outlive this object.
TMarkPaint::TMarkPaint(PagePaintContext &AContext, const TNvCalcItem &ARecord, const TNvMark &AMark,
                       TColor AColor)
    : Context(AContext), Record(ARecord), Mark(AMark), Canvas(*AContext.Canvas),
      S(MarkUnits(AContext, RecordSize(ARecord))), Box(ScaleRect(AContext, ARecord.Bounds)),
      Color(AColor), Axis(DeviceY(AContext, ARecord.Anchors.Top)),
      Rise(DeviceY(AContext, AMark.Rise()))
{
}

// The mark's font style stays on the canvas font; painters clear it after their text where it must
// not carry over.
void TMarkPaint::TextFont(int Slot, int Nominal)
{
  SelectMarkFont(Context, Mark, Record, Slot, Nominal, Color);
}

void TMarkPaint::Glyph(uint8_t Code, int Nominal, int X, int Y)
{
  DrawMarkGlyph(Context, Mark, Record, Code, Nominal, Color, X, Y);
}

// Width is in device pixels and is not scaled here, so pass a value from S or the context's units.
void TMarkPaint::Pen(int Width, TPenStyle Style)
{
  SetPen(Canvas, Color, Width, Style);
}

// Needed before filling shapes, since selecting a text font leaves the brush clear.
void TMarkPaint::SolidBrush()
{
  SetSolidBrush(Canvas, Color);
}

} // namespace nv
