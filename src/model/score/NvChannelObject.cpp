/*
 * Writes the playback settings of a part or voice into its byte block, at the offsets FOffsets
 * gives. Setting a value already stored ends there, with no notification. Otherwise program and
 * channel changes recalculate the score before Changed, while volume and pan call Changed and then
 * send a MIDI controller.
 */
#include "model/score/NvChannelObject.h"

#include <algorithm>
#include <optional>

#include "model/score/NvScore.h"

namespace nv {

template <std::size_t N> bool TNvChannelObject<N>::StoreByte(std::size_t Offset, uint8_t Value)
{
  if (FBlock.U8(Offset) == Value)
    return false;
  FBlock.SetU8(Offset, Value);
  return true;
}

template <std::size_t N> void TNvChannelObject<N>::SendController(uint8_t Controller, uint8_t Value)
{
  Score()->SendController(this, Channel(), Controller, Value);
}

template <std::size_t N> void TNvChannelObject<N>::SetInstrument(uint8_t Value)
{
  if (!StoreByte(FOffsets.Program, Value))
    return;
  Score()->Recalculate(0);
  Changed();
}

template <std::size_t N> void TNvChannelObject<N>::SetChannel(uint8_t Value)
{
  // Limited before the comparison, so 20 on an object already at 15 counts as no change.
  if (!StoreByte(FOffsets.Channel, std::min<uint8_t>(Value, 15)))
    return;
  Score()->Recalculate(0);
  Changed();
}

template <std::size_t N> void TNvChannelObject<N>::SetVolume(uint8_t Value)
{
  if (!StoreByte(FOffsets.Volume, Value))
    return;
  Changed();
  SendController(7, Value);
}

template <std::size_t N> void TNvChannelObject<N>::SetPan(uint8_t Value)
{
  if (!StoreByte(FOffsets.Pan, Value))
    return;
  Changed();
  SendController(10, Value);
}

template <std::size_t N> void TNvChannelObject<N>::SetMute(bool Value)
{
  if (Value == Mute())
    return;
  {
    // A playing view's thread reads the switch at every tick.
    std::optional<TNvPlaybackGuard> Guard;
    // Without a score no guard is taken; the inner block releases it before Changed runs.
    if (Score())
      Guard.emplace(*Score());
    FBlock.SetU8(FOffsets.Mute, Value ? 1 : 0);
  }
  Changed();
}

template <std::size_t N> void TNvChannelObject<N>::ValidateChannel()
{
  // Bypasses the setter, so no recalculation or Changed follows.
  FBlock.SetU8(FOffsets.Channel, std::min<uint8_t>(Channel(), 15));
}

// The template bodies live here, so another size needs its own instantiation to link.
template class TNvChannelObject<28>; // parts
template class TNvChannelObject<16>; // voices

} // namespace nv
