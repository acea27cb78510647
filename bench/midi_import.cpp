// Importing a performance recording: 10,000 notes of two hands on a piano,
// played off the grid (starts and lengths jittered, chords spread a little),
// with the sustain pedal pressed and released every measure, at 480 ticks a
// quarter. Each iteration imports the file into a new score, which ends in
// the score's first recalculation. Counters: notes, measures made, and the
// process's peak resident memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>

#include "../tests/support/MidiFileWriter.h"
#include "model/NvPart.h"
#include "model/NvPiece.h"
#include "model/NvScore.h"
#include "model/import/NvMidiImport.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/Streams.h"

namespace {

using namespace nv;
using nv::test::MidiTrack;

constexpr int kNotes = 10'000;
constexpr int kQuarter = 480;

// A small deterministic generator, so that every run imports the same file.
class TJitter
{
public:
  int Next(int Range)
  {
    FState = FState * 1103515245u + 12345u;
    return static_cast<int>((FState >> 16) % static_cast<uint32_t>(2 * Range + 1)) - Range;
  }

private:
  uint32_t FState = 2024;
};

// Right hand: eighth notes running up and down over two octaves; left hand:
// a three-note chord on every beat. Notes alternate between the hands so
// that the count is exact.
nv::test::MidiBytes Performance()
{
  TJitter Jitter;
  MidiTrack Track;
  Track.Name("Piano").Tempo(0, 500'000).TimeSignature(0, 4, 2);
  int Made = 0;
  int Eighth = 0;
  while (Made < kNotes) {
    const int Time = Eighth * kQuarter / 2;
    if (Eighth % 8 == 0) {
      Track.Controller(std::max(0, Time - 20), 64, 0);
      Track.Controller(Time + 15, 64, 127);
    }
    const int Step = Eighth % 28 < 14 ? Eighth % 14 : 14 - Eighth % 14;
    Track.Note(static_cast<uint32_t>(std::max(0, Time + Jitter.Next(25))),
               static_cast<uint32_t>(kQuarter / 2 - 30 + Jitter.Next(40)), 72 + Step,
               80 + Jitter.Next(20));
    ++Made;
    if (Eighth % 2 == 0)
      for (int Key : {36, 43, 48}) {
        if (Made == kNotes)
          break;
        Track.Note(static_cast<uint32_t>(std::max(0, Time + Jitter.Next(12))),
                   static_cast<uint32_t>(kQuarter - 40 + Jitter.Next(60)), Key + Eighth / 16 % 5,
                   70 + Jitter.Next(15));
        ++Made;
      }
    ++Eighth;
  }
  return nv::test::MidiFile(0, kQuarter, {Track});
}

void BM_ImportPerformance(benchmark::State &State)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  const nv::test::MidiBytes File = Performance();
  int Measures = 0;
  for (auto _ : State) {
    TNvScore Score;
    TMemoryStream Stream(File);
    ImportMIDI(Score, Stream);
    Measures = Score.GetPiece(0)->GetPart(0)->MeasureCount();
    benchmark::DoNotOptimize(Score.RecalculationCount());
  }
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  State.counters["notes"] = kNotes;
  State.counters["measures"] = Measures;
  State.counters["peak_rss_MB"] = static_cast<double>(Usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ImportPerformance)->Unit(benchmark::kMillisecond);

} // namespace
