// A page laid out by hand for the tests of placement and of items that
// cross system ends: one part of one staff, systems of one staff line each
// and columns whose tick x offsets equal their ticks, so that every
// expected coordinate can be read off the numbers in the test.
#pragma once

#include <vector>

#include "layout/LayoutFixture.h"
#include "layout/NvCalcPools.h"
#include "layout/NvPaginate.h"
#include "model/score/NvStaff.h"

namespace nv::test {

class PlacementFixture : public LayoutFixture
{
protected:
  static constexpr int kPageWidth = 4000;
  static constexpr int kPageHeight = 6000;
  static constexpr int kLength = 512;

  PlacementFixture() : Run(Score)
  {
    Part = &AddPart(1, 8);
    Staff = Part->GetStaff(0);
    Page = &Score.LayoutPools().PageRecord(Score, 0);
    Page->Reset();
    Run.Page = Page;
    Run.Piece = Piece;
    Run.PageWidthUnits = kPageWidth;
    Run.PageHeightUnits = kPageHeight;
    Run.LineSpace = 15.875;
    Run.Interval = 100.0;
    Run.StaffSpace = 48;
    Run.TabStaffSpace = 64;
  }

  // A system with a staff line per staff of the part, the first one's top at
  // Top, and columns of the
  // given widths from x = Left on, for measures First, First + 1, ...
  TNvCalcSystem &AddSystem(int Top, const std::vector<int> &Widths, int First = 0, int Left = 200)
  {
    TNvCalcSystem &System = Page->Systems.Take();
    Run.System = &System;
    System.Page = Page;
    System.Piece = Piece;
    System.FirstColumn = static_cast<uint16_t>(First);
    System.Parts.Reset(1);
    System.Parts.Items(0)->Part = Part;
    System.FirstLine = System.LastLine = static_cast<uint16_t>(Page->Lines.Count());
    System.Parts.Items(0)->FirstLine = System.Parts.Items(0)->LastLine = System.FirstLine;
    // One line per staff of the part, 400 apart.
    for (int S = 0; S < Part->StaffCount(); ++S) {
      TNvCalcLine &Line = Page->Lines.Take();
      Line.Page = Page;
      Line.System = &System;
      Line.Staff = Part->GetStaff(S);
      Line.PageIndex = static_cast<uint16_t>(Page->Lines.Count() - 1);
      Line.TopY = Line.InnerTop = Top + 400 * S;
      Line.BottomY = Line.InnerBottom = Top + 400 * S + 192;
      Line.Flags = kLineVisible;
      Line.SystemPart = System.Parts.Items(0);
      System.LastLine = System.Parts.Items(0)->LastLine = Line.PageIndex;
    }
    int X = Left;
    for (size_t I = 0; I < Widths.size(); ++I) {
      TNvCalcColumn &C = Col(First + static_cast<int>(I));
      C.Reset();
      C.StartParts(1);
      C.Parts.Items(0)->Staves.Reset(Part->StaffCount());
      C.MeasureIndex = static_cast<uint16_t>(First + static_cast<int>(I));
      C.StartTick = C.MeasureIndex * kLength;
      C.Length = kLength;
      C.PrepareTicks(kLength);
      for (int T = 0; T <= kLength; ++T)
        C.SetTickX(T, T);
      C.LeftX = X;
      C.Width = Widths[I];
      C.RightX = X + Widths[I];
      C.System = &System;
      X += Widths[I];
      System.Columns.push_back(&C);
    }
    System.LeftX = Left;
    System.RightX = X;
    for (int I = System.FirstLine; I <= System.LastLine; ++I) {
      Page->Lines.Items(I)->LeftX = Left;
      Page->Lines.Items(I)->RightX = X;
    }
    return System;
  }

  TNvCalcColumn &Col(int Index) { return Score.LayoutPools().ColumnRecord(*Piece, Index); }

  // A symbol record of Item in Column on staff StaffIndex with relative
  // bounds (left, top, width, bottom) and tick.
  TNvCalcItem &Record(TNvCalcColumn &Column, TNvItem *Item, TRect Bounds, int Tick = 0,
                      int StaffIndex = 0)
  {
    TNvCalcItem &R = Column.Records.Take(Item, Part->GetStaff(StaffIndex), StaffIndex, true);
    R.Bounds = Bounds;
    R.Tick = Tick;
    if (Item)
      ChainCalcItem(*Item, R);
    return R;
  }

  TNvMark &MeasureMark(int Measure, uint8_t Type, int Tick, int Value = 0, int Kind = 0)
  {
    auto *Mark = dynamic_cast<TNvMark *>(CreateItemOfKind(Type, Part->GetMeasure(Measure)));
    Mark->SetStart(static_cast<uint16_t>(Tick));
    Mark->SetValue(static_cast<uint16_t>(Value));
    Mark->SetKind(static_cast<uint8_t>(Kind));
    return *Mark;
  }

  TNvPaginationRun Run;
  TNvPart *Part = nullptr;
  TNvStaff *Staff = nullptr;
  TNvCalcPage *Page = nullptr;
};

} // namespace nv::test
