#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "platform/gui/GuiTestHooks.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nv {
namespace {

// A grid whose hooks log what the grid asks: digits only, row 3 refused.
class TProbeGrid : public TStringGrid
{
public:
  using TStringGrid::TStringGrid;
  std::vector<std::string> Log;
  std::map<std::pair<int, int>, TGridDrawState> Drawn;
  bool ReadOnly = false;

protected:
  bool SelectCell(int ACol, int ARow) override
  {
    Log.push_back("select " + std::to_string(ACol) + "," + std::to_string(ARow));
    return ARow != 3 && TStringGrid::SelectCell(ACol, ARow);
  }
  bool CanEditAcceptKey(char32_t Key) override { return Key >= U'0' && Key <= U'9'; }
  bool CanEditModify() override { return !ReadOnly; }
  void SetEditText(int ACol, int ARow, const std::string &Value) override
  {
    Log.push_back("set " + std::to_string(ACol) + "," + std::to_string(ARow) + " " + Value);
    TStringGrid::SetEditText(ACol, ARow, Value);
  }
  void DrawCell(int ACol, int ARow, const TRect &R, TGridDrawState State) override
  {
    Drawn[{ACol, ARow}] = State;
    TStringGrid::DrawCell(ACol, ARow, R, State);
  }
};

struct Grids : testing::Test
{
  void SetUp() override
  {
    Form.reset(CreateForm<TForm>(nullptr));
    Form->SetBounds(40, 40, 420, 300);
    Grid = new TProbeGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 400, 250);
    Grid->SetBorderStyle(bsNone);
    Grid->SetColCount(8);
    Grid->SetRowCount(30);
    Grid->SetDefaultColWidth(60);
    Grid->SetDefaultRowHeight(18);
    Form->Show();
    ActivateWindow(*Form);
    Grid->SetFocus();
    Application().ProcessMessages();
    Grid->Log.clear();
  }
  std::unique_ptr<TForm> Form;
  TProbeGrid *Grid = nullptr;
};

TEST_F(Grids, CellsStandAtTheirPlacesAndTheFixedOnesDoNotScroll)
{
  EXPECT_EQ(Grid->CellRect(0, 0), Rect(0, 0, 60, 18));
  EXPECT_EQ(Grid->CellRect(2, 1), Rect(122, 19, 182, 37)); // a line of 1 after each cell
  EXPECT_TRUE(Grid->CellRect(8, 0).IsEmpty());
  EXPECT_TRUE(Grid->CellRect(-1, 0).IsEmpty());
  int Col = 0, Row = 0;
  ASSERT_TRUE(Grid->MouseToCell(125, 36, Col, Row));
  EXPECT_EQ(std::pair(Col, Row), std::pair(2, 1));
  ASSERT_TRUE(Grid->MouseToCell(181, 37, Col, Row)); // the line belongs to the cell before
  EXPECT_EQ(std::pair(Col, Row), std::pair(2, 1));
  EXPECT_FALSE(Grid->MouseToCell(-1, 5, Col, Row));
  EXPECT_EQ(Col, -1);

  // Thirty rows do not fit: a vertical bar, and scrolling moves the
  // scrolling rows only.
  const TRect Area = Grid->GridRect();
  EXPECT_LT(Area.Right, 400);
  const int Visible = Grid->VisibleRowCount();
  EXPECT_EQ(Visible, (Area.Height() - 19) / 19);
  Grid->SetTopRow(5);
  EXPECT_EQ(Grid->CellRect(0, 0), Rect(0, 0, 60, 18));
  EXPECT_EQ(Grid->CellRect(1, 5).Top, 19);
  EXPECT_TRUE(Grid->CellRect(1, 4).IsEmpty());
  Grid->SetTopRow(1000);
  EXPECT_EQ(Grid->TopRow(), 30 - Visible); // the last row wholly shown
  Grid->SetRow(2);                         // the current row scrolls into view
  EXPECT_EQ(Grid->TopRow(), 2);
  Grid->SetRow(29);
  EXPECT_EQ(Grid->TopRow(), 30 - Visible);
  EXPECT_EQ(Grid->ColWidths(9), 0);
  Grid->SetColWidths(1, 100);
  EXPECT_EQ(Grid->CellRect(2, 0).Left, 61 + 101);
  EXPECT_THROW(Grid->SetFixedRows(30), EInvalidOperation);
  Grid->SetRowCount(1); // the fixed row gives way
  EXPECT_EQ(Grid->FixedRows(), 0);
}

TEST_F(Grids, KeysMoveTheCurrentCellAsSelectCellAllows)
{
  EXPECT_EQ(std::pair(Grid->Col(), Grid->Row()), std::pair(1, 1));
  SendKeyDown(*Grid, VK_DOWN);
  SendKeyDown(*Grid, VK_DOWN); // row 3 is refused: the cell stays
  SendKeyDown(*Grid, VK_RIGHT);
  EXPECT_EQ(std::pair(Grid->Col(), Grid->Row()), std::pair(2, 2));
  EXPECT_EQ(Grid->Log, std::vector<std::string>({"select 1,2", "select 1,3", "select 2,2"}));
  SendKeyDown(*Grid, VK_END);
  EXPECT_EQ(Grid->Col(), 7);
  SendKeyDown(*Grid, VK_END, {ssCtrl});
  EXPECT_EQ(Grid->Row(), 29);
  SendKeyDown(*Grid, VK_HOME, {ssCtrl});
  SendKeyDown(*Grid, VK_HOME);
  EXPECT_EQ(std::pair(Grid->Col(), Grid->Row()), std::pair(1, 1));
  SendKeyDown(*Grid, VK_UP); // stays out of the fixed cells
  SendKeyDown(*Grid, VK_LEFT);
  EXPECT_EQ(std::pair(Grid->Col(), Grid->Row()), std::pair(1, 1));
  // Shift extends the selection from the anchor.
  SendKeyDown(*Grid, VK_RIGHT, {ssShift});
  SendKeyDown(*Grid, VK_RIGHT, {ssShift});
  EXPECT_EQ(Grid->Selection(), (TGridRect{1, 1, 3, 1}));
  SendKeyDown(*Grid, VK_DOWN);
  EXPECT_EQ(Grid->Selection(), (TGridRect{3, 2, 3, 2}));
  int Clicks = 0;
  Grid->OnClick = [&](TObject *) { ++Clicks; };
  SendKeyDown(*Grid, VK_NEXT);
  EXPECT_EQ(Clicks, 1); // a move of the current cell is a click
}

TEST_F(Grids, MouseSelectsCellsAndSizesColumnsOnTheFixedRow)
{
  Grid->SetOptions(Grid->Options().Include(goColSizing));
  const TRect Cell = Grid->CellRect(3, 4);
  SendClick(*Grid, Cell.Left + 5, Cell.Top + 5);
  EXPECT_EQ(std::pair(Grid->Col(), Grid->Row()), std::pair(3, 4));
  // Dragging over cells selects a range.
  const TRect Other = Grid->CellRect(4, 6);
  SendMouseDown(*Grid, mbLeft, {}, Cell.Left + 5, Cell.Top + 5);
  SendMouseMove(*Grid, {ssLeft}, Other.Left + 5, Other.Top + 5);
  SendMouseUp(*Grid, mbLeft, {}, Other.Left + 5, Other.Top + 5);
  EXPECT_EQ(Grid->Selection(), (TGridRect{3, 4, 4, 6}));
  // The border of column 2 in the fixed row.
  const int Border = Grid->CellRect(2, 0).Right;
  EXPECT_EQ(CursorShapeOver(*Grid), 0);
  SendMouseMove(*Grid, {}, Border, 5);
  EXPECT_NE(CursorShapeOver(*Grid), 0);
  SendMouseDown(*Grid, mbLeft, {}, Border, 5);
  SendMouseMove(*Grid, {ssLeft}, Border + 25, 5);
  SendMouseUp(*Grid, mbLeft, {}, Border + 25, 5);
  EXPECT_EQ(Grid->ColWidths(2), 85);
}

TEST_F(Grids, TheEditorTakesTypedTextIntoTheCellAndHandsMovesBackToTheGrid)
{
  Grid->SetOptions(Grid->Options().Include(goEditing));
  Grid->SetCells(1, 1, "12");
  SendKeyDown(*Grid, 'A', {}, "a"); // not a digit: no editor
  EXPECT_EQ(Grid->InplaceEditor(), nullptr);
  SendKeyDown(*Grid, '7', {}, "7"); // a digit opens the editor with it
  TInplaceEdit *Editor = Grid->InplaceEditor();
  ASSERT_NE(Editor, nullptr);
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_TRUE(Editor->Visible());
  EXPECT_EQ(Editor->BoundsRect(), Grid->CellRect(1, 1));
  EXPECT_EQ(Grid->Cells(1, 1), "7");
  SendKeyDown(*Editor, '8', {}, "8");
  SendKeyDown(*Editor, 'B', {}, "b"); // refused
  EXPECT_EQ(Grid->Cells(1, 1), "78");
  EXPECT_EQ(Grid->Log, std::vector<std::string>({"set 1,1 7", "set 1,1 78"}));
  // Down goes to the grid; the editor follows the cell with its text.
  Grid->SetCells(1, 2, "5");
  SendKeyDown(*Editor, VK_DOWN);
  EXPECT_EQ(Grid->Row(), 2);
  EXPECT_EQ(Editor->Text(), "5");
  EXPECT_EQ(Editor->BoundsRect(), Grid->CellRect(1, 2));
  // Enter ends editing; F2 starts it again.
  SendKeyDown(*Editor, VK_RETURN, {}, "\r");
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_FALSE(Editor->Visible());
  SendKeyDown(*Grid, VK_F2);
  EXPECT_TRUE(Editor->Visible());
  // A cell that may not be modified takes nothing.
  Grid->ReadOnly = true;
  SendKeyDown(*Editor, '9', {}, "9");
  EXPECT_EQ(Grid->Cells(1, 2), "5");
  // With goAlwaysShowEditor the editor stands on every current cell.
  Grid->HideEditor();
  Grid->SetOptions(Grid->Options().Include(goAlwaysShowEditor));
  Grid->SetCol(3);
  EXPECT_TRUE(Editor->Visible());
  EXPECT_EQ(Editor->BoundsRect(), Grid->CellRect(3, 2));
  Grid->SetOptions(Grid->Options().Include(goRowSelect)); // no editor in row selection
  EXPECT_FALSE(Editor->Visible());
}

TEST_F(Grids, CellsBeyondTheGridAreEmptyAndTheDrawingKnowsEachCellsState)
{
  Grid->SetCells(7, 29, "last");
  Grid->SetCells(8, 0, "outside");
  EXPECT_EQ(Grid->Cells(8, 0), "");
  EXPECT_EQ(Grid->Cells(-1, -1), "");
  EXPECT_EQ(Grid->Rows(29).back(), "last");
  EXPECT_EQ(Grid->Cols(7).size(), 30u);
  Grid->SetColCount(4); // the cells of the columns that go are dropped
  Grid->SetColCount(8);
  EXPECT_EQ(Grid->Cells(7, 29), "");

  const auto Drawn = [&](int C, int R) { return Grid->Drawn[std::pair(C, R)]; };
  Grid->SetCells(2, 1, "Shift+A");
  Grid->SetSelection(TGridRect{1, 1, 2, 2});
  Grid->Repaint();
  EXPECT_TRUE(Drawn(0, 0).Contains(gdFixed));
  EXPECT_TRUE(Drawn(1, 0).Contains(gdFixed));
  EXPECT_TRUE(Drawn(1, 1).Contains(gdFocused));
  EXPECT_FALSE(Drawn(1, 1).Contains(gdSelected)); // the focused cell is not filled
  EXPECT_TRUE(Drawn(2, 2).Contains(gdSelected));
  EXPECT_TRUE(Drawn(3, 3).Empty());
  // The text stands in its cell.
  TBitmap Shot;
  GrabControl(*Grid, Shot);
  const TRect Cell = Grid->CellRect(2, 1);
  int Dark = 0;
  for (int X = Cell.Left; X < Cell.Right; ++X)
    for (int Y = Cell.Top; Y < Cell.Bottom; ++Y)
      Dark += (Shot.Pixel(X, Y) & 0xFF) > 0xC0 ? 0 : 1;
  EXPECT_GT(Dark, 10);
}

} // namespace
} // namespace nv
