// The menu bar driven by scripted mouse and keys: opening by click,
// switching by hover at the next tick, nested sub-menus after the rest time,
// commands in order, split items, focus, and failures of commands.
#include "components/menus/MenuTestForms.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/rtl/Exceptions.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace nv {
namespace {

using test::TMenuTestForm;

using MenuBar = test::MenuFormTest;

// The steps build on each other: open mode, focus and the recorded calls carry over from one part
// to the next, so a step moved or dropped changes what the later checks mean.
TEST_F(MenuBar, AClickOpensAMenuHoverSwitchesAndANestedMenuWaitsForTheRestTime)
{
  TMenuTestForm &F = *Form;
  F.ClickOn(*F.MIFile);
  ASSERT_TRUE(F.IsOpen(*F.MIFile));
  EXPECT_TRUE(F.Bar->OpenMode());
  EXPECT_TRUE(MenuTimerRunning());
  // The bar's root item keeps track of which of its children is open; later tests expect null here
  // once nothing is.
  EXPECT_EQ(F.Bar->Item()->OpenItem(), F.MIFile);
  EXPECT_TRUE(F.Bar->Focused()) << "the bar takes the focus while it is worked";
  EXPECT_TRUE(F.Active()) << "the sub-menu leaves the form active";
  // Below the item, on the screen.
  const TKaSubMenu &FileMenu = *F.SubmenuOf(*F.MIFile);
  // ItemRect is in the bar's own coordinates, so its bottom left corner is converted before it is
  // compared with the sub-menu's window position.
  const TPoint Below =
      F.Bar->ClientToScreen(TPoint{F.MIFile->ItemRect().Left, F.MIFile->ItemRect().Bottom});
  EXPECT_EQ((TPoint{FileMenu.Left(), FileMenu.Top()}), Below);
  EXPECT_EQ(FileMenu.Height(), F.MIFile->ContentRect().Height() + 2);

  // Hovering Play in open mode opens it at the next tick.
  F.HoverOver(*F.MIPlay);
  EXPECT_TRUE(F.IsOpen(*F.MIFile)) << "not before the tick";
  Tick(1);
  EXPECT_TRUE(F.IsOpen(*F.MIPlay));
  EXPECT_FALSE(F.IsOpen(*F.MIFile));
  EXPECT_EQ(F.Bar->TimerOpened(), F.MIPlay);

  // Back to File, then into its menu and onto Recent files.
  F.HoverOver(*F.MIFile);
  Tick(1);
  ASSERT_TRUE(F.IsOpen(*F.MIFile));
  F.HoverOver(*F.MIRecent);
  // The rest time adds up over ticks: three of 100 ms give exactly 300, which is not enough, and
  // one more millisecond makes 301 and opens the menu. The comparison is strict.
  Tick(100);
  Tick(100);
  Tick(100);
  EXPECT_FALSE(F.IsOpen(*F.MIRecent)) << "300 ms is not more than the interval";
  Tick(1);
  ASSERT_TRUE(F.IsOpen(*F.MIRecent));
  // Beside the File menu, level with the item.
  const TKaSubMenu &Recent = *F.SubmenuOf(*F.MIRecent);
  // The nested menu is shifted by the Offset of MIFile, the item that owns the menu it springs
  // from, and not by that of MIRecent.
  EXPECT_EQ(Recent.Left(), FileMenu.Left() + FileMenu.Width() - F.MIFile->Offset());
  // An item's rectangle inside a sub-menu does not count the window's frame, so the frame is added
  // to get from the window's top to the item.
  EXPECT_EQ(Recent.Top(), FileMenu.Top() + TKaSubMenu::Frame + F.MIRecent->ItemRect().Top);

  // A command in the nested menu runs once and closes everything.
  F.ClickOn(*F.MISecond);
  EXPECT_EQ(F.Calls, (std::vector<std::string>{"Fugue.mid"}));
  EXPECT_FALSE(F.IsOpen(*F.MIRecent));
  EXPECT_FALSE(F.IsOpen(*F.MIFile));
  EXPECT_FALSE(F.Bar->OpenMode());
  EXPECT_FALSE(MenuTimerRunning());
  EXPECT_TRUE(F.Edit->Focused()) << "the focus went back before the command";
  // Messages still queued from closing the menus are handled here, so that they cannot mix with
  // the clicks that follow.
  Application().ProcessMessages();

  // Commands come in the order they are chosen.
  F.ClickOn(*F.MIPlay);
  F.ClickOn(*F.MIStart);
  F.ClickOn(*F.MIFile);
  F.ClickOn(*F.MIOpen);
  // Calls is not cleared in between, so the first command is still at the front. Captions are
  // recorded raw, with their ampersands.
  EXPECT_EQ(F.Calls, (std::vector<std::string>{"Fugue.mid", "&Start", "&Open..."}));
}

// What a click on an open top-level item does depends on how its menu was opened and on whether
// the mouse has been inside it since. The same click is tried in all three situations.
TEST_F(MenuBar, ASecondClickClosesAClickOpenedMenuButKeepsAHoverOpenedOne)
{
  TMenuTestForm &F = *Form;
  F.ClickOn(*F.MIFile);
  ASSERT_TRUE(F.IsOpen(*F.MIFile));
  F.ClickOn(*F.MIFile);
  EXPECT_FALSE(F.IsOpen(*F.MIFile));
  EXPECT_FALSE(F.Bar->OpenMode());

  // The click on File only brings the bar into open mode; it is the hover and the tick that open
  // Play, which makes it a hover-opened menu.
  F.ClickOn(*F.MIFile);
  F.HoverOver(*F.MIPlay);
  Tick(1);
  ASSERT_TRUE(F.IsOpen(*F.MIPlay));
  F.ClickOn(*F.MIPlay);
  EXPECT_TRUE(F.IsOpen(*F.MIPlay)) << "opened by hovering, the click keeps it";
  EXPECT_TRUE(F.Bar->OpenMode());
  // Once the mouse has been in the menu, a click on its item closes it.
  F.HoverOver(*F.MIStart);
  F.ClickOn(*F.MIPlay);
  EXPECT_FALSE(F.IsOpen(*F.MIPlay));
}

TEST_F(MenuBar, KeysMoveOpenRunAndCloseInTheDeepestMenu)
{
  TMenuTestForm &F = *Form;
  F.ClickOn(*F.MIFile);
  ASSERT_TRUE(F.IsOpen(*F.MIFile));
  // The keys reach the bar, which has the focus, and go to the open menu.
  SendKeyDown(*F.Bar, VK_DOWN);
  EXPECT_EQ(F.MIFile->HotItem(), F.MIOpen);
  SendKeyDown(*F.Bar, VK_DOWN);
  EXPECT_EQ(F.MIFile->HotItem(), F.MIRecent);
  // Right opens the sub-menu with its first entry selected.
  SendKeyDown(*F.Bar, VK_RIGHT);
  ASSERT_TRUE(F.IsOpen(*F.MIRecent));
  EXPECT_EQ(F.MIRecent->HotItem(), F.MIFirst);
  SendKeyDown(*F.Bar, VK_DOWN);
  EXPECT_EQ(F.MIRecent->HotItem(), F.MISecond);
  // Left closes just the deepest menu. File stays open and Recent files stays its hot item, which
  // the next Down relies on.
  SendKeyDown(*F.Bar, VK_LEFT);
  EXPECT_FALSE(F.IsOpen(*F.MIRecent));
  EXPECT_TRUE(F.IsOpen(*F.MIFile));
  // Down skips the separator; End and Home; a disabled item is never hot.
  SendKeyDown(*F.Bar, VK_DOWN);
  EXPECT_EQ(F.MIFile->HotItem(), F.MIGrid);
  SendKeyDown(*F.Bar, VK_END);
  EXPECT_EQ(F.MIFile->HotItem(), F.MIExit);
  SendKeyDown(*F.Bar, VK_DOWN);
  EXPECT_EQ(F.MIFile->HotItem(), F.MIExit) << "no wrap";
  SendKeyDown(*F.Bar, VK_HOME);
  EXPECT_EQ(F.MIFile->HotItem(), F.MIOpen);
  // Return runs the hot item, here Open after Home, and closes the menu as a mouse click would.
  SendKeyDown(*F.Bar, VK_RETURN);
  EXPECT_EQ(F.Calls, (std::vector<std::string>{"&Open..."}));
  EXPECT_FALSE(F.IsOpen(*F.MIFile));

  // Esc closes the open menu; on the bar itself it gives the focus back.
  F.ClickOn(*F.MIPlay);
  ASSERT_TRUE(F.IsOpen(*F.MIPlay));
  SendKeyDown(*F.Bar, VK_DOWN);
  // The second Down finds nothing further to select and does not wrap, so Start stays hot.
  SendKeyDown(*F.Bar, VK_DOWN);
  EXPECT_EQ(F.MIPlay->HotItem(), F.MIStart) << "Stop is disabled";
  // Play remains the bar's hot item after its menu closes, so the following Right moves on from
  // there to Help.
  SendKeyDown(*F.Bar, VK_ESCAPE);
  EXPECT_FALSE(F.IsOpen(*F.MIPlay));
  // On the bar: Left and Right move, Down opens.
  SendKeyDown(*F.Bar, VK_RIGHT);
  EXPECT_EQ(F.Bar->Item()->HotItem(), F.MIHelp);
  // Opening from the bar by key also selects the first entry, as Right does for a nested menu.
  SendKeyDown(*F.Bar, VK_DOWN);
  EXPECT_TRUE(F.IsOpen(*F.MIHelp));
  EXPECT_EQ(F.MIHelp->HotItem(), F.MIAbout);
  // Two presses are needed: the first closes the Help menu, the second leaves the bar, which
  // clears its hot item and returns the focus to the edit field.
  SendKeyDown(*F.Bar, VK_ESCAPE);
  SendKeyDown(*F.Bar, VK_ESCAPE);
  EXPECT_EQ(F.Bar->Item()->HotItem(), nullptr);
  EXPECT_TRUE(F.Edit->Focused());
}

TEST_F(MenuBar, ItemsFollowTheirActionsStates)
{
  TMenuTestForm &F = *Form;
  // The action is a local that names the form as its owner. It is destroyed when the test body
  // ends, before the fixture lets go of the form.
  TAction Play(&*Form);
  // This equals the caption MIStart already has. A link passes on a new caption just while item
  // and action show the same one, so the change to "&Start again" below depends on it.
  Play.SetCaption("&Start");
  int Runs = 0;
  Play.OnExecute = [&](TObject *) { ++Runs; };
  // A handler on the item takes precedence over its action; left in place, it would run instead
  // and Runs would stay 0.
  F.MIStart->OnClick = nullptr;
  F.MIStart->SetAction(&Play);
  Play.SetEnabled(false);
  F.ClickOn(*F.MIPlay);
  // Start is now disabled through its action and Stop is disabled itself, so Down has nothing to
  // select.
  SendKeyDown(*F.Bar, VK_DOWN);
  EXPECT_EQ(F.MIPlay->HotItem(), nullptr) << "a disabled action's item is not selectable";
  // The menu has to be closed first, or the next click on Play would close it rather than open it.
  SendKeyDown(*F.Bar, VK_ESCAPE);
  Play.SetEnabled(true);
  Play.SetCaption("&Start again");
  F.ClickOn(*F.MIPlay);
  EXPECT_EQ(F.MIStart->Caption(), "&Start again");
  F.ClickOn(*F.MIStart);
  EXPECT_EQ(Runs, 1);
  Play.SetVisible(false);
  F.MIPlay->LayoutMenuItems();
  EXPECT_FALSE(F.MIStart->Visible());
}

TEST_F(MenuBar, SplitItemsRunTheirCommandOrTheirArrow)
{
  TMenuTestForm &F = *Form;
  TKaMenuItem &Root = *F.Bar->Item();
  TKaMenuItem *Undo = Root.AddItem("Undo");
  Undo->SetKind(ikDropDown);
  TKaMenuItem *Zoom = Root.AddItem("Zoom");
  Zoom->SetKind(ikUpDown);
  std::vector<std::string> Calls;
  Undo->OnClick = [&](TObject *) { Calls.push_back("undo"); };
  Undo->OnDropDownClick = [&](TObject *) { Calls.push_back("undo list"); };
  Zoom->OnClick = [&](TObject *) { Calls.push_back("zoom"); };
  Zoom->OnDropDownClick = [&](TObject *) { Calls.push_back("zoom arrow"); };
  // The new items have no usable rectangles until this layout, and ClickAt aims by them.
  Root.LayoutMenuItems();
  // The move comes before the press so that the item is already hovered at that point, and its
  // state tells the command part from the arrow part. X picks the part; Y is halfway down the
  // item.
  auto ClickAt = [&](TKaMenuItem &Item, int X) {
    const int Y = (Item.ItemRect().Top + Item.ItemRect().Bottom) / 2;
    SendMouseMove(*F.Bar, {}, X, Y);
    SendMouseDown(*F.Bar, mbLeft, {}, X, Y);
    SendMouseUp(*F.Bar, mbLeft, {}, X, Y);
  };
  ClickAt(*Undo, Undo->ItemRect().Left + 2);
  ClickAt(*Undo, Undo->ItemRect().Right - 2);
  // The mouse has not left the arrow, so after the release the item returns to the arrow's hover
  // state.
  EXPECT_EQ(Undo->State(), stArrowHover);
  ClickAt(*Zoom, Zoom->ItemRect().Left + 2);
  ClickAt(*Zoom, Zoom->ItemRect().Right - 2);
  // Four clicks give five calls. Undo keeps its parts apart, one call each; the click on Zoom's
  // arrow gives both "zoom" and "zoom arrow", in that order.
  EXPECT_EQ(Calls, (std::vector<std::string>{"undo", "undo list", "zoom", "zoom", "zoom arrow"}))
      << "on a bar an up-down item is clicked wherever it is released";
}

TEST_F(MenuBar, ACommandThatFailsReachesTheApplicationsHandlerWithTheMenuClosed)
{
  TMenuTestForm &F = *Form;
  std::vector<std::string> Shown;
  // The handler takes std::exception, so it receives the platform's Exception as well as standard
  // errors; both are thrown below.
  Application().OnException = [&](TObject *, const std::exception &E) {
    Shown.push_back(E.what());
  };
  F.MIFirst->OnClick = [](TObject *) { throw Exception("This is not a score file"); };
  F.ClickOn(*F.MIFile);
  F.HoverOver(*F.MIRecent);
  // Elapsed time counts, not the number of ticks: a single tick of 301 ms is past the 300 ms rest
  // time.
  Tick(301);
  ASSERT_TRUE(F.IsOpen(*F.MIRecent));
  F.ClickOn(*F.MIFirst);
  // The error is reported once, and both levels of the menu are closed although the command never
  // returned normally.
  EXPECT_EQ(Shown, (std::vector<std::string>{"This is not a score file"}));
  EXPECT_FALSE(F.IsOpen(*F.MIRecent));
  EXPECT_FALSE(F.IsOpen(*F.MIFile));
  EXPECT_FALSE(MenuTimerRunning());

  // By key too, and from the bar's own item.
  F.MIAbout->OnClick = [](TObject *) { throw std::runtime_error("no help installed"); };
  F.ClickOn(*F.MIHelp);
  SendKeyDown(*F.Bar, VK_DOWN);
  SendKeyDown(*F.Bar, VK_RETURN);
  EXPECT_EQ(Shown.back(), "no help installed");
  EXPECT_FALSE(F.IsOpen(*F.MIHelp));

  // A sub-menu whose OnMenuShow raises is not left half open.
  F.MIPlay->OnMenuShow = [](TObject *) { throw Exception("cannot list the devices"); };
  // Here the failure comes while the menu is opening, before any command is chosen. The root must
  // not keep Play as its open item, or the bar would believe in a menu that is not there.
  F.ClickOn(*F.MIPlay);
  EXPECT_EQ(Shown.back(), "cannot list the devices");
  EXPECT_FALSE(F.IsOpen(*F.MIPlay));
  EXPECT_EQ(F.Bar->Item()->OpenItem(), nullptr);
}

TEST_F(MenuBar, AMenuFreedWithASubMenuOpenClosesItFirst)
{
  TMenuTestForm &F = *Form;
  F.ClickOn(*F.MIFile);
  F.HoverOver(*F.MIRecent);
  Tick(301);
  ASSERT_TRUE(F.IsOpen(*F.MIRecent));
  const TKaSubMenu *Nested = F.SubmenuOf(*F.MIRecent);
  EXPECT_EQ(Nested->Item(), F.MIRecent);
  // A command that frees the whole form while its menu is open.
  F.MIFirst->OnClick = [this](TObject *) { Form.reset(); };
  F.ClickOn(*F.MIFirst);
  EXPECT_EQ(Form, nullptr);
  // Whatever is still queued is handled with the form already gone, which shows that no message
  // reaches into it.
  Application().ProcessMessages();

  // Freeing an item whose sub-menu shows.
  Form = std::make_unique<TMenuTestForm>(nullptr);
  Form->Show();
  Form->ClickOn(*Form->MIFile);
  ASSERT_TRUE(Form->IsOpen(*Form->MIFile));
  // The sub-menu is fetched before the delete, because it is looked up through the item.
  TKaSubMenu *Open = Form->SubmenuOf(*Form->MIFile);
  // The item goes but its sub-menu object can still be asked: it is hidden and has let go of the
  // item. The root drops the item too, leaving two of its three children. Form->MIFile must not be
  // used from here on.
  delete Form->MIFile;
  EXPECT_FALSE(Open->Showing());
  EXPECT_EQ(Open->Item(), nullptr);
  EXPECT_EQ(Form->Bar->Item()->OpenItem(), nullptr);
  EXPECT_EQ(Form->Bar->Item()->GetCount(), 2);
  Application().ProcessMessages();
}

TEST_F(MenuBar, APressElsewhereOrLeavingTheBarsFocusClosesTheMenu)
{
  TMenuTestForm &F = *Form;
  F.ClickOn(*F.MIFile);
  ASSERT_TRUE(F.IsOpen(*F.MIFile));
  // The press goes to the form itself, not to the bar or the menu. It ends open mode and gives the
  // focus back as well.
  SendMouseDown(F, mbLeft, {}, 300, 150);
  SendMouseUp(F, mbLeft, {}, 300, 150);
  EXPECT_FALSE(F.IsOpen(*F.MIFile));
  EXPECT_FALSE(F.Bar->OpenMode());
  EXPECT_TRUE(F.Edit->Focused());

  F.ClickOn(*F.MIPlay);
  ASSERT_TRUE(F.IsOpen(*F.MIPlay));
  F.Edit->SetFocus();
  // The check waits until the queue has run, so closing need not happen within SetFocus itself.
  Application().ProcessMessages();
  EXPECT_FALSE(F.IsOpen(*F.MIPlay));
}

TEST_F(MenuBar, PaintsTheHotItemAndItsMenu)
{
  TMenuTestForm &F = *Form;
  F.ClickOn(*F.MIFile);
  // With the mouse inside the menu, File is still drawn hot on the bar, so one setup serves both
  // pictures.
  F.HoverOver(*F.MIOpen);
  Application().ProcessMessages();
  TBitmap Bar;
  GrabControl(*F.Bar, Bar);
  const TRect File = F.MIFile->ItemRect();
  // The mask drops the top byte. Colours hold red in the lowest byte and blue in the third, so
  // 0x0000FF further down is red.
  EXPECT_EQ(Bar.Pixel(File.Left, File.Top + 5) & 0xFFFFFF, TColor(0xC56743)) << "the hot frame";
  EXPECT_EQ(Bar.Pixel(File.Left + 3, File.Top + 3) & 0xFFFFFF, TColor(0xD6BEB5)) << "hover fill";
  // Help is neither hot nor open, so its corner shows the plain bar.
  const TRect Help = F.MIHelp->ItemRect();
  EXPECT_EQ(Bar.Pixel(Help.Right - 2, Help.Top + 2) & 0xFFFFFF, TColor(0xF1EEEC))
      << "the bar colour";

  TBitmap Menu;
  GrabControl(*F.SubmenuOf(*F.MIFile), Menu);
  const TPoint Open = F.CentreOf(*F.MIOpen);
  EXPECT_EQ(Menu.Pixel(Open.X + 40, F.MIOpen->ItemRect().Top + 2) & 0xFFFFFF, TColor(0xD6BEB5));
  EXPECT_EQ(Menu.Pixel(1 + 8, 1 + F.MIOpen->ItemRect().Top + 10) & 0xFFFFFF, TColor(0x0000FF))
      << "Open's red image, raised while hot";
  // Dark pixels are counted, as the exact shapes of letters depend on the font. Columns start at
  // 25, past the frame and the 24 pixel image column, and the rows are moved down by one for the
  // frame.
  int Dark = 0;
  const TRect Exit = F.MIExit->ItemRect();
  for (int Y = Exit.Top + 1; Y < Exit.Bottom + 1; ++Y)
    for (int X = 1 + 24; X < Menu.Width() - 2; ++X)
      Dark += (Menu.Pixel(X, Y) & 0xFF) < 0x80;
  EXPECT_GT(Dark, 20) << "Exit and its shortcut are written";
  // The pictures go to the folder above the program's own, to be looked at; no check reads them.
  const std::filesystem::path Build = std::filesystem::path(test::ProgramDir()).parent_path();
  Bar.SaveToFile((Build / "menus_bar.png").string());
  Menu.SaveToFile((Build / "menus_file_menu.png").string());
}

TEST_F(MenuBar, ATimerTickThatFailsStopsTheTimerClosesTheMenuAndIsReported)
{
  TMenuTestForm &F = *Form;
  std::vector<std::string> Shown;
  Application().OnException = [&](TObject *, const std::exception &E) {
    Shown.push_back(E.what());
  };
  // The handler throws inside the timer's tick, where no click or key is there to catch it.
  F.MIRecent->OnMenuShow = [](TObject *) {
    throw Exception("the list of recent files is damaged");
  };
  F.ClickOn(*F.MIFile);
  F.HoverOver(*F.MIRecent);
  Tick(301);
  // Exactly one report: with the timer stopped, the same failure cannot come back at the next
  // tick.
  EXPECT_EQ(Shown, (std::vector<std::string>{"the list of recent files is damaged"}));
  EXPECT_FALSE(MenuTimerRunning());
  EXPECT_FALSE(F.IsOpen(*F.MIRecent));
  EXPECT_FALSE(F.IsOpen(*F.MIFile)) << "no menu is left that no longer follows the mouse";
  EXPECT_FALSE(F.Bar->OpenMode());
}

TEST_F(MenuBar, AToolbarPaintsImagesArrowsSeparatorsAndCheckedButtons)
{
  TMenuTestForm &F = *Form;
  // A second bar on the same form, destroyed at the end of the test before the form that owns it.
  TKaMenu Tools(&F);
  Tools.SetParent(&F);
  Tools.SetBounds(0, 40, 300, 26);
  Tools.SetImages(F.Images);
  TKaMenuItem &Root = *Tools.Item();
  Root.SetOrientation(ioHorizontal);
  Root.SetMenuStyle(msToolbar);
  Root.SetButtonHeight(26);
  Root.SetColor(0xF1EEEC);
  TKaMenuItem *Open = Root.AddItem("Open");
  Open->SetImage(0);
  TKaMenuItem *Undo = Root.AddItem("Undo");
  Undo->SetKind(ikDropDown);
  Undo->SetImage(2);
  TKaMenuItem *Line = Root.AddItem("");
  Line->SetKind(ikSeparator);
  // On a horizontal toolbar Height sets an item's extent along the bar: this separator is 8 pixels
  // wide, Grid and Text 40 each.
  Line->SetHeight(8);
  TKaMenuItem *Zoom = Root.AddItem("Zoom");
  Zoom->SetKind(ikUpDown);
  Zoom->SetImage(3);
  TKaMenuItem *Grid = Root.AddItem("Grid");
  Grid->SetKind(ikCheckBox);
  Grid->SetChecked(true);
  Grid->SetHeight(40);
  TKaMenuItem *Text = Root.AddItem("Text");
  Text->SetHeight(40);
  Text->SetAlignment(taCenter);
  Root.LayoutMenuItems();
  // Three pixels from the right edge is inside the arrow part, and 13 is half of the bar's height
  // of 26.
  SendMouseMove(Tools, {}, Undo->ItemRect().Right - 3, 13);
  Application().ProcessMessages();
  TBitmap Shot;
  GrabControl(Tools, Shot);
  Shot.SaveToFile(
      (std::filesystem::path(test::ProgramDir()).parent_path() / "menus_toolbar.png").string());
  const TRect U = Undo->ItemRect();
  EXPECT_EQ(Undo->State(), stArrowHover);
  EXPECT_EQ(Shot.Pixel(U.Right - 2, U.Top + 3) & 0xFFFFFF, TColor(0xD6BEB5))
      << "the arrow part hot";
  EXPECT_EQ(Shot.Pixel(U.Left + 3 + 8, 13) & 0xFFFFFF, TColor(0xFF0000)) << "Undo's blue image";
  const TRect L = Line->ItemRect();
  EXPECT_EQ(Shot.Pixel((L.Left + L.Right) / 2, 13) & 0xFFFFFF, TColor(0xAAB2B8)) << "separator";
  const TRect G = Grid->ItemRect();
  // No mouse is on Grid; being checked is enough to give it the pressed fill.
  EXPECT_EQ(Shot.Pixel(G.Left + 2, G.Top + 2) & 0xFFFFFF, TColor(0xB59284)) << "checked: pressed";
  EXPECT_EQ(Shot.Pixel(Open->ItemRect().Left + 4 + 8, 13) & 0xFFFFFF, TColor(0x0000FF));
}

} // namespace
} // namespace nv
