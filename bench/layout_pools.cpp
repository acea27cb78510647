// Filling and resetting the layout pools with a large score's worth of
// records (20 parts of two staves over 500 measures, about 300 layout
// records per column, 50 pages of 10 systems), once into pools that already
// hold them (every recalculation after the first) and once into new pools
// (the first recalculation of a score).
#include <benchmark/benchmark.h>

#include <memory>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"

namespace {

using namespace nv;

// The score's size: measures, parts, staves per part, records per staff and
// measure, pages, systems per page.
struct TScoreSize
{
  int Measures, Parts, StavesPerPart, RecordsPerStaff, Pages, SystemsPerPage;
};
constexpr TScoreSize kSize{500, 20, 2, 8, 50, 10};

// One recalculation's worth of records; answers the layout records taken.
int64_t FillLayout(TNvLayoutPools &Pools, TNvScore &Score, TNvPiece &Piece)
{
  int64_t Taken = 0;
  for (int M = 0; M < kSize.Measures; ++M) {
    TNvCalcColumn &Column = Pools.ColumnRecord(Piece, M);
    Column.Reset();
    Column.MeasureIndex = static_cast<uint16_t>(M);
    Column.Length = 512;
    Column.PrepareTicks(Column.Length);
    Column.StartParts(kSize.Parts);
    int32_t StaffIndex = 0;
    for (TNvCalcColumnPart *Part : Column.Parts.InUse()) {
      Part->Staves.Reset(kSize.StavesPerPart);
      Part->Voices.Reset(kSize.StavesPerPart);
      for (int S = 0; S < kSize.StavesPerPart; ++S, ++StaffIndex)
        for (int R = 0; R < kSize.RecordsPerStaff; ++R) {
          TNvCalcItem &Record = Column.Records.Take(nullptr, nullptr, StaffIndex, false);
          Record.Tick = R * 64;
          Record.Bounds = Rect(-32, -120, 96, 192);
          Column.TimeSlots.push_back(TNvTimeSlot{nullptr, static_cast<uint16_t>(R * 64), 64});
          ++Taken;
        }
    }
    Column.Events.push_back(TNvColumnEvent{});
    Column.SetTickX(Column.Length, 4000);
  }
  for (int P = 0; P < kSize.Pages; ++P) {
    TNvCalcPage &Page = Pools.PageRecord(Score, P);
    Page.Reset();
    for (int S = 0; S < kSize.SystemsPerPage; ++S) {
      TNvCalcSystem &System = Page.Systems.Take();
      System.Parts.Reset(kSize.Parts);
      for (int L = 0; L < kSize.Parts * kSize.StavesPerPart; ++L)
        Page.Lines.Take().System = &System;
      for (int C = 0; C < kSize.Measures / (kSize.Pages * kSize.SystemsPerPage); ++C)
        System.Columns.push_back(Piece.ColumnRecords()[static_cast<size_t>(C)]);
    }
    Page.Records.Take(nullptr, nullptr, 0, true).Text = "page";
  }
  Score.PageCount = kSize.Pages;
  return Taken;
}

void BM_RecalculateIntoFilledPools(benchmark::State &State)
{
  TNvScore Score;
  TNvPiece &Piece = *Score.AddPiece();
  TNvLayoutPools Pools;
  FillLayout(Pools, Score, Piece);
  int64_t Records = 0;
  for (auto _ : State)
    Records += FillLayout(Pools, Score, Piece);
  State.SetItemsProcessed(Records);
  State.counters["columns_created"] = static_cast<double>(Pools.ColumnsCreated());
}
BENCHMARK(BM_RecalculateIntoFilledPools)->Unit(benchmark::kMillisecond);

void BM_FirstRecalculationIntoNewPools(benchmark::State &State)
{
  TNvScore Score;
  TNvPiece &Piece = *Score.AddPiece();
  int64_t Records = 0;
  for (auto _ : State) {
    auto Pools = std::make_unique<TNvLayoutPools>();
    Records += FillLayout(*Pools, Score, Piece);
    State.PauseTiming();
    Pools->Clear(Score);
    Pools.reset();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(Records);
}
BENCHMARK(BM_FirstRecalculationIntoNewPools)->Unit(benchmark::kMillisecond);

} // namespace
