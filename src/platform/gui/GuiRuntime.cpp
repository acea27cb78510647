#include "platform/gui/GuiRuntime.h"

#include <QApplication>

namespace nv::platform {

void EnsureGuiRuntime()
{
  if (QCoreApplication::instance())
    return;
  // Qt keeps references to argc and argv for the application's lifetime.
  static int argc = 1;
  static char name[] = "NotavioPressa";
  static char *argv[] = {name, nullptr};
  static QApplication *app = new QApplication(argc, argv);
  (void)app;
}

bool GuiRuntimeReady()
{
  return QCoreApplication::instance() != nullptr;
}

} // namespace nv::platform
