// The main window's side of the navigator: making it, telling it the active
// document, and the command that brings it up.
#include <exception>

#include "app/main/ProgramModule.h"
#include "app/navigator/Navigator.h"
#include "app/navigator/NavigatorViewer.h"
#include "components/menus/KaMenuItem.h"
#include "components/notebook/KaPageControl.h"
#include "platform/gui/ActnList.h"

namespace nv {

void TFProgramModule::CreateNavigator()
{
  try {
    FNavigator = CreateForm<TFNavigator>(this, &SettingsStore());
    UpdateNavigator();
  } catch (const std::exception &) {
    // Without its navigator the window opens all the same.
    FNavigator = nullptr;
  }
  if (TAction *Show = Action("ANavigator"))
    Show->OnExecute = [this](TObject *) { ANavigatorExecute(); };
}

void TFProgramModule::UpdateNavigator()
{
  if (FNavigator)
    FNavigator->UpdateNavigator(ActiveScore());
}

void TFProgramModule::RepaintNavigator()
{
  if (FNavigator)
    FNavigator->Viewer->Invalidate();
}

void TFProgramModule::ANavigatorExecute()
{
  if (!FNavigator)
    return;
  MenuItem("MINavigator")->SetChecked(true);
  if (!FNavigator->Floating()) {
    ToolSheets[tsiNavigator]->SetTabVisible(true);
    PCTools->SetActivePage(ToolSheets[tsiNavigator]);
    return;
  }
  FNavigator->Show();
  try {
    FNavigator->SetFocus();
  } catch (const std::exception &) {
    // A window the desktop does not let take the focus is shown all the same.
  }
}

} // namespace nv
