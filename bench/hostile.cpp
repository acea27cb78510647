// Hostile files at full size: each once hung the program, blew up its memory
// or cost far more than what it holds. Every benchmark writes its file (made
// by the generators of tests/support/HostileFiles.h), then opens it as the
// program does: the reader and the layout that ends the load. It reports the
// file's size, the message of the load ("" when it loaded whole) and the
// process's peak resident memory; run one benchmark per process
// (--benchmark_filter) for its own peak.
//
// Each should stay under 2 s and 500 MB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "model/NvDocumentHost.h"
#include "model/score/NvScore.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/Exceptions.h"
#include "support/HostileFiles.h"
#include "support/GeneratedFiles.h"
#include "support/MidiGeneratedFiles.h"

namespace {

using namespace nv::test;

THostileFile Midi(const MidiBytes &Bytes)
{
  return {".mid", std::string(Bytes.begin(), Bytes.end())};
}

double PeakResidentMegabytes()
{
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return static_cast<double>(Usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void OpenHostileFile(benchmark::State &State, const std::string &Extension,
                     const std::function<THostileFile()> &Make)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  const std::string Path =
      (std::filesystem::temp_directory_path() / ("nv_hostile_" + std::to_string(getpid())))
          .string();
  // The file is made in a child process, so that the peak reported is the
  // load's, not the generator's.
  if (const pid_t Child = fork(); Child == 0) {
    const THostileFile File = Make();
    std::ofstream(Path + Extension, std::ios::binary)
        .write(File.Bytes.data(), static_cast<std::streamsize>(File.Bytes.size()));
    _exit(0);
  } else {
    int Status = 0;
    waitpid(Child, &Status, 0);
  }
  const double FileMegabytes =
      static_cast<double>(std::filesystem::file_size(Path + Extension)) / (1 << 20);
  std::string Message;
  for (auto _ : State) {
    nv::TNvScore Score;
    nv::ApplyDocumentDefaults(Score);
    try {
      Score.LoadFromFile(Path + Extension);
      Message.clear();
    } catch (const nv::Exception &E) {
      Message = E.Message();
    }
    benchmark::DoNotOptimize(Score.PageCount);
  }
  std::filesystem::remove(Path + Extension);
  State.SetLabel(Message.substr(0, 60));
  State.counters["file_MB"] = FileMegabytes;
  State.counters["peak_MB"] = PeakResidentMegabytes();
}

#define NV_HOSTILE(Name, Extension, Call)                                                          \
  void Name(benchmark::State &State)                                                               \
  {                                                                                                \
    OpenHostileFile(State, Extension, [] { return Call; });                                        \
  }                                                                                                \
  BENCHMARK(Name)->Unit(benchmark::kMillisecond)->Iterations(1)

// 1. One chord of 8,000 notes.
NV_HOSTILE(ChordOf8000Notes, ".xml", XmlChord(8000));
// 2. 60,000 notes in one measure.
NV_HOSTILE(NotesInOneMeasure60000, ".xml", XmlNotesInOneMeasure(60000));
NV_HOSTILE(TickNotesInOneMeasure60000, ".xml", XmlTickNotesInOneMeasure(60000));
// 3. 40,000 score-parts, and 2,000 parts of one measure each.
NV_HOSTILE(ScoreParts40000, ".xml", XmlScoreParts(40000));
NV_HOSTILE(ScoreParts2000, ".xml", XmlScoreParts(2000));
// 4. 20,000 slur starts at the end of one measure; 30,000 chord symbols.
NV_HOSTILE(SlurStarts20000, ".xml", XmlSlurStarts(20000));
NV_HOSTILE(ChordSymbols30000, ".xml", XmlChordSymbols(30000));
// 5. 60,000 MIDI note-ons on one tick; 4,000 held MIDI notes.
NV_HOSTILE(NoteOnsAtOneTick60000, ".mid", Midi(NoteOnsAtOneTick(60000)));
NV_HOSTILE(HeldNotes4000, ".mid", Midi(HeldNotes(4000)));
// 16 tracks of 128 notes, each held 128 whole notes in bars of a sixteenth.
NV_HOSTILE(LongNotesInShortMeasures16x128, ".mid", Midi(LongNotesInShortMeasures(128, 16)));
// 6. An older-format measure record of 15,000 notes.
NV_HOSTILE(OldMeasureOf15000Notes, ".sfd", OldMeasureOfNotes(15000));
// 7. Clefs and arpeggios stacked at one tick.
NV_HOSTILE(SignsAtOneTick, ".sfd", NativeSignsAtOneTick(4000));
// 13. One <words> text of 250 MB.
NV_HOSTILE(Words250MB, ".xml", XmlWords(size_t(250) << 20));
// Scale: a score of 30 parts x 2,000 measures; one part of 40,000 measures
// (the velocity pass once grew with notes x measures); 200,000 MIDI notes in
// 16 tracks. Release build, load average 9 on 8 cores (2026-12-24): 1.7 s and
// 328 MB; 1.8 s and 412 MB; 1.0 s and 234 MB (284 MB before the layout
// records' blocks grew by a quarter instead of doubling). The 16 x 128 held
// notes above: 1.1 s and 154 MB.
NV_HOSTILE(Score30PartsOf2000Measures, ".xml",
           (THostileFile{".xml", nv::bench::OrchestralMusicXml(30, 2000)}));
NV_HOSTILE(OnePartOf40000Measures, ".xml",
           (THostileFile{".xml", nv::bench::OrchestralMusicXml(1, 40000)}));
NV_HOSTILE(MidiNotes200000In16Tracks, ".mid", Midi(ManyTrackPerformance(200000, 16)));

} // namespace
