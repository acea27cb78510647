/*
 * Connects the main window to its news and helper panels, the lesson thread and the help file.
 * Panels get their callbacks through one host record, and their links come back here as commands,
 * help topics or lessons. The timer drives TickPanels, which ticks a running lesson or joins a
 * finished one and then brings up the helper. FLessonThread, FLessonEnded and the two panel
 * pointers are the shared state, used without a lock.
 */
#include "app/main/ProgramPanels.h"

#include <utility>

#include "app/help/HelperModule.h"
#include "app/help/NewsModule.h"
#include "app/help/PanelFiles.h"
#include "app/main/HelperContext.h"
#include "app/main/ProgramFiles.h"
#include "app/main/ProgramHelp.h"
#include "app/tutor/LessonScript.h"
#include "app/tutor/TicherModule.h"
#include "components/menus/KaMenu.h"
#include "components/notebook/KaPageControl.h"
#include "components/text/KaLanguage.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/HtmlView.h"
#include "platform/rtl/DateTimes.h"
#include "platform/rtl/FilePaths.h"

namespace nv {

TProgramPanels::TProgramPanels(TComponent *AOwner, TProgramStart Start)
    : TProgramWindow(AOwner, std::move(Start)), FLessonForm(std::make_unique<TGuardedComponent>())
{
}

// Defined here because the header only forward-declares TGuardedComponent, and unique_ptr needs
// the complete type to delete it.
TProgramPanels::~TProgramPanels() = default;

TPanelHost TProgramPanels::MakePanelHost()
{
  // The language is a callback, so a panel that asks again after a change gets the current one.
  // The rectangle holds edges, not sizes: Left 100 and Width 800 give a right edge of 900. The
  // last two callbacks clear the window's pointers to the panels.
  return TPanelHost{*this,
                    [this] { return LMain->Language(); },
                    PanelLinks(),
                    TRect{Left(), Top(), Left() + Width(), Top() + Height()},
                    PCTools->Height(),
                    [this] { FHelper = nullptr; },
                    [this] { FNews = nullptr; }};
}

TLinkActions TProgramPanels::PanelLinks()
{
  TLinkActions Links;
  Links.OpenInShell = [](const std::string &Link) { OpenExternalLink(Link); };
  Links.ShowHelpTopic = [this](const std::string &Topic) { ShowHelpTopic(Topic); };
  Links.StartLesson = [this](const std::string &Lesson) { StartLesson(Lesson); };
  Links.RunCommand = [this](TLinkCommand Command) { RunLinkCommand(Command); };
  return Links;
}

void TProgramPanels::RunLinkCommand(TLinkCommand Command)
{
  // Command names are looked up at run time, so renaming an action breaks its link without a
  // compile error. A command with no row here, or a name with no action, does nothing.
  static constexpr std::pair<TLinkCommand, const char *> Actions[] = {
      {TLinkCommand::New, "ANew"},     {TLinkCommand::Open, "AOpen"},
      {TLinkCommand::Print, "APrint"}, {TLinkCommand::Preview, "APreview"},
      {TLinkCommand::Play, "APlay"},   {TLinkCommand::Record, "ARecord"},
  };
  for (const auto &[Which, Name] : Actions)
    if (Which == Command)
      if (TAction *A = Action(Name))
        A->Execute(); // a command that is off now does nothing
}

void TProgramPanels::ANewsExecute()
{
  // Makes the next TickPanels restart the blink once more. Clearing NewsExists keeps later ticks
  // from calling Blink(false).
  FNewsBlinkReset = true;
  SetNewsExists(false);
  MenuItem("MITNews")->Blink(true);
  SetNews(true);
  delete FNews; // each command makes a new one
  FNews = ShowNewsPanel(MakePanelHost());
}

void TProgramPanels::AHelperExecute()
{
  if (!FHelper)
    FHelper = CreateForm<TFHelperModule>(this, MakePanelHost());
  FHelper->Show();
}

void TProgramPanels::SetHelperTopics(const std::vector<std::string> &Topics, bool Show, TRect Area)
{
  if (LessonRunning())
    return;
  // Stored before the panel is checked, so the topics are kept even when no helper exists.
  HelperTopics() = Topics;
  if (!FHelper)
    return;
  if (Show) {
    FHelper->SetEnabled(true);
    // Shown beside the window it explains, never taking the activation from
    // it: the main window's activation lands here, and a helper that came
    // to the front would close the menu just opened.
    if (!FHelper->Visible())
      FHelper->SetVisible(true);
  }
  FHelper->ShowTopics(Area.Left, Area.Top, Area.Width(), Area.Height());
}

void TProgramPanels::ReloadHelper()
{
  if (FHelper)
    FHelper->LoadPageFile();
}

void TProgramPanels::UpdateHelperCommand()
{
  Action("AHelper")->SetVisible(
      !ExistingProgramFile(ProgramFolder(), "NotavioPressa." + LMain->Language() + ".xcf")
           .empty() ||
      !ExistingProgramFile(ProgramFolder(), "NotavioPressa.ENU.xcf").empty());
}

void TProgramPanels::TickPanels()
{
  // The news button blinks while unread news exist; reading them starts its
  // blink anew.
  TKaMenuItem *NewsButton = MenuItem("MITNews");
  if (FNewsBlinkReset) {
    NewsButton->Blink(true);
    FNewsBlinkReset = false;
  }
  if (NewsExists())
    NewsButton->Blink(false);
  // A lesson that has ended is joined and freed here, on this thread, so
  // nothing can tick it once it is gone.
  if (FLessonThread && FLessonThread->Finished()) {
    // This empties FLessonThread, so the test below falls through to FLessonEnded and "Lessons" is
    // shown in this same tick.
    StopLessonThread();
    FLessonEnded = true;
  }
  if (FLessonThread)
    FLessonThread->Tick();
  else if (FLessonEnded)
    ShowLessons();
}

void TProgramPanels::FreePanels()
{
  delete FNews;
  delete FHelper; // before the settings it writes to
  FHelper = nullptr;
}

void TProgramPanels::UpdateNewsCommand()
{
  Action("ANews")->SetVisible(!NewsFileName(ProgramFolder(), LMain->Language()).empty());
}

void TProgramPanels::SetLessonThread(std::unique_ptr<TLessonThread> Thread)
{
  // The old thread must be joined before its pointer is replaced, or the assignment would destroy
  // a thread object that may still be running.
  StopLessonThread();
  FLessonThread = std::move(Thread);
}

void TProgramPanels::StartLesson(const std::string &Name)
{
  if (LessonRunning())
    return;
  Screen().SetCursor(crDefault);
  if (FHelper)
    FHelper->Close();
  if (!IsPlainLessonName(Name))
    return;
  const std::string File = ExistingProgramFile(ProgramFolder(), "Teacher/" + Name + ".xml");
  if (File.empty())
    return;
  // The cast gives null both when no form is remembered and when the component is not a form;
  // either way the main window is used.
  auto *Form = dynamic_cast<TCustomForm *>(FLessonForm->Get());
  if (Form && Form->Visible())
    Form->SetFocus();
  else
    Form = this; // where the lesson looks until a form is active
  // The thread gets the address of this member, so it is cleared before the thread exists, and the
  // window must outlive the thread.
  FContinueWithoutStop = false;
  auto Lesson = std::make_unique<TTicherThread>(
      TLessonStart{ProgramFolder(), LMain->Language(), File, &FContinueWithoutStop, Form});
  // Taken before the move, which leaves Lesson empty. The thread starts only once FLessonThread
  // holds it.
  TTicherThread *Running = Lesson.get();
  SetLessonThread(std::move(Lesson));
  Running->Start();
}

void TProgramPanels::RememberActiveForm()
{
  TCustomForm *Form = Screen().ActiveForm();
  // Clicking a lesson link makes the helper active; skipping it keeps the form the user worked in
  // before. A null active form also leaves the last one remembered.
  if (Form && Form != FHelper)
    FLessonForm->Set(Form);
}

void TProgramPanels::ShowLessons()
{
  FLessonEnded = false;
  // The panel has to exist first, since SetHelperTopics returns early without one. It also refuses
  // topics while a lesson runs, so this belongs after the join.
  if (!FHelper)
    FHelper = CreateForm<TFHelperModule>(this, MakePanelHost());
  SetHelperTopics({"Lessons"}, true, TRect{NoExplainedControl, 0, NoExplainedControl, 0});
}

void TProgramPanels::StopLessonThread()
{
  if (!FLessonThread)
    return;
  // Must come first: a thread that freed itself on ending would leave WaitFor and reset working on
  // a deleted object.
  FLessonThread->SetFreeOnTerminate(false);
  FLessonThread->Terminate();
  FLessonThread->WaitFor();
  FLessonThread.reset();
}

void TProgramPanels::ShowHelpContents()
{
  ShowHelpTopic("Introduction");
}

void TProgramPanels::ShowHelpTopic(const std::string &Topic)
{
  std::string File = HelpFileName(ProgramFolder(), LMain->Language());
  THelpTexts Texts;
  // Each default text is passed as the fallback for its own string number, so the order of these
  // calls does not matter.
  Texts.Caption = FLProgramModule->GetString(20, Texts.Caption);
  Texts.NotInstalled = FLProgramModule->GetString(21, Texts.NotInstalled);
  Texts.Unreadable = FLProgramModule->GetString(22, Texts.Unreadable);
  Texts.NoTopic = FLProgramModule->GetString(23, Texts.NoTopic);
  std::string Error;
  if (!ShowHelpFileTopic(this, File, Topic, Texts, Error))
    Notice(Texts.Caption, Error);
}

void TProgramPanels::MIForumClick()
{
  OpenExternalLink(ReadRegString("Properties", "ForumPage", "", SettingsStore()));
}

} // namespace nv
