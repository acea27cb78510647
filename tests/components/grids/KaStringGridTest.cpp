// The string grid with column definitions, as the settings dialog's list
// of tools and their keys uses it.
#include <gtest/gtest.h>

#include "components/grids/KaCalculator.h"
#include "components/grids/KaOverEditor.h"
#include "components/grids/KaStringGrid.h"
#include "components/grids/NotesGridFixture.h"
#include "components/grids/PopupListbox.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Input.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace nv::test {
namespace {

using namespace KaStringGrid;

// A form with the notes grid that records the grid's events as text, in the order they arrive. The
// tests compare the whole list, which checks the sender, the order and the absence of extra events
// at once.
class TFNotes : public TForm
{
public:
  explicit TFNotes(TComponent *AOwner) : TForm(AOwner)
  {
    SetBounds(0, 0, 220, 300);
    Grid = new TKaStringGrid(this);
    Grid->SetParent(this);
    Grid->SetBounds(0, 0, 200, 280);
    ConfigureNotesGrid(*Grid);
    // Row 0 holds the captions, so filling starts at 1. The digit wraps at ten: row 4 gets
    // "Shift+4" and row 12 "Shift+2".
    for (int R = 1; R < 32; ++R) {
      Grid->SetCells(0, R, "Tool " + std::to_string(R));
      Grid->SetCells(1, R, "Shift+" + std::to_string(R % 10));
    }
    Grid->OnChangeData = [this](TObject *Sender) { Events.push_back(Name(Sender) + " changed"); };
    Grid->OnEndInput = [this](TObject *Sender) { Events.push_back(Name(Sender) + " ended"); };
    Grid->OnEditButtonClick = [this](TObject *Sender) {
      Events.push_back(Name(Sender) + " button");
    };
  }
  // The handlers sit on the grid, but the Sender may be its in-place editor. Which of the two it
  // is depends on how the cell is edited, and the tests rely on that.
  std::string Name(TObject *Sender) const
  {
    return Sender == Grid ? "grid" : Sender == Grid->InplaceEditor() ? "editor" : "?";
  }
  TKaStringGrid *Grid;
  std::vector<std::string> Events;
};

struct StringGridTest : testing::Test
{
  // The form must be shown and its messages handled before a test starts, because the editor and
  // the mouse need real windows.
  StringGridTest() : Form(CreateForm<TFNotes>(nullptr)), Grid(*Form->Grid)
  {
    Form->Show();
    Application().ProcessMessages();
  }
  void Select(int ACol, int ARow)
  {
    Grid.SetCol(ACol);
    Grid.SetRow(ARow);
    Application().ProcessMessages();
  }
  // Declared before Grid, since members are initialised in this order and the reference is bound
  // to the grid of this form.
  std::unique_ptr<TFNotes> Form;
  TKaStringGrid &Grid;
};

TEST_F(StringGridTest, TheKeysColumnOnlyChooses)
{
  Select(1, 4);
  TStringInplaceEdit &Ed = *Grid.Editor();
  ASSERT_TRUE(Ed.Visible());
  EXPECT_EQ(Ed.ButtonKind(), bkList);
  const int Beeps = BeepCount();
  SendChar(Ed, 'q');
  // Character 8 is Backspace. It would shorten the text, so a cell that only chooses has to refuse
  // it like a letter.
  SendChar(Ed, 8);
  EXPECT_EQ(BeepCount() - Beeps, 2) << "letters and control characters alike";
  SendKeyDown(Ed, VK_DELETE);
  EXPECT_EQ(BeepCount() - Beeps, 2) << "Delete is ignored silently";
  EXPECT_EQ(Grid.Cells(1, 4), "Shift+4");
  EXPECT_TRUE(Form->Events.empty());
  // Choosing Shift+Q from the list.
  SendKeyDown(Ed, VK_DOWN, TShiftState{ssAlt});
  ASSERT_TRUE(Ed.Dropped());
  TPopupListbox &List = *Ed.List();
  EXPECT_EQ(List.Items().Count(), 36);
  // Ten digits come before the letters and Q is the 17th letter, so the index is 10 + 16 = 26 of
  // 36.
  const int Q = List.Items().IndexOf("Shift+Q");
  const TRect Item = List.ItemRect(Q);
  // The item may lie below the visible part of the list. Scrolling moves it, so the rectangle for
  // the click is taken afresh afterwards.
  List.SetTopIndex(Q);
  Application().ProcessMessages();
  const TRect Shown = List.ItemRect(Q);
  SendClick(List, Shown.Left + 4, (Shown.Top + Shown.Bottom) / 2);
  (void)Item;
  EXPECT_FALSE(Ed.Dropped());
  EXPECT_EQ(Grid.Cells(1, 4), "Shift+Q");
  EXPECT_EQ(Ed.Text(), "Shift+Q");
  EXPECT_EQ(Form->Events, (std::vector<std::string>{"editor changed", "editor ended"}));
  // Giving up ends the input as well, and changes nothing.
  Form->Events.clear();
  SendKeyDown(Ed, VK_DOWN, TShiftState{ssAlt});
  SendKeyDown(Ed, VK_ESCAPE);
  EXPECT_EQ(Form->Events, (std::vector<std::string>{"editor ended"}));
  EXPECT_EQ(Grid.Cells(1, 4), "Shift+Q");
}

TEST_F(StringGridTest, NoEditorOnTheToolsOrTheHeader)
{
  Select(0, 3);
  // Nothing has needed an editor yet, so it may not exist at all; later checks can use it directly
  // because selecting the keys column has created it.
  EXPECT_TRUE(!Grid.InplaceEditor() || !Grid.InplaceEditor()->Visible());
  Select(1, 3);
  EXPECT_TRUE(Grid.InplaceEditor()->Visible());
  // Without a fixed row the current cell can be moved to row 0, and even there no editor may
  // appear.
  Grid.SetFixedRows(0);
  Select(1, 0);
  EXPECT_FALSE(Grid.InplaceEditor()->Visible());
}

// A caption has no storage of its own: it is the text of the column's cell in the fixed row.
// Without a fixed row it reads as empty and setting it does nothing, so "Gone" never reaches the
// cell.
TEST_F(StringGridTest, CaptionsLiveInTheHeaderRow)
{
  EXPECT_EQ(Grid.Cells(1, 0), "Keys");
  Grid.Columns().Items(1)->SetCaption("Shortcut");
  EXPECT_EQ(Grid.Cells(1, 0), "Shortcut");
  EXPECT_EQ(Grid.Columns().Items(1)->Width(), 64);
  Grid.SetFixedRows(0);
  EXPECT_EQ(Grid.Columns().Items(1)->Caption(), "");
  Grid.Columns().Items(1)->SetCaption("Gone");
  EXPECT_EQ(Grid.Cells(1, 0), "");
}

TEST_F(StringGridTest, AColumnWithoutDefinitionTakesEveryKey)
{
  Grid.SetColCount(3);
  Select(2, 2);
  TStringInplaceEdit &Ed = *Grid.Editor();
  ASSERT_TRUE(Ed.Visible());
  EXPECT_EQ(Ed.ButtonKind(), bkNone);
  // Outside adapter mode the text goes straight into the cell and the grid itself is the sender,
  // once per character: four keys, four events.
  EXPECT_FALSE(Ed.AdapterMode());
  for (char32_t C : {U'x', U'7', U'/', U'E'})
    SendChar(Ed, C);
  EXPECT_EQ(Grid.Cells(2, 2), "x7/E");
  EXPECT_EQ(Form->Events, (std::vector<std::string>(4, "grid changed")));
}

TEST_F(StringGridTest, AnUpDownKeepsToItsBounds)
{
  TKaStringColumn &Keys = *Grid.Columns().Items(1);
  Keys.SetEditStyle(esUpDown);
  Keys.SetEditType(etString);
  // The cell starts at the bound, so a step up has nowhere to go. It raises no event, yet the
  // repeat timer starts all the same, as the button is still held.
  Keys.SetMax(10);
  Grid.SetCells(1, 5, "10");
  Select(1, 5);
  TStringInplaceEdit &Ed = *Grid.Editor();
  ASSERT_EQ(Ed.ButtonKind(), bkUpDown);
  const TRect B = Ed.ButtonRect();
  SendMouseDown(Ed, mbLeft, {}, B.Left + 4, 1);
  EXPECT_EQ(Grid.Cells(1, 5), "10") << "at Max";
  ASSERT_NE(Ed.RepeatTimer(), nullptr);
  EXPECT_EQ(Ed.RepeatTimer()->Interval(), 150);
  SendMouseUp(Ed, mbLeft, {}, B.Left + 4, 1);
  EXPECT_TRUE(Form->Events.empty());
  // The lower half steps down from 10 to 9. A step comes from the editor and is reported as a
  // change only, without an end of input.
  SendMouseDown(Ed, mbLeft, {}, B.Left + 4, B.Bottom - 2);
  SendMouseUp(Ed, mbLeft, {}, B.Left + 4, B.Bottom - 2);
  EXPECT_EQ(Grid.Cells(1, 5), "9");
  EXPECT_EQ(Form->Events, (std::vector<std::string>{"editor changed"}));
}

// The button's event names the grid as its sender, not the editor, and Ctrl+Enter must cause
// nothing else.
TEST_F(StringGridTest, CtrlEnterOnAnEllipsisRaisesTheButton)
{
  Grid.Columns().Items(1)->SetEditStyle(esChooseEllipsis);
  Select(1, 2);
  TStringInplaceEdit &Ed = *Grid.Editor();
  EXPECT_EQ(Ed.ButtonKind(), bkEllipsis);
  SendKeyDown(Ed, VK_RETURN, TShiftState{ssCtrl});
  EXPECT_EQ(Form->Events, (std::vector<std::string>{"grid button"}));
}

TEST_F(StringGridTest, AnOwnerDrawnColumnPaintsItsEditor)
{
  std::vector<std::string> Painted;
  // One handler serves the grid's cells and the editor; the Sender tells which is being painted.
  // For the editor the drawing must go to the editor's own canvas, as it covers the cell.
  Grid.OnDrawCell = [&](TObject *Sender, int ACol, int ARow, const TRect &Rect, TGridDrawState) {
    Painted.push_back(Form->Name(Sender) + " " + std::to_string(ACol) + "," + std::to_string(ARow));
    if (Sender == Grid.InplaceEditor()) {
      TCanvas &C = Grid.Editor()->Canvas();
      C.Brush().SetColor(clLime);
      C.FillRect(Rect);
    }
  };
  Grid.Columns().Items(1)->SetDefaultDrawing(false);
  Grid.Columns().Items(1)->SetEditStyle(esEdit);
  Select(1, 2);
  TStringInplaceEdit &Ed = *Grid.Editor();
  ASSERT_TRUE(Ed.Visible());
  EXPECT_EQ(Ed.Text(), "") << "no text of an owner-drawn cell";
  TBitmap Shot;
  GrabControl(Ed, Shot);
  // The centre pixel shows that the handler's colour reached the screen and was not painted over
  // by the editor afterwards.
  EXPECT_EQ(Shot.Pixel(Shot.Width() / 2, Shot.Height() / 2), clLime);
  EXPECT_NE(std::find(Painted.begin(), Painted.end(), "editor 1,2"), Painted.end());
  SendChar(Ed, 'x');
  EXPECT_EQ(Grid.Cells(1, 2), "Shift+2") << "not edited as text";
}

TEST_F(StringGridTest, ANumberCellCalculatesInItsDropDown)
{
  TKaStringColumn &Keys = *Grid.Columns().Items(1);
  Keys.SetEditStyle(esEdit);
  Keys.SetEditType(etInteger);
  Grid.SetCells(1, 6, "2");
  Select(1, 6);
  TStringInplaceEdit &Ed = *Grid.Editor();
  ASSERT_TRUE(Ed.AdapterMode());
  // The drop-down button is sized from its picture: 14 + 6 = 20 pixels.
  EXPECT_EQ(Ed.ButtonWidth(), 14 + 6) << "the glyph's width and 6";
  SendKeyDown(Ed, VK_DOWN, TShiftState{ssAlt});
  ASSERT_TRUE(Ed.Dropped());
  auto *Popup = dynamic_cast<TKaPopupCalculator *>(Ed.ActiveDropDown());
  ASSERT_NE(Popup, nullptr);
  EXPECT_TRUE(Popup->Visible());
  EXPECT_TRUE(Form->Events.empty()) << "opening is no change";
  // The keys go to the editor, which passes them to the open calculator. It works from left to
  // right, starting with the cell's 2: 2 + 3 = 5, then 5 * 4.7.
  for (char32_t C : {U'+', U'3', U'*', U'4', U'.', U'7'})
    SendChar(Ed, C);
  EXPECT_EQ(Popup->Calculator().DisplayText(), "4.7");
  // The display keeps 4.7, but the integer cell gets 4: the fraction is cut off, not rounded up to
  // 5.
  EXPECT_EQ(Grid.Cells(1, 6), "4") << "each change goes into the cell, as an integer";
  SendChar(Ed, '=');
  EXPECT_FALSE(Ed.Dropped()) << "= finishes";
  // 5 * 4.7 = 23.5, stored as 23. Multiplying before adding would have given 16.1 and a 16 in the
  // cell.
  EXPECT_EQ(Grid.Cells(1, 6), "23");
  EXPECT_EQ(Form->Events.back(), "editor ended");
}

} // namespace
} // namespace nv::test
