// Recalculating a large score: one piece of 20 parts over 125, 250 and 500
// measures (the test-only document writer's plain document), laid out once
// when loaded, then recalculated from page 0 (every column built and
// paginated again: the cost should grow linearly with the measures) and
// from its last page (only what follows that page: the cost should not
// grow with the measures before it). Reports the pages and columns laid out.
//
// The document writer is test code (tests/support); without it the
// benchmark reports that and measures nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "model/native/NvDocumentReader.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/Streams.h"

#if __has_include("support/DocumentWriter.h")
#include "support/DocumentWriter.h"

namespace {

constexpr int kParts = 20;

// A loaded and laid-out score of Measures measures.
void LoadScore(nv::TNvScore &Score, int Measures)
{
  // The layout measures text, which needs the (headless) application.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  const std::vector<uint8_t> Bytes =
      nv::test::WriteDocument(nv::test::GeneratedDocument(kParts, static_cast<int>(Measures)));
  nv::TMemoryStream Stream(Bytes);
  nv::LoadNativeDocument(Score, Stream);
}

void Report(benchmark::State &State, const nv::TNvScore &Score)
{
  State.counters["pages"] = Score.PageCount;
  State.counters["columns"] = Score.ColumnCounter2;
  State.counters["measures"] = static_cast<double>(State.range(0));
}

void BM_RecalculateFromFirstPage(benchmark::State &State)
{
  nv::TNvScore Score;
  LoadScore(Score, static_cast<int>(State.range(0)));
  for (auto _ : State) {
    Score.Recalculate(0);
    benchmark::DoNotOptimize(Score.PageCount);
  }
  Report(State, Score);
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
}
BENCHMARK(BM_RecalculateFromFirstPage)->Arg(125)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_RecalculateFromLastPage(benchmark::State &State)
{
  nv::TNvScore Score;
  LoadScore(Score, static_cast<int>(State.range(0)));
  const int Last = Score.PageCount - 1;
  for (auto _ : State) {
    Score.Recalculate(Last);
    benchmark::DoNotOptimize(Score.PageCount);
  }
  Report(State, Score);
}
BENCHMARK(BM_RecalculateFromLastPage)->Arg(125)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

#else

namespace {

void BM_PaginateWithoutWriter(benchmark::State &State)
{
  State.SkipWithError("the test-only document writer is not on the include path");
  for (auto _ : State) {
  }
}
BENCHMARK(BM_PaginateWithoutWriter);

} // namespace

#endif
