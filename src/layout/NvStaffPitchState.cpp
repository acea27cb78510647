#include "layout/NvStaffPitchState.h"

#include <algorithm>
#include <cstdlib>

#include "model/NvNotes.h"

namespace nv {

namespace {

constexpr int kOctaves = kPitchIndexCount / 7;
// Steps in the order keys take them: sharps F C G D A E B, flats B E A D G C F.
constexpr std::array<int, 7> kSharpOrder = {3, 0, 4, 1, 5, 2, 6};
constexpr std::array<int, 7> kFlatOrder = {6, 2, 5, 1, 4, 0, 3};

// The alteration that an accidental code of a custom key's word gives
// (the codes of custom keys are those of note accidentals plus one).
int CustomKeyAlteration(int Code)
{
  switch (Code) {
  case 1:
  case 102:
  case 104:
  case 134:
  case 136:
  case 138:
    return -1;
  case 2:
    return -2;
  case 3:
  case 103:
  case 105:
  case 135:
  case 137:
  case 139:
    return 1;
  case 4:
    return 2;
  default: // 5 natural, 0 and the rest: no alteration
    return 0;
  }
}

} // namespace

int PitchIndex(uint8_t Pitch)
{
  const uint8_t Clamped = ClampPitch(Pitch);
  return (Clamped >> 4) * 7 + (Clamped & 0x0F);
}

void TNvStaffPitchState::Clear()
{
  Steps.fill(0);
  Pitches.fill(0);
}

int TNvStaffPitchState::At(int Index) const
{
  return Index >= 0 && Index < kPitchIndexCount ? Pitches[static_cast<size_t>(Index)] : 0;
}

void TNvStaffPitchState::Set(int Index, int Alteration)
{
  if (Index >= 0 && Index < kPitchIndexCount)
    Pitches[static_cast<size_t>(Index)] = static_cast<int16_t>(Alteration);
}

void ApplyKeyToSteps(uint8_t KeyCode, std::span<const uint16_t> CustomWords,
                     TNvStaffPitchState &State)
{
  State.Steps.fill(0);
  if (KeyCode >= 1 && KeyCode <= 7) {
    for (int I = 0; I < KeyCode; ++I)
      State.Steps[static_cast<size_t>(kSharpOrder[static_cast<size_t>(I)])] = 1;
  } else if (KeyCode >= 11 && KeyCode <= 17) {
    for (int I = 0; I < KeyCode - 10; ++I)
      State.Steps[static_cast<size_t>(kFlatOrder[static_cast<size_t>(I)])] = -1;
  } else if (KeyCode == kCustomKey) {
    for (size_t W = 0; W < CustomWords.size() && W < 7; ++W) {
      const int Step = (CustomWords[W] >> 8) & 0x0F;
      if (Step < 7)
        State.Steps[static_cast<size_t>(Step)] =
            static_cast<int16_t>(CustomKeyAlteration(CustomWords[W] & 0xFF));
    }
  }
  for (int Octave = 0; Octave < kOctaves; ++Octave)
    std::copy(State.Steps.begin(), State.Steps.end(),
              State.Pitches.begin() + static_cast<std::ptrdiff_t>(Octave * 7));
}

uint8_t AlterationByte(int Alteration, bool Written)
{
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

void TNvNoteAlteration::Apply(uint8_t Code, TNvStaffPitchState &State, int Index)
{
  const TNvAccidentalEffect Effect = AccidentalEffect(Code);
  switch (Effect.Kind) {
  case TNvAccidentalEffect::None:
    return;
  case TNvAccidentalEffect::Relative:
    Own += Effect.Step;
    if (State.At(Index) != 0) {
      A = Effect.Step;
      State.Set(Index, 0);
    } else {
      A += Effect.Step;
    }
    break;
  case TNvAccidentalEffect::Absolute:
    Own = Effect.Step;
    A = Effect.Step;
    break;
  }
  Written = true;
}

int StaffPosition(int ClefOffset, uint8_t Pitch)
{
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
