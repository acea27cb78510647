// A test-only writer of Standard MIDI Files: tracks of events at absolute
// file times, written with delta times, with or without running status, into
// header and track chunks. Header-only and on the standard library alone, so
// that benchmarks can use it too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace nv::test {

using MidiBytes = std::vector<uint8_t>;

// A variable-length quantity: seven bits a byte, most significant first.
inline MidiBytes VariableLength(uint32_t Value)
{
  MidiBytes Bytes{static_cast<uint8_t>(Value & 0x7F)};
  while (Value >>= 7)
    Bytes.insert(Bytes.begin(), static_cast<uint8_t>(0x80 | (Value & 0x7F)));
  return Bytes;
}

inline void Append(MidiBytes &To, const MidiBytes &Bytes)
{
  To.insert(To.end(), Bytes.begin(), Bytes.end());
}

// A chunk: four-letter identifier, big-endian length (the data's unless
// given), data.
inline MidiBytes MidiChunk(const char *Id, const MidiBytes &Data, int64_t Length = -1)
{
  const uint32_t Stated = Length < 0 ? static_cast<uint32_t>(Data.size()) : uint32_t(Length);
  MidiBytes Bytes(Id, Id + 4);
  for (int Shift = 24; Shift >= 0; Shift -= 8)
    Bytes.push_back(static_cast<uint8_t>(Stated >> Shift));
  Append(Bytes, Data);
  return Bytes;
}

inline MidiBytes MidiHeaderChunk(int Format, int TrackCount, uint16_t Division)
{
  return MidiChunk("MThd", {0, static_cast<uint8_t>(Format), static_cast<uint8_t>(TrackCount >> 8),
                            static_cast<uint8_t>(TrackCount), static_cast<uint8_t>(Division >> 8),
                            static_cast<uint8_t>(Division)});
}

class MidiTrack
{
public:
  // An event (status byte first, or 0xFF type length data) at a file time.
  MidiTrack &Event(uint32_t Time, MidiBytes Bytes)
  {
    const bool NoteOff = (Bytes[0] & 0xF0) == 0x80 || ((Bytes[0] & 0xF0) == 0x90 && Bytes[2] == 0);
    FEvents.push_back({Time, NoteOff ? 0 : 1, std::move(Bytes)});
    return *this;
  }
  MidiTrack &NoteOn(uint32_t Time, int Key, int Velocity, int Channel = 0)
  {
    return Event(Time, {static_cast<uint8_t>(0x90 | Channel), static_cast<uint8_t>(Key),
                        static_cast<uint8_t>(Velocity)});
  }
  MidiTrack &NoteOff(uint32_t Time, int Key, int Channel = 0)
  {
    return Event(Time, {static_cast<uint8_t>(0x80 | Channel), static_cast<uint8_t>(Key), 64});
  }
  MidiTrack &Note(uint32_t Time, uint32_t Length, int Key, int Velocity = 100, int Channel = 0)
  {
    NoteOn(Time, Key, Velocity, Channel);
    return NoteOff(Time + Length, Key, Channel);
  }
  MidiTrack &Controller(uint32_t Time, int Controller, int Value, int Channel = 0)
  {
    return Event(Time, {static_cast<uint8_t>(0xB0 | Channel), static_cast<uint8_t>(Controller),
                        static_cast<uint8_t>(Value)});
  }
  MidiTrack &Program(uint32_t Time, int Program, int Channel = 0)
  {
    return Event(Time, {static_cast<uint8_t>(0xC0 | Channel), static_cast<uint8_t>(Program)});
  }
  MidiTrack &Meta(uint32_t Time, uint8_t Type, const MidiBytes &Data)
  {
    MidiBytes Bytes{0xFF, Type};
    Append(Bytes, VariableLength(static_cast<uint32_t>(Data.size())));
    Append(Bytes, Data);
    return Event(Time, std::move(Bytes));
  }
  MidiTrack &Text(uint32_t Time, uint8_t Type, const std::string &Text)
  {
    return Meta(Time, Type, MidiBytes(Text.begin(), Text.end()));
  }
  MidiTrack &Name(const std::string &Name) { return Text(0, 3, Name); }
  MidiTrack &Lyric(uint32_t Time, const std::string &Syllable) { return Text(Time, 5, Syllable); }
  MidiTrack &Tempo(uint32_t Time, uint32_t Microseconds)
  {
    return Meta(Time, 0x51,
                {static_cast<uint8_t>(Microseconds >> 16), static_cast<uint8_t>(Microseconds >> 8),
                 static_cast<uint8_t>(Microseconds)});
  }
  MidiTrack &TimeSignature(uint32_t Time, int Numerator, int DenominatorExponent)
  {
    return Meta(
        Time, 0x58,
        {static_cast<uint8_t>(Numerator), static_cast<uint8_t>(DenominatorExponent), 24, 8});
  }
  MidiTrack &KeySignature(uint32_t Time, int Sharps, int Minor = 0)
  {
    return Meta(Time, 0x59, {static_cast<uint8_t>(Sharps), static_cast<uint8_t>(Minor)});
  }

  // The track's chunk: events in time order (note-offs first at one time,
  // otherwise as added), an end-of-track event, and with RunningStatus the
  // status byte left out wherever it repeats the status in force (which
  // meta and system-exclusive events leave as it is).
  MidiBytes Chunk(bool RunningStatus = false) const
  {
    std::vector<TEvent> Events = FEvents;
    std::stable_sort(Events.begin(), Events.end(), [](const TEvent &A, const TEvent &B) {
      return A.Time != B.Time ? A.Time < B.Time : A.Order < B.Order;
    });
    MidiBytes Data;
    uint32_t Time = 0;
    uint8_t Status = 0;
    for (const TEvent &E : Events) {
      Append(Data, VariableLength(E.Time - Time));
      Time = E.Time;
      const bool Channel = E.Bytes[0] < 0xF0;
      const bool Skip = RunningStatus && Channel && E.Bytes[0] == Status;
      Data.insert(Data.end(), E.Bytes.begin() + (Skip ? 1 : 0), E.Bytes.end());
      if (Channel)
        Status = E.Bytes[0];
    }
    Append(Data, {0x00, 0xFF, 0x2F, 0x00});
    return MidiChunk("MTrk", Data);
  }

private:
  struct TEvent
  {
    uint32_t Time;
    int Order;
    MidiBytes Bytes;
  };
  std::vector<TEvent> FEvents;
};

// A whole file: header chunk and one track chunk per track.
inline MidiBytes MidiFile(int Format, uint16_t Division, const std::vector<MidiTrack> &Tracks,
                          bool RunningStatus = false)
{
  MidiBytes Bytes = MidiHeaderChunk(Format, static_cast<int>(Tracks.size()), Division);
  for (const MidiTrack &Track : Tracks)
    Append(Bytes, Track.Chunk(RunningStatus));
  return Bytes;
}

// The same file wrapped as a RIFF "RMID" file.
inline MidiBytes RiffMidiFile(const MidiBytes &Smf)
{
  auto LittleEndian = [](uint32_t V) {
    return MidiBytes{static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8),
                     static_cast<uint8_t>(V >> 16), static_cast<uint8_t>(V >> 24)};
  };
  MidiBytes Body{'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
  Append(Body, LittleEndian(static_cast<uint32_t>(Smf.size())));
  Append(Body, Smf);
  if (Smf.size() & 1)
    Body.push_back(0);
  MidiBytes Bytes{'R', 'I', 'F', 'F'};
  Append(Bytes, LittleEndian(static_cast<uint32_t>(Body.size())));
  Append(Bytes, Body);
  return Bytes;
}

} // namespace nv::test
