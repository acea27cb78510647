// Generated Standard MIDI Files for the import's cost: performances played
// off the grid, and hostile files that once cost far more than their size,
// each scaled by a count (small in tests, full in the benchmarks).
// Header-only and on the standard library alone, so that benchmarks can use
// it too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/MidiFileWriter.h"

namespace nv::test {

// A small deterministic generator, so that every run makes the same file.
class MidiJitter
{
public:
  explicit MidiJitter(uint32_t Seed = 2024) : FState(Seed) {}
  // A value in -Range..Range.
  int Next(int Range)
  {
    FState = FState * 1103515245u + 12345u;
    return static_cast<int>((FState >> 16) % static_cast<uint32_t>(2 * Range + 1)) - Range;
  }

private:
  uint32_t FState;
};

inline constexpr int kGeneratedQuarter = 480;

// Two hands on a piano, Notes notes in all, played off the grid (starts and
// lengths jittered, chords spread a little), the sustain pedal pressed and
// released every measure: the right hand runs sixteenths up and down over
// two octaves, the left hand plays a three-note chord on every beat.
inline MidiTrack PianoPerformanceTrack(int Notes, int Channel = 0, uint32_t Seed = 2024)
{
  MidiJitter Jitter(Seed);
  MidiTrack Track;
  Track.Name("Piano").Program(0, 0, Channel);
  int Made = 0;
  for (int Sixteenth = 0; Made < Notes; ++Sixteenth) {
    const int Time = Sixteenth * kGeneratedQuarter / 4;
    if (Sixteenth % 16 == 0) {
      Track.Controller(static_cast<uint32_t>(std::max(0, Time - 20)), 64, 0, Channel);
      Track.Controller(static_cast<uint32_t>(Time + 15), 64, 127, Channel);
    }
    const int Step = Sixteenth % 28 < 14 ? Sixteenth % 14 : 14 - Sixteenth % 14;
    Track.Note(static_cast<uint32_t>(std::max(0, Time + Jitter.Next(20))),
               static_cast<uint32_t>(kGeneratedQuarter / 4 - 20 + Jitter.Next(15)), 72 + Step,
               80 + Jitter.Next(20), Channel);
    ++Made;
    if (Sixteenth % 4 == 0)
      for (int Key : {36, 43, 48}) {
        if (Made == Notes)
          break;
        Track.Note(static_cast<uint32_t>(std::max(0, Time + Jitter.Next(12))),
                   static_cast<uint32_t>(kGeneratedQuarter - 40 + Jitter.Next(60)),
                   Key + Sixteenth / 32 % 5, 70 + Jitter.Next(15), Channel);
        ++Made;
      }
  }
  return Track;
}

inline MidiBytes PianoPerformance(int Notes)
{
  MidiTrack Conductor;
  Conductor.Tempo(0, 500'000).TimeSignature(0, 4, 2);
  return MidiFile(1, kGeneratedQuarter, {Conductor, PianoPerformanceTrack(Notes)});
}

// Notes notes over Tracks tracks, each its own channel (the drum channel
// left out), each a performance of its own.
inline MidiBytes ManyTrackPerformance(int Notes, int Tracks)
{
  std::vector<MidiTrack> All;
  All.push_back(MidiTrack().Tempo(0, 500'000).TimeSignature(0, 4, 2));
  for (int T = 0; T < Tracks; ++T)
    All.push_back(PianoPerformanceTrack(Notes / Tracks, T < 9 ? T : T + 1, 2024 + T));
  return MidiFile(1, kGeneratedQuarter, All);
}

// Count note-ons at tick 0 over 64 keys, none ever released: each strike of
// a sounding key ends the one before it.
inline MidiBytes NoteOnsAtOneTick(int Count)
{
  MidiTrack Track;
  for (int I = 0; I < Count; ++I)
    Track.NoteOn(0, 36 + I % 64, 100);
  return MidiFile(0, kGeneratedQuarter, {Track});
}

// Count notes struck one after another an eighth apart over sixty keys,
// each held until far beyond the last (or, past sixty, until its key is
// struck again).
inline MidiBytes HeldNotes(int Count)
{
  MidiTrack Track;
  for (int I = 0; I < Count; ++I)
    Track.NoteOn(static_cast<uint32_t>(I * kGeneratedQuarter / 2), 30 + I % 60, 100);
  const uint32_t End = static_cast<uint32_t>((Count / 2 + 256) * kGeneratedQuarter);
  for (int Key = 30; Key < 90; ++Key)
    Track.NoteOff(End, Key);
  return MidiFile(0, kGeneratedQuarter, {Track});
}

// Count short notes spread evenly over one 4/4 measure, over fifty keys.
inline MidiBytes NotesInOneMeasure(int Count)
{
  MidiTrack Track;
  const int Measure = 4 * kGeneratedQuarter;
  for (int I = 0; I < Count; ++I)
    Track.Note(static_cast<uint32_t>(int64_t{I} * Measure / Count), 10, 40 + I % 50);
  return MidiFile(0, kGeneratedQuarter, {Track});
}

// Count notes each held 128 whole notes in measures of a sixteenth, the
// shortest the default grid takes; with more tracks, Count in each.
inline MidiBytes LongNotesInShortMeasures(int Count, int Tracks = 1)
{
  std::vector<MidiTrack> All(static_cast<size_t>(Tracks));
  All[0].TimeSignature(0, 1, 4);
  for (int T = 0; T < Tracks; ++T)
    for (int I = 0; I < Count; ++I)
      All[static_cast<size_t>(T)].Note(static_cast<uint32_t>(I * 10), 128 * 4 * kGeneratedQuarter,
                                       40 + I % 64, 100, T % 9);
  return MidiFile(Tracks > 1 ? 1 : 0, kGeneratedQuarter, All);
}

// Tracks tracks (the channels in turn, the drum channel left out) with a
// note in each of Measures measures.
inline MidiBytes LongMultiTrack(int Tracks, int Measures)
{
  std::vector<MidiTrack> All;
  for (int T = 0; T < Tracks; ++T) {
    MidiTrack Track;
    Track.Name("Track " + std::to_string(T + 1));
    for (int M = 0; M < Measures; ++M)
      Track.Note(static_cast<uint32_t>(M * 4 * kGeneratedQuarter),
                 static_cast<uint32_t>(15 * kGeneratedQuarter / 4), 60 + T % 12, 90,
                 T % 15 < 9 ? T % 15 : T % 15 + 1);
    All.push_back(Track);
  }
  return MidiFile(1, kGeneratedQuarter, All);
}

} // namespace nv::test
