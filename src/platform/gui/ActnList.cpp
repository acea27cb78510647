// Actions, their lists and links. The lists of the program are kept in one
// registry so that the idle update can reach those of visible forms.
#include "platform/gui/ActnList.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/FilePaths.h"

#include <QTimer>

#include <algorithm>

namespace nv {

namespace {

// Runs commands and keeps the clients that show them in step. A TCustomAction setter stores a
// changed value and passes it through ForLinks to the linked TActionLinks; a key reaches Execute
// through TActionList::IsShortCut, and ScheduleActionUpdate has the registered lists raise
// OnUpdate. Actions, lists and links hold plain pointers to one another, so their destructors
// unhook them from the other side. ForLinks and the update loops walk a copy and look each entry
// up in the live list before using it, because handlers may remove entries meanwhile.
template <class T> void EraseValue(std::vector<T *> &List, const T *Item)
{
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

std::vector<TActionList *> &AllActionLists()
{
  // Built at first use, so a list constructed during static initialisation still finds the vector
  // ready.
  static std::vector<TActionList *> Lists;
  return Lists;
}

bool UpdatePending = false;

// Whether the list's form (the first form among its owners) is on the
// screen; a list of no form always counts.
bool OnVisibleForm(const TActionList &List)
{
  for (TComponent *C = List.Owner(); C; C = C->Owner())
    if (auto *Form = dynamic_cast<TCustomForm *>(C))
      return Form->Visible();
  return true;
}

struct TKeyName
{
  std::uint16_t Key;
  const char *Name;
};

// The names have to differ even without regard to case, since TextToShortCut takes the lowest key
// code whose name matches.
constexpr TKeyName KeyNames[] = {
    {VK_BACK, "BkSp"},      {VK_TAB, "Tab"},      {VK_RETURN, "Enter"},    {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},    {VK_PRIOR, "PgUp"},   {VK_NEXT, "PgDn"},       {VK_END, "End"},
    {VK_HOME, "Home"},      {VK_LEFT, "Left"},    {VK_UP, "Up"},           {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},      {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},      {VK_OEM_PLUS, "="},
    {VK_OEM_MINUS, "-"},    {VK_OEM_COMMA, ","},  {VK_OEM_PERIOD, "."},    {VK_OEM_1, ";"},
    {VK_OEM_2, "/"},        {VK_OEM_3, "`"},      {VK_OEM_4, "["},         {VK_OEM_5, "\\"},
    {VK_OEM_6, "]"},        {VK_OEM_7, "'"},      {VK_ADD, "Num +"},       {VK_SUBTRACT, "Num -"},
    {VK_MULTIPLY, "Num *"}, {VK_DIVIDE, "Num /"}, {VK_DECIMAL, "Num Del"},
};

std::string KeyName(std::uint16_t Key)
{
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z'))
    return std::string(1, char(Key));
  // Covers F1 to F24: VK_F1 + 4 gives "F5".
  if (Key >= VK_F1 && Key < VK_F1 + 24)
    return "F" + std::to_string(Key - VK_F1 + 1);
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD0 + 9)
    return "Num " + std::to_string(Key - VK_NUMPAD0);
  for (const TKeyName &N : KeyNames)
    if (N.Key == Key)
      return N.Name;
  return "";
}

} // namespace

void ScheduleActionUpdate()
{
  // Requests made before the event loop gets to the timer share one pass.
  if (UpdatePending)
    return;
  UpdatePending = true;
  QTimer::singleShot(0, [] {
    // Cleared before the handlers run, so a request made by one of them schedules a further pass
    // instead of being dropped.
    UpdatePending = false;
    // A list may go while another's handlers run: walk a copy, checking each.
    const std::vector<TActionList *> Lists = AllActionLists();
    for (TActionList *List : Lists)
      if (std::find(AllActionLists().begin(), AllActionLists().end(), List) !=
              AllActionLists().end() &&
          OnVisibleForm(*List))
        Guarded(List, [&] { List->UpdateActions(); });
  });
}

// --- Shortcuts --------------------------------------------------------------

TShortCut ShortCut(std::uint16_t Key, TShiftState Shift)
{
  // The key has only the low byte, as the bits above carry the modifiers. Ctrl and P give 0x50 |
  // 0x4000 = 0x4050.
  if (Key == 0 || Key > 0xFF)
    return scNone;
  TShortCut Result = Key;
  if (Shift.Contains(ssShift))
    Result |= scShift;
  if (Shift.Contains(ssCtrl))
    Result |= scCtrl;
  if (Shift.Contains(ssAlt))
    Result |= scAlt;
  return Result;
}

void ShortCutToKey(TShortCut Value, std::uint16_t &Key, TShiftState &Shift)
{
  Key = Value & 0xFF;
  Shift = {};
  if (Value & scShift)
    Shift.Include(ssShift);
  if (Value & scCtrl)
    Shift.Include(ssCtrl);
  if (Value & scAlt)
    Shift.Include(ssAlt);
}

namespace {
TShortCutWords &Words()
{
  static TShortCutWords W;
  return W;
}
} // namespace

const TShortCutWords &ShortCutWords()
{
  return Words();
}

void SetShortCutWords(const TShortCutWords &Value)
{
  Words() = Value;
}

std::string ShortCutToText(TShortCut Value)
{
  const std::string Name = KeyName(Value & 0xFF);
  // A key without a name gives an empty text even with modifiers set, so a bare "Ctrl+" is never
  // returned.
  if (Name.empty())
    return "";
  std::string Text;
  if (Value & scShift)
    Text += Words().Shift;
  if (Value & scCtrl)
    Text += Words().Ctrl;
  if (Value & scAlt)
    Text += Words().Alt;
  return Text + Name;
}

// Strips modifier prefixes, in whatever order, until a round finds none, then compares the rest
// with the KeyName of each code. "ctrl+shift+f5" loses "ctrl+" in the first round and "shift+" in
// the second; "f5" matches 0x74, and the result is 0x6074. The prefixes are the English ones
// whatever SetShortCutWords has set.
TShortCut TextToShortCut(const std::string &Text)
{
  TShortCut Modifiers = 0;
  std::string_view Rest = Text;
  for (;;) {
    bool Found = false;
    for (auto [Prefix, Bit] :
         {std::pair{"Shift+", scShift}, std::pair{"Ctrl+", scCtrl}, std::pair{"Alt+", scAlt}}) {
      const std::size_t N = std::char_traits<char>::length(Prefix);
      // The rest has to be longer than the prefix, so "Ctrl+" alone stays whole, matches no key
      // name and ends as scNone.
      if (Rest.size() > N && SameText(Rest.substr(0, N), Prefix)) {
        Modifiers |= Bit;
        Rest.remove_prefix(N);
        Found = true;
      }
    }
    if (!Found)
      break;
  }
  for (unsigned Key = 1; Key <= 0xFF; ++Key) {
    const std::string Name = KeyName(std::uint16_t(Key));
    if (!Name.empty() && SameText(Name, Rest))
      return TShortCut(Key | Modifiers);
  }
  return scNone;
}

// --- TBasicAction -----------------------------------------------------------

TBasicAction::TBasicAction(TComponent *AOwner) : TComponent(AOwner)
{
}

TBasicAction::~TBasicAction()
{
  Destroying();
  // Clears the links' pointers directly: SetAction(nullptr) would erase from FLinks while this
  // loop walks it.
  for (TActionLink *Link : FLinks)
    Link->FAction = nullptr;
}

bool TBasicAction::Execute()
{
  if (!OnExecute)
    return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update()
{
  if (!OnUpdate)
    return false;
  OnUpdate(this);
  return true;
}

// --- TCustomAction ----------------------------------------------------------

TCustomAction::TCustomAction(TComponent *AOwner) : TBasicAction(AOwner)
{
}

TCustomAction::~TCustomAction()
{
  SetActionList(nullptr);
}

// Keeps FActionList and the lists' FActions in agreement, so an action is in one list at most. A
// new action goes to the end, which is also its place in the shortcut search.
void TCustomAction::SetActionList(TActionList *Value)
{
  if (Value == FActionList)
    return;
  if (FActionList)
    EraseValue(FActionList->FActions, this);
  FActionList = Value;
  if (Value)
    Value->FActions.push_back(this);
}

template <class F> void TCustomAction::ForLinks(F &&Apply)
{
  // A client may unlink itself (or others) while it follows the change.
  const std::vector<TActionLink *> Copy = Links();
  for (TActionLink *Link : Copy)
    if (std::find(Links().begin(), Links().end(), Link) != Links().end())
      Apply(*Link);
}

void TCustomAction::SetCaption(const std::string &Value)
{
  if (Value == FCaption)
    return;
  // Stored before the links hear of it: a client that reads the action back sees the new value,
  // and one that sets the same value again returns at the check above. The other setters follow
  // the same order.
  FCaption = Value;
  ForLinks([&](TActionLink &L) { L.SetCaption(Value); });
}

void TCustomAction::SetHint(const std::string &Value)
{
  if (Value == FHint)
    return;
  FHint = Value;
  ForLinks([&](TActionLink &L) { L.SetHint(Value); });
}

void TCustomAction::SetEnabled(bool Value)
{
  if (Value == FEnabled)
    return;
  FEnabled = Value;
  ForLinks([&](TActionLink &L) { L.SetEnabled(Value); });
}

void TCustomAction::SetChecked(bool Value)
{
  if (Value == FChecked)
    return;
  FChecked = Value;
  // Only checking touches the group; unchecking may leave it with none checked. The nested
  // SetChecked(false) calls skip this block, so they go no deeper, and the others' clients are
  // told before this action's own.
  if (Value && FGroupIndex > 0 && FActionList)
    for (TCustomAction *Other : FActionList->FActions)
      if (Other != this && Other->FGroupIndex == FGroupIndex)
        Other->SetChecked(false);
  ForLinks([&](TActionLink &L) { L.SetChecked(Value); });
}

void TCustomAction::SetVisible(bool Value)
{
  if (Value == FVisible)
    return;
  FVisible = Value;
  ForLinks([&](TActionLink &L) { L.SetVisible(Value); });
}

void TCustomAction::SetImageIndex(int Value)
{
  if (Value == FImageIndex)
    return;
  FImageIndex = Value;
  ForLinks([&](TActionLink &L) { L.SetImageIndex(Value); });
}

void TCustomAction::SetShortCut(TShortCut Value)
{
  if (Value == FShortCut)
    return;
  FShortCut = Value;
  ForLinks([&](TActionLink &L) { L.SetShortCut(Value); });
}

bool TCustomAction::Execute()
{
  // OnUpdate may change the enabled state, so FEnabled is read only after it.
  Update();
  if (!FEnabled)
    return false;
  if (FAutoCheck)
    SetChecked(!FChecked);
  // The answer is whether OnExecute is assigned. An enabled action without a handler returns
  // false, even when AutoCheck has just toggled it.
  return TBasicAction::Execute();
}

// --- TActionList ------------------------------------------------------------

TActionList::TActionList(TComponent *AOwner) : TComponent(AOwner)
{
  AllActionLists().push_back(this);
}

TActionList::~TActionList()
{
  Destroying();
  EraseValue(AllActionLists(), this);
  // SetActionList(nullptr) erases the action from FActions, which is what brings this loop to its
  // end.
  while (!FActions.empty())
    FActions.back()->SetActionList(nullptr);
}

TCustomAction *TActionList::Actions(int Index) const
{
  return Index >= 0 && Index < ActionCount() ? FActions[std::size_t(Index)] : nullptr;
}

bool TActionList::IsShortCut(std::uint16_t Key, TShiftState Shift)
{
  const TShortCut Wanted = ShortCut(Key, Shift);
  // Actions without a shortcut hold scNone themselves, so a key that cannot be encoded would
  // otherwise run the first of them.
  if (Wanted == scNone)
    return false;
  // The first action with the shortcut decides: if it is disabled, later ones with the same
  // shortcut are not tried. Returning straight after Execute also keeps the loop off a list that
  // the handler may have changed.
  for (TCustomAction *Action : FActions)
    if (Action->ShortCut() == Wanted)
      return Action->Execute();
  return false;
}

void TActionList::UpdateActions()
{
  const std::vector<TCustomAction *> Copy = FActions;
  for (TCustomAction *Action : Copy)
    if (std::find(FActions.begin(), FActions.end(), Action) != FActions.end())
      Action->Update();
}

void TActionList::SetImages(TCustomImageList *Value)
{
  // The list does not own the images. It asks to be told when they go, so that Notification can
  // clear FImages before the pointer dangles.
  if (FImages)
    RemoveFreeNotification(FImages);
  FImages = Value;
  if (Value)
    FreeNotification(Value);
}

void TActionList::Notification(TComponent *AComponent, TOperation Operation)
{
  if (Operation == opRemove && AComponent == FImages)
    FImages = nullptr;
  TComponent::Notification(AComponent, Operation);
}

// --- Links ------------------------------------------------------------------

TActionLink::~TActionLink()
{
  // Virtual calls in this destructor no longer reach a derived class, but with nullptr SetAction
  // returns before it calls a setter.
  SetAction(nullptr);
}

void TActionLink::SetAction(TBasicAction *Value)
{
  if (Value == FAction)
    return;
  if (FAction)
    EraseValue(FAction->FLinks, this);
  FAction = Value;
  // Unlinking hands nothing over, so the client keeps the state it last showed.
  if (!Value)
    return;
  Value->FLinks.push_back(this);
  // A plain TBasicAction has no caption or other state to hand over; such a link can only execute
  // and update.
  if (auto *A = dynamic_cast<TCustomAction *>(Value)) {
    SetCaption(A->Caption());
    SetHint(A->Hint());
    SetEnabled(A->Enabled());
    SetChecked(A->Checked());
    SetVisible(A->Visible());
    SetImageIndex(A->ImageIndex());
    SetShortCut(A->ShortCut());
  }
}

bool TActionLink::Execute()
{
  return FAction && FAction->Execute();
}

bool TActionLink::Update()
{
  return FAction && FAction->Update();
}

// The base keeps the client as a TObject, and FControl keeps its type for the setters. They use it
// unchecked, so AClient must not be null and has to outlive calls from the action.
TControlActionLink::TControlActionLink(TControl *AClient) : TActionLink(AClient), FControl(AClient)
{
}

void TControlActionLink::SetCaption(const std::string &Value)
{
  FControl->SetCaption(Value);
}

void TControlActionLink::SetHint(const std::string &Value)
{
  FControl->SetHint(Value);
}

void TControlActionLink::SetEnabled(bool Value)
{
  FControl->SetEnabled(Value);
}

void TControlActionLink::SetVisible(bool Value)
{
  FControl->SetVisible(Value);
}

} // namespace nv
