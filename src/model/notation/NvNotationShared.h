// Helpers that the units of the measure notation engine share: finding the
// measure's part, staves, voices and score, telling notes by their voice,
// and the staff flag bytes. Not for use outside the engine.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/NvTypes.h"
#include "model/items/NvItem.h"
#include "model/items/NvNotes.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvMeasure.h"

namespace nv {

class TNvScore;
class TNvStaff;
class TNvVoice;

namespace notation {

// A note of type 20 (the rules leave secondary heads alone), else nullptr.
TNvNote *AsNote(TNvItem *Item);
const TNvNote *AsNote(const TNvItem *Item);

// Same flat voice (the items of a measure are all of its part).
constexpr bool SameVoice(const TNvVoiceAddress &A, const TNvVoiceAddress &B)
{
  return A.Voice == B.Voice;
}
// Same part, flat voice and staff: what chords and stems compare.
constexpr bool SameVoiceStaff(const TNvVoiceAddress &A, const TNvVoiceAddress &B)
{
  return A.Part == B.Part && A.Voice == B.Voice && A.Staff == B.Staff;
}

// The part's index in its piece (0 without a piece).
uint8_t PartIndexOf(const TNvMeasure &Measure);
// The score the measure belongs to, nullptr when it is not in one.
TNvScore *ScoreOf(const TNvMeasure &Measure);
// The staff at Index of the measure's part, nullptr when out of range.
TNvStaff *StaffOf(const TNvMeasure &Measure, int Index);
// The voice that an address names: its voice in its staff; nullptr when the
// part has no such staff or voice.
TNvVoice *VoiceOf(const TNvMeasure &Measure, const TNvVoiceAddress &Address);

// Whether the measure's flag byte of Staff says several voices.
bool StaffHasVoices(const TNvMeasure &Measure, int Staff);

// Sets or clears Mask in a byte.
constexpr uint8_t WithBits(uint8_t Value, uint8_t Mask, bool Set)
{
  return static_cast<uint8_t>(Set ? (Value | Mask) : (Value & ~Mask));
}
// A value limited to a byte field (stem lengths).
uint8_t ClampByte(int Value);

// Applies the second offsets of a chord over any item list: the measure's
// or a grace group's.
void SetSecondOffsetsIn(const TNvItemList &Items, const TNvVoiceAddress &Address, int Tick,
                        bool Upward);
// The same over the notes of one start, voice and staff, in list order.
void SetSecondOffsetsAlong(std::span<TNvNote *const> Chord, bool Upward);

// Puts the bracket of every tuplet mark of Address's voice (and staff, with
// SameStaff) that covers Tick on the stem-down side, or takes it off.
void SetTupletSides(TNvMeasure &Measure, const TNvVoiceAddress &Address, bool SameStaff, int Tick,
                    bool Below);
// The same for one tuplet mark.
void SetTupletSide(TNvMark &Tuplet, const TNvVoiceAddress &Address, bool SameStaff, int Tick,
                   bool Below);

} // namespace notation
} // namespace nv
