// Tempo marks, swing indications and user symbols: a beat note with its
// dots and "=" with the beats per minute; the rhythm equation of two notes
// against a triplet figure in round brackets, built from note heads, stems,
// flags and beams; and the page objects of a user symbol at the mark's place.
#include <algorithm>
#include <string>

#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "model/items/NvUserSymbols.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Canvas.h"
#include "render/NvFreeObjectPainter.h"
#include "render/NvPagePaint.h"
#include "render/NvPaintTools.h"
#include "render/NvSymbolFonts.h"
#include "render/NvSymbolPainters.h"

namespace nv {

namespace {

// The beat notes' glyphs run from a whole note (42) to a 128th (49); a
// longer code would name no note.
constexpr int kLastBeatNote = 7;

// The mark's text offset on the device: vertical scale, then eighths
// rounded toward minus infinity.
int TextOffset(const PagePaintContext &Context, const TNvMark &Mark)
{
  return InternalToDevice(Mark.TextOffset(), Context.ScaleY);
}

// A beat note of value code Kind with its dots, its left at Left; answers
// the width that the text after it keeps clear of.
int PaintBeatNote(PagePaintContext &Context, const TNvMark &Mark, int Kind, int Dots, int Left,
                  int Top, int Size, TColor Color)
{
  TCanvas &Canvas = *Context.Canvas;
  const int Baseline = Top + (2 * Context.Unit8 + Context.Unit2) * Size / 100;
  Canvas.Brush().SetStyle(bsClear);
  DrawSizedGlyph(Context, Mark.FontIndex(), 18, Size, Color, Left, Baseline,
                 static_cast<uint8_t>(42 + Kind));
  int W = GlyphWidth(Canvas, static_cast<uint8_t>(42 + Kind));
  if (Dots > 0) {
    int X = Left + GlyphWidth(Canvas, Kind == 0 ? '*' : '+') + Context.Unit1;
    const int DotTop = Top + (2 * Context.Unit8 + Context.Unit1) * Size / 100;
    Canvas.Pen().SetColor(Color);
    Canvas.Pen().SetStyle(psClear);
    Canvas.Brush().SetColor(Color);
    Canvas.Brush().SetStyle(bsSolid);
    for (int I = 0; I < Dots; ++I) {
      Canvas.Ellipse(X, DotTop, X + Context.Unit3, DotTop + Context.Unit3);
      X += Context.Unit5;
      if (Kind < 3)
        W += Context.Unit5;
    }
    Canvas.Pen().SetStyle(psSolid);
  }
  return W;
}

// The beat note, "=" and the beats per minute; a metric equation shows its
// second beat note in place of the number.
void PaintTempo(PagePaintContext &Context, const TNvCalcItem &Record, const TNvMark &Mark)
{
  TCanvas &Canvas = *Context.Canvas;
  const TColor Color = static_cast<TColor>(Mark.Color());
  const int Size = RecordSize(Record);
  const TRect R = ScaleRect(Context, Record.Bounds);
  const int Kind = std::min<int>(Mark.Kind(), kLastBeatNote);
  const int Baseline = R.Top + (2 * Context.Unit8 + Context.Unit2) * Size / 100;
  const int W = PaintBeatNote(Context, Mark, Kind, (Mark.Flags() >> 4) & 3, R.Left, R.Top, Size,
                              Color);
  const bool Equation = Mark.Flags() & kTempoEquation;
  SelectItemTextFont(Context, Mark.FontName(), 5, Mark.FontStyle());
  SetSymbolFontSize(Context, 8, Size);
  Canvas.Font().SetColor(Color);
  Canvas.Brush().SetStyle(bsClear);
  const std::string Text = Equation ? " = " : "=" + std::to_string(Mark.Value());
  const int TextLeft = R.Left + W + Context.Unit1;
  const int TextTop = Baseline - Canvas.TextHeight("A") / 2 + TextOffset(Context, Mark);
  int TextWidth = Canvas.TextWidth(Text);
  Canvas.TextOut(TextLeft, TextTop, Text);
  if (Equation) {
    const int Second = Mark.RightExtension();
    const int SecondKind = std::min(Second & 0x0F, kLastBeatNote);
    TextWidth += Context.Unit1 + PaintBeatNote(Context, Mark, SecondKind, (Second >> 4) & 3,
                                               TextLeft + TextWidth + Context.Unit1, R.Top, Size,
                                               Color);
    SelectItemTextFont(Context, Mark.FontName(), 5, Mark.FontStyle());
    SetSymbolFontSize(Context, 8, Size);
  }
  const int Brackets = (Mark.Flags() >> 2) & 3;
  if (Brackets) {
    SelectItemTextFont(Context, Mark.FontName(), 0, Mark.FontStyle());
    DrawEnclosure(Context, Brackets, R.Left - Context.Unit4, TextTop, TextLeft + TextWidth, TextTop,
                  Size);
  }
  Canvas.Font().SetStyle(TFontStyles{});
}

// The geometry of a swing indication as it is drawn left to right.
class TSwingPainter
{
public:
  TSwingPainter(PagePaintContext &Context, const TNvCalcItem &Record, const TNvMark &Mark)
      : C(Context), Canvas(*Context.Canvas), Mark(Mark), Size(RecordSize(Record)),
        R(ScaleRect(Context, Record.Bounds)), Color(static_cast<TColor>(Mark.Color())),
        H(2 * Context.Unit8 * Size / 100), Y0(R.Top + Context.Unit7), X(R.Left)
  {
  }

  void Paint()
  {
    Canvas.Pen().SetColor(Color);
    Canvas.Pen().SetWidth(C.Unit1);
    Canvas.Brush().SetColor(Color);
    Canvas.Brush().SetStyle(bsClear);
    HeadWidth = GlyphWidthAt(14, '5');
    Text("(", X, Y0 + C.Unit4);
    X += TextWidthAt("(");
    const bool TripletFirst = Mark.Kind() == 0;
    const int SecondHead = Group(TripletFirst);
    X = SecondHead + HeadWidth + C.Unit4;
    Text("=", X, Y0 + C.Unit8);
    X += TextWidthAt("=");
    const int LastHead = Group(!TripletFirst);
    X = LastHead + HeadWidth + C.Unit2;
    if (!TripletFirst && Mark.Value() == 64)
      X += C.Unit4;
    Text(")", X, Y0 + C.Unit4);
    Canvas.Font().SetStyle(TFontStyles{});
  }

private:
  void TextFont(int Nominal)
  {
    SelectItemTextFont(C, Mark.FontName(), 15, Mark.FontStyle());
    SetSymbolFontSize(C, Nominal, Size);
    Canvas.Font().SetColor(Color);
  }
  int TextWidthAt(const std::string &S)
  {
    TextFont(10);
    return Canvas.TextWidth(S);
  }
  void Text(const std::string &S, int Left, int Top, int Nominal = 10)
  {
    TextFont(Nominal);
    Canvas.Brush().SetStyle(bsClear);
    Canvas.TextOut(Left, Top, S);
  }
  int GlyphWidthAt(int Nominal, uint8_t Code)
  {
    C.GlyphSlot = Code;
    SelectSymbolFont(C, Mark.FontIndex());
    SetSymbolFontSize(C, Nominal, Size);
    return GlyphWidth(Canvas, Code);
  }
  void Glyph(uint8_t Code, int Left, int Baseline)
  {
    DrawSizedGlyph(C, Mark.FontIndex(), 14, Size, Color, Left, Baseline, Code);
  }
  void Bar(int Left, int Top, int Right, int Bottom)
  {
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.FillRect(TRect{Left, Top, Right, Bottom});
  }

  // Two notes from X on: heads, stems, flag and beams, and the triplet sign
  // over the triplet figure. Answers the second head's x.
  int Group(bool Triplet)
  {
    const int Value = Mark.Value();
    const int U1 = C.Unit1, U2 = C.Unit2, U3 = C.Unit3, U4 = C.Unit4;
    Glyph('5', X, Y0 + H);
    const int X1 = X + HeadWidth;
    Bar(X1 - U1, Y0, X1, Y0 + H);
    X += HeadWidth + U4;
    const int Second = X;
    Glyph('5', X, Y0 + H);
    const int X2 = X + HeadWidth;
    if (Triplet && Value == 64)
      Glyph('6', X2 - U1, Y0);
    Bar(X2 - U1, Y0, X2, Y0 + H);
    if (!(Triplet && Value >= 64))
      Bar(X1, Y0, X2, Y0 + U3);
    if (Value < 64)
      Bar(Triplet ? X2 - C.Unit6 : X1, Y0 + U4, X2, Y0 + U4 + U3);
    if (Triplet) {
      const int T = R.Top + U3;
      Bar(X1 - U3, T, X1 + U1, T + U1);
      Bar(X1 - U3, T, X1 - U3 + U1, T + U2);
      Bar(X2 - U3, T, X2 + U1, T + U1);
      Bar(X2, T, X2 + U1, T + U2);
      Text("3", X1 + U2, R.Top, 5);
    }
    return Second;
  }

  PagePaintContext &C;
  TCanvas &Canvas;
  const TNvMark &Mark;
  const int Size;
  const TRect R;
  const TColor Color;
  const int H;  // stem height
  const int Y0; // stem tops
  int X;
  int HeadWidth = 0;
};

void PaintUserSymbol(PagePaintContext &Context, const TNvCalcItem &Record, const TNvMark &Mark)
{
  const TStringList *Symbols = Context.Score ? &Context.Score->UserSymbols() : nullptr;
  if (!Symbols || Mark.Value() >= Symbols->Count())
    return;
  const auto *Symbol = dynamic_cast<const TNvUserSymbol *>(Symbols->Objects(Mark.Value()));
  if (!Symbol)
    return;
  const int X = InternalToDevice(Record.Bounds.Left, Context.ScaleX);
  const int Y = InternalToDevice(Record.Bounds.Top, Context.ScaleY);
  // The symbol's objects take the score's scale; the page objects painted
  // after it keep their own size. Every object of the symbol is drawn,
  // whichever layer its flags name: the symbol is one drawing.
  struct TSizeKeeper
  {
    PagePaintContext &C;
    const int Kept = C.ObjectSizePercent;
    ~TSizeKeeper() { C.ObjectSizePercent = Kept; }
  } Keeper{Context};
  Context.ObjectSizePercent = Context.Score->Scale();
  for (int I = 0; I < Symbol->ObjectCount(); ++I)
    if (const TNvItem *Object = Symbol->GetObject(I))
      DrawFreeObject(Context, *Object, nullptr, X, Y, true);
}

} // namespace

void PaintTempoSymbol(PagePaintContext &Context, const TNvCalcItem &Record)
{
  const TNvItem *Item = Record.AsItem();
  const auto *Mark = ItemCast<const TNvMark>(Item);
  if (!Mark)
    return;
  switch (Mark->ItemType()) {
  case itTempo:
    PaintTempo(Context, Record, *Mark);
    break;
  case itSwing:
    TSwingPainter(Context, Record, *Mark).Paint();
    break;
  case itUserSymbol:
    PaintUserSymbol(Context, Record, *Mark);
    break;
  default:
    break;
  }
}

} // namespace nv
