// The page chooser's grid of page buttons and the volume pop-up's reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/documents/ChoosePage.h"
#include "app/documents/VolumeBalance.h"
#include "components/controls/KaCharButton.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Application.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/StdCtrls.h"
#include "support/RealWindow.h"
#include "support/TestPaths.h"

namespace nv {
namespace {

// Drives two small pop-up forms through their setters and controls, then checks the geometry,
// button states and reports that come back. Application() is called before the forms are made. The
// chooser passes its page index to OnPageChosen, counted from zero, while the volume form passes a
// number to OnValueChange, with -1 for not set. Forms are made without an owner, so a test either
// deletes its form or closes it and runs ProcessMessages, which frees it.
TEST(ChoosePage, TheGridSizesToThePageCount)
{
  Application();
  const struct
  {
    // Width is columns * 23 + 8 and height is rows * 15 + 10. So 39 pages in rows of 12 give 4
    // rows, 284 by 70, and 40 pages switch to rows of 24, giving 560 by 40.
    int Pages, Width, Height, PerRow;
  } Cases[] = {{39, 284, 70, 12}, {40, 560, 40, 24}, {1, 31, 25, 12}, {12, 284, 25, 12}};
  for (const auto &C : Cases) {
    TFChoosePage *Form = CreateForm<TFChoosePage>(nullptr);
    Form->SetPage(2);
    Form->SetPageCount(C.Pages);
    EXPECT_EQ(Form->Width(), C.Width) << C.Pages;
    EXPECT_EQ(Form->Height(), C.Height) << C.Pages;
    ASSERT_EQ(int(Form->Buttons().size()), C.Pages);
    const TKaCharButton &Last = *Form->Buttons().back();
    EXPECT_EQ(Last.Caption(), std::to_string(C.Pages));
    // The step of 23 by 15 is one less than the button size, so neighbours share an edge. Button
    // 39 has index 38: column 2, left 46, and row 3, top 45.
    EXPECT_EQ(Last.Left(), ((C.Pages - 1) % C.PerRow) * 23);
    EXPECT_EQ(Last.Top(), ((C.Pages - 1) / C.PerRow) * 15);
    EXPECT_EQ(Last.Width(), 24);
    EXPECT_EQ(Last.Height(), 16);
    // Index 2 needs at least three buttons; the case with one page has none to be down.
    if (C.Pages > 2) {
      EXPECT_TRUE(Form->Buttons()[2]->Down()) << "the chosen page is down";
    }
    delete Form;
  }
}

TEST(ChoosePage, FewerPagesFreeTheirButtonsAndAClickChoosesAPage)
{
  Application();
  TFChoosePage *Form = CreateForm<TFChoosePage>(nullptr);
  EXPECT_TRUE(Form->Buttons().empty()) << "a count of 0 shows no buttons";
  Form->SetPageCount(30);
  Form->SetPageCount(5);
  EXPECT_EQ(Form->Buttons().size(), 5u);
  EXPECT_EQ(Form->Width(), 5 * 23 + 8);
  int Chosen = -1;
  Form->OnPageChosen = [&](TFChoosePage &P) { Chosen = P.GetPage(); };
  Form->Show();
  Form->ButtonClick(*Form->Buttons()[3]);
  EXPECT_EQ(Chosen, 3);
  Application().ProcessMessages(); // the closed chooser frees itself
}

TEST(VolumeBalance, ReportsEveryMoveAndAClearedBoxAsNotSet)
{
  Application();
  TFVolumeBalance *Form = CreateForm<TFVolumeBalance>(nullptr);
  std::vector<int> Reports;
  Form->OnValueChange = [&](TFVolumeBalance &, int V) { Reports.push_back(V); };
  Form->SetValue(-1);
  // Not set parks the bar at 63; only the cleared box tells it from a real 63.
  EXPECT_EQ(Form->TBValue->Position(), 63);
  EXPECT_FALSE(Form->CBLock->Checked());
  EXPECT_EQ(Form->GetValue(), -1);
  EXPECT_TRUE(Reports.empty()) << "setting reports nothing";
  Form->TBValue->SetPosition(90);
  EXPECT_TRUE(Form->CBLock->Checked()) << "moving the bar checks the box";
  Form->CBLock->SetChecked(false);
  // Moving the bar also checks the box, yet that adds no second report.
  EXPECT_EQ(Reports, (std::vector<int>{90, -1}));
  Form->SetValue(20);
  EXPECT_TRUE(Form->CBLock->Checked());
  EXPECT_EQ(Form->GetValue(), 20);
  EXPECT_EQ(Form->ClientWidth(), 86);
  delete Form;
}

// For a look at build/test/popup_pages.png and popup_volume.png.
TEST(PopupPictures, ShownInARealWindow)
{
  if (const std::string Why = test::NoRealWindow(); !Why.empty())
    GTEST_SKIP() << Why;
  // Each frees itself when it loses the focus or closes.
  TFChoosePage *Pages = CreateForm<TFChoosePage>(nullptr);
  Pages->SetPage(16);
  Pages->SetPageCount(39);
  Pages->SetLeft(60);
  Pages->SetTop(60);
  EXPECT_TRUE(test::SaveScreenshot(*Pages, "popup_pages.png"));
  Pages->Close();
  Application().ProcessMessages();
  TFVolumeBalance *Volume = CreateForm<TFVolumeBalance>(nullptr);
  Volume->SetValue(100);
  Volume->SetLeft(60);
  Volume->SetTop(60);
  EXPECT_TRUE(test::SaveScreenshot(*Volume, "popup_volume.png"));
  Volume->Close();
  Application().ProcessMessages();
}

} // namespace
} // namespace nv
