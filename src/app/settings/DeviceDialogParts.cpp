/*
 * Fills MIDI device lists, builds and reads the note-name fields, and drives a Test/Stop button
 * pair. Two templates serve both output and input devices, relying on a list's item index being
 * the device number. TTestButtons creates its playback on the first Test click, then polls it from
 * a timer until the piece ends or Stop is clicked. Its handlers capture the object, so it must
 * live as long as the buttons and timer can fire.
 */
#include "app/settings/DeviceDialogParts.h"

#include <exception>

#include "app/settings/SettingsModule.h"
#include "app/settings/TestPlayback.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Timer.h"
#include "platform/midi/MidiOutput.h"
#include "platform/rtl/ExternalPrograms.h"
#include "platform/rtl/FilePaths.h"

namespace nv {

namespace {

template <class TDevice> void FillList(TComboBox &List, TDevice &Device)
{
  List.Items().Clear();
  int Current = 0;
  try {
    Current = Device.DeviceID();
    const int Count = Device.NumDevs();
    // Lives outside the loop so that a failing device still adds an item and later indexes stay
    // equal to device numbers. If device 0 fails, its item is empty.
    std::string Name;
    for (int I = 0; I < Count; ++I) {
      try {
        Device.SetDeviceID(I);
        Name = Device.ProductName();
      } catch (const std::exception &) {
        // Listed under the previous device's name.
      }
      List.Items().Add(Name);
    }
    Device.SetDeviceID(Current);
  } catch (const std::exception &) {
    // No devices to list.
  }
  // With an empty list even device 0 is out of range, so nothing is selected.
  List.SetItemIndex(Current < List.Items().Count() ? Current : -1);
}

template <class TDevice> void Choose(TDevice &Device, int Index)
{
  // An index of -1 means that the list has no selection.
  if (Index < 0)
    return;
  try {
    Device.SetDeviceID(Index);
  } catch (const std::exception &) {
    // The device stays as it was.
  }
}

} // namespace

void FillDeviceList(TComboBox &List, TMidiOutput &Output)
{
  FillList(List, Output);
}

void FillDeviceList(TComboBox &List, TMidiInput &Input)
{
  FillList(List, Input);
}

void ChooseDevice(TMidiOutput &Output, int Index)
{
  Choose(Output, Index);
}

void ChooseDevice(TMidiInput &Input, int Index)
{
  Choose(Input, Index);
}

std::string VolumeControlProgram()
{
  return FindProgramOnPath(
      {"pavucontrol-qt", "pavucontrol", "mate-volume-control", "xfce4-mixer", "alsamixergui"});
}

TNoteNameEdits MakeNoteNameEdits(TComponent *Owner, TWinControl *Parent, int Left, int Top)
{
  TNoteNameEdits Edits{};
  // For I = 7 this makes "EN8" at Left + 52, Top + 26: second row, second column.
  for (int I = 0; I < 12; ++I)
    Edits[I] = MakeControl<TEdit>(Owner, Parent, "EN" + std::to_string(I + 1), Left + (I % 6) * 52,
                                  Top + (I / 6) * 26, 46, 22);
  return Edits;
}

void ShowNoteNames(const TNoteNameEdits &Edits, const TNoteNameFields &Names)
{
  for (int I = 0; I < 12; ++I)
    Edits[I]->SetText(Names[I]);
}

TNoteNameFields NoteNamesOf(const TNoteNameEdits &Edits)
{
  TNoteNameFields Names;
  for (int I = 0; I < 12; ++I)
    Names[I] = Edits[I]->Text();
  return Names;
}

TTestButtons::TTestButtons(TComponent *Owner, TButton &Test, TButton &Stop,
                           const TSettingsDialogHost &Host)
    : FTest(Test), FStop(Stop), FHost(Host), FTimer(new TTimer(Owner))
{
  FTimer->SetInterval(50);
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this](TObject *) { Tick(); };
  FTest.OnClick = [this](TObject *) { TestClick(); };
  FStop.OnClick = [this](TObject *) { StopClick(); };
  // Without the test file there is nothing to play, so the button stays hidden.
  FTest.SetVisible(FileExists(FHost.Settings.TestFile()));
  FStop.SetVisible(false);
}

// Defined here, where TTestPlayback is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
TTestButtons::~TTestButtons() = default;

void TTestButtons::Show(bool Testing)
{
  FStop.SetVisible(Testing);
  FTest.SetVisible(!Testing);
}

void TTestButtons::TestClick()
{
  Show(true);
  if (!FPlayback)
    FPlayback = std::make_unique<TTestPlayback>(FHost.Output, FHost.OpenOutput, FHost.CloseOutput);
  try {
    FPlayback->Start(FHost.Settings.TestFile());
  } catch (...) {
    // A failed start brings Test back, and the timer has not been enabled yet.
    Show(false);
    throw;
  }
  FTimer->SetEnabled(true);
}

void TTestButtons::StopClick()
{
  Show(false);
  FTimer->SetEnabled(false);
  if (FPlayback)
    FPlayback->Stop();
}

void TTestButtons::Tick()
{
  // A true Poll means that the piece has ended.
  if (FPlayback && FPlayback->Poll()) {
    FTimer->SetEnabled(false);
    Show(false);
  }
}

} // namespace nv
