// What the score model calls of playback, and the playback data that model
// objects own.
//
// The whole-score playback steps (the play order after each recalculation,
// the velocity tables, the realisation of dynamics and ornaments after an
// import) are members of TNvScore that forward to an INvPlaybackHooks: the
// playback subsystem implements it, tests install recording fakes. A score
// uses the hooks given to it (TNvScore::SetPlaybackHooks), else the
// process-wide default (SetDefaultPlaybackHooks), else does nothing.
#pragma once

#include <cstdint>
#include <vector>

namespace nv {

class TNvScore;

class INvPlaybackHooks
{
public:
  virtual ~INvPlaybackHooks() = default;
  // Every piece's play order from the measure-column records.
  virtual void BuildPlayOrder(TNvScore &Score) = 0;
  // The running dynamic levels of every part, from the column records.
  virtual void BuildDynamics(TNvScore &Score) = 0;
  // Every note's velocity from the dynamics in force at its place.
  virtual void ApplyDynamicsToVelocities(TNvScore &Score) = 0;
  // Arpeggios, trills, turns, fermatas and tremolos realised for playback.
  virtual void RealizeOrnaments(TNvScore &Score) = 0;

protected:
  INvPlaybackHooks() = default;
  INvPlaybackHooks(const INvPlaybackHooks &) = delete;
  INvPlaybackHooks &operator=(const INvPlaybackHooks &) = delete;
};

// The hooks of scores that were given none; nullptr (the start) for none.
// Not owned.
void SetDefaultPlaybackHooks(INvPlaybackHooks *Hooks);
INvPlaybackHooks *DefaultPlaybackHooks();

// One entry of a piece's play order: a measure column played over a tick
// range from a start time.
struct TNvPlayEntry
{
  int Column = 0;         // measure index in the piece
  int FromTick = 0;       // first tick played
  int ToTick = 0;         // tick after the last one played
  double StartTime = 0.0; // milliseconds from the start of the piece
  uint8_t Pass = 0;       // low byte of the repeat pass when appended (playback)
};

// A piece's play order: the entries and how many of them are in use (the
// list is reused from one recalculation to the next).
struct TNvPlayOrder
{
  std::vector<TNvPlayEntry> Entries;
  int InUse = 0;
  // Written by playback: when the piece's turn came and when it ends
  // (milliseconds from the start of the score); whether unfolding stopped at
  // the entry cap.
  double StartTime = 0.0;
  double EndTime = 0.0;
  bool Truncated = false;
};

// A bank word of a part or voice: bit 15 set - a bank-select high byte in
// bits 8-14; bit 7 set - a low byte in bits 0-6.
struct TNvBankSelect
{
  bool HasHigh = false;
  uint8_t High = 0;
  bool HasLow = false;
  uint8_t Low = 0;
};

constexpr TNvBankSelect DecodeBank(uint16_t Word)
{
  return TNvBankSelect{(Word & 0x8000) != 0, static_cast<uint8_t>((Word >> 8) & 0x7F),
                       (Word & 0x0080) != 0, static_cast<uint8_t>(Word & 0x7F)};
}

// --- The playback subsystem's hooks (src/playback) ---
// Every program that links the engine installs them as the default at start,
// so every score uses them unless given others.
INvPlaybackHooks &PlaybackEngineHooks();
namespace detail {
inline const bool PlaybackEngineInstalled = (SetDefaultPlaybackHooks(&PlaybackEngineHooks()), true);
} // namespace detail

} // namespace nv
