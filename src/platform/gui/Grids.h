// Grids: `TCustomGrid`, rows and columns of cells that a subclass draws
// (DrawCell), with fixed rows and columns at the top and left that do not
// scroll, a current cell, a selection, scroll bars, column sizing by mouse,
// keyboard moves and an in-place editor (`TInplaceEdit`) that edits the
// current cell's text; `TDrawGrid`, whose cells OnDrawCell draws; and
// `TStringGrid`, a grid of texts (Cells).
//
// The hooks a subclass overrides, as the platform's grids have them:
// DrawCell, SelectCell (may refuse a cell), CanEditShow, CanEditModify,
// CanEditAcceptKey, GetEditText/SetEditText (the editor's text comes from
// and goes to the cell; SetEditText runs at every change the user types),
// GetEditLimit, CreateEditor (a subclass of TInplaceEdit), TopLeftChanged
// (after scrolling), ColWidthsChanged, RowHeightsChanged, SizeChanged.
// Main thread only.
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/FlagSet.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

#include <string>
#include <vector>

namespace nv {

class TCustomGrid;
class TScrollBar;

enum TGridOption
{
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking
};
using TGridOptions = TFlagSet<TGridOption>;

enum TGridDrawStateFlag
{
  gdSelected,
  gdFocused,
  gdFixed
};
using TGridDrawState = TFlagSet<TGridDrawStateFlag>;

enum TScrollStyle
{
  ssNone,
  ssHorizontal,
  ssVertical,
  ssBoth
};

// A rectangle of cells, corners included.
struct TGridRect
{
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TGridRect &, const TGridRect &) = default;
};

using TDrawCellEvent = TEvent<int, int, const TRect &, TGridDrawState>;
using TSelectCellEvent = TEvent<int, int, bool &>;

// The editor of the current cell: an edit over the cell's rectangle, owned
// and placed by its grid. Keys that move between cells go to the grid.
class TInplaceEdit : public TEdit
{
public:
  explicit TInplaceEdit(TCustomGrid *AGrid);
  ~TInplaceEdit() override;

  TCustomGrid &Grid() const { return *FGrid; }
  // Takes the current cell's text and limit from the grid.
  virtual void UpdateContents();
  // The part of the editor where the text stands (client pixels): what a
  // subclass leaves for a button at the right edge.
  TRect EditRect() const { return FEditRect; }
  void SetEditRect(const TRect &Value);

protected:
  void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
  void KeyPress(char32_t &Key) override;
  void Change() override;
  void Resize() override;
  // Esc and Enter are the grid's.
  bool WantsDialogKey(std::uint16_t Key) const override;
  // After the bounds changed; the default makes the whole editor the text's.
  virtual void BoundsChanged();

private:
  friend class TCustomGrid;
  TCustomGrid *FGrid;
  TRect FEditRect;
  bool FUpdating = false;
};

class TCustomGrid : public TCustomControl
{
public:
  explicit TCustomGrid(TComponent *AOwner);
  ~TCustomGrid() override;

  int ColCount() const { return int(FColWidths.size()); }
  void SetColCount(int Value);
  int RowCount() const { return int(FRowHeights.size()); }
  void SetRowCount(int Value);
  // Fewer than the columns (rows); raise EInvalidOperation otherwise.
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int Value);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int Value);
  int DefaultColWidth() const { return FDefaultColWidth; }
  // Gives every column this width.
  void SetDefaultColWidth(int Value);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int Value);
  // 0 outside the columns (rows); writes outside them do nothing.
  int ColWidths(int Index) const;
  void SetColWidths(int Index, int Value);
  int RowHeights(int Index) const;
  void SetRowHeights(int Index, int Value);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int Value);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions Value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // The grid fills each cell (and draws the fixed cells' edges) before
  // DrawCell; off, DrawCell does everything.
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value);

  // The current cell; moving it asks SelectCell and scrolls it into view.
  int Col() const { return FCol; }
  void SetCol(int Value) { FocusCell(Value, FRow, true); }
  int Row() const { return FRow; }
  void SetRow(int Value) { FocusCell(FCol, Value, true); }
  TGridRect Selection() const;
  void SetSelection(const TGridRect &Value);
  // The first scrolling row (column) shown.
  int TopRow() const { return FTopRow; }
  void SetTopRow(int Value);
  int LeftCol() const { return FLeftCol; }
  void SetLeftCol(int Value);
  // Scrolling rows (columns) wholly shown.
  int VisibleRowCount() const;
  int VisibleColCount() const;

  // The cell's rectangle in client pixels; empty when it is not shown.
  TRect CellRect(int ACol, int ARow) const;
  // The cell under a client point; false (-1, -1) outside the cells.
  bool MouseToCell(int X, int Y, int &ACol, int &ARow) const;
  void InvalidateCell(int ACol, int ARow);
  void InvalidateRow(int ARow);
  void InvalidateCol(int ACol);
  void InvalidateGrid() { Invalidate(); }

  // Whether the in-place editor is shown (and, with goAlwaysShowEditor,
  // follows the current cell).
  bool EditorMode() const { return FEditorMode; }
  void SetEditorMode(bool Value);
  void ShowEditor();
  void HideEditor();
  // nullptr until the editor is first shown.
  TInplaceEdit *InplaceEditor() const { return FEditor; }

  // The data area: the client area less the border and the scroll bars.
  TRect GridRect() const;

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TNotifyEvent OnTopLeftChanged;

protected:
  // Draws one cell (the default raises OnDrawCell).
  virtual void DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState);
  // Whether the cell may become current; the default asks OnSelectCell.
  virtual bool SelectCell(int ACol, int ARow);
  // Whether the editor shows now: editing on, no row select, and
  // goAlwaysShowEditor or editor mode.
  virtual bool CanEditShow();
  virtual bool CanEditModify() { return true; }
  virtual bool CanEditAcceptKey(char32_t) { return true; }
  virtual std::string GetEditText(int, int) { return ""; }
  virtual void SetEditText(int, int, const std::string &) {}
  // Characters the editor takes (0: no limit).
  virtual int GetEditLimit() { return 0; }
  virtual TInplaceEdit *CreateEditor();
  virtual void TopLeftChanged();
  virtual void ColWidthsChanged() { Invalidate(); }
  virtual void RowHeightsChanged() { Invalidate(); }
  virtual void SizeChanged(int, int) {}

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
  void KeyPress(char32_t &Key) override;
  void Resize() override;
  void DoEnter() override;
  bool WantsDialogKey(std::uint16_t Key) const override;

  // Moves the current cell (MoveAnchor: the selection shrinks to it).
  void FocusCell(int ACol, int ARow, bool MoveAnchor);
  // The editor follows the current cell (contents and place).
  void UpdateEditor();

private:
  friend class TInplaceEdit;
  int ColLeft(int ACol) const;
  int RowTop(int ARow) const;
  int FixedWidth() const;
  int FixedHeight() const;
  int MaxTopRow() const;
  int MaxLeftCol() const;
  void ScrollInView(int ACol, int ARow);
  void UpdateScrollBars();
  void PlaceScrollBars();
  void SetTopLeft(int ATopRow, int ALeftCol);
  bool ColSizingAt(int X, int Y, int &ACol) const;
  void MoveBy(int DCol, int DRow, TShiftState Shift);

  std::vector<int> FColWidths;
  std::vector<int> FRowHeights;
  int FFixedCols = 1;
  int FFixedRows = 1;
  int FDefaultColWidth = 64;
  int FDefaultRowHeight = 24;
  int FGridLineWidth = 1;
  TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TColor FFixedColor = clBtnFace;
  TScrollStyle FScrollBars = ssBoth;
  TBorderStyle FBorderStyle = bsSingle;
  bool FDefaultDrawing = true;
  int FCol = 1;
  int FRow = 1;
  int FAnchorCol = 1;
  int FAnchorRow = 1;
  int FTopRow = 1;
  int FLeftCol = 1;
  bool FEditorMode = false;
  TInplaceEdit *FEditor = nullptr;
  TScrollBar *FVertBar = nullptr;
  TScrollBar *FHorzBar = nullptr;
  // Mouse gestures: selecting cells or sizing a column.
  bool FSelecting = false;
  int FSizingCol = -1;
  int FSizingStart = 0;
  int FSizingWidth = 0;
};

class TDrawGrid : public TCustomGrid
{
public:
  using TCustomGrid::TCustomGrid;
};

// A grid of texts. A cell outside the grid reads "" and takes nothing; the
// cells of rows and columns that go are dropped. Typing into a cell sets
// its text.
class TStringGrid : public TDrawGrid
{
public:
  explicit TStringGrid(TComponent *AOwner);
  ~TStringGrid() override;

  std::string Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const std::string &Value);
  // The texts of a row (column), as many as there are columns (rows).
  std::vector<std::string> Rows(int ARow) const;
  std::vector<std::string> Cols(int ACol) const;

  // The text the editor takes from a cell (a handler may change it), and
  // each text it gives back.
  TEvent<int, int, std::string &> OnGetEditText;
  TEvent<int, int, const std::string &> OnSetEditText;

protected:
  // With DefaultDrawing, the cell's text at (2, 2) from its corner, then
  // OnDrawCell.
  void DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) override;
  std::string GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const std::string &Value) override;
  void SizeChanged(int OldColCount, int OldRowCount) override;

private:
  std::vector<std::vector<std::string>> FCells; // by row, then column
};

} // namespace nv
