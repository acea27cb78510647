// The floating second window: docking and closing go to the tab that owns
// its view; its place is remembered.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/documents/SecondWindow.h"
#include "components/skins/KaFormDesigner.h"
#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/rtl/Settings.h"
#include "support/TempDir.h"

namespace nv {
namespace {

struct TFakeTab : INvSecondViewHost
{
  void MoveSecondViewLast(TNvWindow *View) override { Calls.push_back("last " + Name(View)); }
  void SetAttachedEditors(bool Value) override
  {
    Calls.push_back(std::string("attached ") + (Value ? "on" : "off"));
  }
  void SecondViewClosed(TNvWindow *View) override { Calls.push_back("closed " + Name(View)); }
  static std::string Name(TNvWindow *View) { return View ? "view" : "none"; }
  std::vector<std::string> Calls;
};

class SecondWindowTest : public ::testing::Test
{
protected:
  SecondWindowTest() { Application(); }
  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  TFakeTab Tab;
  // Stands for the hosted view: the window only hands the pointer on.
  TNvWindow *View = reinterpret_cast<TNvWindow *>(&Tab);
};

TEST_F(SecondWindowTest, TheDockButtonDocksThisWindowsView)
{
  std::unique_ptr<TFWindow> Form(CreateForm<TFWindow>(nullptr, &Store));
  EXPECT_EQ(Form->Caption(), "Second window");
  Form->SetHost(&Tab, View);
  TKaFormDesigner *Look = Form->Look();
  ASSERT_NE(Look, nullptr);
  ASSERT_GT(Look->Buttons().Count(), 1);
  // Button 1 is the docking one. The view must be moved last before the editors are attached, so
  // the order of the calls counts.
  Look->Buttons().Items(1)->OnClick(nullptr);
  EXPECT_EQ(Tab.Calls, (std::vector<std::string>{"last view", "attached on"}));
  EXPECT_EQ(Form->PWindow->Top(), Form->ClientHeight() - 16)
      << "the zoom buttons stay at the bottom";
}

TEST_F(SecondWindowTest, ClosingTellsTheTabAndThePlaceIsKept)
{
  {
    // The inner scope destroys the first window before the second one reads the store.
    std::unique_ptr<TFWindow> Form(CreateForm<TFWindow>(nullptr, &Store));
    Form->SetHost(&Tab, View);
    Form->Show();
    // Only the left edge is out of reach: -5000 comes back as 0, and the other three numbers
    // return unchanged.
    Form->SetBounds(-5000, 70, 500, 300);
    Form->Close();
    EXPECT_EQ(Tab.Calls, (std::vector<std::string>{"closed view"}));
  }
  std::unique_ptr<TFWindow> Again(CreateForm<TFWindow>(nullptr, &Store));
  EXPECT_EQ(Again->Left(), 0) << "pushed off the screen's left";
  EXPECT_EQ(Again->Top(), 70);
  EXPECT_EQ(Again->Width(), 500);
  EXPECT_EQ(Again->Height(), 300);
}

} // namespace
} // namespace nv
