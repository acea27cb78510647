// Standard MIDI File reading: the RIFF wrapper of ".rmi" files, chunk
// framing, variable-length quantities, running status and the events of
// every track, with their times turned into the score's ticks (128 to a
// quarter note). What the events mean to a score is the import's business
// (model/import/NvMidiImport.h); this unit hands them over one by one.
//
// Soundness (nothing from the file is trusted):
//   - A chunk never reaches beyond the file: its stated length is cut to
//     what is left (a track so cut is told to the sink); a header chunk that claims more than the
//     file holds is read as its six standard bytes, and the chunks after them follow.
//   - A system-exclusive message whose length runs past its chunk ends at
//     its closing 0xF7; it and a meta event whose length runs past its
//     chunk, without one, end before the byte ahead of the next status byte
//     (taken as the next delta time), so only that event is lost.
//   - A track chunk that states fewer bytes than its events take (no end of
//     track at its end, and no chunk after it) runs on to the next track
//     chunk or the end of the file.
//   - Each of these, and a header whose track count differs from the track
//     chunks, bytes that are no chunk, data bytes without a status and
//     status bytes where data belongs, is told to the sink as damage; a
//     chunk of another kind (a printable identifier) or zeros after the
//     last chunk are not damage.
//   - A variable-length quantity takes at most four bytes of value; longer
//     ones saturate (and so end their track as a delta time).
//   - A delta time above kMaxMidiDelta, or a time beyond kMaxMidiTick, ends
//     the rest of its track, so times never overflow.
//   - Data bytes are seven bits: a stray top bit is dropped.
//   - A division of 0 is read as 1 (the nearest that divides); a time-code
//     division (top bit set: frames per second and ticks per frame) is
//     read as ticks per quarter note at 120 beats per minute.
//   - A file that is neither a MIDI file nor a RIFF-wrapped one raises
//     EMidiError with kNotMidiMessage; so does one without a header chunk
//     or without a track chunk (a header alone holds no music).
//
// Running status: a status byte 0x80-0xEF is kept for the data bytes that
// follow without one, also across meta and system-exclusive events. A status
// byte 0xF1-0xFE becomes the running status and makes nothing; the data
// bytes that 0xF1, 0xF2 and 0xF3 define (one, two, one) are skipped with it.
// A further data byte under it (or before any status) is not taken: the next
// delta time starts at that byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace nv {

class TStream;

// A file that holds no MIDI data.
class EMidiError : public Exception
{
public:
  using Exception::Exception;
};

inline constexpr const char *kNotMidiMessage = "This is not MIDI file!";

// The import's ticks per quarter note.
inline constexpr uint32_t kMidiTicksPerQuarter = 128;
// A delta time above this ends its track.
inline constexpr uint32_t kMaxMidiDelta = 100'000'000;
// Events beyond this tick end their track (about 260,000 whole notes).
inline constexpr uint32_t kMaxMidiTick = uint32_t(1) << 27;

// The header chunk: format (0, 1 or 2; other values read as 0), track count
// and division as stored, and the ticks per quarter note taken from it.
struct TNvMidiHeader
{
  uint16_t Format = 0;
  uint16_t TrackCount = 0;
  uint16_t Division = 0;
  uint16_t TicksPerQuarter = 1;
};

// Kinds of events handed to a sink.
enum class TNvMidiEventKind : uint8_t
{
  Channel, // Status 0x80-0xEF with one or two data bytes
  Meta,    // MetaType and Data
  SysEx,   // Status 0xF0 or 0xF7 with Data (skipped by the import)
};

struct TNvMidiEvent
{
  TNvMidiEventKind Kind = TNvMidiEventKind::Channel;
  uint32_t Tick = 0;             // import ticks from the start of the piece
  uint8_t Status = 0;            // the status in force, also under running status
  uint8_t Data1 = 0;             // channel messages
  uint8_t Data2 = 0;             // channel messages with two data bytes
  uint8_t MetaType = 0;          // meta events
  std::span<const uint8_t> Data; // meta and system-exclusive bytes, valid during the call

  uint8_t Channel() const { return Status & 0x0F; }
  uint8_t Command() const { return Status & 0xF0; }
};

// What receives the file's contents, in file order.
class INvMidiSink
{
public:
  virtual void MidiHeader(const TNvMidiHeader &Header) { (void)Header; }
  // Before the first event of every track chunk, and after its last, with
  // the tick where the track ends.
  virtual void MidiTrackStart() {}
  virtual void MidiTrackEnd(uint32_t Tick) { (void)Tick; }
  // After a track chunk that states more bytes than the file holds: the
  // file is cut short, Missing bytes of the track are not there.
  virtual void MidiTrackCutShort(uint64_t Missing) { (void)Missing; }
  // Damage the reader met and read past, in words ("track 2: ..."): what
  // could be read is still handed on.
  virtual void MidiDamage(const std::string &What) { (void)What; }
  virtual void MidiEvent(const TNvMidiEvent &Event) = 0;

protected:
  ~INvMidiSink() = default;
};

// The bytes of the Standard MIDI File in File: File itself, or the "data"
// chunk of a RIFF "RMID" file. Raises EMidiError when there is none, or
// when it has no header chunk first or no track chunk.
std::span<const uint8_t> MidiFileData(std::span<const uint8_t> File);

// Reads the file standing at Stream's position to its end and hands its
// header and events to Sink. The first chunk must be the header; chunks
// other than "MThd" and "MTrk" are skipped.
void ReadMidiFile(TStream &Stream, INvMidiSink &Sink);
// The same over bytes in memory.
void ReadMidiFile(std::span<const uint8_t> File, INvMidiSink &Sink);

// The ticks per quarter note of a stored division word (see above).
uint16_t MidiTicksPerQuarter(uint16_t Division);
// File time to import ticks: time x 128 / ticks per quarter, halves up.
uint64_t MidiTicks(uint64_t FileTime, uint16_t TicksPerQuarter);

// The text of a meta event: its bytes up to the first zero, as UTF-8 when
// they are well-formed UTF-8, else read as Windows-1252.
std::string MidiText(std::span<const uint8_t> Data);

} // namespace nv
