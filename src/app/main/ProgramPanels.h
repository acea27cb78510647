// The help the main window gives: the news and helper panels and what their
// links do, the lessons that run over the program's windows and are started
// from those links, the help file's topics and the forum page. A layer of
// TFProgramModule, over its frame of named components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/help/LinkDispatch.h"
#include "app/main/LessonThread.h"
#include "app/main/ProgramWindow.h"

namespace nv {

class TFHelperModule;
class TFNewsModule;
class TGuardedComponent;
struct TPanelHost;

class TProgramPanels : public TProgramWindow
{
public:
  TProgramPanels(TComponent *AOwner, TProgramStart Start);
  ~TProgramPanels() override;

  // The Helper command: the helper panel, made when there is none, shown.
  void AHelperExecute();
  // The helper panel while one exists.
  TFHelperModule *HelperPanel() const { return FHelper; }
  // The topics the helper panel shows (not while a lesson runs); the panel,
  // when it exists, is shown with Show and steps aside from Area (screen
  // pixels; Left -1000: none).
  void SetHelperTopics(const std::vector<std::string> &Topics, bool Show, TRect Area);
  // The helper panel's pages again (after a change of language).
  void ReloadHelper();
  // The Helper command is offered when the helper pages of the language
  // (or those the panel falls back to) exist.
  void UpdateHelperCommand();
  // What the panels' links do here.
  TLinkActions PanelLinks();
  // A "cmd://" link's command: the main window's command of that name.
  void RunLinkCommand(TLinkCommand Command);

  // The Help menu's Forum entry: the page stored as Properties\ForumPage, in
  // the desktop's browser (the entry is hidden while none is stored).
  void MIForumClick();

  // The Latest News command: the button stops blinking and the news panel
  // shows the news, when there are any.
  void ANewsExecute();

  // The Latest News command is shown when the news file of the language, or
  // the general one, exists.
  void UpdateNewsCommand();


  // The help: the topic of the current language's help file.
  void ShowHelpContents();
  void ShowHelpTopic(const std::string &Topic);

  // --- Lessons ---
  // The lesson thread, while one runs: ticked by the timer, stopped by Esc
  // and joined at exit (the wait keeps running its calls into this thread).
  void SetLessonThread(std::unique_ptr<TLessonThread> Thread);
  TLessonThread *LessonThread() const { return FLessonThread.get(); }
  // Plays the lesson "Teacher/<Name>.xml" of the program folder unless one
  // runs (a name that would leave that folder, or no such file: nothing).
  void StartLesson(const std::string &Name);
  // The screen's active form changed: the form a lesson will start in,
  // unless it is the helper panel.
  void RememberActiveForm();
  // After a lesson ended (from the timer): the helper panel shows "Lessons".
  void ShowLessons();
  bool LessonEnded() const { return FLessonEnded; }
  // The explanation pages' "Continue without stop" mark, cleared at each start.
  bool ContinueWithoutStop() const { return FContinueWithoutStop; }
  // A lesson has started and not yet finished.
  bool LessonRunning() const { return FLessonThread && !FLessonThread->Finished(); }

protected:
  TPanelHost MakePanelHost();
  // The timer's part: the news button's blink, and a lesson ticked, or
  // joined and freed once it has finished, then "Lessons" shown.
  void TickPanels();
  // At the window's end: the panels go before the settings they write to.
  void FreePanels();
  void StopLessonThread();

private:
  std::unique_ptr<TLessonThread> FLessonThread;
  std::unique_ptr<TGuardedComponent> FLessonForm;
  bool FLessonEnded = false;
  bool FContinueWithoutStop = false;
  bool FNewsBlinkReset = false;
  TFHelperModule *FHelper = nullptr;
  TFNewsModule *FNews = nullptr; // it has no owner: freed here at the latest
};

} // namespace nv
