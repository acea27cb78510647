// Symbol fonts and text output of the page painter.
#include "render/NvSymbolFonts.h"

#include "model/NvScore.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Fonts.h"
#include "render/NvPagePaint.h"

namespace nv {

namespace {

int ScaleEdge(int32_t Value, int64_t Factor, int64_t Divisor)
{
  return static_cast<int>(Value * Factor / Divisor / 8);
}

} // namespace

TRect ScaleRect(const PagePaintContext &Context, const TRect &Rect)
{
  return TRect{ScaleEdge(Rect.Left, Context.ScaleX, 100), ScaleEdge(Rect.Top, Context.ScaleY, 100),
               ScaleEdge(Rect.Right, Context.ScaleX, 100),
               ScaleEdge(Rect.Bottom, Context.ScaleY, 100)};
}

TRect ScaleRectBy(const PagePaintContext &Context, const TRect &Rect)
{
  const int64_t Size = Context.ObjectSizePercent;
  return TRect{ScaleEdge(Rect.Left, Context.ScaleX * Size, 10000),
               ScaleEdge(Rect.Top, Context.ScaleY * Size, 10000),
               ScaleEdge(Rect.Right, Context.ScaleX * Size, 10000),
               ScaleEdge(Rect.Bottom, Context.ScaleY * Size, 10000)};
}

void SelectSymbolFont(PagePaintContext &Context, int FontIndex)
{
  // User symbol sets (indexes from 12) are never created, so every index
  // past the list takes its first face.
  const TStringList *Fonts = Context.Score ? &Context.Score->MusicFonts() : nullptr;
  if (!Fonts || Fonts->Count() == 0) {
    Context.Canvas->Font().SetName(MusicFaceName);
    return;
  }
  const int Index = FontIndex >= 0 && FontIndex < Fonts->Count() ? FontIndex : 0;
  Context.Canvas->Font().SetName(Fonts->Strings(Index));
}

void TextOutBaseline(TCanvas &Canvas, int X, int Y, const std::string &Text)
{
  // Written upright in the canvas font's face, height and weight, whatever
  // rotation or stretch the font carries; the font is given back after.
  const int Ascent = Canvas.TextMetrics().tmAscent;
  const TFontData Saved = Canvas.Font().Data();
  struct TRestore
  {
    TCanvas &Canvas;
    const TFontData &Data;
    ~TRestore() { Canvas.Font().SetData(Data); }
  } Restore{Canvas, Saved};
  Canvas.Font().SetOrientation(0);
  Canvas.Font().SetWidth(0);
  Canvas.Font().SetCharset(DEFAULT_CHARSET);
  Canvas.TextOut(X, Y - Ascent, Text);
}

void DrawSymbolGlyph(PagePaintContext &Context, int FontIndex, int Size, TColor Color, int X, int Y,
                     uint8_t Code)
{
  Context.GlyphSlot = Code;
  SelectSymbolFont(Context, FontIndex);
  TCanvas &Canvas = *Context.Canvas;
  Canvas.Font().SetSize(Size);
  Canvas.Font().SetColor(Color);
  Canvas.Brush().SetStyle(bsClear);
  TextOutBaseline(Canvas, X, Y, std::string(1, static_cast<char>(Context.GlyphSlot)));
}

void DrawEnclosure(PagePaintContext &Context, int Kind, int X1, int Y1, int X2, int Y2,
                   int SizePercent)
{
  static constexpr const char *Signs[][2] = {{"(", ")"}, {"[", "]"}, {"{", "}"}};
  if (Kind < 1 || Kind > 3)
    return;
  TCanvas &Canvas = *Context.Canvas;
  Canvas.Font().SetSize(Context.Font8 * SizePercent / 100);
  Canvas.Brush().SetStyle(bsClear);
  Canvas.TextOut(X1, Y1, Signs[Kind - 1][0]);
  Canvas.TextOut(X2, Y2, Signs[Kind - 1][1]);
}

} // namespace nv
