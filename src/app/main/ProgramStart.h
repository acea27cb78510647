// What the main window is made with: it is the one argument of
// TFProgramModule's constructor besides the owner.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/main/ToolPanels.h"

namespace nv {

class TCustomForm;
class TProgramToolPanels;
class TSettingsStore;

// What the window is made with: the program folder (with its trailing "/"),
// the settings store, the command line after the program's name, and where
// the window tells the user something (a message box when empty).
struct TProgramStart
{
  std::string ProgramFolder;
  TSettingsStore *Store = nullptr; // DefaultSettings() when nullptr
  std::vector<std::string> Arguments;
  std::function<void(const std::string &Caption, const std::string &Text)> Notice;
  // Makes the tool form of a kind during start-up; the window owns what it
  // answers. When it is empty or answers nullptr, the window makes its own.
  std::function<TCustomForm *(TProgramToolPanels &Main, TToolPanelKind Kind)> MakeToolForm;
};

} // namespace nv
