/*
 * Turns a node list into a scrollable, clickable page. The derived viewer fills the nodes through
 * LoadNodes, the shared layout turns them into boxes, and painting and hit testing work on those
 * boxes in document pixels, shifted by the scroll position. Boxes point into the node list, so a
 * load must be followed by a layout before anything is drawn or hit. Each stage marks itself
 * pending first and returns early during an update, which leaves the work to EndUpdate.
 */
#include "components/help/KaNodeView.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/gui/Keys.h"

#include <algorithm>

namespace nv {

TKaNodeView::TKaNodeView(TComponent *AOwner, bool News) : TCustomControl(AOwner), FNews(News)
{
  SetControlStyle(ControlStyle().Include(csOpaque));
}

TKaNodeView::~TKaNodeView()
{
  Destroying();
}

void TKaNodeView::SetAutosize(bool Value)
{
  if (Value == FAutosize)
    return;
  FAutosize = Value;
  LoadFile();
  LayoutNodes();
  RequestPaint();
}

void TKaNodeView::SetParagraph(int Value)
{
  if (Value == FParagraph)
    return;
  FParagraph = Value;
  LayoutNodes();
  RequestPaint();
}

void TKaNodeView::SetCodePage(unsigned Value)
{
  if (Value == FCodePage)
    return;
  FCodePage = Value;
  LoadFile();
  LayoutNodes();
  RequestPaint();
}

void TKaNodeView::EndUpdate()
{
  // Only the outermost call works. The count is zero before the calls below, so they no longer
  // return early, and a reload marks the layout pending for the next test.
  if (--FUpdateCount > 0)
    return;
  FUpdateCount = 0;
  if (FReloadPending)
    LoadFile();
  if (FRelayoutPending)
    LayoutNodes();
  RequestPaint();
}

void TKaNodeView::LoadFile()
{
  FReloadPending = true;
  if (Updating())
    return;
  // Boxes and the fold hold raw pointers into FNodes, so they go before the nodes they point at.
  FBoxes.clear();
  FFoldIntoView = nullptr;
  FNodes.clear();
  FHighestLevel = 0;
  LoadNodes(FNodes, FHighestLevel);
  FReloadPending = false;
  // The boxes pointed at the old nodes.
  FRelayoutPending = true;
}

void TKaNodeView::LayoutNodes()
{
  FRelayoutPending = true;
  if (Updating())
    return;
  TNodeLayoutRules Rules;
  Rules.ClientWidth = ClientWidth();
  Rules.ClientHeight = ClientHeight();
  Rules.Autosize = FAutosize;
  Rules.Paragraph = FParagraph;
  Rules.Font = Font().Data();
  Rules.News = FNews;
  Rules.FoldIntoView = FFoldIntoView;
  Rules.ScrollY = FScrollY;
  const TNodeLayoutResult R = nv::LayoutNodes(FNodes, Rules, FBoxes);
  FDocumentWidth = R.DocumentWidth;
  FDocumentHeight = R.DocumentHeight;
  FScrollY = R.ScrollY;
  // The request counts for one layout; a later resize must not scroll back to the fold.
  FFoldIntoView = nullptr;
  FRelayoutPending = false;
}

void TKaNodeView::RequestPaint()
{
  FRepaintPending = true;
  if (Updating())
    return;
  Invalidate();
  FRepaintPending = false;
}

void TKaNodeView::ClampScroll()
{
  // Pulls the scroll back when the page ends above the client edge. With a document of 500, a
  // client of 200 and a scroll of 400, only 100 pixels remain, so the scroll becomes 300; a
  // document that fits gets 0.
  auto Clamp = [](int &Scroll, int Document, int Client) {
    if (Document - Scroll < Client)
      Scroll = Document > Client ? Document - Client : 0;
  };
  Clamp(FScrollX, FDocumentWidth, ClientWidth());
  Clamp(FScrollY, FDocumentHeight, ClientHeight());
}

const THelpBox *TKaNodeView::NodeAt(TPoint P) const
{
  const int X = P.X + FScrollX;
  const int Y = P.Y + FScrollY;
  // Right and bottom edges are exclusive, so a point between two touching boxes belongs to one of
  // them.
  for (const THelpBox &B : FBoxes)
    if (X >= B.Rect.Left && X < B.Rect.Right && Y >= B.Rect.Top && Y < B.Rect.Bottom)
      return &B;
  return nullptr;
}

void TKaNodeView::Paint()
{
  PaintTo(Canvas());
}

void TKaNodeView::PaintTo(TCanvas &Target)
{
  // At least one pixel each way, so the bitmap is never empty.
  const int W = std::max(ClientWidth(), 1);
  const int H = std::max(ClientHeight(), 1);
  TBitmap Buffer(W, H);
  TCanvas &C = Buffer.Canvas();
  C.IntersectClipRect(0, 0, W, H);
  // From here drawing uses document coordinates; the clip was set before the shift and so matches
  // the bitmap.
  C.SetViewportOrgEx(-FScrollX, -FScrollY);
  DrawContent(C);
  Target.Draw(0, 0, Buffer);
}

void TKaNodeView::DrawContent(TCanvas &C)
{
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Color());
  C.FillRect(TRect{FScrollX, FScrollY, FScrollX + ClientWidth(), FScrollY + ClientHeight()});
  for (const THelpBox &B : FBoxes) {
    THelpNode &N = *B.Node;
    if (IsTextBox(N)) {
      C.Brush().SetStyle(bsClear);
      C.Font().SetData(B.Font);
      C.TextOut(B.Rect.Left, B.Rect.Top, B.Piece);
    } else if (N.Kind == THelpNodeKind::Image && N.Picture) {
      // The transparent copy is made once and kept on the node, so it lives until the next load.
      if (!N.Drawn) {
        N.Drawn = std::make_unique<TTransparentImage>();
        N.Drawn->Assign(N.Picture->Graphic());
      }
      N.Drawn->Draw(C, B.Rect.Left, B.Rect.Top + 1);
    } else if (N.Kind == THelpNodeKind::Rule) {
      C.MoveTo(B.Rect.Left, B.Rect.Top + 2);
      C.LineTo(B.Rect.Right, B.Rect.Top + 2);
    }
  }
  C.Brush().SetStyle(bsSolid);
}

void TKaNodeView::Resize()
{
  TCustomControl::Resize();
  LayoutNodes();
  // Needs the new document size, so it follows the layout.
  ClampScroll();
  RequestPaint();
}

void TKaNodeView::ToggleFold(THelpNode &Fold)
{
  Fold.Expanded = !Fold.Expanded;
  // Only opening scrolls the page; closing leaves the clamp to fix the position.
  FFoldIntoView = Fold.Expanded ? &Fold : nullptr;
  LayoutNodes();
  ClampScroll();
  RequestPaint();
}

void TKaNodeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!FNews && !Focused() && CanFocus())
    SetFocus();
  const THelpBox *B = NodeAt(TPoint{X, Y});
  if (B && B->Node->HasLink()) {
    LinkPressed(*B->Node);
    // The viewer may have rebuilt its nodes while handling the link, so B must not be used after
    // the call.
    return;
  }
  if (B && B->Node->Kind == THelpNodeKind::More) {
    ToggleFold(*B->Node);
    return;
  }
  // In the news view a drag starts only on empty space; in the help view it may also start on
  // plain text or a picture.
  if (B && FNews)
    return;
  FDragging = true;
  FDragPoint = TPoint{X, Y};
}

void TKaNodeView::MouseMove(TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FDragging) {
    const THelpBox *B = NodeAt(TPoint{X, Y});
    const bool Active = B && (B->Node->HasLink() || B->Node->Kind == THelpNodeKind::More);
    SetCursor(Active ? crHandPoint : crDefault);
    return;
  }
  if (X == FDragPoint.X && Y == FDragPoint.Y)
    return;
  SetCursor(crHandPoint);
  bool Moved = false;
  auto Drag = [&](int &Scroll, int Delta, int Document, int Client) {
    if (Document <= Client)
      return;
    // The page follows the pointer: moving it from 50 to 40 adds 10 to the scroll, held between 0
    // and the last full screen.
    const int Next = std::clamp(Scroll + Delta, 0, Document - Client);
    Moved |= Next != Scroll;
    Scroll = Next;
  };
  Drag(FScrollX, FDragPoint.X - X, FDocumentWidth, ClientWidth());
  Drag(FScrollY, FDragPoint.Y - Y, FDocumentHeight, ClientHeight());
  if (Moved)
    RequestPaint();
  // Taken on each move, so the next delta counts from here and not from the press.
  FDragPoint = TPoint{X, Y};
}

void TKaNodeView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseUp(Button, Shift, X, Y);
  FDragging = false;
}

bool TKaNodeView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos))
    return true;
  const int Before = FScrollY;
  // One pixel per unit of delta: -120 moves 120 pixels down the document before the clamp.
  FScrollY = std::max(FScrollY - WheelDelta, 0);
  ClampScroll();
  if (FScrollY != Before)
    RequestPaint();
  return true;
}

bool TKaNodeView::WantsDialogKey(std::uint16_t Key) const
{
  return Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
}

} // namespace nv
