// The print preview: page steps, its settings, and the window on a real
// score.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/dialogs/ModalAnswer.h"
#include "app/dialogs/PreviewModule.h"
#include "app/documents/FileEditor.h"
#include "app/main/NameTables.h"
#include "app/main/ProgramModule.h"
#include "app/main/ProgramTestStart.h"
#include "components/controls/KaCharButton.h"
#include "components/menus/KaMenu.h"
#include "components/menus/KaMenuItem.h"
#include "components/skins/KaFormDesigner.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Keys.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Settings.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "view/NvWindow.h"

namespace nv {
namespace {

// Checks the print preview at three levels: the page arithmetic alone, the window's title buttons,
// and a whole session on a score opened in the main window. The session runs inside a ModalAnswer
// callback, which the preview command calls in place of waiting for a user. What the callback
// gathers is compared after the command returns, together with the settings the preview stored.
TEST(PreviewStepTest, StepsFollowTheSheetsPerRowAndTheBooklet)
{
  struct Row
  {
    TPreviewStep Step;
    int Active, Pages, PerRow;
    bool Book;
    int Page;
  };
  // Pages count from 0 and a step lands on the first page of a row. With 5 pages, two a row, rows
  // start at 0, 2 and 4, so the last is 4; with 4 pages it is 2. As a booklet the steps go by even
  // pages even at one per row: 3 goes back to 2, and 2 to 0. No pages at all gives 0, not -1.
  const Row Rows[] = {
      {psLast, 0, 5, 2, false, 4}, {psNext, 0, 5, 2, false, 2},  {psNext, 2, 5, 2, false, 4},
      {psPrev, 4, 5, 2, false, 2}, {psFirst, 4, 5, 2, false, 0}, {psLast, 0, 4, 2, false, 2},
      {psNext, 0, 4, 1, true, 2},  {psNext, 2, 4, 1, true, 4}, // the view clamps it to 3
      {psPrev, 3, 4, 1, true, 2},  {psPrev, 2, 4, 1, true, 0},   {psLast, 0, 1, 1, false, 0},
      {psLast, 0, 0, 1, false, 0},
  };
  for (const Row &R : Rows)
    EXPECT_EQ(PreviewStepPage(R.Step, R.Active, R.Pages, R.PerRow, R.Book), R.Page)
        << R.Step << " from " << R.Active << " of " << R.Pages << " by " << R.PerRow;
}

class PreviewModuleTest : public testing::Test
{
protected:
  // The answer is kept outside the test and its callback refers to the test body's locals, so it
  // must be cleared here, also when a failed assertion ended the body early.
  void TearDown() override
  {
    ModalAnswer<TFPreviewModule>() = {};
    ResetNameTables();
  }
  std::unique_ptr<TFProgramModule> Make() { return test::MakeProgramModule(Store, Notices); }
  // Declared before Store, so the folder exists first and goes last.
  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  std::vector<std::string> Notices;
};

TEST_F(PreviewModuleTest, ThePreviewHasTheMainWindowsLookWithoutItsMinimiseButton)
{
  std::unique_ptr<TFPreviewModule> P(CreateForm<TFPreviewModule>(nullptr, Store, 640, 480));
  TKaFormDesigner *Look = nullptr;
  for (int I = 0; I < P->ComponentCount() && !Look; ++I)
    Look = dynamic_cast<TKaFormDesigner *>(P->Components(I));
  ASSERT_NE(Look, nullptr);
  P->Show();
  Application().ProcessMessages();
  std::vector<TKaButtonStyle> Shown;
  for (int I = 0; I < Look->Buttons().Count(); ++I) {
    TKaFormButton *B = Look->Buttons().Items(I);
    EXPECT_EQ(B->Visible(), I != 1) << I;
    // IsShown depends on the window state as well, so the shown buttons are gathered apart from
    // the Visible flags and compared in their order.
    if (B->IsShown(P->WindowState()))
      Shown.push_back(B->Style());
  }
  EXPECT_EQ(Shown,
            (std::vector<TKaButtonStyle>{TKaButtonStyle::bsClose, TKaButtonStyle::bsMaximized}));
}

TEST_F(PreviewModuleTest, ThePreviewStepsThroughTheDocumentsPages)
{
  const std::string Corpus = test::CorpusDir();
  const std::string File = Corpus + "/musicxml-suite/52a-PageLayout.xml";
  if (Corpus.empty() || !std::filesystem::exists(File))
    GTEST_SKIP() << "no corpus";
  auto Main = Make();
  Main->Show();
  Main->OpenDocument(File, false);
  ASSERT_TRUE(Notices.empty()) << Notices.front();
  TNvScore *Score = Main->ActiveScore();
  ASSERT_NE(Score, nullptr);
  std::vector<int> Pages;
  bool FirstUse = false;
  // Runs during the Execute call on APreview below. FirstUse and Pages carry its results out; they
  // start as false and empty, so the checks after the call also fail if the preview never opened.
  ModalAnswer<TFPreviewModule>() = [&](TFPreviewModule &P) {
    P.Show();
    Application().ProcessMessages();
    FirstUse = P.Width() == Main->Width() && P.CBOnePage->Down() && P.CBScale->ItemIndex() == 1 &&
               !P.APrint->Enabled();
    // The page buttons and Print are pictures of the main window's list,
    // their commands' captions the hints; the sheet buttons are pictures too.
    EXPECT_EQ(P.MMPreview->Images(), Main->ILProgram);
    for (const auto &[Name, Hint] : {std::pair{"MIFirstPage", "First page"},
                                     {"MIPrevPage", "Previous page"},
                                     {"MINextPage", "Next page"},
                                     {"MILastPage", "Last page"},
                                     {"MIPrint", "Print"}}) {
      TKaMenuItem *Item = P.MMPreview->Item()->Find(Name);
      // The callback returns a value, so ASSERT_NE, which returns nothing, cannot be used here;
      // the test for null below guards the item instead.
      EXPECT_NE(Item, nullptr) << Name;
      if (!Item)
        continue;
      EXPECT_EQ(Item->Caption(), "") << Name;
      EXPECT_EQ(Item->Hint(), Hint) << Name;
      EXPECT_GE(Item->Image(), 0) << Name;
    }
    EXPECT_LE(P.MMPreview->Height(), 32); // one row of buttons
    for (TKaCharButton *B : {P.CBOnePage, P.CBTwoPage}) {
      EXPECT_EQ(B->Caption(), "");
      EXPECT_EQ(B->Glyph().Width(), 16);
    }
    TNvWindow &V = *P.NvPreview;
    EXPECT_EQ(V.Score(), Score);
    EXPECT_FALSE(P.AFirst->Enabled());
    // Takes one step more than there are pages, noting the page before each step. Three pages give
    // 0, 1, 2, 2: the last entry shows that Next stays on the final page.
    for (int I = 0; I < Score->PageCount + 1; ++I) {
      Pages.push_back(V.Cursor().Page);
      P.ANext->Execute();
    }
    EXPECT_FALSE(P.ANext->Enabled());
    EXPECT_FALSE(P.ALast->Enabled());
    EXPECT_EQ(P.APrev->Enabled(), Score->PageCount > 1);
    // Page and scale commands give the keys back to the view.
    for (TAction *Command : {P.AFirst, P.ALast}) {
      // The focus is moved away first, or the command would have nothing to give back.
      P.CBScale->SetFocus();
      EXPECT_FALSE(V.Focused());
      Command->Execute();
      EXPECT_TRUE(V.Focused());
    }
    P.CBScale->SetFocus();
    P.CBScaleChange();
    EXPECT_TRUE(V.Focused());
    // Keypad plus and minus zoom by 25 within what the view allows.
    V.SetZoom(975);
    std::uint16_t Key = VK_ADD;
    P.FormKeyDown(Key, {});
    EXPECT_EQ(V.Zoom(), 975);
    V.SetZoom(25);
    Key = VK_SUBTRACT;
    P.FormKeyDown(Key, {});
    EXPECT_EQ(V.Zoom(), 25);
    P.CBScale->SetItemIndex(5);
    P.CBScaleChange();
    EXPECT_EQ(V.Zoom(), 150);
    P.CBTwoPage->SetDown(true); // as a click on "Double sheet" does
    P.SetSheetsPerRow(2);
    EXPECT_EQ(V.PagePerHorz(), 2);
    // The scale list was at 5 for 150; changing the sheets per row puts it back to 1.
    EXPECT_EQ(P.CBScale->ItemIndex(), 1);
    Application().ProcessMessages();
    TBitmap Shot;
    GrabFromScreen(P, Shot);
    Shot.SaveToFile("program_preview.png");
    return mrCancel;
  };
  Main->Action("APreview")->Execute();
  EXPECT_TRUE(FirstUse);
  ASSERT_FALSE(Pages.empty());
  std::vector<int> Expected;
  for (int I = 0; I < Score->PageCount; ++I)
    Expected.push_back(I);
  Expected.push_back(Score->PageCount - 1);
  EXPECT_EQ(Pages, Expected);
  // The preview let go of the score; two sheets a row are remembered.
  EXPECT_EQ(Score->WindowCount(), 1);
  // False stands for two sheets a row. The default passed is true, so a value that was never
  // written fails the check. Both settings are kept although the dialog ended with mrCancel.
  EXPECT_FALSE(ReadRegBool("FPreviewModule", "PageCount", true, Store));
  EXPECT_FALSE(ReadRegString("FPreviewModule", "Bounds", "", Store).empty());
}

} // namespace
} // namespace nv
