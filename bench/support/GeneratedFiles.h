// The large files that benchmarks read, generated the same on every run: an
// orchestral MusicXML score and a piano performance recorded as MIDI.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nv::bench {

// A score-partwise file of Parts parts over Measures measures (20 x 200 is
// about 1 MB): whole and half notes, beamed eighths with slurs, chords,
// rests, dynamics, keys and clefs, a title and part names.
std::string OrchestralMusicXml(int Parts, int Measures);

// Notes played on a piano off the grid (starts and lengths jittered, chords
// spread a little), with the sustain pedal pressed and released every
// measure, at 480 ticks a quarter, as a Standard MIDI File (the one of
// tests/support/MidiGeneratedFiles.h).
std::vector<std::uint8_t> PianoPerformance(int Notes);

} // namespace nv::bench
