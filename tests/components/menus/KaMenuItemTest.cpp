// The item tree: layout, captions, images by state, blinking, finding,
// copying, clicks and the action link.
#include "components/menus/KaMenuCaption.h"
#include "components/menus/MenuTestForms.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/gui/ActnList.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

using test::ManualMenuClock;
using test::MenuTest;

using KaMenuItem = MenuTest;

// A horizontal toolbar with its own image list, built afresh for each case so that no item or
// setting leaks from one to the next.
struct TToolbar
{
  TToolbar()
  {
    Images = std::make_unique<TImageList>(nullptr);
    test::FillTestImages(*Images);
    Bar = std::make_unique<TKaMenu>(nullptr);
    Bar->SetImages(Images.get());
    Bar->Item()->SetOrientation(ioHorizontal);
    Bar->Item()->SetMenuStyle(msToolbar);
  }
  // The bar refers to the image list without owning it, so it has to go first. Declaring Images
  // ahead of Bar gives the same order; keep both if members are added.
  ~TToolbar() { Bar.reset(); }
  std::unique_ptr<TImageList> Images;
  std::unique_ptr<TKaMenu> Bar;
};

// An item's width is put together from its parts unless Height is set, which then replaces the
// sum. The table goes through the combinations.
TEST_F(KaMenuItem, ToolbarItemWidthsFollowKindImageAndHeight)
{
  struct Case
  {
    TKaItemKind Kind;
    int Image;
    bool Children;
    int Height;
    int Width;
  };
  // A Height of -1 means unset. A plain button takes 24 with or without an image, and an arrow
  // takes 12, so a drop-down with an image is 24 + 12 = 36 and one without is just the arrow's 12.
  // With Height 30 the same drop-down is 30 wide.
  const Case Cases[] = {
      {ikButton, 0, false, -1, 24},    {ikButton, -1, false, -1, 24},
      {ikDropDown, -1, false, -1, 12}, {ikDropDown, 1, false, -1, 36},
      {ikUpDown, 1, false, -1, 36},    {ikButton, 1, true, -1, 36},
      {ikButton, -1, true, -1, 12},    {ikSeparator, -1, false, -1, 24},
      {ikDropDown, 1, false, 30, 30},  {ikSeparator, -1, false, 30, 30},
      {ikCheckBox, 0, false, 30, 30},  {ikButton, 9, false, -1, 24}, // 9: beyond the list
  };
  for (const Case &C : Cases) {
    TToolbar T;
    TKaMenuItem *Item = T.Bar->Item()->AddItem("x");
    Item->SetKind(C.Kind);
    Item->SetImage(C.Image);
    Item->SetHeight(C.Height);
    // A child gives a plain button an arrow, so it measures like a drop-down: 36 with an image, 12
    // without.
    if (C.Children)
      Item->AddItem("child");
    T.Bar->Item()->LayoutMenuItems();
    EXPECT_EQ(Item->ItemRect().Width(), C.Width)
        << "kind " << C.Kind << " image " << C.Image << " height " << C.Height;
    EXPECT_EQ(Item->ItemRect().Height(), 20) << "a horizontal toolbar is ButtonHeight high";
  }
}

TEST_F(KaMenuItem, ABarWhoseItemsAllHideIsStillTenPixelsHigh)
{
  TKaMenu Bar(nullptr);
  TKaMenuItem &Root = *Bar.Item();
  Root.SetOrientation(ioHorizontal);
  Root.AddItem("File")->SetVisible(false);
  Root.AddItem("Play")->SetVisible(false);
  // Hidden items add no width and no height, so the height of 10 comes from the bar's own minimum.
  Root.LayoutMenuItems();
  EXPECT_EQ(Root.ContentRect().Height(), 10);
  EXPECT_EQ(Root.ContentRect().Width(), 0);
  // The point lies within those ten pixels, yet hidden items are not found.
  EXPECT_EQ(Root.ItemAt(0, 5), nullptr);
}

TEST_F(KaMenuItem, MenuBarAndDropDownRowsAreMeasuredFromTheirTexts)
{
  TKaMenu Bar(nullptr);
  TKaMenuItem &Root = *Bar.Item();
  Root.SetOrientation(ioHorizontal);
  TKaMenuItem *File = Root.AddItem("File");
  TKaMenuItem *Play = Root.AddItem("Play");
  // Set on File alone, this does two jobs: it is File's own height on the bar and the row height
  // of the menu below it.
  File->SetButtonHeight(22);
  Root.LayoutMenuItems();
  // Four pixels at each side and four more, 12 in all beside the text. The zero stands where an
  // image's width would be.
  const int FileWidth = TextWidth(File->Font(), "File") + 0 + 2 * 4 + 4;
  EXPECT_EQ(File->ItemRect(), (TRect{0, 0, FileWidth, 22}));
  EXPECT_EQ(Play->ItemRect().Left, FileWidth);
  EXPECT_EQ(Root.ContentRect().Height(), 22) << "the tallest ButtonHeight";

  // A drop-down menu: rows of the parent's ButtonHeight, or the item's
  // Height; the widest text with its shortcut sets the width.
  TKaMenuItem *Open = File->AddItem("Open");
  TKaMenuItem *Exit = File->AddItem("Exit");
  Exit->SetShortCutText("Alt+F4");
  TKaMenuItem *Line = File->AddItem("");
  Line->SetKind(ikSeparator);
  Line->SetHeight(6);
  File->LayoutMenuItems();
  EXPECT_EQ(Open->ItemRect().Height(), 22) << "File's ButtonHeight";
  // Open and Exit take 22 each, so the separator starts at 44 and, with its own Height of 6, ends
  // at 50. It is as wide as the whole menu.
  EXPECT_EQ(Line->ItemRect(), (TRect{0, 44, File->ContentRect().Width(), 50}));
  // Exit is the widest row: its text and shortcut plus 16 + 4 + 4 = 24 pixels of spacing.
  const int ExitWidth =
      TextWidth(Exit->Font(), "Exit") + 4 * 4 + 4 + TextWidth(Exit->ShortCutFont(), "Alt+F4") + 4;
  EXPECT_EQ(File->ContentRect(), (TRect{0, 0, ExitWidth, 50}));
  EXPECT_EQ(File->ImageColumn(), 0);
  // One check box moves the texts of all rows over by 24. The width grows by just that amount
  // because Grid's own row is narrower than Exit's.
  File->AddItem("Grid")->SetKind(ikCheckBox);
  File->LayoutMenuItems();
  EXPECT_EQ(File->ImageColumn(), 24) << "a check box makes room for its mark";
  EXPECT_EQ(File->ContentRect().Width(), ExitWidth + 24);
}

TEST_F(KaMenuItem, AVerticalRootStretchesToTheBarAndEmbeddedControlsArePlaced)
{
  TKaMenu Bar(nullptr);
  Bar.SetBounds(0, 0, 150, 300);
  TKaMenuItem &Root = *Bar.Item();
  Root.SetMargin(2);
  TKaMenuItem *A = Root.AddItem("A");
  Root.LayoutMenuItems();
  EXPECT_EQ(Root.ContentRect().Width(), 150);
  // The margin of 2 is taken off each side, so the item runs from 2 to 148 across the bar's 150,
  // and from 2 to 22 with a row height of 20.
  EXPECT_EQ(A->ItemRect(), (TRect{2, 2, 148, 22}));
  EXPECT_EQ(Root.InnerRect(), (TRect{2, 2, 148, 22}));

  // A horizontal toolbar centres a control in its item.
  TToolbar T;
  // The bar owns the edit field and frees it, so the test does not delete it.
  TEdit *Field = new TEdit(T.Bar.get());
  Field->SetBounds(0, 0, 60, 14);
  TKaMenuItem *Item = T.Bar->Item()->AddItem("");
  Item->SetTextOffset(3);
  Item->SetControl(Field);
  T.Bar->Item()->LayoutMenuItems();
  EXPECT_EQ(Field->Parent(), T.Bar.get());
  // The control's 60 plus a TextOffset of 3 on each side make 66.
  EXPECT_EQ(Item->ItemRect(), (TRect{0, 0, 66, 20}));
  // Centred vertically: (20 - 14) / 2 = 3, so the field runs from 3 to 17 and keeps its own size.
  EXPECT_EQ(Field->BoundsRect(), (TRect{3, 3, 63, 17}));
}

TEST_F(KaMenuItem, CaptionsSplitAtTheirFirstAmpersand)
{
  struct Case
  {
    const char *Caption, *Before, *Marked, *After;
  };
  // An ampersand at the very end marks nothing and is dropped. The marked piece is a whole UTF-8
  // character, two bytes in the last case. That literal is broken in two because the "be" after
  // \x9C would otherwise be read as more hex digits.
  for (const Case &C : {Case{"Fi&le", "Fi", "l", "e"}, Case{"File&", "File", "", ""},
                        Case{"&Open", "", "O", "pen"}, Case{"Plain", "Plain", "", ""},
                        Case{"&\xC3\x9C"
                             "ber",
                             "", "\xC3\x9C", "ber"}}) {
    const TCaptionPieces P = SplitCaption(C.Caption);
    EXPECT_EQ(P.Before, C.Before) << C.Caption;
    EXPECT_EQ(P.Marked, C.Marked) << C.Caption;
    EXPECT_EQ(P.After, C.After) << C.Caption;
  }
  // Of the 150 characters after the marked one, the first 100 are kept and the rest cut off.
  EXPECT_EQ(SplitCaption("&A" + std::string(150, 'b')).After.size(), 100u) << "at most 100 after";
}

// Being disabled outweighs the mouse state, and a checked box on a bar outweighs hovering. Where
// the special image is not set, the normal one is used.
TEST_F(KaMenuItem, TheImageFollowsStateEnablingAndTheKindOfMenu)
{
  struct Case
  {
    bool Context;
    TKaItemKind Kind;
    bool Checked;
    bool Enabled;
    TKaItemState State;
    int Image, Over, Press, Disable;
    int Shown;
  };
  // Cases to note: hovering with Over at -1 falls back to 0, and so does a disabled item with
  // Disable at -1. A checked box under the mouse shows 2 on a bar but 1 in a context menu. Image 4
  // lies beyond the list and gives -1.
  const Case Cases[] = {
      {false, ikButton, false, true, stNormal, 0, 1, 2, 3, 0},
      {false, ikButton, false, true, stHover, 0, 1, 2, 3, 1},
      {false, ikDropDown, false, true, stArrowHover, 0, 1, 2, 3, 1},
      {false, ikButton, false, true, stPressed, 0, 1, 2, 3, 2},
      {false, ikButton, false, true, stHover, 0, -1, 2, 3, 0},
      {false, ikButton, false, false, stHover, 0, 1, 2, 3, 3},
      {false, ikButton, false, false, stNormal, 0, 1, 2, -1, 0},
      {false, ikCheckBox, true, true, stHover, 0, 1, 2, 3, 2},
      {true, ikCheckBox, true, true, stHover, 0, 1, 2, 3, 1},
      {false, ikButton, false, true, stNormal, 4, 1, 2, 3, -1},
      {false, ikButton, false, true, stNormal, -1, 1, 2, 3, -1},
  };
  TImageList Images(nullptr);
  test::FillTestImages(Images);
  for (const Case &C : Cases) {
    TKaMenu Bar(nullptr);
    TKaContextMenu Context(nullptr);
    // The cast gives both branches a common type; the two menu classes do not convert to each
    // other, so without it the expression would not compile.
    TKaMenuOwner &Menu = C.Context ? static_cast<TKaMenuOwner &>(Context) : Bar;
    Menu.SetImages(&Images);
    TKaMenuItem *Item = Menu.Item()->AddItem("x");
    Item->SetKind(C.Kind);
    Item->SetChecked(C.Checked);
    Item->SetEnabled(C.Enabled);
    Item->SetImage(C.Image);
    Item->SetOverImage(C.Over);
    Item->SetPressImage(C.Press);
    Item->SetDisableImage(C.Disable);
    Item->SetState(C.State);
    // The case number printed on failure is the row's index in the table, counted from 0.
    EXPECT_EQ(Item->CurrentImage(), C.Shown) << "case " << (&C - Cases);
  }
  TKaMenu NoImages(nullptr);
  TKaMenuItem *Item = NoImages.Item()->AddItem("x");
  Item->SetImage(0);
  EXPECT_EQ(Item->CurrentImage(), -1) << "no image list";
}

TEST_F(KaMenuItem, BlinkStepsOncePerTickIntervalAndShowsTheImageOneStepInThree)
{
  // The test sets the time itself, so steps fall on exact milliseconds, whatever the machine's
  // speed.
  ManualMenuClock Clock;
  TKaMenu Bar(nullptr);
  Bar.SetTickInterval(300);
  TKaMenuItem *News = Bar.Item()->AddItem("News");
  std::vector<int> Phases;
  // Blink is called every 20 ms from 0 to 1200, far more often than it may step. Every fifteenth
  // call is 15 * 20 = 300 ms after the last one recorded.
  for (int Step = 0; Step <= 60; ++Step) {
    News->Blink(false);
    if (Step % 15 == 0)
      Phases.push_back(News->BlinkPhase());
    Clock.Advance(20);
  }
  // Steps at 0, 300, 600, 900, 1200 ms.
  EXPECT_EQ(Phases, (std::vector<int>{1, 2, 0, 1, 2}));
  // The loop leaves the clock at 1220 ms, so this makes 1520. The last step was at 1200, and the
  // next one is due.
  Clock.Advance(300);
  News->Blink(true);
  EXPECT_EQ(News->BlinkPhase(), 0);
  // The clock has not moved since the call before, so this one changes nothing.
  News->Blink(false);
  EXPECT_EQ(News->BlinkPhase(), 0) << "not again within the interval";
}

TEST_F(KaMenuItem, TreeOperationsFindByNameOrCaptionAndIgnoreBadIndices)
{
  TKaMenu Bar(nullptr);
  TKaMenuItem &Root = *Bar.Item();
  TKaMenuItem *File = Root.AddItem("File");
  File->SetName("MIFile");
  TKaMenuItem *Play = Root.AddItem("Play");
  // Inserted between the two, which gives File, Help, Play.
  TKaMenuItem *Help = Root.InsertItem(1, "Help");
  // Letter case does not matter: "file" matches the caption, "MIFILE" the name.
  EXPECT_EQ(Root.Find("file"), File);
  EXPECT_EQ(Root.Find("MIFILE"), File);
  EXPECT_EQ(Root.Find("Nothing"), nullptr);
  EXPECT_EQ(Root.GetItem(1), Help);
  EXPECT_EQ(Root.GetItem(3), nullptr);
  EXPECT_EQ(Root.GetItem(-1), nullptr);
  Play->SetIndex(0);
  EXPECT_EQ(Root.GetItem(0), Play);
  // An index past the end is ignored rather than cut down to the last place, so Play stays at 0.
  Play->SetIndex(7);
  EXPECT_EQ(Play->IndexInParent(), 0);
  Root.Delete(9);
  EXPECT_EQ(Root.GetCount(), 3);
  // This takes out Play, which had been moved to the front, and File moves up into its place.
  Root.Delete(0);
  EXPECT_EQ(Root.GetCount(), 2);
  EXPECT_EQ(Root.GetItem(0), File);

  // An item moved to another parent leaves the first; a freed child leaves.
  TKaMenuItem *Open = File->AddItem("Open");
  Help->Add(Open);
  EXPECT_EQ(File->GetCount(), 0);
  EXPECT_EQ(Open->Parent(), Help);
  // Root is Help's parent, so adding it would close the tree into a ring. The call has no effect.
  Help->Add(&Root);
  EXPECT_EQ(Root.Parent(), nullptr) << "an item never holds its ancestor";
  delete Open;
  // Zero also confirms that the refused Root was not left in Help's list.
  EXPECT_EQ(Help->GetCount(), 0);
  EXPECT_EQ(Root.Name(), "");
  Bar.SetName("MMMain");
  // The root takes its name from its menu, with "Item" added; while the menu had none, the root's
  // was empty.
  EXPECT_EQ(Root.Name(), "MMMainItem");
}

TEST_F(KaMenuItem, AssignCopiesTheLookAndTheChildrenDeeply)
{
  TKaMenu From(nullptr), To(nullptr);
  TKaMenuItem *File = From.Item()->AddItem("File");
  File->SetImage(2);
  File->SetKind(ikDropDown);
  File->SetShortCutText("not copied");
  File->AddItem("Open")->AddItem("Deep");
  File->OnClick = [](TObject *) {};
  // Assign replaces the children rather than adding to them, so this one must be gone afterwards.
  To.Item()->AddItem("Old");
  To.Item()->Assign(*From.Item());
  ASSERT_EQ(To.Item()->GetCount(), 1);
  TKaMenuItem *Copy = To.Item()->GetItem(0);
  EXPECT_EQ(Copy->Caption(), "File");
  EXPECT_EQ(Copy->Image(), 2);
  EXPECT_EQ(Copy->Kind(), ikDropDown);
  // The shortcut text and the click handler stay behind; a caller that needs them on the copy has
  // to set them itself.
  EXPECT_EQ(Copy->ShortCutText(), "");
  EXPECT_FALSE(Copy->OnClick);
  // The copy belongs to the menu it was copied into, not to the one it came from.
  EXPECT_EQ(Copy->Menu(), &To);
  ASSERT_EQ(Copy->GetCount(), 1);
  EXPECT_EQ(Copy->GetItem(0)->GetItem(0)->Caption(), "Deep");
}

TEST_F(KaMenuItem, TheLinkFollowsTheActionWhileTheItemShowsTheActionsValue)
{
  TAction Print(nullptr);
  Print.SetCaption("Print");
  Print.SetHint("Prints");
  TKaMenu Bar(nullptr);
  TKaMenuItem *Item = Bar.Item()->AddItem("");
  // The item had no caption or hint of its own, so it takes the action's, and from then on the two
  // agree.
  Item->SetAction(&Print);
  EXPECT_EQ(Item->Caption(), "Print");
  EXPECT_EQ(Item->Hint(), "Prints");
  Print.SetEnabled(false);
  Print.SetChecked(true);
  Print.SetVisible(false);
  EXPECT_FALSE(Item->Enabled());
  EXPECT_TRUE(Item->Checked());
  EXPECT_FALSE(Item->Visible());
  Print.SetCaption("Print...");
  EXPECT_EQ(Item->Caption(), "Print...");
  // Set apart, the caption no longer follows; the rest still does.
  Item->SetCaption("Mine");
  Print.SetCaption("Print now");
  Print.SetEnabled(true);
  EXPECT_EQ(Item->Caption(), "Mine");
  EXPECT_TRUE(Item->Enabled());

  // Taking defaults: only what the item has not set itself.
  TAction Loading(nullptr);
  Loading.SetCaption("Play");
  Loading.SetEnabled(false);
  // While the action is loading, linking fills in just what still has its default. Own's caption
  // was set and stays; its Enabled was still true and takes the action's false.
  Loading.BeginLoading();
  TKaMenuItem *Own = Bar.Item()->AddItem("Own");
  Own->SetName("MIOwn");
  Own->SetAction(&Loading);
  EXPECT_EQ(Own->Caption(), "Own");
  EXPECT_FALSE(Own->Enabled());
  TKaMenuItem *Named = Bar.Item()->AddItem("MINamed");
  Named->SetName("MINamed");
  Named->SetAction(&Loading);
  EXPECT_EQ(Named->Caption(), "Play") << "a caption that is the name is a default";
  Loading.Loaded();
  Item->SetAction(nullptr);
  EXPECT_EQ(Item->Action(), nullptr);
}

TEST_F(KaMenuItem, ClickRunsTheHandlerTheActionOrOpenMode)
{
  test::TMenuTestForm Form(nullptr);
  std::vector<std::string> Calls;
  TAction Act(&Form);
  Act.OnExecute = [&](TObject *) { Calls.push_back("action"); };

  // OnClick alone; OnClick beside an action; the action alone.
  Form.MIAbout->OnClick = [&](TObject *) { Calls.push_back("about"); };
  Form.MIAbout->Click();
  Form.MIAbout->SetAction(&Act);
  Form.MIAbout->Click();
  Form.MIAbout->OnClick = nullptr;
  Form.MIAbout->Click();
  // The second "about" shows that a handler wins over the action beside it; the action runs once
  // the handler is gone.
  EXPECT_EQ(Calls, (std::vector<std::string>{"about", "about", "action"}));

  // A check box toggles itself, or its action's state when linked.
  Form.MIGrid->Click();
  EXPECT_TRUE(Form.MIGrid->Checked());
  Form.MIGrid->Click();
  EXPECT_FALSE(Form.MIGrid->Checked());
  TAction Grid(&Form);
  Form.MIGrid->SetAction(&Grid);
  // Without its handler the click goes to the action. The action's Checked is toggled and the link
  // carries it to the item, both having been unchecked before.
  Form.MIGrid->OnClick = nullptr;
  Form.MIGrid->Click();
  EXPECT_TRUE(Grid.Checked());
  EXPECT_TRUE(Form.MIGrid->Checked());

  // A top-level item with no command puts the bar in open mode.
  EXPECT_FALSE(Form.Bar->OpenMode());
  // File has children but no command, so the click prepares the bar to open menus and starts the
  // timer that follows the mouse.
  Form.MIFile->Click();
  EXPECT_TRUE(Form.Bar->OpenMode());
  EXPECT_TRUE(MenuTimerRunning());
  Form.MIExit->Click();
  EXPECT_FALSE(Form.Bar->OpenMode()) << "a leaf closes the whole menu";
  EXPECT_FALSE(MenuTimerRunning());
}

TEST_F(KaMenuItem, BeginAndEndUpdateLayOutOnce)
{
  TKaMenu Bar(nullptr);
  TKaMenuItem &Root = *Bar.Item();
  Root.SetOrientation(ioHorizontal);
  // Updates nest, and layout waits for the last EndUpdate. Each BeginUpdate needs its own, or the
  // items would keep empty rectangles.
  Root.BeginUpdate();
  Root.BeginUpdate();
  TKaMenuItem *A = Root.AddItem("A");
  Root.EndUpdate();
  EXPECT_EQ(A->ItemRect(), TRect{}) << "still inside the outer update";
  Root.EndUpdate();
  // Nothing asked for a layout here; ending the outer update did it.
  EXPECT_GT(A->ItemRect().Width(), 0);
}

} // namespace
} // namespace nv
