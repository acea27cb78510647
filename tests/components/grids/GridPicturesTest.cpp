// The typed grids as the program's windows use them, painted offscreen and
// in a real window: the project tree with its list of channels open, the
// statistics, the instrument chooser, the tools' keys, and a view of date,
// time and number cells with each value editor dropped down.
#include "components/grids/KaCalculator.h"
#include "components/grids/KaCalendar.h"
#include "components/grids/KaStringGrid.h"
#include "components/grids/KaTime.h"
#include "components/grids/NotesGridFixture.h"
#include "components/grids/PopupListbox.h"
#include "components/grids/TrackTreeFixture.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Input.h"
#include "support/RealWindow.h"
#include "support/TestPaths.h"

#include <filesystem>

namespace nv::test {
namespace {

// The pictures go beside the program folder, not into it.
std::filesystem::path BuildFolder()
{
  return std::filesystem::path(ProgramDir()).parent_path();
}

// Adds four more grids to the track tree's form and fills them in the constructor. The form owns
// them all, so none is deleted here. Choosing current cells and opening editors is left to
// Arrange, which the tests call once the form is shown.
class TFGridPictures : public TFTrackTree
{
public:
  explicit TFGridPictures(TComponent *AOwner) : TFTrackTree(AOwner)
  {
    SetCaption("Grids");
    SetBounds(0, 0, 680, 470);
    View->SetBounds(8, 8, 330, 250);
    Fill();
    Voices[1]->SetValue(slMute, TVariant(true));
    Voices[2]->SetValue(slInstrument, TVariant("Acoustic Grand Piano"));
    // Cells are counted with the caption column and values without it, so the cell of value
    // slVolume is one further on.
    Voices[3]->SetCellEnabled(slVolume + 1, false);

    // Dates, times and amounts: cells whose value editors drop down.
    Values = new TKaPropertyView(this);
    Values->SetParent(this);
    Values->SetBounds(346, 8, 326, 64);
    Values->SetDefaultRowHeight(18);
    Values->SetColCount(4);
    Values->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                                    goEditing, goAlwaysShowEditor});
    const struct
    {
      const char *Caption;
      int Width;
      TEditType Type;
    } Defs[] = {
        {"Take", 56, etString}, {"Date", 90, etDate}, {"Time", 70, etTime}, {"Tempo", 70, etReal}};
    // The type decides which editor drops down: calendar, time panel or calculator. The text
    // column holds the nodes' captions and stays read-only.
    for (const auto &D : Defs) {
      TKaPropertyColumn *C = Values->Columns().Add();
      C->SetCaption(D.Caption);
      C->SetWidth(D.Width);
      C->SetEditType(D.Type);
      C->SetEditStyle(D.Type == etString ? esReadOnly : esEdit);
    }
    for (const char *Take : {"First", "Second"}) {
      TKaPropertyNode *N = Values->AddNode(nullptr, Take, nullptr, esEdit);
      // Value 0 belongs to column 1, the date, because column 0 shows the node's caption. A fixed
      // day keeps the picture the same from run to run, and DateToStr writes it in the form the
      // program reads.
      N->SetValue(0, TVariant(DateToStr(EncodeDate(2026, 12, 19))));
      N->SetValue(1, TVariant("10:45:00"));
      N->SetValue(2, TVariant("96.5"));
    }

    // The statistics.
    Statistics = new TKaPropertyView(this);
    Statistics->SetName("PVStatictic");
    Statistics->SetParent(this);
    Statistics->SetBounds(346, 190, 326, 128);
    Statistics->SetDefaultRowHeight(18);
    Statistics->SetShowButtons(true);
    TKaPropertyColumn *Item = Statistics->Columns().Add();
    Item->SetCaption("Item");
    Item->SetWidth(240);
    TKaPropertyColumn *Amount = Statistics->Columns().Add();
    Amount->SetCaption("Amount");
    Amount->SetWidth(64);
    Amount->SetEditType(etInteger);
    Amount->SetAlignment(taRightJustify);
    TKaPropertyNode *Notes = Statistics->AddNode(nullptr, "Notes", nullptr, esReadOnly);
    Notes->SetValue(0, TVariant(1284));
    for (const char *Kind : {"Quarter notes", "Eighth notes", "Notes with a very long name"}) {
      TKaPropertyNode *N = Statistics->AddNode(Notes, Kind, nullptr, esReadOnly);
      // The amounts only need to differ and to repeat: "Quarter notes" has 13 characters and gives
      // 221, "Eighth notes" has 12 and gives 204.
      N->SetValue(0, TVariant(int(std::string(Kind).size()) * 17));
    }
    Statistics->AddNode(nullptr, "Rests", nullptr, esReadOnly)->SetValue(0, TVariant(96));

    // The instrument chooser: families of programs, no header.
    Instruments = new TKaPropertyView(this);
    Instruments->SetName("CVInstruments");
    Instruments->SetParent(this);
    Instruments->SetBounds(8, 266, 330, 196);
    Instruments->SetColCount(1);
    // Without a header the first family stands in row 0, so row 1, which Arrange selects, is the
    // first piano.
    Instruments->SetFixedRows(0);
    Instruments->SetDefaultRowHeight(16);
    Instruments->SetShowButtons(true);
    Instruments->Columns().Add();
    Instruments->SetColWidths(0, 306);
    const char *Families[] = {"Piano", "Chromatic Percussion", "Organ", "Guitar"};
    const char *Pianos[] = {"Acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano",
                            "Honky-tonk Piano"};
    for (int F = 0; F < 4; ++F) {
      // The pianos carry their number, 0 to 3, in the data pointer itself. Nothing is allocated
      // for it, and the pointer must never be followed.
      TKaPropertyNode *Family = Instruments->AddNode(nullptr, Families[F], nullptr, esReadOnly);
      if (F == 0)
        for (int P = 0; P < 4; ++P)
          Instruments->AddNode(Family, Pianos[P], reinterpret_cast<void *>(std::intptr_t(P)),
                               esReadOnly);
      else
        Instruments->AddNode(Family, "Program", nullptr, esReadOnly);
      // Only the pianos are open. The other families still have one child each, so that they are
      // nodes that can be opened.
      Family->SetExpanded(F == 0);
    }

    // The tools and their keys.
    Notes2 = new TKaStringGrid(this);
    Notes2->SetParent(this);
    Notes2->SetBounds(346, 326, 200, 136);
    ConfigureNotesGrid(*Notes2);
    const char *ToolNames[] = {"Whole note", "Half note", "Quarter note", "Eighth note",
                               "Rest",       "Sharp",     "Flat"};
    for (int R = 0; R < 7; ++R) {
      // Row 0 is left alone for the header, so the seven tools fill rows 1 to 7, and the number in
      // each key is the same as its row.
      Notes2->SetCells(0, R + 1, ToolNames[R]);
      Notes2->SetCells(1, R + 1, "Shift+" + std::to_string(R + 1));
    }
  }

  // The current cells of the pictures.
  void Arrange()
  {
    // Column and row are set before ShowEditor, so that the editor opens on the chosen cell.
    Values->SetCol(1);
    Values->SetRow(1);
    Statistics->SetRow(2);
    Instruments->SetRow(1);
    Notes2->SetCol(1);
    Notes2->SetRow(3);
    Notes2->ShowEditor();
    View->SetCol(2);
    // The row is looked up from the node, since its place in the tree depends on which nodes above
    // it are open.
    View->SetRow(RowOf(Voices[2]));
  }

  // These pointers only give the tests access to the grids; the form that owns the grids destroys
  // them.
  TKaPropertyView *Values = nullptr;
  TKaPropertyView *Statistics = nullptr;
  TKaPropertyView *Instruments = nullptr;
  TKaStringGrid *Notes2 = nullptr;
};

// Handling one message can post another, as when a focus change leads to painting, so a single
// pass may not be enough. The fixed count of ten keeps it from waiting for ever.
void Settle()
{
  for (int I = 0; I < 10; ++I)
    Application().ProcessMessages();
}

// Drops the value editor of a cell of the dates, times and amounts.
TControl *DropValueEditor(TFGridPictures &Form, int ACol)
{
  // The form must be visible already. The cell is chosen before its editor is shown, and the
  // editor has the focus before Alt+Down asks it to drop. The result may be null when nothing
  // opened, so callers check it before use.
  Form.Values->SetCol(ACol);
  Form.Values->SetRow(1);
  Form.Values->ShowEditor();
  Settle();
  TPropInplaceEditor &Ed = *Form.Values->Editor();
  Ed.SetFocus();
  SendKeyDown(Ed, VK_DOWN, TShiftState{ssAlt});
  Settle();
  return Ed.ActiveDropDown();
}

void CloseValueEditor(TFGridPictures &Form)
{
  // Sent to the editor rather than to the pop-up. It is done after each picture, so that the next
  // column starts with nothing dropped down.
  SendKeyDown(*Form.Values->Editor(), VK_ESCAPE);
  Settle();
}

TEST(GridPictures, EveryViewPaintedOffscreen)
{
  std::unique_ptr<TFGridPictures> Form(CreateForm<TFGridPictures>(nullptr));
  Form->Show();
  // Comes after Show, as it opens an editor in the tools' grid.
  Form->Arrange();
  Settle();
  TBitmap Shot;
  GrabControl(*Form, Shot);
  Shot.SaveToFile((BuildFolder() / "grids.png").string());
  // The widened channel column carries the editor with its combo button.
  TPropInplaceEditor &Ed = *Form->View->Editor();
  EXPECT_TRUE(Ed.Visible());
  EXPECT_EQ(Ed.ButtonKind(), bkList);
  // The current cell is in column 2, which is 41 pixels wide while it holds the editor: 17 more
  // than its plain 24.
  EXPECT_EQ(Form->View->ColWidths(2), 24 + 17);
  const char *Names[] = {"grids_calendar.png", "grids_time.png", "grids_calculator.png"};
  // Columns 1 to 3 are date, time and number. Column 0 has no value editor, hence Col - 1 for the
  // file name.
  for (int Col = 1; Col <= 3; ++Col) {
    TControl *Down = DropValueEditor(*Form, Col);
    ASSERT_NE(Down, nullptr) << Col;
    EXPECT_TRUE(Down->Visible());
    TBitmap Popup;
    GrabControl(*Down, Popup);
    Popup.SaveToFile((BuildFolder() / Names[Col - 1]).string());
    CloseValueEditor(*Form);
  }
  // Ed belongs to the tree's view, not to the grid whose editors were dropped in the loop, so the
  // reference still holds here.
  SendKeyDown(Ed, VK_DOWN, TShiftState{ssAlt});
  ASSERT_TRUE(Ed.Dropped());
  TBitmap List;
  GrabControl(*Ed.List(), List);
  List.SaveToFile((BuildFolder() / "grids_list.png").string());
}

TEST(GridPictures, ShownInARealWindow)
{
  // A reason that is not empty means no window can be shown. GTEST_SKIP returns from the test, so
  // nothing below runs.
  if (const std::string Why = NoRealWindow(); !Why.empty())
    GTEST_SKIP() << Why;
  std::unique_ptr<TFGridPictures> Form(CreateForm<TFGridPictures>(nullptr));
  Form->SetBounds(40, 40, 680, 470);
  Form->Show();
  ActivateWindow(*Form);
  Form->Arrange();
  Settle();
  const char *Names[] = {"grids_calendar_window.png", "grids_time_window.png",
                         "grids_calculator_window.png"};
  for (int Col = 1; Col <= 3; ++Col) {
    TControl *Down = DropValueEditor(*Form, Col);
    ASSERT_NE(Down, nullptr);
    Settle();
    TBitmap Shot;
    // Reads the form's area from the screen, so a drop-down lying over the form is in the picture.
    // The offscreen test has to paint each drop-down into a bitmap of its own.
    GrabFromScreen(*Form, Shot);
    ASSERT_GT(Shot.Width(), 0);
    Shot.SaveToFile((BuildFolder() / Names[Col - 1]).string());
    CloseValueEditor(*Form);
  }
  // The loop left the focus in the grid of values, so it is brought back to the tree and its
  // editor before the key is sent.
  Form->View->SetFocus();
  Form->View->Editor()->SetFocus();
  Settle();
  TPropInplaceEditor &Ed = *Form->View->Editor();
  SendKeyDown(Ed, VK_DOWN, TShiftState{ssAlt});
  Settle();
  // Stops the test if the list did not open, since its position is read below.
  ASSERT_TRUE(Ed.Dropped());
  TBitmap Shot;
  GrabFromScreen(*Form, Shot);
  Shot.SaveToFile((BuildFolder() / "grids_window.png").string());
  // The list lies under the channel cell, on the screen.
  const TPoint Under = Ed.ClientToScreen(TPoint{0, Ed.Height()});
  EXPECT_EQ(Ed.List()->Top(), Under.Y);
}

} // namespace
} // namespace nv::test
