/*
 * Checks how a TDockLink moves a form's client panel between the form and a page supplied by an
 * IDockPageHost, and how BeginDockDrag turns a mouse gesture into OnEndDock. The fixture builds a
 * main form, a bottom panel, a page host on that panel and a tool form, then links them; the page
 * must be registered before Dock is called, since a form without one is not docked. The host's log
 * and the link's two events record the order of the steps. In the drag test the bottom panel
 * receives the mouse while OnEndDock belongs to the tool form and gets screen coordinates.
 */
#include <gtest/gtest.h>

#include "platform/gui/Application.h"
#include "platform/gui/Docking.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestHooks.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nv {
namespace {

// The least a notebook does for docking: a page per tool form, shown when
// its panel is docked.
class TPageHost : public IDockPageHost
{
public:
  explicit TPageHost(TWinControl &Parent) : FParent(Parent) {}
  TPanel *AddPage(const TCustomForm &Form)
  {
    auto *Page = new TPanel(&FParent);
    Page->SetParent(&FParent);
    Page->SetAlign(alClient);
    Page->SetBevelOuter(bvNone);
    Page->SetVisible(false);
    // Keyed by the form's address, so a second call for the same form would make another panel and
    // replace this entry.
    FPages[&Form] = Page;
    return Page;
  }
  TWinControl *DockPageOf(const TCustomForm &Form) override
  {
    const auto It = FPages.find(&Form);
    // A form that was never given a page yields nullptr, and the link's Dock then answers false.
    return It == FPages.end() ? nullptr : It->second;
  }
  void ShowDockPage(TWinControl &Page, bool Show) override
  {
    Page.SetVisible(Show);
    Log.push_back(Show ? "show page" : "hide page");
  }
  std::vector<std::string> Log;

private:
  TWinControl &FParent;
  std::map<const TCustomForm *, TPanel *> FPages;
};

class TFNavigator : public TForm
{
public:
  explicit TFNavigator(TComponent *AOwner) : TForm(AOwner)
  {
    SetBorderStyle(bsToolWindow);
    SetBounds(100, 100, 300, 80);
    PClient = new TPanel(this);
    PClient->SetName("PClient");
    PClient->SetParent(this);
    PClient->SetAlign(alClient);
  }
  TPanel *PClient;
};

struct Docking : testing::Test
{
  void SetUp() override
  {
    Main.reset(CreateForm<TForm>(nullptr));
    Main->SetBounds(0, 0, 500, 300);
    Tools = new TPanel(Main.get());
    Tools->SetParent(Main.get());
    Tools->SetAlign(alBottom);
    Tools->SetHeight(110);
    Host = std::make_unique<TPageHost>(*Tools);
    Navigator = CreateForm<TFNavigator>(Main.get());
    Page = Host->AddPage(*Navigator);
    Link = new TDockLink(*Navigator, *Navigator->PClient, *Host);
    Main->Show();
  }
  std::unique_ptr<TForm> Main;
  TPanel *Tools = nullptr;
  std::unique_ptr<TPageHost> Host;
  TFNavigator *Navigator = nullptr;
  TPanel *Page = nullptr;
  TDockLink *Link = nullptr;
};

TEST_F(Docking, APanelMovesIntoItsPageAndBackToItsFloatingForm)
{
  std::vector<std::string> Log;
  Link->OnDocked = [&](TObject *) { Log.push_back("docked"); };
  Link->OnFloated = [&](TObject *) { Log.push_back("floated"); };
  // Owned by the form but parented to the panel, so its Showing() tells whether the panel took its
  // controls along while the form itself is hidden.
  auto *Child = new TPanel(Navigator);
  Child->SetParent(Navigator->PClient);
  Navigator->Show();

  ASSERT_TRUE(Link->Dock());
  EXPECT_TRUE(Link->Docked());
  EXPECT_EQ(Navigator->PClient->Parent(), Page);
  EXPECT_EQ(Navigator->PClient->BoundsRect(), Page->ClientRect());
  EXPECT_FALSE(Navigator->Visible());
  EXPECT_TRUE(Page->Visible());
  EXPECT_EQ(Navigator->DragKind(), dkDock);
  EXPECT_TRUE(Child->Showing()); // the panel's own controls go along
  EXPECT_EQ(Navigator->FindComponent("PClient"), Navigator->PClient); // still the form's

  // Minimised while docked, so Float has to bring back wsNormal as well as show the form.
  Navigator->SetWindowState(TWindowState::wsMinimized);
  Link->Float();
  EXPECT_FALSE(Link->Docked());
  EXPECT_EQ(Navigator->PClient->Parent(), Navigator);
  EXPECT_TRUE(Navigator->Visible());
  EXPECT_EQ(Navigator->WindowState(), TWindowState::wsNormal);
  EXPECT_FALSE(Page->Visible());
  EXPECT_EQ(Navigator->DragKind(), dkDrag);
  EXPECT_EQ(Navigator->PClient->Width(), Navigator->ClientWidth());
  EXPECT_TRUE(Child->Showing());

  Link->Dock();
  // With false the panel still goes home and OnFloated still fires; only the showing of the form
  // is left out.
  Link->Float(false); // floating, but hidden
  EXPECT_FALSE(Navigator->Visible());
  EXPECT_EQ(Log, std::vector<std::string>({"docked", "floated", "docked", "floated"}));
  EXPECT_EQ(Host->Log,
            std::vector<std::string>({"show page", "hide page", "show page", "hide page"}));

  // A form without a page stays where it is.
  auto *Lonely = CreateForm<TFNavigator>(Main.get());
  TDockLink LonelyLink(*Lonely, *Lonely->PClient, *Host);
  EXPECT_FALSE(LonelyLink.Dock());
  EXPECT_EQ(Lonely->PClient->Parent(), Lonely);
}

TEST_F(Docking, ADragOutOfThePageEndsAtTheReleasePointOnceItPassedTheThreshold)
{
  Link->Dock();
  std::vector<TPoint> Ends;
  Navigator->OnEndDock = [&](TObject *Sender, TObject *Target, int X, int Y) {
    EXPECT_EQ(Sender, Navigator);
    EXPECT_EQ(Target, nullptr); // nothing takes the form
    Ends.push_back(TPoint{X, Y});
  };
  Tools->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int X, int Y) {
    BeginDockDrag(*Navigator, *Tools, Tools->ClientToScreen(TPoint{X, Y}), 40);
  };
  // Within the threshold: no drag.
  SendMouseDown(*Tools, mbLeft, {}, 10, 10);
  // 35 across and 30 down from the press: both stay under 40 although the straight-line distance
  // is about 46, so the threshold is taken per axis.
  SendMouseMove(*Tools, {ssLeft}, 45, 40);
  SendMouseUp(*Tools, mbLeft, {}, 45, 40);
  EXPECT_TRUE(Ends.empty());
  // Past it, even when the mouse comes back.
  SendMouseDown(*Tools, mbLeft, {}, 10, 10);
  // 50 down passes the threshold of 40 and starts the drag; the return to within 10 of the press
  // does not undo it.
  SendMouseMove(*Tools, {ssLeft}, 10, 60);
  SendMouseMove(*Tools, {ssLeft}, 20, 20);
  SendMouseUp(*Tools, mbLeft, {}, 20, 20);
  ASSERT_EQ(Ends.size(), 1u);
  EXPECT_EQ(Ends[0], Tools->ClientToScreen(TPoint{20, 20}));
  // One press, one gesture: the next release alone ends nothing.
  SendMouseMove(*Tools, {ssLeft}, 100, 100);
  Tools->OnMouseDown = nullptr;
  SendMouseUp(*Tools, mbLeft, {}, 100, 100);
  EXPECT_EQ(Ends.size(), 1u);
  // The form's handler decides: here it floats the panel where it was dropped.
  Navigator->OnEndDock = [&](TObject *, TObject *, int X, int Y) {
    // Puts the form's left edge at the drop's X and its bottom edge at Y. The bounds are set
    // before Float shows the form, so it appears in its place at once.
    Navigator->SetBounds(X, Y - Navigator->Height(), Navigator->Width(), Navigator->Height());
    Link->Float();
  };
  Tools->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int X, int Y) {
    BeginDockDrag(*Navigator, *Tools, Tools->ClientToScreen(TPoint{X, Y}), 40);
  };
  SendMouseDown(*Tools, mbLeft, {}, 10, 10);
  SendMouseMove(*Tools, {ssLeft}, 200, 10);
  SendMouseUp(*Tools, mbLeft, {}, 200, 10);
  EXPECT_FALSE(Link->Docked());
  EXPECT_TRUE(Navigator->Visible());
  EXPECT_EQ(Navigator->Left(), Tools->ClientToScreen(TPoint{200, 10}).X);
}

} // namespace
} // namespace nv
