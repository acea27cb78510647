// MIDI bytes as the program hands them to an output: a short message (a
// status byte and two data bytes, some unused) or a buffer of raw bytes that
// may hold several messages, running status, system exclusive and the meta
// bytes of a MIDI file. These helpers turn both into complete wire messages.
//
// FF is the wire's System Reset but the program's raw data means a file's
// meta event by it (FF 2F 00 is the end of a track): a meta event is never a
// wire message, so it is dropped here with its type and length bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace nv {

inline constexpr uint8_t kMidiMetaStatus = 0xFF;
inline constexpr uint8_t kMidiEndOfTrack = 0x2F;

// The data bytes that follow Status on the wire: 2 for notes, key pressure,
// controllers and pitch bend, 1 for program change and channel pressure; 1
// for F1 and F3, 2 for F2, 0 for F6 and the real-time bytes F8-FE. -1 for a
// byte that does not start a message of known length (data bytes, F0, F4,
// F5, F7, FF).
int MidiDataCount(uint8_t Status);

// A data byte: values above 127 are clamped, never sent with the top bit.
constexpr uint8_t MidiDataByte(int Value)
{
  return static_cast<uint8_t>(Value < 0 ? 0 : Value > 127 ? 127 : Value);
}

// One short message as it goes on the wire: its bytes and their count, 0
// when Status is no wire message (a data byte, FF, F0, F7, F4, F5). Data
// bytes are clamped to 127.
struct TMidiShortMessage
{
  std::array<uint8_t, 3> Bytes{};
  size_t Length = 0;
};
TMidiShortMessage MakeShortMessage(uint8_t Status, uint8_t Data1, uint8_t Data2);

// Calls Message(const uint8_t *Bytes, size_t Length) for every complete
// message in Raw: channel messages (with running status), system exclusive
// from F0 to F7 inclusive, system common and real-time bytes. Dropped: meta
// events (FF, a type byte and a length with its bytes), a message cut short
// by the end of the buffer or by another status byte, data bytes without a
// status, a stray F7 and the undefined F4 and F5.
template <typename Fn> void ForEachMidiMessage(const uint8_t *Raw, size_t Count, Fn &&Message);

// --- implementation ---

namespace detail {
// The end of a meta event that starts at Raw[At] (FF): after its type, its
// variable-length count and that many bytes, at most Count.
size_t SkipMetaEvent(const uint8_t *Raw, size_t Count, size_t At);
} // namespace detail

template <typename Fn> void ForEachMidiMessage(const uint8_t *Raw, size_t Count, Fn &&Message)
{
  uint8_t Running = 0;
  size_t I = 0;
  while (I < Count) {
    const uint8_t Byte = Raw[I];
    if (Byte == kMidiMetaStatus) {
      I = detail::SkipMetaEvent(Raw, Count, I);
      Running = 0;
      continue;
    }
    if (Byte >= 0xF8) { // real time: between any bytes, running status kept
      Message(Raw + I, size_t{1});
      ++I;
      continue;
    }
    if (Byte == 0xF0) {
      size_t End = I + 1;
      while (End < Count && (Raw[End] < 0x80 || (Raw[End] >= 0xF8 && Raw[End] != 0xFF)))
        ++End;
      if (End < Count && Raw[End] == 0xF7) {
        Message(Raw + I, End + 1 - I);
        I = End + 1;
      } else {
        I = End; // unterminated: a device would wait for its end
      }
      Running = 0;
      continue;
    }
    const size_t Start = I;
    uint8_t Status = Byte;
    if (Byte < 0x80) {
      if (!Running) {
        ++I;
        continue;
      }
      Status = Running;
    } else {
      ++I;
      Running = Byte < 0xF0 ? Byte : 0;
    }
    const int Need = MidiDataCount(Status);
    if (Need < 0)
      continue;
    std::array<uint8_t, 3> Bytes{Status, 0, 0};
    int Have = 0;
    while (Have < Need && I < Count && Raw[I] < 0x80)
      Bytes[static_cast<size_t>(++Have)] = Raw[I++];
    if (Have == Need)
      Message(Bytes.data(), static_cast<size_t>(Need + 1));
    else if (I == Start)
      ++I;
  }
}

} // namespace nv
