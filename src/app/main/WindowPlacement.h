// Stored window places: "Bounds" as "left,top,width,height", each piece
// that is missing or no integer keeping the window's current value, and a
// window pushed off the screen's top or left by more than its size brought
// back to 0; and the MIDI device stored by number and name.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/GraphicsTypes.h"
#include "platform/rtl/Settings.h"

namespace nv {

struct TStoredBounds
{
  int Left, Top, Width, Height;
  bool operator==(const TStoredBounds &) const = default;
};

TStoredBounds ParseStoredBounds(const std::string &Text, const TStoredBounds &Current);
std::string FormatStoredBounds(const TStoredBounds &Bounds);

// The device to open: the stored name where it is listed now (a list that
// changed moves the index); a stored name that is gone gives device 0; with
// no stored name, the stored index when it is listed, else 0.
int ChooseStoredDevice(int StoredIndex, const std::string &StoredName,
                       const std::vector<std::string> &Names);

// Stores a device choice as its number and its name (section Devices,
// "<Value>" and "<Value>Name"), so a later start finds it again by name.
void WriteDeviceSetting(const std::string &Value, int Index, const std::string &Name,
                        TSettingsStore &Store = DefaultSettings());

} // namespace nv
