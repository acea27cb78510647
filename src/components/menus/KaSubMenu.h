// `TKaSubMenu`: the pop-up window that shows the children of one item as a
// drop-down menu: a window of its own with a thin frame, on top, never
// activated (the form under it keeps the focus), scrolling when the item's
// MenuHeight limits it. It exists only while shown: closing hides it at
// once, and it frees itself from the message loop.
//
// Keys reach it from the bar that has the focus, or, for a context menu's
// first window, through the keyboard it holds; each sub-menu hands them on
// to the deepest open sub-menu.
#pragma once

#include "components/menus/KaMenuOwner.h"
#include "platform/gui/PopupWindow.h"

#include <cstdint>

namespace nv {

class TScrollBar;

class TKaSubMenu : public TPopupWindow, public TKaItemWindow
{
public:
  static constexpr int Frame = 1;
  static constexpr int ScrollBarSize = 17;

  TKaSubMenu();
  ~TKaSubMenu() override;

  // Shows Value's children: Value's window becomes this one, which takes
  // the size of their layout.
  void SetItem(TKaMenuItem *Value);
  TKaMenuItem *Item() const { return FItem; }
  // Negative coordinates become 0; the item's OnMenuShow runs first.
  void ShowAt(int X, int Y);
  bool Closing() const { return FClosing; }
  void SetClosing(bool Value) { FClosing = Value; }
  TScrollBar &ScrollBar() const { return *FScrollBar; }
  // Hands a key to the deepest open sub-menu below this one, or handles it.
  void RouteKey(std::uint16_t &Key, TShiftState Shift);

  // TKaItemWindow
  TCustomControl &WindowControl() override { return *this; }
  TKaMenuItem *ShownItem() const override { return FItem; }
  TSize ContentClientSize() const override;
  TPoint ContentToScreen(TPoint P) const override;
  void InvalidateContent(const TRect &Rect) override;
  int ScrollPos() const override;
  int ScrollBarWidth() const override;
  bool IsPopup() const override { return true; }
  void FitContent(int Width, int Height, int ScrollMax, int PageSize) override;
  void CloseWindow() override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
  void KeyboardLost() override;

private:
  TKaSubMenu *OpenChildWindow() const;
  bool InContextMenu() const;
  TKaMenuItem *FItem = nullptr;
  bool FClosing = false;
  TScrollBar *FScrollBar;
};

} // namespace nv
