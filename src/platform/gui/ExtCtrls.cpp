/*
 * Implements controls that keep their look in fields and paint it afresh from them. Setters store
 * a value and ask for a repaint; those that change a panel's frame also realign its children, and
 * those that change a radio group's layout place its buttons again. The splitter holds a drag's
 * state from press to release and resizes a neighbouring sibling meanwhile. The radio group and
 * the image follow changes of their items or picture through OnChange handlers, which their
 * destructors clear.
 */
#include "platform/gui/ExtCtrls.h"

#include "platform/graphics/TextMeasure.h"

#include "platform/graphics/FrameControls.h"
#include "platform/gui/GuiInternal.h"

#include <algorithm>

namespace nv {

// --- TCustomPanel -------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent *AOwner) : TCustomControl(AOwner)
{
  SetControlStyle(ControlStyle().Include(csAcceptsControls).Include(csOpaque));
  SetBounds(0, 0, 185, 41);
}

TCustomPanel::~TCustomPanel()
{
  Destroying();
}

void TCustomPanel::SetBevelInner(TBevelCut Value)
{
  FBevelInner = Value;
  // The bevels count in FrameWidth, which insets the client area, so the children must be placed
  // anew before the repaint.
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value)
{
  FBevelOuter = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int Value)
{
  // A bevel is switched off with bvNone, not with a width of 0.
  FBevelWidth = std::max(Value, 1);
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderWidth(int Value)
{
  FBorderWidth = std::max(Value, 0);
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value)
{
  FBorderStyle = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value)
{
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::TextChanged()
{
  Invalidate();
}

int TCustomPanel::FrameWidth() const
{
  // Must add up to the rings that Paint draws, or children would cover the frame or leave a gap.
  // The sunken border is two rings, hence 2. With bsSingle, two bevels of width 2 and a border of
  // 3 the sum is 2 + 2 + 3 + 2 = 9. bvSpace takes room like a visible bevel.
  return (FBorderStyle == bsSingle ? 2 : 0) + (FBevelOuter != bvNone ? FBevelWidth : 0) +
         FBorderWidth + (FBevelInner != bvNone ? FBevelWidth : 0);
}

void TCustomPanel::AdjustClientRect(TRect &Rect) const
{
  const int F = FrameWidth();
  Rect = TRect{Rect.Left + F, Rect.Top + F, Rect.Right - F, Rect.Bottom - F};
}

void TCustomPanel::Paint()
{
  TCanvas &C = Canvas();
  TRect R = ClientRect();
  if (FBorderStyle == bsSingle)
    DrawEdge(C, R, TEdge::Sunken);
  // Each step shrinks R, so the order of the calls below sets the nesting from the outside in.
  // bvNone draws nothing and leaves R alone.
  const auto Bevel = [&](TBevelCut Cut) {
    if (Cut == bvLowered)
      Frame3D(C, R, clBtnShadow, clBtnHighlight, FBevelWidth);
    else if (Cut == bvRaised)
      Frame3D(C, R, clBtnHighlight, clBtnShadow, FBevelWidth);
    else if (Cut == bvSpace)
      Frame3D(C, R, Color(), Color(), FBevelWidth);
  };
  Bevel(FBevelOuter);
  Frame3D(C, R, Color(), Color(), FBorderWidth);
  Bevel(FBevelInner);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Color());
  C.FillRect(R);
  const std::string Text = StripAccelerator(Caption());
  if (Text.empty())
    return;
  // The canvas font is set again on each paint, so the grey of a disabled panel goes no further
  // than the canvas.
  C.Font().Assign(Font());
  if (!Enabled())
    C.Font().SetColor(clGrayText);
  // Without a background of its own the text leaves the filled face around the letters as it is.
  C.Brush().SetStyle(bsClear);
  const int W = C.TextWidth(Text);
  const int X = FAlignment == taLeftJustify    ? R.Left
                : FAlignment == taRightJustify ? R.Right - W
                                               : (R.Left + R.Right - W) / 2;
  C.TextOut(X, (R.Top + R.Bottom - C.TextHeight(Text)) / 2, Text);
}

// --- TSplitter ----------------------------------------------------------------

TSplitter::TSplitter(TComponent *AOwner) : TCustomControl(AOwner)
{
  SetBounds(0, 0, 3, 100);
  SetAlign(alLeft);
  SetCursor(crHSplit);
}

TSplitter::~TSplitter()
{
  Destroying();
}

TControl *TSplitter::SizedControl() const
{
  const TWinControl *P = Parent();
  if (!P)
    return nullptr;
  // The point just outside the splitter's edge that faces the control.
  const TRect B = BoundsRect();
  // For an alLeft splitter whose left edge is at 100 and top at 0 the point is (99, 0), which lies
  // in a sibling spanning 0 to 100, as right and bottom edges are exclusive. Only the top or left
  // end of the splitter is probed.
  TPoint At;
  switch (Align()) {
  case alLeft:
    At = TPoint{B.Left - 1, B.Top};
    break;
  case alRight:
    At = TPoint{B.Right, B.Top};
    break;
  case alTop:
    At = TPoint{B.Left, B.Top - 1};
    break;
  case alBottom:
    At = TPoint{B.Left, B.Bottom};
    break;
  default:
    return nullptr;
  }
  for (int I = 0; I < P->ControlCount(); ++I) {
    TControl *C = P->Controls(I);
    const TRect R = C->BoundsRect();
    if (C != this && C->Visible() && C->Align() == Align() && At.X >= R.Left && At.X < R.Right &&
        At.Y >= R.Top && At.Y < R.Bottom)
      return C;
  }
  return nullptr;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Finding no control leaves FControl null and starts no drag. Finding one also proves that there
  // is a parent, which the code below relies on.
  if (Button != mbLeft || !(FControl = SizedControl()))
    return;
  // The room: the parent's client size less the other controls aligned to
  // the same axis, less the least that must stay beside.
  const TWinControl *P = Parent();
  // The splitter is itself aligned to this axis, so its own thickness comes off too. With a client
  // width of 400, a splitter of 3 and no other such control, Room is 397 and a FMinSize of 30
  // gives a FMaxSize of 367.
  int Room = Horizontal() ? P->ClientHeight() : P->ClientWidth();
  for (int I = 0; I < P->ControlCount(); ++I) {
    const TControl *C = P->Controls(I);
    if (C->Visible() && C != FControl &&
        (Horizontal() ? (C->Align() == alTop || C->Align() == alBottom)
                      : (C->Align() == alLeft || C->Align() == alRight)))
      Room -= Horizontal() ? C->Height() : C->Width();
  }
  FMaxSize = Room - FMinSize;
  FStartSize = Horizontal() ? FControl->Height() : FControl->Width();
  // Kept in screen coordinates because the splitter moves along with the control it sizes, which
  // would shift client coordinates during the drag.
  FStart = ClientToScreen(TPoint{X, Y});
  FDragging = true;
  FMoved = false;
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FDragging || !FControl)
    return;
  const TPoint Now = ClientToScreen(TPoint{X, Y});
  int Delta = Horizontal() ? Now.Y - FStart.Y : Now.X - FStart.X;
  // A control on the right or bottom grows as the mouse moves left or up.
  if (Align() == alRight || Align() == alBottom)
    Delta = -Delta;
  // In a narrow parent FMaxSize can fall below FMinSize, and std::clamp needs ordered bounds. A
  // Room of 50 with a FMinSize of 30 gives a FMaxSize of 20, so the range is 20 to 30.
  int Size =
      std::clamp(FStartSize + Delta, std::min(FMinSize, FMaxSize), std::max(FMinSize, FMaxSize));
  bool Accept = true;
  if (OnCanResize)
    OnCanResize(this, Size, Accept);
  // Compared after OnCanResize, which may have changed Size. A size equal to the present one does
  // not count as a move.
  if (!Accept || Size == (Horizontal() ? FControl->Height() : FControl->Width()))
    return;
  if (Horizontal())
    FControl->SetHeight(Size);
  else
    FControl->SetWidth(Size);
  FMoved = true;
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  // The result is saved and the drag ended before any handler runs, so handlers find the splitter
  // at rest. OnMoved comes last, and only if a size was really set.
  const bool Moved = FDragging && FMoved;
  FDragging = false;
  FControl = nullptr;
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Moved && OnMoved)
    OnMoved(this);
}

void TSplitter::Paint()
{
  Canvas().Brush().SetColor(Color());
  Canvas().FillRect(ClientRect());
}

// --- TRadioGroup --------------------------------------------------------------

TRadioGroup::TRadioGroup(TComponent *AOwner) : TCustomGroupBox(AOwner)
{
  FItems.OnChange = [this](TObject *) { MakeButtons(); };
}

TRadioGroup::~TRadioGroup()
{
  Destroying();
  FItems.OnChange = nullptr;
}

TRadioButton *TRadioGroup::Buttons(int Index) const
{
  return Index >= 0 && Index < int(FButtons.size()) ? FButtons[std::size_t(Index)] : nullptr;
}

void TRadioGroup::MakeButtons()
{
  // Silences the OnClick handlers of the buttons while their checked state is brought in line with
  // FItemIndex.
  FUpdating = true;
  // The buttons there are keep going and take the new texts: a change of the
  // items from a button's own click (a language chosen here relabels the
  // form) must not free that button under its handler.
  while (int(FButtons.size()) > FItems.Count()) {
    // Buttons are removed and added only at the end, so the index that each one's handler captured
    // stays its position.
    delete FButtons.back();
    FButtons.pop_back();
  }
  for (int I = int(FButtons.size()); I < FItems.Count(); ++I) {
    auto *B = new TRadioButton(this);
    B->SetParent(this);
    B->OnClick = [this, I](TObject *) {
      if (!FUpdating)
        SetItemIndex(I);
    };
    FButtons.push_back(B);
  }
  for (int I = 0; I < FItems.Count(); ++I)
    FButtons[std::size_t(I)]->SetCaption(FItems.Strings(I));
  // When the items are cut from 5 to 3, a FItemIndex of 4 becomes -1.
  if (FItemIndex >= FItems.Count())
    FItemIndex = -1;
  if (TRadioButton *Checked = Buttons(FItemIndex))
    Checked->SetChecked(true);
  FUpdating = false;
  ArrangeButtons();
}

void TRadioGroup::ArrangeButtons()
{
  // With no buttons PerColumn would be 0 and the divisions below would fail.
  if (FButtons.empty())
    return;
  const int TextHeight = TextExtent(Font(), "0").cy;
  // Rounded up, and filled column by column: 5 buttons in 2 columns stand as 3 and 2.
  const int PerColumn = (int(FButtons.size()) + FColumns - 1) / FColumns;
  const int ButtonWidth = (Width() - 10) / FColumns;
  const int Room = Height() - TextHeight - 5;
  const int ButtonHeight = Room / PerColumn;
  // Half of the pixels left over by the division go above the first row. With a Height of 101, a
  // text height of 13 and 3 rows, Room is 83, ButtonHeight 27 and TopMargin 14 + 1 = 15.
  const int TopMargin = TextHeight + 1 + (Room % PerColumn) / 2;
  for (int I = 0; I < int(FButtons.size()); ++I)
    FButtons[std::size_t(I)]->SetBounds((I / PerColumn) * ButtonWidth + 8,
                                        (I % PerColumn) * ButtonHeight + TopMargin, ButtonWidth,
                                        ButtonHeight);
}

void TRadioGroup::SetItemIndex(int Value)
{
  if (Value < -1 || Value >= FItems.Count())
    Value = -1;
  if (Value == FItemIndex)
    return;
  // Stored before the buttons change. A user's click arrives here through the button's handler;
  // FUpdating stops the checks made below from coming back the same way, so Click runs once for a
  // change.
  FItemIndex = Value;
  FUpdating = true;
  if (TRadioButton *B = Buttons(Value))
    B->SetChecked(true);
  else
    for (TRadioButton *Other : FButtons)
      Other->SetChecked(false);
  FUpdating = false;
  Click();
}

void TRadioGroup::SetColumns(int Value)
{
  // At least 1, since ArrangeButtons divides by it.
  FColumns = std::clamp(Value, 1, 16);
  ArrangeButtons();
}

void TRadioGroup::Resize()
{
  ArrangeButtons();
  TCustomGroupBox::Resize();
}

void TRadioGroup::FontChanged()
{
  TCustomGroupBox::FontChanged();
  for (TRadioButton *B : FButtons)
    B->Font().Assign(Font());
  // The font's text height enters the layout, so the buttons are placed after they take the new
  // font.
  ArrangeButtons();
}

// --- TImage -------------------------------------------------------------------

TImage::TImage(TComponent *AOwner) : TCustomControl(AOwner)
{
  SetControlStyle(ControlStyle().Include(csOpaque));
  Handle()->setAttribute(Qt::WA_OpaquePaintEvent, false); // what the picture leaves shows through
  SetBounds(0, 0, 105, 105);
  FPicture.OnChange = [this](TObject *) { PictureChanged(); };
}

TImage::~TImage()
{
  Destroying();
  FPicture.OnChange = nullptr;
}

void TImage::PictureChanged()
{
  // An empty picture leaves the control's size as it was instead of shrinking it to nothing.
  if (FAutoSize && !FPicture.Empty())
    SetBounds(Left(), Top(), FPicture.Width(), FPicture.Height());
  Invalidate();
}

void TImage::SetCenter(bool Value)
{
  FCenter = Value;
  Invalidate();
}

void TImage::SetStretch(bool Value)
{
  FStretch = Value;
  Invalidate();
}

void TImage::SetProportional(bool Value)
{
  FProportional = Value;
  Invalidate();
}

void TImage::SetAutoSize(bool Value)
{
  FAutoSize = Value;
  // Switching it on takes the size of a picture already loaded; switching it off keeps the present
  // size.
  PictureChanged();
}

TRect TImage::DestRect() const
{
  int W = FPicture.Width(), H = FPicture.Height();
  const int CW = ClientWidth(), CH = ClientHeight();
  if (W <= 0 || H <= 0)
    return TRect{};
  // Proportional alone only shrinks a picture that is too large; together with Stretch it also
  // enlarges a small one.
  if (FStretch || (FProportional && (W > CW || H > CH))) {
    // The shapes are compared by cross products, in 64 bits against overflow. A 200 x 100 picture
    // in a 100 x 100 client takes the width and becomes 100 x 50.
    if (FProportional) {
      // The largest size of the picture's proportions that fits.
      if (std::int64_t(CW) * H > std::int64_t(CH) * W) {
        W = int(std::int64_t(W) * CH / H);
        H = CH;
      } else {
        H = int(std::int64_t(H) * CW / W);
        W = CW;
      }
    } else {
      W = CW;
      H = CH;
    }
  }
  // Negative when an unscaled picture is larger than the control, which then shows its middle: 200
  // wide in 100 starts at -50.
  const int X = FCenter ? (CW - W) / 2 : 0;
  const int Y = FCenter ? (CH - H) / 2 : 0;
  return TRect{X, Y, X + W, Y + H};
}

void TImage::Paint()
{
  const TGraphic *G = FPicture.Graphic();
  if (!G || G->Empty())
    return;
  Canvas().StretchDraw(DestRect(), *G);
}

// --- TShape -------------------------------------------------------------------

TShape::TShape(TComponent *AOwner) : TCustomControl(AOwner)
{
  SetControlStyle(ControlStyle().Include(csOpaque));
  Handle()->setAttribute(Qt::WA_OpaquePaintEvent, false);
  SetBounds(0, 0, 65, 65);
  FPen.OnChange = [this](TObject *) { Invalidate(); };
  FBrush.OnChange = [this](TObject *) { Invalidate(); };
}

TShape::~TShape()
{
  Destroying();
}

void TShape::SetShape(TShapeType Value)
{
  FShape = Value;
  Invalidate();
}

void TShape::Paint()
{
  TCanvas &C = Canvas();
  C.Pen().Assign(FPen);
  C.Brush().Assign(FBrush);
  // The pen's middle runs inside the bounds.
  const int PenWidth = FPen.Width();
  // With a pen of 3 in a 65 x 65 control X and Y are 1 and W and H 63. A pen of 0 would give 66,
  // so the step below takes one off and the outline matches that of a pen of 1.
  int X = PenWidth / 2, Y = X;
  int W = Width() - PenWidth + 1, H = Height() - PenWidth + 1;
  if (PenWidth == 0) {
    --W;
    --H;
  }
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    // The largest square that fits, centred: W 100 and H 60 give a side of 60, moved 20 to the
    // right.
    const int S = std::min(W, H);
    X += (W - S) / 2;
    Y += (H - S) / 2;
    W = H = S;
  }
  switch (FShape) {
  case stRectangle:
  case stSquare:
    C.Rectangle(X, Y, X + W, Y + H);
    break;
  case stRoundRect:
  case stRoundSquare:
    C.RoundRect(X, Y, X + W, Y + H, std::min(W, H) / 4, std::min(W, H) / 4);
    break;
  case stEllipse:
  case stCircle:
    C.Ellipse(X, Y, X + W, Y + H);
    break;
  }
}

} // namespace nv
