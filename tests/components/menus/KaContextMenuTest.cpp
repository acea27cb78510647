// Context menus: placement at the screen's edges, hover and keys in the
// pop-up, closing, scrolling sub-menus; and the pop-up list.
#include "components/menus/KaMenuPlacement.h"
#include "components/menus/KaPopupMenu.h"
#include "components/menus/MenuTestForms.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/ScrollBar.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace nv {
namespace {

using test::TMenuTestForm;

// Placement is pure arithmetic on a given screen size, so these cases need no window and do not
// depend on the real screen.
TEST(MenuPlacement, PopUpsStayOnTheScreen)
{
  const TSize Screen{1024, 768};
  struct AtPoint
  {
    TPoint At;
    bool DownRight;
    TSize Menu;
    TPoint Placed;
  };
  // A menu that reaches an edge moves by its own full width or height, not just as far as needed:
  // at 950, 950 + 120 passes 1024 and it goes to 830. The menu of height 720 would need a top of
  // 60 - 720, so it stays where it is.
  for (const AtPoint &C : {
           AtPoint{{500, 400}, false, {120, 80}, {380, 320}}, // up and left of the point
           AtPoint{{500, 400}, true, {120, 80}, {500, 400}},
           AtPoint{{950, 100}, true, {120, 80}, {830, 100}}, // right edge: moves left
           AtPoint{{100, 700}, true, {120, 80}, {100, 620}}, // bottom: moves up
           AtPoint{{100, 60}, true, {120, 720}, {100, 60}},  // ... unless its top would leave
           AtPoint{{904, 688}, true, {120, 80}, {784, 608}}, // "reaches" the edge: at it
       })
    EXPECT_EQ(PlaceAtPoint(C.At, C.DownRight, C.Menu, Screen), C.Placed) << C.At.X << "," << C.At.Y;

  // Beside a sub-menu (900..1000 wide, Offset 4): flipped to its left side.
  EXPECT_EQ(PlaceBesideMenu(TRect{600, 100, 700, 300}, 140, 4, {150, 100}, Screen),
            (TPoint{696, 140}));
  // To the right it would end at 1000 - 4 + 150 = 1146, past the screen, so it goes to 900 - 150 +
  // 4 = 754 and overlaps its parent by 4 on that side too.
  EXPECT_EQ(PlaceBesideMenu(TRect{900, 100, 1000, 300}, 140, 4, {150, 100}, Screen),
            (TPoint{754, 140}));
  // From 700 a height of 100 would pass 768, so the menu opens upwards, to 700 - 100 + 4 = 604.
  EXPECT_EQ(PlaceBesideMenu(TRect{600, 500, 700, 760}, 700, 4, {150, 100}, Screen),
            (TPoint{696, 604}));
  // Below a bar's item: at the right edge it ends at the item's right, at
  // the bottom it opens above the item.
  EXPECT_EQ(PlaceBelowItem(TRect{40, 0, 80, 22}, {150, 100}, Screen), (TPoint{40, 22}));
  // 960 + 150 passes the right edge, so the left becomes 1010 - 150 = 860.
  EXPECT_EQ(PlaceBelowItem(TRect{960, 0, 1010, 22}, {150, 100}, Screen), (TPoint{860, 22}));
  // There is no room for 100 below 762, so the top becomes 740 - 100 = 640.
  EXPECT_EQ(PlaceBelowItem(TRect{40, 740, 80, 762}, {150, 100}, Screen), (TPoint{40, 640}));
}

class ContextMenu : public test::MenuFormTest
{
protected:
  void SetUp() override
  {
    // The base class must run first, since the form it sets up owns the menu and supplies the
    // images.
    test::MenuFormTest::SetUp();
    Menu = new TKaContextMenu(Form.get());
    Menu->SetName("CMWindow");
    Menu->SetImages(Form->Images);
    TKaMenuItem &Root = *Menu->Item();
    Copy = Root.AddItem("&Copy");
    Copy->SetImage(1);
    More = Root.AddItem("&More");
    Deeper = More->AddItem("Deeper");
    Zoom = Root.AddItem("Zoom");
    Zoom->SetKind(ikUpDown);
    // More gets no handler, as it opens a sub-menu. The recorded captions keep their "&", so a
    // click on Copy is noted as "&Copy".
    for (TKaMenuItem *Item : {Copy, Deeper, Zoom})
      Item->OnClick = [this](TObject *Sender) {
        Calls.push_back(static_cast<TKaMenuItem *>(Sender)->Caption());
      };
  }
  // Valid only while the menu is popped up. Call it again after another Popup, which replaces the
  // window.
  TKaSubMenu &Shown() const { return *Menu->Submenu(); }

  TKaContextMenu *Menu;
  TKaMenuItem *Copy, *More, *Deeper, *Zoom;
  std::vector<std::string> Calls;
};

TEST_F(ContextMenu, PopsUpAtThePointWithoutTakingTheActivation)
{
  // The middle of the screen leaves room in both directions, so neither of the first two pop-ups
  // is moved by an edge.
  const int X = Screen().Width() / 2, Y = Screen().Height() / 2;
  EXPECT_TRUE(Menu->Popup(X, Y, true, Form.get()));
  ASSERT_NE(Menu->Submenu(), nullptr);
  EXPECT_EQ(Menu->Item()->Window(), Menu->Submenu());
  EXPECT_TRUE(Shown().Showing());
  EXPECT_EQ((TPoint{Shown().Left(), Shown().Top()}), (TPoint{X, Y}));
  EXPECT_EQ(Shown().Width(), Menu->Item()->ContentRect().Width() + 2);
  // Three root items of 20 and a frame of 1 above and below.
  EXPECT_EQ(Shown().Height(), 3 * 20 + 2);
  EXPECT_TRUE(Menu->MenuOpen());
  EXPECT_TRUE(MenuTimerRunning());
  // The pop-up takes the keys without taking the focus: the form stays active and its edit
  // focused, as the checks after the messages have run confirm.
  EXPECT_TRUE(Shown().HasKeyboard());
  Application().ProcessMessages();
  EXPECT_TRUE(Form->Active()) << "the form stays active";
  EXPECT_TRUE(Form->Edit->Focused());

  // Up and left of the point; popping up again replaces the window.
  Menu->Popup(X, Y, false);
  EXPECT_EQ((TPoint{Shown().Left(), Shown().Top()}),
            (TPoint{X - Shown().Width(), Y - Shown().Height()}));
  // At the screen's bottom right corner it moves back onto the screen.
  Menu->Popup(Screen().Width() - 5, Screen().Height() - 5, true);
  // Only 5 pixels are left to the right and below, so the menu moves by its whole size and its
  // bottom right corner lands on the point.
  EXPECT_EQ(
      (TPoint{Shown().Left(), Shown().Top()}),
      (TPoint{Screen().Width() - 5 - Shown().Width(), Screen().Height() - 5 - Shown().Height()}));
}

TEST_F(ContextMenu, RestingOnAnItemOpensItsSubMenuAndACommandClosesAll)
{
  Menu->Popup(100, 100);
  Form->HoverOver(*More);
  // The three ticks add up to 300, which is not yet past the delay; the single one after them is.
  Tick(100);
  Tick(100);
  Tick(100);
  EXPECT_FALSE(Form->IsOpen(*More)) << "the delay is TickInterval, also for the first level";
  Tick(1);
  ASSERT_TRUE(Form->IsOpen(*More));
  EXPECT_EQ(MenuShared().ContextOpenedItem, More);
  const TKaSubMenu &Nested = *Form->SubmenuOf(*More);
  // The nested window overlaps the right edge of its parent by the item's Offset.
  EXPECT_EQ(Nested.Left(), Shown().Left() + Shown().Width() - More->Offset());
  // Resting on a leaf sibling closes it again after the delay.
  Form->HoverOver(*Copy);
  Tick(301);
  EXPECT_FALSE(Form->IsOpen(*More));
  Form->HoverOver(*More);
  Tick(301);
  ASSERT_TRUE(Form->IsOpen(*More));
  EXPECT_EQ(More->HotItem(), nullptr) << "opened by hovering, nothing is selected";
  Form->ClickOn(*Deeper);
  EXPECT_EQ(Calls, (std::vector<std::string>{"Deeper"}));
  // One command closes both levels and stops the menu timer, not just the window that was clicked.
  EXPECT_EQ(Menu->Submenu(), nullptr);
  EXPECT_FALSE(Form->IsOpen(*More));
  EXPECT_FALSE(Menu->MenuOpen());
  EXPECT_FALSE(MenuTimerRunning());

  // An up-down item in a context menu is not clicked on its arrow part.
  Menu->Popup(100, 100);
  const TPoint P = Form->CentreOf(*Zoom);
  // ItemRect is in content coordinates, so the frame is added to get a point in the window, just
  // inside the item's right edge.
  const int ArrowX = Zoom->ItemRect().Right - 2 + TKaSubMenu::Frame;
  // The arrow comes first and must leave the pop-up open, since the second pass reaches it through
  // Shown() again. Two clicks add one "Zoom", the one from the centre.
  for (int X : {ArrowX, P.X}) {
    SendMouseMove(Shown(), {}, X, P.Y);
    SendMouseDown(Shown(), mbLeft, {}, X, P.Y);
    SendMouseUp(Shown(), mbLeft, {}, X, P.Y);
  }
  EXPECT_EQ(Calls, (std::vector<std::string>{"Deeper", "Zoom"}));
}

TEST_F(ContextMenu, KeysWorkInTheDeepestMenuAndEscOrAPressElsewhereClose)
{
  Menu->Popup(100, 100);
  TKaSubMenu &Root = Shown();
  // Nothing is selected at first, so the first Down goes to Copy and the second to More.
  SendKeyDown(Root, VK_DOWN);
  SendKeyDown(Root, VK_DOWN);
  EXPECT_EQ(Menu->Item()->HotItem(), More);
  SendKeyDown(Root, VK_RIGHT);
  ASSERT_TRUE(Form->IsOpen(*More));
  EXPECT_EQ(More->HotItem(), Deeper) << "Right selects the sub-menu's first entry";
  // The root pop-up holds the keys and hands them to the open sub-menu.
  SendKeyDown(Root, VK_RETURN);
  EXPECT_EQ(Calls, (std::vector<std::string>{"Deeper"}));
  Calls.clear();
  Menu->Popup(100, 100);
  SendKeyDown(Shown(), VK_DOWN);
  SendKeyDown(Shown(), VK_DOWN);
  SendKeyDown(Shown(), VK_RIGHT);
  // Escape closes one level at a time: the first takes away the sub-menu and leaves the root, the
  // second closes the root.
  SendKeyDown(Shown(), VK_ESCAPE);
  EXPECT_FALSE(Form->IsOpen(*More));
  ASSERT_NE(Menu->Submenu(), nullptr);
  SendKeyDown(Shown(), VK_ESCAPE);
  EXPECT_EQ(Menu->Submenu(), nullptr);
  EXPECT_TRUE(Form->Edit->Focused());
  Application().ProcessMessages();

  // Keys typed into the form go to the pop-up while it holds the keyboard.
  Menu->Popup(100, 100);
  // Home selects the first item and Return runs it, although both keys are sent to the edit.
  SendKeyDown(*Form->Edit, VK_HOME);
  SendKeyDown(*Form->Edit, VK_RETURN, {}, "\r");
  EXPECT_EQ(Calls, (std::vector<std::string>{"&Copy"}));
  SendKeyDown(*Form->Edit, 'A', {}, "a");
  // The edit holds just this letter, so the earlier keys did not reach its text.
  EXPECT_EQ(Form->Edit->Text(), "a") << "closed, it gives the keyboard back";
  EXPECT_EQ(Menu->Submenu(), nullptr);

  // A press on the form takes the keyboard from the pop-up, which closes.
  Menu->Popup(100, 100);
  // The press lands on the control that already has the focus, so it is the press itself that
  // closes the menu, not a change of focus.
  SendMouseDown(*Form->Edit, mbLeft, {}, 5, 5);
  SendMouseUp(*Form->Edit, mbLeft, {}, 5, 5);
  EXPECT_EQ(Menu->Submenu(), nullptr);
  EXPECT_FALSE(Menu->MenuOpen());
}

TEST_F(ContextMenu, ALongSubMenuScrollsAndTheMouseActsOnTheScrolledRows)
{
  TKaMenuItem *Long = Menu->Item()->AddItem("Long");
  // Forty rows of 20 need 800, far more than the 300 allowed here, so the sub-menu has to scroll.
  Long->SetMenuHeight(300);
  std::vector<TKaMenuItem *> Rows;
  for (int I = 0; I < 40; ++I) {
    Rows.push_back(Long->AddItem("Row " + std::to_string(I)));
    Rows.back()->OnClick = [this](TObject *Sender) {
      Calls.push_back(static_cast<TKaMenuItem *>(Sender)->Caption());
    };
  }
  Menu->Popup(50, 20);
  Form->HoverOver(*Long);
  Tick(301);
  ASSERT_TRUE(Form->IsOpen(*Long));
  TKaSubMenu &Sub = *Form->SubmenuOf(*Long);
  // The allowed height of 300 and a frame of 1 above and below.
  EXPECT_EQ(Sub.Height(), 302);
  EXPECT_TRUE(Sub.ScrollBar().Visible());
  EXPECT_EQ(Sub.ScrollBar().Max(), 804);
  EXPECT_EQ(Sub.ScrollBar().PageSize(), 302);
  EXPECT_EQ(Sub.ScrollBar().SmallChange(), 20);
  Sub.ScrollBar().SetPosition(100);
  EXPECT_EQ(Sub.ScrollPos(), 100);
  // Client y 11 is content y 110: row 5.
  SendMouseMove(Sub, {}, 20, 11);
  // The frame of 1 is taken off and the scroll position added: 11 - 1 + 100 = 110, and 110 / 20
  // falls in row 5.
  EXPECT_EQ(Long->HotItem(), Rows[5]);
  Sub.ScrollBar().SetPosition(900);
  // The last page starts at Max less the page size, 502, so a position of 900 is cut to that.
  EXPECT_EQ(Sub.ScrollPos(), 804 - 302) << "never beyond the last page";
  // Window y 291 is content y 290 + 502 = 792, and 792 / 20 falls in row 39, the last.
  SendMouseMove(Sub, {}, 20, 1 + 290);
  SendMouseDown(Sub, mbLeft, {}, 20, 1 + 290);
  SendMouseUp(Sub, mbLeft, {}, 20, 1 + 290);
  EXPECT_EQ(Calls, (std::vector<std::string>{"Row 39"}));
}

TEST_F(ContextMenu, AFailingCommandReachesTheApplicationsHandler)
{
  // This local hides the fixture's Shown(), so the pop-up is reached through Menu->Submenu() in
  // this test.
  std::vector<std::string> Shown;
  Application().OnException = [&](TObject *, const std::exception &E) {
    Shown.push_back(E.what());
  };
  Copy->OnClick = [](TObject *) { throw std::runtime_error("the clipboard is busy"); };
  Menu->Popup(100, 100);
  Form->ClickOn(*Copy);
  // The exception goes to the application's handler instead of out of the click, and the menu
  // still closes and stops its timer.
  EXPECT_EQ(Shown, (std::vector<std::string>{"the clipboard is busy"}));
  EXPECT_EQ(Menu->Submenu(), nullptr);
  EXPECT_FALSE(MenuTimerRunning());
  // Freed while open, the context menu closes its windows first.
  Menu->Popup(100, 100);
  Form->HoverOver(*More);
  Tick(301);
  ASSERT_TRUE(Form->IsOpen(*More));
  // Both windows are noted before the menu is deleted, as it can no longer be asked for them. They
  // are read after the delete, so they must outlive it; messages run only after the last read,
  // since they may free the windows.
  TKaSubMenu *Nested = Form->SubmenuOf(*More);
  TKaSubMenu *Root = Menu->Submenu();
  delete Menu;
  EXPECT_FALSE(Nested->Showing());
  EXPECT_FALSE(Root->Showing());
  // The root window must let go of its item, which belonged to the deleted menu.
  EXPECT_EQ(Root->Item(), nullptr);
  Application().ProcessMessages();
}

// Tells when the component it watches is freed.
class TFreeWatcher : public TComponent
{
public:
  // Needs no owner: FreeNotification alone makes the watched component report its end here.
  explicit TFreeWatcher(TComponent *Watched) : TComponent(nullptr) { FreeNotification(Watched); }
  bool Freed = false;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override
  {
    TComponent::Notification(AComponent, Operation);
    // Once set it stays set, whatever notifications come later.
    Freed = Freed || Operation == opRemove;
  }
};

using PopupList = test::MenuTest;

TEST_F(PopupList, HighlightsTheLinesFromTheTopAndReportsTheClickedOne)
{
  // The list has no owner and frees itself after a click, so the test must not delete it; the
  // watcher tells when it has gone.
  auto *List = new TKaPopupMenu(nullptr);
  TFreeWatcher Watch(List);
  for (const char *Line : {"Typing", "Delete", "Move", "Paste", "Format"})
    List->Items().Add(Line);
  EXPECT_EQ(List->SelectedIndex(), 0);
  int Clicked = -1;
  List->OnClick = [&](TObject *, int Index) { Clicked = Index; };
  List->Popup(200, 150);
  const int H = List->RowHeight();
  EXPECT_EQ(H, TextExtent(List->Font(), "W").cy);
  // The list is 200 wide, and its height is one row per line plus 4.
  EXPECT_EQ(List->BoundsRect(), (TRect{200, 150, 400, 150 + 5 * H + 4}));
  SendMouseMove(*List, {}, 50, 2 * H + 1);
  EXPECT_EQ(List->SelectedIndex(), 2);
  TBitmap Shot;
  GrabControl(*List, Shot);
  for (int Row = 0; Row < 5; ++Row)
    EXPECT_EQ(Shot.Pixel(190, Row * H + 1) & 0xFFFFFF,
              Row <= 2 ? TColor(0xB59284) : TColor(0xFFFFFF))
        << "row " << Row;
  int White = 0;
  for (int X = 2; X < 60; ++X)
    for (int Y = 0; Y < H; ++Y)
      White += (Shot.Pixel(X, 2 * H + Y) & 0xFF) > 0xD0; // red: 0x84 in the fill
  EXPECT_GT(White, 5) << "white text on the highlighted rows";
  // The picture is there to be looked at; no check reads it back.
  Shot.SaveToFile(
      (std::filesystem::path(test::ProgramDir()).parent_path() / "menus_popup_list.png").string());
  SendMouseDown(*List, mbLeft, {}, 50, 2 * H + 1);
  SendMouseUp(*List, mbLeft, {}, 50, 2 * H + 1);
  EXPECT_EQ(Clicked, 2);
  // The click hides the list at once, but the object must still exist for this call; it is gone
  // after the messages have run.
  EXPECT_FALSE(List->Showing());
  Application().ProcessMessages();
  EXPECT_TRUE(Watch.Freed);
}

TEST_F(PopupList, AFooterAloneShowsAndAClickOnItClosesWithoutAChoice)
{
  auto *Empty = new TKaPopupMenu(nullptr);
  Empty->Popup(10, 10);
  EXPECT_FALSE(Empty->Showing()) << "no lines, no footer: nothing shows";
  // A list that never showed does not free itself, so here the delete is needed.
  delete Empty;

  auto *List = new TKaPopupMenu(nullptr);
  TFreeWatcher Watch(List);
  // The footer text is asked for through this event, and having one is enough for a list without
  // lines to show.
  List->OnGetMessage = [](TObject *, std::string &Text) { Text = "Undo 0 actions"; };
  int Clicked = -1;
  List->OnClick = [&](TObject *, int Index) { Clicked = Index; };
  List->Popup(10, 10);
  ASSERT_TRUE(List->Showing());
  EXPECT_EQ(List->Height(), List->RowHeight() + 20);
  // Without lines there is no selection; the first line added becomes the selected one.
  EXPECT_EQ(List->SelectedIndex(), -1);
  List->Items().Add("Typing");
  EXPECT_EQ(List->SelectedIndex(), 0);
  // Five pixels above the bottom is in the footer, so the list closes and is freed while Clicked
  // keeps its -1.
  SendMouseDown(*List, mbLeft, {}, 50, List->Height() - 5);
  SendMouseUp(*List, mbLeft, {}, 50, List->Height() - 5);
  EXPECT_EQ(Clicked, -1);
  Application().ProcessMessages();
  EXPECT_TRUE(Watch.Freed);

  // A press elsewhere in the program closes it too.
  TMenuTestForm Form(nullptr);
  Form.Show();
  auto *Other = new TKaPopupMenu(nullptr);
  TFreeWatcher OtherWatch(Other);
  Other->Items().Add("Typing");
  Other->Popup(10, 10);
  // The press alone closes the list, with no release needed, and the object is freed when messages
  // run.
  SendMouseDown(*Form.Edit, mbLeft, {}, 3, 3);
  EXPECT_FALSE(Other->Showing());
  Application().ProcessMessages();
  EXPECT_TRUE(OtherWatch.Freed);
}

} // namespace
} // namespace nv
