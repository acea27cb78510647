// Reading a large native document: one piece of 20 parts over 500 measures
// (four notes, rests, chords and dynamics per measure, a column per measure)
// written by the test-only document writer, read from memory into a score
// that already holds it (a reload), once by the reader alone and once with
// the layout that ends a load. Reports the document's size, the objects read
// per second and the process's peak resident memory.
//
// The document writer is test code (tests/support): the benchmark target
// compiles DocumentWriter.cpp, RecordWriter.cpp and ItemRecordWriters.cpp
// with tests/ on its include path. Without them it reports that and
// measures nothing.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>

#include "model/native/NvDocumentReader.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/Streams.h"

#if __has_include("support/DocumentWriter.h")
#include "support/DocumentWriter.h"

namespace {

constexpr int kParts = 20;
constexpr int kMeasures = 500;

double PeakResidentMegabytes()
{
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return static_cast<double>(Usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The measures and items of the score's parts.
int64_t MusicObjects(const nv::TNvScore &Score)
{
  int64_t Count = 0;
  for (int I = 0; I < Score.PieceCount(); ++I) {
    const nv::TNvPiece *Piece = Score.GetPiece(I);
    for (int P = 0; P < Piece->PartCount(); ++P) {
      const nv::TNvPart *Part = Piece->GetPart(P);
      for (int M = 0; M < Part->MeasureCount(); ++M)
        Count += 1 + Part->GetMeasure(M)->ItemCount();
    }
  }
  return Count;
}

// With Layout the load ends in the one recalculation, as opening a file
// does; without it the score is kept loading, which defers the layout, and
// only the reader is measured.
void LoadLargeDocument(benchmark::State &State, bool Layout)
{
  const std::vector<uint8_t> Bytes =
      nv::test::WriteDocument(nv::test::GeneratedDocument(kParts, kMeasures));
  if (Layout) {
    // The layout measures text, which needs the (headless) application.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    nv::platform::EnsureGuiRuntime();
  }
  nv::TNvScore Score;
  if (!Layout)
    Score.BeginLoading();
  for (auto _ : State) {
    nv::TMemoryStream Stream(Bytes);
    nv::LoadNativeDocument(Score, Stream);
    benchmark::DoNotOptimize(Score.PieceCount());
  }
  const double Objects = static_cast<double>(MusicObjects(Score));
  State.counters["document_kB"] = static_cast<double>(Bytes.size()) / 1024.0;
  State.counters["objects"] = Objects;
  State.counters["objects_per_s"] =
      benchmark::Counter(Objects, benchmark::Counter::kIsIterationInvariantRate);
  State.counters["peak_rss_MB"] = PeakResidentMegabytes();
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) *
                          static_cast<int64_t>(Bytes.size()));
}

void BM_ReadNativeDocument(benchmark::State &State)
{
  LoadLargeDocument(State, false);
}
BENCHMARK(BM_ReadNativeDocument)->Unit(benchmark::kMillisecond);

void BM_LoadAndLayOutNativeDocument(benchmark::State &State)
{
  LoadLargeDocument(State, true);
}
BENCHMARK(BM_LoadAndLayOutNativeDocument)->Unit(benchmark::kMillisecond);

// Small documents that ask for the longest lists a record may hold: a part
// of 10000 empty measures, a piece of 256 parts. What they cost bounds
// what a hostile file of their size can cost.
void ReadDocument(benchmark::State &State, const nv::test::TDocumentRecord &Document)
{
  const std::vector<uint8_t> Bytes = nv::test::WriteDocument(Document);
  nv::TNvScore Score;
  Score.BeginLoading();
  for (auto _ : State) {
    nv::TMemoryStream Stream(Bytes);
    nv::LoadNativeDocument(Score, Stream);
  }
  State.counters["document_kB"] = static_cast<double>(Bytes.size()) / 1024.0;
}

void BM_ReadLongPart(benchmark::State &State)
{
  nv::test::TDocumentRecord Document;
  nv::test::TPartRecord &Part = Document.Pieces.emplace_back().Parts.emplace_back();
  Part.Measures.resize(nv::kMaxRecordListCount);
  for (nv::test::TMeasureRecord &Measure : Part.Measures)
    Measure.Version = 0;
  ReadDocument(State, Document);
}
BENCHMARK(BM_ReadLongPart)->Unit(benchmark::kMillisecond);

void BM_ReadWidePiece(benchmark::State &State)
{
  nv::test::TDocumentRecord Document;
  nv::test::TPieceRecord &Piece = Document.Pieces.emplace_back();
  Piece.Parts.resize(nv::kMaxPieceParts);
  for (nv::test::TPartRecord &Part : Piece.Parts)
    Part.Version = 0;
  ReadDocument(State, Document);
}
BENCHMARK(BM_ReadWidePiece)->Unit(benchmark::kMillisecond);

} // namespace

#else

namespace {

void BM_ReadNativeDocument(benchmark::State &State)
{
  State.SkipWithError("the test-only document writer (tests/support) is not built in");
  for (auto _ : State) {
  }
}
BENCHMARK(BM_ReadNativeDocument);

} // namespace

#endif
