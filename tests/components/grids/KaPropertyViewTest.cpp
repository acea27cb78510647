// The property view's rows, values and editing, driven by mouse and keys
// over a project tree.
#include "components/grids/KaPropertyView.h"
#include "components/grids/PopupListbox.h"
#include "components/grids/TextEllipsis.h"
#include "components/grids/TrackTreeFixture.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Input.h"
#include "platform/rtl/Exceptions.h"

namespace nv::test {
namespace {

// --- Rows -------------------------------------------------------------------------

struct RowsTest : testing::Test
{
  // The view has no owner and no form here, so these tests reach rows and values through calls
  // alone, without a window, messages or input.
  TKaPropertyView View{nullptr};
  // A null Parent makes a root node. Neither the fourth argument nor the edit style matters to the
  // row tests, so both are fixed here.
  TKaPropertyNode *Add(TKaPropertyNode *Parent, const std::string &Caption)
  {
    return View.AddNode(Parent, Caption, nullptr, esEdit);
  }
  // Captions in row order. GetRowNodeCount counts the slots of the row table, used or not, so the
  // null ones behind the last node are skipped rather than taken for an error.
  std::vector<std::string> Shown() const
  {
    std::vector<std::string> Captions;
    for (int I = 0; I < View.GetRowNodeCount(); ++I)
      if (TKaPropertyNode *N = View.GetRowNode(I))
        Captions.push_back(N->Caption());
    return Captions;
  }
};

// A grid keeps a data row under the header even with nothing to show, so RowCount is 2 for no node
// and for one node alike. Row numbers therefore cannot tell whether a node exists; GetSelectedNode
// and GetNode answer null instead.
TEST_F(RowsTest, AnEmptyViewHasOneDataRowAndNoNodes)
{
  EXPECT_EQ(View.RowCount(), 2);
  EXPECT_EQ(View.GetRowNodeCount(), 0);
  EXPECT_EQ(View.GetSelectedNode(), nullptr);
  EXPECT_EQ(View.GetNode(0), nullptr);
  Add(nullptr, "Only");
  EXPECT_EQ(View.RowCount(), 2);
}

// The table's size and the grid's row count are separate numbers. With 16 nodes the table is
// exactly full and the grid has 17 rows, header included. The 17th node takes the table to 32
// slots but the grid only to 18 rows.
TEST_F(RowsTest, TheRowTableGrowsBySixteen)
{
  for (int I = 0; I < 16; ++I)
    Add(nullptr, "N" + std::to_string(I));
  EXPECT_EQ(View.GetRowNodeCount(), 16);
  EXPECT_EQ(View.RowCount(), 17);
  Add(nullptr, "N16");
  EXPECT_EQ(View.GetRowNodeCount(), 32);
  EXPECT_EQ(View.RowCount(), 18);
  EXPECT_NE(View.GetRowNode(16), nullptr);
  // Slots 17 to 31 are spare and must read as null, as must an index on either side of the table,
  // so callers can probe without a range check.
  for (int I = 17; I < 32; ++I)
    EXPECT_EQ(View.GetRowNode(I), nullptr) << I;
  EXPECT_EQ(View.GetRowNode(32), nullptr);
  EXPECT_EQ(View.GetRowNode(-1), nullptr);
}

// A hidden node takes its own row and its whole subtree away, while a collapsed node keeps its row
// and loses only the rows below it. The flags of the descendants are left alone, so A1a returns as
// soon as A1 and A are open again.
TEST_F(RowsTest, HiddenAndCollapsedNodesLeaveTheirSubtreesOut)
{
  TKaPropertyNode *A = Add(nullptr, "A");
  TKaPropertyNode *A1 = Add(A, "A1");
  Add(A1, "A1a");
  TKaPropertyNode *B = Add(nullptr, "B");
  Add(B, "B1");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "A1", "A1a", "B", "B1"}));
  EXPECT_EQ(A1->Level(), 1);
  A1->SetVisible(false);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "B", "B1"}));
  A1->SetVisible(true);
  A->SetExpanded(false);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "B", "B1"}));
  A->SetExpanded(true);
  B->SetVisible(false);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "A1", "A1a"}));
  // Three nodes remain in view, A, A1 and A1a, and the header makes four.
  EXPECT_EQ(View.RowCount(), 4);
}

TEST_F(RowsTest, CollapsingKeepsTheCurrentRowWhereItStillExists)
{
  TKaPropertyNode *A = Add(nullptr, "A");
  for (int I = 0; I < 5; ++I)
    Add(A, "A" + std::to_string(I));
  TKaPropertyNode *B = Add(nullptr, "B");
  // Row 0 is the header, so A is row 1, A0 row 2 and A1 row 3.
  View.SetRow(3); // A1
  A->SetExpanded(false);
  EXPECT_EQ(View.Row(), 2) << "rows A and B only: the last row";
  A->SetExpanded(true);
  // Rows are now A at 1, A0 to A4 at 2 to 6, B at 7 and B0 at 8. Collapsing B removes only row 8,
  // below the current row 2, which must not move.
  Add(B, "B0");
  View.SetRow(2);
  B->SetExpanded(false);
  EXPECT_EQ(View.Row(), 2);
}

TEST_F(RowsTest, RemovingANodeLeavesNoRowOfIt)
{
  TKaPropertyNode *A = Add(nullptr, "A");
  TKaPropertyNode *A1 = Add(A, "A1");
  Add(A1, "A1a");
  Add(nullptr, "B");
  // Removal takes the subtree along, so A1a goes without a call of its own, and A's child count
  // falls to 0 with it.
  View.RemoveNode(A1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(A->GetCount(), 0);
  View.RemoveNode(A);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"B"}));
  EXPECT_EQ(View.GetCount(), 1);
  // Clearing brings the table down to no slots at all, while the grid goes back to its header and
  // one empty data row.
  View.ClearNodes();
  EXPECT_EQ(View.GetRowNodeCount(), 0);
  EXPECT_EQ(View.RowCount(), 2);
}

TEST_F(RowsTest, SetIndexMovesAmongSiblingsOrRaises)
{
  TKaPropertyNode *A = Add(nullptr, "A");
  Add(nullptr, "B");
  TKaPropertyNode *C = Add(nullptr, "C");
  C->SetIndex(0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"C", "A", "B"}));
  // C has moved into the first data row, and the selection must report the node found there after
  // the move, not the one that was there before.
  EXPECT_EQ(View.GetSelectedNode(), C);
  // Three siblings have the indices 0 to 2, so 3 is one past the end. The call must raise before
  // it moves anything, hence the second look at the order.
  EXPECT_THROW(A->SetIndex(3), EInvalidOperation);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(A->GetIndex(), 1);
}

// With A and A1 both collapsed, Deep has no row that could become current. SelectNode has to
// expand the whole chain of parents first, not just the nearest one.
TEST_F(RowsTest, SelectNodeOpensItsAncestors)
{
  TKaPropertyNode *A = Add(nullptr, "A");
  TKaPropertyNode *A1 = Add(A, "A1");
  TKaPropertyNode *Deep = Add(A1, "A1a");
  A->SetExpanded(false);
  A1->SetExpanded(false);
  View.SelectNode(Deep);
  EXPECT_TRUE(A->Expanded());
  EXPECT_TRUE(A1->Expanded());
  EXPECT_EQ(View.GetSelectedNode(), Deep);
}

// The event comes with the node as its Sender and only when the stored value differs from the new
// one. The comparison includes the variant's type, so the integer 1 replaces the string "1" and
// counts as a change.
TEST_F(RowsTest, SetValueReportsOnlyRealChanges)
{
  TKaPropertyNode *N = Add(nullptr, "N");
  int Changes = 0;
  View.OnChangeData = [&](TObject *Sender) {
    EXPECT_EQ(Sender, N);
    ++Changes;
  };
  EXPECT_EQ(N->GetValue(3).AsString(), "") << "past the values";
  // Writing slot 1 of a node without values creates slot 0 as well. That slot stays empty, and the
  // two slots together raise a single event.
  N->SetValue(1, TVariant("1"));
  EXPECT_TRUE(N->GetValue(0).IsEmpty()) << "a slot grown over";
  N->SetValue(1, TVariant("1"));
  EXPECT_EQ(Changes, 1);
  N->SetValue(1, TVariant(1));
  EXPECT_EQ(Changes, 2) << "an integer after a string";
  N->SetValue(1, TVariant(1));
  EXPECT_EQ(Changes, 2);
}

// Column 0 has a definition and column 2 has none. A definition decides alone: ChooseOnly reads
// false in column 0 although the node says true, because the two are not combined. Without a
// definition the node's own settings apply, and the button width is -1.
TEST_F(RowsTest, TheColumnDefinitionWinsOverTheNode)
{
  View.SetColCount(4);
  TKaPropertyColumn *C = View.Columns().Add();
  C->SetEditType(etInteger);
  C->SetEditStyle(esUpDown);
  C->SetButtonWidth(9);
  TKaPropertyNode *N = Add(nullptr, "N");
  N->SetEditType(etDate);
  N->SetChooseOnly(true);
  N->DropDownList().Add("x");
  EXPECT_EQ(View.CellEditType(*N, 0), etInteger);
  EXPECT_EQ(View.CellEditStyle(*N, 0), esUpDown);
  EXPECT_EQ(View.CellButtonWidth(0), 9);
  EXPECT_FALSE(View.CellChooseOnly(*N, 0));
  EXPECT_EQ(View.CellEditType(*N, 2), etDate);
  EXPECT_EQ(View.CellEditStyle(*N, 2), esEdit);
  EXPECT_EQ(View.CellButtonWidth(2), -1);
  EXPECT_TRUE(View.CellChooseOnly(*N, 2));
  EXPECT_EQ(View.CellDropDownList(*N, 2).Count(), 1);
  // Cells past the stored flags count as enabled. Disabling cell 2 extends the flags over cells 0
  // and 1, which must be filled with true and not with the default of a bool.
  EXPECT_TRUE(N->GetCellEnabled(7));
  N->SetCellEnabled(2, false);
  EXPECT_FALSE(N->GetCellEnabled(2));
  EXPECT_TRUE(N->GetCellEnabled(1)) << "grown over, still enabled";
}

// A definition's width is read from and written to the grid's column of the same index. The third
// definition has no such column, so it reads 0, and setting it neither fails nor adds a column.
TEST_F(RowsTest, AColumnWidthNeedsAFixedRowAndTheColumn)
{
  TKaPropertyColumn *C0 = View.Columns().Add();
  TKaPropertyColumn *C1 = View.Columns().Add();
  TKaPropertyColumn *C2 = View.Columns().Add();
  C1->SetWidth(77);
  EXPECT_EQ(View.ColWidths(1), 77);
  EXPECT_EQ(C2->Width(), 0) << "past the two columns";
  C2->SetWidth(50);
  EXPECT_EQ(View.ColCount(), 2);
  // Without a fixed row even a definition whose column exists reports 0.
  View.SetFixedRows(0);
  EXPECT_EQ(C0->Width(), 0);
}

// --- Editing over the project tree -----------------------------------------------

using EditingTest = TrackTreeFixture;

TEST_F(EditingTest, AutoExpandKeepsOnlyTheCurrentPieceOpen)
{
  TKaPropertyNode *Voice = Form->Voices[0];
  Select(Voice, 1);
  EXPECT_TRUE(Form->Pieces[0]->Expanded());
  EXPECT_FALSE(Form->Pieces[1]->Expanded());
  // Collapsing the first piece removes rows above the second one, so the second piece gets a
  // smaller row number while it is being selected. The current row has to follow the node, not the
  // old number.
  Select(Form->Pieces[1], 1);
  EXPECT_TRUE(Form->Pieces[1]->Expanded());
  EXPECT_FALSE(Form->Pieces[0]->Expanded());
  EXPECT_EQ(View.GetSelectedNode(), Form->Pieces[1]) << "the current row stays on its node";
  // Moving within the piece changes nothing.
  const int Rows = View.RowCount();
  Select(Form->Voices[5], 1);
  EXPECT_EQ(View.RowCount(), Rows);
  EXPECT_EQ(View.GetSelectedNode(), Form->Voices[5]);
}

TEST_F(EditingTest, ButtonKindsAndWidthsFollowTheColumns)
{
  struct TCase
  {
    int Col;
    TEditButtonKind Kind;
    int Width;
  };
  // The columns differ in both kind and width: 17 pixels for the instrument and channel buttons,
  // 16 for those of volume and pan.
  const TCase Cases[] = {
      {1, bkEllipsis, 17}, {2, bkList, 17}, {4, bkEllipsis, 16}, {5, bkEllipsis, 16}};
  for (const TCase &C : Cases) {
    Select(Form->Voices[0], C.Col);
    ASSERT_NE(View.Editor(), nullptr);
    EXPECT_TRUE(View.Editor()->Visible()) << C.Col;
    EXPECT_EQ(View.Editor()->ButtonKind(), C.Kind) << C.Col;
    EXPECT_EQ(View.Editor()->ButtonWidth(), C.Width) << C.Col;
  }
  // The name and the mute cells take no editor.
  for (int Col : {0, 3}) {
    // The editor object lives on between cells and is merely hidden, so it can be asked for
    // Visible on a cell that takes no editor.
    Select(Form->Voices[0], Col);
    EXPECT_FALSE(View.Editor()->Visible()) << Col;
  }
}

TEST_F(EditingTest, AColumnWidensWhileEditedAndShrinksBack)
{
  Select(Form->Voices[0], 4);
  // The column grows by its button's width, so the text keeps the 24 pixels it had. Leaving the
  // cell takes the same amount off again, and column 3, which has no editor, stays at 20
  // throughout.
  EXPECT_EQ(View.ColWidths(4), 24 + 16);
  EXPECT_EQ(View.Editor()->Width(), 24 + 16);
  Select(Form->Voices[0], 1);
  EXPECT_EQ(View.ColWidths(4), 24);
  EXPECT_EQ(View.ColWidths(1), 24 + 17);
  Select(Form->Voices[0], 3);
  EXPECT_EQ(View.ColWidths(1), 24);
  EXPECT_EQ(View.ColWidths(3), 20);
}

TEST_F(EditingTest, AColumnTheUserSizedKeepsItsWidth)
{
  // Drags the right edge of a column's header cell by DX.
  auto Drag = [this](int ACol, int DX) {
    // The edge is read at the moment of the drag, because a widened column puts it elsewhere. The
    // move carries ssLeft, as a real drag does.
    const int Edge = View.CellRect(ACol, 0).Right;
    SendMouseDown(View, mbLeft, {}, Edge, 5);
    SendMouseMove(View, TShiftState{ssLeft}, Edge + DX, 5);
    SendMouseUp(View, mbLeft, {}, Edge + DX, 5);
  };
  auto ClickCell = [this](const TKaPropertyNode *Node, int ACol) {
    const TPoint P = CellCentre(ACol, Form->RowOf(Node));
    SendClick(View, P.X, P.Y);
  };
  View.SetWidth(600); // room for the widened columns
  // The Instrument column, widened by its editor once and left again, then
  // sized by the user: a click on a Pan cell keeps that width.
  Select(Form->Voices[0], 1);
  ASSERT_EQ(View.ColWidths(1), 24 + 17);
  Select(Form->Voices[0], 4);
  ASSERT_EQ(View.ColWidths(1), 24);
  // The edge moves by 81 from a width of 24, which gives 105. The width remembered from the
  // earlier widening must not come back when the editor later moves between other cells.
  Drag(1, 81);
  ASSERT_EQ(View.ColWidths(1), 105);
  ClickCell(Form->Voices[1], 5);
  EXPECT_EQ(View.ColWidths(1), 105);
  EXPECT_EQ(View.ColWidths(4), 24) << "the editor's widening is taken back";
  EXPECT_EQ(View.ColWidths(5), 24 + 16);

  // Sized while widened: the user's width stays when the editor leaves, and
  // the next widening starts from it.
  Drag(5, 20);
  ASSERT_EQ(View.ColWidths(5), 60);
  ClickCell(Form->Voices[1], 4);
  EXPECT_EQ(View.ColWidths(5), 60);
  ClickCell(Form->Voices[0], 5);
  EXPECT_EQ(View.ColWidths(5), 60 + 16);
  ClickCell(Form->Voices[0], 4);
  EXPECT_EQ(View.ColWidths(5), 60);
  EXPECT_EQ(View.ColWidths(1), 105);
}

TEST_F(EditingTest, AChannelChosenWithTheMouseIsStored)
{
  TKaPropertyNode *Voice = Form->Voices[2];
  Select(Voice, 2);
  TPropInplaceEditor &Ed = *View.Editor();
  // The button's rectangle is in the editor's own coordinates, the same ones the mouse messages to
  // the editor use.
  const TRect Button = Ed.ButtonRect();
  SendMouseDown(Ed, mbLeft, {}, Button.Left + 4, 5);
  SendMouseUp(Ed, mbLeft, {}, Button.Left + 4, 5);
  ASSERT_TRUE(Ed.Dropped());
  // The second press of a double click leaves it open.
  SendDoubleClick(Ed, mbLeft, {}, Button.Left + 4, 5);
  EXPECT_TRUE(Ed.Dropped());
  TPopupListbox &List = *Ed.List();
  EXPECT_TRUE(List.Visible());
  EXPECT_EQ(List.Items().Count(), 16);
  EXPECT_GE(List.Width(), Ed.Width());
  EXPECT_EQ(List.ItemIndex(), 2) << "the cell's channel";
  // Items are the numbers from 0, so the item at index 7 reads "7". The choice is stored as a
  // string, not as an integer.
  const TRect Seven = List.ItemRect(7);
  // Emptied just before the choice, so the list must hold exactly one entry afterwards: a choice
  // raises one change, not one for the list and another for the editor's text.
  Form->Changes.clear();
  SendClick(List, Seven.Left + 3, (Seven.Top + Seven.Bottom) / 2);
  EXPECT_FALSE(Ed.Dropped());
  EXPECT_FALSE(List.Visible());
  EXPECT_EQ(Voice->GetValue(slChannel), TVariant("7"));
  EXPECT_EQ(Form->Changes, (std::vector<TKaPropertyNode *>{Voice}));
  EXPECT_EQ(Ed.Text(), "7");
}

TEST_F(EditingTest, ListKeysCloseUpAcceptingOrNot)
{
  TKaPropertyNode *Voice = Form->Voices[1];
  Select(Voice, 2);
  TPropInplaceEditor &Ed = *View.Editor();
  // Esc gives up.
  SendKeyDown(Ed, VK_DOWN, TShiftState{ssAlt});
  ASSERT_TRUE(Ed.Dropped());
  // Plain Down moves the list's highlight from 1 to 2 and leaves the cell alone; nothing is stored
  // before the list closes up accepting.
  SendKeyDown(Ed, VK_DOWN);
  EXPECT_EQ(Ed.List()->ItemIndex(), 2);
  SendKeyDown(Ed, VK_ESCAPE);
  EXPECT_FALSE(Ed.Dropped());
  EXPECT_EQ(Voice->GetValue(slChannel), TVariant("1"));
  // Typing searches; Enter takes.
  SendKeyDown(Ed, VK_DOWN, TShiftState{ssAlt});
  // The two characters are searched as one text: "1" finds item 1, and "2" extends it to "12",
  // which is item 12. A search that began anew with each key would end on item 2.
  SendChar(Ed, '1');
  SendChar(Ed, '2');
  EXPECT_EQ(Ed.List()->ItemIndex(), 12);
  SendKeyDown(Ed, VK_RETURN);
  EXPECT_EQ(Voice->GetValue(slChannel), TVariant("12"));
  // Alt+Up accepts as well.
  SendKeyDown(Ed, VK_DOWN, TShiftState{ssAlt});
  // The same key does two things here: without Alt it moves from 12 to 11, with Alt it closes the
  // list and takes 11.
  SendKeyDown(Ed, VK_UP);
  SendKeyDown(Ed, VK_UP, TShiftState{ssAlt});
  EXPECT_FALSE(Ed.Dropped());
  EXPECT_EQ(Voice->GetValue(slChannel), TVariant("11"));
}

TEST_F(EditingTest, AcceptingWithNothingChosenKeepsTheValue)
{
  TKaPropertyNode *Voice = Form->Voices[3];
  Voice->SetValue(slChannel, TVariant("99")); // not among the choices
  Select(Voice, 2);
  TPropInplaceEditor &Ed = *View.Editor();
  SendKeyDown(Ed, VK_DOWN, TShiftState{ssAlt});
  ASSERT_TRUE(Ed.Dropped());
  EXPECT_EQ(Ed.List()->ItemIndex(), -1);
  // The direct SetValue above is a change as well, so the record is cleared to leave only what
  // Enter causes.
  Form->Changes.clear();
  SendKeyDown(Ed, VK_RETURN);
  EXPECT_FALSE(Ed.Dropped());
  EXPECT_EQ(Voice->GetValue(slChannel), TVariant("99"));
  EXPECT_TRUE(Form->Changes.empty());
}

// Leaving the cell ends the list as Esc does: the highlight has moved to item 1, but the cell
// keeps "0".
TEST_F(EditingTest, MovingToAnotherCellClosesTheListTakingNothing)
{
  TKaPropertyNode *Voice = Form->Voices[0];
  Select(Voice, 2);
  TPropInplaceEditor &Ed = *View.Editor();
  SendKeyDown(Ed, VK_DOWN, TShiftState{ssAlt});
  SendKeyDown(Ed, VK_DOWN);
  ASSERT_TRUE(Ed.Dropped());
  // Taken while column 2 is still widened by its editor, since that is the layout the click meets.
  const TPoint Other = CellCentre(5, Form->RowOf(Voice));
  SendClick(View, Other.X, Other.Y);
  EXPECT_EQ(View.Col(), 5);
  EXPECT_FALSE(Ed.Dropped());
  EXPECT_FALSE(Ed.List()->Visible());
  EXPECT_EQ(Voice->GetValue(slChannel), TVariant("0"));
}

// A single click on the box both selects its cell and toggles it, even coming from another column.
// The cell has no editor, so Space goes to the view itself.
TEST_F(EditingTest, TheMuteBoxTogglesOnClickAndOnSpace)
{
  TKaPropertyNode *Voice = Form->Voices[0];
  Select(Voice, 1);
  // The box's place changes as the widened column gives its width back.
  TPoint Box = CellCentre(3, Form->RowOf(Voice));
  Form->Changes.clear();
  SendClick(View, Box.X, Box.Y);
  EXPECT_EQ(Voice->GetValue(slMute), TVariant(true));
  // The first click took the editor out of column 1, which narrowed by 17 pixels and moved the box
  // to the left.
  Box = CellCentre(3, Form->RowOf(Voice));
  SendClick(View, Box.X, Box.Y);
  EXPECT_EQ(Voice->GetValue(slMute), TVariant(false));
  EXPECT_EQ(Form->Changes.size(), 2u);
  EXPECT_EQ(View.Col(), 3);
  SendKeyDown(View, VK_SPACE, {}, " ");
  EXPECT_EQ(Voice->GetValue(slMute), TVariant(true));
  SendKeyDown(View, VK_SPACE, {}, " ");
  EXPECT_EQ(Voice->GetValue(slMute), TVariant(false));
}

TEST_F(EditingTest, ABoxWithoutABooleanNeitherRaisesNorStaysUnset)
{
  TKaPropertyNode *Bare = Form->Add(Form->Pieces[0], "Bare", 0);
  Bare->SetValue(slMute, TVariant("")); // as a cell never given a value
  Select(Bare, 1);
  TPoint Box = CellCentre(3, Form->RowOf(Bare));
  SendClick(View, Box.X, Box.Y);
  EXPECT_EQ(Bare->GetValue(slMute), TVariant(true)) << "the empty box is ticked";
  Box = CellCentre(3, Form->RowOf(Bare));
  // Text that is no boolean toggles to false, whereas the empty string toggled to true. Either way
  // the cell holds a real boolean afterwards, and the conversion must not raise.
  Bare->SetValue(slMute, TVariant("n/a"));
  SendKeyDown(View, VK_SPACE, {}, " ");
  EXPECT_EQ(Bare->GetValue(slMute), TVariant(false));
  // A cell switched off is not toggled.
  Bare->SetCellEnabled(3, false);
  SendClick(View, Box.X, Box.Y);
  SendKeyDown(View, VK_SPACE, {}, " ");
  EXPECT_EQ(Bare->GetValue(slMute), TVariant(false));
}

TEST_F(EditingTest, TheEllipsisRaisesItsEvent)
{
  Select(Form->Voices[0], 4);
  TPropInplaceEditor &Ed = *View.Editor();
  const TRect Button = Ed.ButtonRect();
  EXPECT_EQ(Button.Width(), 16);
  // The press only pushes the button in; the event waits for the release, so the user can still
  // back out by sliding off it.
  SendMouseDown(Ed, mbLeft, {}, Button.Left + 8, 8);
  EXPECT_TRUE(Ed.Pressed());
  EXPECT_EQ(Form->ButtonClicks, 0);
  SendMouseUp(Ed, mbLeft, {}, Button.Left + 8, 8);
  EXPECT_EQ(Form->ButtonClicks, 1);
  // A release away from the button is no click.
  SendMouseDown(Ed, mbLeft, {}, Button.Left + 8, 8);
  SendMouseMove(Ed, TShiftState{ssLeft}, 2, 8);
  EXPECT_FALSE(Ed.Pressed());
  SendMouseUp(Ed, mbLeft, {}, 2, 8);
  EXPECT_EQ(Form->ButtonClicks, 1);
  // Alt+Down works whatever button the cell has: it opens a list, steps an up-down and here clicks
  // the ellipsis.
  SendKeyDown(Ed, VK_DOWN, TShiftState{ssAlt});
  EXPECT_EQ(Form->ButtonClicks, 2);
}

// A refused key leaves the text unchanged and beeps once, an accepted one is silent. The volume
// column takes digits and a sign but no letter, and the instrument column refuses even a digit.
TEST_F(EditingTest, TypedCharactersFollowTheCellType)
{
  struct TCase
  {
    int Col;
    char32_t Key;
    bool Taken;
  };
  // Volume is an integer; the instrument may only be chosen.
  const TCase Cases[] = {{4, '7', true},  {4, '-', true},  {4, 'x', false},
                         {4, 'E', false}, {1, 'a', false}, {1, '1', false}};
  for (const TCase &C : Cases) {
    Select(Form->Voices[0], C.Col);
    TPropInplaceEditor &Ed = *View.Editor();
    // Starting from empty text lets Text().empty() tell whether the key was taken.
    Ed.SetText("");
    // BeepCount runs on through the whole program, so only the difference counts.
    const int Beeps = BeepCount();
    SendChar(Ed, C.Key);
    EXPECT_EQ(Ed.Text().empty(), !C.Taken) << C.Col << " " << char(C.Key);
    EXPECT_EQ(BeepCount() - Beeps, C.Taken ? 0 : 1) << C.Col << " " << char(C.Key);
  }
}

TEST_F(EditingTest, RealsTakeNoExponentWhenTyped)
{
  TKaPropertyColumn &Pan = *View.Columns().Items(5);
  // Set before the cell is selected, so that the editor is opened with the new type.
  Pan.SetEditType(etReal);
  Select(Form->Voices[0], 5);
  TPropInplaceEditor &Ed = *View.Editor();
  Ed.SetText("");
  // Both cases of the letter are tried. The digits and the point reach the cell as the string
  // "1.5", since typing stores text and does not convert it to a number.
  for (char32_t C : {U'1', U'.', U'5', U'E', U'e'})
    SendChar(Ed, C);
  EXPECT_EQ(Ed.Text(), "1.5");
  EXPECT_EQ(Form->Voices[0]->GetValue(slPan), TVariant("1.5")) << "typing writes the value back";
}

TEST_F(EditingTest, AnUpDownStepsOnPressAndRepeats)
{
  TKaPropertyColumn &Volume = *View.Columns().Items(4);
  Volume.SetEditStyle(esUpDown);
  TKaPropertyNode *Voice = Form->Voices[0];
  Select(Voice, 4);
  TPropInplaceEditor &Ed = *View.Editor();
  ASSERT_EQ(Ed.ButtonKind(), bkUpDown);
  const TRect Button = Ed.ButtonRect();
  // A point 2 pixels from the top is in the upper half. The step from 100 to 101 happens on the
  // press itself, before any timer tick, and leaves an integer in the cell.
  SendMouseDown(Ed, mbLeft, {}, Button.Left + 5, 2);
  EXPECT_EQ(Voice->GetValue(slVolume), TVariant(101));
  TTimer *Timer = Ed.RepeatTimer();
  ASSERT_NE(Timer, nullptr);
  EXPECT_EQ(Timer->Interval(), 200);
  // The ticks are raised by hand, so the test needs no real waiting. The first one only shortens
  // the interval from 200 to 50 milliseconds; the next two step to 102 and 103.
  Timer->OnTimer(Timer);
  EXPECT_EQ(Voice->GetValue(slVolume), TVariant(101)) << "the first tick only arms";
  EXPECT_EQ(Timer->Interval(), 50);
  Timer->OnTimer(Timer);
  Timer->OnTimer(Timer);
  EXPECT_EQ(Voice->GetValue(slVolume), TVariant(103));
  SendMouseUp(Ed, mbLeft, {}, Button.Left + 5, 2);
  // The release must remove the timer, or the value would go on stepping after the button is up.
  EXPECT_EQ(Ed.RepeatTimer(), nullptr);
  // The lower half steps down; Alt+Up once per press.
  SendMouseDown(Ed, mbLeft, {}, Button.Left + 5, Button.Bottom - 2);
  SendMouseUp(Ed, mbLeft, {}, Button.Left + 5, Button.Bottom - 2);
  EXPECT_EQ(Voice->GetValue(slVolume), TVariant(102));
  SendKeyDown(Ed, VK_UP, TShiftState{ssAlt});
  EXPECT_EQ(Voice->GetValue(slVolume), TVariant(103));
  EXPECT_EQ(Ed.Text(), "103");
  // A value that is no integer steps from 0.
  Voice->SetValue(slVolume, TVariant("loud"));
  SendKeyDown(Ed, VK_DOWN, TShiftState{ssAlt});
  EXPECT_EQ(Voice->GetValue(slVolume), TVariant(-1));
}

// The list normally hangs below the editor. Where the screen ends too soon it goes above, its
// bottom edge on the editor's top, and it never starts left of the screen.
TEST_F(EditingTest, TheListOpensAboveACellAtTheScreenBottom)
{
  TKaPropertyNode *Voice = Form->Voices[0];
  Select(Voice, 2);
  TPropInplaceEditor &Ed = *View.Editor();
  Form->SetTop(Screen().Height() - 120);
  // The form's move has to be processed before the list opens, because the place is worked out
  // from the editor's position on the screen.
  Application().ProcessMessages();
  SendKeyDown(Ed, VK_DOWN, TShiftState{ssAlt});
  ASSERT_TRUE(Ed.Dropped());
  const TPoint Corner = Ed.ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(Ed.List()->Top(), Corner.Y - Ed.List()->Height());
  SendKeyDown(Ed, VK_ESCAPE);
  Form->SetTop(200);
  // At -200 the channel cell lies beyond the left screen edge, so the list is moved to 0. With the
  // form back at 200 there is room below again.
  Form->SetLeft(-200);
  Application().ProcessMessages();
  SendKeyDown(Ed, VK_DOWN, TShiftState{ssAlt});
  EXPECT_EQ(Ed.List()->Left(), 0);
  EXPECT_EQ(Ed.List()->Top(), Ed.ClientToScreen(TPoint{0, 0}).Y + Ed.Height());
  SendKeyDown(Ed, VK_ESCAPE);
}

// The current row number stays, and the node that moves up into it becomes the selected one. The
// editor must load that node's value, or it would show and write back the text of a node that is
// gone.
TEST_F(EditingTest, RemovingTheEditedNodeLeavesNoEditorOnIt)
{
  TKaPropertyNode *Piece = Form->Pieces[0];
  Select(Form->Voices[2], 4);
  const int Row = View.Row();
  View.RemoveNode(Form->Voices[2]);
  TKaPropertyNode *Now = View.GetSelectedNode();
  ASSERT_EQ(Now, Form->Voices[3]) << "the next row's node";
  EXPECT_EQ(View.Row(), Row);
  EXPECT_EQ(View.Editor()->Text(), Now->GetValue(slVolume).AsString());
  // Without nodes no editor stays.
  View.RemoveNode(Piece);
  View.RemoveNode(Form->Pieces[1]);
  Application().ProcessMessages();
  EXPECT_EQ(View.GetSelectedNode(), nullptr);
  EXPECT_FALSE(View.Editor()->Visible());
}

// --- Mouse outside the editor, hints, drawing -----------------------------------

TEST_F(EditingTest, TheExpandBoxAndADoubleClickToggleANode)
{
  // AutoExpand would open the current piece again at once.
  View.SetAutoExpand(false);
  TKaPropertyNode *Piece = Form->Pieces[0];
  Select(Piece, 0);
  // Five pixels from the cell's left edge hits the expand box, sixty lies well to the right of it.
  // A single click toggles only on the box; a double click and Enter toggle from the row itself.
  const TRect Cell = View.CellRect(0, Form->RowOf(Piece));
  const int M = (Cell.Top + Cell.Bottom) / 2;
  SendClick(View, Cell.Left + 5, M);
  EXPECT_FALSE(Piece->Expanded());
  SendClick(View, Cell.Left + 5, M);
  EXPECT_TRUE(Piece->Expanded());
  SendClick(View, Cell.Left + 60, M);
  EXPECT_TRUE(Piece->Expanded()) << "right of the box only selects";
  EXPECT_EQ(View.GetSelectedNode(), Piece);
  SendDoubleClick(View, mbLeft, {}, Cell.Left + 60, M);
  EXPECT_FALSE(Piece->Expanded());
  SendKeyDown(View, VK_RETURN, {}, "\r");
  EXPECT_TRUE(Piece->Expanded());
}

// The hint changes with the column under the mouse. The name column sets none and does not clear
// the last one, so going from column 2 to 0 still shows "Channel".
TEST_F(EditingTest, EachColumnShowsItsHint)
{
  const int Row = Form->RowOf(Form->Voices[0]);
  auto MoveTo = [&](int ACol) {
    const TPoint P = CellCentre(ACol, Row);
    SendMouseMove(View, {}, P.X, P.Y);
    return View.Hint();
  };
  EXPECT_EQ(MoveTo(2), "Channel");
  EXPECT_EQ(MoveTo(3), "Mute");
  EXPECT_EQ(MoveTo(2), "Channel");
  EXPECT_EQ(MoveTo(0), "Channel") << "the name column has no hint";
  EXPECT_TRUE(View.ShowHint());
}

TEST(TextEllipsis, ALongTextIsShortenedToItsRoom)
{
  TBitmap Bitmap(60, 20);
  TCanvas &C = Bitmap.Canvas();
  const std::string Long = "Acoustic Grand Piano";
  const std::string Short = EllipsisText(C, 28, Long);
  ASSERT_GT(Short.size(), 3u);
  EXPECT_EQ(Short.substr(Short.size() - 3), "...");
  // The dots count towards the 28 pixels: the part of the text that is kept must be narrower than
  // what they leave over.
  EXPECT_LT(C.TextWidth(Short.substr(0, Short.size() - 3)), 28 - C.TextWidth("..."));
  EXPECT_EQ(EllipsisText(C, 200, Long), Long);
  // A negative width gives an empty string. A width of 2 is less than the dots need, and there the
  // text comes back whole with the dots added, so the result can be wider than the room asked for.
  EXPECT_EQ(EllipsisText(C, -1, Long), "");
  EXPECT_EQ(EllipsisText(C, 2, Long), Long + "...") << "no room to shorten into";
  // Nothing at all in a cell narrower than the offset.
  C.Brush().SetColor(clWhite);
  C.FillRect(TRect{0, 0, 60, 20});
  C.Font().SetColor(clBlack);
  // The cell is 1 pixel wide and the offset 2, which leaves a negative room. Every pixel is
  // compared, so ink outside the cell would be found as well.
  DrawTextEllipsis(C, TRect{0, 0, 1, 20}, 2, taLeftJustify, Long, 2);
  for (int X = 0; X < 60; ++X)
    for (int Y = 0; Y < 20; ++Y)
      ASSERT_EQ(Bitmap.Pixel(X, Y), clWhite) << X << "," << Y;
}

} // namespace
} // namespace nv::test
