// Staff lines and left barline segments of a measure column on its system.
// Relies on the page painting context (NvPagePaint.h) for the scales and the
// column; writes the painted spacing and bottom of each staff line drawn.
#include <algorithm>

#include "layout/NvCalcRecords.h"
#include "model/score/NvPage.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Numeric.h"
#include "render/NvPagePaint.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

constexpr TColor StaffGrey = 0xD9D9D9;
constexpr TColor DimStaffGrey = 0x808080;

bool PrintLike(TNvWindowStyle Style)
{
  return Style == wsPrint || Style == wsExport;
}

// Black on paper; on screen grey, darker in a column with flag bit 0.
TColor StaffColor(const PagePaintContext &Context)
{
  if (PrintLike(Context.Window->Style()))
    return clBlack;
  return Context.Column && (Context.Column->Flags & kColumnMeasured) ? DimStaffGrey : StaffGrey;
}

int SizeOf(const TNvStaff *Staff)
{
  return Staff && Staff->SizePercent() ? Staff->SizePercent() : 100;
}

// The painted distance of two lines of the staff.
int LineSpacingOf(const PagePaintContext &Context, const TNvStaff *Staff)
{
  const double Product = Context.Score->Page().Tenths(TNvPageLength::LineSpace) * 96.0 *
                         Context.Score->Scale() * SizeOf(Staff) * Context.ScaleY;
  if (Staff && Staff->Tablature())
    return static_cast<int>(Round(Product * 13.0 / 2540000000.0));
  return static_cast<int>(Round(Product / 254000000.0));
}

int StaffPenWidth(const PagePaintContext &Context, const TNvStaff *Staff)
{
  const int Size = SizeOf(Staff);
  const double L = Context.Score->StaffLineWidth();
  if (L != 0)
    return static_cast<int>(Round(L * Context.ScaleX * Context.Score->Scale() * Size / 8000000.0));
  if (Size != 100)
    return static_cast<int>(Round(double(Context.ScaleProduct) * Size / 1000000.0));
  return Context.Unit1;
}

// Where a change of the lines shown at Tick takes effect: halfway between
// the onset before it and its own.
int ChangeX(const PagePaintContext &Context, int Tick)
{
  const TNvCalcColumn &Column = *Context.Column;
  int Before = Column.TickX(Tick) - 2 * static_cast<int>(Context.LineSpacing);
  for (const int32_t Onset : Column.Onsets)
    if (Onset < Tick)
      Before = Column.TickX(Onset);
  return InternalToDevice(Column.LeftX + (Before + Column.TickX(Tick)) / 2, Context.ScaleX);
}

// A staff that changes the lines it shows draws the lines of its five-line
// body in force in each stretch of the column, from those Shown at its start;
// Y is the body's top line.
void DrawChangingLines(PagePaintContext &Context, const TNvStaff &Staff,
                       const TNvStaffLines *Shown, int Y, int Right)
{
  TCanvas &Canvas = *Context.Canvas;
  const int S = Context.LineSpacing;
  const int Measure = Context.Column->MeasureIndex;
  const TNvStaffLines *InForce = Shown;
  int Left = Context.ColumnLeftX;
  const auto Stretch = [&](int To) {
    for (int Line = 1; InForce && Line <= TNvStaffLines::kBody; ++Line) {
      if (!InForce->Drawn(Line))
        continue;
      const int LineY = Y + (TNvStaffLines::kBody - Line) * S;
      Canvas.MoveTo(Left, LineY);
      Canvas.LineTo(To, LineY);
    }
  };
  for (const TNvStaffLines &Change : Staff.LineChanges()) {
    if (Change.Measure != Measure || Change.Tick == 0)
      continue;
    const int X = std::clamp(ChangeX(Context, Change.Tick), Left, Right);
    Stretch(X);
    Left = X;
    InForce = &Change;
  }
  Stretch(Right);
}

void DrawStaffLine(PagePaintContext &Context, TNvCalcLine &Line, bool FirstOfSystem)
{
  TCanvas &Canvas = *Context.Canvas;
  const TNvStaff *Staff = Line.Staff;
  const int Lines = Staff ? Staff->LineCount() : 5;
  const int S = LineSpacingOf(Context, Staff);
  Context.Line = &Line;
  Context.LineSpacing = S;
  Line.PaintedSpacing = static_cast<uint16_t>(std::clamp(S, 0, 0xFFFF));
  const int Y = InternalToDevice(Line.TopY, Context.ScaleY) + StaffLineCountShift(Lines, S);
  const TNvStaffLines *Shown =
      Staff && Context.Column ? Staff->LinesAt(Context.Column->MeasureIndex, 0) : nullptr;
  if (Context.BarlineTopY == 0 || FirstOfSystem)
    Context.BarlineTopY = Shown ? Y + Shown->UndrawnOverTop() * S : Y;
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetColor(StaffColor(Context));
  Canvas.Pen().SetWidth(StaffPenWidth(Context, Staff));
  // They run on to the courtesy signatures after a system's last barline.
  const int Right =
      Context.Column && Context.Column->CourtesyWidth
          ? InternalToDevice(Context.Column->RightX + Context.Column->CourtesyWidth, Context.ScaleX)
          : Context.ColumnRightX;
  const int LastY = Y + std::max(Lines - 1, 0) * S;
  if (Shown) {
    DrawChangingLines(Context, *Staff, Shown, Y, Right);
  } else {
    for (int I = 0; I < Lines; ++I) {
      Canvas.MoveTo(Context.ColumnLeftX, Y + I * S);
      Canvas.LineTo(Right, Y + I * S);
    }
  }
  Context.BarlineBottomY = LastY;
  Line.PaintedBottom = LastY - InternalToDevice(Line.InnerBottom, Context.ScaleY);
}

// Whether the column may draw its left barline: not in a filler system.
bool BarlineAllowed(const PagePaintContext &Context)
{
  return !FillerHidden(Context, Context.System->FirstColumn, Context.Score->PrintFillerBarlines());
}

} // namespace

int StaffLineCountShift(int Lines, int S)
{
  switch (Lines) {
  case 1:
    return 2 * S;
  case 2:
    return S + S / 2;
  case 3:
    return S;
  case 4:
    return S / 2;
  default:
    return 0;
  }
}

void DrawColumnStaffLines(PagePaintContext &Context)
{
  const TNvCalcSystem &System = *Context.System;
  const TNvCalcPage &Page = *Context.Page;
  Context.BarlineTopY = 0;
  Context.BarlineBottomY = 0;
  bool Drawn = false;
  for (int Index = System.FirstLine; Index <= System.LastLine; ++Index) {
    TNvCalcLine *Line = Page.Lines.Items(Index);
    if (!Line || !(Line->Flags & kLineVisible))
      continue;
    DrawStaffLine(Context, *Line, Index == System.FirstLine);
    Drawn = true;
  }
  const auto &Columns = System.Columns;
  const auto At = std::find(Columns.begin(), Columns.end(), Context.Column);
  const bool First = At == Columns.begin();
  const bool Detached =
      First || (At != Columns.end() &&
                InternalToDevice((*(At - 1))->RightX, Context.ScaleX) != Context.ColumnLeftX);
  if (Detached && (Context.Column->Flags & kColumnBarlineAcross) && BarlineAllowed(Context) &&
      Drawn)
    DrawBarlineSegment(Context);
}

void DrawBarlineSegment(PagePaintContext &Context)
{
  TCanvas &Canvas = *Context.Canvas;
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(Context.Unit1);
  Canvas.Pen().SetColor(StaffColor(Context));
  Canvas.MoveTo(Context.ColumnLeftX, Context.BarlineTopY);
  Canvas.LineTo(Context.ColumnLeftX, Context.BarlineBottomY);
}

} // namespace nv
