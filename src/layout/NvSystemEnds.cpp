// Items that cross system ends: voltas, ties and slurs and the marks with a
// length (hairpins, trills, bracket, wavy and octave lines, ...) that start
// in one column and end in a later one, perhaps in a later system. Once a
// system's columns are placed and justified, each such record gets its
// horizontal extent within the system, and an item that began in an earlier
// system gets a continuation record at this system's start. Records handled
// here are marked as positioned by the spanning layout, so that placement
// keeps their horizontal extent and only adds the staff line's y.
//
// Clef offsets count in half staff spaces of the staff, whose staff space
// already holds the score's scale and the staff's size: only the stored
// offsets of the item are scaled, the clef term is not scaled again.
#include <algorithm>

#include "layout/NvCalcRecords.h"
#include "layout/NvColumnBuild.h"
#include "layout/NvLayoutMeasure.h"
#include "layout/NvPaginate.h"
#include "layout/NvStaffItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvPart.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

constexpr int kHalfSpaceGap = 16;

struct TSpanContext
{
  TNvPaginationRun &Run;
  TNvCalcSystem &System;
  TNvCalcColumn &First; // F
  TNvCalcColumn &Last;  // Z
};

int SizeOf(const TNvStaff *Staff)
{
  return Staff && Staff->SizePercent() ? Staff->SizePercent() : 100;
}

int SpaceOfStaff(const TNvPaginationRun &Run, const TNvStaff *Staff, bool Tablature)
{
  const int S = StaffSpaceAt(Run.LineSpace, Run.Score.Scale(), SizeOf(Staff));
  return Tablature ? S * 13 / 10 : S;
}

int StartWidths(const TNvCalcColumn &C)
{
  return C.SignsWidth();
}

int Scaled(const TNvScore &Score, int Value)
{
  return static_cast<int>(int64_t{Value} * Score.Scale() / 100);
}

int ScaledBySize(const TNvScore &Score, int Value, int Size)
{
  return static_cast<int>(int64_t{Value} * Score.Scale() * Size / 10000);
}

// A new record of the item of Carried in Column's pool on Staff (line
// StaffIndex of the system), chained before the item's records; an item
// whose own record was not entered into its chain gets it behind the new
// one, so that the chain holds every piece.
TNvCalcItem &NewContinuation(TNvCalcColumn &Column, TNvCalcItem &Carried, TNvStaff *Staff,
                             int StaffIndex)
{
  TNvItem &Item = *Carried.AsItem();
  TNvCalcItem &N = Column.Records.Take(&Item, Staff, StaffIndex, false);
  if (!FirstCalcItem(Item)) {
    Carried.Next = nullptr;
    Item.SetCalcItem(&Carried);
  }
  ChainCalcItem(Item, N);
  return N;
}

const TNvCalcLine *SystemLine(const TSpanContext &Ctx, int StaffIndex)
{
  const TNvCalcPage *Page = Ctx.Run.Page;
  const int Index = Ctx.System.FirstLine + StaffIndex;
  if (!Page || StaffIndex < 0 || Index >= Page->Lines.Count())
    return nullptr;
  return Page->Lines.Items(Index);
}

void LayoutVolta(TSpanContext &Ctx, TNvCalcColumn &C, TNvCalcItem &R, TNvMark &Volta)
{
  const TNvCalcColumn &B = *R.OwnerColumn();
  C.VoltaMark = &Volta;
  const bool EndsHere = int{C.MeasureIndex} - B.MeasureIndex >= R.Tick;
  if (&C != &Ctx.Last && !EndsHere)
    return;
  TNvCalcItem *N = &R;
  if (B.MeasureIndex < Ctx.First.MeasureIndex) {
    const TNvCalcLine *Line = SystemLine(Ctx, 0);
    N = &NewContinuation(C, R, Line ? Line->Staff : nullptr, 0);
    N->Bounds =
        TRect{Scaled(Ctx.Run.Score, Volta.XOffset()), Scaled(Ctx.Run.Score, Volta.YOffset()), 0, 0};
    N->Bounds.Left = Ctx.First.AfterStartSigns();
  } else {
    R.Bounds.Left += B.LeftX;
  }
  N->Bounds.Right = EndsHere ? C.RightX : Ctx.Last.RightX;
  N->Marker = kMarkerSpanning;
}

// The y of a curve's end in C at tick E, relative to its staff line.
int CurveEndY(const TNvPaginationRun &Run, const TNvCalcColumn &C, const TNvStaff &Staff,
              const TNvLiga &Liga, int E)
{
  const int S = SpaceOfStaff(Run, &Staff, false);
  const int Own = ScaledBySize(Run.Score, Liga.EndY(), SizeOf(&Staff));
  if (Staff.Tablature())
    return Own;
  return ClefOffsetAt(C, Staff, E) * S / 2 + Own;
}

void LayoutCurve(TSpanContext &Ctx, TNvCalcColumn &C, TNvCalcItem &R, TNvLiga &Liga, int E,
                 bool GoesOn)
{
  TNvPaginationRun &Run = Ctx.Run;
  const TNvScore &Score = Run.Score;
  const TNvCalcColumn &B = *R.OwnerColumn();
  const TNvCalcLine *Line = SystemLine(Ctx, R.StaffIndex);
  TNvStaff *Staff = Line && Line->Staff ? Line->Staff : R.Staff;
  if (!Staff)
    return;
  const auto X = [&C](int Tick) { return C.LeftX + C.TickX(Tick); };
  const int Z = SizeOf(Staff);
  const bool Tab = Staff->Tablature() != 0;
  const int S = SpaceOfStaff(Run, Staff, false);
  const int T = SpaceOfStaff(Run, Staff, true);
  const uint8_t Flags = Liga.Flags();
  const bool Tie = Flags & TNvLiga::lfTie;
  const bool Below = Flags & TNvLiga::lfBelow;
  const auto *Note = ItemCast<const TNvNote>(Liga.Owner() ? Liga.Owner()->OwnerAsItem() : nullptr);

  if (Flags & TNvLiga::lfTwoPieces) {
    TNvCalcItem &N = NewContinuation(C, R, Staff, R.StaffIndex);
    const int Y = ClefOffsetAt(Ctx.First, *Staff, 0) * S / 2 + ScaledBySize(Score, Liga.EndY(), Z);
    N.Anchors = TRect{Scaled(Score, Liga.EndX()) + X(E), Y, C.RightX, Y};
    N.Marker = kMarkerSpanning;
    return;
  }

  TNvCalcItem *N = &R;
  if (B.StartTick < Ctx.First.StartTick) {
    N = &NewContinuation(C, R, R.Staff ? R.Staff : Staff, R.StaffIndex);
    N->Anchors.Left = Ctx.First.LeftX + StartWidths(Ctx.First);
    int Top;
    if (GoesOn) {
      Top = (Staff->LineCount() + 1) * S;
    } else if (Tab) {
      if (Tie) {
        const int String = Note ? Note->TabString() : 0;
        Top = (Staff->LineCount() - String - 1) * T + (Below ? T / 2 : -T / 2);
      } else {
        Top = ScaledBySize(Score, Liga.EndY(), Z);
      }
    } else if (Tie) {
      const int P = Note ? Note->Pitch() : 0;
      const int Step = (P / 16) * 7 + P % 16;
      Top = ((ClefOffsetAt(C, *Staff, E) - Step + 45) * S) / 2 + Liga.StartY();
      Top += Below ? S / 2 + kHalfSpaceGap : -S / 2 - kHalfSpaceGap;
    } else {
      Top = CurveEndY(Run, C, *Staff, Liga, E);
    }
    N->Anchors.Top = Top;
  } else {
    R.Anchors.Left += B.LeftX + B.TickX(GroupedTick(Note));
  }
  if (GoesOn) {
    N->Anchors.Right = Ctx.Last.RightX;
    N->Anchors.Bottom = N->Anchors.Top;
  } else {
    N->Anchors.Bottom = Tie ? N->Anchors.Top : CurveEndY(Run, C, *Staff, Liga, E);
    N->Anchors.Right = X(E) + Scaled(Score, Liga.EndX());
  }
  N->Marker = kMarkerSpanning;
}

// The continuation box of a line mark before scaling (left, top, width,
// bottom); false for items without one.
bool ContinuationBox(TNvPaginationRun &Run, const TNvMark &Mark, TRect &Box)
{
  const int Kind = Mark.Kind();
  switch (Mark.ItemType()) {
  case itDynamics: {
    const int F = MarkThickness(Mark, 32);
    Box = TRect{-32, -F, 32, F};
    return true;
  }
  case itTrill:
  case itGlyphLine: {
    // The glyphs the continuation is drawn with.
    const int W = MarkGlyphWidth(Run.Canvas, Run.Score, Mark.FontIndex(), Mark.ItemType(), Kind);
    Box = TRect{-W / 2, -48, W, 48};
    return true;
  }
  case itBracketLine:
    Box = TRect{-32, -32, 16, 16};
    return true;
  case itWavyLine:
    Box = Kind != 0 ? TRect{-32, -64, 32, 64} : TRect{-32, -32, 32, 32};
    return true;
  case itPalmMute:
    Box = Kind != 0 ? TRect{-32, -64, 24, 64} : TRect{-32, -32, 24, 24};
    return true;
  case itOctaveLine:
    Box = TRect{-32, -32, 32, 32};
    return true;
  case itBarre:
  case itFlageolet:
    Box = TRect{-32, -64, 32, 64};
    return true;
  default:
    return false;
  }
}

void LayoutLineMark(TSpanContext &Ctx, TNvCalcColumn &C, TNvCalcItem &R, TNvMark &Mark, int E,
                    bool GoesOn)
{
  TNvPaginationRun &Run = Ctx.Run;
  const TNvScore &Score = Run.Score;
  const TNvCalcColumn &B = *R.OwnerColumn();
  TNvCalcItem *N = &R;
  if (B.StartTick < Ctx.First.StartTick) {
    TRect Box;
    if (!ContinuationBox(Run, Mark, Box))
      return;
    // On the staff of the mark's staff byte in its part.
    TNvStaff *Staff = R.Staff;
    int StaffIndex = R.StaffIndex;
    if (TNvPart *Part = R.Staff ? R.Staff->Part() : nullptr)
      if (TNvStaff *Own = Part->GetStaff(StaffOfByte(Mark.StaffVoice()))) {
        StaffIndex += Own->GetIndex() - R.Staff->GetIndex();
        Staff = Own;
      }
    N = &NewContinuation(C, R, Staff, StaffIndex);
    const int Size = N->Size;
    N->Bounds =
        Size == 100 && Score.Scale() == 100
            ? Box
            : TRect{ScaledBySize(Score, Box.Left, Size), ScaledBySize(Score, Box.Top, Size),
                    ScaledBySize(Score, Box.Right, Size), ScaledBySize(Score, Box.Bottom, Size)};
    const int Dy = Scaled(Score, Mark.YOffset());
    N->Bounds.Top += Dy;
    N->Bounds.Bottom += Dy;
    N->Anchors.Top = Dy;
    N->Bounds.Left = Ctx.First.LeftX + Ctx.First.TickX(0);
  } else {
    R.Bounds.Left += B.LeftX + B.TickX(Mark.Start());
  }
  N->Bounds.Right =
      GoesOn ? Ctx.Last.RightX : Scaled(Score, Mark.RightExtension()) + C.LeftX + C.TickX(E);
  N->Marker = kMarkerSpanning;
}

} // namespace

const TNvCalcColumnStaff *ColumnStaffOf(const TNvCalcColumn &Column, const TNvStaff *Staff)
{
  const TNvPart *Part = Staff ? Staff->Part() : nullptr;
  if (!Part || Part->GetIndex() >= Column.Parts.Count())
    return nullptr;
  const TNvCalcColumnPart *P = Column.Parts.Items(Part->GetIndex());
  return Staff->GetIndex() < P->Staves.Count() ? P->Staves.Items(Staff->GetIndex()) : nullptr;
}

int ClefOffsetAt(const TNvCalcColumn &Column, const TNvStaff &Staff, int Tick)
{
  const TNvCalcColumnStaff *Own = ColumnStaffOf(Column, &Staff);
  const TNvMark *Clef = Own ? ClefInForce(Column, *Own, Tick) : nullptr;
  return Clef ? ClefOffset(Clef->Kind()) : 0;
}

void LayoutSpanningItems(TNvPaginationRun &Run)
{
  TNvCalcSystem *System = Run.System;
  if (!System || System->Columns.empty() || !System->Columns.front() || !System->Columns.back())
    return;
  TSpanContext Ctx{Run, *System, *System->Columns.front(), *System->Columns.back()};
  for (TNvCalcColumn *C : System->Columns) {
    if (!C)
      continue;
    // Continuations join the column's pool, never its carried list.
    const std::vector<PNvCalcItem> Carried = C->Carried;
    for (auto It = Carried.rbegin(); It != Carried.rend(); ++It) {
      TNvCalcItem &R = **It;
      TNvItem *X = R.AsItem();
      if (!X || !R.OwnerColumn() || !R.IsLive())
        continue;
      const TNvCalcColumn &B = *R.OwnerColumn();
      if (X->ItemType() == itVolta) {
        if (auto *Volta = ItemCast<TNvMark>(X))
          LayoutVolta(Ctx, *C, R, *Volta);
        continue;
      }
      const int64_t EndTick = int64_t{B.StartTick} + R.Tick;
      const bool GoesOn = int64_t{C->StartTick} + C->Length <= EndTick;
      if (GoesOn && C != &Ctx.Last)
        continue;
      const int E = static_cast<int>(std::clamp<int64_t>(EndTick - C->StartTick, 0, C->Length));
      if (auto *Liga = ItemCast<TNvLiga>(X)) {
        LayoutCurve(Ctx, *C, R, *Liga, E, GoesOn);
        continue;
      }
      auto *Mark = ItemCast<TNvMark>(X);
      if (!Mark)
        continue;
      // A line that ends at this system's start (an octave line stopped
      // after the last note before the barline) ended with the last system:
      // no piece of it stands here.
      if (C == &Ctx.First && B.StartTick < C->StartTick && EndTick <= C->StartTick)
        continue;
      if (IsSpanningMark(*Mark))
        LayoutLineMark(Ctx, *C, R, *Mark, E, GoesOn);
    }
  }
}

} // namespace nv
