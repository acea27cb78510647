/*
 * Sorts MIDI status bytes by the number of data bytes that follow and builds clamped short
 * messages from that count. The remaining helper finds where a file's meta event ends, so that a
 * scan can jump over it.
 */
#include "platform/midi/MidiBytes.h"

namespace nv {

int MidiDataCount(uint8_t Status)
{
  if (Status < 0x80)
    return -1;
  if (Status < 0xF0)
    return (Status & 0xF0) == 0xC0 || (Status & 0xF0) == 0xD0 ? 1 : 2;
  switch (Status) {
  case 0xF1:
  case 0xF3:
    return 1;
  case 0xF2:
    return 2;
  case 0xF6:
    return 0;
  default:
    return Status >= 0xF8 && Status != kMidiMetaStatus ? 0 : -1;
  }
}

TMidiShortMessage MakeShortMessage(uint8_t Status, uint8_t Data1, uint8_t Data2)
{
  TMidiShortMessage Message;
  const int Need = MidiDataCount(Status);
  if (Need < 0)
    return Message;
  Message.Bytes = {Status, MidiDataByte(Data1), MidiDataByte(Data2)};
  // The status counts too: C0 needs one data byte, so Length is 2 and the third byte goes unused.
  Message.Length = static_cast<size_t>(Need + 1);
  return Message;
}

namespace detail {

size_t SkipMetaEvent(const uint8_t *Raw, size_t Count, size_t At)
{
  size_t I = At + 1;
  if (I >= Count || Raw[I] >= 0x80)
    return I; // a lone FF
  ++I;        // the type
  uint64_t Length = 0;
  for (int Digits = 0; I < Count && Digits < 4; ++Digits) {
    const uint8_t Byte = Raw[I++];
    Length = (Length << 7) | (Byte & 0x7F);
    if (!(Byte & 0x80))
      break;
  }
  // Comparing with the bytes left keeps an overlong length from running past Count.
  return Length >= Count - I ? Count : I + static_cast<size_t>(Length);
}

} // namespace detail

} // namespace nv
