// Decoding of raw MIDI messages given as hexadecimal text.
#include "layout/NvRawMidi.h"

#include "model/NvRoutins.h"

namespace nv {

bool DecodeRawMidi(std::string_view Hex, bool PutChannel, uint8_t Channel,
                   std::vector<uint8_t> &Bytes)
{
  Bytes.clear();
  const size_t Count = Hex.size() / 2;
  if (Count == 0 || Count > kMaxRawMidiBytes)
    return false;
  Bytes.reserve(Count);
  for (size_t I = 0; I < Count; ++I) {
    const int High = HexDigitValue(Hex[2 * I]);
    const int Low = HexDigitValue(Hex[2 * I + 1]);
    if (High < 0 || Low < 0) {
      Bytes.clear();
      return false;
    }
    Bytes.push_back(static_cast<uint8_t>(High * 16 + Low));
  }
  // The dropped odd digit must still be a digit: a damaged text is refused
  // whole.
  if (Hex.size() % 2 != 0 && HexDigitValue(Hex.back()) < 0) {
    Bytes.clear();
    return false;
  }
  if (Bytes.front() < 0x80) {
    Bytes.clear();
    return false;
  }
  // Only a channel message has a channel to put in.
  if (PutChannel && Bytes.front() < 0xF0)
    Bytes.front() = static_cast<uint8_t>((Bytes.front() & 0xF0) | (Channel & 0x0F));
  return true;
}

} // namespace nv
