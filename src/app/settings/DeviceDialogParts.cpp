#include "app/settings/DeviceDialogParts.h"

#include <exception>

#include "platform/gui/StdCtrls.h"
#include "platform/midi/MidiOutput.h"
#include "platform/rtl/ExternalPrograms.h"

namespace nv {

namespace {

template <class TDevice> void FillList(TComboBox &List, TDevice &Device)
{
  List.Items().Clear();
  int Current = 0;
  try {
    Current = Device.DeviceID();
    const int Count = Device.NumDevs();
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
  List.SetItemIndex(Current < List.Items().Count() ? Current : -1);
}

template <class TDevice> void Choose(TDevice &Device, int Index)
{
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
  for (int I = 0; I < 12; ++I) {
    auto *Edit = new TEdit(Owner);
    Edit->SetName("EN" + std::to_string(I + 1));
    Edit->SetParent(Parent);
    Edit->SetBounds(Left + (I % 6) * 52, Top + (I / 6) * 26, 46, 22);
    Edits[I] = Edit;
  }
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

} // namespace nv
