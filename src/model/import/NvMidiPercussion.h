// The General MIDI percussion keys as drum notation puts them, for a MIDI
// import into a score that has no percussion map of its own: each key gets
// a staff position and a head on the percussion staff (bass drums in the
// bottom space, the snare in the third, toms between, cymbals and hi-hats
// as crosses above), through the score's own percussion map and kits, so
// that the notes sound as the keys they were played with.
#pragma once

#include <cstdint>

namespace nv {

class TNvScore;

// Gives Score the map and the head kits when no entry of its map is in use,
// and rebuilds the lookup. Answers the head kind for the keys the map does
// not hold (a kit of no entries, so that they sound as written), or -1 when
// the score had a map of its own.
int AddGeneralMidiPercussion(TNvScore &Score);

// Whether a General MIDI percussion key is played by the feet (the bass
// drums and the pedal hi-hat): drum notation writes them in a voice of
// their own, stems down.
bool IsPedalPercussion(uint8_t Key);

} // namespace nv
