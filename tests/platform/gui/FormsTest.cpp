/*
 * Exercises the life of a form: naming and creation, closing and freeing, modal loops, keys,
 * activation, window traits and states, and painting. Most tests make a small dialog through
 * CreateForm, which runs the constructor, the naming, Loaded and the creation hook in that order.
 * For modal tests the input is posted before ShowModal, because that call returns only when its
 * loop has ended; the queued messages are then handled inside the loop. The Forms fixture shares
 * the global Application and Screen with the tests, collects exceptions reported there, and runs
 * pending messages at the end so that released forms do not linger into the next test.
 */
#include <gtest/gtest.h>

#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Timer.h"

#include <memory>
#include <string>
#include <vector>

namespace nv {
namespace {

// A dialog as the program's forms are made: components built in the
// constructor with their owner, parent and name.
class TFTestDialog : public TForm
{
public:
  explicit TFTestDialog(TComponent *AOwner) : TForm(AOwner)
  {
    Field = new TCustomControl(this);
    Field->SetName("Field");
    Field->SetParent(this);
    Field->SetTabStop(true);
    Field->SetBounds(0, 40, 100, 20);
    Ok = new TButton(this);
    Ok->SetName("BBOk");
    Ok->SetParent(this);
    Ok->SetCaption("OK");
    // Enter pressed in a control that does not use it clicks this button; SetCancel below does the
    // same for Esc. Their modal results are what ShowModal then answers.
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    Cancel = new TButton(this);
    Cancel->SetName("BBCancel");
    Cancel->SetParent(this);
    Cancel->SetCaption("Cancel");
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    // Moved aside so that Cancel does not lie on top of Ok.
    Cancel->SetLeft(80);
  }
  TCustomControl *Field;
  TButton *Ok;
  TButton *Cancel;
  std::vector<std::string> *Log = nullptr;
  // Set in a derived constructor, because CreateForm runs DoCreate before it hands the form to the
  // caller.
  bool FailCreate = false;

protected:
  void DoCreate() override
  {
    // Raises ahead of TForm::DoCreate, so in this case the base class's part of the creation does
    // not run.
    if (FailCreate)
      throw Exception("creation failed");
    TForm::DoCreate();
  }
};

// Exists for its class name: the form name is made from it by dropping the leading T, which gives
// "FFileEditor".
class TFFileEditor : public TForm
{
public:
  using TForm::TForm;
};

// Collects what reaches the application's handler; a modal loop that the
// test fails to end is ended after a few seconds, as a failure.
class Forms : public testing::Test
{
protected:
  void SetUp() override
  {
    // Exceptions that leave a handler inside a message loop arrive here instead of ending the
    // test, so a test can compare the messages and their order.
    Application().OnException = [this](TObject *, const std::exception &E) {
      Reported.push_back(E.what());
    };
    Watchdog.SetInterval(5000);
    Watchdog.OnTimer = [](TObject *) {
      for (int I = 0; I < Screen().FormCount(); ++I)
        if (Screen().Forms(I)->Modal()) {
          ADD_FAILURE() << "a modal loop did not end";
          // A result that none of the dialog's buttons gives, so a ShowModal ended this way also
          // fails the caller's comparison.
          Screen().Forms(I)->SetModalResult(-1);
        }
    };
  }
  void TearDown() override
  {
    // The handler captures this fixture while Application outlives it, so it must be taken off
    // before the fixture goes.
    Application().OnException = nullptr;
    Application().ProcessMessages(); // runs what Release left
  }
  std::vector<std::string> Reported;
  TTimer Watchdog{nullptr};
};

TEST_F(Forms, AreNamedAfterTheirClassUniquelyAndFindTheirComponentsByName)
{
  std::unique_ptr<TFFileEditor> A(CreateForm<TFFileEditor>(nullptr));
  std::unique_ptr<TFFileEditor> B(CreateForm<TFFileEditor>(nullptr));
  // A plain pointer, since the form is deleted by hand below to show that Screen forgets it.
  auto *C = CreateForm<TFFileEditor>(nullptr);
  EXPECT_EQ(A->Name(), "FFileEditor");
  EXPECT_EQ(B->Name(), "FFileEditor_1");
  EXPECT_EQ(C->Name(), "FFileEditor_2");
  // Form names are matched without regard to case, as component names are further down.
  EXPECT_EQ(Screen().FindForm("ffileeditor_1"), B.get());
  A.reset();
  std::unique_ptr<TFFileEditor> D(CreateForm<TFFileEditor>(nullptr));
  // With "FFileEditor" free again after A went, D takes that name and not the next number,
  // "FFileEditor_3".
  EXPECT_EQ(D->Name(), "FFileEditor"); // the first free name
  delete C;
  EXPECT_EQ(Screen().FindForm("FFileEditor_2"), nullptr);

  std::unique_ptr<TFTestDialog> Dialog(CreateForm<TFTestDialog>(nullptr));
  EXPECT_EQ(Dialog->FindComponent("BBOk"), Dialog->Ok);
  EXPECT_EQ(Dialog->FindComponent("bbcancel"), Dialog->Cancel);
  EXPECT_EQ(Dialog->FindComponent("BBHelp"), nullptr);
  EXPECT_EQ(Dialog->FindComponent(""), nullptr);
  EXPECT_EQ(GetParentForm(*Dialog->Ok), Dialog.get());
}

// A component that notes what its form looked like when it heard Loaded.
class TLoadWitness : public TComponent
{
public:
  using TComponent::TComponent;
  // Must be set before the form's constructor returns: Loaded runs after that and uses it without
  // a check.
  std::vector<std::string> *Log = nullptr;
  void Loaded() override
  {
    TComponent::Loaded();
    // Reads the owner's name at the moment of the call, so an unnamed form would show up in the
    // log as "Loaded " alone.
    Log->push_back("Loaded " + Owner()->Name());
  }
};

class TFWitnessed : public TFTestDialog
{
public:
  // Takes the log and not an owner, which works because CreateForm hands its argument to the
  // constructor.
  explicit TFWitnessed(std::vector<std::string> *ALog) : TFTestDialog(nullptr)
  {
    (new TLoadWitness(this))->Log = ALog;
    // Assigned in the constructor so that it is in place when CreateForm reaches the creation
    // hook; assigned by the caller afterwards it would come too late.
    OnCreate = [ALog](TObject *) { ALog->push_back("OnCreate"); };
  }
};

TEST_F(Forms, TheirComponentsHearLoadedOnceTheFormIsNamedAndBeforeTheCreationHook)
{
  std::vector<std::string> Log;
  std::unique_ptr<TFWitnessed> Dialog(CreateForm<TFWitnessed>(&Log));
  EXPECT_EQ(Log, (std::vector<std::string>{"Loaded FWitnessed", "OnCreate"}));
  // By the time CreateForm returns, the loading state is over for the form and for its components
  // alike.
  EXPECT_FALSE(Dialog->IsLoading());
  EXPECT_FALSE(Dialog->Ok->IsLoading());
}

TEST_F(Forms, ARaisingCreationHookFreesTheFormAndReachesItsMaker)
{
  // Compared after the failure: the half-made form must be gone from Screen and from its owner's
  // components, as the caller never gets a pointer to free.
  const int Before = Screen().FormCount();
  struct TFailing : TFTestDialog
  {
    explicit TFailing(TComponent *AOwner) : TFTestDialog(AOwner) { FailCreate = true; }
  };
  TComponent Owner(nullptr);
  EXPECT_THROW(CreateForm<TFailing>(&Owner), Exception);
  EXPECT_EQ(Screen().FormCount(), Before);
  EXPECT_EQ(Owner.ComponentCount(), 0);
  // OnCreate itself runs once the form is built.
  std::unique_ptr<TFTestDialog> Dialog(CreateForm<TFTestDialog>(nullptr));
  Dialog->OnCreate = [](TObject *) { throw Exception("never"); }; // too late: it ran
  // A second call must not run the creation hook again; the handler raises so that a repeated run
  // would fail the test.
  Dialog->AfterConstruction();
}

TEST_F(Forms, CloseHidesFreesOrKeepsTheFormAsTheHandlersChoose)
{
  // One row for each way a close can go. Visible is checked only when the form is not freed, so
  // its value in the "free" row has no effect.
  struct TCase
  {
    const char *Name;
    bool Refuse;
    TCloseAction Action;
    bool Visible;
    bool Freed;
  };
  for (const TCase &C :
       {TCase{"hide", false, caHide, false, false}, TCase{"keep", false, caNone, true, false},
        TCase{"refused", true, caHide, true, false}, TCase{"free", false, caFree, false, true},
        TCase{"minimise", false, caMinimize, true, false}}) {
    SCOPED_TRACE(C.Name);
    // Held by a plain pointer because with caFree the form frees itself; a smart pointer would
    // delete it a second time.
    auto *Form = CreateForm<TFTestDialog>(nullptr);
    bool Freed = false;
    // Freed is declared outside the form and outlives it, so it can still be read when the form is
    // gone.
    Form->OnDestroy = [&](TObject *) { Freed = true; };
    std::vector<std::string> Log;
    Form->OnCloseQuery = [&](TObject *, bool &CanClose) {
      Log.push_back("query");
      CanClose = !C.Refuse;
    };
    Form->OnClose = [&](TObject *, TCloseAction &Action) {
      Log.push_back("close");
      // The handler is offered caHide and may replace it, so a handler that leaves Action alone
      // gets a hidden form.
      EXPECT_EQ(Action, caHide);
      Action = C.Action;
    };
    Form->Show();
    Form->Close();
    const std::vector<std::string> Expected =
        C.Refuse ? std::vector<std::string>{"query"} : std::vector<std::string>{"query", "close"};
    EXPECT_EQ(Log, Expected);
    EXPECT_FALSE(Freed); // freeing waits for the handlers to return
    // Runs the pending release; before this even the caFree form still exists.
    Application().ProcessMessages();
    EXPECT_EQ(Freed, C.Freed);
    if (!Freed) {
      EXPECT_EQ(Form->Visible(), C.Visible);
      if (C.Action == caMinimize) {
        EXPECT_EQ(Form->WindowState(), TWindowState::wsMinimized);
      }
      // Frees the form in the rows where closing did not.
      delete Form;
    }
  }
}

TEST_F(Forms, TheWindowsCloseButtonClosesTheFormThroughItsHandlers)
{
  std::unique_ptr<TFTestDialog> Form(CreateForm<TFTestDialog>(nullptr));
  int Closes = 0;
  Form->OnClose = [&](TObject *, TCloseAction &) { ++Closes; };
  Form->Show();
  // Only queues the request, as the window's own button would; nothing is closed until the
  // messages are processed.
  PostCloseRequest(*Form);
  Application().ProcessMessages();
  EXPECT_EQ(Closes, 1);
  // OnClose left the action as it was, so the default of hiding applies.
  EXPECT_FALSE(Form->Visible());
}

TEST_F(Forms, ShowModalAnswersTheResultOfTheButtonOrKeyThatEndsIt)
{
  struct TCase
  {
    const char *Name;
    TModalResult Expected;
  };
  const TCase Cases[] = {
      {"click OK", mrOk}, {"click Cancel", mrCancel},    {"Enter", mrOk},
      {"Esc", mrCancel},  {"Enter on Cancel", mrCancel}, {"close button", mrCancel},
      {"handler", mrYes}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    std::unique_ptr<TFTestDialog> Form(CreateForm<TFTestDialog>(nullptr));
    // A string, so that the comparisons below look at the text; C.Name is a pointer, and comparing
    // it with a literal would compare addresses.
    const std::string Name = C.Name;
    if (Name == "click OK")
      PostClick(*Form->Ok, 10, 10);
    else if (Name == "click Cancel")
      PostClick(*Form->Cancel, 10, 10);
    else if (Name == "Enter")
      PostKeyDown(*Form->Field, VK_RETURN, {}, "\r");
    else if (Name == "Esc")
      PostKeyDown(*Form->Field, VK_ESCAPE, {}, "\x1b");
    else if (Name == "Enter on Cancel")
      PostKeyDown(*Form->Cancel, VK_RETURN, {}, "\r"); // the focused button takes Enter
    else if (Name == "close button")
      PostCloseRequest(*Form);
    else {
      // The control is no button and has no modal result of its own, so this shows that setting
      // the form's result is enough to end the loop.
      Form->Field->OnClick = [&](TObject *) { Form->SetModalResult(mrYes); };
      PostClick(*Form->Field, 5, 5);
    }
    EXPECT_EQ(Form->ShowModal(), C.Expected);
    EXPECT_FALSE(Form->Visible());
    EXPECT_FALSE(Form->Modal());
    // The window's own modal trait must be cleared as well as the form's flag, since the two are
    // asked separately.
    EXPECT_FALSE(WindowTraitsOf(*Form).Modal);
  }
}

TEST_F(Forms, AModalFormClosesOnlyWhenItsHandlersLetIt)
{
  std::unique_ptr<TFTestDialog> Form(CreateForm<TFTestDialog>(nullptr));
  int Queries = 0;
  Form->OnCloseQuery = [&](TObject *, bool &CanClose) {
    // Refuses the first query and grants the second. The click on Ok is thus turned down and its
    // mrOk dropped, a Cancel click asks again, and mrCancel is the answer.
    CanClose = ++Queries > 1;
    if (!CanClose)
      PostClick(*Form->Cancel, 10, 10);
  };
  Form->OnShow = [&](TObject *) {
    EXPECT_TRUE(Form->Modal());
    EXPECT_TRUE(WindowTraitsOf(*Form).Modal);
  };
  PostClick(*Form->Ok, 10, 10); // refused: the form stays
  PostClick(*Form->Cancel, 10, 10);
  EXPECT_EQ(Form->ShowModal(), mrCancel);
  EXPECT_EQ(Queries, 2);
  // The handler expects a modal form, which the plain Show below would not satisfy.
  Form->OnShow = nullptr;
  // A form that is already visible cannot be shown modally; ShowModal raises instead of hiding it
  // first.
  EXPECT_THROW(
      {
        Form->Show();
        Form->ShowModal();
      },
      EInvalidOperation);
}

// The mends: a raising handler never leaves a modal loop running or a form
// half made; a form freed while modal ends its loop.
TEST_F(Forms, RaisingCloseHandlersAreReportedAndTheModalFormClosesAllTheSame)
{
  // The query goes first, which fixes the order of the two messages expected in Reported.
  for (bool InQuery : {true, false}) {
    std::unique_ptr<TFTestDialog> Form(CreateForm<TFTestDialog>(nullptr));
    if (InQuery)
      Form->OnCloseQuery = [](TObject *, bool &) { throw Exception("query failed"); };
    else
      Form->OnClose = [](TObject *, TCloseAction &) { throw Exception("close failed"); };
    PostClick(*Form->Ok, 10, 10);
    // A handler that raises does not count as a refusal: the close goes on and keeps the result of
    // the button.
    EXPECT_EQ(Form->ShowModal(), mrOk);
    EXPECT_FALSE(Form->Visible());
  }
  EXPECT_EQ(Reported, (std::vector<std::string>{"query failed", "close failed"}));
}

TEST_F(Forms, ARaisingOnShowEndsShowModalWithTheFormHiddenAndUsable)
{
  std::unique_ptr<TFTestDialog> Form(CreateForm<TFTestDialog>(nullptr));
  Form->OnShow = [](TObject *) { throw Exception("show failed"); };
  // OnShow runs before the loop does, so its exception reaches the caller of ShowModal and not
  // Application's handler.
  EXPECT_THROW(Form->ShowModal(), Exception);
  EXPECT_FALSE(Form->Visible());
  EXPECT_FALSE(Form->Modal());
  EXPECT_FALSE(WindowTraitsOf(*Form).Modal);
  Form->OnShow = nullptr;
  PostClick(*Form->Ok, 10, 10);
  // A second ShowModal on the same form works only if the failed one left neither the visible nor
  // the modal state behind.
  EXPECT_EQ(Form->ShowModal(), mrOk);
  // A handler that raises inside the loop is reported; the loop goes on.
  Form->Field->OnClick = [](TObject *) { throw Exception("click failed"); };
  // The first click raises and is reported, the second ends the loop; had the loop stopped at the
  // exception, the answer would not be mrCancel.
  PostClick(*Form->Field, 5, 5);
  PostClick(*Form->Cancel, 10, 10);
  EXPECT_EQ(Form->ShowModal(), mrCancel);
  EXPECT_EQ(Reported, std::vector<std::string>{"click failed"});
}

TEST_F(Forms, AFormFreedOrHiddenWhileModalEndsItsLoop)
{
  // Freed with its owner, from a timer.
  auto *Owner = new TComponent(nullptr);
  auto *Form = CreateForm<TFTestDialog>(Owner);
  TTimer Timer(nullptr);
  Timer.SetInterval(1);
  Timer.OnTimer = [&](TObject *) {
    // Switched off before the delete, so that a further tick cannot delete the owner twice.
    Timer.SetEnabled(false);
    delete Owner;
  };
  // The form is gone when this returns and its pointer must not be used again; below it is given a
  // new form.
  EXPECT_EQ(Form->ShowModal(), mrCancel);
  // Released by a handler.
  Form = CreateForm<TFTestDialog>(nullptr);
  Form->Field->OnClick = [&](TObject *) {
    // Leaves the modal result unset, so the loop's end must come from Release and not from a
    // result.
    Form->SetModalResult(mrNone);
    Form->Release();
  };
  PostClick(*Form->Field, 5, 5);
  EXPECT_EQ(Form->ShowModal(), mrCancel);
  // Hidden by a handler.
  std::unique_ptr<TFTestDialog> Hidden(CreateForm<TFTestDialog>(nullptr));
  Hidden->Field->OnClick = [&](TObject *) { Hidden->Hide(); };
  PostClick(*Hidden->Field, 5, 5);
  EXPECT_EQ(Hidden->ShowModal(), mrCancel);
}

// A panel that a handler releases and that then opens a dialog (a command
// run from a link, a focus change) must outlive the handler's frames.
TEST_F(Forms, AFormReleasedBeforeItsHandlerOpensADialogGoesOnlyAfterTheHandler)
{
  bool Freed = false;
  class TFlag : public TComponent
  {
  public:
    // Owned by the panel, so it is destroyed along with the panel and reports that through the
    // reference.
    TFlag(TComponent *Owner, bool &Freed) : TComponent(Owner), FFreed(Freed) {}
    ~TFlag() override { FFreed = true; }

  private:
    bool &FFreed;
  };
  auto *Panel = CreateForm<TFTestDialog>(nullptr);
  new TFlag(Panel, Freed);
  Panel->Show();
  // Starts as true so that the test also fails if the click handler never runs.
  bool FreedDuringDialog = true;
  Panel->Field->OnClick = [&](TObject *) {
    Panel->Release();
    std::unique_ptr<TFTestDialog> Dialog(CreateForm<TFTestDialog>(nullptr));
    TTimer Close(nullptr);
    int Ticks = 0;
    Close.SetInterval(1);
    Close.OnTimer = [&](TObject *) {
      // Several ticks let the dialog's loop go round a few times, giving a release that came too
      // early the chance to happen.
      if (++Ticks == 5)
        Dialog->SetModalResult(mrOk);
    };
    EXPECT_EQ(Dialog->ShowModal(), mrOk);
    FreedDuringDialog = Freed;
    Panel->Field->SetTag(1); // the handler's own form is still there
  };
  PostClick(*Panel->Field, 5, 5);
  // Bounded, so that a form which is never freed fails the check below instead of hanging the
  // test.
  for (int I = 0; I < 200 && !Freed; ++I)
    Application().ProcessMessages();
  EXPECT_FALSE(FreedDuringDialog);
  EXPECT_TRUE(Freed);
}

// A panel that frees itself while a dialog's loop runs (it closes when that
// dialog takes the focus) leaves the screen at once, but goes only once that
// loop has ended: the frames of the loop, and a toolkit dialog that belongs
// to the panel's window, may still use it.
TEST_F(Forms, AFormReleasedInsideADeeperModalLoopGoesWhenThatLoopEnds)
{
  bool Freed = false;
  auto *Panel = CreateForm<TFTestDialog>(nullptr);
  Panel->OnDestroy = [&](TObject *) { Freed = true; };
  Panel->Show();
  std::unique_ptr<TFTestDialog> Dialog(CreateForm<TFTestDialog>(nullptr));
  TTimer Ticker(nullptr);
  Ticker.SetInterval(1);
  int Ticks = 0;
  // Both start with the failing value, so a loop that ends before the eighth tick does not pass
  // unnoticed.
  bool FreedInLoop = true, ShownInLoop = true;
  Ticker.OnTimer = [&](TObject *) {
    // The panel was shown outside the dialog's loop and is released within it, so the release has
    // to wait for that loop to end.
    if (++Ticks == 1)
      Panel->Release();
    if (Ticks == 8) {
      FreedInLoop = Freed;
      // Freed is tested first because Panel may be asked for Visible() only while it still exists.
      ShownInLoop = !Freed && Panel->Visible();
      Dialog->SetModalResult(mrOk);
    }
  };
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  // Stopped before messages are processed, so that no tick runs while the panel goes and the
  // handler is replaced.
  Ticker.SetEnabled(false);
  EXPECT_FALSE(FreedInLoop);
  EXPECT_FALSE(ShownInLoop);
  for (int I = 0; I < 50 && !Freed; ++I)
    Application().ProcessMessages();
  EXPECT_TRUE(Freed);
  // A form shown inside the loop and released there goes inside it.
  Freed = false;
  // Counting starts again, as the new handler acts on ticks 1 and 8.
  Ticks = 0;
  Ticker.OnTimer = [&](TObject *) {
    if (++Ticks == 1) {
      // Made inside the running loop, so no outer frame can be using it, and the release need not
      // wait for the loop's end.
      Panel = CreateForm<TFTestDialog>(nullptr);
      Panel->OnDestroy = [&](TObject *) { Freed = true; };
      Panel->Show();
      Panel->Release();
    }
    if (Ticks == 8) {
      FreedInLoop = Freed;
      Dialog->SetModalResult(mrOk);
    }
  };
  Ticker.SetEnabled(true);
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  Ticker.SetEnabled(false);
  // The first half left this variable false, so true can only come from the eighth tick of the
  // second loop.
  EXPECT_TRUE(FreedInLoop);
}

TEST_F(Forms, KeyPreviewLetsTheFormSeeAndTakeKeysFirst)
{
  std::unique_ptr<TFTestDialog> Form(CreateForm<TFTestDialog>(nullptr));
  std::vector<std::string> Log;
  // Key is passed by reference: setting it to 0 takes the key, and the field then hears nothing of
  // it.
  Form->OnKeyDown = [&](TObject *Sender, std::uint16_t &Key, TShiftState) {
    EXPECT_EQ(Sender, Form.get());
    Log.push_back("form down " + std::to_string(Key));
    if (Key == VK_F2)
      Key = 0;
  };
  Form->OnKeyPress = [&](TObject *, char32_t &Key) {
    Log.push_back("form press " + std::to_string(Key));
    if (Key == U'x')
      Key = 0;
  };
  Form->Field->OnKeyDown = [&](TObject *, std::uint16_t &Key, TShiftState) {
    Log.push_back("field down " + std::to_string(Key));
  };
  Form->Field->OnKeyPress = [&](TObject *, char32_t &Key) {
    Log.push_back("field press " + std::to_string(Key));
  };
  Form->Show();
  SendKeyDown(*Form->Field, 'A', {}, "a");
  // Without the preview the form's handlers are not called at all. 65 is the key code of A, 97 the
  // character a.
  EXPECT_EQ(Log, std::vector<std::string>({"field down 65", "field press 97"}));
  Log.clear();
  Form->SetKeyPreview(true);
  SendKeyDown(*Form->Field, 'A', {}, "a");
  SendKeyDown(*Form->Field, VK_F2);
  SendKeyDown(*Form->Field, 'X', {}, "x");
  // F2 (113) is taken on the way down, so the field has no entry for it. For X the key 88 passes
  // both handlers, but its character 120 is taken by the form, so no "field press 120" follows.
  EXPECT_EQ(Log, std::vector<std::string>({"form down 65", "field down 65", "form press 97",
                                           "field press 97", "form down 113", "form down 88",
                                           "field down 88", "form press 120"}));
}

TEST_F(Forms, TheScreenKnowsTheActiveFormAndEachFormHearsItsActivation)
{
  std::unique_ptr<TFTestDialog> First(CreateForm<TFTestDialog>(nullptr));
  std::unique_ptr<TFTestDialog> Second(CreateForm<TFTestDialog>(nullptr));
  std::vector<std::string> Log;
  for (TFTestDialog *F : {First.get(), Second.get()}) {
    // F is captured by value since the loop variable is gone when the handler runs; Log is shared
    // by both forms.
    F->OnActivate = [&Log, F](TObject *) { Log.push_back("activate " + F->Name()); };
    F->OnDeactivate = [&Log, F](TObject *) { Log.push_back("deactivate " + F->Name()); };
  }
  int Changes = 0;
  Screen().OnActiveFormChange = [&](TObject *Sender) {
    EXPECT_EQ(Sender, &Screen());
    ++Changes;
  };
  First->Show();
  Second->Show();
  // Makes the starting point certain, whichever form got the activation when the two were shown.
  // The log is cleared afterwards for the same reason.
  ActivateWindow(*First);
  EXPECT_EQ(Screen().ActiveForm(), First.get());
  EXPECT_TRUE(First->Active());
  Log.clear();
  ActivateWindow(*Second);
  EXPECT_EQ(Screen().ActiveForm(), Second.get());
  EXPECT_EQ(
      Log, std::vector<std::string>({"deactivate " + First->Name(), "activate " + Second->Name()}));
  // A lower bound, since showing the forms may have changed the active form too.
  EXPECT_GE(Changes, 2);
  Second.reset();
  // Destroying the active form must not leave Screen with a pointer to it.
  EXPECT_EQ(Screen().ActiveForm(), nullptr);
  // Screen outlives this test, while the handler refers to the local counter.
  Screen().OnActiveFormChange = nullptr;
}

TEST_F(Forms, WindowsFollowBorderStyleIconsStyleAndPosition)
{
  std::unique_ptr<TForm> Form(CreateForm<TForm>(nullptr));
  Form->SetCaption("Settings");
  EXPECT_EQ(WindowTraitsOf(*Form).Title, "Settings");
  TWindowTraits T = WindowTraitsOf(*Form);
  EXPECT_TRUE(T.TopLevel && T.CloseButton && T.MinimizeButton && T.MaximizeButton);
  EXPECT_FALSE(T.FixedSize || T.Frameless || T.StayOnTop);

  Form->SetBorderStyle(bsDialog);
  // The traits are a snapshot taken by value, so they have to be fetched again after a change.
  T = WindowTraitsOf(*Form);
  EXPECT_TRUE(T.Dialog && T.FixedSize && T.CloseButton);
  EXPECT_FALSE(T.MinimizeButton || T.MaximizeButton);
  Form->SetBounds(10, 20, 300, 200); // a fixed size follows the bounds
  EXPECT_EQ(Form->Width(), 300);
  EXPECT_TRUE(WindowTraitsOf(*Form).FixedSize);

  Form->SetBorderStyle(bsToolWindow);
  EXPECT_TRUE(WindowTraitsOf(*Form).ToolWindow);
  Form->SetBorderStyle(bsNone);
  EXPECT_TRUE(WindowTraitsOf(*Form).Frameless);
  Form->SetBorderStyle(bsSingle);
  // biMaximize is left out, which is why the maximise button is expected to be missing while the
  // other two stay.
  Form->SetBorderIcons({biSystemMenu, biMinimize});
  Form->SetFormStyle(fsStayOnTop);
  T = WindowTraitsOf(*Form);
  EXPECT_TRUE(T.FixedSize && T.MinimizeButton && T.StayOnTop);
  EXPECT_FALSE(T.MaximizeButton);
  Form->SetBorderIcons({});
  EXPECT_FALSE(WindowTraitsOf(*Form).CloseButton);

  // The screen centre is taken on showing, after OnShow.
  Form->SetPosition(poScreenCenter);
  // Sets a new size and a corner position while showing. Centring must use this size and override
  // the position: on a screen of 1920 by 1080 the form lands at (860,490).
  Form->OnShow = [&](TObject *) { Form->SetBounds(0, 0, 200, 100); };
  Form->Show();
  EXPECT_EQ(Form->Left(), (Screen().Width() - 200) / 2);
  EXPECT_EQ(Form->Top(), (Screen().Height() - 100) / 2);
}

TEST_F(Forms, WindowStatesAndTheirNames)
{
  for (TWindowState S :
       {TWindowState::wsNormal, TWindowState::wsMinimized, TWindowState::wsMaximized})
    EXPECT_EQ(WindowStateOfName(WindowStateName(S), TWindowState::wsNormal), S);
  EXPECT_EQ(WindowStateName(TWindowState::wsMaximized), "wsMaximized");
  EXPECT_EQ(WindowStateOfName("WSMINIMIZED", TWindowState::wsNormal), TWindowState::wsMinimized);
  // An unknown name gives back the second argument; here that is wsMaximized, so the answer cannot
  // be mistaken for a general default of wsNormal.
  EXPECT_EQ(WindowStateOfName("maximised", TWindowState::wsMaximized), TWindowState::wsMaximized);
  std::unique_ptr<TForm> Form(CreateForm<TForm>(nullptr));
  Form->SetWindowState(TWindowState::wsMaximized); // kept until shown
  EXPECT_EQ(Form->WindowState(), TWindowState::wsMaximized);
  Form->Show();
  EXPECT_EQ(Form->WindowState(), TWindowState::wsMaximized);
  Form->SetWindowState(TWindowState::wsNormal);
  EXPECT_EQ(Form->WindowState(), TWindowState::wsNormal);
}

// A form that refuses to be minimised, as a floating tool window does.
class TFUnminimisable : public TForm
{
public:
  using TForm::TForm;
  // The states in the order they were notified, including those the form caused itself.
  std::vector<TWindowState> Heard;

protected:
  // Setting the state here leads to a further notification. It ends there, because the second one
  // finds wsNormal and changes nothing. The state is noted before it is taken back, so wsMinimized
  // comes first in Heard.
  void WindowStateChanged() override
  {
    Heard.push_back(WindowState());
    if (WindowState() == TWindowState::wsMinimized)
      SetWindowState(TWindowState::wsNormal);
  }
};

TEST_F(Forms, AFormHearsEachWindowStateChangeAndMayTakeItBack)
{
  std::unique_ptr<TFUnminimisable> Form(CreateForm<TFUnminimisable>(nullptr));
  Form->Show();
  Form->SetWindowState(TWindowState::wsMinimized);
  Application().ProcessMessages();
  EXPECT_EQ(Form->WindowState(), TWindowState::wsNormal);
  // A lower bound, as the window may report a state more than once; what counts is the first two
  // entries.
  ASSERT_GE(Form->Heard.size(), 2u);
  EXPECT_EQ(Form->Heard[0], TWindowState::wsMinimized);
  EXPECT_EQ(Form->Heard[1], TWindowState::wsNormal);
  Form->Heard.clear();
  Form->SetWindowState(TWindowState::wsMaximized);
  Application().ProcessMessages();
  ASSERT_FALSE(Form->Heard.empty());
  EXPECT_EQ(Form->Heard[0], TWindowState::wsMaximized);
}

TEST_F(Forms, AFormInsideAnotherFormsPageIsAChildWindowOfIt)
{
  std::unique_ptr<TForm> Main(CreateForm<TForm>(nullptr));
  auto *Page = new TCustomControl(Main.get());
  Page->SetParent(Main.get());
  Page->SetAlign(alClient);
  auto *Tab = CreateForm<TFTestDialog>(Main.get());
  // Main owns the tab form, but its place on the screen comes from the parent, which turns it into
  // a child window.
  Tab->SetParent(Page);
  Tab->SetAlign(alClient);
  Tab->Show();
  Main->Show();
  EXPECT_FALSE(WindowTraitsOf(*Tab).TopLevel);
  EXPECT_TRUE(Tab->Showing());
  EXPECT_EQ(Tab->Width(), Main->ClientWidth());
  // The search goes up through the tab form to the outermost one, so the answer is Main although
  // the button was made by Tab.
  EXPECT_EQ(GetParentForm(*Tab->Ok), Main.get());
  // Only a window of its own can be modal; a form inside a page is refused.
  EXPECT_THROW(Tab->ShowModal(), EInvalidOperation);
  Tab->SetParent(nullptr); // back to a window of its own
  EXPECT_TRUE(WindowTraitsOf(*Tab).TopLevel);
  EXPECT_TRUE(Tab->Showing());
}

TEST_F(Forms, OnPaintAndOnResizeFollowTheWindow)
{
  std::unique_ptr<TForm> Form(CreateForm<TForm>(nullptr));
  int Paints = 0, Resizes = 0;
  Form->OnPaint = [&](TObject *) {
    ++Paints;
    Form->Canvas().Brush().SetColor(clRed);
    Form->Canvas().FillRect(Rect(0, 0, 10, 10));
  };
  Form->OnResize = [&](TObject *) { ++Resizes; };
  Form->Show();
  Form->SetBounds(0, 0, 200, 150);
  EXPECT_GE(Resizes, 1);
  Application().ProcessMessages(); // the window is exposed
  // Forgets the paints caused by showing and exposing, so that the check counts only Repaint,
  // which paints without messages being processed.
  Paints = 0;
  Form->Repaint();
  EXPECT_GE(Paints, 1);
}

// Closing the main form ends the application: run where it cannot end the
// rest of the tests.
TEST(FormsDeathTest, ClosingTheMainFormEndsTheApplicationAndItsModalLoops)
{
  // In this style GoogleTest starts the test program anew for the child process, which suits code
  // that may already have threads running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in the child process, so its checks are reported through the exit code. Closing
  // Main from the dialog's OnShow terminates the application, which ends the dialog's loop with
  // mrCancel. Main is still visible then, and deleting it must also clear Application's main form;
  // only when all this holds is the code 0.
  EXPECT_EXIT(
      {
        auto *Main = CreateForm<TForm>(nullptr);
        Application().SetMainForm(Main);
        Main->Show();
        auto *Dialog = CreateForm<TForm>(nullptr);
        Dialog->OnShow = [&](TObject *) { Main->Close(); };
        const TModalResult R = Dialog->ShowModal();
        const bool Ok = R == mrCancel && Application().Terminated() && Main->Visible();
        delete Dialog;
        delete Main;
        std::exit(Ok && !Application().MainForm() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace nv
