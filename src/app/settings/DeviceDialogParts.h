// What the settings and first-run dialogs share: the MIDI device lists, the
// volume control of the desktop, and the twelve note-name fields.
#pragma once

#include <array>
#include <string>

#include "app/settings/SettingsValues.h"

namespace nv {

class TComboBox;
class TEdit;
class TMidiInput;
class TMidiOutput;
class TWinControl;
class TComponent;

// The device names, each read by selecting the device in turn (a device
// that cannot be selected is listed under the previous name); the current
// device is selected in the list and in the component again afterwards.
void FillDeviceList(TComboBox &List, TMidiOutput &Output);
void FillDeviceList(TComboBox &List, TMidiInput &Input);
// Selects the list's device in the component; errors leave it as it was.
void ChooseDevice(TMidiOutput &Output, int Index);
void ChooseDevice(TMidiInput &Input, int Index);

// The desktop's mixer program, "" when none is installed (the dialogs hide
// their Volume control button then).
std::string VolumeControlProgram();

// Twelve fields "EN1".."EN12" in two rows of six from (Left, Top) in Parent.
using TNoteNameEdits = std::array<TEdit *, 12>;
TNoteNameEdits MakeNoteNameEdits(TComponent *Owner, TWinControl *Parent, int Left, int Top);
void ShowNoteNames(const TNoteNameEdits &Edits, const TNoteNameFields &Names);
TNoteNameFields NoteNamesOf(const TNoteNameEdits &Edits);

} // namespace nv
