// The property view's painting and its mouse and keys outside the editor.
#include "components/grids/KaPropertyView.h"
#include "components/grids/TextEllipsis.h"

#include "platform/gui/Application.h"

namespace nv {

using namespace KaPropertyView;

namespace {

// The expand box takes one step of its own before the caption, and ExpandBoxRect and DrawNodeCell
// both measure with it, so the drawn box and its click area move together.
constexpr int IndentStep = 12;
const TColor CurrentFocused = RGBColor(181, 213, 238);
const TColor CurrentUnfocused = RGBColor(192, 192, 192);
const TColor DisabledText = RGBColor(128, 128, 128);

// The result is an offset from the top of R, not a canvas coordinate. It is measured in the
// canvas's current font, so the font must be assigned before the call.
int TextTop(TCanvas &C, const TRect &R)
{
  return (R.Height() - C.TextHeight("W")) / 2;
}

} // namespace

// The cell kinds are tested in a fixed order: header row, indicator columns, caption, values. A
// handler that draws a cell replaces the built-in drawing completely, and a row without a node
// gets none.
void TKaPropertyView::DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState)
{
  if (ARow == 0 && FixedRows() >= 1) {
    if (DefaultDrawing() || !OnDrawTitleCell)
      DrawHeaderCell(ACol, ARect);
    else
      OnDrawTitleCell(this, ACol, ARow, ARect, AState);
    return;
  }
  // With one fixed column this is never true. With three, columns 0 and 1 are indicators.
  if (ACol < FixedCols() - 1) {
    if (!DefaultDrawing() && OnDrawIndicatorCell)
      OnDrawIndicatorCell(this, ACol, ARow, ARect, AState);
    return;
  }
  if (ACol == 0 && !DefaultDrawing() && OnDrawPropertyCell) {
    OnDrawPropertyCell(this, ACol, ARow, ARect, AState);
    return;
  }
  const TKaPropertyColumn *Column = ColumnOf(ACol);
  // Either switch hands the cell to the handler: the view's or the column's. A column without a
  // definition follows the view's alone.
  if (ACol > 0 && OnDrawValueCell && (!DefaultDrawing() || (Column && !Column->DefaultDrawing()))) {
    OnDrawValueCell(this, ACol, ARow, ARect, AState);
    return;
  }
  if (TKaPropertyNode *Node = NodeOfRow(ARow))
    DrawNodeCell(*Node, ACol, ARow, ARect);
}

void TKaPropertyView::DrawHeaderCell(int ACol, const TRect &ARect)
{
  TKaPropertyColumn *Column = ColumnOf(ACol);
  if (!Column)
    return;
  TCanvas &C = Canvas();
  // The clip region set next lasts until RestoreDC, so the two calls must stay paired; the exit
  // for an undefined column comes before the save.
  const int Saved = C.SaveDC();
  C.IntersectClipRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  C.Font().Assign(Column->Font());
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Column->Color());
  C.FillRect(ARect);
  const int Space = C.TextWidth(" ");
  TRect Text = ARect;
  if (FImages && Column->ImageIndex() >= 0 && Column->ImageIndex() < FImages->Count()) {
    // Without a caption the image is centred in the cell; with one it stands a space's width from
    // the left edge.
    const int X = Column->Caption().empty() ? ARect.Left + (ARect.Width() - FImages->Width()) / 2
                                            : ARect.Left + Space;
    FImages->Draw(C, X, ARect.Top + (ARect.Height() - FImages->Height()) / 2, Column->ImageIndex());
    // The text area starts past the image. Spacing is added when positive, so its default of -1
    // adds nothing.
    Text.Left += FImages->Width() + Space;
    if (Column->Spacing() > 0)
      Text.Left += Column->Spacing();
  }
  C.Brush().SetStyle(bsClear);
  DrawTextEllipsis(C, Text, Space, Column->Alignment(), Column->Caption(), TextTop(C, ARect));
  C.RestoreDC(Saved);
}

// Gives a 9 by 9 box, centred on the cell's height. For level 2 in a cell with left 100, top 20
// and bottom 40, the indent is 24 and M is 30, so the box runs from (125, 26) to (134, 35).
TRect TKaPropertyView::ExpandBoxRect(const TKaPropertyNode &Node, const TRect &Cell) const
{
  const int Indent = Node.Level() * IndentStep;
  const int M = (Cell.Top + Cell.Bottom) / 2;
  return TRect{Cell.Left + Indent + 1, M - 4, Cell.Left + Indent + 10, M + 5};
}

void TKaPropertyView::DrawNodeCell(TKaPropertyNode &Node, int ACol, int ARow, const TRect &ARect)
{
  TCanvas &C = Canvas();
  const int Saved = C.SaveDC();
  C.IntersectClipRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  C.Font().Assign(Node.Font());
  if (!Node.Enabled())
    C.Font().SetColor(DisabledText);
  // While a cell is edited the editor holds the focus, not the view, so both count as focused.
  const bool HasFocus = Focused() || (InplaceEditor() && InplaceEditor()->Focused());
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(ACol == Col() && ARow == Row() ? (HasFocus ? CurrentFocused : CurrentUnfocused)
                                                    : Color());
  C.FillRect(ARect);
  const int M = (ARect.Top + ARect.Bottom) / 2;
  std::string Text;
  int Indent = 0;
  int Offset = 2;
  if (ACol == 0) {
    Text = Node.Caption();
    Indent = Node.Level() * IndentStep;
    if (FShowButtons) {
      if (Node.GetCount() > 0) {
        const TRect Box = ExpandBoxRect(Node, ARect);
        C.Pen().SetColor(clBlack);
        C.Brush().SetColor(Color());
        C.Rectangle(Box);
        // The horizontal stroke makes a minus; a collapsed node gets the vertical one too, making
        // a plus.
        C.MoveTo(ARect.Left + Indent + 3, M);
        C.LineTo(ARect.Left + Indent + 8, M);
        if (!Node.Expanded()) {
          C.MoveTo(ARect.Left + Indent + 5, M - 2);
          C.LineTo(ARect.Left + Indent + 5, M + 3);
        }
      }
      // Nodes without children take the step as well, so captions of the same level line up.
      Indent += IndentStep;
    }
    if (FImages && Node.ImageIndex() >= 0 && Node.ImageIndex() < FImages->Count()) {
      FImages->Draw(C, ARect.Left + 2 + Indent,
                    ARect.Top + (ARect.Height() - FImages->Height()) / 2, Node.ImageIndex(),
                    Node.Enabled());
      // For an image 16 wide, drawn from 2 to 18 past the indent, the text offset becomes 20,
      // which leaves a gap of 2.
      Offset = FImages->Width() + 4;
    }
  } else {
    // A value that has no text form is drawn as empty, so the conversion error does not break off
    // the painting.
    try {
      Text = Node.GetValue(ACol - 1).AsString();
    } catch (const EVariantError &) {
      Text.clear();
    }
  }
  // A disabled cell gets no text or check box, but its background, expand box and image are drawn
  // by now.
  if (Node.GetCellEnabled(ACol)) {
    if (ACol > 0 && CellEditType(Node, ACol) == etBoolean) {
      // Centres the check box: in a cell from 100 to 160, X0 is 126 and the box spans 124 to 136.
      const int X0 = (ARect.Left + ARect.Right - 8) / 2;
      C.Pen().SetColor(clBlack);
      C.Brush().SetStyle(bsClear);
      C.Rectangle(X0 - 2, M - 6, X0 + 10, M + 6);
      const TVariant V = Node.GetValue(ACol - 1);
      // The type is tested first, so a number or text shows an empty box whatever it would convert
      // to.
      if (V.VarType() == varBoolean && V.AsBoolean()) {
        const TPoint Tick[] = {{X0, M},         {X0, M + 1},     {X0 + 2, M + 3},
                               {X0 + 7, M - 2}, {X0 + 7, M - 3}, {X0 + 2, M + 2}};
        C.Brush().SetStyle(bsSolid);
        C.Brush().SetColor(clBlack);
        C.Polygon(Tick);
      }
    } else {
      TRect Area = ARect;
      Area.Left += Indent;
      C.Brush().SetStyle(bsClear);
      DrawTextEllipsis(C, Area, Offset, Node.Alignment(), Text, TextTop(C, ARect));
    }
  }
  C.RestoreDC(Saved);
}

// --- Mouse and keys ---------------------------------------------------------------

void TKaPropertyView::ToggleBoolean(TKaPropertyNode &Node, int ACol, bool FromKey)
{
  // A real Boolean is inverted for mouse and key alike; FromKey matters for other values.
  const TVariant V = Node.GetValue(ACol - 1);
  bool Checked = false;
  if (V.VarType() == varBoolean) {
    Checked = V.AsBoolean();
  } else if (!FromKey) {
    // A click turns what the box shows: a value that is no Boolean shows
    // an empty box.
    try {
      Checked = V.AsBoolean();
    } catch (const EVariantError &) {
      // A value that cannot be converted counts as unchecked, so the click stores True.
      Checked = false;
    }
  } else {
    // Space on a value that is no Boolean stores False.
    Node.SetValue(ACol - 1, TVariant(false));
    return;
  }
  Node.SetValue(ACol - 1, TVariant(!Checked));
  InvalidateCell(ACol, FixedRows() + Node.RowIndex());
}

void TKaPropertyView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  // The cell under the press as it was: moving the current cell may give a
  // widened column its width back.
  int ACol = -1, ARow = -1;
  const bool InCell = MouseToCell(X, Y, ACol, ARow);
  const TRect Cell = InCell ? CellRect(ACol, ARow) : TRect{};
  // The inherited handler may move the current cell, so the hit test below works with the
  // rectangle taken before it.
  TCustomGrid::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !InCell)
    return;
  TKaPropertyNode *Node = NodeOfRow(ARow);
  if (!Node || ARow < FixedRows())
    return;
  if (ACol == 0) {
    if (FShowButtons && Node->GetCount() > 0) {
      const TRect Box = ExpandBoxRect(*Node, Cell);
      // A double click toggles the node from anywhere in the caption cell, a single press just
      // from inside the box.
      if (Shift.Contains(ssDouble) || Box.Contains(TPoint{X, Y}))
        Node->SetExpanded(!Node->Expanded());
    }
    // Toggling can rebuild the rows, so RowIndex is read again here. It has no meaning for a node
    // that is not shown, hence the check that the table holds this node there.
    if (Node->Visible() && GetRowNode(Node->RowIndex()) == Node)
      SetRow(FixedRows() + Node->RowIndex());
  } else if (Node->GetCellEnabled(ACol) && CellEditType(*Node, ACol) == etBoolean) {
    // One press on an enabled Boolean cell changes the value at once, with no editing step
    // between.
    ToggleBoolean(*Node, ACol, false);
  }
}

void TKaPropertyView::MouseMove(TShiftState Shift, int X, int Y)
{
  TCustomGrid::MouseMove(Shift, X, Y);
  int ACol = -1, ARow = -1;
  // Moves within the column whose hint was shown last end here, so the hint is not started again
  // for each mouse move.
  if (!MouseToCell(X, Y, ACol, ARow) || ACol == FHintColumn)
    return;
  const TKaPropertyColumn *Column = ColumnOf(ACol);
  if (!Column || Column->Hint().empty())
    return;
  SetHint(Column->Hint());
  SetShowHint(true);
  // The hint on display is dropped first, then the column's own is shown at the mouse, in screen
  // coordinates.
  Application().CancelHint();
  Application().ActivateHint(ClientToScreen(TPoint{X, Y}));
  FHintColumn = ACol;
}

void TKaPropertyView::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
  if (TKaPropertyNode *Node = GetSelectedNode()) {
    if (Key == VK_RETURN && Col() == 0) {
      // Enter expands but never collapses, and the key still goes on to the grid.
      Node->SetExpanded(true);
    } else if (Key == VK_SPACE && Col() > 0 && Node->GetCellEnabled(Col()) &&
               CellEditType(*Node, Col()) == etBoolean) {
      ToggleBoolean(*Node, Col(), true);
      // The key is used up: it is cleared for the caller, and the return keeps it from the grid's
      // own handling.
      Key = 0;
      return;
    }
  }
  TCustomGrid::KeyDown(Key, Shift);
}

} // namespace nv
