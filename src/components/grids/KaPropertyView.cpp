/*
 * Shows a tree of nodes as grid rows, with captions in column 0 and editable values beside them.
 * UpdateRows flattens the visible nodes under expanded parents into FRows and notes each one's
 * place in FRowIndex, so a change to the tree must be followed by it before rows are mapped back
 * to nodes. An edit travels from SetEditText to the node's SetValue, which stores it, raises
 * OnChangeData and repaints. Value slot N belongs to grid column N + 1, while the cell-enabled
 * flags are numbered by the grid column itself.
 */
#include "components/grids/KaPropertyView.h"

#include "platform/gui/PropertyRegistry.h"
#include "platform/rtl/DateTimes.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <utility>

namespace nv {

using namespace KaPropertyView;

namespace {

// The row table grows by this many entries.
constexpr int RowTableGrowth = 16;

} // namespace

// --- TKaPropertyColumn ----------------------------------------------------------

TKaPropertyColumn::TKaPropertyColumn(TCollection *ACollection) : TCollectionItem(ACollection)
{
  // The font is copied before OnChange is set; otherwise taking the view's font would count as a
  // font of the column's own and clear FParentFont.
  if (TKaPropertyView *V = View())
    FFont.Assign(V->Font());
  FFont.OnChange = [this](TObject *) {
    if (!FSettingFont)
      FParentFont = false;
    ColumnChanged();
  };
  FDropDownList.OnChange = [this](TObject *) { ColumnChanged(); };
}

TKaPropertyColumn::~TKaPropertyColumn()
{
  // The handlers capture this column, so they are removed before its members are torn down.
  FFont.OnChange = nullptr;
  FDropDownList.OnChange = nullptr;
}

TKaPropertyView *TKaPropertyColumn::View() const
{
  auto *Columns = dynamic_cast<TKaPropertyColumns *>(Collection());
  return Columns ? Columns->View() : nullptr;
}

void TKaPropertyColumn::ColumnChanged()
{
  TKaPropertyView *V = View();
  // The collection may hold more items than the grid has columns; such an item has no header cell
  // to repaint.
  if (V && Index() < V->ColCount())
    V->InvalidateCell(Index(), 0);
}

// Writers of what the header shows: a change repaints it.
#define NV_COLUMN_SETTER(Name, Type, Field)                                                        \
  void TKaPropertyColumn::Set##Name(Type Value)                                                    \
  {                                                                                                \
    if (Value == Field)                                                                            \
      return;                                                                                      \
    Field = Value;                                                                                 \
    ColumnChanged();                                                                               \
  }
NV_COLUMN_SETTER(Alignment, TAlignment, FAlignment)
NV_COLUMN_SETTER(Caption, const std::string &, FCaption)
NV_COLUMN_SETTER(ImageIndex, int, FImageIndex)
NV_COLUMN_SETTER(Spacing, int, FSpacing)
NV_COLUMN_SETTER(EditType, TEditType, FEditType)
NV_COLUMN_SETTER(EditStyle, TEditStyle, FEditStyle)
NV_COLUMN_SETTER(DefaultDrawing, bool, FDefaultDrawing)
#undef NV_COLUMN_SETTER

int TKaPropertyColumn::Width() const
{
  TKaPropertyView *V = View();
  // The grid keeps the width, so without rows, a fixed row or a matching grid column there is none
  // to report. SetWidth ignores its value under the same conditions.
  if (!V || V->RowCount() == 0 || V->FixedRows() == 0 || Index() >= V->ColCount())
    return 0;
  return V->ColWidths(Index());
}

void TKaPropertyColumn::SetWidth(int Value)
{
  TKaPropertyView *V = View();
  if (!V || V->RowCount() == 0 || V->FixedRows() == 0 || Index() >= V->ColCount())
    return;
  V->SetColWidths(Index(), Value);
}

// Makes room for By more pixels and remembers the width to go back to. From 100, Widen(20) gives
// 120 and remembers 100; a following Widen(30) starts from 100 again and gives 130, so widenings
// do not pile up.
void TKaPropertyColumn::Widen(int By)
{
  if (FRememberedWidth > 0 && Width() != FWidenedWidth) {
    // Sized by the user while widened: that width, button and all, stays.
    FRememberedWidth = FWidenedWidth = Width();
    return;
  }
  if (FRememberedWidth == 0)
    FRememberedWidth = Width();
  FWidenedWidth = FRememberedWidth + By;
  SetWidth(FWidenedWidth);
}

void TKaPropertyColumn::TakeBackWidening()
{
  // Goes back only if the column still has the width that Widen gave it. Remembered 100 and
  // widened to 120, it returns to 100; dragged to 150 in between, it stays at 150. Zero in both
  // fields means that no widening is pending.
  if (FRememberedWidth > 0 && Width() == FWidenedWidth)
    SetWidth(FRememberedWidth);
  FRememberedWidth = 0;
  FWidenedWidth = 0;
}

void TKaPropertyColumn::SetColor(TColor Value)
{
  // Setting a colour stops following the view even when the colour equals the current one, so this
  // comes before the comparison.
  FParentColor = false;
  if (Value == FColor)
    return;
  FColor = Value;
  ColumnChanged();
}

void TKaPropertyColumn::SetParentColor(bool Value)
{
  if (Value == FParentColor)
    return;
  FParentColor = Value;
  // Copies the view's colour as it is now. Switching to false keeps the last colour as the
  // column's own.
  if (Value && View())
    FColor = View()->Color();
  ColumnChanged();
}

void TKaPropertyColumn::SetParentFont(bool Value)
{
  if (Value == FParentFont)
    return;
  FParentFont = Value;
  if (Value && View()) {
    // Assigning the font fires its OnChange; the flag keeps that handler from switching
    // FParentFont straight back to false.
    FSettingFont = true;
    FFont.Assign(View()->Font());
    FSettingFont = false;
  }
  ColumnChanged();
}

// --- TKaPropertyNode ------------------------------------------------------------

TKaPropertyNode::TKaPropertyNode(TKaPropertyView *AView, TKaPropertyNode *AParent)
    : FView(AView), FParent(AParent), FLevel(AParent ? AParent->FLevel + 1 : 0)
{
}

// Leaves the sibling list first, so that the row rebuild started by NodeGoing no longer finds this
// node or its subtree. Each child's destructor takes the child out of FChildren, which is what
// ends the loop; the list must still be alive then, so the children go here in the body.
TKaPropertyNode::~TKaPropertyNode()
{
  auto &List = Siblings();
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
  FView->NodeGoing(this);
  while (!FChildren.empty())
    delete FChildren.back();
}

std::vector<TKaPropertyNode *> &TKaPropertyNode::Siblings() const
{
  return FParent ? FParent->FChildren : FView->FNodes;
}

void TKaPropertyNode::SetCaption(const std::string &Value)
{
  if (Value == FCaption)
    return;
  FCaption = Value;
  FView->InvalidateCell(0, FView->FixedRows() + FRowIndex);
}

void TKaPropertyNode::SetExpanded(bool Value)
{
  if (Value == FExpanded)
    return;
  FExpanded = Value;
  // Without children the rows are the same either way; the flag is still kept and applies to
  // children added later.
  if (!FChildren.empty()) {
    FView->UpdateRows();
    FView->Invalidate();
  }
}

void TKaPropertyNode::SetVisible(bool Value)
{
  if (Value == FVisible)
    return;
  FVisible = Value;
  FView->UpdateRows();
  FView->Invalidate();
}

void TKaPropertyNode::SetEnabled(bool Value)
{
  if (Value == FEnabled)
    return;
  FEnabled = Value;
  FView->Invalidate();
}

TVariant TKaPropertyNode::GetValue(int Slot) const
{
  // A slot that was never written reads as an empty string, not as an error.
  if (Slot < 0 || Slot >= int(FValues.size()))
    return TVariant("");
  return FValues[std::size_t(Slot)];
}

void TKaPropertyNode::SetValue(int Slot, const TVariant &Value)
{
  if (Slot < 0)
    return;
  // Slots are made on demand: writing slot 2 of a node without values makes three, and slots 0 and
  // 1 hold default variants.
  if (Slot >= int(FValues.size()))
    FValues.resize(std::size_t(Slot) + 1);
  TVariant &Stored = FValues[std::size_t(Slot)];
  if (Stored == Value)
    return;
  // Stored before the handler runs, so the handler reads the new value. If it raises, the value
  // stays and the refresh below is skipped.
  Stored = Value;
  if (FView->OnChangeData) {
    // The slot is told for the handler's time, also when it raises.
    struct TSlotScope
    {
      int &Held;
      int Outer;
      ~TSlotScope() { Held = Outer; }
    } Scope{FView->FChangingSlot, std::exchange(FView->FChangingSlot, Slot)};
    FView->OnChangeData(this);
  }
  FView->RefreshEditor();
  FView->InvalidateCell(Slot + 1, FView->FixedRows() + FRowIndex);
}

bool TKaPropertyNode::GetCellEnabled(int Column) const
{
  // Cells without a flag count as enabled, so a node needs flags only up to its last disabled
  // column.
  return Column < 0 || Column >= int(FCellEnabled.size()) || FCellEnabled[std::size_t(Column)];
}

void TKaPropertyNode::SetCellEnabled(int Column, bool Value)
{
  if (Column < 0)
    return;
  // The cells grown over stay enabled, as cells past the flags are.
  if (Column >= int(FCellEnabled.size()))
    FCellEnabled.resize(std::size_t(Column) + 1, true);
  if (FCellEnabled[std::size_t(Column)] == Value)
    return;
  FCellEnabled[std::size_t(Column)] = Value;
  FView->RefreshEditor();
  FView->InvalidateCell(Column, FView->FixedRows() + FRowIndex);
}

int TKaPropertyNode::GetIndex() const
{
  const auto &List = Siblings();
  const auto It = std::find(List.begin(), List.end(), this);
  return It == List.end() ? -1 : int(It - List.begin());
}

void TKaPropertyNode::SetIndex(int Index)
{
  auto &List = Siblings();
  if (Index < 0 || Index >= int(List.size()))
    throw EInvalidOperation("List index out of bounds (" + std::to_string(Index) + ")");
  const int Old = GetIndex();
  if (Old == Index)
    return;
  // Index is the final position, counted after the removal. With A, B, C, moving A to 2 leaves B,
  // C and then inserts at the end, giving B, C, A. The range check above keeps the insertion point
  // within the shortened list.
  List.erase(List.begin() + Old);
  List.insert(List.begin() + Index, this);
  FView->UpdateRows();
  FView->Invalidate();
  FView->SelectNode(this);
}

TKaPropertyNode *TKaPropertyNode::GetNode(int Index) const
{
  return Index >= 0 && Index < GetCount() ? FChildren[std::size_t(Index)] : nullptr;
}

// --- TKaPropertyView: nodes and rows --------------------------------------------

TKaPropertyView::TKaPropertyView(TComponent *AOwner) : TCustomGrid(AOwner), FColumns(this)
{
  // A function-local static, so the properties are registered once, when the first view is made,
  // and not again for later ones.
  static const bool Published =
      (Publish<TKaPropertyColumn>()
           .Text("Caption", &TKaPropertyColumn::Caption, &TKaPropertyColumn::SetCaption)
           .Text("Hint", &TKaPropertyColumn::Hint, &TKaPropertyColumn::SetHint)
           .Strings("DropDownList",
                    [](TKaPropertyColumn &C) -> TStringList & { return C.DropDownList(); })
           .Font("Font", [](TKaPropertyColumn &C) -> TFont & { return C.Font(); }),
       Publish<TKaPropertyView>().Collection(
           "Columns", [](TKaPropertyView &V) -> TCollection & { return V.Columns(); }),
       true);
  (void)Published;
  FImageChangeLink.OnChange = [this](TObject *) { Invalidate(); };
  SetDefaultDrawing(true);
  SetColCount(2);
  SetRowCount(2);
  SetFixedRows(1);
  SetFixedCols(0);
}

TKaPropertyView::~TKaPropertyView()
{
  // Comes before the nodes are deleted, so that ClearNodes and NodeGoing skip the row rebuild and
  // repaint on a grid that is going away.
  Destroying();
  ClearNodes();
  if (FImages)
    FImages->UnRegisterChanges(&FImageChangeLink);
}

TKaPropertyNode *TKaPropertyView::AddNode(TKaPropertyNode *Parent, const std::string &Caption,
                                          void *Data, TEditStyle EditStyle)
{
  const int Count = Parent ? Parent->GetCount() : GetCount();
  return InsertNode(Count, Parent, Data, EditStyle, Caption);
}

TKaPropertyNode *TKaPropertyView::InsertNode(int Index, TKaPropertyNode *Parent, void *Data,
                                             TEditStyle EditStyle, const std::string &Caption)
{
  auto *Node = new TKaPropertyNode(this, Parent);
  Node->FCaption = Caption;
  Node->FData = Data;
  Node->FEditStyle = EditStyle;
  auto &List = Node->Siblings();
  // The constructor does not enter the node in any list; this line does. Index is clamped: with
  // three siblings, -5 inserts first and 99 inserts last.
  List.insert(List.begin() + std::clamp(Index, 0, int(List.size())), Node);
  UpdateRows();
  Invalidate();
  return Node;
}

void TKaPropertyView::RemoveNode(TKaPropertyNode *Node)
{
  // Deleting is enough, as the destructor unhooks the node and frees its subtree. Null and nodes
  // of another view are ignored.
  if (Node && Node->FView == this)
    delete Node;
}

void TKaPropertyView::ClearNodes()
{
  // With the flag up, NodeGoing does not rebuild the rows for each deleted node; one rebuild
  // follows at the end. The loop ends because each node's destructor removes it from FNodes.
  FClearing = true;
  while (!FNodes.empty())
    delete FNodes.back();
  FClearing = false;
  if (!ComponentState().Contains(csDestroying)) {
    UpdateRows();
    Invalidate();
  }
}

void TKaPropertyView::NodeGoing(TKaPropertyNode *Node)
{
  // No row may show the node any more, even before the rebuild.
  std::replace(FRows.begin(), FRows.end(), Node, static_cast<TKaPropertyNode *>(nullptr));
  if (FClearing || ComponentState().Contains(csDestroying))
    return;
  UpdateRows();
  Invalidate();
}

TKaPropertyNode *TKaPropertyView::GetNode(int Index) const
{
  return Index >= 0 && Index < GetCount() ? FNodes[std::size_t(Index)] : nullptr;
}

TKaPropertyNode *TKaPropertyView::GetRowNode(int Index) const
{
  return Index >= 0 && Index < int(FRows.size()) ? FRows[std::size_t(Index)] : nullptr;
}

TKaPropertyNode *TKaPropertyView::GetSelectedNode() const
{
  return NodeOfRow(Row());
}

void TKaPropertyView::SelectNode(TKaPropertyNode *Node)
{
  if (!Node || Node->FView != this)
    return;
  bool Opened = false;
  for (TKaPropertyNode *P = Node->FParent; P; P = P->FParent)
    if (!P->FExpanded) {
      // The field is set directly, since SetExpanded would rebuild the rows for each ancestor; one
      // rebuild after the loop covers them all.
      P->FExpanded = true;
      Opened = true;
    }
  if (Opened) {
    UpdateRows();
    Invalidate();
  }
  // FRowIndex is not reset when a node loses its row, so it counts only if FRows still has the
  // node there. A node under a hidden ancestor fails this test and the current row stays put.
  if (Node->Visible() && GetRowNode(Node->FRowIndex) == Node)
    SetRow(FixedRows() + Node->FRowIndex);
}

// Places the node, then its children in depth-first order, so a subtree fills consecutive rows
// below its parent. A hidden node takes its whole subtree out of the rows, whatever the children's
// own flags say.
void TKaPropertyView::PlaceNode(TKaPropertyNode *Node, int &Counter)
{
  if (!Node->FVisible)
    return;
  // Room is added in steps: the first node makes 16 entries, the seventeenth makes 32. Entries
  // past the last node stay null, so FRows.size() is not the number of rows in use.
  if (Counter >= int(FRows.size()))
    FRows.resize(std::size_t(Counter + RowTableGrowth), nullptr);
  FRows[std::size_t(Counter)] = Node;
  Node->FRowIndex = Counter;
  ++Counter;
  if (Node->FExpanded)
    for (TKaPropertyNode *Child : Node->FChildren)
      PlaceNode(Child, Counter);
}

void TKaPropertyView::UpdateRows()
{
  FRows.clear();
  int Counter = 0;
  for (TKaPropertyNode *Node : FNodes)
    PlaceNode(Node, Counter);
  // One header row plus the nodes, but at least one data row: 0 or 1 node gives 2 rows, 3 nodes
  // give 4. With no nodes, the data row left over has no node, and callers must expect null for
  // it.
  SetRowCount(Counter > 1 ? Counter + 1 : 2);
  RefreshEditor();
}

void TKaPropertyView::SetShowButtons(bool Value)
{
  if (Value == FShowButtons)
    return;
  FShowButtons = Value;
  Invalidate();
}

void TKaPropertyView::SetImages(TCustomImageList *Value)
{
  if (ReplaceImageList(FImages, Value, FImageChangeLink, *this))
    Invalidate();
}

void TKaPropertyView::Notification(TComponent *AComponent, TOperation Operation)
{
  // The image list is being freed elsewhere; dropping the pointer keeps the destructor from
  // unregistering with a dead list.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    Invalidate();
  }
  TCustomGrid::Notification(AComponent, Operation);
}

// --- Cell rules ------------------------------------------------------------------

TEditType TKaPropertyView::CellEditType(const TKaPropertyNode &Node, int ACol) const
{
  // A column item's setting wins over the node's; the node decides where ColumnOf finds no column.
  // The style, list and choose-only lookups below follow the same order.
  const TKaPropertyColumn *C = ColumnOf(ACol);
  return C ? C->EditType() : Node.EditType();
}

TEditStyle TKaPropertyView::CellEditStyle(const TKaPropertyNode &Node, int ACol) const
{
  const TKaPropertyColumn *C = ColumnOf(ACol);
  return C ? C->EditStyle() : Node.EditStyle();
}

const TStringList &TKaPropertyView::CellDropDownList(const TKaPropertyNode &Node, int ACol) const
{
  const TKaPropertyColumn *C = ColumnOf(ACol);
  return C ? C->DropDownList() : Node.DropDownList();
}

bool TKaPropertyView::CellChooseOnly(const TKaPropertyNode &Node, int ACol) const
{
  const TKaPropertyColumn *C = ColumnOf(ACol);
  return C ? C->ChooseOnly() : Node.ChooseOnly();
}

int TKaPropertyView::CellButtonWidth(int ACol) const
{
  const TKaPropertyColumn *C = ColumnOf(ACol);
  return C ? C->ButtonWidth() : -1;
}

TCellChars KaPropertyView::CellChars(TEditType Type)
{
  return CellCharsOfType(Type);
}

// --- Editing hooks -----------------------------------------------------------------

TInplaceEdit *TKaPropertyView::CreateEditor()
{
  return new TPropInplaceEditor(this);
}

TPropInplaceEditor *TKaPropertyView::Editor() const
{
  // The cast holds because CreateEditor makes no other kind of editor. The result is null while
  // there is no editor.
  return static_cast<TPropInplaceEditor *>(InplaceEditor());
}

void TKaPropertyView::RefreshEditor()
{
  // While the user's own text is being stored, the editor already shows it and is not reloaded. A
  // change made during an edit-button click is reloaded even then.
  if (Editor() && !(FWritingEditText && !FInEditButtonClick))
    Editor()->UpdateContents();
}

// More than a query: it also hides an open editor that the current cell does not allow and runs
// the automatic expanding, so a call can move rows. Read-only, boolean and disabled cells get no
// editor.
bool TKaPropertyView::CanEditShow()
{
  bool Show = TCustomGrid::CanEditShow();
  TKaPropertyNode *Node = GetSelectedNode();
  // No editor over a row without a node: nothing there takes a value.
  if (!Node)
    Show = false;
  else if (Show)
    Show = CellEditStyle(*Node, Col()) != esReadOnly && CellEditType(*Node, Col()) != etBoolean &&
           Node->GetCellEnabled(Col());
  if (!Show && EditorMode())
    HideEditor();
  RunAutoExpand();
  return Show;
}

void TKaPropertyView::RunAutoExpand()
{
  TKaPropertyNode *Node = GetSelectedNode();
  if (!FAutoExpand || !Node || FAutoExpanding)
    return;
  // Changing rows can lead back here through the grid; the flag makes such a nested call return at
  // once.
  FAutoExpanding = true;
  TKaPropertyNode *Top = Node;
  while (Top->FParent)
    Top = Top->FParent;
  // Leaves open just the top-level branch that holds the current node. If the first branch has
  // three child rows and the current node is the first child of the second, its row index falls
  // from 5 to 2 when the first closes, hence the SetRow below.
  for (TKaPropertyNode *Each : std::vector<TKaPropertyNode *>(FNodes))
    Each->SetExpanded(Each == Top);
  // The rows moved under the current cell: it stays on its node.
  if (GetSelectedNode() != Node && GetRowNode(Node->FRowIndex) == Node)
    SetRow(FixedRows() + Node->FRowIndex);
  FAutoExpanding = false;
}

bool TKaPropertyView::SelectCell(int ACol, int ARow)
{
  const bool Answer = TCustomGrid::SelectCell(ACol, ARow);
  // A refused move keeps the editor, and its widened column, where it is.
  if (!Answer)
    return false;
  FRestoringWidths = true;
  // The current cell is moving, so columns widened for editing get their former widths back,
  // unless the user has resized them meanwhile.
  for (int I = 0; I < FColumns.Count(); ++I)
    FColumns.Items(I)->TakeBackWidening();
  FRestoringWidths = false;
  return Answer;
}

bool TKaPropertyView::CanEditModify()
{
  TKaPropertyNode *Node = GetSelectedNode();
  if (!Node || Node->EditStyle() == esReadOnly)
    return false;
  const TKaPropertyColumn *C = ColumnOf(Col());
  return !C || !C->ChooseOnly();
}

bool TKaPropertyView::CanEditAcceptKey(char32_t Key)
{
  // The exponent's "E" is taken here, though the cell's editor refuses it.
  TKaPropertyNode *Node = GetSelectedNode();
  return !Node || AcceptsCellChar(CellChars(CellEditType(*Node, Col())), Key, true);
}

std::string TKaPropertyView::GetEditText(int ACol, int ARow)
{
  TKaPropertyNode *Node = NodeOfRow(ARow);
  if (ACol <= 0 || !Node)
    return "";
  try {
    // A variant that cannot be turned into text shows as empty; the exception does not reach the
    // grid.
    return Node->GetValue(ACol - 1).AsString();
  } catch (const EVariantError &) {
    return "";
  }
}

void TKaPropertyView::SetEditText(int ACol, int ARow, const std::string &Value)
{
  TKaPropertyNode *Node = NodeOfRow(ARow);
  if (ACol <= 0 || !Node)
    return;
  // Tells RefreshEditor that the new value comes from the editor. It must be lowered on the
  // exception path too, or later changes would no longer reach the editor.
  FWritingEditText = true;
  try {
    Node->SetValue(ACol - 1, TVariant(Value));
  } catch (...) {
    FWritingEditText = false;
    throw;
  }
  FWritingEditText = false;
}

void TKaPropertyView::TopLeftChanged()
{
  TCustomGrid::TopLeftChanged();
  if (InplaceEditor())
    InplaceEditor()->Invalidate();
}

void TKaPropertyView::Resize()
{
  TCustomGrid::Resize();
  if (!FAutoSize || ColCount() == 0)
    return;
  const int Client = GridRect().Width();
  // Integer division leaves a remainder, which goes to the last column so that the columns fill
  // the width exactly: 100 pixels over 3 columns give 33, 33 and 34. The check for zero columns
  // above protects the division.
  const int Each = Client / ColCount();
  for (int I = 0; I + 1 < ColCount(); ++I)
    SetColWidths(I, Each);
  SetColWidths(ColCount() - 1, Client - Each * (ColCount() - 1));
}

} // namespace nv
