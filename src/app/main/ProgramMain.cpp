/*
 * Takes the program from its command line to its exit code. The splash covers the making of the
 * main window; after it come the first-run dialog, the command line and the message loop, in that
 * order. The first-run dialog is a replaceable function held in one static, so it must be
 * installed before ShowStartModule runs.
 */
#include "app/main/ProgramMain.h"

#include <memory>

#include "app/about/LogoModule.h"
#include "app/main/ProgramFiles.h"
#include "app/main/ProgramModule.h"
#include "app/settings/SettingsCommands.h"
#include "platform/gui/Application.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/FilePaths.h"

namespace nv {

namespace {

TStartModuleDialog &StartModuleDialog()
{
  static TStartModuleDialog Dialog;
  return Dialog;
}

} // namespace

bool IsEmbeddingStart(const std::vector<std::string> &Arguments)
{
  return !Arguments.empty() && SameText(Arguments[0], "-Embedding");
}

void SetStartModuleDialog(TStartModuleDialog Dialog)
{
  StartModuleDialog() = std::move(Dialog);
}

void ShowStartModule(bool ShowExamples, TSettingsStore &Store)
{
  if (!StartModuleDialog() || !ReadRegBool("Tools", "StartModule", true, Store))
    return;
  try {
    if (StartModuleDialog()(ShowExamples) && ShowExamples)
      if (TFProgramModule *Main = ProgramModule())
        Main->OpenDocument(ProgramFilePath(Main->ProgramFolder(), "DemoFiles\\examples.sfd"),
                           false);
  } catch (const std::exception &E) {
    // Cleared before the error is shown, so the dialog stays away next time even if showing the
    // error fails too.
    WriteRegBool("Tools", "StartModule", false, Store);
    Application().ShowException(E);
    return;
  }
  WriteRegBool("Tools", "StartModule", false, Store);
}

int ProgramMain(int argc, char **argv)
{
  // Skips the program name; with an argc of 0 the range is empty instead of starting past its own
  // end.
  std::vector<std::string> Arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (IsEmbeddingStart(Arguments))
    return 0;
  platform::EnsureGuiRuntime();
  TProgramStart Start;
  Start.ProgramFolder = ProgramDir();
  Start.Arguments = Arguments;
  std::unique_ptr<TFProgramModule> Main;
  ShowSplash(Start.ProgramFolder);
  try {
    Main.reset(CreateForm<TFProgramModule>(nullptr, Start));
    InstallSettingsDialogs(*Main);
    Main->Show();
    ReleaseSplash();
  } catch (const std::exception &E) {
    Application().ShowException(E);
    return 1;
  }
  ShowStartModule(true);
  Main->HandleCommandLine();
  Application().Run();
  Main.reset();
  return 0;
}

} // namespace nv
