// The staff pitch state: the accidental rules of a note, staff positions and
// sounding keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "layout/NvStaffPitchState.h"
#include "support/MeasureBuilder.h"

namespace nv {
namespace {

using test::MakePitch;

constexpr int C = 0, D = 1, E = 2, F = 3, G = 4, A = 5, B = 6;

TEST(StaffPitchState, IndexesOutsideThePitchTableAreIgnored)
{
  TNvPitchState State{};
  SetPitchAlteration(State, -1, 5);
  SetPitchAlteration(State, kPitchIndexes, 5);
  EXPECT_EQ(State, TNvPitchState{});
  EXPECT_EQ(PitchAlteration(State, -1), 0);
  EXPECT_EQ(PitchAlteration(State, 1000), 0);
  // A damaged pitch byte (step 9, octave 15) is clamped into the tables.
  EXPECT_EQ(PitchIndex(0xF9), 8 * 7 + 6);
}

// One note's accidentals, starting from the state's entry for its pitch.
struct AccidentalCase
{
  const char *Name;
  int KeyEntry;               // the entry in force before the note
  std::vector<uint8_t> Codes; // its accidentals in order
  int A;                      // the alteration it sounds with
  int EntryAfter;             // the state's entry once the note is done
  uint8_t Byte;               // its alteration byte
};

TEST(StaffPitchState, AccidentalsOfANote)
{
  const AccidentalCase Cases[] = {
      {"none", 1, {}, 1, 1, 0},
      {"natural under a sharp key", 1, {4}, 0, 0, 0x80},
      {"flat", 0, {0}, -1, -1, 0x80 | 0x40 | 1},
      {"two flats", 0, {0, 0}, -2, -2, 0x80 | 0x40 | 2},
      {"sharp replaces an earlier flat", -1, {2}, 1, 1, 0x80 | 1},
      {"sharp written under a sharp key", 1, {2}, 1, 1, 0x80 | 1},
      {"flat under a sharp key", 1, {0}, -1, -1, 0x80 | 0x40 | 1},
      {"double sharp", 0, {3}, 2, 2, 0x80 | 2},
      {"double flat", 1, {1}, -2, -2, 0x80 | 0x40 | 2},
      {"natural then flat", 1, {5}, -1, -1, 0x80 | 0x40 | 1},
      {"natural then sharp", -1, {6}, 1, 1, 0x80 | 1},
      {"quarter-tone flat family", 0, {101}, -1, -1, 0x80 | 0x40 | 1},
      {"sharp family", 0, {138}, 1, 1, 0x80 | 1},
      {"codes that are no accidental", 1, {7, 100, 105, 139, 255}, 1, 1, 0},
  };
  const int Index = 5 * 7 + F;
  for (const AccidentalCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TNvPitchState State{};
    SetPitchAlteration(State, Index, Case.KeyEntry);
    TNvNoteAlteration Alteration;
    Alteration.A = PitchAlteration(State, Index);
    for (uint8_t Code : Case.Codes)
      Alteration.Apply(Code, State, Index);
    SetPitchAlteration(State, Index, Alteration.A);
    EXPECT_EQ(Alteration.A, Case.A);
    EXPECT_EQ(PitchAlteration(State, Index), Case.EntryAfter);
    EXPECT_EQ(Alteration.Byte(), Case.Byte);
    EXPECT_EQ(AlterationOfByte(Alteration.Byte()), AlterationOfByte(Case.Byte));
  }
}

TEST(StaffPitchState, StaffPositionsUnderClefs)
{
  struct Case
  {
    int ClefOffset;
    uint8_t Pitch;
    int Position;
  };
  const Case Cases[] = {
      {0, MakePitch(6, F), 0},    // treble: F6 on the top line
      {0, MakePitch(5, E), 8},    // E5 on the bottom line
      {0, MakePitch(5, C), 10},   // middle C one ledger line below
      {-12, MakePitch(4, A), 0},  // bass: A on the top line
      {-6, MakePitch(5, G), 0},   // alto
      {-27, MakePitch(0, C), 18}, // the lowest clef offset
  };
  for (const Case &C : Cases)
    EXPECT_EQ(StaffPosition(C.ClefOffset, C.Pitch), C.Position) << int(C.Pitch);
}

TEST(StaffPitchState, SoundingKeysAreClampedNotWrapped)
{
  EXPECT_EQ(SoundingKey(MakePitch(5, F), 1, 0), 66);
  EXPECT_EQ(SoundingKey(MakePitch(5, F), 0, 0), 65);
  EXPECT_EQ(SoundingKey(MakePitch(5, C), 0, 0, true), 72);
  EXPECT_EQ(SoundingKey(MakePitch(5, C), 0, -2, true), 70);
  // Below the lowest key: 0, not the highest.
  EXPECT_EQ(SoundingKey(MakePitch(0, C), -1, 0), 0);
  EXPECT_EQ(SoundingKey(MakePitch(0, D), 0, -24), 0);
  // Above the highest: 127.
  EXPECT_EQ(SoundingKey(MakePitch(8, B), 2, 40), 127);
  EXPECT_EQ(SoundingKey(MakePitch(8, B), 0, 300), 127);
}

} // namespace
} // namespace nv
