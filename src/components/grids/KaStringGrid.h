// `TKaStringGrid`: a string grid whose columns carry definitions
// (`TKaStringColumn`): an edit type that filters typed characters and picks
// a drop-down value editor, an edit style that picks the cell's button
// (esDropDownList: a list the user can only choose from), a list of
// choices, bounds for an up-down's step, and owner drawing per column. Its
// cell editor is `TStringInplaceEdit`. A column past the definitions edits
// freely, without a button.
#pragma once

#include "components/grids/ButtonInplaceEdit.h"
#include "components/grids/GridColumns.h"
#include "platform/rtl/Collections.h"

namespace nv {

namespace KaStringGrid {
enum TEditType
{
  etInteger,
  etReal,
  etCurrency,
  etString,
  etDate,
  etTime
};
enum TEditStyle
{
  esReadOnly,
  esEdit,
  esDropDown,
  esEllipsis,
  esDropDownList,
  esChooseEllipsis,
  esUpDown
};
// What a cell of the type lets the user type.
TCellChars CellChars(TEditType Type);
} // namespace KaStringGrid

class TKaStringGrid;

class TKaStringColumn : public TCollectionItem
{
public:
  explicit TKaStringColumn(TCollection *ACollection);

  TKaStringGrid *Grid() const;
  TStringList &DropDownList() { return FDropDownList; }
  const TStringList &DropDownList() const { return FDropDownList; }
  KaStringGrid::TEditStyle EditStyle() const { return FEditStyle; }
  void SetEditStyle(KaStringGrid::TEditStyle Value) { FEditStyle = Value; }
  KaStringGrid::TEditType EditType() const { return FEditType; }
  void SetEditType(KaStringGrid::TEditType Value) { FEditType = Value; }
  // Kept in the grid's cell (column, 0) while the grid has a fixed row;
  // "" to read without one, and writing then empties the cell.
  std::string Caption() const;
  void SetCaption(const std::string &Value);
  // The grid's column width (0 without a fixed row); only positive widths
  // are written.
  int Width() const;
  void SetWidth(int Value);
  // Off (with the grid's OnDrawCell): the column's data cells and its
  // editor are drawn by OnDrawCell and not edited as text.
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; }
  // Bounds of an up-down's steps.
  int Min() const { return FMin; }
  void SetMin(int Value) { FMin = Value; }
  int Max() const { return FMax; }
  void SetMax(int Value) { FMax = Value; }

private:
  TStringList FDropDownList;
  KaStringGrid::TEditStyle FEditStyle = KaStringGrid::esReadOnly;
  KaStringGrid::TEditType FEditType = KaStringGrid::etString;
  bool FDefaultDrawing = true;
  int FMin = 0;
  int FMax = 100;
};

class TKaStringColumns : public TGridColumns<TKaStringColumn, TKaStringGrid>
{
public:
  using TGridColumns::TGridColumns;
};

using TOnCanEditShow = TEvent<bool &>;

class TStringInplaceEdit;

class TKaStringGrid : public TStringGrid
{
public:
  explicit TKaStringGrid(TComponent *AOwner);
  ~TKaStringGrid() override;

  TKaStringColumns &Columns() { return FColumns; }
  // Copies the definitions.
  void SetColumns(const TKaStringColumns &Value);
  // The current column's definition, nullptr past the definitions.
  TKaStringColumn *CurrentColumn() const { return FColumns.Items(Col()); }
  // A column whose cells OnDrawCell draws.
  bool OwnerDrawn(int ACol) const;
  TStringInplaceEdit *Editor() const;

  // Typing: Sender the grid (a changed text only); choosing from a list or
  // a value editor and stepping: Sender the editor.
  TNotifyEvent OnChangeData;
  // Never raised; kept for the owner.
  TNotifyEvent OnError;
  // Sender: the grid.
  TNotifyEvent OnEditButtonClick;
  // After every close of a drop-down; Sender: the editor.
  TNotifyEvent OnEndInput;
  TOnCanEditShow OnCanEditShow;
  // After a scroll.
  TNotifyEvent OnScroll;

protected:
  TInplaceEdit *CreateEditor() override;
  bool CanEditShow() override;
  bool CanEditAcceptKey(char32_t Key) override;
  std::string GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const std::string &Value) override;
  void DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) override;
  void TopLeftChanged() override;

private:
  friend class TStringInplaceEdit;
  TKaStringColumns FColumns;
};

// The string grid's cell editor: the button from the column definition
// (no track bar, no column button width), the cell's text as its value,
// OnEndInput after every close of a drop-down. In an owner-drawn column
// OnDrawCell paints it (Sender the editor, on its Canvas).
class TStringInplaceEdit : public TButtonInplaceEdit
{
public:
  explicit TStringInplaceEdit(TKaStringGrid *AGrid);
  ~TStringInplaceEdit() override;

  void UpdateContents() override;
  TNotifyEvent OnEndInput;

protected:
  bool HasCell() override;
  bool CellChooseOnly() override;
  std::string CellText() override;
  const TStringList *CellList() override;
  std::string StoreListValue(const std::string &Value) override;
  std::string StoreAdapterValue(const TVariant &Value) override;
  TVariant AdapterStartValue() override;
  void Step(bool Up, bool First) override;
  void EditButtonClick() override;
  void AfterCloseUp() override;
  int FirstRepeat() const override { return 150; }
  int NextRepeat() const override { return 150; }
  bool AcceptsChar(char32_t Key) override;
  int ChooseOnlyTextTop(const TRect &, int) const override { return 2; }
  void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
  bool OwnerDrawn() override { return FGrid->OwnerDrawn(FGrid->Col()); }
  // OnDrawCell with the editor as Sender, on the editor's Canvas.
  void DrawOwnerCell(const TRect &Client) override;

private:
  // Writes a value into the current cell by the column's type and tells
  // the grid (Sender the editor); answers the text written.
  std::string WriteCell(const TVariant &Value);
  TKaStringGrid *FGrid;
};

} // namespace nv
