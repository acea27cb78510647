// The owner of an item tree and the menus' shared timer.
#include "components/menus/KaMenuOwner.h"

#include "platform/gui/Application.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Timer.h"

namespace nv {

TKaMenuOwner::TKaMenuOwner(TComponent &Self)
    : FSelf(Self), FItem(std::make_unique<TKaMenuItem>(nullptr))
{
  FItem->SetMenuOfTree(this);
  // The callback captures this, so MenuGoing has to take the link off the image list before the
  // owner goes.
  FImagesLink.OnChange = [this](TObject *) { FItem->InvalidateChildren(); };
}

TKaMenuOwner::~TKaMenuOwner()
{
  // A derived class can call MenuGoing earlier, while its own overrides still work; this second
  // call then returns at once because FItem is null.
  MenuGoing();
}

void TKaMenuOwner::MenuGoing()
{
  if (!FItem)
    return;
  // The sub-menus close first, while the tree and its link to this menu are still whole.
  FItem->CloseMenu();
  TKaMenuShared &S = MenuShared();
  // The shared state outlives each menu, so a pointer left here would dangle.
  if (S.LastMenu == this)
    S.LastMenu = nullptr;
  // Another menu may own the timer by now; its ticks must go on.
  if (S.TimerHandler == this) {
    StopMenuTimer();
    S.TimerHandler = nullptr;
  }
  FItem->SetMenuOfTree(nullptr);
  FItem.reset();
  if (FImages)
    FImages->UnRegisterChanges(&FImagesLink);
  FImages = nullptr;
}

void TKaMenuOwner::NameRoot(const std::string &MenuName)
{
  // "File" gives "FileItem"; an empty name stays empty and does not become a bare "Item".
  FItem->SetName(MenuName.empty() ? std::string() : MenuName + "Item");
}

void TKaMenuOwner::SetImages(TCustomImageList *Value)
{
  if (!ReplaceImageList(FImages, Value, FImagesLink, FSelf))
    return;
  // Layout comes before the repaint because item widths depend on whether an item has an image.
  FItem->LayoutMenuItems();
  FItem->InvalidateChildren();
}

void TKaMenuOwner::SetSavedFocus(TWinControl *Value)
{
  // The menu itself is refused and the earlier value kept, so RestoreFocus cannot hand the focus
  // back to the menu.
  if (Value == &FSelf)
    return;
  FSavedFocus = Value;
  if (Value)
    FSelf.FreeNotification(Value);
}

void TKaMenuOwner::RestoreFocus()
{
  if (FSavedFocus && FSavedFocus->CanFocus())
    FSavedFocus->SetFocus();
}

bool TKaMenuOwner::Loading() const
{
  return FSelf.IsLoading();
}

void TKaMenuOwner::OwnerNotification(TComponent *AComponent, TOperation Operation)
{
  if (Operation != opRemove)
    return;
  if (AComponent == FImages) {
    FImages = nullptr;
    // A notification can still arrive after MenuGoing has released the root.
    if (FItem)
      FItem->InvalidateChildren();
  }
  if (AComponent == FSavedFocus)
    FSavedFocus = nullptr;
}

// --- Shared state and timer --------------------------------------------------

TKaMenuShared &MenuShared()
{
  // Built on the first call, so it does not depend on the order in which other static objects are
  // set up.
  static TKaMenuShared Shared;
  return Shared;
}

namespace {

TTimer &MenuTimer()
{
  static const std::unique_ptr<TTimer> Timer = [] {
    // The timer has no owner component; the static unique_ptr alone frees it.
    auto T = std::make_unique<TTimer>(nullptr);
    T->SetEnabled(false);
    T->SetInterval(MenuTimerInterval);
    T->OnTimer = [](TObject *) { RunMenuTimerTick(); };
    return T;
  }();
  return *Timer;
}

} // namespace

void StartMenuTimer(TKaMenuOwner *Handler)
{
  if (Handler)
    MenuShared().TimerHandler = Handler;
  MenuTimer().SetEnabled(true);
}

void StopMenuTimer()
{
  // TimerHandler is kept, so StartMenuTimer without an argument resumes the same menu.
  MenuTimer().SetEnabled(false);
}

bool MenuTimerRunning()
{
  return MenuTimer().Enabled();
}

void SetMenuTimerHandler(TKaMenuOwner *Handler)
{
  MenuShared().TimerHandler = Handler;
}

void RunMenuTimerTick()
{
  // A local copy, since the tick may change TimerHandler and the catch block must deal with the
  // menu whose tick threw.
  TKaMenuOwner *Handler = MenuShared().TimerHandler;
  if (!Handler)
    return;
  try {
    Handler->TimerTick();
  } catch (...) {
    // Menus left open would no longer follow the mouse: close them, and
    // let the user see why.
    StopMenuTimer();
    if (Handler->Item())
      Handler->Item()->CloseMenu();
    Application().HandleException(&Handler->Component());
  }
}

void MenuHoverTick(TKaMenuOwner &Menu, unsigned TopLevelDelay, TKaMenuItem *&OpenedBy)
{
  TKaMenuShared &S = MenuShared();
  TKaMenuItem *X = S.PendingItem;
  if (Menu.MenuOpen() && X && X->Menu() == &Menu) {
    TKaMenuItem *P = X->Parent();
    if (Menu.JustOpened() || !P || P->OpenItem() == X)
      return;
    const unsigned Delay = P == Menu.Item() ? TopLevelDelay : Menu.TickInterval();
    // The comparison is strict: with a delay of 300, an item that has rested exactly 300 ms waits
    // for the next tick.
    if (MenuTicks() - S.HoverTick > Delay) {
      // The sibling's sub-menu has to close before the parent opens the new one.
      if (P->OpenItem())
        P->OpenItem()->CloseSubmenu();
      P->OpenSubmenu();
      OpenedBy = X;
      // Clearing the pending item keeps the next tick from opening it again.
      S.PendingItem = nullptr;
      S.HoverTick = MenuTicks();
      Menu.SetJustOpened(true);
    }
    // An item still waiting for its delay also ends here, so the closing step below is not run for
    // it.
    return;
  }
  if (S.LeftParent && S.LeftParent->Menu() == &Menu && S.LeftParent->OpenItem())
    S.LeftParent->OpenItem()->CloseSubmenu();
}

void MenuEntered(TKaMenuOwner &Menu)
{
  TKaMenuShared &S = MenuShared();
  TKaMenuOwner *Last = S.LastMenu;
  S.LastMenu = &Menu;
  if (Last && Last != &Menu && Last->Item()) {
    bool Open = false;
    for (int I = 0; I < Last->Item()->GetCount(); ++I)
      Open = Open || Last->Item()->GetItem(I)->Window() != nullptr;
    // The menu just left stays in open mode only if one of its root's children still shows a
    // window.
    Last->SetMenuOpen(Open);
  }
  S.TimerHandler = &Menu;
}

} // namespace nv
