// The menu bar and toolbar control.
#include "components/menus/KaMenu.h"

#include "components/menus/KaSubMenu.h"
#include "platform/gui/Forms.h"

namespace nv {

TKaMenu::TKaMenu(TComponent *AOwner)
    : TCustomControl(AOwner), TKaMenuOwner(static_cast<TComponent &>(*this))
{
  // The bar itself is the root item's window, so hit tests, layout and drawing of the top-level
  // items work on this control.
  Item()->SetWindow(this);
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents});
  SetBounds(0, 0, 100, 60);
}

TKaMenu::~TKaMenu()
{
  MenuGoing();
}

void TKaMenu::SetName(const std::string &NewName)
{
  TCustomControl::SetName(NewName);
  NameRoot(Name());
}

void TKaMenu::Loaded()
{
  TCustomControl::Loaded();
  Item()->LayoutMenuItems();
}

void TKaMenu::Notification(TComponent *AComponent, TOperation Operation)
{
  TCustomControl::Notification(AComponent, Operation);
  OwnerNotification(AComponent, Operation);
}

void TKaMenu::SetImaging(bool Value)
{
  if (Value == FImaging)
    return;
  FImaging = Value;
  Invalidate();
}

void TKaMenu::ItemGone(TKaMenuItem *Gone)
{
  // Forgets an item that goes away, since TKaMenuItem::MouseUp compares this pointer with the open
  // item.
  if (FTimerOpened == Gone)
    FTimerOpened = nullptr;
}

bool TKaMenu::WantsDialogKey(std::uint16_t Key) const
{
  return Key == VK_RETURN || Key == VK_ESCAPE;
}

void TKaMenu::Paint()
{
  if (Item())
    Item()->DrawItems(Canvas(), TSize{ClientWidth(), ClientHeight()});
}

void TKaMenu::Resize()
{
  if (Item())
    Item()->LayoutMenuItems();
  TCustomControl::Resize();
}

// Null when no item is open, and also when the open item's window is not a TKaSubMenu.
TKaSubMenu *TKaMenu::OpenWindow() const
{
  TKaMenuItem *Open = Item() ? Item()->OpenItem() : nullptr;
  return Open ? dynamic_cast<TKaSubMenu *>(Open->Window()) : nullptr;
}

void TKaMenu::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Read before SetFocus below changes it. The bar itself is not recorded: on a second click it
  // already has the focus, and saving it would lose the control to return to.
  if (const TCustomForm *Form = GetParentForm(*this))
    if (TWinControl *Before = Form->ActiveControl(); Before != this)
      SetSavedFocus(Before);
  if (CanFocus())
    SetFocus();
  Item()->MouseDown(Button, Shift, X, Y);
}

void TKaMenu::MouseMove(TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseMove(Shift, X, Y);
  Item()->HoverAt(Shift, X, Y);
}

void TKaMenu::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // A command run from here may free the bar: nothing follows.
  Item()->MouseUp(Button, X, Y);
}

void TKaMenu::MouseEnter()
{
  TCustomControl::MouseEnter();
  MenuEntered(*this);
}

void TKaMenu::MouseLeave()
{
  TCustomControl::MouseLeave();
  Item()->MouseLeft();
}

void TKaMenu::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
  TCustomControl::KeyDown(Key, Shift);
  // Zero means the inherited handler has used the key up.
  if (Key == 0)
    return;
  // While a sub-menu shows, it gets the key and the bar's own items do not see it, whether or not
  // the sub-menu has a use for it.
  if (TKaSubMenu *Open = OpenWindow()) {
    Open->RouteKey(Key, Shift);
    Key = 0;
    return;
  }
  // Noted now because Key is zeroed once the item handles it. On a bar's root, Item()->KeyDown
  // closes nothing for Escape, since CloseSubmenu returns early without a parent; the block below
  // does the work.
  const bool Escape = Key == VK_ESCAPE;
  if (Item()->KeyDown(Key))
    Key = 0;
  if (Escape && SavedFocus()) {
    StopMenuTimer();
    if (Item()->OpenItem())
      Item()->OpenItem()->CloseSubmenu();
    for (int I = 0; I < Item()->GetCount(); ++I)
      Item()->GetItem(I)->SetState(stNormal);
    Item()->SetHotItem(nullptr);
    RestoreFocus();
  }
}

void TKaMenu::CloseOpenItem()
{
  if (Item() && Item()->OpenItem())
    Item()->CloseMenu();
}

void TKaMenu::DoExit()
{
  TCustomControl::DoExit();
  // The focus goes where the user put it; the open menu closes.
  CloseOpenItem();
}

void TKaMenu::CancelMode(TControl *Sender)
{
  TCustomControl::CancelMode(Sender);
  // A cancel sent by the bar itself leaves its menu open. With nothing open the focus is left
  // alone too.
  if (Sender == this || !Item() || !Item()->OpenItem())
    return;
  Item()->CloseMenu();
  Item()->SetHotItem(nullptr);
  RestoreFocus();
}

void TKaMenu::TimerTick()
{
  // Passes an interval of 0 where the context menu passes TickInterval(), and remembers the opened
  // item for each bar separately.
  MenuHoverTick(*this, 0, FTimerOpened);
}

} // namespace nv
