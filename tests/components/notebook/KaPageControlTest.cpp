/*
 * Drives the notebook control through its properties, mouse and keys, and checks the state that
 * results rather than its painting. The cases cover page layout, the choice of active page when
 * pages are clicked, vetoed, hidden, removed or moved, the page order, change notices and docking.
 * The fixture's Pages list keeps its entries when a page leaves the notebook or is deleted, so its
 * indexes follow the order of adding and can differ from the notebook's own page indexes.
 */
#include "components/notebook/NotebookFixture.h"

#include "platform/gui/Docking.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Input.h"
#include "platform/gui/PropertyRegistry.h"

namespace nv::test {
namespace {

using Notebook = NotebookFixture;

TEST_F(Notebook, PageRectForEverySideWithAndWithoutTheBinding)
{
  AddPages(2);
  struct Case
  {
    // The orientation names the side the page lies towards, and the tabs sit on the opposite edge:
    // with poLeft the strip takes the right 20 pixels, so the page ends at 300 - 20 - 2 = 278. The
    // spiral moves the page's bound edge by 40, twice the binding's width, as from 0 to 40 here or
    // from 299 to 259 with poRight.
    TKaPageOrientation Orientation;
    bool Spiral;
    TRect Expected;
  };
  // 300 x 200, tab height 20; the binding is 20 wide with the spiral, else 0.
  const Case Cases[] = {
      {poLeft, false, Rect(0, 1, 278, 198)},   {poTop, false, Rect(1, 0, 298, 178)},
      {poRight, false, Rect(21, 1, 299, 198)}, {poBottom, false, Rect(1, 21, 298, 199)},
      {poLeft, true, Rect(40, 1, 278, 198)},   {poTop, true, Rect(1, 40, 298, 178)},
      {poRight, true, Rect(21, 1, 259, 198)},  {poBottom, true, Rect(1, 21, 298, 159)},
  };
  for (const Case &C : Cases) {
    Orient(C.Orientation);
    Book->SetSpiralVisible(C.Spiral);
    EXPECT_EQ(Book->PageRect(Pages[1]), C.Expected) << C.Orientation << " spiral " << C.Spiral;
    // Every page takes it, whatever bounds it is given.
    Pages[0]->SetBounds(5, 5, 10, 10);
    // The notebook overrides the bounds just asked for, and does so for a page that the call above
    // did not ask about.
    EXPECT_EQ(Pages[0]->BoundsRect(), C.Expected);
  }

  Book->SetBounds(0, 0, 433, 420);
  Book->SetSpiralVisible(false);
  Orient(poBottom);
  // The same margins at another size: 433 - 2 = 431 and 420 - 1 = 419.
  EXPECT_EQ(Pages[0]->BoundsRect(), Rect(1, 21, 431, 419));

  // A page outside the visible order has no place.
  Pages[1]->Hide();
  EXPECT_TRUE(Book->PageRect(Pages[1]).IsEmpty());
}

TEST_F(Notebook, ADoubleSheetOpensTheFirstPageAloneThenSpreadsOfTwo)
{
  AddPages(5);
  // The halves meet at x = 150. The binding takes 1 pixel either side and the page edge another,
  // giving 148 and 152; the outer edges clear a strip of 20 and 1 more.
  const TRect First = Rect(21, 1, 148, 199); // 300 x 200, strips of 20, binding 2
  const TRect Second = Rect(152, 1, 279, 199);
  Orient(poLeft, true);
  // For each active page d, which pages lie under the first half.
  const std::vector<std::vector<bool>> InFirstHalf = {
      {false, false, false, false, false},
      {true, true, false, false, false},
      {true, true, false, false, false},
      {true, true, true, true, false},
  };
  for (int D = 0; D < 4; ++D) {
    Book->SetActivePage(Pages[size_t(D)]);
    for (int R = 0; R < 5; ++R)
      EXPECT_EQ(Book->PageRect(Pages[size_t(R)]),
                InFirstHalf[size_t(D)][size_t(R)] ? First : Second)
          << "active " << D << ", page " << R;
  }
  // Pages one above the other.
  Orient(poTop, true);
  Book->SetActivePage(Pages[1]);
  // The same sum on the height of 200: the halves meet at 100, which leaves 98 and 102.
  EXPECT_EQ(Pages[1]->BoundsRect(), Rect(1, 21, 299, 98));
  EXPECT_EQ(Pages[2]->BoundsRect(), Rect(1, 102, 299, 179));
}

TEST_F(Notebook, TheFirstPageBecomesActiveAndOnlyTheActivePageIsEnabled)
{
  AddPages(3);
  EXPECT_EQ(Book->ActivePage(), Pages[0]);
  Book->SetActivePage(Pages[2]);
  EXPECT_EQ(Book->ActivePage(), Pages[2]);
  EXPECT_EQ(Book->CurrentPage(), Pages[2]);
  for (int I = 0; I < 3; ++I)
    EXPECT_EQ(Pages[size_t(I)]->Enabled(), I == 2);
  // Valid indexes are 0 to 2; one past the end raises instead of returning null.
  EXPECT_THROW(Book->GetPage(3), EInvalidOperation);
  // A language file renames a tab by its path.
  EXPECT_TRUE(SetPropertyText(Host, "TS1.Caption", "Files"));
  EXPECT_EQ(Pages[1]->Caption(), "Files");
}

TEST_F(Notebook, AnEmptyNotebookHasNoActivePageAndRaisesOnlyOnPageChange)
{
  std::vector<std::string> Events;
  Book->OnPageChanging = [&](TObject *, TKaTabSheet *, bool &) { Events.push_back("changing"); };
  Book->OnPageChange = [&](TObject *) { Events.push_back("change"); };
  TKaTabSheet Stray(nullptr);
  // The page belongs to no notebook. It is not taken over, and with nothing to leave the changing
  // event is skipped while the change event still comes.
  Book->SetActivePage(&Stray);
  EXPECT_EQ(Events, std::vector<std::string>{"change"});
  EXPECT_EQ(Book->ActivePage(), nullptr);
  EXPECT_EQ(Book->CurrentPage(), nullptr);
  EXPECT_EQ(Book->TabHeight(), 0);
  // An arrow key with no pages must find nothing to step to and leave the active page null.
  std::uint16_t Key = VK_RIGHT;
  SendKeyDown(*Book, Key);
  EXPECT_EQ(Book->ActivePage(), nullptr);
}

TEST_F(Notebook, AVetoKeepsThePageButTheTabClickIsStillHeard)
{
  AddPages(3);
  Orient(poBottom); // tabs along the top: 0..50, 50..100, 100..150
  int TabClicks = 0;
  TKaTabSheet *Asked = nullptr;
  Book->OnTabClick = [&](TObject *) { ++TabClicks; };
  Book->OnPageChanging = [&](TObject *, TKaTabSheet *Page, bool &Allow) {
    Asked = Page;
    Allow = false;
  };
  // x = 75 falls on the second tab, so the handler is asked about Pages[1] before anything
  // changes.
  SendClick(*Book, 75, 10);
  EXPECT_EQ(Asked, Pages[1]);
  EXPECT_EQ(Book->ActivePage(), Pages[0]);
  EXPECT_TRUE(Pages[0]->Enabled());
  EXPECT_FALSE(Pages[1]->Enabled());
  EXPECT_EQ(TabClicks, 1);
  // A click beside the tabs activates nothing and is no tab click.
  Book->OnPageChanging = nullptr;
  // The tabs end at x = 150, so 250 is in the strip but on no tab.
  SendClick(*Book, 250, 10);
  EXPECT_EQ(Book->ActivePage(), Pages[0]);
  EXPECT_EQ(TabClicks, 1);
  SendClick(*Book, 125, 10);
  EXPECT_EQ(Book->ActivePage(), Pages[2]);
  // The right button activates too (a context menu then sees the page).
  SendMouseDown(*Book, mbRight, {}, 25, 10);
  EXPECT_EQ(Book->ActivePage(), Pages[0]);
}

TEST_F(Notebook, HidingTheActiveTabMovesToTheNextShownPageWrapping)
{
  AddPages(3);
  Book->SetActivePage(Pages[1]);
  // The search goes forward first: from 1 to 2, and when 2 is hidden too, round the end to 0.
  Pages[1]->SetTabVisible(false);
  EXPECT_EQ(Book->ActivePage(), Pages[2]);
  Pages[2]->Hide();
  EXPECT_EQ(Book->ActivePage(), Pages[0]);
  // A visible page without its tab still counts in the visible order.
  EXPECT_EQ(Book->ShownPageCount(), 1);
  // The two calls are not inverses. Pages[1] is visible and has index 1 in the visible order, but
  // ShownPage counts pages with a tab, so ShownPage(1) is null. A hidden page gets -1.
  EXPECT_EQ(Book->ShownIndexOf(Pages[1]), 1);
  EXPECT_EQ(Book->ShownIndexOf(Pages[2]), -1);
  EXPECT_EQ(Book->ShownPage(0), Pages[0]);
  EXPECT_EQ(Book->ShownPage(1), nullptr);
  Pages[0]->SetTabVisible(false);
  // With no tab left to move to, the notebook has no active page, although it still holds three.
  EXPECT_EQ(Book->ActivePage(), nullptr);
  EXPECT_EQ(Book->CurrentPage(), nullptr);
}

TEST_F(Notebook, RemovingTheActivePageActivatesANeighbour)
{
  AddPages(4);
  Book->SetActivePage(Pages[1]);
  // Pages[1] is a dangling pointer from here on, and the later entries keep their places in the
  // list.
  delete Pages[1];
  EXPECT_EQ(Book->ActivePage(), Pages[2]); // the one that took its place
  EXPECT_TRUE(Pages[2]->Enabled());
  delete Pages[3];
  Book->SetActivePage(Pages[2]);
  delete Pages[2]; // the last: the one before it
  EXPECT_EQ(Book->ActivePage(), Pages[0]);
  // Even a refused change never leaves a removed page active.
  AddPage("Late");
  // The veto is in place before the active page is deleted, yet Pages[4], the late page, becomes
  // active: a removal cannot be refused.
  Book->OnPageChanging = [](TObject *, TKaTabSheet *, bool &Allow) { Allow = false; };
  delete Pages[0];
  EXPECT_EQ(Book->ActivePage(), Pages[4]);
  delete Pages[4];
  EXPECT_EQ(Book->GetPageCount(), 0);
  EXPECT_EQ(Book->ActivePage(), nullptr);
}

TEST_F(Notebook, APageMovesBetweenNotebooksByItsParent)
{
  AddPages(2);
  auto *Other = new TKaPageControl(&Host);
  Other->SetParent(&Host);
  // Setting the parent does the full move: the page leaves one list, joins the other, and both
  // notebooks pick an active page again.
  Pages[0]->SetParent(Other);
  EXPECT_EQ(Pages[0]->PageControl(), Other);
  EXPECT_EQ(Other->ActivePage(), Pages[0]);
  EXPECT_EQ(Book->GetPageCount(), 1);
  EXPECT_EQ(Book->ActivePage(), Pages[1]);
  Pages[1]->SetPageControl(nullptr);
  EXPECT_EQ(Pages[1]->Parent(), nullptr);
  EXPECT_EQ(Book->GetPageCount(), 0);
  EXPECT_EQ(Pages[1]->GetPageIndex(), -1);
  // A detached page has no notebook to free it, so it is deleted here, before the components are
  // counted.
  delete Pages[1];
  // Freeing the notebook frees its pages; they do not call back into it.
  delete Other;
  // Pages[0] was inside Other and went with it, which leaves a single component under the host.
  EXPECT_EQ(Host.ComponentCount(), 1);
}

TEST_F(Notebook, FindNextPageWrapsAndEndsWithTheStartPage)
{
  AddPages(3);
  Pages[2]->SetTabVisible(false);
  // The second argument is the direction and the third restricts the search to pages with a tab.
  // Page 2 has none, so the first search passes it and wraps to 0, while the unrestricted one
  // stops at 2.
  EXPECT_EQ(Book->FindNextPage(Pages[1], true, true), Pages[0]);
  EXPECT_EQ(Book->FindNextPage(Pages[1], true, false), Pages[2]);
  EXPECT_EQ(Book->FindNextPage(Pages[0], false, true), Pages[1]);
  TKaTabSheet Stray(nullptr);
  // A page that is not in the notebook starts the search from outside: forward gives the first
  // page, backward the last.
  EXPECT_EQ(Book->FindNextPage(&Stray, true, false), Pages[0]);
  EXPECT_EQ(Book->FindNextPage(&Stray, false, false), Pages[2]);
  Pages[1]->SetTabVisible(false);
  // The start page is the last candidate, so it is returned when it alone qualifies, and null when
  // it does not qualify either.
  EXPECT_EQ(Book->FindNextPage(Pages[0], true, true), Pages[0]);
  Pages[0]->SetTabVisible(false);
  EXPECT_EQ(Book->FindNextPage(Pages[0], true, true), nullptr);
}

TEST_F(Notebook, LoadedPutsThePagesInTheOrderOfTheirIndexes)
{
  // Indexes given before the pages are in the notebook.
  for (auto [Caption, Index] : {std::pair{"A", 2}, {"B", 0}, {"C", 1}}) {
    auto *Page = new TKaTabSheet(&Host);
    Page->SetCaption(Caption);
    // The index is merely stored at this point, as there is no list to move in yet. Loaded applies
    // it later: B has 0, C has 1 and A has 2.
    Page->SetPageIndex(Index);
    Page->SetPageControl(Book);
  }
  EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B", "C"}));
  Book->Loaded();
  EXPECT_EQ(Order(), (std::vector<std::string>{"B", "C", "A"}));
  // Within the list a page moves at once; at or past its end it waits.
  Book->GetPage(2)->SetPageIndex(0);
  EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B", "C"}));
  // With three pages the last position is 2, so 3 is kept as the stored index and the order stays
  // as it was.
  Book->GetPage(0)->SetPageIndex(3);
  EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Book->GetPage(0)->StoredPageIndex(), 3);
}

TEST_F(Notebook, LoadedKeepsTheOrderOfPagesGivenNoIndex)
{
  AddPages(4);
  // The sorting step must leave pages without a stored index in the order of adding.
  Book->Loaded();
  EXPECT_EQ(Order(), (std::vector<std::string>{"Page 1", "Page 2", "Page 3", "Page 4"}));
}

TEST_F(Notebook, ArrowKeysStepToTheNearestShownPage)
{
  AddPages(4);
  Pages[1]->SetTabVisible(false);
  struct Step
  {
    std::uint16_t Key;
    TKaTabSheet *Active;
  };
  // Right and down go forward, left and up go back, and page 1 is skipped for want of a tab.
  // Unlike the search after hiding, the keys stop at the ends: right on page 3 and left on page 0
  // change nothing.
  const Step Steps[] = {{VK_RIGHT, Pages[2]}, {VK_DOWN, Pages[3]}, {VK_RIGHT, Pages[3]},
                        {VK_LEFT, Pages[2]},  {VK_UP, Pages[0]},   {VK_LEFT, Pages[0]}};
  for (const Step &S : Steps) {
    SendKeyDown(*Book, S.Key);
    EXPECT_EQ(Book->ActivePage(), S.Active) << "key " << S.Key;
  }
}

TEST_F(Notebook, SettingsNotifyOnlyOnChangeAndAssignCopies)
{
  int PageChanges = 0;
  int TabChanges = 0;
  TKaPageSetting PageSetting;
  PageSetting.OnChange = [&](TObject *) { ++PageChanges; };
  // This is already the default, so it gives no notice; the new orientation and the brush colour
  // make the two that are counted.
  PageSetting.SetOrientation(poLeft);
  PageSetting.SetOrientation(poTop);
  PageSetting.Brush().SetColor(clRed);
  EXPECT_EQ(PageChanges, 2);
  TKaPageSetting Copy;
  // Shares the counter with the original, so the unchanged 2 after Assign shows that copying page
  // settings is silent.
  Copy.OnChange = [&](TObject *) { ++PageChanges; };
  Copy.Assign(PageSetting);
  EXPECT_EQ(PageChanges, 2);
  EXPECT_EQ(Copy.Orientation(), poTop);
  EXPECT_EQ(Copy.Brush().Color(), clRed);

  TKaTabSetting Tabs;
  Tabs.SetHeight(36);
  Tabs.SetLeftBend(5);
  TKaTabSetting Other;
  Other.OnChange = [&](TObject *) { ++TabChanges; };
  Other.Assign(Tabs);
  // Copying tab settings does notify, once for the whole copy although two values differ.
  EXPECT_EQ(TabChanges, 1);
  EXPECT_EQ(Other.GetTabHeight(), 36);
  EXPECT_EQ(Other.LeftBend(), 5);
  // Zero stands for the default height, which reads back as 20.
  Other.SetHeight(0);
  EXPECT_EQ(Other.GetTabHeight(), 20);
}

TEST_F(Notebook, AFreedImageListIsForgotten)
{
  auto *Images = new TImageList(nullptr);
  Book->SetImages(Images);
  EXPECT_EQ(Book->Images(), Images);
  delete Images;
  EXPECT_EQ(Book->Images(), nullptr);
}

TEST_F(Notebook, AFormsPanelDocksOntoItsLinkedPageOrOneMadeForIt)
{
  AddPages(2);
  TForm Tools(nullptr);
  Tools.SetCaption("Navigator\r\nfloating");
  EXPECT_EQ(Book->DockPageOf(Tools), nullptr); // not a dock site, no link

  // A link alone is enough to find the page, without the notebook being a dock site.
  Book->LinkDockPage(Tools, Pages[1]);
  EXPECT_EQ(Book->DockPageOf(Tools), Pages[1]);
  // Hiding a linked page takes away its tab and keeps the page, unlike a page made for the form
  // further down.
  Book->ShowDockPage(*Pages[1], false);
  EXPECT_FALSE(Pages[1]->TabVisible());
  EXPECT_EQ(Book->ActivePage(), Pages[0]);
  Book->ShowDockPage(*Pages[1], true);
  EXPECT_TRUE(Pages[1]->Shown());
  EXPECT_EQ(Book->ActivePage(), Pages[1]);

  // A dock site makes a page for a form it does not know, captioned with
  // the form's first line, and frees it when the panel leaves.
  TForm Other(nullptr);
  Other.SetCaption("Playback\nmore");
  Book->SetDockSite(true);
  auto *Made = dynamic_cast<TKaTabSheet *>(Book->DockPageOf(Other));
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->Caption(), "Playback");
  // Asking again returns the page made before, so repeated calls do not pile up pages.
  EXPECT_EQ(Book->DockPageOf(Other), Made);
  Book->ShowDockPage(*Made, true);
  EXPECT_EQ(Book->ActivePage(), Made);
  // This frees Made, so the pointer must not be used afterwards. The count returns to 2 and the
  // page before it becomes active.
  Book->ShowDockPage(*Made, false);
  EXPECT_EQ(Book->GetPageCount(), 2);
  EXPECT_EQ(Book->ActivePage(), Pages[1]);
}

TEST_F(Notebook, ATabSheetHoldsADockedPanelAndGivesItBack)
{
  AddPages(1);
  TKaTabSheet *Sheet = AddPage("Navigator");
  auto *Tool = new TForm(&Host);
  auto *Client = new TPanel(Tool);
  Client->SetParent(Tool);
  Client->SetAlign(alClient);
  // The link has to exist before docking, since the notebook finds the sheet for the panel through
  // it.
  Book->LinkDockPage(*Tool, Sheet);
  Sheet->SetTabVisible(false);
  auto *Link = new TDockLink(*Tool, *Client, *Book); // the form's
  // Docking moves the panel onto the sheet, brings back its hidden tab and activates it; floating
  // undoes these steps and the first page is active again.
  ASSERT_TRUE(Link->Dock());
  EXPECT_EQ(Client->Parent(), Sheet);
  EXPECT_EQ(Client->BoundsRect(), Sheet->ClientRect());
  EXPECT_EQ(Book->ActivePage(), Sheet);
  Link->Float(false);
  EXPECT_EQ(Client->Parent(), Tool);
  EXPECT_FALSE(Sheet->TabVisible());
  EXPECT_EQ(Book->ActivePage(), Pages[0]);
  // A freed form is forgotten.
  delete Tool;
  Book->SetDockSite(true);
  TForm Other(nullptr);
  // The dock site now makes a page for the new form. Getting the old sheet would mean that the
  // freed form's link was still in use.
  EXPECT_NE(Book->DockPageOf(Other), Sheet);
}

} // namespace
} // namespace nv::test
