// TNvWindow::DrawPage: paints one laid-out page in layers: the page's
// background, page objects
// behind the music, the staff lines and left barline segments of every
// column of every visible system, every column's symbols through the
// measure-column painter, page objects in front of the music. The page
// painting context (NvPagePaint.h) is computed once per page.
#include <algorithm>
#include <exception>
#include <string>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "model/items/NvOleContainer.h"
#include "model/items/NvPageObjects.h"
#include "model/score/NvPage.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Canvas.h"
#include "platform/gui/Application.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numeric.h"
#include "platform/rtl/Threads.h"
#include "render/NvPagePaint.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

int RoundedUnits(int64_t ScaleProduct, int Numerator, int Denominator)
{
  return static_cast<int>(Round(double(ScaleProduct) * Numerator / Denominator));
}

void SetColumn(PagePaintContext &Context, TNvCalcColumn &Column)
{
  Context.Column = &Column;
  Context.ColumnLeftX = InternalToDevice(Column.LeftX, Context.ScaleX);
  Context.ColumnRightX = InternalToDevice(Column.RightX, Context.ScaleX);
}

// Whether what System draws can reach Clip (device pixels of the page): its
// staves and every placed record of its columns, with room for pens and
// smoothing. A record placed from nominal spacings counts as reaching
// anywhere. The view paints a scrolled-in strip of a page this way without
// walking the systems out of it.
bool SystemMeetsClip(const PagePaintContext &Context, const TNvCalcSystem &System,
                     const TRect &Clip)
{
  constexpr int kRoom = 16;
  int Top = System.TopY;
  int Bottom = System.BottomY;
  for (const TNvCalcColumn *Column : System.Columns)
    if (Column)
      for (const TNvCalcItem *R : Column->Records.InUse()) {
        if (R->Flags & kCalcNominalSpacing)
          return true;
        Top = std::min(Top, R->Bounds.Top);
        Bottom = std::max(Bottom, R->Bounds.Bottom);
      }
  return InternalToDevice(Top, Context.ScaleY) - kRoom <= Clip.Bottom &&
         InternalToDevice(Bottom, Context.ScaleY) + kRoom >= Clip.Top;
}

void DrawSystem(PagePaintContext &Context, TNvCalcSystem &System)
{
  Context.System = &System;
  const TNvScore &Score = *Context.Score;
  if (FillerHidden(Context, System.FirstColumn, Score.PrintFillerSystems()))
    return;
  // The system ends with its music: the filler columns after it get no staff
  // lines either, unless the score keeps its filler staves.
  for (TNvCalcColumn *Column : System.Columns) {
    if (!Column)
      continue;
    if (FillerHidden(Context, Column->MeasureIndex, Score.PrintFillerSystems()))
      break;
    SetColumn(Context, *Column);
    DrawColumnStaffLines(Context);
  }
  for (TNvCalcColumn *Column : System.Columns) {
    if (!Column)
      continue;
    if (FillerHidden(Context, Column->MeasureIndex, Score.PrintFillerBarlines()))
      break;
    SetColumn(Context, *Column);
    PaintGuarded(Context, [&] { PaintMeasureColumn(Context); });
  }
}

// A fault is reported once per document, after the paint: a message box
// opened inside the paint event would paint over a half-painted window.
void ReportPaintFault(PagePaintContext &Context, const std::exception &E)
{
  if (!Context.Score || !Context.Score->ReportedPaintFaults().insert(E.what()).second)
    return;
  const auto *Own = dynamic_cast<const Exception *>(&E);
  TThread::ForceQueue([Message = Own ? Own->Message() : std::string(E.what())] {
    try {
      throw Exception(Message);
    } catch (...) {
      Application().HandleException(nullptr);
    }
  });
}

// Runs Painter with the canvas's device state kept.
template <typename TPainter> void RunGuarded(PagePaintContext &Context, const TPainter &Painter)
{
  TCanvas &Canvas = *Context.Canvas;
  const int Level = Canvas.SaveDC();
  try {
    Painter();
  } catch (const std::exception &E) {
    ReportPaintFault(Context, E);
  }
  Canvas.RestoreDC(Level);
}

} // namespace

bool FillerHidden(const PagePaintContext &Context, int MeasureIndex, bool Shown)
{
  const TNvPiece *Piece = Context.System ? Context.System->Piece : nullptr;
  return Piece && !Piece->StandAlone() && MeasureIndex >= Piece->BuiltColumns2 &&
         !Context.Page->NoMusic && !Shown;
}

void PaintGuarded(PagePaintContext &Context, const std::function<void()> &Painter)
{
  RunGuarded(Context, Painter);
}

void PaintGuarded(PagePaintContext &Context, TRecordPainter Painter, const TNvCalcItem &Record)
{
  RunGuarded(Context, [&] { Painter(Context, Record); });
}

PagePaintContext MakePagePaintContext(TNvWindow &Window, TCanvas &Canvas, int PageIndex, int ScaleX,
                                      int ScaleY, int OriginX, int OriginY)
{
  PagePaintContext C;
  C.Window = &Window;
  C.Score = Window.Score();
  C.Canvas = &Canvas;
  C.PageIndex = PageIndex;
  C.ScaleX = ScaleX;
  C.ScaleY = ScaleY;
  C.OriginX = OriginX;
  C.OriginY = OriginY;
  C.Print = Window.Style() == wsPrint;
  const int Scale = C.Score ? C.Score->Scale() : 100;
  if (C.Score && PageIndex >= 0 && PageIndex < C.Score->PageCount)
    C.Page = &C.Score->LayoutPools().PageRecord(*C.Score, PageIndex);

  const int64_t P = int64_t(Scale) * ScaleX;
  C.ScaleProduct = P;
  C.UnitHalf = RoundedUnits(P, 1, 20000);
  C.Unit1 = RoundedUnits(P, 1, 10000);
  C.UnitThreeHalves = RoundedUnits(P, 3, 20000);
  C.Unit2 = RoundedUnits(P, 2, 10000);
  C.Unit3 = RoundedUnits(P, 3, 10000);
  C.Unit4 = RoundedUnits(P, 4, 10000);
  C.Unit5 = RoundedUnits(P, 5, 10000);
  C.Unit6 = RoundedUnits(P, 6, 10000);
  C.Unit7 = RoundedUnits(P, 7, 10000);
  C.Unit8 = RoundedUnits(P, 8, 10000);
  C.Unit10 = RoundedUnits(P, 10, 10000);

  const int Z = ScaleX < 100 ? ScaleX : 100 + (ScaleX - 100) / 4;
  C.Zoom200 = Z / 200;
  C.Zoom100 = Z / 100;
  C.Zoom50 = Z / 50;
  C.Zoom3 = 3 * Z / 100;
  C.Zoom25 = Z / 25;
  C.Zoom20 = Z / 20;
  C.Zoom6 = 6 * Z / 100;
  C.Zoom8 = 8 * Z / 100;
  C.Zoom10 = Z / 10;

  // On paper the printer's resolution makes the size; on screen it follows
  // the zoom.
  auto FontSize = [&](int N) {
    return C.Print ? RoundedUnits(Scale, N, 100) : RoundedUnits(P, N, 10000);
  };
  C.Font18 = FontSize(18);
  C.Font14 = FontSize(14);
  C.Font4 = FontSize(4);
  C.Font5 = FontSize(5);
  C.Font6 = FontSize(6);
  C.Font7 = FontSize(7);
  C.Font8 = FontSize(8);
  C.Font9 = FontSize(9);
  C.Font10 = FontSize(10);
  C.Font11 = FontSize(11);

  C.LargeSize = ScaleX >= 50 ? 4 : 0;
  C.SmallSize = ScaleX >= 25 ? 4 : 0;
  if (C.Score)
    if (INvScoreView *Active = C.Score->ActiveWindow())
      C.CurrentVoice = Active->Cursor().FlatVoice;
  return C;
}

bool ObjectBehindMusic(const TNvItem &Item)
{
  switch (Item.ItemType()) {
  case itText:
    return static_cast<const TNvText &>(Item).BehindMusic();
  case itImage:
    return static_cast<const TNvImage &>(Item).BehindMusic();
  case itLine:
    return static_cast<const TNvLine &>(Item).BehindMusic();
  case itRectangle:
    return static_cast<const TNvRectangle &>(Item).BehindMusic();
  case itArc:
    return static_cast<const TNvArc &>(Item).BehindMusic();
  case itPageMark:
    return static_cast<const TNvPageMark &>(Item).BehindMusic();
  case itOleObject:
    return static_cast<const TNvOleObject &>(Item).BehindMusic();
  default:
    return false;
  }
}

std::vector<const TNvCalcItem *> PageObjectsInLayer(const TNvCalcPage &Page, int Layer)
{
  std::vector<const TNvCalcItem *> Objects;
  for (const TNvCalcItem *Record : Page.Records.InUse()) {
    const TNvItem *Item = Record->Kind == kCalcSymbol ? Record->AsItem() : nullptr;
    if (Item && ObjectBehindMusic(*Item) == (Layer == 1))
      Objects.push_back(Record);
  }
  return Objects;
}

void DrawObjectLayer(PagePaintContext &Context, int Layer)
{
  Context.ObjectSizePercent = 100;
  for (const TNvCalcItem *Record : PageObjectsInLayer(*Context.Page, Layer))
    PaintFreeObject(Context, *Record);
}

void TNvWindow::DrawPage(int PageIndex, TCanvas &Canvas, int ScaleX, int ScaleY, int OriginX,
                         int OriginY)
{
  if (!FScore || PageIndex < 0 || PageIndex >= FScore->PageCount)
    return;
  PagePaintContext Context =
      MakePagePaintContext(*this, Canvas, PageIndex, ScaleX, ScaleY, OriginX, OriginY);
  if (FStyle != wsPrint)
    Canvas.Font().SetPixelsPerInch(96);
  Canvas.SetAntialias(true);
  Canvas.Pen().SetWidth(Context.Unit1);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Pen().SetColor(clRed);
  Canvas.Font().SetSize(2);

  // The view paints each page through here alone, so the page's ground
  // comes first; paper has its own, and the view's page frame is not
  // printed. A booklet sheet's ground is the view's, once for both halves.
  if (FStyle != wsPrint && !BookSpreads())
    DrawPageBackground(Canvas);
  DrawObjectLayer(Context, 1);
  TNvCalcPage &Page = *Context.Page;
  // Only a clip of its own narrows what is walked (a recording canvas has
  // no size to clip to).
  const bool Clipped = Canvas.State().Clipped;
  const TRect Clip = Canvas.ClipRect();
  for (TNvCalcSystem *System : Page.Systems.InUse())
    if ((System->Flags & kSystemVisible) && (!Clipped || SystemMeetsClip(Context, *System, Clip)))
      DrawSystem(Context, *System);
  DrawObjectLayer(Context, 0);
}

void TNvWindow::DrawPageBackground(TCanvas &Canvas)
{
  if (!FScore)
    return;
  if (FScore->UpdateLock() > 0) {
    SetBackgroundPending(true);
    return;
  }
  TRect Page = GetPageSize();
  if (BookSpreads())
    Page.Right *= 2; // the whole sheet
  Canvas.Brush().Assign(FScore->Page().Brush());
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetColor(FScore->Pages() ? clBlack : Canvas.Brush().Color());
  Canvas.Rectangle(Page);
}

} // namespace nv
