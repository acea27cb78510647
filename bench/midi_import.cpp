// Importing a performance recording: 10,000 notes of two hands on a piano,
// played off the grid (starts and lengths jittered, chords spread a little),
// with the sustain pedal pressed and released every measure, at 480 ticks a
// quarter. Each iteration imports the file into a new score, which ends in
// the score's first recalculation. Counters: notes, measures made, and the
// process's peak resident memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>

#include "model/NvPart.h"
#include "model/NvPiece.h"
#include "model/NvScore.h"
#include "model/import/NvMidiImport.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/Streams.h"
#include "support/GeneratedFiles.h"

namespace {

using namespace nv;
constexpr int kNotes = 10'000;

void BM_ImportPerformance(benchmark::State &State)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  const std::vector<uint8_t> File = nv::bench::PianoPerformance(kNotes);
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
