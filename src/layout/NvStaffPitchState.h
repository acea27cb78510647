// The rules of the staff pitch state of the part-column walk: which
// alteration is in force on every diatonic pitch of one staff while its
// measure is laid out, how the accidentals written on notes change it, and
// the sounding key and staff position that follow from a pitch byte. The
// state itself is the column build's (TNvPitchState in NvColumnBuild.h: the
// 7 key steps, then one alteration per diatonic index of octaves 0-8), which
// its key signatures set (TNvColumnBuild::ApplyKeyToSteps).
//
// A pitch byte is octave x 16 + step (0 C .. 6 B); its diatonic index is
// octave x 7 + step. Every index and code taken from an item is checked
// against the table it selects, so a damaged item can only miss, never read
// or write outside a table.
#pragma once

#include <cstdint>

#include "layout/NvColumnBuild.h"

namespace nv {

// Octave x 7 + step of a pitch byte, with step and octave clamped into the
// notation tables (steps 0-6, octaves 0-8).
int PitchIndex(uint8_t Pitch);

// The alteration at a diatonic index; 0 outside the table.
int PitchAlteration(const TNvPitchState &State, int Index);
// Sets it; an index outside the table changes nothing.
void SetPitchAlteration(TNvPitchState &State, int Index, int Alteration);

// --- Accidentals written on notes ---

// The alteration byte of a note: magnitude in bits 0-5, bit 6 negative,
// bit 7 an accidental is written.
inline constexpr uint8_t kAlterationWritten = 0x80;
inline constexpr uint8_t kAlterationNegative = 0x40;
inline constexpr uint8_t kAlterationMagnitude = 0x3F;
uint8_t AlterationByte(int Alteration, bool Written);
// The signed alteration an alteration byte holds.
int AlterationOfByte(uint8_t Byte);

// What one accidental (its kind byte) does to the note it hangs on.
struct TNvAccidentalEffect
{
  enum TKind : uint8_t
  {
    None,     // the code is no accidental
    Relative, // a flat or sharp family sign: adds Step
    Absolute, // a natural, alone or before a flat or sharp: sets Step
  };
  TKind Kind = None;
  int Step = 0;
};
TNvAccidentalEffect AccidentalEffect(uint8_t Code);

// The alteration of one note while its accidentals are walked: A starts as
// the state's entry for the note's pitch index, the note's own alteration
// (its alteration byte) at none.
struct TNvNoteAlteration
{
  int A = 0;   // the alteration the note sounds with
  int Own = 0; // what its own accidentals say
  bool Written = false;

  // Applies one accidental code. A relative sign replaces an alteration
  // that the key or an earlier note put on the pitch (clearing that entry
  // of State) and adds to one that the note itself made, so two flats on
  // one note give -2; an absolute sign sets both.
  void Apply(uint8_t Code, TNvPitchState &State, int Index);
  uint8_t Byte() const { return AlterationByte(Own, Written); }
};

// --- Pitch, staff position and sounding key ---

// Half staff spaces below the top line at which a pitch stands under a
// clef offset (ClefOffsetTable).
int StaffPosition(int ClefOffset, uint8_t Pitch);

// The MIDI key a pitch sounds: octave x 12 + the step's semitone +
// Alteration + Transpose, an octave higher for the alternative head. Keys
// outside 0..127 are clamped to the nearest end, never wrapped.
int SoundingKey(uint8_t Pitch, int Alteration, int Transpose, bool OctaveUp = false);
// A computed key clamped into 0..127.
uint8_t ClampKey(int Key);

} // namespace nv
