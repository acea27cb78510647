/*
 * Gives the drop-down editors their frame, their default mouse behaviour and their scaling. The
 * base CloseUp just raises OnCloseUp, so hiding the window is up to the handler.
 */
#include "components/grids/KaPopupWindow.h"

#include "platform/rtl/Numeric.h"

namespace nv {

TKaPopupWindow::TKaPopupWindow(TWinControl *AOwner) : TCustomControl(AOwner), FOwnerControl(AOwner)
{
  SetVisible(false);
  SetDropDownWindow(true);
}

TKaPopupWindow::~TKaPopupWindow()
{
  Destroying();
}

void TKaPopupWindow::CloseUp(bool Accept)
{
  if (OnCloseUp)
    OnCloseUp(this, Accept);
}

void TKaPopupWindow::InvalidateOwner()
{
  if (FOwnerControl)
    FOwnerControl->Repaint();
}

void TKaPopupWindow::Paint()
{
  TCanvas &C = Canvas();
  C.Brush().SetStyle(bsClear);
  C.Pen().SetColor(clBlack);
  C.Rectangle(ClientRect());
}

void TKaPopupWindow::AdjustClientRect(TRect &Rect) const
{
  Rect = TRect{Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1};
}

void TKaPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft)
    return;
  // An installed handler replaces the default closing entirely, so it has to call CloseUp itself
  // when the release should end the drop-down.
  if (OnPopupMouseUp)
    OnPopupMouseUp(this, Button, Shift, X, Y);
  else
    CloseUp(ClientRect().Contains(TPoint{X, Y}));
}

void ScaleForScreen(TControl &Control, int PixelsPerInch)
{
  if (PixelsPerInch == 96 || PixelsPerInch <= 0)
    return;
  auto Scale = [PixelsPerInch](int V) { return MulDiv(V, PixelsPerInch, 96); };
  Control.SetBounds(Scale(Control.Left()), Scale(Control.Top()), Scale(Control.Width()),
                    Scale(Control.Height()));
  Control.Font().SetHeight(Scale(Control.Font().Height()));
  // Children are scaled by the same factor. The function works on current sizes, so a second call
  // adds up: at 120 a width of 80 becomes 100, then 125.
  if (auto *Win = dynamic_cast<TWinControl *>(&Control))
    for (int I = 0; I < Win->ControlCount(); ++I)
      ScaleForScreen(*Win->Controls(I), PixelsPerInch);
}

} // namespace nv
