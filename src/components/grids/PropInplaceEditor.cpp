/*
 * Connects the shared button editor to the property view: its overrides answer what the current
 * cell holds, which button it shows and how a new value is stored. The cell is always the selected
 * node plus the view's current column, looked up afresh on each call, so nothing about the node is
 * cached. UpdateContents sets up button, alignment and width before the base class fills in the
 * contents. Values from lists, value editors and steps all go through the node's SetValue.
 */
#include "components/grids/KaPropertyView.h"

#include "platform/rtl/DateTimes.h"

namespace nv {

using namespace KaPropertyView;

namespace {

// A drop-down without choices gets no button, as there would be nothing to open.
TEditButtonKind KindOfStyle(TEditStyle Style, bool HasChoices)
{
  switch (Style) {
  case esDropDown:
    return HasChoices ? bkList : bkNone;
  case esEllipsis:
    return bkEllipsis;
  case esUpDown:
    return bkUpDown;
  case esTrackBar:
    return bkTrackBar;
  case esReadOnly:
  case esEdit:
    break;
  }
  return bkNone;
}

// A variant that has no text form reads as "" instead of raising an error into the editor.
std::string TextOf(const TVariant &V)
{
  try {
    return V.AsString();
  } catch (const EVariantError &) {
    return "";
  }
}

} // namespace

TPropInplaceEditor::TPropInplaceEditor(TKaPropertyView *AView)
    : TButtonInplaceEdit(AView), FView(AView)
{
  SetFrameVisible(true);
}

TPropInplaceEditor::~TPropInplaceEditor()
{
  Destroying();
}

TKaPropertyNode *TPropInplaceEditor::CurrentNode() const
{
  return FView->GetSelectedNode();
}

void TPropInplaceEditor::UpdateContents()
{
  // While the view restores its column widths nothing may be updated, since the code below can
  // widen a column again.
  if (FView->RestoringWidths())
    return;
  LeaveMovedCell();
  TKaPropertyNode *Node = CurrentNode();
  if (!Node)
    return;
  const int ACol = FView->Col();
  SetReadOnly(false);
  FAlignment = Node->Alignment();
  SetButton(KindOfStyle(FView->CellEditStyle(*Node, ACol),
                        FView->CellDropDownList(*Node, ACol).Count() > 0),
            AdapterOfChars(CellChars(FView->CellEditType(*Node, ACol))),
            FView->CellButtonWidth(ACol));
  // The column grows by the button while edited; SelectCell takes that back.
  TKaPropertyColumn *Column = FView->ColumnOf(ACol);
  // Only a cell that can show its editor is widened, and only when it has a button or a value
  // editor.
  if (Column && (ButtonKind() != bkNone || AdapterMode()) && FView->CanEditShow())
    Column->Widen(ButtonWidth());
  TButtonInplaceEdit::UpdateContents();
  Font().Assign(FView->Font());
}

bool TPropInplaceEditor::HasCell()
{
  return CurrentNode() != nullptr;
}

bool TPropInplaceEditor::CellChooseOnly()
{
  TKaPropertyNode *Node = CurrentNode();
  return Node && FView->CellChooseOnly(*Node, FView->Col());
}

std::string TPropInplaceEditor::CellText()
{
  TKaPropertyNode *Node = CurrentNode();
  // Value slots count from 0 and belong to the columns from 1 on, so column 1 reads slot 0. The
  // same shift applies wherever a slot is used below.
  return Node ? TextOf(Node->GetValue(FView->Col() - 1)) : "";
}

const TStringList *TPropInplaceEditor::CellList()
{
  TKaPropertyNode *Node = CurrentNode();
  return Node ? &FView->CellDropDownList(*Node, FView->Col()) : nullptr;
}

std::string TPropInplaceEditor::StoreListValue(const std::string &Value)
{
  return StoreAdapterValue(TVariant(Value));
}

std::string TPropInplaceEditor::StoreAdapterValue(const TVariant &Value)
{
  TKaPropertyNode *Node = CurrentNode();
  if (!Node)
    return Text();
  const int Slot = FView->Col() - 1;
  Node->SetValue(Slot, Value);
  // Reads the value back instead of returning the input, so the editor shows what the node holds
  // after SetValue.
  return TextOf(Node->GetValue(Slot));
}

TVariant TPropInplaceEditor::AdapterStartValue()
{
  TKaPropertyNode *Node = CurrentNode();
  return Node ? Node->GetValue(FView->Col() - 1) : TVariant();
}

// Text that is no integer counts as 0, so a step up from "abc" stores 1 and a step down stores -1.
// The column's bounds are not consulted here; the text shown is again read back from the node.
void TPropInplaceEditor::Step(bool Up, bool)
{
  TKaPropertyNode *Node = CurrentNode();
  if (!Node)
    return;
  const int Slot = FView->Col() - 1;
  std::int64_t N = 0;
  if (!TryStrToInt(TextOf(Node->GetValue(Slot)), N))
    N = 0;
  Node->SetValue(Slot, TVariant(N + (Up ? 1 : -1)));
  SetText(TextOf(Node->GetValue(Slot)));
}

void TPropInplaceEditor::EditButtonClick()
{
  if (!FView->OnEditButtonClick)
    return;
  // The flag marks the time the handler runs. It is cleared on both ways out, or an exception
  // would leave the view believing that a click is still in progress.
  FView->FInEditButtonClick = true;
  try {
    FView->OnEditButtonClick(FView);
  } catch (...) {
    FView->FInEditButtonClick = false;
    throw;
  }
  FView->FInEditButtonClick = false;
}

bool TPropInplaceEditor::AcceptsChar(char32_t Key)
{
  TKaPropertyNode *Node = CurrentNode();
  if (!Node)
    return true;
  const int ACol = FView->Col();
  if (FView->CellChooseOnly(*Node, ACol))
    return false;
  // Control characters such as Backspace pass, because the type's character set is meant for
  // printable input.
  if (Key < 32)
    return true;
  return AcceptsCellChar(CellChars(FView->CellEditType(*Node, ACol)), Key, false);
}

void TPropInplaceEditor::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
  // Alt+Down presses the ellipsis button from the keyboard; Key is zeroed first so that it counts
  // as handled.
  if (ButtonKind() == bkEllipsis && Key == VK_DOWN && Shift.Contains(ssAlt)) {
    Key = 0;
    EditButtonClick();
    return;
  }
  TButtonInplaceEdit::KeyDown(Key, Shift);
}

} // namespace nv
