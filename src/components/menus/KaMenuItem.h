// The item tree of the program's menus and toolbars: `TKaMenuItem`. One tree
// serves a menu bar or toolbar (`TKaMenu`, KaMenu.h), its drop-down
// sub-menus (`TKaSubMenu`, KaSubMenu.h) and context menus (`TKaContextMenu`,
// KaContextMenu.h). An item lays out, paints and handles the input of its
// own children in the window that shows them: the bar for the root, a
// sub-menu window while its sub-menu is open. `TKaMenuItemLink` binds an
// item to an action. Main thread only.
//
// Coordinates of items (ItemRect, ContentRect) are the content pixels of the
// window that shows them, before a sub-menu's scrolling.
#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/Picture.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/StdCtrls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nv {

class TCustomImageList;
class TKaMenuItem;
class TKaMenuItemLink;
class TKaMenuOwner;
class TKaItemWindow;

enum TKaItemKind
{
  ikButton,
  ikCheckBox,
  ikSeparator,
  ikSpace,
  ikDropDown, // a main part and a 12-pixel arrow part
  ikUpDown    // a main part and an arrow part in an upper and a lower half
};
// The kinds with a main part and an arrow part.
constexpr bool SplitKind(TKaItemKind Kind)
{
  return Kind == ikDropDown || Kind == ikUpDown;
}
// The direction in which an item's children are laid out.
enum TKaItemOrientation
{
  ioVertical,
  ioHorizontal
};
// How an item's children look.
enum TKaMenuStyle
{
  msMenu,
  msToolbar
};
enum TKaItemStyle
{
  isMenuItem, // the hot item is framed
  isButton,   // no frame
  isHotKey    // the hot caption is underlined in menus
};

// The item's look: normal, hovered, hovered on the arrow part, pressed,
// pressed on the arrow part.
enum TKaItemState : int
{
  stNormal = 0,
  stHover = 1,
  stArrowHover = 2,
  stPressed = 3,
  stArrowPressed = 4
};

// Called after an item is painted, with its rectangle on the canvas.
using TKaOnDrawItemEvent = TEvent<TCanvas &, const TRect &>;

// The clock that hover delays and blinking read, in milliseconds: the
// system's tick count, or the one a test sets (empty: the system's again).
using TKaMenuClock = std::function<std::uint64_t()>;
void SetMenuClock(TKaMenuClock Clock);
std::uint64_t MenuTicks();

class TKaMenuItem : public TComponent
{
public:
  static constexpr int ArrowWidth = 12; // the arrow part of split items
  static constexpr int ArrowReserve = 4;

  explicit TKaMenuItem(TComponent *AOwner);
  // Frees the children; when the parent stays, also the embedded control,
  // and leaves the parent. An open sub-menu closes first.
  ~TKaMenuItem() override;

  // --- The tree --------------------------------------------------------------
  int GetCount() const { return int(FItems.size()); }
  // nullptr out of range.
  TKaMenuItem *GetItem(int Index) const;
  // Appends an existing item (out of another parent first).
  void Add(TKaMenuItem *Item);
  // A new child owned by this item, with that caption.
  TKaMenuItem *AddItem(const std::string &Caption);
  TKaMenuItem *InsertItem(int Index, const std::string &Caption);
  // Frees the child (out of range: nothing).
  void Delete(int Index);
  // The first child whose Name or Caption is Text, without regard to case.
  TKaMenuItem *Find(const std::string &Text) const;
  void Clear();
  // Moves this item among its siblings (out of range: nothing).
  void SetIndex(int NewIndex);
  int IndexInParent() const;
  TKaMenuItem *Parent() const { return FParent; }
  // The bar or context menu of the tree (nullptr while the item is in none).
  TKaMenuOwner *Menu() const { return FMenu; }
  TKaMenuItem *Root();
  // The window that shows this item's children: the bar for a bar's root, a
  // sub-menu while this item's sub-menu is open, else nullptr.
  TKaItemWindow *Window() const { return FWindow; }
  void SetWindow(TKaItemWindow *Value) { FWindow = Value; }

  // --- Properties ------------------------------------------------------------
  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &Value);
  const std::string &ShortCutText() const { return FShortCutText; }
  void SetShortCutText(const std::string &Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  int Image() const { return FImage; }
  void SetImage(int Value);
  int OverImage() const { return FOverImage; }
  void SetOverImage(int Value);
  int PressImage() const { return FPressImage; }
  void SetPressImage(int Value);
  int DisableImage() const { return FDisableImage; }
  void SetDisableImage(int Value);
  TKaItemKind Kind() const { return FKind; }
  void SetKind(TKaItemKind Value);
  TKaItemOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TKaItemOrientation Value);
  TKaMenuStyle MenuStyle() const { return FMenuStyle; }
  void SetMenuStyle(TKaMenuStyle Value);
  TKaItemStyle Style() const { return FStyle; }
  void SetStyle(TKaItemStyle Value);
  // Row height in a vertical layout, width along a horizontal toolbar;
  // below 0 (0 on toolbars): automatic.
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  // The largest height of this item's sub-menu; beyond it the sub-menu
  // scrolls (below 0: no limit).
  int MenuHeight() const { return FMenuHeight; }
  void SetMenuHeight(int Value);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int Value);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  int Offset() const { return FOffset; }
  void SetOffset(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) { FShowHint = Value; }
  // Stored and copied; it hides nothing.
  bool Hide() const { return FHide; }
  void SetHide(bool Value);
  // False: a push-button frame is drawn.
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value) { FFlat = Value; }
  int TextOffset() const { return FTextOffset; }
  void SetTextOffset(int Value);
  // The background of this item's children, and of their image column.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor PanelColor() const { return FPanelColor; }
  void SetPanelColor(TColor Value);
  TFont &Font() { return FFont; }
  const TFont &Font() const { return FFont; }
  TFont &ShortCutFont() { return FShortCutFont; }
  const TFont &ShortCutFont() const { return FShortCutFont; }
  // The margin around this item's children, painted as a frame.
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  bool AutoMenu() const { return FAutoMenu; }
  void SetAutoMenu(bool Value) { FAutoMenu = Value; }
  // Draws the sub-menu arrow of an item with children.
  bool MenuArrow() const { return FMenuArrow; }
  void SetMenuArrow(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Kept for the action's sake; the item shows it nowhere.
  const std::string &Hint() const { return FHint; }
  void SetHint(const std::string &Value) { FHint = Value; }
  // A control placed inside the item (an edit box, a combo box), moved into
  // the window that shows the item.
  TControl *Control() const { return FControl; }
  void SetControl(TControl *Value);
  // Tiled along the top of a horizontal bar of this item's children.
  TPicture &Picture() { return FPicture; }

  // The action the item shows and runs: its caption, checked, enabled and
  // visible state and its hint follow the action's while they equal it.
  TBasicAction *Action() const;
  void SetAction(TBasicAction *Value);
  TBasicAction *GetAction() const { return Action(); }

  TNotifyEvent OnClick;
  TNotifyEvent OnDropDownClick; // the arrow part of a split item
  TNotifyEvent OnMenuShow;      // this item's sub-menu is about to show
  TKaOnDrawItemEvent OnDrawItem;

  // --- State -----------------------------------------------------------------
  bool ItemShown() const { return FVisible; }
  // Shown, enabled and of a kind that can be pressed.
  bool ItemSelectable() const;
  bool HasVisibleChildren() const;
  TKaMenuItem *HotItem() const { return FHotItem; }
  TKaMenuItem *OpenItem() const { return FOpenItem; }
  void SetOpenItem(TKaMenuItem *Value) { FOpenItem = Value; }
  TRect ItemRect() const { return FItemRect; }
  TRect ContentRect() const { return FContentRect; }
  // ContentRect less Margin on all sides.
  TRect InnerRect() const;
  int ImageColumn() const { return FImageColumn; }
  TKaItemState State() const { return FState; }
  void SetState(TKaItemState Value);
  // 0 the upper half of an up-down item's arrow part is hot, 1 the lower.
  int UpDownHalf() const { return FUpDownHalf; }
  int BlinkPhase() const { return FBlinkPhase; }
  // The image index painted now, -1 for none.
  int CurrentImage() const;

  // --- Layout and painting ---------------------------------------------------
  void BeginUpdate();
  void EndUpdate();
  // Lays this item's children out (and sizes a sub-menu window to them).
  void LayoutMenuItems();
  // Paints this item's children, the background and the margin frame on a
  // canvas whose origin is the content's (ClientSize: the window's client
  // area in content pixels).
  void DrawItems(TCanvas &Canvas, TSize ClientSize);
  // The child whose column (horizontal) or row (vertical) holds the content
  // point, nullptr when none.
  TKaMenuItem *ItemAt(int X, int Y) const;
  void RepaintItem();
  // Repaints this item's children in its window.
  void InvalidateChildren();

  // Once per the menu's tick interval at most: with Reset, or after the
  // last phase, back to phase 0, else one phase on. The image shows in
  // phase 0 only, so that regular calls make it blink.
  void Blink(bool Reset);

  // Copies the look and the children (deep); the action, the control and
  // the events stay.
  void Assign(const TPersistent &Source) override;

  // --- Input (this item being the one whose children the window shows) ---
  void HoverAt(TShiftState Shift, int X, int Y);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseUp(TMouseButton Button, int X, int Y);
  void SetHotItem(TKaMenuItem *Item);
  // Answers whether the key was one of the menu's.
  bool KeyDown(std::uint16_t Key);
  void SelectNext();
  void SelectPrevious();
  // Runs the item's command, toggles a check box, or, with no command on a
  // bar's item, puts the bar into open mode.
  void Click();
  // Opens the sub-menu of this item's hot item.
  void OpenSubmenu();
  // The same for Right or Down, selecting the sub-menu's first entry.
  void OpenSubmenuByKey();
  // Closes the window that shows this item's children.
  void CloseSubmenu();
  // Closes everything open below this item and leaves open mode.
  void CloseMenu();
  // The mouse left the window that shows this item's children.
  void MouseLeft();
  // Whether a mouse button went down in the window of this item's children.
  bool ButtonDown() const { return FButtonDown; }

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;
  // Takes the action's state; with CheckDefaults only where the item still
  // has its default.
  virtual void ActionChange(TBasicAction *Sender, bool CheckDefaults);

private:
  friend class TKaMenuItemLink;
  friend class TKaMenuOwner;
  void SetMenuOfTree(TKaMenuOwner *Menu);
  void Remove(TKaMenuItem *Child);
  // What a change of a property asks for.
  void ChangedInParent(); // the parent's children laid out and repainted
  void ChangedFrame();    // also the parent's rectangle in its own parent's window
  void ChangedChildren(); // this item's children laid out
  void ParentRepaint();
  void InvalidateContent(const TRect &Rect);
  bool OnToolbar() const;
  bool InBar() const;
  bool InContextMenu() const;
  bool MenuLoading() const;
  TKaItemState PointState(const TKaMenuItem &Child, int X, bool Pressed) const;
  void DrawItem(TCanvas &Canvas, TKaMenuItem &Child);
  void DrawHighlight(TCanvas &Canvas, TKaMenuItem &Child, int Inner);
  void DrawImage(TCanvas &Canvas, TKaMenuItem &Child);
  void DrawToolbarText(TCanvas &Canvas, TKaMenuItem &Child);
  void DrawMenuText(TCanvas &Canvas, TKaMenuItem &Child);
  void DrawMarks(TCanvas &Canvas, TKaMenuItem &Child, int Inner);
  void PlaceSubmenu(class TKaSubMenu &Submenu, TKaMenuItem &Hot);
  void MenuDestroyed();

  std::string FCaption;
  std::string FShortCutText;
  std::string FHint;
  bool FChecked = false;
  TAlignment FAlignment = taLeftJustify;
  int FImage = -1;
  int FOverImage = -1;
  int FPressImage = -1;
  int FDisableImage = -1;
  TKaItemKind FKind = ikButton;
  TKaItemOrientation FOrientation = ioVertical;
  TKaMenuStyle FMenuStyle = msMenu;
  TKaItemStyle FStyle = isMenuItem;
  int FHeight = -1;
  int FMenuHeight = -1;
  int FButtonHeight = 20;
  int FButtonWidth = 24;
  bool FTransparent = false;
  int FOffset = 4;
  bool FVisible = true;
  bool FShowHint = false;
  bool FHide = false;
  bool FFlat = true;
  int FTextOffset = 0;
  TColor FColor = clWhite;
  TColor FPanelColor = clBtnFace;
  TFont FFont;
  TFont FShortCutFont;
  int FMargin = 0;
  bool FAutoMenu = false;
  bool FMenuArrow = true;
  bool FEnabled = true;
  TControl *FControl = nullptr;
  TPicture FPicture;
  std::unique_ptr<TKaMenuItemLink> FActionLink;

  TKaMenuItem *FParent = nullptr;
  TKaMenuOwner *FMenu = nullptr;
  TKaItemWindow *FWindow = nullptr;
  std::vector<TKaMenuItem *> FItems;
  TKaMenuItem *FHotItem = nullptr;
  TKaMenuItem *FOpenItem = nullptr;
  TRect FItemRect;
  TRect FContentRect;
  int FImageColumn = 0;
  TKaItemState FState = stNormal;
  int FUpDownHalf = 0;
  bool FButtonDown = false;
  bool FCheckGuard = false; // raised while the action link sets Checked
  int FUpdateCount = 0;
  bool FLayoutPending = false;
  TRect FDirty{1000, 1000, 0, 0};
  int FBlinkPhase = 0;
  std::uint64_t FBlinkTick = 0;
  // Cleared when the item is freed: a command run from the item may free
  // its whole menu, and the input that ran it must not go on.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The link of an item to its action. A property of the item follows the
// action's while the item's value equals the value the action had.
class TKaMenuItemLink : public TActionLink
{
public:
  explicit TKaMenuItemLink(TKaMenuItem *AClient);
  void SetCaption(const std::string &Value) override;
  void SetHint(const std::string &Value) override;
  void SetEnabled(bool Value) override;
  void SetChecked(bool Value) override;
  void SetVisible(bool Value) override;

private:
  friend class TKaMenuItem;
  TKaMenuItem *FItem;
  bool FBound = false; // off while the link takes the action's first values
  std::string FCaption;
  std::string FHint;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
};

} // namespace nv
