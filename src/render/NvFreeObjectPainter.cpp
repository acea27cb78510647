// The free-object painter: one page object (embedded object, text frame,
// picture, line, rectangle or ellipse, arc, pie or chord, page mark) from
// its item and its layout record, in device pixels of the page. Page layers
// hand it their records; the column painter hands it the objects placed in
// a measure column at the record's anchor; user symbols hand it their
// objects without records.
//
// Document bytes that select a style (pen dash, brush hatch, arrowheads)
// are bounded to what the canvas draws; a figure whose geometry has no
// direction (a line of no length, an arc point on the centre) takes a fixed
// one rather than dividing by zero.
#include "render/NvFreeObjectPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "model/items/NvOleContainer.h"
#include "model/items/NvPageObjects.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Numeric.h"
#include "render/NvObjectPictures.h"
#include "render/NvPagePaint.h"
#include "render/NvSymbolFonts.h"
#include "render/NvSymbolPainters.h"
#include "render/NvTextBlock.h"

namespace nv {

namespace {

int RoundInt(double Value)
{
  return static_cast<int>(Round(Value));
}

TRect Offset(const TRect &Rect, int DX, int DY)
{
  return TRect{Rect.Left + DX, Rect.Top + DY, Rect.Right + DX, Rect.Bottom + DY};
}

// The item's box (internal units) on the device, moved by the offset.
TRect ObjectRect(const PagePaintContext &Context, int X, int Y, int Width, int Height, int DX,
                 int DY)
{
  return Offset(ScaleRectBy(Context, TRect{X, Y, X + Width, Y + Height}), DX, DY);
}

// A pen width byte on the device: width x Scale x ScaleX / 10000.
int ObjectPenWidth(const PagePaintContext &Context, uint8_t Width)
{
  return static_cast<int>(Width * Context.ScaleProduct / 10000);
}

// Dash styles 0-4 and the clear pen 5; anything else draws solid.
TPenStyle ObjectPenStyle(uint8_t Style)
{
  return Style <= psClear ? static_cast<TPenStyle>(Style) : psSolid;
}

// 0 solid, 1 no fill, 2-7 the six hatches; the platform's further hatch
// patterns have no brush here and take the densest one.
TBrushStyle ObjectBrushStyle(uint8_t Style)
{
  return Style <= bsDiagCross ? static_cast<TBrushStyle>(Style) : bsDiagCross;
}

void SetObjectPen(TCanvas &Canvas, TColor Color, int Width, uint8_t Style)
{
  Canvas.Pen().SetColor(Color);
  Canvas.Pen().SetWidth(Width);
  Canvas.Pen().SetStyle(ObjectPenStyle(Style));
}

// The brush of a filled figure; the colour is set first, since a colour
// makes a clear brush solid again.
void SetObjectBrush(TCanvas &Canvas, TColor Color, uint8_t Style)
{
  Canvas.Brush().SetColor(Color);
  Canvas.Brush().SetStyle(ObjectBrushStyle(Style));
}

void SelectObjectFont(TCanvas &Canvas, const std::string &Name, int Size, uint8_t Style,
                      TColor Color)
{
  TFont &Font = Canvas.Font();
  Font.SetName(Name.empty() ? "Arial" : Name);
  Font.SetSize(Size);
  Font.SetStyle(TFontStyles::FromBits(Style));
  Font.SetColor(Color);
  Canvas.Brush().SetStyle(bsClear);
}

// Characters First..Last (from 0) of a UTF-8 text.
std::string Characters(const std::string &Text, int First, int Last)
{
  std::string Out;
  int Index = 0;
  for (size_t I = 0; I < Text.size();) {
    const size_t Length = Utf8CharLength(Text, I);
    if (Index >= First && Index <= Last)
      Out.append(Text, I, Length);
    I += Length;
    ++Index;
  }
  return Out;
}

void DrawText(PagePaintContext &Context, const TNvText &Text, const TNvCalcItem *Record, int DX,
              int DY, bool ItemBox)
{
  TCanvas &Canvas = *Context.Canvas;
  // Without a record the item's own box, so that aligned lines have a width
  // to align in (the layout sets it).
  const TRect Box = Record && !ItemBox ? Offset(ScaleRectBy(Context, Record->Bounds), DX, DY)
                                       : ObjectRect(Context, Text.X(), Text.Y(), Text.Width(),
                                                    Text.Height(), DX, DY);
  const TColor Color = static_cast<TColor>(Text.Color());
  if (Text.Runs.empty()) {
    SelectObjectFont(Canvas, Text.FontName(), ScaledTextSize(Context, Text.FontSize(), 8),
                     Text.FontStyle(), Color);
    std::vector<std::string> Lines;
    for (int I = 0; I < Text.Lines().Count(); ++I)
      Lines.push_back(Text.Lines().Strings(I));
    DrawTextBlock(Canvas, Box, Lines, Text.Alignment(), Text.Angle());
  } else {
    const int64_t Size = Context.ObjectSizePercent;
    for (const std::vector<TNvTextRun> &Line : Text.Runs)
      for (const TNvTextRun &Run : Line) {
        if (Run.Type != 0 || Run.StringIndex < 0 || Run.StringIndex >= Text.Lines().Count())
          continue;
        SelectObjectFont(Canvas, Run.FontName, ScaledTextSize(Context, Run.Size, 8), Run.Style,
                         Color);
        const int X = static_cast<int>(Run.X * Context.ScaleX * Size / 10000 / 8);
        const int Y = static_cast<int>(Run.Y * Context.ScaleY * Size / 10000 / 8);
        Canvas.TextOut(Box.Left + X, Box.Top + Y,
                       FaceText(Canvas, Characters(Text.Lines().Strings(Run.StringIndex), Run.First,
                                                   Run.Last)));
      }
  }
  Canvas.Font().SetStyle(TFontStyles{});
}

void DrawImage(PagePaintContext &Context, const TNvImage &Image, int DX, int DY)
{
  const TGraphic *Graphic = Image.Picture().Graphic();
  if (!Graphic || Graphic->Empty())
    return;
  const TRect Box =
      ObjectRect(Context, Image.X(), Image.Y(), Image.Width(), Image.Height(), DX, DY);
  const int W = Graphic->Width() * Context.ScaleX / 100;
  const int H = Graphic->Height() * Context.ScaleY / 100;
  TRect Dest;
  if (Image.Flags() & TNvImage::kStretch)
    Dest = Box;
  else if (Image.Flags() & TNvImage::kCenter)
    Dest = TRect{(Box.Left + Box.Right - W) / 2, (Box.Top + Box.Bottom - H) / 2,
                 (Box.Left + Box.Right + W) / 2, (Box.Top + Box.Bottom + H) / 2};
  else
    Dest = TRect{Box.Left, Box.Top, Box.Left + W, Box.Top + H};
  DrawObjectGraphic(*Context.Canvas, Dest, *Graphic, (Image.Flags() & 0x20) != 0);
}

struct TVector
{
  double X = 0;
  double Y = 0;
};

// The unit direction from End towards Other, its signs from the coordinate
// differences; a vertical line counts as 90 degrees, and so does a line of
// no length (pointing down).
TVector Direction(TPoint End, TPoint Other)
{
  const double Dx = Other.X - End.X;
  const double Dy = Other.Y - End.Y;
  const double A = Dx == 0 ? std::numbers::pi / 2 : std::atan(std::fabs(Dy / Dx));
  return TVector{(Dx < 0 ? -1 : 1) * std::cos(A), (Dy < 0 ? -1 : 1) * std::sin(A)};
}

TPoint Along(TPoint P, TVector D, double A, TVector N, double B)
{
  return TPoint{RoundInt(P.X + A * D.X + B * N.X), RoundInt(P.Y + A * D.Y + B * N.Y)};
}

// The decoration of one end of a line: 1 triangle, 2 round end, 3 four-point
// arrowhead; other values none.
void DrawLineEnd(TCanvas &Canvas, int Style, TPoint End, TVector D, int A, int B, int C, int E,
                 int F)
{
  const TVector N{-D.Y, D.X};
  if (Style == 1) {
    const TPoint Points[] = {End, Along(End, D, E, N, B), Along(End, D, E, N, -B)};
    Canvas.Polygon(Points);
  } else if (Style == 2) {
    const TPoint Centre = Along(End, D, A, N, 0);
    Canvas.Ellipse(Centre.X - A, Centre.Y - A, Centre.X + A, Centre.Y + A);
  } else if (Style == 3) {
    const TPoint Points[] = {End, Along(End, D, C, N, B), Along(End, D, F, N, 0),
                             Along(End, D, C, N, -B)};
    Canvas.Polygon(Points);
  }
}

bool Decorated(int Style)
{
  return Style >= 1 && Style <= 3;
}

void DrawLine(PagePaintContext &Context, const TNvLine &Line, int DX, int DY)
{
  TCanvas &Canvas = *Context.Canvas;
  const TRect Ends =
      Offset(ScaleRectBy(Context, TRect{Line.X1(), Line.Y1(), Line.X2(), Line.Y2()}), DX, DY);
  const TPoint P1{Ends.Left, Ends.Top}, P2{Ends.Right, Ends.Bottom};
  const TColor Color = static_cast<TColor>(Line.Color());
  const int Wp = ObjectPenWidth(Context, Line.PenWidth());
  const int A = Context.Unit1 + Wp, B = Context.Unit2 + Wp, C = Context.Unit3 + Wp;
  const int E = Context.Unit6 + 2 * Wp, F = Context.Unit7 + 2 * Wp;
  const int Start = Line.StartArrow(), Finish = Line.EndArrow();
  const TVector D1 = Direction(P1, P2), D2 = Direction(P2, P1);
  // The line stops short of a decorated end, under its decoration.
  const TVector None{};
  const TPoint From = Decorated(Start) ? Along(P1, D1, B, None, 0) : P1;
  const TPoint To = Decorated(Finish) ? Along(P2, D2, B, None, 0) : P2;
  SetObjectPen(Canvas, Color, Wp, Line.PenStyle());
  Canvas.MoveTo(From.X, From.Y);
  Canvas.LineTo(To.X, To.Y);
  if (Decorated(Start) || Decorated(Finish)) {
    Canvas.Pen().SetStyle(psClear);
    SetObjectBrush(Canvas, Color, 0);
    DrawLineEnd(Canvas, Start, P1, D1, A, B, C, E, F);
    DrawLineEnd(Canvas, Finish, P2, D2, A, B, C, E, F);
  }
  Canvas.Pen().SetStyle(psSolid);
}

void DrawRectangle(PagePaintContext &Context, const TNvRectangle &Shape, int DX, int DY)
{
  TCanvas &Canvas = *Context.Canvas;
  const TRect Box =
      ObjectRect(Context, Shape.X(), Shape.Y(), Shape.Width(), Shape.Height(), DX, DY);
  SetObjectBrush(Canvas, static_cast<TColor>(Shape.BrushColor()), Shape.BrushStyle());
  SetObjectPen(Canvas, static_cast<TColor>(Shape.PenColor()),
               ObjectPenWidth(Context, Shape.PenWidth()), Shape.PenStyle());
  if (Shape.ItemType() == itEllipse)
    Canvas.Ellipse(Box);
  else
    Canvas.Rectangle(Box);
  Canvas.Pen().SetStyle(psSolid);
}

} // namespace

int ArcPointAngle(int Dx, int Dy)
{
  if (Dx == 0)
    return Dy > 0 ? 90 : Dy < 0 ? 270 : 0; // a point on the centre has no direction
  int Angle = RoundInt(std::atan(double(Dy) / Dx) * 180.0 / std::numbers::pi);
  if (Dx < 0)
    Angle += 180;
  else if (Dy < 0)
    Angle += 360;
  return Angle % 360;
}

namespace {

void DrawArc(PagePaintContext &Context, const TNvArc &Arc, int DX, int DY)
{
  TCanvas &Canvas = *Context.Canvas;
  const TRect Box = ObjectRect(Context, Arc.X(), Arc.Y(), Arc.Width(), Arc.Height(), DX, DY);
  // The radial points take the box's own scaling, so that they stay on the
  // figure at every object size.
  const TRect Points =
      Offset(ScaleRectBy(Context, TRect{Arc.X3(), Arc.Y3(), Arc.X4(), Arc.Y4()}), DX, DY);
  const TColor PenColor = static_cast<TColor>(Arc.PenColor());
  SetObjectBrush(Canvas, static_cast<TColor>(Arc.BrushColor()), Arc.BrushStyle());
  if (Arc.ItemType() == itChordArc) {
    const int Width = Arc.PenWidth() ? Arc.PenWidth() * Context.ScaleX / 100 : Context.Unit1;
    SetObjectPen(Canvas, PenColor, Width, Arc.PenStyle());
    Canvas.Chord(Box.Left, Box.Top, Box.Right, Box.Bottom, Points.Left, Points.Top, Points.Right,
                 Points.Bottom);
  } else {
    const int Cx = (Box.Left + Box.Right) / 2, Cy = (Box.Top + Box.Bottom) / 2;
    const int Start = ArcPointAngle(Points.Left - Cx, Points.Top - Cy);
    const int End = ArcPointAngle(Points.Right - Cx, Points.Bottom - Cy);
    const int Sweep = End < Start ? End - Start + 360 : End - Start;
    SetObjectPen(Canvas, PenColor, ObjectPenWidth(Context, Arc.PenWidth()), Arc.PenStyle());
    if (Arc.ItemType() == itPie)
      Canvas.PieAngle(Box, Start, Sweep);
    else
      Canvas.ArcAngle(Box, Start, Sweep);
  }
  Canvas.Pen().SetStyle(psSolid);
}

void DrawPageMark(PagePaintContext &Context, const TNvPageMark &Mark, const TNvCalcItem *Record,
                  int DX, int DY)
{
  TCanvas &Canvas = *Context.Canvas;
  const TRect Box = Record ? Offset(ScaleRect(Context, Record->Bounds), DX, DY)
                           : ObjectRect(Context, Mark.X(), Mark.Y(), 0, 0, DX, DY);
  SelectObjectFont(Canvas, Mark.FontName(), ScaledTextSize(Context, Mark.FontSize(), 0),
                   Mark.FontStyle(), static_cast<TColor>(Mark.Color()));
  const std::string Text = Record ? Record->Text : std::string();
  DrawTextBlock(Canvas, Box, {Text}, 0, Mark.Angle());
  Canvas.Font().SetStyle(TFontStyles{});
}

void DrawOleObject(PagePaintContext &Context, const TNvOleObject &Object, int DX, int DY)
{
  const TRect Box =
      ObjectRect(Context, Object.X(), Object.Y(), Object.Width(), Object.Height(), DX, DY);
  const std::unique_ptr<TGraphic> Presentation = OlePresentation(Object.Container());
  if (Presentation)
    DrawObjectGraphic(*Context.Canvas, Box, *Presentation, false);
}

} // namespace

void DrawFreeObject(PagePaintContext &Context, const TNvItem &Item, const TNvCalcItem *Record,
                    int DX, int DY, bool ItemBox)
{
  switch (Item.ItemType()) {
  case itOleObject:
    DrawOleObject(Context, static_cast<const TNvOleObject &>(Item), DX, DY);
    break;
  case itText:
    DrawText(Context, static_cast<const TNvText &>(Item), Record, DX, DY, ItemBox);
    break;
  case itImage:
    DrawImage(Context, static_cast<const TNvImage &>(Item), DX, DY);
    break;
  case itLine:
    DrawLine(Context, static_cast<const TNvLine &>(Item), DX, DY);
    break;
  case itRectangle:
  case itEllipse:
    DrawRectangle(Context, static_cast<const TNvRectangle &>(Item), DX, DY);
    break;
  case itArc:
  case itPie:
  case itChordArc:
    DrawArc(Context, static_cast<const TNvArc &>(Item), DX, DY);
    break;
  case itPageMark:
    DrawPageMark(Context, static_cast<const TNvPageMark &>(Item), Record, DX, DY);
    break;
  default:
    break;
  }
}

void PaintFreeObject(PagePaintContext &Context, const TNvCalcItem &Record)
{
  if (const TNvItem *Item = Record.AsItem())
    DrawFreeObject(Context, *Item, &Record, 0, 0, false);
}

void PaintColumnObject(PagePaintContext &Context, const TNvCalcItem &Record)
{
  // Placed at the record's anchor, in whichever layer the object names.
  const TNvItem *Item = Record.AsItem();
  if (!Item || Item->ItemType() == itPageMark)
    return;
  const TRect Anchor = ScaleRect(Context, Record.Anchors);
  DrawFreeObject(Context, *Item, &Record, Anchor.Left, Anchor.Top, true);
}

} // namespace nv
