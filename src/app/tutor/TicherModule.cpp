#include "app/tutor/TicherModule.h"

#include "app/tutor/ShowModule.h"
#include "components/controls/KaCharButton.h"
#include "components/menus/KaMenuItem.h"
#include "components/menus/KaMenuOwner.h"
#include "components/notebook/KaPageControl.h"
#include "components/text/LanguageFile.h"
#include "platform/gui/Application.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/DrawnPointer.h"
#include "platform/gui/Input.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/FilePaths.h"
#include "view/NvWindow.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace nv {

namespace {

// A lesson reads at most this much of its script.
constexpr std::int64_t LessonScriptEnd = 10'000'000;

TPoint Centre(const TRect &R)
{
  return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
}

// The ruler marker of a name, 0 for none.
int RuleMarker(const std::string &Name)
{
  static constexpr const char *Names[] = {"staffleft", "staffright", "stafftop", "measure", "dole"};
  for (int I = 0; I < 5; ++I)
    if (SameText(Name, Names[I]))
      return I + 1;
  return 0;
}

// The window that shows a menu item, nullptr when none does.
TKaItemWindow *ShowingWindow(const TKaMenuItem &Item)
{
  return Item.Parent() ? Item.Parent()->Window() : nullptr;
}

// Runs the main thread's pending work for Ms milliseconds.
void PauseOnMain(int Ms, const TThread &Lesson)
{
  const std::uint64_t End = GetTickCountMs() + std::uint64_t(std::max(0, Ms));
  while (GetTickCountMs() < End && !Lesson.Terminated()) {
    Application().ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool ViewPoint(TNvWindow &View, TGuardedComponent &Target, const TLessonStep &Step, TPoint Pointer,
               TPoint &P)
{
  if (!Step.Rule.empty()) {
    const int Marker = RuleMarker(Step.Rule);
    P = Marker ? View.GetRuleMarkerPoint(Marker) : View.ScreenToClient(Pointer);
  } else if (!Step.Scroll.empty()) {
    const bool Horizontal = Step.Scroll == "horizontal";
    P = View.ScreenToClient(Pointer);
    View.GetScrollBarPoint(Horizontal, LessonNumber(Step.ButtonText), P);
    Target.Set(Horizontal ? &View.HorzBar() : &View.VertBar());
  } else if (!Step.PageText.empty()) {
    // The offsets count here and once more for every target.
    const TPoint Origin = View.GetPageOrigin(LessonNumber(Step.PageText));
    P = {Origin.X + Step.X, Origin.Y + Step.Y};
  } else {
    P = View.GetNoteScreenPoint(Step.Piece, Step.Part, Step.Staff, Step.Measure, Step.Dole,
                                Step.Height, Step.Index);
  }
  return true;
}

} // namespace

void TGuardedComponent::Set(TComponent *Value)
{
  if (FTarget == Value)
    return;
  if (FTarget)
    RemoveFreeNotification(FTarget);
  FTarget = Value;
  if (FTarget)
    FreeNotification(FTarget);
}

void TGuardedComponent::Notification(TComponent *AComponent, TOperation Operation)
{
  if (Operation == opRemove && AComponent == FTarget)
    FTarget = nullptr;
  TComponent::Notification(AComponent, Operation);
}

bool LessonTargetPoint(TGuardedComponent &Target, const TLessonStep &Step, TPoint Pointer,
                       TPoint &Point)
{
  TComponent *C = Target.Get();
  if (auto *Item = dynamic_cast<TKaMenuItem *>(C)) {
    if (!Item->Visible())
      return false;
    if (Step.Index >= 0 && Step.Index < Item->GetCount()) {
      Item = Item->GetItem(Step.Index);
      Target.Set(Item);
    }
    TKaItemWindow *Window = ShowingWindow(*Item);
    if (!Window)
      return false;
    const TRect R = Item->ItemRect();
    const TPoint P = SameText(Step.ButtonText, "DropDown")
                         ? TPoint{R.Right - 4, (R.Top + R.Bottom) / 2}
                         : Centre(R);
    const TPoint S = Window->ContentToScreen(P);
    Point = {S.X + Step.X, S.Y + Step.Y};
    return true;
  }
  auto *Control = dynamic_cast<TControl *>(C);
  if (!Control || !Control->Visible())
    return false;
  const int W = Control->Width(), H = Control->Height();
  TPoint P{W / 2, H / 2};
  if (auto *List = dynamic_cast<TCustomListBox *>(Control)) {
    const TRect R = List->ItemRect(std::max(0, Step.Index));
    P = {W / 2, (R.Top + R.Bottom) / 2};
  } else if (auto *Notebook = dynamic_cast<TKaPageControl *>(Control)) {
    P = Step.PageText.empty() ? Centre(Notebook->ClientRect())
                              : Centre(Notebook->GetTabRectByName(Step.PageText));
  } else if (auto *View = dynamic_cast<TNvWindow *>(Control)) {
    ViewPoint(*View, Target, Step, Pointer, P);
  } else if (dynamic_cast<TKaCharButton *>(Control) || dynamic_cast<TComboBox *>(Control)) {
    if (SameText(Step.ButtonText, "DropDown"))
      P = {W - 6, H / 2};
  } else if (dynamic_cast<TUpDown *>(Control)) {
    P = {W / 2, SameText(Step.ButtonText, "Down") ? 3 * H / 4 : H / 4};
  }
  const TPoint S = Control->ClientToScreen(P);
  Point = {S.X + Step.X, S.Y + Step.Y};
  return true;
}

TTicherThread::TTicherThread(TLessonStart Start)
    : FStart(std::move(Start)),
      FDrawn(std::make_unique<TDrawnPointer>()), FScreen{0, 0, Screen().Width(), Screen().Height()}
{
  if (!FStart.ContinueWithoutStop)
    FStart.ContinueWithoutStop = &FOwnNotStopMark;
  FPointerAtStart = CursorPos();
  if (FStart.Form) {
    FActiveForm.Set(FStart.Form);
    FLastActiveForm.Set(FStart.Form);
  } else {
    ActiveForm();
  }
  FPointerX = FPointerAtStart.X;
  FPointerY = FPointerAtStart.Y;
}

TTicherThread::~TTicherThread()
{
  // Execute uses the members: the thread ends before they go (its calls into
  // this thread keep being served meanwhile).
  Terminate();
  WaitFor();
}

void TTicherThread::Tick()
{
  if (TFShowModule *Page = ShowModule())
    Page->Tick(GetTickCountMs());
}

void TTicherThread::Execute()
{
  TTagTokens Tokens;
  try {
    TFileStream Stream(FStart.LessonFile, fmOpenRead);
    int MaxLevel = 0;
    Tokens = CloseEmptyLessonElements(TokenizeTagText(Stream, LessonScriptEnd, 0, MaxLevel,
                                                      LanguageCodePage(FStart.Language)));
  } catch (const std::exception &) {
    // A script that cannot be read plays no step; the lesson just ends.
  }
  RunLessonTokens(Tokens, *this);
  OnMain([this] { EndLesson(); });
}

void TTicherThread::TerminatedSet()
{
  std::lock_guard<std::mutex> Lock(FSleepLock);
  FSleepWake.notify_all();
}

bool TTicherThread::StopRequested() const
{
  return Terminated();
}

void TTicherThread::RequestStop()
{
  Terminate();
}

void TTicherThread::Sleep(int Ms)
{
  std::unique_lock<std::mutex> Lock(FSleepLock);
  FSleepWake.wait_for(Lock, std::chrono::milliseconds(std::max(0, Ms)),
                      [this] { return Terminated(); });
}

std::int64_t TTicherThread::Now()
{
  return std::int64_t(GetTickCountMs());
}

TPoint TTicherThread::Pointer()
{
  return {FPointerX.load(), FPointerY.load()};
}

void TTicherThread::SetPointer(TPoint P)
{
  P.X = std::clamp(P.X, FScreen.Left, std::max(FScreen.Left, FScreen.Right - 1));
  P.Y = std::clamp(P.Y, FScreen.Top, std::max(FScreen.Top, FScreen.Bottom - 1));
  FPointerX = P.X;
  FPointerY = P.Y;
  ++FPointerMoves;
  OnMain([this, P] {
    FDrawn->MoveTo(P);
    SetCursorPos(P); // where the desktop lets a program move its pointer
  });
}

bool TTicherThread::OnMain(std::function<void()> Call)
{
  return Synchronize(std::move(Call));
}

TCustomForm *TTicherThread::ActiveForm()
{
  // The explanation note takes the activation for a moment when it shows:
  // the form it explains stays the one the lesson works in.
  TCustomForm *Form = Screen().ActiveForm();
  if (Form && Form == ShowModule())
    return dynamic_cast<TCustomForm *>(FActiveForm.Get());
  FActiveForm.Set(Form);
  if (Form)
    FLastActiveForm.Set(Form);
  return Form;
}

void TTicherThread::FindComponent(const std::string &Name)
{
  OnMain([this, Name] {
    // Between the note going and the form coming back no form may be active
    // for a moment: the one active last is meant.
    TCustomForm *Form = ActiveForm();
    if (!Form)
      Form = dynamic_cast<TCustomForm *>(FLastActiveForm.Get());
    TComponent *Found = Form ? Form->FindComponent(Name) : nullptr;
    // A tool panel that shows itself (Play shows the playback panel) takes
    // the activation from the main window: its names stay in reach.
    if (TCustomForm *Main = Application().MainForm(); !Found && Form && Form != Main &&
                                                       Main && !Form->Modal())
      Found = Main->FindComponent(Name);
    FTarget.Set(Found);
  });
}

void TTicherThread::ClearComponent()
{
  OnMain([this] { FTarget.Set(nullptr); });
}

bool TTicherThread::TargetPoint(const TLessonStep &Step, TPoint &Point)
{
  bool Found = false;
  const TPoint At = Pointer();
  OnMain([&] { Found = LessonTargetPoint(FTarget, Step, At, Point); });
  return Found;
}

void TTicherThread::Perform(const TLessonStep &Step)
{
  OnMain([this, &Step] { PerformAction(Step); });
}

bool TTicherThread::ActiveFormIs(const std::string &Name)
{
  bool Same = false;
  OnMain([&] {
    const TCustomForm *Form = ActiveForm();
    Same = Form && SameText(Form->Name(), Name);
  });
  return Same;
}

void TTicherThread::CloseActiveWindow()
{
  // Only a dialog of the program: never the main window (that would end the
  // program) nor the lesson's own page.
  OnMain([this] {
    TCustomForm *Form = ActiveForm();
    if (Form && Form != Application().MainForm())
      PostCloseRequest(*Form);
  });
}

void TTicherThread::PerformAction(const TLessonStep &Step)
{
  switch (Step.Action) {
  case TLessonAction::Click:
    ClickOrPress(Step, true, true);
    break;
  case TLessonAction::Down:
    ClickOrPress(Step, true, false);
    break;
  case TLessonAction::Up:
    ClickOrPress(Step, false, true);
    break;
  case TLessonAction::Press:
    if (auto *Control = dynamic_cast<TWinControl *>(FTarget.Get());
        Control && Control->Visible() && SameText(Step.TypeText, "Esc"))
      SendKeyDown(*Control, VK_ESCAPE);
    break;
  case TLessonAction::Type:
    if (auto *Control = dynamic_cast<TWinControl *>(FTarget.Get()); Control && Control->Visible())
      TypeText(*Control, Step);
    break;
  case TLessonAction::Show:
    ShowPage(Step);
    break;
  default:
    break;
  }
}

// The control that mouse input for the target goes to: the target itself,
// or for a menu item (clicks only) the window that shows it.
TControl *TTicherThread::MouseTarget(bool Click) const
{
  if (auto *Item = dynamic_cast<TKaMenuItem *>(FTarget.Get())) {
    TKaItemWindow *Window = Click ? ShowingWindow(*Item) : nullptr;
    return Window ? &Window->WindowControl() : nullptr;
  }
  return dynamic_cast<TControl *>(FTarget.Get());
}

void TTicherThread::ClickOrPress(const TLessonStep &Step, bool Down, bool Up)
{
  const bool Click = Down && Up;
  TControl *Control = MouseTarget(Click);
  if (!Control || !Control->Visible())
    return;
  const TPoint At = Control->ScreenToClient(Pointer());
  const TMouseButton Button = SameText(Step.ButtonText, "right") ? mbRight : mbLeft;
  // A click that opens a modal dialog must not hold the lesson: posted, and
  // left to the message loop, so the lesson goes on while the dialog runs.
  const bool Posted = Step.Modal;
  if (Down) {
    if (Posted)
      PostMouseDown(*Control, Button, {}, At.X, At.Y);
    else
      SendMouseDown(*Control, Button, {}, At.X, At.Y);
    FButtonHeld = true;
    if (!Posted)
      Application().ProcessMessages();
    if (Step.Time > 0)
      PauseOnMain(Step.Time, *this);
  }
  if (!Up)
    return;
  // The press may have freed the control (a button that closes its form).
  Control = MouseTarget(Click);
  if (!Control)
    return;
  if (Posted)
    PostMouseUp(*Control, Button, {}, At.X, At.Y);
  else
    SendMouseUp(*Control, Button, {}, At.X, At.Y);
  FButtonHeld = false;
  if (!Posted)
    Application().ProcessMessages();
}

void TTicherThread::TypeText(TWinControl &Control, const TLessonStep &Step)
{
  std::vector<char32_t> Chars;
  for (std::size_t I = 0; I < Step.TypeText.size();)
    Chars.push_back(DecodeUtf8(Step.TypeText, I));
  for (char32_t C : Chars) {
    if (FTarget.Get() != &Control)
      return; // the control went while typing
    SendChar(Control, C);
    if (Step.Time > 0)
      PauseOnMain(Step.Time / int(Chars.size()), *this);
  }
}

void TTicherThread::ShowPage(const TLessonStep &Step)
{
  if (!IsPlainLessonName(Step.HelpPage))
    return;
  TExplanationPage Page;
  Page.File = ExplanationPageFile(FStart.ProgramFolder, Step.HelpPage, FStart.Language);
  Page.Topic = Step.Topic;
  Page.CodePage = LanguageCodePage(FStart.Language);
  Page.Time = Step.Time;
  Page.Modal = Step.Modal;
  Page.Stop = Step.Stop;
  if (MakeShowModule().ShowPage(Page, *FStart.ContinueWithoutStop))
    Terminate();
  if (FDrawn->Shown())
    FDrawn->MoveTo(FDrawn->Tip()); // back in front of the forms
}

void TTicherThread::EndLesson()
{
  if (TFShowModule *Page = ShowModule(); Page && Page->Visible() && !Page->Modal())
    Page->Hide();
  FDrawn->Hide();
  SetCursorPos(FPointerAtStart);
  Screen().SetCursor(crDefault);
}

} // namespace nv
