// Importing a large MusicXML score as a load does: a generated file of about
// 1 MB (20 parts of 200 measures each; whole and half notes, beamed eighths
// with slurs, chords, rests, dynamics, keys and clefs), read, walked and
// finished under the update lock, whose release lays the score out.
// Counters: the file's size, the notes, and the process's peak resident
// memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "model/import/NvXmlImport.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/Streams.h"
#include "support/GeneratedFiles.h"

namespace {

using namespace nv;

constexpr int kParts = 20;
constexpr int kMeasures = 200;

void BM_ImportLargeScore(benchmark::State &State)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  const std::string Xml = nv::bench::OrchestralMusicXml(kParts, kMeasures);
  const std::vector<uint8_t> Bytes(Xml.begin(), Xml.end());
  int64_t Notes = 0;
  for (auto _ : State) {
    TNvScore Score;
    TMemoryStream Stream(Bytes);
    Score.BeginUpdate();
    ImportMusicXML(Score, Stream);
    Score.EndUpdate();
    const TNvPiece &Piece = *Score.GetPiece(0);
    Notes = 0;
    for (int P = 0; P < Piece.PartCount(); ++P)
      for (int M = 0; M < Piece.GetPart(P)->MeasureCount(); ++M)
        Notes += Piece.GetPart(P)->GetMeasure(M)->ItemCount();
    benchmark::DoNotOptimize(Score.RecalculationCount());
  }
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  State.counters["file_MB"] = static_cast<double>(Bytes.size()) / (1024.0 * 1024.0);
  State.counters["items"] = static_cast<double>(Notes);
  State.counters["peak_rss_MB"] = static_cast<double>(Usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ImportLargeScore)->Unit(benchmark::kMillisecond);

} // namespace
