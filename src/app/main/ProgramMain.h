// The program's main block: "-Embedding" as the first argument ends it at
// once (it has no object server to offer); otherwise the main window is
// made and shown, the first-run dialog comes once, and the message loop runs
// until the main window closes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Settings.h"

namespace nv {

bool IsEmbeddingStart(const std::vector<std::string> &Arguments);

// The first-run dialog, shown modally with its examples box shown or not;
// answers whether the example document is to be opened. Until a dialog is
// installed, ShowStartModule shows nothing and keeps the first-run flag.
using TStartModuleDialog = std::function<bool(bool ShowExamples)>;
void SetStartModuleDialog(TStartModuleDialog Dialog);

// Shows the dialog while Tools\StartModule is true and then clears it, also
// when the dialog fails (which is reported), so it comes once.
void ShowStartModule(bool ShowExamples, TSettingsStore &Store = DefaultSettings());

int ProgramMain(int argc, char **argv);

} // namespace nv
