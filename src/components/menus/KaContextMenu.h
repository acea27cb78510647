// `TKaContextMenu`: an item tree that pops up at a point (Popup) as a
// drop-down menu. It closes when an item without children is clicked, on
// Esc, or when the keyboard it takes is lost: a mouse press elsewhere in the
// program, or the program's deactivation. Resting on an item with children
// opens its sub-menu after TickInterval.
#pragma once

#include "components/menus/KaMenuOwner.h"

#include <string>

namespace nv {

class TKaSubMenu;
class TWinControl;

class TKaContextMenu : public TComponent, public TKaMenuOwner
{
public:
  explicit TKaContextMenu(TComponent *AOwner);
  // Closes an open menu first.
  ~TKaContextMenu() override;

  void SetName(const std::string &NewName) override;

  // Pops the menu up at the screen point, down and right of it or (DownRight
  // false) up and left, kept on the screen; answers true.
  bool Popup(int X, int Y, bool DownRight = true, TWinControl *ParentControl = nullptr);
  // The window that shows the root's children, nullptr while closed.
  TKaSubMenu *Submenu() const { return FSubmenu; }
  void SubmenuGone(TKaSubMenu *Window);

  bool IsContextMenu() const override { return true; }
  bool MenuOpen() const override { return FOpen; }
  void SetMenuOpen(bool Value) override { FOpen = Value; }
  void TimerTick() override;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  TKaSubMenu *FSubmenu = nullptr;
  bool FOpen = false;
};

} // namespace nv
