// The main window's side of the navigator: making it and telling it the
// active document. Its docking and its commands are those of every tool form
// (ToolPanels.cpp).
#include <exception>

#include "app/main/ProgramToolPanels.h"
#include "app/navigator/Navigator.h"
#include "app/navigator/NavigatorViewer.h"
#include "components/menus/KaMenuItem.h"
#include "components/notebook/KaPageControl.h"
#include "platform/gui/ActnList.h"

namespace nv {

void TProgramToolPanels::CreateNavigator()
{
  try {
    FNavigator = CreateForm<TFNavigator>(this, &SettingsStore());
    UpdateNavigator();
  } catch (const std::exception &) {
    // Without its navigator the window opens all the same.
    FNavigator = nullptr;
  }
}

void TProgramToolPanels::UpdateNavigator()
{
  if (FNavigator)
    FNavigator->UpdateNavigator(ActiveScore());
}

void TProgramToolPanels::RepaintNavigator()
{
  if (FNavigator)
    FNavigator->Viewer->Invalidate();
}

} // namespace nv
