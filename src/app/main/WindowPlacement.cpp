/*
 * Turns window bounds into one line of text and back, and settles which listed device a stored
 * choice means. Parsing reads the numbers in the order in which formatting writes them.
 */
#include "app/main/WindowPlacement.h"

#include "components/text/Routins.h"

namespace nv {

TStoredBounds ParseStoredBounds(const std::string &Text, const TStoredBounds &Current)
{
  std::string Rest = Text;
  TStoredBounds B;
  B.Left = CutIntToken(",", Rest, Current.Left);
  B.Top = CutIntToken(",", Rest, Current.Top);
  B.Width = CutIntToken(",", Rest, Current.Width);
  B.Height = StrToIntDefault(Rest, Current.Height);
  // Width must be read before this test: with a width of 800, a left of -800 stays and -801
  // becomes 0.
  if (B.Left < -B.Width)
    B.Left = 0;
  if (B.Top < -B.Height)
    B.Top = 0;
  return B;
}

std::string FormatStoredBounds(const TStoredBounds &B)
{
  return std::to_string(B.Left) + "," + std::to_string(B.Top) + "," + std::to_string(B.Width) +
         "," + std::to_string(B.Height);
}

int ChooseStoredDevice(int StoredIndex, const std::string &StoredName,
                       const std::vector<std::string> &Names)
{
  if (!StoredName.empty()) {
    // Of several devices with the same name the first wins. The result is 0 even for an empty
    // list, so it does not prove that a device exists.
    for (std::size_t I = 0; I < Names.size(); ++I)
      if (Names[I] == StoredName)
        return int(I);
    return 0;
  }
  return StoredIndex >= 0 && StoredIndex < int(Names.size()) ? StoredIndex : 0;
}

void WriteDeviceSetting(const std::string &Value, int Index, const std::string &Name,
                        TSettingsStore &Store)
{
  WriteRegInteger("Devices", Value, Index, Store);
  WriteRegString("Devices", Value + "Name", Name, Store);
}

} // namespace nv
