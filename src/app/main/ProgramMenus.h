// The main window's menu bar MMProgramModule, its toolbars (MTFile, MTTools,
// MTProgram and the hidden MTEdit) on the tool bar panel CBProgram, and the
// document context menu CMFiles, every entry linked to its command. What
// this program does not offer is built all the same, by name, and hidden.
#pragma once

namespace nv {

class TFProgramModule;

void BuildProgramMenus(TFProgramModule &Form);

} // namespace nv
