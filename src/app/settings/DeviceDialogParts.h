// What the settings and first-run dialogs share: the MIDI device lists, the
// volume control of the desktop, and the twelve note-name fields.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/settings/SettingsValues.h"

namespace nv {

class TButton;
class TComboBox;
class TEdit;
class TMidiInput;
class TMidiOutput;
class TWinControl;
class TComponent;
class TTestPlayback;
class TTimer;
struct TSettingsDialogHost;

// A control of a dialog: owned by Owner, placed in Parent.
template <class T>
T *MakeControl(TComponent *Owner, TWinControl *Parent, const std::string &Name, int Left, int Top,
               int Width, int Height, const std::string &Caption = "")
{
  auto *Control = new T(Owner);
  Control->SetName(Name);
  Control->SetParent(Parent);
  Control->SetBounds(Left, Top, Width, Height);
  if (!Caption.empty())
    Control->SetCaption(Caption);
  return Control;
}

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

// The Test and Stop buttons of a dialog over its test playback: Stop takes
// Test's place while the test plays, and a timer of the dialog hands the end
// of the piece back to the main thread.
class TTestButtons
{
public:
  TTestButtons(TComponent *Owner, TButton &Test, TButton &Stop, const TSettingsDialogHost &Host);
  ~TTestButtons();
  void TestClick();
  void StopClick();
  TTestPlayback *Playback() const { return FPlayback.get(); }

private:
  void Show(bool Testing);
  void Tick();

  TButton &FTest;
  TButton &FStop;
  const TSettingsDialogHost &FHost;
  TTimer *FTimer;
  std::unique_ptr<TTestPlayback> FPlayback;
};

} // namespace nv
