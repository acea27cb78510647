// The playback state of a score view: where it plays, at what tempo, what
// sounds, and the switches its owner sets before each play. The view holds
// one; while it plays, its playback thread (NvPlayThread.h) and the main
// thread read and write it only under the view's play lock.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace nv {

class TNvItem;

// The longest tick: 60,000 / 128 ms at tempo 1 and a tempo scale of 1 %
// would be 47 seconds; the tempo and the scale are kept at 1 or more, so no
// tick is longer. The shortest: a tempo and scale so high that ticks would
// follow without sleep are held at this length, so the thread never spins.
inline constexpr double kMinMsPerTick = 0.05;

// The tempos a play run can reach (quarter notes per minute).
inline constexpr int kMinPlayTempo = 1;
inline constexpr int kMaxPlayTempo = 32767;

// One entry of the sounding list: what sounds or is shown sounding. Keys
// are the keys struck (transposition included), so each release goes out
// for the key that sounds.
struct TNvSounding
{
  enum TKind : uint8_t
  {
    skNote,
    skEffect,
    skPortamento,
    skLyric,
    skSound,
    skClick // a metronome click
  };
  TKind Kind = skNote;
  TNvItem *Item = nullptr; // nullptr for a click
  uint8_t Channel = 0;
  uint8_t Key = 0;
  int Countdown = 0; // ticks; lyrics and sounds have none
  int Avst = 0;
  // A note whose countdown ran out before the tie continuation of its key
  // came: it sounds on until that place (play entry and tick) is reached.
  bool AwaitsTie = false;
  int TieEntry = 0;
  int TieTick = 0;
};

struct TNvViewPlayback
{
  double NextTickTime = 0; // milliseconds of the play clock
  double MsPerTick = 0;    // at the current tempo and tempo scale
  uint16_t Tempo = 120;    // quarter notes per minute
  int Piece = 0;           // the play position
  int Entry = 0;
  int Tick = 0;
  // The measure column that a run starts in (the cursor's, taken when the
  // run is started); -1: from the play position as it stands (wsRealTime).
  int StartColumn = -1;
  std::vector<TNvSounding> Sounding;
  bool Repaint = false; // a highlight changed; read and cleared by following
  bool Metronome = false;
  // First-beat velocity, other-beat velocity, first-beat channel, other-beat
  // channel, first-beat key, other-beat key.
  std::array<uint8_t, 6> MetronomeBytes{127, 100, 9, 9, 33, 33};
  bool Repeat = false; // at the end of the last piece start again
};

// ms per tick: a quarter note lasts 60,000 / Tempo ms, a tick is a 128th of
// it, stretched by 100 / TempoScale (both taken as at least 1).
double TickLengthMs(int Tempo, int TempoScale);

} // namespace nv
