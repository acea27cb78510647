/*
 * Both message paths test for end of track before touching the output, so a stop request is raised
 * even when the device cannot be opened.
 */
#include "playback/NvMidiRoute.h"

#include "platform/midi/MidiBytes.h"
#include "platform/midi/MidiOutput.h"
#include "view/NvWindow.h"

namespace nv {

TNvMidiRoute::TNvMidiRoute(TMidiOutput &Output, std::function<bool()> Open)
    : FOutput(Output), FOpen(std::move(Open))
{
}

void TNvMidiRoute::Attach(TNvWindow &View)
{
  // Both handlers capture this route, so it must outlive the view's use of them.
  View.SetOnPlayShort([this](TObject *, uint8_t Status, uint8_t Data1, uint8_t Data2, int, bool) {
    Short(Status, Data1, Data2);
  });
  View.OnPlayLong = [this](TObject *, const void *Bytes, uint16_t Length, int) {
    Long(Bytes, Length);
  };
}

bool TNvMidiRoute::Ready()
{
  if (FOutput.IsOpen())
    return true;
  // A failed open is not remembered: the next message tries again.
  return FOpen ? FOpen() : FOutput.Open();
}

void TNvMidiRoute::Short(uint8_t Status, uint8_t Data1, uint8_t Data2)
{
  if (Status == kMidiMetaStatus && Data1 == kMidiEndOfTrack) {
    FStop = true;
    return;
  }
  if (Ready())
    FOutput.PutShort(Status, Data1, Data2);
}

void TNvMidiRoute::Long(const void *Bytes, uint16_t Length)
{
  const auto *Raw = static_cast<const uint8_t *>(Bytes);
  // Null or one-byte data fails this test and goes on to the output.
  if (Raw && Length >= 2 && Raw[0] == kMidiMetaStatus && Raw[1] == kMidiEndOfTrack) {
    FStop = true;
    return;
  }
  if (Ready())
    FOutput.PutLong(Bytes, Length);
}

} // namespace nv
