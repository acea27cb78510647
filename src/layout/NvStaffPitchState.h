// The staff pitch state of the part-column walk: which alteration is in
// force on every step and every diatonic pitch of one staff while its
// measure is laid out, and the rules that change it - key signatures and the
// accidentals written on notes - with the sounding key and the staff
// position that follow from a pitch byte.
//
// A pitch byte is octave x 16 + step (0 C .. 6 B); its diatonic index is
// octave x 7 + step. Every index and code taken from an item is checked
// against the table it selects, so a damaged item can only miss, never read
// or write outside a table.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace nv {

// Semitones of the steps C D E F G A B above C.
inline constexpr std::array<int, 7> kStepSemitones = {0, 2, 4, 5, 7, 9, 11};
// Diatonic indexes that the pitch table holds: octaves 0-8.
inline constexpr int kPitchIndexCount = 63;
// Key codes: 1-7 sharps, 11-17 flats, 20 a custom key of seven words.
inline constexpr uint8_t kCustomKey = 20;

// Octave x 7 + step of a pitch byte, with step and octave clamped into the
// notation tables (steps 0-6, octaves 0-8).
int PitchIndex(uint8_t Pitch);

// The alterations in force on one staff.
struct TNvStaffPitchState
{
  std::array<int16_t, 7> Steps{};                  // of the key in force, C..B
  std::array<int16_t, kPitchIndexCount> Pitches{}; // per diatonic index, key plus accidentals

  // Every entry 0 (C major, no accidental).
  void Clear();
  // The alteration at a diatonic index; 0 outside the table.
  int At(int Index) const;
  // Sets it; an index outside the table changes nothing.
  void Set(int Index, int Alteration);
};

// Sets the seven key steps of a key code (its custom words for code 20) and
// copies them over every octave of the pitch table, which drops the
// accidentals of the measure so far. Steps the key does not alter are 0, so
// a key change inside a measure leaves nothing of the previous key.
void ApplyKeyToSteps(uint8_t KeyCode, std::span<const uint16_t> CustomWords,
                     TNvStaffPitchState &State);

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
// the state's entry for the note's pitch index (0 on tablature staves), and
// the note's own alteration (the alteration byte) starts at none.
struct TNvNoteAlteration
{
  int A = 0;   // the alteration the note sounds with
  int Own = 0; // what its own accidentals say
  bool Written = false;

  // Applies one accidental code. A relative sign replaces an alteration
  // that the key or an earlier accidental put on the pitch (clearing that
  // entry of State) and adds to one that the note itself made, so two flats
  // on one note give -2; an absolute sign sets both.
  void Apply(uint8_t Code, TNvStaffPitchState &State, int Index);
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
