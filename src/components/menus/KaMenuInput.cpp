// Input in the window of an item's children: hover and press looks, the hot
// item, keys, clicks and the opening and closing of sub-menus.
#include "components/menus/KaMenuItem.h"

#include "components/menus/KaContextMenu.h"
#include "components/menus/KaMenu.h"
#include "components/menus/KaMenuPlacement.h"
#include "components/menus/KaSubMenu.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Input.h"

#include <memory>

namespace nv {

// Tests one axis only: X in a horizontal row, the scrolled Y in a vertical list, so a point beside
// an item still hits it. Ranges exclude their far edge, so items that touch never both match. Null
// when no shown item is hit.
TKaMenuItem *TKaMenuItem::ItemAt(int X, int Y) const
{
  const int Scrolled = Y + (FWindow ? FWindow->ScrollPos() : 0);
  const bool Horizontal = FOrientation == ioHorizontal;
  for (TKaMenuItem *C : FItems) {
    if (!C->ItemShown())
      continue;
    const TRect &R = C->FItemRect;
    if (Horizontal ? X >= R.Left && X < R.Right : Scrolled >= R.Top && Scrolled < R.Bottom)
      return C;
  }
  return nullptr;
}

// Beyond the right edge less the offset and the arrow part, a split item's
// arrow part is under the point.
static bool OnArrowPart(const TKaMenuItem &Parent, const TKaMenuItem &Child, int X)
{
  return SplitKind(Child.Kind()) &&
         X > Child.ItemRect().Right - Parent.Offset() - TKaMenuItem::ArrowWidth;
}

// Items of a kind that is not split get the plain states wherever the point lies.
TKaItemState TKaMenuItem::PointState(const TKaMenuItem &Child, int X, bool Pressed) const
{
  if (OnArrowPart(*this, Child, X))
    return Pressed ? stArrowPressed : stArrowHover;
  return Pressed ? stPressed : stHover;
}

void TKaMenuItem::HoverAt(TShiftState Shift, int X, int Y)
{
  if (FMenu)
    FMenu->SetJustOpened(false);
  TKaMenuItem *C = ItemAt(X, Y);
  if (C) {
    if (C->FKind == ikUpDown) {
      const int Scrolled = Y + (FWindow ? FWindow->ScrollPos() : 0);
      // For an item from 10 to 30 the middle is 20: a scrolled Y of 19 gives half 0, and 20 gives
      // half 1. The repaint is spared while the half stays the same.
      const int Half = Scrolled >= (C->FItemRect.Top + C->FItemRect.Bottom) / 2 ? 1 : 0;
      if (Half != C->FUpDownHalf) {
        C->FUpDownHalf = Half;
        C->RepaintItem();
      }
    }
    C->SetState(PointState(*C, X, Shift.Contains(ssLeft)));
    if (FMenuStyle == msToolbar && FWindow && C->FShowHint) {
      FWindow->WindowControl().SetHint(C->FCaption);
      // FHotItem is still the previous item here, because SetHotItem runs last. The hint therefore
      // restarts on entering an item, not on each move within it.
      if (C != FHotItem) {
        Application().CancelHint();
        Application().ActivateHint(CursorPos());
      }
    }
    // For this one item the tick is renewed on each move, where others renew it only on becoming
    // hot.
    if (C->Name() == "MITmpSymbols")
      MenuShared().HoverTick = MenuTicks();
  }
  SetHotItem(C);
}

void TKaMenuItem::MouseDown(TMouseButton, TShiftState, int X, int Y)
{
  TKaMenuItem *C = ItemAt(X, Y);
  if (C) {
    if (C->FKind == ikUpDown) {
      const int Scrolled = Y + (FWindow ? FWindow->ScrollPos() : 0);
      C->FUpDownHalf = Scrolled >= (C->FItemRect.Top + C->FItemRect.Bottom) / 2 ? 1 : 0;
    }
    C->SetState(PointState(*C, X, true));
  }
  // MouseUp acts only when this is set, so a release whose press happened elsewhere does nothing.
  FButtonDown = true;
  SetHotItem(C);
}

void TKaMenuItem::SetHotItem(TKaMenuItem *Item)
{
  // An item that cannot be selected leaves the old one hot; only a null clears it.
  if (Item == FHotItem || (Item && !Item->ItemSelectable()))
    return;
  TKaMenuItem *Old = FHotItem;
  FHotItem = Item;
  if (Old) {
    // The item the mouse left no longer shows its hover image.
    Old->FState = stNormal;
    Old->RepaintItem();
  }
  if (Item)
    Item->RepaintItem();
  TKaMenuShared &S = MenuShared();
  // Clearing the hot item records this parent as the one left, while PendingItem keeps its last
  // value. The tick restarts the hover timing in both cases.
  S.LeftParent = Item ? nullptr : this;
  S.HoverTick = MenuTicks();
  if (Item)
    S.PendingItem = Item;
}

void TKaMenuItem::MouseLeft()
{
  // While a sub-menu is open its item stays hot, so the path to that sub-menu remains visible. The
  // fields are set directly because SetHotItem would name this parent in LeftParent, which has to
  // end up null here.
  if (!FOpenItem && FHotItem) {
    TKaMenuItem *Old = FHotItem;
    FHotItem = nullptr;
    Old->FState = stNormal;
    Old->RepaintItem();
  }
  MenuShared().LeftParent = nullptr;
}

void TKaMenuItem::SelectNext()
{
  const int Count = GetCount();
  // Starts after the hot item, or at the first when none is hot. There is no wrap-around: with
  // nothing selectable further on, the selection stays where it is.
  const int From = FHotItem ? FHotItem->IndexInParent() + 1 : 0;
  for (int I = From; I < Count; ++I)
    if (FItems[std::size_t(I)]->ItemSelectable()) {
      SetHotItem(FItems[std::size_t(I)]);
      return;
    }
}

void TKaMenuItem::SelectPrevious()
{
  // With nothing hot the search begins at the last item.
  const int From = FHotItem ? FHotItem->IndexInParent() - 1 : GetCount() - 1;
  for (int I = From; I >= 0; --I)
    if (FItems[std::size_t(I)]->ItemSelectable()) {
      SetHotItem(FItems[std::size_t(I)]);
      return;
    }
}

// Answers whether the key was used. Arrows along the row or list move the selection; across it,
// Down or Right opens a sub-menu and Up or Left closes this one, depending on orientation.
bool TKaMenuItem::KeyDown(std::uint16_t Key)
{
  const bool Horizontal = FOrientation == ioHorizontal;
  switch (Key) {
  case VK_RETURN:
    // The command may free this item, so nothing of it is touched after Click.
    if (FHotItem)
      FHotItem->Click();
    return true;
  case VK_HOME:
  case VK_END: {
    TKaMenuItem *Found = nullptr;
    // Home keeps the first selectable item found; End lets each later one replace it and ends with
    // the last.
    for (TKaMenuItem *C : FItems)
      if (C->ItemSelectable() && (!Found || Key == VK_END))
        Found = C;
    if (Found)
      SetHotItem(Found);
    return true;
  }
  case VK_ESCAPE:
    CloseSubmenu();
    return true;
  case VK_LEFT:
    Horizontal ? SelectPrevious() : CloseSubmenu();
    return true;
  case VK_RIGHT:
    Horizontal ? SelectNext() : OpenSubmenuByKey();
    return true;
  case VK_UP:
    Horizontal ? CloseSubmenu() : SelectPrevious();
    return true;
  case VK_DOWN:
    Horizontal ? OpenSubmenuByKey() : SelectNext();
    return true;
  default:
    return false;
  }
}

void TKaMenuItem::Click()
{
  if (FCheckGuard)
    return;
  // Menu and the alive flag are copied first, because closing the menu or running a command may
  // free this item. The shared flag can still be read afterwards.
  TKaMenuOwner *Menu = FMenu;
  const std::shared_ptr<bool> Alive = FAlive;
  // An item without visible children ends the whole menu, from the root down; one with children
  // leaves it open.
  if (!HasVisibleChildren())
    Root()->CloseMenu();
  if (FKind == ikCheckBox) {
    // With a TCustomAction linked, the action takes the new checked state in place of the item.
    if (auto *A = dynamic_cast<TCustomAction *>(Action()))
      A->SetChecked(!FChecked);
    else
      SetChecked(!FChecked);
  }
  auto *Bar = dynamic_cast<TKaMenu *>(Menu);
  TBasicAction *Linked = Action();
  // The focus goes back before the command runs, so the command finds the user's former control
  // active.
  if ((OnClick || Linked) && Bar)
    Bar->RestoreFocus();
  if (!*Alive)
    return;
  if (OnClick) {
    const TNotifyEvent Handler = OnClick; // the handler may free the item
    Handler(this);
  } else if (Linked && !ComponentState().Contains(csDesigning)) {
    FActionLink->Execute();
  } else if (Bar) {
    // With no command to run, a click on a bar's item puts the bar in open mode. This also
    // restores the mode that MouseUp switched off just before.
    Bar->SetOpenMode(true);
    StartMenuTimer(Bar);
  }
}

void TKaMenuItem::PlaceSubmenu(TKaSubMenu &Submenu, TKaMenuItem &Hot)
{
  const TSize Size{Submenu.Width(), Submenu.Height()};
  // The local variable hides the function of the same name even in its own initializer, so the
  // call must be qualified.
  const TSize Screen{nv::Screen().Width(), nv::Screen().Height()};
  TPoint At;
  if (FOrientation == ioHorizontal) {
    const TRect &R = Hot.FItemRect;
    const TPoint TopLeft = FWindow->ContentToScreen(TPoint{R.Left, R.Top});
    const TRect OnScreen{TopLeft.X, TopLeft.Y, TopLeft.X + R.Width(), TopLeft.Y + R.Height()};
    At = PlaceBelowItem(OnScreen, Size, Screen);
  } else {
    // A vertical menu's child goes beside the whole window, level with the item's top after
    // scrolling, not beside the item's rectangle.
    TCustomControl &Win = FWindow->WindowControl();
    const TPoint Origin = Win.ClientToScreen(TPoint{0, 0});
    const TRect Parent{Origin.X, Origin.Y, Origin.X + Win.Width(), Origin.Y + Win.Height()};
    const int ItemTop = FWindow->ContentToScreen(TPoint{0, Hot.FItemRect.Top}).Y;
    At = PlaceBesideMenu(Parent, ItemTop, FOffset, Size, Screen);
  }
  Submenu.ShowAt(At.X, At.Y);
}

void TKaMenuItem::OpenSubmenu()
{
  // Also covers the case where nothing is open and nothing is hot.
  if (FOpenItem == FHotItem)
    return;
  if (FOpenItem) {
    FOpenItem->CloseSubmenu();
    FOpenItem = nullptr;
  }
  TKaMenuItem *Hot = FHotItem;
  // Only buttons and split kinds with visible children open; for others the previous sub-menu has
  // still been closed above.
  if (!Hot || !FWindow || !(Hot->FKind == ikButton || SplitKind(Hot->FKind)) ||
      !Hot->HasVisibleChildren())
    return;
  auto *Submenu = new TKaSubMenu();
  Submenu->SetItem(Hot);
  try {
    PlaceSubmenu(*Submenu, *Hot);
  } catch (...) {
    Submenu->CloseWindow();
    throw;
  }
  // Set only once the window is showing, so a failed placement leaves no item marked as open.
  FOpenItem = Hot;
  MenuShared().HoverTick = MenuTicks();
}

// Opened by a key, a sub-menu comes with its first entry selected, so that
// the next key (Return, Down) acts inside it; hovering opens it unselected.
void TKaMenuItem::OpenSubmenuByKey()
{
  OpenSubmenu();
  // Checks that the hot item really opened, and leaves alone a selection it already has.
  if (FOpenItem && FOpenItem == FHotItem && !FOpenItem->FHotItem)
    FOpenItem->SelectNext();
}

void TKaMenuItem::CloseSubmenu()
{
  // A root has no parent. A context menu's root still owns a popup window to close, while a bar's
  // root has none and returns here.
  const bool ContextRoot = !FParent && InContextMenu();
  if (!ContextRoot && (!FParent || !FWindow))
    return;
  if (FHotItem) {
    FHotItem->FState = stNormal;
    FHotItem = nullptr;
  }
  MenuShared().PendingItem = nullptr;
  // Nested sub-menus close with this one, deepest first.
  if (FOpenItem)
    FOpenItem->CloseSubmenu();
  // Repeated here because the child's own call returns early, without clearing this, when it has
  // no window.
  FOpenItem = nullptr;
  if (FWindow && FWindow->IsPopup())
    FWindow->CloseWindow();
  // A context root keeps FWindow here; other items let go of their window and cease to be their
  // parent's open item.
  if (FParent) {
    FWindow = nullptr;
    if (FParent->FOpenItem == this)
      FParent->FOpenItem = nullptr;
  }
}

void TKaMenuItem::CloseMenu()
{
  // Stopped first, so no tick opens a sub-menu while the menu is being taken down.
  StopMenuTimer();
  auto *Bar = dynamic_cast<TKaMenu *>(FMenu);
  if (Bar) {
    Bar->SetOpenMode(false);
    if (FHotItem) {
      TKaMenuItem *Old = FHotItem;
      FHotItem = nullptr;
      Old->FState = stNormal;
      Old->RepaintItem();
    }
  }
  if (FMenu && FMenu->IsContextMenu())
    FMenu->SetMenuOpen(false);
  if (FOpenItem)
    FOpenItem->CloseSubmenu();
  // On a context menu's root this closes the popup itself; a bar stays on screen and loses only
  // its sub-menus.
  if (FMenu && FMenu->IsContextMenu())
    CloseSubmenu();
}

void TKaMenuItem::MouseUp(TMouseButton, int X, int Y)
{
  if (!FButtonDown)
    return;
  FButtonDown = false;
  TKaMenuItem *C = ItemAt(X, Y);
  // The click may free C, so the item is looked up again at the end by caption, or by name when it
  // has no caption.
  const std::string Remembered =
      C ? (C->FCaption.empty() ? C->Name() : C->FCaption) : std::string();
  // Closing the menu for a command puts the item back to normal; the
  // release still knows how it was pressed.
  const TKaItemState Pressed = C ? C->FState : stNormal;
  const bool IsRoot = !FParent;
  const std::shared_ptr<bool> Alive = FAlive;
  TKaMenuShared &S = MenuShared();
  if (auto *Bar = dynamic_cast<TKaMenu *>(FMenu)) {
    // Open mode ends with each release on the bar; Click or the branch below switches it back on
    // when a sub-menu is to stay.
    if (IsRoot) {
      StopMenuTimer();
      Bar->SetOpenMode(false);
    }
    if (FOpenItem != FHotItem) {
      // A split item with a handler, pressed on its main part, runs its command without opening
      // its sub-menu.
      const bool MainPartCommand = C && C->OnClick && SplitKind(C->FKind) && C->FState == stPressed;
      if (!MainPartCommand)
        OpenSubmenu();
      // A release on the arrow of an ikDropDown item only opens the sub-menu; other items are
      // clicked as well.
      const bool DropArrow = C && C->FKind == ikDropDown && OnArrowPart(*this, *C, X);
      if (FHotItem && C && !DropArrow)
        FHotItem->Click();
      if (!*Alive)
        return;
      Bar->SetTimerOpened(nullptr);
    } else if (IsRoot && FOpenItem) {
      // The sub-menu of this item is already open. If hovering opened it, the click confirms it
      // and it stays; if a click did, this one closes it.
      if (Bar->TimerOpened() == FOpenItem) {
        Bar->SetOpenMode(true);
        StartMenuTimer(Bar);
      } else {
        FOpenItem->CloseSubmenu();
        S.HoverTick = MenuTicks();
      }
    }
  } else if (auto *Context = dynamic_cast<TKaContextMenu *>(FMenu)) {
    if (IsRoot) {
      StopMenuTimer();
      Context->SetMenuOpen(false);
    }
    if (FOpenItem != FHotItem) {
      const bool MainPartCommand = C && C->OnClick && SplitKind(C->FKind) && C->FState == stPressed;
      if (MainPartCommand) {
        // The popup closes before the command, as no sub-menu is wanted.
        if (FWindow && FWindow->IsPopup())
          FWindow->CloseWindow();
      } else {
        OpenSubmenu();
      }
      // Here the arrow part of each split kind is exempt from the click, not just that of
      // ikDropDown.
      if (C && !OnArrowPart(*this, *C, X))
        C->Click();
      if (!*Alive)
        return;
      S.ContextOpenedItem = nullptr;
    } else if (IsRoot && FOpenItem) {
      if (FOpenItem == S.ContextOpenedItem) {
        StartMenuTimer(Context);
        Context->SetMenuOpen(true);
      } else {
        FOpenItem->CloseSubmenu();
        S.HoverTick = MenuTicks();
      }
    }
  }
  if (!*Alive)
    return;
  TKaMenuItem *Found = Remembered.empty() ? nullptr : Find(Remembered);
  if (!Found)
    return;
  // C is only compared as an address, since it may be gone. When the lookup finds the same item,
  // the state saved before the click is used.
  const TKaItemState Was = Found == C ? Pressed : Found->FState;
  if (OnArrowPart(*this, *Found, X)) {
    // The drop-down handler needs both press and release on the arrow: a press on the main part
    // leaves stPressed and does not call it.
    if (Was == stArrowPressed && Found->OnDropDownClick) {
      const std::shared_ptr<bool> FoundAlive = Found->FAlive;
      const TNotifyEvent Handler = Found->OnDropDownClick;
      Handler(Found);
      if (!*FoundAlive)
        return;
    }
    Found->SetState(stArrowHover);
  } else {
    Found->SetState(stHover);
  }
}

} // namespace nv
