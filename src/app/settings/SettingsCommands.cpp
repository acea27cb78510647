#include "app/settings/SettingsCommands.h"

#include "app/dialogs/ModalAnswer.h"
#include "app/main/ProgramMain.h"
#include "app/main/ProgramModule.h"
#include "app/settings/StartModule.h"
#include "components/text/KaLanguage.h"
#include "platform/gui/ActnList.h"
#include "playback/NvMidiOutputHandling.h"

#include <memory>

namespace nv {

TSettingsDialogHost SettingsDialogHostOf(TFProgramModule &Main)
{
  return {Main,
          *Main.MOScore,
          *Main.MIScore,
          [&Main] { return Main.MidiOutputHandling().OpenMidiOut(); },
          [&Main] { Main.MidiOutputHandling().CloseMidiOut(); },
          [&Main] { Main.ApplyMusicSettings(); },
          [&Main](const std::string &Topic) { Main.ShowHelpTopic(Topic); },
          // The helper, when open, shows the dialog's topics beside it (not
          // while a lesson runs: the lesson owns the helper then).
          [&Main](const std::vector<std::string> &Topics, const TRect &Area) {
            Main.SetHelperTopics(Topics, true, Area);
          },
          [&Main] { Main.UpdateHelperContext(true); }};
}

void InstallSettingsDialogs(TFProgramModule &Main)
{
  if (TAction *Settings = Main.Action("ASettings"))
    Settings->OnExecute = [&Main](TObject *) {
      if (TAction *Stop = Main.Action("AStop"))
        Stop->Execute();
      Main.MidiOutputHandling().CloseMidiOut();
      Main.MidiOutputHandling().CloseMidiIn();
      // Made as every form is: its translator relabels it once it is complete.
      std::unique_ptr<TFSettingsModule> Dialog(
          CreateForm<TFSettingsModule>(nullptr, SettingsDialogHostOf(Main)));
      ShowModalForm(*Dialog);
    };
  SetStartModuleDialog([&Main](bool ShowExamples) {
    TStartDialogHost Host{SettingsDialogHostOf(Main), [&Main] { return Main.LMain->Language(); },
                          [&Main](const std::string &Code) { Main.LMain->SetLanguage(Code); },
                          Main.ProgramFolder()};
    return RunStartModule(Host, ShowExamples);
  });
}

} // namespace nv
