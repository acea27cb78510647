// The dialogs shown in a real window, for a look at the screenshots
// (build/test/dialog_*.png).
#include <gtest/gtest.h>

#include <memory>

#include "app/dialogs/ChooseTembr.h"
#include "app/dialogs/Statistic.h"
#include "components/grids/KaPropertyView.h"
#include "components/text/KaLanguage.h"
#include "platform/gui/Application.h"
#include "platform/rtl/Settings.h"
#include "support/MeasureBuilder.h"
#include "support/RealWindow.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace nv {
namespace {

// Fills the instrument chooser and the statistics dialog with sample data and saves a picture of
// each, skipping with the reason where no real window can be had. The language is loaded before
// either dialog is created. The builder is declared before the statistics dialog, so the score
// outlives the form that holds it.
TEST(DialogPictures, ShownInARealWindow)
{
  if (const std::string Why = test::NoRealWindow(); !Why.empty())
    GTEST_SKIP() << Why;
  TKaLanguage Language(nullptr);
  Language.SetFileBase(test::ProgramDir() + "/NotavioPressa");
  ASSERT_TRUE(Language.LoadLanguage("ENU"));
  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};

  std::unique_ptr<TFChooseTembr> Chooser(CreateForm<TFChooseTembr>(nullptr, &Store));
  Chooser->SetBounds(40, 40, Chooser->Width(), Chooser->Height());
  Chooser->SetProgram(33);
  Chooser->SetBank(0x8185);
  // Adding the row after the program is chosen also puts the moved selection in the picture.
  Chooser->SetNoneEntry(true);
  EXPECT_TRUE(test::SaveScreenshot(*Chooser, "dialog_instruments.png"));
  Chooser->Hide();

  test::MeasureBuilder B{{1}, 4};
  B.Piece().BuiltColumns = 4;
  // N % 4 deals seven notes over four measures: two each in the first three and one in the last.
  for (int N = 0; N < 7; ++N)
    B.AddNote(0, 128, test::MakePitch(5, N), 0, 0, N % 4);
  B.AddRest(0, 512, 0, 0, 3);
  std::unique_ptr<TFStatistic> Statistic(CreateForm<TFStatistic>(nullptr));
  Statistic->SetScore(&B.Score());
  EXPECT_TRUE(test::SaveScreenshot(*Statistic, "dialog_statistic.png"));
}

} // namespace
} // namespace nv
