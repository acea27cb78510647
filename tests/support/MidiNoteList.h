// A test-only reader of the notes a Standard MIDI File plays, written apart
// from the importer (it shares no code with it), so that tests can check an
// import against the file: every note-on with a velocity, with its channel,
// key and tick (128 to a quarter note, halves up) and how long it sounds.
//
// It reads what a player plays: chunks (a RIFF "RMID" wrapper unwrapped, a
// header whose length runs past the file read as its six bytes), delta
// times, running status, meta events, system-exclusive messages (one whose
// length runs past its track ends at its closing 0xF7, or before the byte
// ahead of the next status byte), the data bytes of the system common
// messages 0xF1-0xF3, and the import's bounds: a delta time above
// 100,000,000 or a tick beyond 2^27 ends its track. A note ends at its
// note-off, at the next note-on of its key on its channel, or at the end of
// its track.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace nv::test {

struct MidiPlayedNote
{
  int Track = 0;
  int Channel = 0;
  int Key = 0;
  int64_t Tick = 0;
  int64_t Duration = 0;
};

std::vector<MidiPlayedNote> MidiPlayedNotes(std::span<const uint8_t> File);

} // namespace nv::test
