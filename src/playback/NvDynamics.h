// Dynamics and ornaments for playback: the running level of every part
// from the dynamics entries of the column records (dynamics letters,
// hairpins, accents, texts and symbols with a level instruction), the notes'
// velocities from those levels, and the ornaments realised as start delays,
// play lengths and effect notes.
//
// The values behind the marks come from the score's OnGetDinamics,
// OnGetEffects and OnGetTerms; without a handler the defaults below apply.
#pragma once

#include <cstdint>

namespace nv {

class TNvMeasure;
class TNvNote;
class TNvPiece;
class TNvScore;
class TNvVorschlag;

// Every part starts each piece at this level.
inline constexpr int kStartLevel = 64;
// TNvNote::BeamFlags bits that put the note under a slur.
inline constexpr uint8_t kUnderSlur = 0x0C;

int ClampVelocity(int Value);

// --- Dynamics (NvDynamics.cpp) ---
void BuildPartDynamics(TNvScore &Score, TNvPiece &Piece);
void BuildScoreDynamics(TNvScore &Score);
// The level in force at Tick of Measure (kStartLevel without dynamics).
int VelocityAt(const TNvPiece &Piece, const TNvMeasure &Measure, int Tick);
// The summed lengths of the columns First..Last; a column beyond the laid
// out ones counts as long as the last one.
int64_t TotalTicks(const TNvPiece &Piece, int First, int Last);
// Velocity moved by the slur amount for a note under a slur.
int AccentVelocity(TNvScore &Score, uint8_t SecondFlags, int Velocity);
void SetNoteVelocity(TNvScore &Score, TNvNote &Note);
void ApplyScoreVelocities(TNvScore &Score);

// --- Ornaments (NvOrnaments.cpp) ---
// The most effect notes one ornament or tremolo makes.
inline constexpr int kMaxEffectNotes = 64;
// Realises the marks of Note's measure that apply to it; true when a start
// delay or play length changed.
bool RealizeNoteOrnaments(TNvScore &Score, TNvNote &Note);
bool RealizeGraceOrnaments(TNvScore &Score, TNvVorschlag &Group);
void RealizeScoreOrnaments(TNvScore &Score);

} // namespace nv
