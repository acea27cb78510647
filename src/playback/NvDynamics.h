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
int AccentVelocity(TNvScore &Score, bool UnderSlur, int Velocity);
// Every note's velocity from the level at its place, moved by the slur
// amount when a slur of its staff and voice spans its start (from the
// slurred note to the slur's end, both included). A note's enclosure
// (parentheses, brackets, braces) changes nothing.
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
