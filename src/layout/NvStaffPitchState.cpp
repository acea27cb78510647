/*
 * Converts pitch bytes to diatonic indexes, staff positions and sounding keys, and tracks how
 * accidentals change the alterations in force on a staff. The caller owns the TNvPitchState; Apply
 * reads the entry at a note's index and may clear it, while the note's result gathers in A and
 * Own. Only Own reaches the note's alteration byte.
 */
#include "layout/NvStaffPitchState.h"

#include <algorithm>
#include <cstdlib>

#include "model/items/NvNotes.h"

namespace nv {

int PitchIndex(uint8_t Pitch)
{
  const uint8_t Clamped = ClampPitch(Pitch);
  return (Clamped >> 4) * kKeySteps + (Clamped & 0x0F);
}

int PitchAlteration(const TNvPitchState &State, int Index)
{
  // The key steps fill the first kKeySteps entries, so diatonic index 0 lies at entry 7.
  return Index >= 0 && Index < kPitchIndexes ? State[static_cast<size_t>(kKeySteps + Index)] : 0;
}

void SetPitchAlteration(TNvPitchState &State, int Index, int Alteration)
{
  if (Index >= 0 && Index < kPitchIndexes)
    State[static_cast<size_t>(kKeySteps + Index)] = static_cast<int16_t>(Alteration);
}

uint8_t AlterationByte(int Alteration, bool Written)
{
  // Capped at 63, as a larger magnitude would spill into the sign bit; -2 with Written gives 0xC2.
  const int Magnitude = std::min(std::abs(Alteration), static_cast<int>(kAlterationMagnitude));
  return static_cast<uint8_t>(Magnitude | (Alteration < 0 ? kAlterationNegative : 0) |
                              (Written ? kAlterationWritten : 0));
}

int AlterationOfByte(uint8_t Byte)
{
  const int Magnitude = Byte & kAlterationMagnitude;
  return Byte & kAlterationNegative ? -Magnitude : Magnitude;
}

TNvAccidentalEffect AccidentalEffect(uint8_t Code)
{
  using E = TNvAccidentalEffect;
  switch (Code) {
  case 0:
  case 101:
  case 103:
  case 133:
  case 135:
  case 137:
    return {E::Relative, -1};
  case 1:
    return {E::Relative, -2};
  case 2:
  case 102:
  case 104:
  case 134:
  case 136:
  case 138:
    return {E::Relative, 1};
  case 3:
    return {E::Relative, 2};
  case 4:
    return {E::Absolute, 0};
  case 5:
    return {E::Absolute, -1};
  case 6:
    return {E::Absolute, 1};
  default:
    return {};
  }
}

void TNvNoteAlteration::Apply(uint8_t Code, TNvPitchState &State, int Index)
{
  const TNvAccidentalEffect Effect = AccidentalEffect(Code);
  switch (Effect.Kind) {
  case TNvAccidentalEffect::None:
    return;
  case TNvAccidentalEffect::Relative:
    Own += Effect.Step;
    // With entry 1, a first flat sets A to -1 and clears the entry, so a second flat takes the
    // other branch and reaches -2.
    if (PitchAlteration(State, Index) != 0) {
      A = Effect.Step;
      SetPitchAlteration(State, Index, 0);
    } else {
      A += Effect.Step;
    }
    break;
  // Unlike a relative sign, this leaves the entry in State as it was.
  case TNvAccidentalEffect::Absolute:
    Own = Effect.Step;
    A = Effect.Step;
    break;
  }
  Written = true;
}

int StaffPosition(int ClefOffset, uint8_t Pitch)
{
  // Pitch 0x63 has index 6 x 7 + 3 = 45, so it stands at ClefOffset itself; higher pitches give
  // smaller values.
  return ClefOffset + 45 - PitchIndex(Pitch);
}

uint8_t ClampKey(int Key)
{
  return static_cast<uint8_t>(std::clamp(Key, 0, 127));
}

int SoundingKey(uint8_t Pitch, int Alteration, int Transpose, bool OctaveUp)
{
  const uint8_t Clamped = ClampPitch(Pitch);
  const int Key = (Clamped >> 4) * 12 + kStepSemitones[Clamped & 0x0F] + Alteration + Transpose +
                  (OctaveUp ? 12 : 0);
  return ClampKey(Key);
}

} // namespace nv
