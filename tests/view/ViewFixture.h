// A score view on a form, attached to a score whose page records are made
// in code (no pagination), for the view tests. The view records every
// invalidation it makes.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "model/NvPage.h"
#include "model/NvRoutins.h"
#include "model/NvScore.h"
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
    for (int I = 0; I < Count; ++I)
      Score.LayoutPools().PageRecord(Score, I).PageIndex = static_cast<uint16_t>(I);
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

  TNvScore Score;
  TWinControl Form{nullptr};
  TRecordingView *View = nullptr;
};

} // namespace nv::test
