// The play order: every piece's measure columns unfolded into the list of
// play entries that playback walks (repeats, endings, D.C., D.S., coda,
// jumps and stops), with start times from the column durations.
//
// Relies on the column records of the last recalculation: their measure
// index, displayed measure number, length, duration, play-relevant items
// (ColumnMarks), volta and coda marks, symbol records and the ties that run
// past their end.
#pragma once

#include <cstdint>
#include <string>

namespace nv {

class TNvMark;
class TNvPiece;
class TNvScore;

// Bit of the score's layout flags: jumps keep the pass counting.
inline constexpr uint8_t kKeepPassesFlag = 0x02;
// TNvNote::PlayFlags: the note continues a tie from the entry before and is
// not struck again; the tied-from note carries a tremolo.
inline constexpr uint8_t kTieContinuation = 0x80;
inline constexpr uint8_t kTremoloEffect = 0x08;

// 0 when the volta plays on Pass; for a volta without text -1 when its
// number lies below the pass and 1 above; with text -1 when nothing matches.
int CompareVoltaPass(const TNvMark &Volta, int Pass);
int CompareVoltaText(const std::string &Text, int Pass);

// The most entries a piece of Columns measure columns unfolds into: a
// pathological order (deeply nested or endless repeats) stops there.
int MaxPlayEntries(int Columns);

// Every piece's play order, start times and end time (TNvScore.BuildPlayOrder).
void BuildScorePlayOrder(TNvScore &Score);

// The play time of every piece that is not stand-alone, in milliseconds.
double ScorePlayTime(const TNvScore &Score);

} // namespace nv
