/*
 * Applies editing rules, set per column, to a grid of strings, and drives the in-place editor that
 * follows them. The grid's cells hold all the text, column captions included, so the column
 * objects carry just the rules. When the editor is updated for a cell, it turns the current
 * column's style and type into a button and a value editor. Typed text is stored through
 * SetEditText, while list choices, value editors and up-down steps go through WriteCell; both
 * paths raise OnChangeData.
 */
#include "components/grids/KaStringGrid.h"

#include "platform/gui/PropertyRegistry.h"
#include "platform/rtl/DateTimes.h"

#include <cmath>

namespace nv {

using namespace KaStringGrid;

// The key filter and the choice of value editor both start from this mapping, so they agree on
// what a type means.
TCellChars KaStringGrid::CellChars(TEditType Type)
{
  return CellCharsOfType(Type);
}

// --- Columns ----------------------------------------------------------------------

TKaStringColumn::TKaStringColumn(TCollection *ACollection) : TCollectionItem(ACollection)
{
}

// Gives nullptr when the column sits in no collection or in one of another class; the accessors
// below check for that.
TKaStringGrid *TKaStringColumn::Grid() const
{
  auto *Columns = dynamic_cast<TKaStringColumns *>(Collection());
  return Columns ? Columns->Grid() : nullptr;
}

// The caption is the text of row 0 at the column's index, not a field. Without a fixed row, row 0
// is data and the caption reads as empty.
std::string TKaStringColumn::Caption() const
{
  TKaStringGrid *G = Grid();
  if (!G || G->RowCount() == 0 || G->FixedRows() == 0)
    return "";
  return G->Cells(Index(), 0);
}

void TKaStringColumn::SetCaption(const std::string &Value)
{
  TKaStringGrid *G = Grid();
  if (!G || G->RowCount() == 0)
    return;
  G->SetCells(Index(), 0, G->FixedRows() > 0 ? Value : "");
}

int TKaStringColumn::Width() const
{
  TKaStringGrid *G = Grid();
  if (!G || G->RowCount() == 0 || G->FixedRows() == 0)
    return 0;
  return G->ColWidths(Index());
}

void TKaStringColumn::SetWidth(int Value)
{
  TKaStringGrid *G = Grid();
  // Zero and negative widths are ignored, so the 0 that Width() gives without a fixed row changes
  // nothing when written back.
  if (G && G->RowCount() > 0 && Value > 0)
    G->SetColWidths(Index(), Value);
}

// --- The grid ---------------------------------------------------------------------

TKaStringGrid::TKaStringGrid(TComponent *AOwner) : TStringGrid(AOwner), FColumns(this)
{
  // A static initialiser runs once, so the properties are registered when the first grid is made
  // and not again for later ones. The comma expression exists to end in a value for it.
  static const bool Published =
      (Publish<TKaStringColumn>()
           .Text("Caption", &TKaStringColumn::Caption, &TKaStringColumn::SetCaption)
           .Strings("DropDownList",
                    [](TKaStringColumn &C) -> TStringList & { return C.DropDownList(); }),
       Publish<TKaStringGrid>().Collection(
           "Columns", [](TKaStringGrid &G) -> TCollection & { return G.Columns(); }),
       true);
  (void)Published;
}

TKaStringGrid::~TKaStringGrid()
{
  // Called here because FColumns and this class's overrides are still alive; in a base destructor
  // they would be gone.
  Destroying();
}

// Replaces the definitions with copies of those in Value. Captions and widths are not copied, as
// they belong to the grid's cells and column widths.
void TKaStringGrid::SetColumns(const TKaStringColumns &Value)
{
  FColumns.BeginUpdate();
  FColumns.Clear();
  for (int I = 0; I < Value.Count(); ++I) {
    const TKaStringColumn &From = *Value.Items(I);
    TKaStringColumn &To = *FColumns.Add();
    To.DropDownList().Assign(From.DropDownList());
    To.SetEditStyle(From.EditStyle());
    To.SetEditType(From.EditType());
    To.SetDefaultDrawing(From.DefaultDrawing());
    To.SetMin(From.Min());
    To.SetMax(From.Max());
  }
  FColumns.EndUpdate();
}

// All three conditions are needed: with default drawing off but no handler, the cell is still
// drawn the normal way.
bool TKaStringGrid::OwnerDrawn(int ACol) const
{
  const TKaStringColumn *C = FColumns.Items(ACol);
  return C && !C->DefaultDrawing() && OnDrawCell;
}

TStringInplaceEdit *TKaStringGrid::Editor() const
{
  // The cast relies on CreateEditor making no other editor class. Before an editor exists the
  // result is nullptr.
  return static_cast<TStringInplaceEdit *>(InplaceEditor());
}

TInplaceEdit *TKaStringGrid::CreateEditor()
{
  auto *E = new TStringInplaceEdit(this);
  // The editor gets its own OnEndInput at this moment and later calls that one, not the grid's.
  E->OnEndInput = OnEndInput;
  return E;
}

// The grid's rule comes first, then the column's style; row 0 is refused even without fixed rows.
// OnCanEditShow gets the result last and can turn it either way.
bool TKaStringGrid::CanEditShow()
{
  bool Show = TStringGrid::CanEditShow() && Row() != 0;
  if (Show)
    if (const TKaStringColumn *C = CurrentColumn())
      Show = C->EditStyle() != esReadOnly;
  if (OnCanEditShow)
    OnCanEditShow(this, Show);
  // An editor already open must be closed here, since returning false does not hide it.
  if (!Show && EditorMode())
    HideEditor();
  return Show;
}

bool TKaStringGrid::CanEditAcceptKey(char32_t Key)
{
  const TKaStringColumn *C = CurrentColumn();
  return !C || AcceptsCellChar(CellChars(C->EditType()), Key, true);
}

// An owner-drawn column gives the editor an empty text. SetEditText drops writes under the same
// test, so that empty text cannot replace the cell's.
std::string TKaStringGrid::GetEditText(int ACol, int ARow)
{
  return OwnerDrawn(Col()) ? "" : TStringGrid::GetEditText(ACol, ARow);
}

void TKaStringGrid::SetEditText(int ACol, int ARow, const std::string &Value)
{
  if (OwnerDrawn(Col()))
    return;
  // The cell is read before and after the write, so the event is raised for a real change and not
  // for storing the same text again.
  const std::string Before = Cells(ACol, ARow);
  TStringGrid::SetEditText(ACol, ARow, Value);
  if (Cells(ACol, ARow) != Before && OnChangeData)
    OnChangeData(this);
}

void TKaStringGrid::DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState)
{
  // Fixed rows keep the normal drawing, so the caption of an owner-drawn column still shows.
  if (ARow >= FixedRows() && OwnerDrawn(ACol))
    OnDrawCell(this, ACol, ARow, ARect, AState);
  else
    TStringGrid::DrawCell(ACol, ARow, ARect, AState);
}

void TKaStringGrid::TopLeftChanged()
{
  TStringGrid::TopLeftChanged();
  if (InplaceEditor())
    InplaceEditor()->Invalidate();
  if (OnScroll)
    OnScroll(this);
}

// --- The editor -------------------------------------------------------------------

TStringInplaceEdit::TStringInplaceEdit(TKaStringGrid *AGrid)
    : TButtonInplaceEdit(AGrid), FGrid(AGrid)
{
}

TStringInplaceEdit::~TStringInplaceEdit()
{
  Destroying();
}

void TStringInplaceEdit::UpdateContents()
{
  LeaveMovedCell();
  TEditButtonKind Kind = bkNone;
  TCellAdapter Adapter = TCellAdapter::None;
  if (const TKaStringColumn *C = FGrid->CurrentColumn()) {
    const bool Choices = C->DropDownList().Count() > 0;
    switch (C->EditStyle()) {
    case esDropDown:
    case esDropDownList:
      // A drop-down column with an empty list gets no button, as there is nothing to open.
      Kind = Choices ? bkList : bkNone;
      break;
    case esEllipsis:
    case esChooseEllipsis:
      Kind = bkEllipsis;
      break;
    case esUpDown:
      Kind = bkUpDown;
      break;
    case esReadOnly:
    case esEdit:
      break;
    }
    // The value editor depends on the edit type alone, whatever the style. Without a definition
    // both it and the button stay none.
    Adapter = AdapterOfChars(CellChars(C->EditType()));
  }
  SetButton(Kind, Adapter, -1);
  SetColor(FGrid->Color());
  // The inherited update runs last, so it finds the button, value editor and colour of the current
  // cell in place.
  TButtonInplaceEdit::UpdateContents();
}

bool TStringInplaceEdit::HasCell()
{
  return FGrid->CurrentColumn() != nullptr;
}

bool TStringInplaceEdit::CellChooseOnly()
{
  const TKaStringColumn *C = FGrid->CurrentColumn();
  return C && C->EditStyle() == esDropDownList;
}

std::string TStringInplaceEdit::CellText()
{
  return FGrid->Cells(FGrid->Col(), FGrid->Row());
}

const TStringList *TStringInplaceEdit::CellList()
{
  const TKaStringColumn *C = FGrid->CurrentColumn();
  return C ? &C->DropDownList() : nullptr;
}

// Formats the value by the column's type in adapter mode, else as plain text, stores it and
// returns the stored text for the editor to show.
std::string TStringInplaceEdit::WriteCell(const TVariant &Value)
{
  std::string S;
  try {
    const TKaStringColumn *C = FGrid->CurrentColumn();
    switch (C && AdapterMode() ? C->EditType() : etString) {
    case etInteger:
      S = std::to_string(Value.AsInteger());
      break;
    case etCurrency:
      // Cuts to two decimals toward zero without rounding: 12.349 gives 12.34 and -1.239 gives
      // -1.23.
      S = FloatToStr(std::trunc(Value.AsDouble() * 100) / 100);
      break;
    case etDate:
      S = DateToStr(Value.AsDouble());
      break;
    case etTime:
      S = TimeToStr(Value.AsDouble());
      break;
    case etReal:
    case etString:
      S = Value.AsString();
      break;
    }
  } catch (const EVariantError &) {
    // If the conversion fails, text is stored as it was given and any other value becomes an empty
    // cell.
    S = Value.VarType() == varString ? Value.AsString() : "";
  }
  FGrid->SetCells(FGrid->Col(), FGrid->Row(), S);
  // Unlike SetEditText, this raises the event even for an unchanged text, and the sender is the
  // editor, not the grid.
  if (FGrid->OnChangeData)
    FGrid->OnChangeData(this);
  return S;
}

std::string TStringInplaceEdit::StoreListValue(const std::string &Value)
{
  return WriteCell(TVariant(Value));
}

std::string TStringInplaceEdit::StoreAdapterValue(const TVariant &Value)
{
  return WriteCell(Value);
}

TVariant TStringInplaceEdit::AdapterStartValue()
{
  return TVariant(CellText());
}

void TStringInplaceEdit::Step(bool Up, bool)
{
  const TKaStringColumn *C = FGrid->CurrentColumn();
  if (!C)
    return;
  std::int64_t N = 0;
  // Text that is no whole number counts as 0, so a step up from "abc" stores 1 if the maximum
  // allows it.
  if (!TryStrToInt(CellText(), N))
    N = 0;
  // Every step, the held button's repeats too, keeps to the bounds.
  if (Up ? N >= C->Max() : N <= C->Min())
    return;
  // Just the bound in the direction of the step was tested. With a maximum of 100, a cell holding
  // 150 refuses a step up but goes down to 149.
  SetText(WriteCell(TVariant(N + (Up ? 1 : -1))));
}

void TStringInplaceEdit::EditButtonClick()
{
  if (FGrid->OnEditButtonClick)
    FGrid->OnEditButtonClick(FGrid);
}

void TStringInplaceEdit::DrawOwnerCell(const TRect &Client)
{
  // The handler is called without a test, so this may run only for a cell where OwnerDrawn holds.
  FGrid->OnDrawCell(this, FGrid->Col(), FGrid->Row(), Client, TGridDrawState{});
}

void TStringInplaceEdit::AfterCloseUp()
{
  if (OnEndInput)
    OnEndInput(this);
}

bool TStringInplaceEdit::AcceptsChar(char32_t Key)
{
  const TKaStringColumn *C = FGrid->CurrentColumn();
  if (!C)
    return true;
  // This comes before the test for control characters, so a choose-only column refuses Backspace
  // as well.
  if (C->EditStyle() == esDropDownList)
    return false;
  // Codes below 32 are control keys, not text, and pass whatever the column's type.
  return Key < 32 || AcceptsCellChar(CellChars(C->EditType()), Key, false);
}

void TStringInplaceEdit::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
  // Ctrl+Enter does what a click on the ellipsis does; the key is cleared first so that it has no
  // further effect.
  if (ButtonKind() == bkEllipsis && Key == VK_RETURN && Shift.Contains(ssCtrl)) {
    Key = 0;
    EditButtonClick();
    return;
  }
  // Stepping by keys is the property view's only.
  if (ButtonKind() == bkUpDown && Shift.Contains(ssAlt) && (Key == VK_UP || Key == VK_DOWN)) {
    // Calling TInplaceEdit directly passes over the handling in TButtonInplaceEdit, so Alt with an
    // arrow does not step the value here.
    TInplaceEdit::KeyDown(Key, Shift);
    return;
  }
  TButtonInplaceEdit::KeyDown(Key, Shift);
}

} // namespace nv
