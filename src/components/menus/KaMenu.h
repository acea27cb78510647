// `TKaMenu`: a menu bar or toolbar, the control that shows the children of
// its root item (Item) horizontally or vertically, as a menu or as toolbar
// buttons. A click on an item with children opens its sub-menu and puts the
// bar in open mode, in which resting on another top-level item opens that
// one's sub-menu at the next tick of the shared timer. The bar takes the
// focus while the mouse works it and gives it back to the control that had
// it when an item runs its command or on Esc; keys go to the deepest open
// sub-menu.
#pragma once

#include "components/menus/KaMenuOwner.h"
#include "platform/gui/Controls.h"

#include <cstdint>
#include <string>

namespace nv {

class TKaMenu : public TCustomControl, public TKaMenuOwner, public TKaItemWindow
{
public:
  explicit TKaMenu(TComponent *AOwner);
  // Closes an open sub-menu first.
  ~TKaMenu() override;

  void SetName(const std::string &NewName) override;
  void Loaded() override;

  // Transparent items leave their background to the bar's picture.
  bool Imaging() const override { return FImaging; }
  void SetImaging(bool Value);
  // Open mode: hovering a top-level item opens its sub-menu.
  bool OpenMode() const { return FOpenMode; }
  void SetOpenMode(bool Value) { FOpenMode = Value; }
  // The item whose sub-menu the timer opened last (cleared when the mouse
  // moves in a sub-menu).
  TKaMenuItem *TimerOpened() const { return FTimerOpened; }
  void SetTimerOpened(TKaMenuItem *Value) { FTimerOpened = Value; }

  bool IsContextMenu() const override { return false; }
  bool MenuOpen() const override { return FOpenMode; }
  void SetMenuOpen(bool Value) override { FOpenMode = Value; }
  void TimerTick() override;
  void ItemGone(TKaMenuItem *Item) override;

  // TKaItemWindow
  TCustomControl &WindowControl() override { return *this; }
  TKaMenuItem *ShownItem() const override { return Item(); }
  TSize ContentClientSize() const override { return TSize{ClientWidth(), ClientHeight()}; }
  TPoint ContentToScreen(TPoint P) const override { return ClientToScreen(P); }
  void InvalidateContent(const TRect &Rect) override { InvalidateRect(Rect); }

  bool WantsDialogKey(std::uint16_t Key) const override;

protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
  void DoExit() override;
  void CancelMode(TControl *Sender) override;
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  // The open sub-menu of the root, when one shows.
  class TKaSubMenu *OpenWindow() const;
  void CloseOpenItem();
  bool FImaging = true;
  bool FOpenMode = false;
  TKaMenuItem *FTimerOpened = nullptr;
};

} // namespace nv
