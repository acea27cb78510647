// What an item tree has of the bar or context menu it belongs to
// (`TKaMenuOwner`: the root item, the images, the hover delay, the window to
// give the focus back to), of the window that shows an item's children
// (`TKaItemWindow`), and the state that all menus of the program share: one
// 100 ms timer that runs the tick of one bar or context menu at a time, the
// menu the mouse entered last, and the item that is waiting to open.
#pragma once

#include "components/menus/KaMenuItem.h"
#include "platform/gui/ImgList.h"

#include <cstdint>
#include <memory>
#include <string>

namespace nv {

class TCustomControl;
class TWinControl;

class TKaItemWindow
{
public:
  virtual ~TKaItemWindow() = default;
  virtual TCustomControl &WindowControl() = 0;
  // The item whose children the window shows.
  virtual TKaMenuItem *ShownItem() const = 0;
  // The client area in content pixels.
  virtual TSize ContentClientSize() const = 0;
  virtual TPoint ContentToScreen(TPoint P) const = 0;
  // Asks for a repaint of a content rectangle.
  virtual void InvalidateContent(const TRect &Rect) = 0;
  // How far the content is scrolled up, and the width of a shown scroll bar.
  virtual int ScrollPos() const { return 0; }
  virtual int ScrollBarWidth() const { return 0; }
  // A pop-up window takes the size of the content it shows: Height is the
  // visible part, ScrollMax above 0 makes it scroll through ScrollMax pixels.
  virtual bool IsPopup() const { return false; }
  virtual void FitContent(int /*Width*/, int /*Height*/, int /*ScrollMax*/, int /*PageSize*/) {}
  // Closes a pop-up: hidden at once, it forgets its item and frees itself
  // later.
  virtual void CloseWindow() {}
};

class TKaMenuOwner
{
public:
  explicit TKaMenuOwner(TComponent &Self);
  virtual ~TKaMenuOwner();
  TKaMenuOwner(const TKaMenuOwner &) = delete;
  TKaMenuOwner &operator=(const TKaMenuOwner &) = delete;

  // The root item: its children are the bar's or the context menu's.
  TKaMenuItem *Item() const { return FItem.get(); }
  void SetItem(const TKaMenuItem &Value) { FItem->Assign(Value); }
  // Not owned; a change repaints.
  TCustomImageList *Images() const { return FImages; }
  void SetImages(TCustomImageList *Value);
  // The hover delay before a nested sub-menu opens, and the blink step (ms).
  unsigned TickInterval() const { return FTickInterval; }
  void SetTickInterval(unsigned Value) { FTickInterval = Value; }
  // A sub-menu was opened by the timer and the mouse has not moved since.
  bool JustOpened() const { return FJustOpened; }
  void SetJustOpened(bool Value) { FJustOpened = Value; }
  // The control that had the focus before the menu took it (cleared when
  // that control is freed).
  TWinControl *SavedFocus() const { return FSavedFocus; }
  void SetSavedFocus(TWinControl *Value);
  // Gives the focus back to SavedFocus when there is one.
  void RestoreFocus();

  virtual bool IsContextMenu() const = 0;
  // Whether transparent items leave their background to the bar's picture.
  virtual bool Imaging() const { return true; }
  // Whether the menu is in open mode (a bar) or open (a context menu).
  virtual bool MenuOpen() const = 0;
  virtual void SetMenuOpen(bool Value) = 0;
  // The shared timer's handler, every 100 ms while it runs for this menu.
  virtual void TimerTick() = 0;
  TComponent &Component() const { return FSelf; }
  // An item of the tree is being freed: references to it go.
  virtual void ItemGone(TKaMenuItem *) {}
  bool Loading() const;

protected:
  // The menu's name changed: the root is named after it.
  void NameRoot(const std::string &MenuName);
  // Called from the component's Notification.
  void OwnerNotification(TComponent *AComponent, TOperation Operation);
  // The bar or context menu goes: its sub-menus close and the shared state
  // forgets it.
  void MenuGoing();

private:
  TComponent &FSelf;
  std::unique_ptr<TKaMenuItem> FItem;
  TCustomImageList *FImages = nullptr;
  TChangeLink FImagesLink;
  unsigned FTickInterval = 300;
  bool FJustOpened = false;
  TWinControl *FSavedFocus = nullptr;
};

// The state all menus share.
struct TKaMenuShared
{
  TKaMenuOwner *TimerHandler = nullptr;     // whose TimerTick the timer runs
  TKaMenuOwner *LastMenu = nullptr;         // the menu the mouse entered last
  TKaMenuItem *PendingItem = nullptr;       // the item that became hot last
  TKaMenuItem *LeftParent = nullptr;        // over its children while none is hot
  TKaMenuItem *ContextOpenedItem = nullptr; // opened last by a context menu's timer
  std::uint64_t HoverTick = 0;              // the last hover change or opening
};
TKaMenuShared &MenuShared();

constexpr int MenuTimerInterval = 100;
// The shared timer: Start also makes Handler its handler (nullptr keeps it).
void StartMenuTimer(TKaMenuOwner *Handler = nullptr);
void StopMenuTimer();
bool MenuTimerRunning();
void SetMenuTimerHandler(TKaMenuOwner *Handler);
// Runs the handler's tick now, as the timer does: a tick that raises stops
// the timer, closes that menu and goes to the application's handler.
void RunMenuTimerTick();
// One tick of Menu's timer: while the menu is open, the item that became
// hot last opens its sub-menu once it has rested longer than the delay
// (TopLevelDelay for the root's children, else the menu's TickInterval),
// and OpenedBy takes it; otherwise an item whose children the mouse is
// over, none of them hot, closes its open sub-menu.
void MenuHoverTick(TKaMenuOwner &Menu, unsigned TopLevelDelay, TKaMenuItem *&OpenedBy);
// The mouse entered a window of Menu's.
void MenuEntered(TKaMenuOwner &Menu);

} // namespace nv
