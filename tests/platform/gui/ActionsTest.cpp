/*
 * Checks shortcuts and actions, from the text of a key combination up to a key sent to a control
 * on a shown form. The earlier tests call shortcuts, actions and a button directly and show no
 * form. The later ones build on a shared form class whose log tells whether the action or the
 * field got a key. They go through the global Application object, so a main form set there must be
 * cleared before that form is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/StdCtrls.h"

#include <memory>
#include <string>
#include <vector>

namespace nv {
namespace {

TEST(ShortCuts, TextsMakeTheRoundTripAndUnknownTextsNameNoKey)
{
  struct TCase
  {
    std::uint16_t Key;
    TShiftState Shift;
    const char *Text;
  };
  // Letters and digits use their character as the key code, and F12 is VK_F1 + 11. Shift is
  // written before Ctrl.
  for (const TCase &C :
       {TCase{'P', {ssCtrl}, "Ctrl+P"}, TCase{'V', {ssAlt}, "Alt+V"},
        TCase{'0', {ssShift}, "Shift+0"}, TCase{'Z', {ssShift}, "Shift+Z"}, TCase{VK_F1, {}, "F1"},
        TCase{VK_ESCAPE, {}, "Esc"}, TCase{VK_DELETE, {ssShift, ssCtrl}, "Shift+Ctrl+Del"},
        TCase{VK_F1 + 11, {ssAlt}, "Alt+F12"}, TCase{VK_OEM_PLUS, {ssCtrl}, "Ctrl+="},
        TCase{VK_NUMPAD0 + 5, {}, "Num 5"}}) {
    SCOPED_TRACE(C.Text);
    const TShortCut S = ShortCut(C.Key, C.Shift);
    EXPECT_EQ(ShortCutToText(S), C.Text);
    EXPECT_EQ(TextToShortCut(C.Text), S);
    std::uint16_t Key = 0;
    TShiftState Shift;
    ShortCutToKey(S, Key, Shift);
    EXPECT_EQ(Key, C.Key);
    EXPECT_EQ(Shift, C.Shift);
  }
  // Reading ignores case and the order of the modifiers, but the key must come last: "P+Ctrl"
  // gives scNone.
  EXPECT_EQ(TextToShortCut("ctrl+shift+p"), ShortCut('P', {ssCtrl, ssShift}));
  for (const char *Bad : {"", "Ctrl+", "Foo", "Ctrl+Foo", "P+Ctrl"})
    EXPECT_EQ(TextToShortCut(Bad), scNone) << Bad;
  EXPECT_EQ(ShortCutToText(scNone), "");
}

TEST(Actions, LinkedControlsShowTheActionAndRunIt)
{
  TForm Form(nullptr);
  auto *List = new TActionList(&Form);
  auto *Print = new TAction(&Form);
  Print->SetActionList(List);
  Print->SetCaption("Print");
  Print->SetHint("Print the score");
  int Runs = 0;
  // The sender is the action even when the run starts from a click on the button.
  Print->OnExecute = [&](TObject *Sender) {
    EXPECT_EQ(Sender, Print);
    ++Runs;
  };
  auto *Button = new TButton(&Form);
  Button->SetParent(&Form);
  Button->SetAction(Print);
  EXPECT_EQ(Button->Action(), Print);
  EXPECT_EQ(Button->Caption(), "Print");
  EXPECT_EQ(Button->Hint(), "Print the score");
  Print->SetEnabled(false);
  Print->SetVisible(false);
  EXPECT_FALSE(Button->Enabled());
  EXPECT_FALSE(Button->Visible());
  // Visible stays false, so the click below reaches a hidden button and still runs the action.
  Print->SetEnabled(true);
  Print->SetCaption("Print...");
  EXPECT_EQ(Button->Caption(), "Print...");
  Button->Click();
  EXPECT_EQ(Runs, 1);
  int Clicks = 0;
  Button->OnClick = [&](TObject *) { ++Clicks; }; // an own handler wins
  Button->Click();
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(Clicks, 1);
  // With its own handler gone, the button would fall back to the action, so the last click shows
  // that no pointer to the deleted action is left.
  Button->OnClick = nullptr;
  delete Print; // the button keeps what it shows and runs nothing
  EXPECT_EQ(Button->Action(), nullptr);
  EXPECT_EQ(Button->Caption(), "Print...");
  Button->Click();
  EXPECT_EQ(List->ActionCount(), 0);
}

TEST(Actions, ExecuteUpdatesFirstRunsOnlyWhenEnabledAndChecksGroups)
{
  TActionList List(nullptr);
  // Declared after the list, the actions are destroyed before it, so each can still leave a live
  // list.
  TAction One(nullptr), Two(nullptr), Free(nullptr);
  for (TAction *A : {&One, &Two, &Free})
    A->SetActionList(&List);
  One.SetGroupIndex(1);
  Two.SetGroupIndex(1);
  One.SetChecked(true);
  Two.SetChecked(true);
  EXPECT_FALSE(One.Checked());
  Free.SetChecked(true);
  One.SetChecked(true);
  EXPECT_FALSE(Two.Checked());
  EXPECT_TRUE(Free.Checked()); // another group
  std::vector<std::string> Log;
  // The log's length decides the state: the first update makes it 1 and disables the action, the
  // second makes it 2 and enables it.
  Two.OnUpdate = [&](TObject *) {
    Log.push_back("update");
    Two.SetEnabled(Log.size() > 1);
  };
  Two.OnExecute = [&](TObject *) { Log.push_back("execute"); };
  // One holds the group's check at this point; the run that succeeds checks Two and thereby
  // unchecks One.
  Two.SetAutoCheck(true);
  EXPECT_FALSE(Two.Execute()); // disabled by its update
  EXPECT_TRUE(Two.Execute());
  EXPECT_EQ(Log, std::vector<std::string>({"update", "update", "execute"}));
  EXPECT_TRUE(Two.Checked());
  EXPECT_FALSE(One.Checked());
}

// Entries start with the form's name and give the key as a number, so 'P' at the field reads
// "field 80".
class TShortCutForm : public TForm
{
public:
  explicit TShortCutForm(TComponent *AOwner) : TForm(AOwner)
  {
    List = new TActionList(this);
    Print = new TAction(this);
    Print->SetName("APrint");
    Print->SetActionList(List);
    Print->SetShortCut(ShortCut('P', {ssCtrl}));
    Print->OnExecute = [this](TObject *) { Log.push_back(Name() + " print"); };
    Print->OnUpdate = [this](TObject *) { ++Updates; };
    Field = new TCustomControl(this);
    Field->SetParent(this);
    Field->OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState) {
      Log.push_back(Name() + " field " + std::to_string(Key));
    };
  }
  TActionList *List;
  TAction *Print;
  TCustomControl *Field;
  std::vector<std::string> Log;
  int Updates = 0;
};

TEST(Actions, ShortcutsRunTheFormsActionsBeforeTheControlHearsTheKey)
{
  std::unique_ptr<TShortCutForm> Main(CreateForm<TShortCutForm>(nullptr));
  Application().SetMainForm(Main.get());
  Main->Show();
  SendKeyDown(*Main->Field, 'P', {ssCtrl});
  Main->Print->SetEnabled(false);
  Main->Print->OnUpdate = nullptr;
  SendKeyDown(*Main->Field, 'P', {ssCtrl}); // disabled: the key goes on
  SendKeyDown(*Main->Field, 'P');
  EXPECT_EQ(Main->Log,
            std::vector<std::string>(
                {Main->Name() + " print", Main->Name() + " field 80", Main->Name() + " field 80"}));
  Main->Log.clear();
  Main->Print->SetEnabled(true);
  // Another form without the shortcut: the main form's list answers it.
  std::unique_ptr<TForm> Other(CreateForm<TForm>(nullptr));
  auto *Field = new TCustomControl(Other.get());
  Field->SetParent(Other.get());
  Other->Show();
  SendKeyDown(*Field, 'P', {ssCtrl});
  EXPECT_EQ(Main->Log, std::vector<std::string>({Main->Name() + " print"}));
  // A modal form keeps the main form's shortcuts away.
  Main->Log.clear();
  Other->Hide();
  // ShowModal returns only once a modal result is set, so the key is sent and the form closed from
  // inside OnShow.
  Other->OnShow = [&](TObject *) {
    SendKeyDown(*Field, 'P', {ssCtrl});
    Other->SetModalResult(mrOk);
  };
  Other->ShowModal();
  EXPECT_TRUE(Main->Log.empty());
  // Main is destroyed when the test ends, and the application must not keep pointing to it.
  Application().SetMainForm(nullptr);
}

TEST(Actions, OnUpdateRunsWhenTheToolkitIsIdleForTheListsOfVisibleForms)
{
  std::unique_ptr<TShortCutForm> Shown(CreateForm<TShortCutForm>(nullptr));
  std::unique_ptr<TShortCutForm> Hidden(CreateForm<TShortCutForm>(nullptr));
  Shown->Show();
  // Updates caused by showing the form run here, before the counters are set to zero.
  Application().ProcessMessages();
  Shown->Updates = Hidden->Updates = 0;
  SendKeyDown(*Shown->Field, 'A');
  SendKeyDown(*Shown->Field, 'B');
  EXPECT_EQ(Shown->Updates, 0); // not yet: after the input
  Application().ProcessMessages();
  EXPECT_EQ(Shown->Updates, 1); // once for both keys
  EXPECT_EQ(Hidden->Updates, 0);
  SendClick(*Shown->Field, 2, 2);
  Application().ProcessMessages();
  EXPECT_EQ(Shown->Updates, 2);
}

} // namespace
} // namespace nv
