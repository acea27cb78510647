// Raw MIDI messages that text directions and user symbols carry as
// hexadecimal text (two digits a byte, the high digit first), decoded for
// the time slot that plays them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace nv {

// The most bytes one message may hold: more is refused, never cut.
inline constexpr size_t kMaxRawMidiBytes = 128;

// Decodes Hex into Bytes. An odd last digit is dropped. Answers false, with
// Bytes empty, for a character that is not a hexadecimal digit, for more
// than kMaxRawMidiBytes bytes, for no byte at all and for a first byte that
// is not a status byte (a message that would run on the status of whatever
// was sent before). With PutChannel the low four bits of the first byte
// of a channel message (status below 0xF0) become Channel.
bool DecodeRawMidi(std::string_view Hex, bool PutChannel, uint8_t Channel,
                   std::vector<uint8_t> &Bytes);

} // namespace nv
