// Building the play order of one piece: a long plain piece with a repeat and
// a D.C. every 50 measures, and a pathological one of 200 consecutive
// repeat ends without starts, which stops at the entry cap.
#include <benchmark/benchmark.h>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "model/NvTypes.h"
#include "model/items/NvItem.h"
#include "model/score/NvColumn.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "playback/NvPlayOrder.h"

namespace {

using namespace nv;

// Columns of Measures measures; Mark(I) answers the type of the play mark
// of column I (itNone for none).
template <typename Fn> void MakeColumns(TNvScore &Score, TNvPiece &Piece, int Measures, Fn Mark)
{
  for (int M = 0; M < Measures; ++M) {
    TNvCalcColumn &Column = Score.LayoutPools().ColumnRecord(Piece, M);
    Column.Reset();
    Column.MeasureIndex = static_cast<uint16_t>(M);
    Column.Length = 512;
    Column.Duration = 2000;
    TNvColumn *Model = Piece.AddColumn();
    if (const uint8_t Type = Mark(M); Type != itNone)
      Column.ColumnMarks.push_back(CreateItemOfKind(Type, Model));
  }
  Piece.BuiltColumns = Measures;
}

void Run(benchmark::State &State, int Measures, uint8_t (*Mark)(int))
{
  TNvScore Score;
  Score.BeginUpdate();
  TNvPiece &Piece = *Score.AddPiece();
  MakeColumns(Score, Piece, Measures, Mark);
  for (auto _ : State) {
    BuildScorePlayOrder(Score);
    benchmark::DoNotOptimize(Piece.PlayOrder.InUse);
  }
  State.counters["entries"] = Piece.PlayOrder.InUse;
  Score.EndUpdate();
}

void BM_PlainPieceWithRepeats(benchmark::State &State)
{
  Run(State, 1000, [](int M) -> uint8_t {
    return M % 50 == 10 ? itRepeatStart : M % 50 == 20 ? itRepeatEnd : M == 999 ? itDaCapo : itNone;
  });
}
BENCHMARK(BM_PlainPieceWithRepeats);

void BM_TwoHundredRepeatEnds(benchmark::State &State)
{
  Run(State, 200, [](int) -> uint8_t { return itRepeatEnd; });
}
BENCHMARK(BM_TwoHundredRepeatEnds);

} // namespace
