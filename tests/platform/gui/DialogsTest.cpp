#include <gtest/gtest.h>

#include "platform/graphics/Printer.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Timer.h"

#include <memory>

#include <string>
#include <vector>

namespace nv {
namespace {

TEST(Filters, SplitIntoDescriptionsAndPatterns)
{
  using E = TFilterEntry;
  struct TCase
  {
    const char *Filter;
    std::vector<E> Expected;
  };
  for (const TCase &C :
       {TCase{"Scores|*.sfd;*.mid;*.midi;*.kar|All files|*.*",
              {E{"Scores", {"*.sfd", "*.mid", "*.midi", "*.kar"}}, E{"All files", {"*.*"}}}},
        TCase{"MIDI|*.mid", {E{"MIDI", {"*.mid"}}}},
        TCase{"Scores| *.sfd ; ;*.mid|Broken", {E{"Scores", {"*.sfd", "*.mid"}}}},
        TCase{"Nothing|", {}}, TCase{"", {}}, TCase{"|*.x", {E{"", {"*.x"}}}}}) {
    EXPECT_EQ(ParseFilter(C.Filter), C.Expected) << C.Filter;
  }
}

// A toolkit dialog belongs to the innermost modal form, else to the main
// form: never to the active window as such, which may be a panel that frees
// itself once the dialog takes the focus. Should its parent go all the same,
// its loop ends cleanly.
TEST(ToolkitDialogs, BelongToAWindowThatOutlivesTheirLoopAndEndCleanlyWhenItGoes)
{
  auto *Main = CreateForm<TForm>(nullptr);
  std::unique_ptr<TForm> Panel(CreateForm<TForm>(nullptr));
  Application().SetMainForm(Main);
  Main->Show();
  Panel->Show();
  ActivateWindow(*Panel);
  EXPECT_EQ(DialogOwnerForm(), Main);
  std::unique_ptr<TForm> Modal(CreateForm<TForm>(nullptr));
  TCustomForm *InModal = nullptr;
  TTimer Ticker(nullptr);
  Ticker.SetInterval(1);
  Ticker.OnTimer = [&](TObject *) {
    Ticker.SetEnabled(false);
    InModal = DialogOwnerForm();
    Modal->SetModalResult(mrOk);
  };
  Modal->ShowModal();
  EXPECT_EQ(InModal, Modal.get());
  EXPECT_EQ(DialogOwnerForm(), Main);
  EXPECT_EQ(RunToolkitDialog(5), TDialogEnd::Accepted);
  // The window it belongs to goes while it runs: the loop ends, nothing
  // is freed twice.
  Ticker.OnTimer = [&](TObject *) {
    Ticker.SetEnabled(false);
    delete Main;
  };
  Ticker.SetEnabled(true);
  EXPECT_EQ(RunToolkitDialog(-1), TDialogEnd::Gone);
  EXPECT_EQ(Application().MainForm(), nullptr);
}

struct OpenDialog : testing::Test
{
  void TearDown() override { SetOpenDialogHook(nullptr); }
};

TEST_F(OpenDialog, ReturnsTheFilesItsHookChoosesAndKeepsOneWithoutMultipleSelection)
{
  TOpenDialog Dialog(nullptr);
  Dialog.SetFilter("Scores|*.sfd;*.mid");
  Dialog.SetInitialDir("/music");
  std::string SeenFilter, SeenDir;
  std::vector<std::string> Answer = {"/music/a.sfd", "/music/b.mid"};
  SetOpenDialogHook([&](const TOpenDialog &D, std::vector<std::string> &Files) {
    SeenFilter = D.Filter();
    SeenDir = D.InitialDir();
    Files = Answer;
    return true;
  });
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(SeenFilter, "Scores|*.sfd;*.mid");
  EXPECT_EQ(SeenDir, "/music");
  EXPECT_EQ(Dialog.Files().Count(), 1);
  EXPECT_EQ(Dialog.FileName(), "/music/a.sfd");
  Dialog.SetOptions(Dialog.Options().Include(ofAllowMultiSelect));
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.Files().Count(), 2);
  EXPECT_EQ(Dialog.Files().Strings(1), "/music/b.mid");
  // A cancel, or a confirm with nothing, leaves the last choice.
  SetOpenDialogHook([](const TOpenDialog &, std::vector<std::string> &) { return false; });
  EXPECT_FALSE(Dialog.Execute());
  SetOpenDialogHook([](const TOpenDialog &, std::vector<std::string> &) { return true; });
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(Dialog.Files().Count(), 2);
}

TEST_F(OpenDialog, WithoutAHookAndWithoutADisplayItIsCancelledAtOnce)
{
  TOpenDialog Dialog(nullptr);
  EXPECT_FALSE(Dialog.Execute()); // the offscreen test run: nobody to answer
  TPrintDialog Print(nullptr);
  EXPECT_FALSE(Print.Execute());
}

TEST(PrintDialog, HandsTheChosenRangeCopiesAndCollationOn)
{
  TPrintDialog Dialog(nullptr);
  Dialog.SetMinPage(1);
  Dialog.SetMaxPage(5);
  Dialog.SetToPage(5);
  SetPrintDialogHook([](TPrintDialog &D) {
    EXPECT_EQ(D.MaxPage(), 5);
    D.SetPrintRange(prPageNums);
    D.SetFromPage(0); // outside the pages: kept within them
    D.SetToPage(9);
    D.SetCopies(3);
    D.SetCollate(true);
    return true;
  });
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.PrintRange(), prPageNums);
  EXPECT_EQ(Dialog.FromPage(), 1);
  EXPECT_EQ(Dialog.ToPage(), 5);
  EXPECT_EQ(Printer().Copies(), 3);
  SetPrintDialogHook([](TPrintDialog &D) {
    D.SetCopies(0);
    return false; // cancelled: printing does not go ahead
  });
  EXPECT_FALSE(Dialog.Execute());
  SetPrintDialogHook(nullptr);
  Printer().SetCopies(1, false);
}

} // namespace
} // namespace nv
