// The item tree: children, properties and what their changes ask for,
// batched updates, copying, blinking and the action link.
#include "components/menus/KaMenuItem.h"

#include "components/menus/KaMenuOwner.h"
#include "platform/gui/Controls.h"
#include "platform/gui/PropertyRegistry.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

namespace nv {

namespace {

// The function-local static is built on first use, so the clock can be set or read even while
// other static objects are still being initialised.
TKaMenuClock &ClockHook()
{
  static TKaMenuClock Clock;
  return Clock;
}

} // namespace

void SetMenuClock(TKaMenuClock Clock)
{
  ClockHook() = std::move(Clock);
}

std::uint64_t MenuTicks()
{
  return ClockHook() ? ClockHook()() : GetTickCountMs();
}

// Published is a static initialised through a comma expression, so the properties are registered
// when the first item is constructed and not again for later ones.
TKaMenuItem::TKaMenuItem(TComponent *AOwner) : TComponent(AOwner)
{
  // What a language file may set: "MIFile.Caption", "MIOpen.ShortCutText".
  static const bool Published =
      (Publish<TKaMenuItem>()
           .Text("Caption", &TKaMenuItem::Caption, &TKaMenuItem::SetCaption)
           .Text("ShortCutText", &TKaMenuItem::ShortCutText, &TKaMenuItem::SetShortCutText)
           .Text("Hint", &TKaMenuItem::Hint, &TKaMenuItem::SetHint)
           .Font("Font", [](TKaMenuItem &Item) -> TFont & { return Item.Font(); }),
       true);
  (void)Published;
  // An item's fonts affect how it is laid out among its siblings, so a change goes to the parent.
  // The picture belongs to the area of the item's own children, so its change stays on this level.
  FFont.OnChange = [this](TObject *) { ChangedInParent(); };
  FShortCutFont.OnChange = [this](TObject *) { ChangedInParent(); };
  FPicture.OnChange = [this](TObject *) { ChangedChildren(); };
}

// The order matters: FAlive drops first so that input code holding a copy of the pointer can tell
// the item is gone, and the parent and the menu are told last.
TKaMenuItem::~TKaMenuItem()
{
  *FAlive = false;
  // Sets csDestroying before the children are freed. Their destructors test that flag on this
  // item, and Remove skips layout and repainting because of it.
  Destroying();
  // Nothing may point at a freed item: its sub-menu window and the shared
  // state forget it first.
  CloseSubmenu();
  if (FWindow && FWindow->IsPopup())
    FWindow->CloseWindow();
  FWindow = nullptr;
  TKaMenuShared &S = MenuShared();
  for (TKaMenuItem **P : {&S.PendingItem, &S.LeftParent, &S.ContextOpenedItem})
    if (*P == this)
      *P = nullptr;
  // The link keeps a plain pointer to this item, so it goes while the item's fields are still
  // intact.
  FActionLink.reset();
  // The loop ends only because each child's destructor calls Remove on this item, which erases the
  // child from FItems.
  while (!FItems.empty())
    delete FItems.back(); // leaves the list as it goes
  if (FParent && !FParent->ComponentState().Contains(csDestroying)) {
    delete FControl;
    FParent->Remove(this);
  } else if (FParent) {
    FParent->Remove(this);
  }
  MenuDestroyed();
}

// Runs after Remove in the destructor, which works because Remove leaves the child's FMenu as it
// was.
void TKaMenuItem::MenuDestroyed()
{
  if (FMenu)
    FMenu->ItemGone(this);
  FMenu = nullptr;
}

TKaMenuItem *TKaMenuItem::GetItem(int Index) const
{
  // The test for a negative index has to come before the cast, which would turn -1 into a huge
  // unsigned position.
  return Index >= 0 && Index < GetCount() ? FItems[std::size_t(Index)] : nullptr;
}

TKaMenuItem *TKaMenuItem::Root()
{
  TKaMenuItem *R = this;
  while (R->FParent)
    R = R->FParent;
  return R;
}

// Keeps FMenu the same throughout a subtree. Add calls it, so a branch built outside a menu gets
// its menu when it is attached, and nullptr if the new parent has none.
void TKaMenuItem::SetMenuOfTree(TKaMenuOwner *Menu)
{
  FMenu = Menu;
  for (TKaMenuItem *C : FItems)
    C->SetMenuOfTree(Menu);
}

// Adding a child that is already here does nothing, not even move it to the end. FItems and the
// child's FParent must change together, as Remove and IndexInParent rely on both.
void TKaMenuItem::Add(TKaMenuItem *Item)
{
  if (!Item || Item == this || Item->FParent == this)
    return;
  // Walks from this item up to the root. A cycle would make Root and SetMenuOfTree run without
  // end.
  for (TKaMenuItem *A = this; A; A = A->FParent)
    if (A == Item)
      return; // an item never holds its own ancestor
  if (Item->FParent)
    Item->FParent->Remove(Item);
  Item->FParent = this;
  FItems.push_back(Item);
  Item->SetMenuOfTree(FMenu);
  LayoutMenuItems();
  InvalidateContent(Item->FItemRect);
}

void TKaMenuItem::Remove(TKaMenuItem *Child)
{
  auto It = std::find(FItems.begin(), FItems.end(), Child);
  if (It == FItems.end())
    return;
  FItems.erase(It);
  // Both pointers refer to children in FItems, so they are cleared here, before a removed child
  // may be freed.
  if (FHotItem == Child)
    FHotItem = nullptr;
  if (FOpenItem == Child)
    FOpenItem = nullptr;
  Child->FParent = nullptr;
  if (!ComponentState().Contains(csDestroying)) {
    LayoutMenuItems();
    InvalidateChildren();
  }
}

TKaMenuItem *TKaMenuItem::AddItem(const std::string &Caption)
{
  return InsertItem(GetCount(), Caption);
}

// The item is appended first and then moved, so the clamp uses the count that includes it. With
// three children before the call, index 99 becomes 3, the last place, and -5 becomes 0.
TKaMenuItem *TKaMenuItem::InsertItem(int Index, const std::string &Caption)
{
  auto *Item = new TKaMenuItem(nullptr);
  Item->FCaption = Caption;
  InsertComponent(Item);
  Add(Item);
  Item->SetIndex(std::clamp(Index, 0, GetCount() - 1));
  return Item;
}

void TKaMenuItem::Delete(int Index)
{
  delete GetItem(Index);
}

// Looks at direct children only. An empty Text matches a child whose Name or Caption is empty.
TKaMenuItem *TKaMenuItem::Find(const std::string &Text) const
{
  for (TKaMenuItem *C : FItems)
    if (AnsiSameText(C->Name(), Text) || AnsiSameText(C->FCaption, Text))
      return C;
  return nullptr;
}

// The update bracket merges the repaint requests that each child's Remove makes into one.
void TKaMenuItem::Clear()
{
  BeginUpdate();
  while (!FItems.empty())
    delete FItems.back();
  EndUpdate();
}

void TKaMenuItem::SetIndex(int NewIndex)
{
  if (!FParent || NewIndex < 0 || NewIndex >= FParent->GetCount())
    return;
  auto &List = FParent->FItems;
  const int Old = IndexInParent();
  if (Old == NewIndex)
    return;
  // NewIndex is the final position, counted after the removal: in A, B, C, D, moving A to 2 leaves
  // B, C, D and then gives B, C, A, D.
  List.erase(List.begin() + Old);
  List.insert(List.begin() + NewIndex, this);
  FParent->LayoutMenuItems();
  FParent->InvalidateChildren();
}

int TKaMenuItem::IndexInParent() const
{
  if (!FParent)
    return -1;
  const auto &List = FParent->FItems;
  return int(std::find(List.begin(), List.end(), this) - List.begin());
}

void TKaMenuItem::Notification(TComponent *AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  // The control may be freed by someone else. SetControl asks for this notice through
  // FreeNotification, so that FControl does not keep pointing at a freed object.
  if (Operation == opRemove && AComponent == FControl)
    FControl = nullptr;
}

// --- What changes ask for ------------------------------------------------------

void TKaMenuItem::ChangedInParent()
{
  // A root has no siblings to lay out, so changes of this sort do nothing there.
  if (!FParent)
    return;
  FParent->LayoutMenuItems();
  FParent->InvalidateChildren();
}

void TKaMenuItem::ChangedFrame()
{
  ChangedInParent();
  if (FParent && FParent->FParent)
    FParent->FParent->InvalidateContent(FParent->FItemRect);
}

void TKaMenuItem::ChangedChildren()
{
  LayoutMenuItems();
  InvalidateChildren();
}

void TKaMenuItem::ParentRepaint()
{
  if (FParent)
    FParent->InvalidateChildren();
}

void TKaMenuItem::InvalidateChildren()
{
  // The oversized rectangle stands for the whole content, so the caller needs no current size.
  InvalidateContent(TRect{0, 0, 1 << 20, 1 << 20});
}

// During an update the rectangle is only merged into FDirty, as one bounding box: {0,0,10,10} and
// {50,0,60,20} give {0,0,60,20}. Outside an update it goes to the window, or is dropped when no
// window shows the children.
void TKaMenuItem::InvalidateContent(const TRect &Rect)
{
  if (FUpdateCount > 0) {
    FDirty = TRect{std::min(FDirty.Left, Rect.Left), std::min(FDirty.Top, Rect.Top),
                   std::max(FDirty.Right, Rect.Right), std::max(FDirty.Bottom, Rect.Bottom)};
    return;
  }
  if (FWindow)
    FWindow->InvalidateContent(Rect);
}

void TKaMenuItem::RepaintItem()
{
  if (FParent)
    FParent->InvalidateContent(FItemRect);
}

void TKaMenuItem::BeginUpdate()
{
  ++FUpdateCount;
}

// Brackets nest, and only the outermost end acts. A call without a matching BeginUpdate is
// ignored, so the count cannot fall below zero.
void TKaMenuItem::EndUpdate()
{
  if (FUpdateCount == 0 || --FUpdateCount > 0)
    return;
  // Layout comes before the repaint, since it may change the rectangles to be painted.
  if (FLayoutPending) {
    FLayoutPending = false;
    LayoutMenuItems();
  }
  // These four values are the starting mark of FDirty, meaning that nothing was invalidated. The
  // inner area is then repainted anyway.
  if (FDirty.Left == 1000 && FDirty.Top == 1000 && FDirty.Right == 0 && FDirty.Bottom == 0)
    FDirty = InnerRect();
  // FDirty is copied and put back to its starting mark first, so the next update does not inherit
  // this one's area.
  const TRect Dirty = FDirty;
  FDirty = TRect{1000, 1000, 0, 0};
  if (Dirty.Right > Dirty.Left && Dirty.Bottom > Dirty.Top)
    InvalidateContent(Dirty);
}

// --- Properties ------------------------------------------------------------------

template <class T> static bool Store(T &Field, const T &Value)
{
  // Setters act only on a true result, so assigning the value already held costs no layout or
  // repaint.
  if (Field == Value)
    return false;
  Field = Value;
  return true;
}

void TKaMenuItem::SetCaption(const std::string &Value)
{
  if (Store(FCaption, Value))
    ChangedInParent();
}
void TKaMenuItem::SetShortCutText(const std::string &Value)
{
  if (Store(FShortCutText, Value))
    ChangedInParent();
}
void TKaMenuItem::SetChecked(bool Value)
{
  if (Store(FChecked, Value))
    ParentRepaint();
}
void TKaMenuItem::SetAlignment(TAlignment Value)
{
  if (Store(FAlignment, Value))
    ChangedInParent();
}
void TKaMenuItem::SetImage(int Value)
{
  if (Store(FImage, Value))
    ChangedInParent();
}
void TKaMenuItem::SetOverImage(int Value)
{
  if (Store(FOverImage, Value))
    ChangedInParent();
}
void TKaMenuItem::SetPressImage(int Value)
{
  if (Store(FPressImage, Value))
    ChangedInParent();
}
void TKaMenuItem::SetDisableImage(int Value)
{
  if (Store(FDisableImage, Value))
    ChangedInParent();
}
void TKaMenuItem::SetKind(TKaItemKind Value)
{
  if (Store(FKind, Value))
    ChangedInParent();
}
void TKaMenuItem::SetStyle(TKaItemStyle Value)
{
  if (Store(FStyle, Value))
    ChangedInParent();
}
void TKaMenuItem::SetHeight(int Value)
{
  if (Store(FHeight, Value))
    ChangedInParent();
}
void TKaMenuItem::SetTextOffset(int Value)
{
  if (Store(FTextOffset, Value))
    ChangedInParent();
}
void TKaMenuItem::SetControl(TControl *Value)
{
  if (Value == FControl)
    return;
  FControl = Value;
  if (Value)
    FreeNotification(Value);
  ChangedInParent();
}
void TKaMenuItem::SetOrientation(TKaItemOrientation Value)
{
  if (Store(FOrientation, Value))
    ChangedChildren();
}
void TKaMenuItem::SetMenuStyle(TKaMenuStyle Value)
{
  if (Store(FMenuStyle, Value))
    ChangedChildren();
}
void TKaMenuItem::SetMenuHeight(int Value)
{
  if (Store(FMenuHeight, Value))
    ChangedChildren();
}
void TKaMenuItem::SetButtonHeight(int Value)
{
  if (Store(FButtonHeight, Value))
    ChangedChildren();
}
void TKaMenuItem::SetMargin(int Value)
{
  if (Store(FMargin, Value))
    ChangedChildren();
}
void TKaMenuItem::SetButtonWidth(int Value)
{
  if (Store(FButtonWidth, Value))
    ChangedFrame();
}
void TKaMenuItem::SetTransparent(bool Value)
{
  if (Store(FTransparent, Value))
    ChangedFrame();
}
void TKaMenuItem::SetOffset(int Value)
{
  if (Store(FOffset, Value))
    ChangedFrame();
}
void TKaMenuItem::SetVisible(bool Value)
{
  if (Store(FVisible, Value))
    ChangedFrame();
}
void TKaMenuItem::SetHide(bool Value)
{
  if (Store(FHide, Value) && FParent)
    FParent->LayoutMenuItems();
}
void TKaMenuItem::SetColor(TColor Value)
{
  if (Store(FColor, Value))
    ParentRepaint();
}
void TKaMenuItem::SetPanelColor(TColor Value)
{
  if (Store(FPanelColor, Value))
    InvalidateChildren();
}
void TKaMenuItem::SetMenuArrow(bool Value)
{
  if (Store(FMenuArrow, Value))
    RepaintItem();
}
void TKaMenuItem::SetEnabled(bool Value)
{
  if (!Store(FEnabled, Value))
    return;
  ParentRepaint();
  RepaintItem();
}

void TKaMenuItem::SetState(TKaItemState Value)
{
  if (Store(FState, Value))
    RepaintItem();
}

bool TKaMenuItem::ItemSelectable() const
{
  // Separators and spaces are left out by kind, even when shown and enabled.
  return ItemShown() && FEnabled &&
         (FKind == ikButton || FKind == ikCheckBox || FKind == ikDropDown || FKind == ikUpDown);
}

bool TKaMenuItem::HasVisibleChildren() const
{
  return std::any_of(FItems.begin(), FItems.end(),
                     [](const TKaMenuItem *C) { return C->ItemShown(); });
}

TRect TKaMenuItem::InnerRect() const
{
  // The result is not clamped: a margin over half the width puts Right before Left, and EndUpdate
  // drops such a rectangle.
  return TRect{FContentRect.Left + FMargin, FContentRect.Top + FMargin,
               FContentRect.Right - FMargin, FContentRect.Bottom - FMargin};
}

bool TKaMenuItem::OnToolbar() const
{
  // Asks the parent, because MenuStyle describes how an item's children look, not the item itself.
  return FParent && FParent->FMenuStyle == msToolbar;
}

bool TKaMenuItem::InContextMenu() const
{
  return FMenu && FMenu->IsContextMenu();
}

// Not the opposite of InContextMenu: both are false while the item belongs to no menu.
bool TKaMenuItem::InBar() const
{
  return FMenu && !FMenu->IsContextMenu();
}

bool TKaMenuItem::MenuLoading() const
{
  return FMenu && FMenu->Loading();
}

// The first matching case wins, and a special image below 0 falls through to the next. With FImage
// 3, FOverImage 4 and FPressImage 5, a hovered button gives 4, but a hovered, checked check box in
// a bar gives 5. A chosen index beyond the list gives -1, without falling back to FImage.
int TKaMenuItem::CurrentImage() const
{
  const TCustomImageList *Images = FMenu ? FMenu->Images() : nullptr;
  if (!Images)
    return -1;
  const bool Hover = FState == stHover || FState == stArrowHover;
  const bool Pressed = FState == stPressed || FState == stArrowPressed;
  int Index = FImage;
  if (!FEnabled && FDisableImage >= 0)
    Index = FDisableImage;
  else if (InBar() && FKind == ikCheckBox && FChecked && (Hover || Pressed) && FPressImage >= 0)
    Index = FPressImage;
  else if (Hover && FOverImage >= 0)
    Index = FOverImage;
  else if (Pressed && FPressImage >= 0)
    Index = FPressImage;
  return Index >= 0 && Index < Images->Count() ? Index : -1;
}

// With an interval of 300 and phase 0, calls at 1000, 1200 and 1300 give phase 1, no change, and
// phase 2; a call at 1600 returns to 0. A Reset within the interval is dropped too. FBlinkTick 0
// means no step has been taken yet.
void TKaMenuItem::Blink(bool Reset)
{
  const std::uint64_t Now = MenuTicks();
  const unsigned Interval = FMenu ? FMenu->TickInterval() : 300;
  if (FBlinkTick != 0 && Now - FBlinkTick < Interval)
    return;
  FBlinkTick = Now;
  FBlinkPhase = Reset || FBlinkPhase == 2 ? 0 : FBlinkPhase + 1;
  ParentRepaint();
}

void TKaMenuItem::Assign(const TPersistent &Source)
{
  const auto *From = dynamic_cast<const TKaMenuItem *>(&Source);
  if (!From) {
    TComponent::Assign(Source);
    return;
  }
  // Copying an item onto itself would free the very children it is about to read.
  if (From == this)
    return;
  // Plain fields are written without their setters, so the single layout and repaint come from
  // FLayoutPending and EndUpdate. The nested bracket in Clear does not end this one.
  BeginUpdate();
  FCaption = From->FCaption;
  FImage = From->FImage;
  FOverImage = From->FOverImage;
  FPressImage = From->FPressImage;
  FDisableImage = From->FDisableImage;
  FKind = From->FKind;
  FOrientation = From->FOrientation;
  FStyle = From->FStyle;
  FVisible = From->FVisible;
  FEnabled = From->FEnabled;
  FHide = From->FHide;
  FMargin = From->FMargin;
  FColor = From->FColor;
  FPanelColor = From->FPanelColor;
  FFont.Assign(From->FFont);
  FShortCutFont.Assign(From->FShortCutFont);
  Clear();
  // Each new child copies its source by the same method, which carries the copy down through all
  // levels.
  for (const TKaMenuItem *C : From->FItems)
    AddItem(std::string())->Assign(*C);
  FLayoutPending = true;
  EndUpdate();
}

// --- Action link -----------------------------------------------------------------

TBasicAction *TKaMenuItem::Action() const
{
  return FActionLink ? FActionLink->Action() : nullptr;
}

void TKaMenuItem::SetAction(TBasicAction *Value)
{
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink)
    FActionLink = std::make_unique<TKaMenuItemLink>(this);
  // While FBound is false, the link's setters only record values. ActionChange then decides what
  // the item takes, and following starts once FBound is true again.
  FActionLink->FBound = false;
  FActionLink->TActionLink::SetAction(Value);
  // An action still loading passes CheckDefaults as true, so values already set on the item are
  // kept.
  ActionChange(Value, Value->IsLoading());
  FActionLink->FBound = true;
}

// The defaults tested are an empty caption or one equal to Name, unchecked, enabled, an empty hint
// and visible. An item captioned "Load" keeps it when CheckDefaults is true, and takes the
// action's caption otherwise.
void TKaMenuItem::ActionChange(TBasicAction *Sender, bool CheckDefaults)
{
  const auto *A = dynamic_cast<const TCustomAction *>(Sender);
  if (!A)
    return;
  if (!CheckDefaults || FCaption.empty() || FCaption == Name())
    SetCaption(A->Caption());
  if (!CheckDefaults || !FChecked) {
    FCheckGuard = true;
    SetChecked(A->Checked());
    FCheckGuard = false;
  }
  if (!CheckDefaults || FEnabled)
    SetEnabled(A->Enabled());
  if (!CheckDefaults || FHint.empty())
    SetHint(A->Hint());
  if (!CheckDefaults || FVisible)
    SetVisible(A->Visible());
}

TKaMenuItemLink::TKaMenuItemLink(TKaMenuItem *AClient) : TActionLink(AClient), FItem(AClient)
{
}

// Each setter hands the action's new value on only while the item still
// shows the value the action had, then remembers the new one.
void TKaMenuItemLink::SetCaption(const std::string &Value)
{
  // The comparison needs the old FCaption, so the new value is stored afterwards. If the action
  // goes from "Open" to "Open file", an item showing "Open" follows and one showing "Load" stays,
  // but FCaption becomes "Open file" in both cases.
  if (FBound && FItem->Caption() == FCaption)
    FItem->SetCaption(Value);
  FCaption = Value;
}

void TKaMenuItemLink::SetHint(const std::string &Value)
{
  if (FBound && FItem->Hint() == FHint)
    FItem->SetHint(Value);
  FHint = Value;
}

void TKaMenuItemLink::SetEnabled(bool Value)
{
  // With two values, an item can fall back into step: disabled by hand while FEnabled is true, it
  // is left alone when the action turns false, but then both agree, and the next change to true
  // enables it.
  if (FBound && FItem->Enabled() == FEnabled)
    FItem->SetEnabled(Value);
  FEnabled = Value;
}

void TKaMenuItemLink::SetChecked(bool Value)
{
  if (FBound && FItem->Checked() == FChecked) {
    FItem->FCheckGuard = true;
    FItem->SetChecked(Value);
    FItem->FCheckGuard = false;
  }
  FChecked = Value;
}

void TKaMenuItemLink::SetVisible(bool Value)
{
  if (FBound && FItem->Visible() == FVisible)
    FItem->SetVisible(Value);
  FVisible = Value;
}

} // namespace nv
