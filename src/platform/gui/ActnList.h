// Actions: `TAction`, a command with a caption, hint, shortcut, image and an
// enabled, checked and visible state, run by OnExecute and brought up to
// date by OnUpdate; `TActionList`, the form's list that answers shortcuts;
// and the `TActionLink`s through which controls and menu items show an
// action and run it. Shortcuts (`TShortCut`) read and write the texts
// "Ctrl+P", "Alt+V", "Shift+F5".
//
// A form's action lists (those it owns) hear every key before the control
// with the focus; an enabled action with the key as its shortcut runs and
// the key goes no further. OnUpdate runs after each key press and mouse
// release, once the toolkit is idle, for the lists of visible forms; Execute
// runs it first, too. Main thread only.
#pragma once

#include "platform/gui/Keys.h"
#include "platform/rtl/Classes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nv {

class TActionLink;
class TActionList;
class TControl;
class TCustomImageList;

// A key with its modifiers: the virtual key in the low byte.
using TShortCut = std::uint16_t;
constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

TShortCut ShortCut(std::uint16_t Key, TShiftState Shift);
void ShortCutToKey(TShortCut Value, std::uint16_t &Key, TShiftState &Shift);
// The modifier words shortcut texts are written with, in the program's
// language (German menus show "Strg+O"); TextToShortCut reads English ones.
struct TShortCutWords
{
  std::string Shift = "Shift+";
  std::string Ctrl = "Ctrl+";
  std::string Alt = "Alt+";
};
const TShortCutWords &ShortCutWords();
void SetShortCutWords(const TShortCutWords &Words);
// "Shift+Ctrl+P", "Alt+F4", "Esc" in ShortCutWords; "" for none.
std::string ShortCutToText(TShortCut Value);
// The shortcut of a text as ShortCutToText writes it (modifiers and key
// names compared without case); scNone when the text names no key.
TShortCut TextToShortCut(const std::string &Text);

class TBasicAction : public TComponent
{
public:
  explicit TBasicAction(TComponent *AOwner);
  // The linked controls and items keep their state and lose the action.
  ~TBasicAction() override;

  // Raises OnExecute; answers whether it was assigned.
  virtual bool Execute();
  // Raises OnUpdate; answers whether it was assigned.
  virtual bool Update();
  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

protected:
  const std::vector<TActionLink *> &Links() const { return FLinks; }

private:
  friend class TActionLink;
  std::vector<TActionLink *> FLinks;
};

class TCustomAction : public TBasicAction
{
public:
  explicit TCustomAction(TComponent *AOwner);
  // Leaves its action list.
  ~TCustomAction() override;

  TActionList *ActionList() const { return FActionList; }
  void SetActionList(TActionList *Value);

  // Each writer stores a changed value and hands it to the linked clients.
  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &Value);
  const std::string &Hint() const { return FHint; }
  void SetHint(const std::string &Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Checking an action of a group (GroupIndex > 0) unchecks the others of
  // its list's group.
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  // Execute toggles Checked before OnExecute.
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }

  // Update, then, when enabled, OnExecute; answers whether it ran.
  bool Execute() override;

private:
  template <class F> void ForLinks(F &&Apply);
  TActionList *FActionList = nullptr;
  std::string FCaption;
  std::string FHint;
  bool FEnabled = true;
  bool FChecked = false;
  bool FVisible = true;
  bool FAutoCheck = false;
  int FImageIndex = -1;
  int FGroupIndex = 0;
  TShortCut FShortCut = scNone;
};

class TAction : public TCustomAction
{
public:
  using TCustomAction::TCustomAction;
};

class TActionList : public TComponent
{
public:
  explicit TActionList(TComponent *AOwner);
  // Its actions stay (they belong to their owner) and leave the list.
  ~TActionList() override;

  int ActionCount() const { return int(FActions.size()); }
  // nullptr out of range.
  TCustomAction *Actions(int Index) const;
  // Runs the action whose shortcut this is (Update first); answers whether
  // one ran. A disabled action leaves the key to others.
  bool IsShortCut(std::uint16_t Key, TShiftState Shift);
  // OnUpdate of every action.
  void UpdateActions();

  // The images that the actions' ImageIndex refers to (not owned).
  TCustomImageList *Images() const { return FImages; }
  void SetImages(TCustomImageList *Value);

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  friend class TCustomAction;
  std::vector<TCustomAction *> FActions;
  TCustomImageList *FImages = nullptr;
};

// The link between a client (a control, a menu item) and its action. The
// action calls the setters when its state changes and once when linked; a
// client class overrides those that it shows.
class TActionLink : public TObject
{
public:
  explicit TActionLink(TObject *AClient) : FClient(AClient) {}
  ~TActionLink() override;

  TObject *Client() const { return FClient; }
  TBasicAction *Action() const { return FAction; }
  // Links to Value (nullptr: to none) and takes over its state.
  void SetAction(TBasicAction *Value);
  // Runs the action; false without one.
  bool Execute();
  bool Update();

  virtual void SetCaption(const std::string &) {}
  virtual void SetHint(const std::string &) {}
  virtual void SetEnabled(bool) {}
  virtual void SetChecked(bool) {}
  virtual void SetVisible(bool) {}
  virtual void SetImageIndex(int) {}
  virtual void SetShortCut(TShortCut) {}

private:
  friend class TBasicAction;
  TObject *FClient;
  TBasicAction *FAction = nullptr;
};

// A control shows its action's caption, hint, enabled and visible state.
class TControlActionLink : public TActionLink
{
public:
  explicit TControlActionLink(TControl *AClient);

  void SetCaption(const std::string &Value) override;
  void SetHint(const std::string &Value) override;
  void SetEnabled(bool Value) override;
  void SetVisible(bool Value) override;

protected:
  TControl &Control() const { return *FControl; }

private:
  TControl *FControl;
};

} // namespace nv
