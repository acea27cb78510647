// The main window's Settings command and its first-start dialog.
#pragma once

#include "app/settings/SettingsModule.h"

namespace nv {

class TFProgramModule;

// What the dialogs use of the main window.
TSettingsDialogHost SettingsDialogHostOf(TFProgramModule &Main);
// The Settings command shows the settings dialog (playback stopped and the
// MIDI ports closed first); the first start shows the start-up dialog.
void InstallSettingsDialogs(TFProgramModule &Main);

} // namespace nv
