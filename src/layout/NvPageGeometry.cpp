// Page geometry and vertical layout: the usable area of a page, the
// staff-line records of a system with their horizontal extent, the height
// estimate of the page-full rule, the vertical place of every staff line,
// the spreading of a page's systems over its height and the places of
// hidden lines.
//
// Vertical positions run in tenths of a millimetre and are stored in the
// staff-line records in internal units. Page lengths, distances and the
// scale come from the document, so they are taken as finite and bounded
// before any arithmetic; staff sizes of 0 count as 100 %.
#include <algorithm>
#include <cmath>

#include "layout/NvCalcRecords.h"
#include "layout/NvPaginate.h"
#include "model/score/NvPage.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

// The largest length pagination works with, tenths of a millimetre (100 m):
// beyond it internal units would leave 32 bits.
constexpr double kMaxTenths = 1000000.0;
// Tenths of a millimetre per pixel at 96 pixels per inch (254 / 96).
constexpr double kTenthsPerPixel = 2.6458333;

// A length from the document: finite and within +-kMaxTenths, else 0.
double SafeTenths(double Value)
{
  return std::isfinite(Value) ? std::clamp(Value, -kMaxTenths, kMaxTenths) : 0.0;
}

int32_t Units(double Tenths)
{
  return TenthsToUnits(SafeTenths(Tenths));
}

// Internal units back to tenths of a millimetre.
double UnitsToTenths(int Units)
{
  return Units * 254.0 / 96.0 / 8.0;
}

int StaffSize(const TNvStaff &Staff)
{
  return Staff.SizePercent() ? Staff.SizePercent() : 100;
}

// Extra space above staff line Number, tenths of a millimetre.
double ExtraAbove(const TNvPaginationRun &Run, int Number)
{
  return UnitsToTenths(SpacingEntry(RunSpacing(Run).StaffLineSpace, Number));
}

// The height of a staff's five-line body.
double StaffBody(const TNvPaginationRun &Run, const TNvStaff &Staff)
{
  const int Scale = Run.Score.Scale();
  const double LineSpace = SafeTenths(Run.LineSpace);
  if (Scale == 100 && StaffSize(Staff) == 100)
    return 4 * LineSpace;
  return Scale * LineSpace * StaffSize(Staff) * 4 / 10000;
}

bool IsLastStaffOfPart(const TNvStaff &Staff)
{
  return Staff.GetIndex() + 1 >= Staff.Part()->StaffCount();
}

// Whether Staff is the last staff of the last part laid out.
bool IsLastStaffOfSystem(const TNvPaginationRun &Run, const TNvStaff &Staff)
{
  if (!IsLastStaffOfPart(Staff))
    return false;
  const TNvPiece &Piece = *Staff.Part()->Piece();
  for (int P = Staff.Part()->GetIndex() + 1; P < Piece.PartCount(); ++P)
    if (PartLaidOut(Run, *Piece.GetPart(P)) && Piece.GetPart(P)->StaffCount() > 0)
      return false;
  return true;
}

// The gap below a visible staff: the system distance after the system's
// last staff, the part's staff distance between the staves of a part,
// else the page's interval. The height estimate and the placement share it,
// so the page-full rule decides on the height the system really takes.
double GapBelow(const TNvPaginationRun &Run, const TNvStaff &Staff)
{
  const double SystemDistance = SafeTenths(Run.Score.SystemDistance());
  const double StaffDistance = SafeTenths(Staff.Part()->StaffDistance());
  double Gap = SafeTenths(Run.Interval);
  if (SystemDistance != 0 && IsLastStaffOfSystem(Run, Staff))
    Gap = SystemDistance;
  else if (StaffDistance != 0 && !IsLastStaffOfPart(Staff))
    Gap = StaffDistance;
  const int Scale = Run.Score.Scale();
  return Scale == 100 ? Gap : Gap * Scale / 100;
}

bool IsVisibleInSystem(const TNvPaginationRun &Run, const TNvStaff &Staff)
{
  const int Index = SystemStaffIndex(Run, Staff);
  return Index >= 0 && static_cast<size_t>(Index) < Run.StaffVisible.size() &&
         Run.StaffVisible[static_cast<size_t>(Index)] != 0;
}

bool IsVisible(const TNvCalcLine &Line)
{
  return (Line.Flags & kLineVisible) != 0;
}

// Inner top and bottom by the staff's line count: the lines that a staff
// of fewer than five lines draws stand centred in the five-line body; a
// tablature staff whose lines need more than the body grows it evenly.
void SetInnerLines(const TNvPaginationRun &Run, TNvCalcLine &Line)
{
  const TNvStaff &Staff = *Line.Staff;
  const int Lines = Staff.LineCount();
  const int Space =
      (Staff.Tablature() ? Run.TabStaffSpace : Run.StaffSpace) * StaffSize(Staff) / 100;
  int Inner = 0;
  switch (Lines) {
  case 1:
    Inner = 2 * Space;
    break;
  case 2:
    Inner = Space + Space / 2;
    break;
  case 3:
    Inner = Space;
    break;
  case 4:
    Inner = Space / 2;
    break;
  default:
    break;
  }
  if (Staff.Tablature()) {
    const int64_t Needed = int64_t{Lines - 1} * Space + 2 * Inner;
    const int64_t Body = int64_t{Line.BottomY} - Line.TopY;
    if (Needed > Body) {
      const int Grow = static_cast<int>(std::min<int64_t>(Needed - Body, 1 << 28));
      Line.TopY -= Grow / 2;
      Line.BottomY += Grow - Grow / 2;
    }
  }
  Line.InnerTop = Line.TopY + Inner;
  Line.InnerBottom = Line.BottomY - Inner;
}

// The nearest visible line of the system from Index in steps of Step,
// within the lines of Part when Part is given (the search stops at a line
// of another part).
TNvCalcLine *NearestVisible(const TNvCalcPage &Page, const TNvCalcSystem &System, int Index,
                            int Step, const TNvPart *Part)
{
  for (int I = Index + Step; I >= System.FirstLine && I <= System.LastLine; I += Step) {
    TNvCalcLine *Line = Page.Lines.Items(I);
    if (!Line || !Line->Staff)
      return nullptr;
    if (Part && Line->Staff->Part() != Part)
      return nullptr;
    if (IsVisible(*Line))
      return Line;
  }
  return nullptr;
}

TNvCalcLine *ChooseSubstitute(const TNvCalcPage &Page, const TNvCalcSystem &System, int Index)
{
  const TNvPart *Part = Page.Lines.Items(Index)->Staff->Part();
  if (TNvCalcLine *Line = NearestVisible(Page, System, Index, -1, Part))
    return Line;
  if (TNvCalcLine *Line = NearestVisible(Page, System, Index, +1, Part))
    return Line;
  if (TNvCalcLine *Line = NearestVisible(Page, System, Index, -1, nullptr))
    return Line;
  return NearestVisible(Page, System, Index, +1, nullptr);
}

// The spread flag of page Index: the active part's byte in part view (the
// score keeps no such array for the composition view).
bool PageSpreadFlag(const TNvPaginationRun &Run, int Index)
{
  if (!Run.PartView || !Run.ActivePart || Index < 0)
    return false;
  const std::vector<uint8_t> &Flags = Run.ActivePart->RuntimeBytes();
  return static_cast<size_t>(Index) < Flags.size() && (Flags[static_cast<size_t>(Index)] & 1);
}

void MoveLine(TNvCalcLine &Line, int Dy)
{
  Line.TopY += Dy;
  Line.BottomY += Dy;
  Line.UpperBoundary += Dy;
  Line.LowerBoundary += Dy;
  Line.InnerTop += Dy;
  Line.InnerBottom += Dy;
}

} // namespace

int SystemStaffIndex(const TNvPaginationRun &Run, const TNvStaff &Staff)
{
  const TNvPart *Part = Staff.Part();
  if (!Part || !PartLaidOut(Run, *Part))
    return -1;
  const TNvPiece &Piece = *Part->Piece();
  int Index = Staff.GetIndex();
  for (int P = 0; P < Part->GetIndex() && P < Piece.PartCount(); ++P)
    if (PartLaidOut(Run, *Piece.GetPart(P)))
      Index += Piece.GetPart(P)->StaffCount();
  return Index;
}

void SetPageGeometry(TNvPaginationRun &Run)
{
  const TNvPage &Page = Run.Score.Page();
  const auto Length = [&](TNvPageLength Which) {
    return std::max(SafeTenths(Page.Tenths(Which)), 0.0);
  };
  // The copies of the page's spacing are what every later step reads.
  Run.Interval = std::max(SafeTenths(Run.Interval), 0.0);
  Run.LineSpace = std::max(SafeTenths(Run.LineSpace), 0.0);
  const bool Mirrored = Page.Turn() && Run.Score.PageCount % 2 == 1;
  const double Width =
      Page.Book() ? Length(TNvPageLength::Width) / 2 : Length(TNvPageLength::Width);
  const double Height = Length(TNvPageLength::Height);
  const double Left = Length(TNvPageLength::LeftMargin);
  const double Right = Length(TNvPageLength::RightMargin);
  Run.LeftX = Mirrored ? Right : Left;
  Run.RightLimit = Width - (Mirrored ? Left : Right);
  Run.TopMargin = Length(TNvPageLength::TopMargin);
  Run.BottomLimit = Height - Length(TNvPageLength::BottomMargin);
  // A page without width or height still measures one pixel, so nothing
  // divides by its size.
  Run.PageWidthUnits = static_cast<int>(std::max<int64_t>(Round(Width / kTenthsPerPixel), 1) * 8);
  Run.PageHeightUnits = static_cast<int>(std::max<int64_t>(Round(Height / kTenthsPerPixel), 1) * 8);
}

void AddPartStaffLines(TNvPaginationRun &Run, TNvPart &Part)
{
  TNvCalcPage &Page = *Run.Page;
  TNvCalcSystem &System = *Run.System;
  TNvCalcSystemPart *Record = System.Parts.Items(Part.GetIndex());
  if (Record) {
    Record->Part = &Part;
    Record->System = &System;
    Record->FirstLine = static_cast<uint16_t>(Page.Lines.Count());
  }
  const TNvSpacingArrays &Spacing = RunSpacing(Run);
  const int LeftX = Units(Run.LeftX) + SpacingEntry(Spacing.SystemIndent, System.Number);
  const int RightX = Units(Run.RightLimit) + SpacingEntry(Spacing.SystemRightAdjust, System.Number);
  for (int S = 0; S < Part.StaffCount(); ++S) {
    TNvStaff &Staff = *Part.GetStaff(S);
    TNvCalcLine &Line = NewCalcLine(Run);
    Line.SystemPart = Record;
    Line.Staff = &Staff;
    if (IsVisibleInSystem(Run, Staff)) {
      Line.Flags |= kLineVisible;
      System.Flags |= kSystemVisible;
    }
    Line.NominalSpacing = static_cast<uint16_t>(
        std::clamp(Staff.Tablature() ? Run.TabStaffSpace : Run.StaffSpace, 0, 0xFFFF));
    Line.LeftX = LeftX;
    Line.RightX = RightX;
    System.LeftX = LeftX;
    System.RightX = RightX;
    System.LastLine = static_cast<uint16_t>(Page.Lines.Count() - 1);
  }
  if (Record)
    Record->LastLine = static_cast<uint16_t>(std::max(Page.Lines.Count() - 1, 0));
}

void MeasureSystemHeight(TNvPaginationRun &Run, TNvPart &Part)
{
  const int FirstNumber = Run.Page->RunningLineNumber + (Run.FirstSystemPending ? 0 : 1);
  for (int S = 0; S < Part.StaffCount(); ++S) {
    const TNvStaff &Staff = *Part.GetStaff(S);
    if (!IsVisibleInSystem(Run, Staff))
      continue;
    Run.SystemHeight += ExtraAbove(Run, FirstNumber + SystemStaffIndex(Run, Staff));
    Run.SystemHeight += StaffBody(Run, Staff) + GapBelow(Run, Staff);
  }
}

void PlaceSystemStaves(TNvPaginationRun &Run)
{
  TNvCalcPage &Page = *Run.Page;
  TNvCalcSystem &System = *Run.System;
  const bool StandAlone = System.Piece && System.Piece->StandAlone();
  const int Interval = Units(Run.Interval);
  // The previous visible line that this system's first line follows.
  TNvCalcLine *Previous = nullptr;
  if (!StandAlone)
    for (int I = System.FirstLine - 1; I >= 0 && !Previous; --I)
      if (TNvCalcLine *Line = Page.Lines.Items(I); Line && IsVisible(*Line))
        Previous = Line;
  for (int I = System.FirstLine; I <= System.LastLine; ++I) {
    TNvCalcLine *Line = Page.Lines.Items(I);
    if (!Line || !Line->Staff || !IsVisible(*Line))
      continue;
    const TNvStaff &Staff = *Line->Staff;
    Line->Substitute = nullptr;
    Run.Y += ExtraAbove(Run, Line->Number);
    const double Top = Run.Y;
    Line->TopY = Units(Top);
    if (Previous) {
      const int32_t Boundary = static_cast<int32_t>((int64_t{Previous->BottomY} + Line->TopY) / 2);
      Previous->LowerBoundary = Boundary;
      Line->UpperBoundary = Boundary;
    } else {
      Line->UpperBoundary = Line->TopY - Interval;
    }
    Run.Y += StaffBody(Run, Staff);
    Line->BottomY = Units(Run.Y);
    SetInnerLines(Run, *Line);
    Line->LowerBoundary = Line->BottomY + Interval;
    Run.Y += GapBelow(Run, Staff);
    Line->Place = Run.Y - Top;
    Previous = Line;
  }
  for (int I = System.FirstLine; I <= System.LastLine; ++I)
    if (TNvCalcLine *Line = Page.Lines.Items(I); Line && Line->Staff && !IsVisible(*Line))
      Line->Substitute = ChooseSubstitute(Page, System, I);
  for (TNvCalcSystemPart *Part : System.Parts.InUse()) {
    if (!Part->Part)
      continue;
    bool Shown = false;
    for (int I = Part->FirstLine; I <= Part->LastLine && !Shown; ++I)
      if (const TNvCalcLine *Line = Page.Lines.Items(I))
        Shown = IsVisible(*Line);
    if (Shown)
      Part->Flags &= static_cast<uint8_t>(~kSystemPartHidden);
    else
      Part->Flags |= kSystemPartHidden;
  }
}

void SpreadPageSystems(TNvPaginationRun &Run)
{
  TNvCalcPage &Page = *Run.Page;
  const TNvScore &Score = Run.Score;
  if (!PageSpreadFlag(Run, Score.PageCount) && !(Score.AutoMeasure() && Score.SpreadPages()))
    return;
  int Visible = 0;
  int32_t LastBottom = 0;
  for (const TNvCalcLine *Line : Page.Lines.InUse())
    if (IsVisible(*Line)) {
      ++Visible;
      LastBottom = Line->BottomY;
    }
  const double SystemDistance = SafeTenths(Score.SystemDistance());
  const double Gap = SystemDistance != 0 ? SystemDistance : SafeTenths(Run.Interval);
  const double Reserve = SafeTenths(Run.BottomLimit - Gap) * 8 * 96 / 254;
  // Music taller than the page gets no share: a negative one would pull
  // the later staves up into the earlier ones.
  const double Share = std::max((Reserve - LastBottom) / std::max(Visible, 1), 0.0);
  double Shift = 0;
  for (TNvCalcLine *Line : Page.Lines.InUse()) {
    if (!Line->Substitute)
      MoveLine(*Line, static_cast<int>(Round(Shift)));
    if (IsVisible(*Line))
      Shift += Share;
  }
}

void FollowSubstituteLines(TNvPaginationRun &Run)
{
  for (TNvCalcLine *Line : Run.Page->Lines.InUse()) {
    const TNvCalcLine *From = Line->Substitute;
    if (!From)
      continue;
    Line->TopY = From->TopY;
    Line->BottomY = From->BottomY;
    Line->UpperBoundary = From->UpperBoundary;
    Line->LowerBoundary = From->LowerBoundary;
    Line->InnerTop = From->InnerTop;
    Line->InnerBottom = From->InnerBottom;
  }
}

} // namespace nv
