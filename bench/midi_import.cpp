// Importing MIDI files, each iteration into a new score (the import ends in
// the score's first recalculation, so every figure includes the layout):
//   - a dense piano performance of 18,000 notes played off the grid, with
//     the sustain pedal (target: under 0.3 s);
//   - 200,000 notes in 16 tracks (target: under 3 s and 500 MB);
//   - hostile files that once cost far more than their size: note-ons at
//     one tick, held notes, thousands of notes in one measure, long notes in
//     the shortest measures, many long tracks;
//   - the ornament realisation of a load over 20,000 notes in one measure.
// Counters: notes in the file, notes and measures written, and the peak
// resident memory of the iterations (the process's peak is reset first).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "model/import/NvMidiImport.h"
#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/Streams.h"
#include "support/MidiGeneratedFiles.h"

namespace {

using namespace nv;
using nv::test::MidiBytes;

// The kernel's peak of resident memory, reset to what is resident now.
void ResetPeakMemory()
{
  std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMemoryMB()
{
  std::ifstream Status("/proc/self/status");
  for (std::string Line; std::getline(Status, Line);)
    if (Line.rfind("VmHWM:", 0) == 0)
      return std::stod(Line.substr(6)) / 1024.0;
  return 0.0;
}

void Import(benchmark::State &State, const MidiBytes &File, int FileNotes)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  ResetPeakMemory();
  int Notes = 0;
  int Measures = 0;
  for (auto _ : State) {
    auto Score = std::make_unique<TNvScore>();
    TMemoryStream Stream(File);
    try {
      ImportMIDI(*Score, Stream);
    } catch (const EMidiIncomplete &) {
      // Beyond the import's bounds: what fits is imported all the same.
    }
    // Counting and freeing the score are not the import.
    State.PauseTiming();
    Notes = 0;
    Measures = 0;
    TNvPiece &Piece = *Score->GetPiece(0);
    for (int P = 0; P < Piece.PartCount(); ++P) {
      TNvPart &Part = *Piece.GetPart(P);
      Measures += Part.MeasureCount();
      for (int M = 0; M < Part.MeasureCount(); ++M)
        for (TNvItem *Item : Part.GetMeasure(M)->Items())
          Notes += Item->ItemType() == itNote;
    }
    benchmark::DoNotOptimize(Score->RecalculationCount());
    Score.reset();
    State.ResumeTiming();
  }
  State.counters["file_notes"] = FileNotes;
  State.counters["written_notes"] = Notes;
  State.counters["measures"] = Measures;
  State.counters["peak_rss_MB"] = PeakMemoryMB();
}

void BM_PianoPerformance(benchmark::State &State)
{
  Import(State, nv::test::PianoPerformance(18'000), 18'000);
}
BENCHMARK(BM_PianoPerformance)->Unit(benchmark::kMillisecond);

void BM_SixteenTracks(benchmark::State &State)
{
  Import(State, nv::test::ManyTrackPerformance(200'000, 16), 200'000);
}
BENCHMARK(BM_SixteenTracks)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NoteOnsAtOneTick(benchmark::State &State)
{
  Import(State, nv::test::NoteOnsAtOneTick(60'000), 60'000);
}
BENCHMARK(BM_NoteOnsAtOneTick)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_HeldNotes(benchmark::State &State)
{
  Import(State, nv::test::HeldNotes(4'000), 4'000);
}
BENCHMARK(BM_HeldNotes)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NotesInOneMeasure(benchmark::State &State)
{
  const int Count = static_cast<int>(State.range(0));
  Import(State, nv::test::NotesInOneMeasure(Count), Count);
}
BENCHMARK(BM_NotesInOneMeasure)
    ->Arg(8'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_LongNotesInShortMeasures(benchmark::State &State)
{
  Import(State, nv::test::LongNotesInShortMeasures(20), 20);
}
BENCHMARK(BM_LongNotesInShortMeasures)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LongMultiTrack(benchmark::State &State)
{
  Import(State, nv::test::LongMultiTrack(32, 2'100), 32 * 2'100);
}
BENCHMARK(BM_LongMultiTrack)->Unit(benchmark::kMillisecond)->Iterations(2);

// The ornament realisation that a load runs before playing, over 20,000
// notes in one measure (imported once, outside the timing).
void BM_OrnamentsOfOneMeasure(benchmark::State &State)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  TNvScore Score;
  TMemoryStream Stream(nv::test::NotesInOneMeasure(20'000));
  ImportMIDI(Score, Stream);
  for (auto _ : State)
    Score.RealizeOrnaments();
}
BENCHMARK(BM_OrnamentsOfOneMeasure)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
