// The context menu component.
#include "components/menus/KaContextMenu.h"

#include "components/menus/KaMenuPlacement.h"
#include "components/menus/KaSubMenu.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"

namespace nv {

TKaContextMenu::TKaContextMenu(TComponent *AOwner)
    : TComponent(AOwner), TKaMenuOwner(static_cast<TComponent &>(*this))
{
}

TKaContextMenu::~TKaContextMenu()
{
  MenuGoing();
}

void TKaContextMenu::SetName(const std::string &NewName)
{
  TComponent::SetName(NewName);
  NameRoot(Name());
}

void TKaContextMenu::Notification(TComponent *AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  OwnerNotification(AComponent, Operation);
}

void TKaContextMenu::SubmenuGone(TKaSubMenu *Window)
{
  // Only the current window counts: a late notice from an earlier one must not clear the pointer
  // to its successor.
  if (FSubmenu == Window)
    FSubmenu = nullptr;
}

bool TKaContextMenu::Popup(int X, int Y, bool DownRight, TWinControl *)
{
  // One window at a time: a menu still showing is closed before its replacement is created.
  if (FSubmenu)
    Item()->CloseSubmenu();
  auto *Window = new TKaSubMenu();
  FSubmenu = Window;
  Window->SetItem(Item());
  const TPoint At = PlaceAtPoint(TPoint{X, Y}, DownRight, TSize{Window->Width(), Window->Height()},
                                 TSize{Screen().Width(), Screen().Height()});
  try {
    Window->ShowAt(At.X, At.Y);
  } catch (...) {
    Window->CloseWindow();
    throw;
  }
  FOpen = true;
  TKaMenuShared &S = MenuShared();
  // The hover state is shared between menus, so leftovers from another one are dropped before the
  // timer starts.
  S.PendingItem = nullptr;
  S.LeftParent = nullptr;
  StartMenuTimer(this);
  Window->SetClosing(true);
  // The focused control is noted before TakeKeyboard moves the keyboard to the menu window.
  if (const TCustomForm *Form = Screen().ActiveForm())
    SetSavedFocus(Form->ActiveControl());
  Window->TakeKeyboard();
  Window->SetClosing(false);
  return FOpen;
}

void TKaContextMenu::TimerTick()
{
  // The item opened by hovering is kept in the shared state, where TKaMenuItem::MouseUp looks to
  // tell the timer's opening from a click's.
  MenuHoverTick(*this, TickInterval(), MenuShared().ContextOpenedItem);
}

} // namespace nv
