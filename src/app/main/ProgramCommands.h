// The commands of the main window's action list ALProgram: every command by
// the name that language files and lessons address, with its caption and
// shortcut, and the ones this program does not offer hidden.
#pragma once

#include <string>
#include <vector>

namespace nv {

class TActionList;
class TComponent;

struct TProgramCommand
{
  const char *Name;
  const char *Caption;  // "" where the language file alone labels it
  const char *ShortCut; // "" for none
};

// Every command, in the order of the action list.
const std::vector<TProgramCommand> &ProgramCommands();
// The commands hidden when the window is made.
const std::vector<std::string> &CommandsHiddenAtStart();

// Makes one TAction per command, owned by Owner and in List.
void CreateProgramCommands(TComponent *Owner, TActionList *List);

} // namespace nv
