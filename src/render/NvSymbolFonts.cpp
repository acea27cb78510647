// Symbol fonts and text output of the page painter.
#include "render/NvSymbolFonts.h"

#include "model/items/NvMark.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Fonts.h"
#include "render/NvPagePaint.h"

namespace nv {

namespace {

// Gives the canvas its font back on every exit.
class TFontKeeper
{
public:
  explicit TFontKeeper(TCanvas &Canvas) : FCanvas(Canvas), FData(Canvas.Font().Data()) {}
  TFontKeeper(const TFontKeeper &) = delete;
  TFontKeeper &operator=(const TFontKeeper &) = delete;
  ~TFontKeeper() { FCanvas.Font().SetData(FData); }

private:
  TCanvas &FCanvas;
  const TFontData FData;
};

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
  const int Ascent = Canvas.TextAscent();
  const TFontKeeper Keeper(Canvas);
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

void DrawStaffBracket(PagePaintContext &Context, const TNvMark &Item, const TRect &Rect,
                      int SizePercent)
{
  TCanvas &Canvas = *Context.Canvas;
  const TColor Color = static_cast<TColor>(Item.Color());
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetColor(Color);
  Canvas.Pen().SetWidth(1);
  Canvas.Brush().SetColor(Color);
  const int L = Rect.Left;
  const int T = Rect.Top;
  const int B = Rect.Bottom;
  if (Item.Kind() == 1) {
    // The bracket alone takes its size; the page's units stay.
    auto Sized = [&](int U) { return SizePercent != 100 ? U * SizePercent / 100 : U; };
    const int U1 = Sized(Context.Unit1), U2 = Sized(Context.Unit2), U3 = Sized(Context.Unit3),
              U4 = Sized(Context.Unit4), U6 = Sized(Context.Unit6);
    const TPoint Points[] = {{L + U6 + U1, T - U2}, {L + U6 - U3, T},      {L + U6 - U4 - U1, T},
                             {L + U6 - U4 - U1, B}, {L + U6 - U3, B},      {L + U6 + U1, B + U2},
                             {L + U6 - U3, B - U1}, {L + U6 - U3, T + U1}, {L + U6 + U1, T - U2}};
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Polygon(Points);
    return;
  }
  if (Item.Kind() == 2) {
    // Out and back along itself: only its outline shows.
    const int U1 = Context.Unit1, U3 = Context.Unit3, U4 = Context.Unit4;
    const TPoint Points[] = {{L + U4 + U1, T}, {L + U4 - U3, T}, {L + U4 - U3, B}, {L + U4 + U1, B},
                             {L + U4 - U3, B}, {L + U4 - U3, T}, {L + U4 + U1, T}};
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Polygon(Points);
    return;
  }
  // A brace: glyph 33 stretched over the group. A group without height
  // would take the default font size, so it draws nothing.
  if (B <= T)
    return;
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Font().SetColor(Color);
  const TFontKeeper Keeper(Canvas);
  Context.GlyphSlot = 33;
  SelectSymbolFont(Context, Item.FontIndex());
  Canvas.Font().SetHeight((B - T) * 44 / 20);
  Canvas.Font().SetWidth(
      static_cast<int>(int64_t(SizePercent) * Context.ScaleProduct * 30 / 1000000));
  Canvas.Font().SetOrientation(0);
  Canvas.Font().SetCharset(DEFAULT_CHARSET);
  const int Ascent = Canvas.TextAscent();
  Canvas.TextOut(L + Context.Unit2, (B + T) / 2 - Ascent,
                 std::string(1, static_cast<char>(Context.GlyphSlot)));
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
