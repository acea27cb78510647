// The main window's news and helper panels and what their links do.
#include "app/help/HelperModule.h"
#include "app/help/NewsModule.h"
#include "app/help/PanelFiles.h"
#include "app/main/HelperContext.h"
#include "app/main/ProgramFiles.h"
#include "app/main/ProgramModule.h"
#include "components/menus/KaMenu.h"
#include "components/notebook/KaPageControl.h"
#include "components/text/KaLanguage.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/HtmlView.h"
#include "platform/rtl/FilePaths.h"

namespace nv {

TPanelHost TFProgramModule::MakePanelHost()
{
  return TPanelHost{*this,
                    [this] { return LMain->Language(); },
                    PanelLinks(),
                    TRect{Left(), Top(), Left() + Width(), Top() + Height()},
                    PCTools->Height(),
                    [this] { FHelper = nullptr; },
                    [this] { FNews = nullptr; }};
}

TLinkActions TFProgramModule::PanelLinks()
{
  TLinkActions Links;
  Links.OpenInShell = [](const std::string &Link) { OpenExternalLink(Link); };
  Links.ShowHelpTopic = [this](const std::string &Topic) { ShowHelpTopic(Topic); };
  Links.StartLesson = [this](const std::string &Lesson) { StartLesson(Lesson); };
  Links.RunCommand = [this](TLinkCommand Command) { RunLinkCommand(Command); };
  return Links;
}

void TFProgramModule::RunLinkCommand(TLinkCommand Command)
{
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

void TFProgramModule::ANewsExecute()
{
  FNewsBlinkReset = true;
  SetNewsExists(false);
  MenuItem("MITNews")->Blink(true);
  SetNews(true);
  delete FNews; // each command makes a new one
  FNews = ShowNewsPanel(MakePanelHost());
}

void TFProgramModule::AHelperExecute()
{
  if (!FHelper)
    FHelper = CreateForm<TFHelperModule>(this, MakePanelHost());
  FHelper->Show();
}

void TFProgramModule::SetHelperTopics(const std::vector<std::string> &Topics, bool Show, TRect Area)
{
  if (FLessonThread && !FLessonThread->Finished())
    return;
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

void TFProgramModule::ReloadHelper()
{
  if (FHelper)
    FHelper->LoadPageFile();
}

void TFProgramModule::UpdateHelperCommand()
{
  Action("AHelper")->SetVisible(
      !ExistingProgramFile(ProgramFolder(), "NotavioPressa." + LMain->Language() + ".xcf")
           .empty() ||
      !ExistingProgramFile(ProgramFolder(), "NotavioPressa.ENU.xcf").empty());
}

} // namespace nv
