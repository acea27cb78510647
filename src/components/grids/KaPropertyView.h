// `TKaPropertyView`: a tree grid. Each data row shows one node
// (`TKaPropertyNode`) of a tree of any depth: column 0 the node's caption,
// indented by its depth, with an expand box and an image; the other columns
// the node's values (variants), edited in place (`TPropInplaceEditor`),
// each column typed by an edit type and an edit style from its definition
// (`TKaPropertyColumn`), else from the node. The view owns its nodes and
// its column definitions.
//
// Rows: the shown nodes in display order, depth first, the children of a
// node only while it is expanded, a hidden node with its whole subtree
// left out. The row table grows by 16 entries; entries past the shown
// nodes are nullptr. RowCount is one fixed row plus the shown nodes, at
// least 2.
#pragma once

#include "components/grids/ButtonInplaceEdit.h"
#include "components/grids/GridColumns.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variants.h"

#include <memory>
#include <string>
#include <vector>

namespace nv {

namespace KaPropertyView {
enum TEditType
{
  etString,
  etInteger,
  etReal,
  etCurrency,
  etDate,
  etTime,
  etBoolean
};
enum TEditStyle
{
  esReadOnly,
  esEdit,
  esDropDown,
  esEllipsis,
  esUpDown,
  esTrackBar
};
// What a cell of the type lets the user type.
TCellChars CellChars(TEditType Type);
} // namespace KaPropertyView

class TKaPropertyView;
class TPropInplaceEditor;

class TKaPropertyColumn : public TCollectionItem
{
public:
  explicit TKaPropertyColumn(TCollection *ACollection);
  ~TKaPropertyColumn() override;

  TKaPropertyView *View() const;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &Value);
  // The grid's column width: 0 (and writes ignored) while the view has no
  // fixed row or the column lies past its columns.
  int Width() const;
  void SetWidth(int Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TFont &Font() { return FFont; }
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  KaPropertyView::TEditType EditType() const { return FEditType; }
  void SetEditType(KaPropertyView::TEditType Value);
  KaPropertyView::TEditStyle EditStyle() const { return FEditStyle; }
  void SetEditStyle(KaPropertyView::TEditStyle Value);
  TStringList &DropDownList() { return FDropDownList; }
  const TStringList &DropDownList() const { return FDropDownList; }
  bool ChooseOnly() const { return FChooseOnly; }
  void SetChooseOnly(bool Value) { FChooseOnly = Value; }
  // -1: the editor's default.
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value) { FButtonWidth = Value; }
  const std::string &Hint() const { return FHint; }
  void SetHint(const std::string &Value) { FHint = Value; }
  // Kept for the owner; no editing rule reads them.
  int Min() const { return FMin; }
  void SetMin(int Value) { FMin = Value; }
  int Max() const { return FMax; }
  void SetMax(int Value) { FMax = Value; }
  int Step() const { return FStep; }
  void SetStep(int Value) { FStep = Value; }
  // Off: the column's value cells are drawn by the view's OnDrawValueCell.
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value);
  // The width before the editor widened the column (0: not widened now).
  int RememberedWidth() const { return FRememberedWidth; }
  // The editor's button widens the column by By while a cell of it is
  // edited; a column widened already keeps the width it had before, and one
  // the user sized while widened keeps the user's width.
  void Widen(int By);
  // Gives the width before the widening back, unless the user has sized the
  // column since: that width is the user's and stays.
  void TakeBackWidening();

private:
  // Repaints the column's header cell.
  void ColumnChanged();
  TAlignment FAlignment = taLeftJustify;
  std::string FCaption;
  TColor FColor = clBtnFace;
  int FImageIndex = -1;
  TFont FFont;
  bool FParentColor = false;
  bool FParentFont = true;
  bool FSettingFont = false;
  int FSpacing = -1;
  KaPropertyView::TEditType FEditType = KaPropertyView::etString;
  KaPropertyView::TEditStyle FEditStyle = KaPropertyView::esReadOnly;
  TStringList FDropDownList;
  bool FChooseOnly = false;
  int FButtonWidth = -1;
  std::string FHint;
  int FMin = 0;
  int FMax = 100;
  int FStep = 1;
  bool FDefaultDrawing = true;
  int FRememberedWidth = 0;
  int FWidenedWidth = 0;
};

class TKaPropertyColumns : public TGridColumns<TKaPropertyColumn, TKaPropertyView>
{
public:
  using TGridColumns::TGridColumns;
  TKaPropertyView *View() const { return Grid(); }
};

class TKaPropertyNode : public TPersistent
{
public:
  // Leaves its parent (or the view's top level), the rows are rebuilt
  // unless the view is going, then frees its children, last first.
  ~TKaPropertyNode() override;

  TKaPropertyView *View() const { return FView; }
  TKaPropertyNode *Parent() const { return FParent; }
  const std::string &Caption() const { return FCaption; }
  // Repaints the caption cell.
  void SetCaption(const std::string &Value);
  // The node's rules, for cells whose column has no definition.
  KaPropertyView::TEditType EditType() const { return FEditType; }
  void SetEditType(KaPropertyView::TEditType Value) { FEditType = Value; }
  // esReadOnly makes every cell of the node unmodifiable.
  KaPropertyView::TEditStyle EditStyle() const { return FEditStyle; }
  void SetEditStyle(KaPropertyView::TEditStyle Value) { FEditStyle = Value; }
  TStringList &DropDownList() { return FDropDownList; }
  const TStringList &DropDownList() const { return FDropDownList; }
  bool ChooseOnly() const { return FChooseOnly; }
  void SetChooseOnly(bool Value) { FChooseOnly = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { FAlignment = Value; }
  void *Data() const { return FData; }
  void SetData(void *Value) { FData = Value; }
  TFont &Font() { return FFont; }

  bool Expanded() const { return FExpanded; }
  // With children: the rows are rebuilt.
  void SetExpanded(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);

  // Depth: 0 at the top.
  int Level() const { return FLevel; }
  // The node's index in the row table, meaningful while it is shown (the
  // grid row is FixedRows + RowIndex).
  int RowIndex() const { return FRowIndex; }

  // The value of grid column Slot + 1: "" past the values, unassigned for
  // a slot that nobody set.
  TVariant GetValue(int Slot) const;
  // A value of another kind or another value: stored, OnChangeData raised
  // (Sender the node), the editor refreshed and the cell repainted.
  void SetValue(int Slot, const TVariant &Value);
  // Grid column Column (0: the caption's); enabled past the flags.
  bool GetCellEnabled(int Column) const;
  void SetCellEnabled(int Column, bool Value);

  // Among its siblings; -1 without.
  int GetIndex() const;
  // Moves the node among its siblings and makes its row current; an index
  // outside them raises EInvalidOperation and nothing moves.
  void SetIndex(int Index);
  int GetCount() const { return int(FChildren.size()); }
  // nullptr outside the range.
  TKaPropertyNode *GetNode(int Index) const;

private:
  friend class TKaPropertyView;
  TKaPropertyNode(TKaPropertyView *AView, TKaPropertyNode *AParent);
  std::vector<TKaPropertyNode *> &Siblings() const;

  TKaPropertyView *FView;
  TKaPropertyNode *FParent;
  std::string FCaption;
  KaPropertyView::TEditType FEditType = KaPropertyView::etString;
  KaPropertyView::TEditStyle FEditStyle = KaPropertyView::esReadOnly;
  TStringList FDropDownList;
  std::vector<TVariant> FValues;
  std::vector<bool> FCellEnabled;
  bool FChooseOnly = false;
  int FImageIndex = 0;
  bool FExpanded = true;
  TAlignment FAlignment = taLeftJustify;
  void *FData = nullptr;
  std::vector<TKaPropertyNode *> FChildren; // owned
  int FLevel = 0;
  bool FVisible = true;
  bool FEnabled = true;
  TFont FFont;
  int FRowIndex = 0;
};

class TKaPropertyView : public TCustomGrid
{
public:
  explicit TKaPropertyView(TComponent *AOwner);
  ~TKaPropertyView() override;

  TKaPropertyColumns &Columns() { return FColumns; }
  // The column definition of a grid column, nullptr past the definitions.
  TKaPropertyColumn *ColumnOf(int ACol) const { return FColumns.Items(ACol); }
  TCustomImageList *Images() const { return FImages; }
  void SetImages(TCustomImageList *Value);
  // The columns share the client width on every resize.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }
  // Only the current row's top-level node stays expanded.
  bool AutoExpand() const { return FAutoExpand; }
  void SetAutoExpand(bool Value) { FAutoExpand = Value; }
  // Expand boxes before the captions of nodes with children.
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);

  // Nodes are made by the view only. Parent nullptr: at the top level.
  TKaPropertyNode *AddNode(TKaPropertyNode *Parent, const std::string &Caption, void *Data,
                           KaPropertyView::TEditStyle EditStyle);
  // At Index among the siblings (clamped to them).
  TKaPropertyNode *InsertNode(int Index, TKaPropertyNode *Parent, void *Data,
                              KaPropertyView::TEditStyle EditStyle, const std::string &Caption);
  // Frees the node with its subtree (at any depth); the rows follow.
  void RemoveNode(TKaPropertyNode *Node);
  void ClearNodes();
  int GetCount() const { return int(FNodes.size()); }
  TKaPropertyNode *GetNode(int Index) const;
  TKaPropertyNode *GetSelectedNode() const;
  // Expands the node's ancestors and makes its row current.
  void SelectNode(TKaPropertyNode *Node);
  // The row table's length (may exceed the shown nodes: those entries are
  // nullptr, so walk it skipping them).
  int GetRowNodeCount() const { return int(FRows.size()); }
  TKaPropertyNode *GetRowNode(int Index) const;
  // The node shown in a grid row, nullptr for none.
  TKaPropertyNode *NodeOfRow(int ARow) const { return GetRowNode(ARow - FixedRows()); }

  // The rules of a node's cell in grid column ACol: the column definition
  // where there is one, else the node's (button width -1).
  KaPropertyView::TEditType CellEditType(const TKaPropertyNode &Node, int ACol) const;
  KaPropertyView::TEditStyle CellEditStyle(const TKaPropertyNode &Node, int ACol) const;
  const TStringList &CellDropDownList(const TKaPropertyNode &Node, int ACol) const;
  bool CellChooseOnly(const TKaPropertyNode &Node, int ACol) const;
  int CellButtonWidth(int ACol) const;

  // Whether the editor may show on the current cell (the grid's rule, a
  // node row, an editable cell); runs AutoExpand.
  bool CanEditShow() override;
  // While SelectCell gives the widened columns their widths back.
  bool RestoringWidths() const { return FRestoringWidths; }
  TPropInplaceEditor *Editor() const;
  // Rebuilds the row table from the nodes.
  void UpdateRows();

  TDrawCellEvent OnDrawTitleCell;
  TDrawCellEvent OnDrawIndicatorCell;
  TDrawCellEvent OnDrawPropertyCell;
  TDrawCellEvent OnDrawValueCell;
  // Sender: the view.
  TNotifyEvent OnEditButtonClick;
  // Sender: the node whose value changed; ChangingSlot tells which value.
  TNotifyEvent OnChangeData;
  // While OnChangeData runs: the slot of the value that changed; -1 else.
  int ChangingSlot() const { return FChangingSlot; }

protected:
  TInplaceEdit *CreateEditor() override;
  bool SelectCell(int ACol, int ARow) override;
  bool CanEditModify() override;
  bool CanEditAcceptKey(char32_t Key) override;
  std::string GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const std::string &Value) override;
  int GetEditLimit() override { return 0; }
  void TopLeftChanged() override;
  void Resize() override;
  void Notification(TComponent *AComponent, TOperation Operation) override;

  void DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void KeyDown(std::uint16_t &Key, TShiftState Shift) override;

private:
  friend class TKaPropertyNode;
  friend class TPropInplaceEditor;
  int FChangingSlot = -1;
  void PlaceNode(TKaPropertyNode *Node, int &Counter);
  void RunAutoExpand();
  void NodeGoing(TKaPropertyNode *Node);
  void RefreshEditor();
  void ToggleBoolean(TKaPropertyNode &Node, int ACol, bool FromKey);
  void DrawHeaderCell(int ACol, const TRect &ARect);
  void DrawNodeCell(TKaPropertyNode &Node, int ACol, int ARow, const TRect &ARect);
  TRect ExpandBoxRect(const TKaPropertyNode &Node, const TRect &Cell) const;

  std::vector<TKaPropertyNode *> FNodes; // owned
  TKaPropertyColumns FColumns;
  TChangeLink FImageChangeLink;
  TCustomImageList *FImages = nullptr;
  bool FAutoSize = false;
  bool FAutoExpand = false;
  bool FShowButtons = false;
  std::vector<TKaPropertyNode *> FRows;
  bool FWritingEditText = false;
  bool FRestoringWidths = false;
  bool FInEditButtonClick = false;
  bool FAutoExpanding = false;
  bool FClearing = false;
  int FHintColumn = -1;
};

// The view's cell editor: the button follows the cell's edit style (a
// list for esDropDown with choices, an ellipsis, an up-down pair, a track
// bar with no button); number, date and time cells without a button drop a
// value editor. While edited, the column grows by the button's width.
class TPropInplaceEditor : public TButtonInplaceEdit
{
public:
  explicit TPropInplaceEditor(TKaPropertyView *AView);
  ~TPropInplaceEditor() override;

  TKaPropertyView &View() const { return *FView; }
  void UpdateContents() override;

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
  bool AcceptsChar(char32_t Key) override;
  TAlignment TextAlignment() const override { return FAlignment; }
  void KeyDown(std::uint16_t &Key, TShiftState Shift) override;

private:
  TKaPropertyNode *CurrentNode() const;
  TKaPropertyView *FView;
  TAlignment FAlignment = taLeftJustify;
};

} // namespace nv
