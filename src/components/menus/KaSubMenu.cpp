// The drop-down window of an item's children.
#include "components/menus/KaSubMenu.h"

#include "components/menus/KaContextMenu.h"
#include "components/menus/KaMenu.h"
#include "platform/gui/ScrollBar.h"

#include <algorithm>

namespace nv {

// Shows one item's children in a framed window and passes painting, mouse and keys on to that
// item, which does the layout and holds the logic. The order is SetItem, ShowAt, input,
// CloseWindow. Content coordinates start inside the frame, and ScrollPos shifts them for painting
// and for conversion to the screen. FItem is the state the rest hangs on: CloseWindow clears it
// and leaves the freeing to Release, so code that has called into the item must test FItem again
// before using it.
TKaSubMenu::TKaSubMenu() : TPopupWindow(nullptr)
{
  SetColor(clWhite);
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents});
  FScrollBar = new TScrollBar(this);
  FScrollBar->SetKind(sbVertical);
  FScrollBar->SetVisible(false);
  FScrollBar->SetLargeChange(100);
  FScrollBar->SetSmallChange(24);
  FScrollBar->SetParent(this);
  FScrollBar->OnChange = [this](TObject *) { Repaint(); };
}

TKaSubMenu::~TKaSubMenu()
{
  // Has work to do when the window is destroyed without CloseWindow, which would have left FItem
  // null; the item and the context menu must not keep a pointer to it.
  if (FItem && FItem->Window() == this)
    FItem->SetWindow(nullptr);
  if (FItem)
    if (auto *Context = dynamic_cast<TKaContextMenu *>(FItem->Menu()))
      Context->SubmenuGone(this);
}

bool TKaSubMenu::InContextMenu() const
{
  return FItem && FItem->Menu() && FItem->Menu()->IsContextMenu();
}

void TKaSubMenu::SetItem(TKaMenuItem *Value)
{
  FItem = Value;
  if (!Value)
    return;
  // The item has to know its window before the layout, since the layout sets this window's size.
  Value->SetWindow(this);
  Value->LayoutMenuItems();
  FScrollBar->SetSmallChange(std::max(Value->ButtonHeight(), 1));
}

void TKaSubMenu::ShowAt(int X, int Y)
{
  // The handler runs before Width and Height are read, so a size it changes is the one used.
  if (FItem && FItem->OnMenuShow)
    FItem->OnMenuShow(FItem);
  SetBounds(std::max(X, 0), std::max(Y, 0), Width(), Height());
  Show();
  BringToFront();
}

void TKaSubMenu::CloseWindow()
{
  if (FClosing)
    return;
  // Set before Hide, as hiding can take the keyboard away and KeyboardLost would then start
  // closing the menu a second time.
  FClosing = true;
  Hide();
  if (FItem) {
    if (FItem->Window() == this)
      FItem->SetWindow(nullptr);
    if (auto *Context = dynamic_cast<TKaContextMenu *>(FItem->Menu()))
      Context->SubmenuGone(this);
  }
  FItem = nullptr;
  Release();
}

TSize TKaSubMenu::ContentClientSize() const
{
  return TSize{std::max(Width() - 2 * Frame, 0), std::max(Height() - 2 * Frame, 0)};
}

int TKaSubMenu::ScrollPos() const
{
  if (!FScrollBar->Visible())
    return 0;
  // With Max 300 and a page of 100 the content scrolls to 200 at most, so a position of 250 counts
  // as 200.
  return std::clamp(FScrollBar->Position(), 0,
                    std::max(FScrollBar->Max() - FScrollBar->PageSize(), 0));
}

int TKaSubMenu::ScrollBarWidth() const
{
  return FScrollBar->Visible() ? ScrollBarSize : 0;
}

TPoint TKaSubMenu::ContentToScreen(TPoint P) const
{
  return ClientToScreen(TPoint{P.X + Frame, P.Y + Frame - ScrollPos()});
}

void TKaSubMenu::InvalidateContent(const TRect &Rect)
{
  const int Dy = Frame - ScrollPos();
  InvalidateRect(TRect{Rect.Left + Frame, Rect.Top + Dy, Rect.Right + Frame, Rect.Bottom + Dy});
}

void TKaSubMenu::FitContent(int Width, int Height, int ScrollMax, int PageSize)
{
  SetBounds(Left(), Top(), Width, Height);
  if (ScrollMax > 0) {
    // The page size of the last fit may exceed the new maximum, so it is taken out while the range
    // is set and put back after it.
    FScrollBar->SetPageSize(0);
    FScrollBar->SetParams(std::min(FScrollBar->Position(), ScrollMax), 0, ScrollMax);
    FScrollBar->SetPageSize(PageSize);
    FScrollBar->SetBounds(Width - Frame - ScrollBarSize, Frame, ScrollBarSize, Height - 2 * Frame);
    FScrollBar->SetVisible(true);
  } else {
    FScrollBar->SetVisible(false);
    FScrollBar->SetPosition(0);
  }
}

void TKaSubMenu::Paint()
{
  TCanvas &C = Canvas();
  C.Pen().SetColor(clGray);
  C.Brush().SetStyle(bsClear);
  C.Rectangle(0, 0, Width(), Height());
  if (!FItem)
    return;
  const int Saved = C.SaveDC();
  // The clip is given in window coordinates and so comes before the origin is moved into the
  // content.
  C.IntersectClipRect(Frame, Frame, Width() - Frame, Height() - Frame);
  C.SetViewportOrgEx(Frame, Frame - ScrollPos());
  FItem->DrawItems(C, ContentClientSize());
  C.RestoreDC(Saved);
}

void TKaSubMenu::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TPopupWindow::MouseDown(Button, Shift, X, Y);
  if (FItem)
    FItem->MouseDown(Button, Shift, X - Frame, Y - Frame);
}

void TKaSubMenu::MouseMove(TShiftState Shift, int X, int Y)
{
  TPopupWindow::MouseMove(Shift, X, Y);
  if (!FItem)
    return;
  FItem->HoverAt(Shift, X - Frame, Y - Frame);
  if (!FItem)
    return;
  if (auto *Bar = dynamic_cast<TKaMenu *>(FItem->Menu()))
    Bar->SetTimerOpened(nullptr);
  else
    MenuShared().ContextOpenedItem = nullptr;
}

void TKaSubMenu::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TPopupWindow::MouseUp(Button, Shift, X, Y);
  if (!FItem)
    return;
  try {
    FItem->MouseUp(Button, X - Frame, Y - Frame);
  } catch (...) {
    // A command that failed leaves no menu open behind the message that
    // tells why; the message itself is the application's to show.
    if (FItem)
      FItem->Root()->CloseMenu();
    throw;
  }
}

void TKaSubMenu::MouseEnter()
{
  TPopupWindow::MouseEnter();
  if (FItem && FItem->Menu())
    MenuEntered(*FItem->Menu());
}

void TKaSubMenu::MouseLeave()
{
  TPopupWindow::MouseLeave();
  if (FItem)
    FItem->MouseLeft();
}

TKaSubMenu *TKaSubMenu::OpenChildWindow() const
{
  if (!FItem || !FItem->OpenItem())
    return nullptr;
  return dynamic_cast<TKaSubMenu *>(FItem->OpenItem()->Window());
}

void TKaSubMenu::RouteKey(std::uint16_t &Key, TShiftState Shift)
{
  if (Key == 0)
    return;
  if (TKaSubMenu *Child = OpenChildWindow()) {
    Child->RouteKey(Key, Shift);
    return;
  }
  if (!FItem)
    return;
  // Read before KeyDown, which may close this window and clear FItem; the focus goes back once the
  // key has been handled.
  TKaMenuOwner *Menu = FItem->Menu();
  const bool ContextRoot = InContextMenu() && !FItem->Parent();
  const bool Escape = Key == VK_ESCAPE;
  if (FItem->KeyDown(Key))
    Key = 0;
  if (Escape && ContextRoot && Menu)
    Menu->RestoreFocus();
}

void TKaSubMenu::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
  TPopupWindow::KeyDown(Key, Shift);
  RouteKey(Key, Shift);
}

void TKaSubMenu::KeyboardLost()
{
  if (FClosing || !FItem)
    return;
  if (InContextMenu()) {
    FItem->CloseMenu();
    return;
  }
  // Kept in a local, because CloseSubmenu may clear FItem.
  TKaMenuOwner *Menu = FItem->Menu();
  FItem->CloseSubmenu();
  StopMenuTimer();
  if (Menu)
    Menu->SetMenuOpen(false);
}

} // namespace nv
