// Grids painted on the control's canvas, with two of our scroll bars as
// children. The fixed rows and columns stay at the top and left; the others
// scroll by whole rows and columns from TopRow and LeftCol.
#include "platform/gui/Grids.h"

#include "platform/graphics/FrameControls.h"
#include "platform/gui/ScrollBar.h"
#include "platform/rtl/Exceptions.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace nv {

namespace {

// Used in GridRect, PlaceScrollBars and UpdateScrollBars alike, so the room taken from the cells
// matches the bars' real thickness.
constexpr int ScrollBarSize = ScrollBarThickness;
// A column border takes the sizing cursor this close.
constexpr int SizingSlack = 3;
// Rows a wheel notch scrolls.
constexpr int WheelRows = 3;

TColor LineColor(bool Fixed)
{
  return Fixed ? clBtnShadow : clSilver;
}

// The first scrolling row (column) from which row (column) Index is shown
// wholly in Room pixels; Index itself when it is taller than the room.
int FirstShowing(const std::vector<int> &Sizes, int Index, int Fixed, int Room, int Line)
{
  int Used = 0, First = Index;
  for (int I = Index; I >= Fixed; --I) {
    Used += Sizes[std::size_t(I)] + Line;
    if (Used - Line > Room)
      break;
    First = I;
  }
  // The result is never below Fixed, which lets callers use it as the upper bound of a std::clamp
  // that starts at the fixed count.
  return std::max(First, Fixed);
}

} // namespace

// --- TInplaceEdit -------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TCustomGrid *AGrid) : TEdit(AGrid), FGrid(AGrid)
{
  // Stays hidden until UpdateEditor has given it contents and the bounds of the current cell.
  SetVisible(false);
  SetParent(AGrid);
  SetTabStop(false);
  Handle()->setFocusPolicy(Qt::ClickFocus);
  SetFrameVisible(false);
}

TInplaceEdit::~TInplaceEdit()
{
  Destroying();
}

void TInplaceEdit::UpdateContents()
{
  // While FUpdating is set, Change does not pass the text on, so text loaded from the grid is not
  // written back to it as a user's edit.
  FUpdating = true;
  SetText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
  SetMaxLength(FGrid->GetEditLimit());
  FUpdating = false;
}

void TInplaceEdit::SetEditRect(const TRect &Value)
{
  FEditRect = Value;
  // Turns the right and bottom edges of Value into distances from the control's own edges: a width
  // of 100 and a Right of 80 give a right margin of 20. An edge beyond the control gives 0, not a
  // negative margin.
  SetTextMargins(Value.Left, Value.Top, std::max(0, Width() - Value.Right),
                 std::max(0, Height() - Value.Bottom));
}

void TInplaceEdit::BoundsChanged()
{
  SetEditRect(ClientRect());
}

void TInplaceEdit::Resize()
{
  BoundsChanged();
  TEdit::Resize();
}

bool TInplaceEdit::WantsDialogKey(std::uint16_t) const
{
  return false;
}

void TInplaceEdit::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
  // The inherited handling comes first. If it sets Key to 0, the switch below finds no match and
  // the grid never sees the key.
  TEdit::KeyDown(Key, Shift);
  const int Length = TextLength();
  // Left and Right leave the cell only when the caret has nowhere to go or the whole text is
  // selected. In "abc" with the caret after "a", Left stays in the editor; with the caret at 0 it
  // moves to the next cell. An empty text meets both tests, so either key leaves at once.
  const bool AtStart = SelStart() == 0 && SelLength() == 0;
  const bool AtEnd = SelStart() >= Length && SelLength() == 0;
  bool ToGrid = false;
  switch (Key) {
  case VK_UP:
  case VK_DOWN:
  case VK_PRIOR:
  case VK_NEXT:
  case VK_ESCAPE:
    ToGrid = true;
    break;
  case VK_LEFT:
    ToGrid = AtStart || SelLength() == Length;
    break;
  case VK_RIGHT:
    ToGrid = AtEnd || SelLength() == Length;
    break;
  case VK_HOME:
  case VK_END:
    ToGrid = Shift.Contains(ssCtrl);
    break;
  case VK_DELETE:
    if (!FGrid->CanEditModify())
      Key = 0;
    break;
  default:
    break;
  }
  // Clearing Key after the grid has acted keeps the edit from using the same key as well.
  if (ToGrid) {
    FGrid->KeyDown(Key, Shift);
    Key = 0;
  }
}

void TInplaceEdit::KeyPress(char32_t &Key)
{
  // Enter belongs to the grid, whose KeyPress closes the editor unless goAlwaysShowEditor is set.
  if (Key == 13) {
    FGrid->KeyPress(Key);
    Key = 0;
    return;
  }
  // Tab is dropped. Escape passes without asking CanEditAcceptKey. Printable characters and
  // backspace (8) also need CanEditModify, while other control codes do not, as they need not
  // change the text.
  if (Key == 9 || (Key != 27 && !FGrid->CanEditAcceptKey(Key)) ||
      ((Key >= 32 || Key == 8) && !FGrid->CanEditModify()))
    Key = 0;
  else
    TEdit::KeyPress(Key);
}

void TInplaceEdit::Change()
{
  // Each edit goes to the grid at once, at the current cell. There is no commit step when the
  // editor closes, and HideEditor does not bring an earlier text back.
  if (!FUpdating)
    FGrid->SetEditText(FGrid->Col(), FGrid->Row(), Text());
  TEdit::Change();
}

// --- TCustomGrid: sizes -------------------------------------------------------

TCustomGrid::TCustomGrid(TComponent *AOwner) : TCustomControl(AOwner)
{
  SetControlStyle(ControlStyle().Include(csOpaque));
  SetColor(clWindow);
  SetTabStop(true);
  // SetColCount and SetRowCount resize these vectors and store no separate count, so a column or
  // row exists exactly as long as it has an entry here.
  FColWidths.assign(5, FDefaultColWidth);
  FRowHeights.assign(5, FDefaultRowHeight);
  FVertBar = new TScrollBar(this);
  FVertBar->SetKind(sbVertical);
  FVertBar->SetParent(this);
  FHorzBar = new TScrollBar(this);
  FHorzBar->SetParent(this);
  // Both bars share one handler. A bar's position counts from the first scrolling row or column:
  // with one fixed row, position 4 means top row 5.
  for (TScrollBar *Bar : {FVertBar, FHorzBar})
    Bar->OnScroll = [this, Bar](TObject *, TScrollCode Code, int &Pos) {
      // Without goThumbTracking the cells stay put while the thumb is dragged, and move on the
      // scroll codes other than scTrack.
      if (Code == scTrack && !FOptions.Contains(goThumbTracking))
        return;
      if (Bar == FVertBar)
        SetTopLeft(FFixedRows + Pos, FLeftCol);
      else
        SetTopLeft(FTopRow, FFixedCols + Pos);
      // SetTopLeft may have clamped the request, so the position really reached is handed back to
      // the bar.
      Pos = Bar == FVertBar ? FTopRow - FFixedRows : FLeftCol - FFixedCols;
    };
  // Both bars must exist by now: if the new size leads to Resize, UpdateScrollBars uses them
  // without a null check.
  SetBounds(0, 0, 320, 120);
  UpdateScrollBars();
}

TCustomGrid::~TCustomGrid()
{
  Destroying();
}

void TCustomGrid::SetColCount(int Value)
{
  Value = std::max(Value, 1);
  const int OldCols = ColCount();
  if (Value == OldCols)
    return;
  // At least one scrolling column must remain. The clamps below rely on it, since their lower
  // bound is FFixedCols and their upper bound Value - 1. Going down to one column with two fixed
  // ones leaves none fixed.
  if (FFixedCols >= Value)
    FFixedCols = Value - 1;
  // Columns that stay keep their widths and new ones get the default. This has to come before
  // MaxLeftCol, which measures these widths.
  FColWidths.resize(std::size_t(Value), FDefaultColWidth);
  FCol = std::clamp(FCol, FFixedCols, Value - 1);
  FAnchorCol = std::clamp(FAnchorCol, FFixedCols, Value - 1);
  FLeftCol = std::clamp(FLeftCol, FFixedCols, std::max(FFixedCols, MaxLeftCol()));
  // Runs with the new counts in force and the old ones as arguments. It must precede UpdateEditor,
  // because a descendant such as TStringGrid resizes its cells here and the editor then reads its
  // text from them.
  SizeChanged(OldCols, RowCount());
  UpdateScrollBars();
  UpdateEditor();
  Invalidate();
}

void TCustomGrid::SetRowCount(int Value)
{
  Value = std::max(Value, 1);
  const int OldRows = RowCount();
  if (Value == OldRows)
    return;
  if (FFixedRows >= Value)
    FFixedRows = Value - 1;
  FRowHeights.resize(std::size_t(Value), FDefaultRowHeight);
  FRow = std::clamp(FRow, FFixedRows, Value - 1);
  FAnchorRow = std::clamp(FAnchorRow, FFixedRows, Value - 1);
  FTopRow = std::clamp(FTopRow, FFixedRows, std::max(FFixedRows, MaxTopRow()));
  SizeChanged(ColCount(), OldRows);
  UpdateScrollBars();
  UpdateEditor();
  Invalidate();
}

void TCustomGrid::SetFixedCols(int Value)
{
  // Rejected before anything is changed, so a caller that catches the exception still has a
  // consistent grid.
  if (Value < 0 || Value >= ColCount())
    throw EInvalidOperation("Fixed column count must be less than column count");
  FFixedCols = Value;
  // The current cell, the anchor and the first scrolled column may not lie among the fixed
  // columns, so they are pushed right where needed.
  FCol = std::max(FCol, Value);
  FAnchorCol = std::max(FAnchorCol, Value);
  FLeftCol = std::max(FLeftCol, Value);
  UpdateScrollBars();
  UpdateEditor();
  Invalidate();
}

void TCustomGrid::SetFixedRows(int Value)
{
  if (Value < 0 || Value >= RowCount())
    throw EInvalidOperation("Fixed row count must be less than row count");
  FFixedRows = Value;
  FRow = std::max(FRow, Value);
  FAnchorRow = std::max(FAnchorRow, Value);
  FTopRow = std::max(FTopRow, Value);
  UpdateScrollBars();
  UpdateEditor();
  Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int Value)
{
  FDefaultColWidth = std::max(Value, 0);
  // Replaces the widths of all columns, including those set one by one or by dragging.
  std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
  UpdateScrollBars();
  UpdateEditor();
  ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int Value)
{
  FDefaultRowHeight = std::max(Value, 0);
  std::fill(FRowHeights.begin(), FRowHeights.end(), FDefaultRowHeight);
  UpdateScrollBars();
  UpdateEditor();
  RowHeightsChanged();
}

int TCustomGrid::ColWidths(int Index) const
{
  // An index out of range counts as 0 wide, so the geometry code can sum widths without checking
  // each index.
  return Index >= 0 && Index < ColCount() ? FColWidths[std::size_t(Index)] : 0;
}

void TCustomGrid::SetColWidths(int Index, int Value)
{
  // Compared with the clamped value, so a negative width for a column already at 0 does nothing.
  // The early return also ends the recursion when an editor widens its column: UpdateEditor below
  // loads the contents again, and the second call finds the width already set.
  if (Index < 0 || Index >= ColCount() || FColWidths[std::size_t(Index)] == std::max(Value, 0))
    return;
  FColWidths[std::size_t(Index)] = std::max(Value, 0);
  UpdateScrollBars();
  UpdateEditor();
  ColWidthsChanged();
}

int TCustomGrid::RowHeights(int Index) const
{
  return Index >= 0 && Index < RowCount() ? FRowHeights[std::size_t(Index)] : 0;
}

void TCustomGrid::SetRowHeights(int Index, int Value)
{
  if (Index < 0 || Index >= RowCount() || FRowHeights[std::size_t(Index)] == std::max(Value, 0))
    return;
  FRowHeights[std::size_t(Index)] = std::max(Value, 0);
  UpdateScrollBars();
  UpdateEditor();
  RowHeightsChanged();
}

void TCustomGrid::SetGridLineWidth(int Value)
{
  FGridLineWidth = std::max(Value, 0);
  UpdateScrollBars();
  UpdateEditor();
  Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions Value)
{
  FOptions = Value;
  // Without focus, goAlwaysShowEditor does not open the editor here; DoEnter does so when the grid
  // gets the focus.
  if (!Value.Contains(goEditing) || Value.Contains(goRowSelect))
    HideEditor();
  else if (Value.Contains(goAlwaysShowEditor) && Focused())
    ShowEditor();
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor Value)
{
  FFixedColor = Value;
  Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value)
{
  FScrollBars = Value;
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetBorderStyle(TBorderStyle Value)
{
  FBorderStyle = Value;
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool Value)
{
  FDefaultDrawing = Value;
  Invalidate();
}

// --- Geometry -----------------------------------------------------------------

TRect TCustomGrid::GridRect() const
{
  // The area left for cells, inside the two-pixel edge and the visible bars. A 320 by 120 client
  // area with a border gives 2, 2 to 318, 118 before the bars are taken off. It depends on the
  // bars' visibility, so it changes while UpdateScrollBars settles them.
  TRect R = ClientRect();
  if (FBorderStyle == bsSingle)
    R = TRect{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
  if (FVertBar->Visible())
    R.Right -= ScrollBarSize;
  if (FHorzBar->Visible())
    R.Bottom -= ScrollBarSize;
  return R;
}

int TCustomGrid::FixedWidth() const
{
  int W = 0;
  for (int C = 0; C < FFixedCols; ++C)
    W += ColWidths(C) + FGridLineWidth;
  return W;
}

int TCustomGrid::FixedHeight() const
{
  int H = 0;
  for (int R = 0; R < FFixedRows; ++R)
    H += RowHeights(R) + FGridLineWidth;
  return H;
}

// The left edge of a shown column; INT_MIN for one scrolled out to the left.
int TCustomGrid::ColLeft(int ACol) const
{
  // With columns 64 wide, lines of 1, one fixed column, LeftCol 3 and the area starting at 0,
  // column 0 is at 0, column 3 at 65, column 4 at 130, and column 2 gives INT_MIN. Columns past
  // the right edge still get a position, so callers compare it with the area themselves.
  int X = GridRect().Left;
  if (ACol < FFixedCols) {
    for (int C = 0; C < ACol; ++C)
      X += ColWidths(C) + FGridLineWidth;
    return X;
  }
  if (ACol < FLeftCol)
    return INT_MIN;
  X += FixedWidth();
  for (int C = FLeftCol; C < ACol; ++C)
    X += ColWidths(C) + FGridLineWidth;
  return X;
}

int TCustomGrid::RowTop(int ARow) const
{
  int Y = GridRect().Top;
  if (ARow < FFixedRows) {
    for (int R = 0; R < ARow; ++R)
      Y += RowHeights(R) + FGridLineWidth;
    return Y;
  }
  // As in ColLeft, callers must test for INT_MIN before adding a height to the result.
  if (ARow < FTopRow)
    return INT_MIN;
  Y += FixedHeight();
  for (int R = FTopRow; R < ARow; ++R)
    Y += RowHeights(R) + FGridLineWidth;
  return Y;
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const
{
  if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount())
    return TRect{};
  const TRect Area = GridRect();
  const int X = ColLeft(ACol), Y = RowTop(ARow);
  // A cell that is scrolled out or starts beyond the area has an empty rectangle, which
  // InvalidateCell and UpdateEditor take as not shown.
  if (X == INT_MIN || Y == INT_MIN || X >= Area.Right || Y >= Area.Bottom)
    return TRect{};
  // Leaves out the grid line, and is not cut at the area's edge: a partly shown cell has its full
  // size.
  return TRect{X, Y, X + ColWidths(ACol), Y + RowHeights(ARow)};
}

bool TCustomGrid::MouseToCell(int X, int Y, int &ACol, int &ARow) const
{
  ACol = ARow = -1;
  const TRect Area = GridRect();
  if (X < Area.Left || Y < Area.Top || X >= Area.Right || Y >= Area.Bottom)
    return false;
  // Each cell owns the grid line after it.
  const auto Find = [&](int Count, int Fixed, int First, auto Size, auto Start, int At) {
    int Edge = Start;
    for (int I = 0; I < Count; ++I) {
      // After the fixed entries the walk jumps to the first scrolled one. With Fixed 1 and First 4
      // it visits 0, 4, 5 and so on, the order in which they lie on screen. With no fixed entries
      // the jump happens at once.
      if (I == Fixed)
        I = std::max(I, First);
      if (I >= Count)
        break;
      Edge += Size(I) + FGridLineWidth;
      if (At < Edge)
        return I;
    }
    // The point lies in the empty space after the last column or row.
    return -1;
  };
  ACol = Find(
      ColCount(), FFixedCols, FLeftCol, [this](int I) { return ColWidths(I); }, Area.Left, X);
  ARow = Find(
      RowCount(), FFixedRows, FTopRow, [this](int I) { return RowHeights(I); }, Area.Top, Y);
  if (ACol < 0 || ARow < 0) {
    ACol = ARow = -1;
    return false;
  }
  return true;
}

int TCustomGrid::VisibleRowCount() const
{
  // Counts only rows shown wholly, though the line after the last may be cut off. The result is 0
  // when even the top row is too tall, which is why callers raise it to 1 for paging.
  const int Room = GridRect().Height() - FixedHeight();
  int Used = 0, N = 0;
  for (int R = FTopRow; R < RowCount(); ++R) {
    Used += RowHeights(R) + FGridLineWidth;
    if (Used - FGridLineWidth > Room)
      break;
    ++N;
  }
  return N;
}

int TCustomGrid::VisibleColCount() const
{
  const int Room = GridRect().Width() - FixedWidth();
  int Used = 0, N = 0;
  for (int C = FLeftCol; C < ColCount(); ++C) {
    Used += ColWidths(C) + FGridLineWidth;
    if (Used - FGridLineWidth > Room)
      break;
    ++N;
  }
  return N;
}

// The last top row (left column) that still shows the last row wholly.
int TCustomGrid::MaxTopRow() const
{
  return FirstShowing(FRowHeights, RowCount() - 1, FFixedRows, GridRect().Height() - FixedHeight(),
                      FGridLineWidth);
}

int TCustomGrid::MaxLeftCol() const
{
  return FirstShowing(FColWidths, ColCount() - 1, FFixedCols, GridRect().Width() - FixedWidth(),
                      FGridLineWidth);
}

void TCustomGrid::InvalidateCell(int ACol, int ARow)
{
  const TRect R = CellRect(ACol, ARow);
  // The line after the cell is repainted with it, as Paint draws the two together.
  if (!R.IsEmpty())
    InvalidateRect(TRect{R.Left, R.Top, R.Right + FGridLineWidth, R.Bottom + FGridLineWidth});
}

void TCustomGrid::InvalidateRow(int ARow)
{
  const TRect Area = GridRect();
  const int Y = RowTop(ARow);
  if (ARow >= 0 && ARow < RowCount() && Y != INT_MIN)
    InvalidateRect(TRect{Area.Left, Y, Area.Right,
                         std::min(Area.Bottom, Y + RowHeights(ARow) + FGridLineWidth)});
}

void TCustomGrid::InvalidateCol(int ACol)
{
  const TRect Area = GridRect();
  const int X = ColLeft(ACol);
  if (ACol >= 0 && ACol < ColCount() && X != INT_MIN)
    InvalidateRect(TRect{X, Area.Top, std::min(Area.Right, X + ColWidths(ACol) + FGridLineWidth),
                         Area.Bottom});
}

// --- Scrolling ----------------------------------------------------------------

void TCustomGrid::PlaceScrollBars()
{
  TRect R = ClientRect();
  if (FBorderStyle == bsSingle)
    R = TRect{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
  // Each bar gives way to the other at the corner, and Paint fills the square left there.
  const int Bottom = R.Bottom - (FHorzBar->Visible() ? ScrollBarSize : 0);
  const int Right = R.Right - (FVertBar->Visible() ? ScrollBarSize : 0);
  FVertBar->SetBounds(R.Right - ScrollBarSize, R.Top, ScrollBarSize, std::max(0, Bottom - R.Top));
  FHorzBar->SetBounds(R.Left, R.Bottom - ScrollBarSize, std::max(0, Right - R.Left), ScrollBarSize);
}

void TCustomGrid::UpdateScrollBars()
{
  // Whether each bar is needed depends on the other's room: settle twice.
  for (int Pass = 0; Pass < 2; ++Pass) {
    // A largest top row above the first scrolling one means that the rows do not all fit. The
    // first pass judges this bar by the horizontal bar's old state, the second by its new one.
    FVertBar->SetVisible((FScrollBars == ssVertical || FScrollBars == ssBoth) &&
                         MaxTopRow() > FFixedRows);
    FHorzBar->SetVisible((FScrollBars == ssHorizontal || FScrollBars == ssBoth) &&
                         MaxLeftCol() > FFixedCols);
  }
  PlaceScrollBars();
  // Done once the bars are settled, as they decide the largest values. A correction made here does
  // not call TopLeftChanged; only SetTopLeft does.
  FTopRow = std::clamp(FTopRow, FFixedRows, MaxTopRow());
  FLeftCol = std::clamp(FLeftCol, FFixedCols, MaxLeftCol());
  const auto Show = [](TScrollBar *Bar, int Steps, int Page, int Pos) {
    // The page is set to 0 first so that the new range and position are not applied with the old
    // page in force.
    Bar->SetPageSize(0);
    Bar->SetParams(Pos, 0, std::max(Steps, 0));
    Bar->SetPageSize(std::max(1, Page));
    Bar->SetLargeChange(std::max(1, Page));
  };
  // The range covers all scrolling rows and the page those in view. With 10 rows, 1 fixed and 4 in
  // view, it runs from 0 to 8 with a page of 4. Position 5 is top row 6, which shows rows 6 to 9,
  // and 5 + 4 - 1 is 8, the end of the range.
  Show(FVertBar, RowCount() - 1 - FFixedRows, VisibleRowCount(), FTopRow - FFixedRows);
  Show(FHorzBar, ColCount() - 1 - FFixedCols, VisibleColCount(), FLeftCol - FFixedCols);
}

void TCustomGrid::SetTopLeft(int ATopRow, int ALeftCol)
{
  // The bars, the wheel, the keys and the properties all scroll through here. Clamping before the
  // comparison means that a request beyond the end changes nothing and raises no event once the
  // end is reached.
  ATopRow = std::clamp(ATopRow, FFixedRows, MaxTopRow());
  ALeftCol = std::clamp(ALeftCol, FFixedCols, MaxLeftCol());
  if (ATopRow == FTopRow && ALeftCol == FLeftCol)
    return;
  FTopRow = ATopRow;
  FLeftCol = ALeftCol;
  UpdateScrollBars();
  UpdateEditor();
  Invalidate();
  TopLeftChanged();
}

void TCustomGrid::SetTopRow(int Value)
{
  SetTopLeft(Value, FLeftCol);
}

void TCustomGrid::SetLeftCol(int Value)
{
  SetTopLeft(FTopRow, Value);
}

void TCustomGrid::TopLeftChanged()
{
  if (OnTopLeftChanged)
    OnTopLeftChanged(this);
}

void TCustomGrid::ScrollInView(int ACol, int ARow)
{
  // Scrolls no further than needed. A row above the top becomes the top row; one below moves the
  // top just far enough to show it wholly. With one fixed row, top row 1 and room for 4 equal
  // rows, row 6 moves the top to 3, and row 3 leaves it alone. A fixed row or column does not
  // scroll its direction.
  int Top = FTopRow, Left = FLeftCol;
  if (ARow >= FFixedRows)
    Top = ARow < Top
              ? ARow
              : std::max(Top, FirstShowing(FRowHeights, ARow, FFixedRows,
                                           GridRect().Height() - FixedHeight(), FGridLineWidth));
  if (ACol >= FFixedCols)
    Left = ACol < Left
               ? ACol
               : std::max(Left, FirstShowing(FColWidths, ACol, FFixedCols,
                                             GridRect().Width() - FixedWidth(), FGridLineWidth));
  SetTopLeft(Top, Left);
}

void TCustomGrid::Resize()
{
  UpdateScrollBars();
  UpdateEditor();
  TCustomControl::Resize();
}

// --- Current cell and selection -----------------------------------------------

TGridRect TCustomGrid::Selection() const
{
  // With goRowSelect the selection spans every scrolling column, wherever the current cell is. The
  // anchor may lie on either side of the current cell, so the corners are sorted.
  if (FOptions.Contains(goRowSelect))
    return TGridRect{FFixedCols, std::min(FRow, FAnchorRow), ColCount() - 1,
                     std::max(FRow, FAnchorRow)};
  return TGridRect{std::min(FCol, FAnchorCol), std::min(FRow, FAnchorRow),
                   std::max(FCol, FAnchorCol), std::max(FRow, FAnchorRow)};
}

void TCustomGrid::SetSelection(const TGridRect &Value)
{
  // The current cell goes to the top left corner and the anchor to the opposite one. Without
  // goRangeSelect the right and bottom of Value are ignored.
  FocusCell(Value.Left, Value.Top, true);
  if (FOptions.Contains(goRangeSelect)) {
    FAnchorCol = std::clamp(Value.Right, FFixedCols, ColCount() - 1);
    FAnchorRow = std::clamp(Value.Bottom, FFixedRows, RowCount() - 1);
  }
  Invalidate();
}

bool TCustomGrid::SelectCell(int ACol, int ARow)
{
  bool CanSelect = true;
  if (OnSelectCell)
    OnSelectCell(this, ACol, ARow, CanSelect);
  return CanSelect;
}

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor)
{
  // Keys, mouse and SetSelection all move the current cell through here. This test also protects
  // the clamps below, which need a lower bound no greater than the upper.
  if (ColCount() <= FFixedCols || RowCount() <= FFixedRows)
    return;
  // A target outside the scrolling cells stops at the nearest one: in a grid of 10 rows, a page of
  // 4 down from row 8 asks for row 12 and gets row 9.
  ACol = std::clamp(ACol, FFixedCols, ColCount() - 1);
  ARow = std::clamp(ARow, FFixedRows, RowCount() - 1);
  const bool Moves = ACol != FCol || ARow != FRow;
  // Asked only when the cell really changes, and before FCol and FRow are set, so a handler still
  // sees the old cell and a refusal leaves position, anchor and scrolling untouched.
  if (Moves && !SelectCell(ACol, ARow))
    return;
  FCol = ACol;
  FRow = ARow;
  // Without goRangeSelect the anchor follows every move, whatever the caller asked for, so it
  // cannot stay behind and stretch the selection.
  if (MoveAnchor || !FOptions.Contains(goRangeSelect)) {
    FAnchorCol = ACol;
    FAnchorRow = ARow;
  }
  ScrollInView(ACol, ARow);
  UpdateEditor();
  Invalidate();
  if (Moves)
    Click();
}

void TCustomGrid::MoveBy(int DCol, int DRow, TShiftState Shift)
{
  const bool Extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
  FocusCell(FCol + DCol, FRow + DRow, !Extend);
}

// --- Editor -------------------------------------------------------------------

TInplaceEdit *TCustomGrid::CreateEditor()
{
  return new TInplaceEdit(this);
}

bool TCustomGrid::CanEditShow()
{
  return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) &&
         (FEditorMode || FOptions.Contains(goAlwaysShowEditor));
}

void TCustomGrid::SetEditorMode(bool Value)
{
  if (Value)
    ShowEditor();
  else
    HideEditor();
}

void TCustomGrid::ShowEditor()
{
  // Only a request: UpdateEditor clears the flag again when the options do not allow an editor.
  FEditorMode = true;
  UpdateEditor();
}

void TCustomGrid::HideEditor()
{
  FEditorMode = false;
  if (FEditor && FEditor->Visible()) {
    // Must be read before Hide, since a hidden control cannot keep the focus. The grid then takes
    // it back, so the arrow keys go on working.
    const bool HadFocus = FEditor->Focused();
    FEditor->Hide();
    if (HadFocus)
      SetFocus();
  }
}

void TCustomGrid::UpdateEditor()
{
  // Called after every change of size, scrolling or position, so it does nothing until an editor
  // exists or has been asked for.
  if (!FEditor && !FEditorMode)
    return;
  if (!CanEditShow()) {
    if (FEditor)
      FEditor->Hide();
    FEditorMode = false;
    return;
  }
  // Created on first use and kept afterwards; closing only hides it.
  if (!FEditor)
    FEditor = CreateEditor();
  // The contents first: an editor with a button may widen its column.
  FEditor->UpdateContents();
  const TRect Cell = CellRect(FCol, FRow);
  // The cell is scrolled out of view. FEditorMode stays set, so the editor returns when a later
  // update finds the cell in view again.
  if (Cell.IsEmpty()) {
    FEditor->Hide();
    return;
  }
  FEditor->SetBounds(Cell.Left, Cell.Top, Cell.Width(), Cell.Height());
  // The editor takes the focus only if the grid or the editor already had it, so a change made
  // from code does not pull it away from another control.
  const bool HadFocus = Focused() || FEditor->Focused();
  FEditor->Show();
  if (HadFocus)
    FEditor->SetFocus();
}

// --- Painting -----------------------------------------------------------------

void TCustomGrid::DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState)
{
  if (OnDrawCell)
    OnDrawCell(this, ACol, ARow, ARect, AState);
}

void TCustomGrid::Paint()
{
  TCanvas &C = Canvas();
  TRect Frame = ClientRect();
  if (FBorderStyle == bsSingle)
    DrawEdge(C, Frame, TEdge::Sunken);
  const TRect Area = GridRect();
  // The corner between the two scroll bars.
  if (FVertBar->Visible() && FHorzBar->Visible()) {
    C.Brush().SetColor(clBtnFace);
    C.FillRect(TRect{Area.Right, Area.Bottom, Frame.Right, Frame.Bottom});
  }
  C.Brush().SetColor(Color());
  C.FillRect(Area);
  // Cells at the right and bottom may be only partly in view. The clip keeps them off the border
  // and the bars, and RestoreDC lifts it at the end.
  const int Saved = C.SaveDC();
  C.IntersectClipRect(Area.Left, Area.Top, Area.Right, Area.Bottom);
  const TGridRect Sel = Selection();
  const bool HasFocus = Focused() || (FEditor && FEditor->Focused());
  // Visits in the same order as MouseToCell, so what is drawn at a point is what a click there
  // finds. Visit returns false to end the walk.
  const auto Each = [](int Count, int Fixed, int First, auto &&Visit) {
    for (int I = 0; I < Count; ++I) {
      if (I == Fixed)
        I = std::max(I, First);
      if (I >= Count || !Visit(I))
        break;
    }
  };
  Each(RowCount(), FFixedRows, FTopRow, [&](int R) {
    const int Y = RowTop(R);
    if (Y >= Area.Bottom)
      return R < FFixedRows; // the fixed rows may still come
    Each(ColCount(), FFixedCols, FLeftCol, [&](int Col) {
      const int X = ColLeft(Col);
      if (X >= Area.Right)
        return Col < FFixedCols;
      const TRect Cell{X, Y, X + ColWidths(Col), Y + RowHeights(R)};
      const bool Fixed = Col < FFixedCols || R < FFixedRows;
      const bool Current = Col == FCol && R == FRow;
      TGridDrawState State;
      if (Fixed)
        State.Include(gdFixed);
      if (Current && HasFocus)
        State.Include(gdFocused);
      const bool InSel =
          !Fixed && Col >= Sel.Left && Col <= Sel.Right && R >= Sel.Top && R <= Sel.Bottom;
      // The current cell is left plain while the grid has the focus, so that it stands out. With
      // columns 1 to 3 selected and column 1 current, 2 and 3 are highlighted and 1 gets the
      // dotted frame; once the focus is gone all three are highlighted.
      if (InSel && (!Current || FOptions.Contains(goRowSelect) ||
                    FOptions.Contains(goDrawFocusSelected) || !HasFocus))
        State.Include(gdSelected);
      if (FDefaultDrawing) {
        // The focus frame and TStringGrid::DrawCell leave the brush clear, so it has to be solid
        // again for each cell.
        C.Brush().SetStyle(bsSolid);
        C.Brush().SetColor(Fixed                        ? FFixedColor
                           : State.Contains(gdSelected) ? clHighlight
                                                        : Color());
        C.FillRect(Cell);
        if (Fixed) {
          TRect Edge = Cell;
          Frame3D(C, Edge, clBtnHighlight, clBtnShadow, 1);
        }
      }
      // Comes after the background and before the focus frame and lines, which therefore stay on
      // top of what a descendant or handler paints.
      DrawCell(Col, R, Cell, State);
      if (FDefaultDrawing && Current && HasFocus && !State.Contains(gdSelected) &&
          !(FEditor && FEditor->Visible())) {
        C.Pen().SetStyle(psDot);
        C.Pen().SetColor(clBtnText);
        C.Brush().SetStyle(bsClear);
        C.Rectangle(Cell);
        C.Pen().SetStyle(psSolid);
      }
      // The space for a line is part of the layout even when its option is off; the grid's own
      // colour then shows there. Both lines reach over the corner after the cell, so it is filled
      // whichever of them is drawn.
      if (FGridLineWidth > 0) {
        const bool V = FOptions.Contains(Fixed ? goFixedVertLine : goVertLine);
        const bool H = FOptions.Contains(Fixed ? goFixedHorzLine : goHorzLine);
        C.Brush().SetStyle(bsSolid);
        C.Brush().SetColor(LineColor(Fixed));
        if (V)
          C.FillRect(TRect{Cell.Right, Cell.Top, Cell.Right + FGridLineWidth,
                           Cell.Bottom + FGridLineWidth});
        if (H)
          C.FillRect(TRect{Cell.Left, Cell.Bottom, Cell.Right + FGridLineWidth,
                           Cell.Bottom + FGridLineWidth});
      }
      return true;
    });
    return true;
  });
  C.RestoreDC(Saved);
}

// --- Mouse and keys -----------------------------------------------------------

bool TCustomGrid::ColSizingAt(int X, int Y, int &ACol) const
{
  if (!FOptions.Contains(goColSizing) || FFixedRows == 0)
    return false;
  const TRect Area = GridRect();
  // Columns are sized only from the band of fixed rows; below it a click near a border selects a
  // cell.
  if (Y < Area.Top || Y >= Area.Top + FixedHeight())
    return false;
  for (int Col = 0; Col < ColCount(); ++Col) {
    const int Left = ColLeft(Col);
    if (Left == INT_MIN)
      continue;
    const int Right = Left + ColWidths(Col);
    // A border at 100 answers from 97 to 103. Where the ranges of two borders overlap, the column
    // further left wins.
    if (std::abs(X - Right) <= SizingSlack) {
      ACol = Col;
      return true;
    }
    if (Left > Area.Right)
      break;
  }
  return false;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (CanFocus() && !Focused() && !(FEditor && FEditor->Focused()))
    SetFocus();
  int SizingCol = -1;
  if (Button == mbLeft && ColSizingAt(X, Y, SizingCol)) {
    FSizingCol = SizingCol;
    // MouseMove works out each width from these starting values, so rounding up to 0 on the way
    // does not build up.
    FSizingStart = X;
    FSizingWidth = ColWidths(SizingCol);
  } else if (Button == mbLeft) {
    int ACol = -1, ARow = -1;
    if (MouseToCell(X, Y, ACol, ARow) && ACol >= FFixedCols && ARow >= FFixedRows) {
      // Has to be worked out before FocusCell changes the current cell. The first click on a cell
      // only selects it and a second one opens the editor; the ssDouble press does not count.
      const bool Again = ACol == FCol && ARow == FRow && !Shift.Contains(ssDouble);
      FocusCell(ACol, ARow, !(Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect)));
      FSelecting = FOptions.Contains(goRangeSelect) && !FOptions.Contains(goRowSelect);
      if (Again && FOptions.Contains(goEditing))
        ShowEditor();
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y)
{
  if (FSizingCol >= 0) {
    // A column 64 wide, gripped at 130, is 34 wide with the mouse at 100. At 50 the sum would be
    // -16, so the width stops at 0.
    SetColWidths(FSizingCol, std::max(0, FSizingWidth + X - FSizingStart));
  } else if (FSelecting && Shift.Contains(ssLeft)) {
    int ACol = -1, ARow = -1;
    // The anchor stays where the drag began. A point outside the cells is ignored, while one on a
    // fixed cell is clamped by FocusCell to the first scrolling row or column.
    if (MouseToCell(X, Y, ACol, ARow))
      FocusCell(ACol, ARow, false);
  } else {
    int Col = -1;
    SetCursor(ColSizingAt(X, Y, Col) ? crHSplit : crDefault);
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (Button == mbLeft) {
    FSizingCol = -1;
    FSelecting = false;
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos))
    return true;
  const int Before = FTopRow;
  // One notch is 120. The division comes first, so only whole notches count: a delta of -240 moves
  // the top row down by 6, and 60 moves nothing.
  SetTopRow(FTopRow - WheelDelta / 120 * WheelRows);
  // False at either end of the rows, so the caller can tell that the wheel had no effect here.
  return FTopRow != Before;
}

void TCustomGrid::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
  TCustomControl::KeyDown(Key, Shift);
  const bool Ctrl = Shift.Contains(ssCtrl);
  const int Page = std::max(1, VisibleRowCount());
  switch (Key) {
  case VK_UP:
    MoveBy(0, -1, Shift);
    break;
  case VK_DOWN:
    MoveBy(0, 1, Shift);
    break;
  case VK_LEFT:
    MoveBy(-1, 0, Shift);
    break;
  case VK_RIGHT:
    MoveBy(1, 0, Shift);
    break;
  case VK_PRIOR:
    MoveBy(0, -Page, Shift);
    break;
  case VK_NEXT:
    MoveBy(0, Page, Shift);
    break;
  case VK_HOME:
    // Home goes to the first scrolling column of the row, or with Ctrl to the first scrolling row
    // of the column. Shift keeps the anchor, though FocusCell still moves it without
    // goRangeSelect.
    FocusCell(Ctrl ? FCol : FFixedCols, Ctrl ? FFixedRows : FRow, !Shift.Contains(ssShift));
    break;
  case VK_END:
    FocusCell(Ctrl ? FCol : ColCount() - 1, Ctrl ? RowCount() - 1 : FRow, !Shift.Contains(ssShift));
    break;
  case VK_F2:
    ShowEditor();
    break;
  case VK_ESCAPE:
    if (!FOptions.Contains(goAlwaysShowEditor))
      HideEditor();
    break;
  default:
    // Keys not handled here leave with Key unchanged; the others are cleared below as used.
    return;
  }
  Key = 0;
}

void TCustomGrid::KeyPress(char32_t &Key)
{
  TCustomControl::KeyPress(Key);
  // Also reached from the editor, which passes Enter on, so the same key opens and closes it. With
  // goAlwaysShowEditor it is used up without effect.
  if (Key == 13) {
    if (!FOptions.Contains(goAlwaysShowEditor))
      SetEditorMode(!FEditorMode);
    Key = 0;
    return;
  }
  // A typed character opens the editor with that character as its text.
  if (Key >= 32 && !FEditorMode && FOptions.Contains(goEditing) &&
      !FOptions.Contains(goRowSelect) && CanEditAcceptKey(Key) && CanEditModify()) {
    ShowEditor();
    // ShowEditor has loaded the cell's text, which the typed character now replaces. FUpdating is
    // off again, so this counts as an edit. The caret goes after the character, so that the next
    // one is added to it.
    if (FEditor && FEditor->Visible()) {
      FEditor->SetText(QString::fromUcs4(&Key, 1).toStdString());
      FEditor->SetSelStart(FEditor->TextLength());
    }
    Key = 0;
  }
}

void TCustomGrid::DoEnter()
{
  if (FOptions.Contains(goAlwaysShowEditor) && FOptions.Contains(goEditing))
    ShowEditor();
  // The focus changes how the current cell and the selection are drawn.
  Invalidate();
  TCustomControl::DoEnter();
}

bool TCustomGrid::WantsDialogKey(std::uint16_t) const
{
  return false;
}

// --- TStringGrid --------------------------------------------------------------

TStringGrid::TStringGrid(TComponent *AOwner) : TDrawGrid(AOwner)
{
  // While the base constructor runs, virtual calls do not yet reach this class, so the cells are
  // given their first size here. The arguments are not used.
  SizeChanged(0, 0);
}

TStringGrid::~TStringGrid()
{
  Destroying();
}

void TStringGrid::SizeChanged(int, int)
{
  // Cells are stored by row, then column. Texts keep their place when the grid grows, and those in
  // removed rows or columns are lost.
  FCells.resize(std::size_t(RowCount()));
  for (auto &Row : FCells)
    Row.resize(std::size_t(ColCount()));
}

std::string TStringGrid::Cells(int ACol, int ARow) const
{
  if (ARow < 0 || ARow >= int(FCells.size()) || ACol < 0 ||
      ACol >= int(FCells[std::size_t(ARow)].size()))
    return "";
  return FCells[std::size_t(ARow)][std::size_t(ACol)];
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string &Value)
{
  if (ARow < 0 || ARow >= int(FCells.size()) || ACol < 0 ||
      ACol >= int(FCells[std::size_t(ARow)].size()))
    return;
  std::string &Cell = FCells[std::size_t(ARow)][std::size_t(ACol)];
  if (Cell == Value)
    return;
  Cell = Value;
  InvalidateCell(ACol, ARow);
  // Reloads an open editor on this cell only if its text differs, so storing the text it already
  // shows does not disturb the caret.
  if (ACol == Col() && ARow == Row() && InplaceEditor() && InplaceEditor()->Visible() &&
      InplaceEditor()->Text() != Value)
    InplaceEditor()->UpdateContents();
}

std::vector<std::string> TStringGrid::Rows(int ARow) const
{
  // The result is a copy, so changing it does not change the grid. A row out of range gives one
  // empty string for each column.
  std::vector<std::string> Result;
  for (int C = 0; C < ColCount(); ++C)
    Result.push_back(Cells(C, ARow));
  return Result;
}

std::vector<std::string> TStringGrid::Cols(int ACol) const
{
  std::vector<std::string> Result;
  for (int R = 0; R < RowCount(); ++R)
    Result.push_back(Cells(ACol, R));
  return Result;
}

std::string TStringGrid::GetEditText(int ACol, int ARow)
{
  std::string Text = Cells(ACol, ARow);
  // The handler can change the text the editor starts with while the stored cell stays as it is.
  if (OnGetEditText)
    OnGetEditText(this, ACol, ARow, Text);
  return Text;
}

void TStringGrid::SetEditText(int ACol, int ARow, const std::string &Value)
{
  if (ARow >= 0 && ARow < int(FCells.size()) && ACol >= 0 &&
      ACol < int(FCells[std::size_t(ARow)].size())) {
    // Stores directly instead of through SetCells, so typing does not reload the editor. The
    // handler below runs after the cell has its new text, and also for a cell out of range.
    FCells[std::size_t(ARow)][std::size_t(ACol)] = Value;
    InvalidateCell(ACol, ARow);
  }
  if (OnSetEditText)
    OnSetEditText(this, ACol, ARow, Value);
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState)
{
  if (DefaultDrawing()) {
    TCanvas &C = Canvas();
    // Set afresh for each cell, as a selected cell or a handler may have left another colour on
    // the canvas.
    C.Font().Assign(Font());
    if (AState.Contains(gdSelected))
      C.Font().SetColor(clHighlightText);
    // With a clear brush the text leaves the background that Paint has just filled.
    C.Brush().SetStyle(bsClear);
    const int Saved = C.SaveDC();
    // Long text is cut at the cell's edge instead of running into its neighbour.
    C.IntersectClipRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
    C.TextOut(ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
    C.RestoreDC(Saved);
  }
  // OnDrawCell runs last, so it can paint over the text. Without default drawing it is all that
  // draws the cell's contents.
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

} // namespace nv
