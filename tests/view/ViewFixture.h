// A score view on a form, attached to a score whose page records are made
// in code (no pagination), for the view tests. The view records every
// invalidation it makes.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "model/NvRoutins.h"
#include "model/score/NvPage.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/gui/Application.h"
#include "platform/gui/Controls.h"
#include "view/NvWindow.h"

namespace nv::test {

// A view that keeps the rectangles it invalidates.
class TRecordingView : public TNvWindow
{
public:
  using TNvWindow::TNvWindow;
  struct TInvalidation
  {
    TRect Rect;
    bool Erase;
  };
  std::vector<TInvalidation> Invalidations;
  // Playing without a playback thread: what the view does while it plays.
  void PretendPlaying(bool Value) { FPlaying = Value; }
  int Count(const TRect &Rect) const
  {
    int N = 0;
    for (const TInvalidation &I : Invalidations)
      N += I.Rect == Rect;
    return N;
  }

protected:
  void InvalidateArea(const TRect &Rect, bool Erase) override
  {
    Invalidations.push_back({Rect, Erase});
    TNvWindow::InvalidateArea(Rect, Erase);
  }
};

class ViewFixture : public ::testing::Test
{
protected:
  // Page 400 x 500 pixels at 96 dpi and zoom 100.
  static constexpr int PageW = 400;
  static constexpr int PageH = 500;

  ViewFixture()
  {
    Application();
    SetScreenPixelsPerInch(96);
    TNvPage &Page = Score.Page();
    Page.SetPaperSize(TNvPaperSize::Custom);
    Page.SetTempMetrix(rmPixels);
    Page.SetWidth(PageW);
    Page.SetHeight(PageH);
    Page.RestoreMetrix();
    Form.SetBounds(0, 0, 800, 600);
    View = new TRecordingView(&Form);
    View->SetParent(&Form);
    View->SetBounds(0, 0, 800, 600);
  }

  // Count page records; with a view attached, the layout's end-of-pagination
  // calls follow.
  void MakePages(int Count)
  {
    for (int I = 0; I < Count; ++I) {
      TNvCalcPage &Page = Score.LayoutPools().PageRecord(Score, I);
      Page.PageIndex = static_cast<uint16_t>(I);
      // A page that the test gives no system is a page without music.
      Page.NoMusic = Page.Systems.Count() == 0 ? 1 : 0;
    }
    Score.PageCount = Count;
    if (View->Score()) {
      View->RebuildPageList();
      Score.UpdateScrollBars();
    }
  }

  // Pages first, then attach.
  void Attach(int Pages)
  {
    MakePages(Pages);
    View->SetScore(&Score);
    View->Invalidations.clear();
  }

  // A piece with one part of Staves staves (a voice each) and one measure,
  // laid out once as built; then page 0's records are emptied for the
  // test's own, and its one system is answered.
  TNvCalcSystem &MakeOwnSystem(int Staves)
  {
    Score.BeginUpdate();
    TNvPiece *Piece = Score.AddPiece();
    TNvPart *Part = Piece->AddPart();
    for (int S = 0; S < Staves; ++S)
      Part->AddStaff()->AddVoice();
    Part->AddMeasure();
    Score.EndUpdate();
    TNvCalcPage &Page = Score.LayoutPools().PageRecord(Score, 0);
    Page.Reset();
    Score.PageCount = 1;
    TNvCalcSystem &System = Page.Systems.Take();
    System.Piece = Piece;
    System.Parts.Take().FirstLine = 0;
    return System;
  }

  // One measure column on page 0 with one system and one staff line: the
  // cursor's caret stands at x = 100 pixels of the page (zoom 100), the
  // staff from y = 200 to 250.
  TNvCalcColumn &MakeCursorColumn()
  {
    TNvCalcSystem &System = MakeOwnSystem(1);
    TNvPiece *Piece = System.Piece;
    TNvStaff *Staff = Piece->GetPart(0)->GetStaff(0);
    TNvCalcPage &Page = Score.LayoutPools().PageRecord(Score, 0);
    System.TopY = 1600;
    System.BottomY = 2400;
    TNvCalcLine &Line = Page.Lines.Take();
    Line.Staff = Staff;
    Line.System = &System;
    Line.TopY = 1600;
    Line.BottomY = 2000;
    TNvCalcColumn &Column = Score.LayoutPools().ColumnRecord(*Piece, 0);
    Column.Reset();
    Column.System = &System;
    Column.Length = 64;
    Column.LeftX = 824; // 103 pixels: the caret stands 3 to its left
    Column.PrepareTicks(64);
    Piece->BuiltColumns = 1;
    Piece->PlacedColumns = 1;
    System.Columns.push_back(&Column);
    return Column;
  }

  TNvScore Score;
  TWinControl Form{nullptr};
  TRecordingView *View = nullptr;
};

} // namespace nv::test
