// The pop-up list of lines picked from the top.
#include "components/menus/KaPopupMenu.h"

#include "platform/graphics/FrameControls.h"
#include "platform/graphics/TextMeasure.h"

#include <algorithm>

namespace nv {

namespace {

// Shows the filled list at a screen point and lets the pointer choose a range of lines from the
// top. ItemsChanged holds FSelected at -1 while the list is empty and starts it at 0 with the
// first line; MouseMove then moves it, Paint highlights rows 0 to FSelected, and MouseUp reports
// the row under the pointer. RowHeight is the common measure for sizing, painting and hit-testing,
// so the three have to go on using it. Lines and handlers must be set before Popup, which fixes
// the height.
constexpr TColor SelectedRows = 0xB59284;
constexpr int ListWidth = 200;

} // namespace

TKaPopupMenu::TKaPopupMenu(TComponent *AOwner) : TPopupWindow(AOwner)
{
  SetColor(clWindow);
  Font().SetColor(clBlack);
  SetBounds(0, 0, ListWidth, 0);
  FItems.OnChange = [this](TObject *) { ItemsChanged(); };
}

TKaPopupMenu::~TKaPopupMenu()
{
  // Detached first, so that nothing the list raises while it is destroyed calls into a window
  // already half gone.
  FItems.OnChange = nullptr;
}

void TKaPopupMenu::ItemsChanged()
{
  if (FItems.Count() == 0)
    FSelected = -1;
  else if (FSelected < 0)
    FSelected = 0;
  Invalidate();
}

int TKaPopupMenu::RowHeight() const
{
  return std::max(TextExtent(Font(), "W").cy, 1);
}

int TKaPopupMenu::RowAt(int Y) const
{
  const int Row = Y / RowHeight();
  return Row < FItems.Count() ? Row : -1;
}

void TKaPopupMenu::Popup(int X, int Y)
{
  if (FItems.Count() == 0 && !OnGetMessage)
    return;
  const int H = RowHeight();
  const int Lines = FItems.Count() * H;
  // Three lines of 16 pixels give 48 + 4 = 52, or 48 + 16 + 20 = 84 with a footer, of which Paint
  // takes H + 9 = 25 at the bottom.
  SetBounds(X, Y, Width(), OnGetMessage ? Lines + H + 20 : Lines + 4);
  Show();
  BringToFront();
  TakeKeyboard();
}

void TKaPopupMenu::CloseList()
{
  Hide();
  Release();
}

void TKaPopupMenu::Paint()
{
  TCanvas &C = Canvas();
  C.Font().Assign(Font());
  const TRect R = ClientRect();
  const int H = RowHeight();
  int RowsBottom = R.Bottom;
  if (OnGetMessage) {
    std::string Text;
    OnGetMessage(this, Text);
    C.Brush().SetColor(clBtnFace);
    C.FillRect(TRect{R.Left, R.Bottom - H - 9, R.Right, R.Bottom});
    TRect Edge{R.Left + 2, R.Bottom - H - 6, R.Right - 2, R.Bottom - 2};
    DrawEdge(C, Edge, TEdge::Sunken, true);
    C.Brush().SetStyle(bsClear);
    C.TextOut((R.Right + R.Left - C.TextWidth(Text) - 4) / 2, R.Bottom - H - 4, Text);
    RowsBottom = R.Bottom - H - 9;
  }
  const TRect Rows{R.Left, R.Top, R.Right, RowsBottom};
  C.Brush().SetColor(Color());
  C.FillRect(Rows);
  if (FSelected >= 0) {
    C.Brush().SetColor(SelectedRows);
    C.FillRect(TRect{R.Left, R.Top, R.Right, std::min(R.Top + (FSelected + 1) * H, RowsBottom)});
  }
  C.Brush().SetStyle(bsClear);
  for (int I = 0; I < FItems.Count(); ++I) {
    C.Font().SetColor(I <= FSelected ? clWhite : Font().Color());
    C.TextOut(R.Left + 2, R.Top + I * H, FItems.Strings(I));
  }
}

void TKaPopupMenu::MouseMove(TShiftState Shift, int X, int Y)
{
  TPopupWindow::MouseMove(Shift, X, Y);
  const int Row = RowAt(Y);
  if (Row >= 0 && Row != FSelected) {
    FSelected = Row;
    Invalidate();
  }
}

void TKaPopupMenu::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TPopupWindow::MouseDown(Button, Shift, X, Y);
  if ((Button == mbLeft || Button == mbRight) && RowAt(Y) < 0)
    CloseList();
}

void TKaPopupMenu::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TPopupWindow::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft && Button != mbRight)
    return;
  // Closed first: the command may take its time or fail.
  CloseList();
  // Members are still read after CloseList, so Release must not free the window on the spot.
  const int Row = RowAt(Y);
  if (Button == mbLeft && Row >= 0 && OnClick)
    OnClick(this, Row);
}

void TKaPopupMenu::KeyboardLost()
{
  CloseList();
}

} // namespace nv
