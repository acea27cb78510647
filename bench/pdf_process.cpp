// The whole program printing a file to PDF, from its start to its exit (open,
// import, lay out, print), measured beside MuseScore 3 (`mscore3 -o`) on the
// same file in the same run: generated orchestral MusicXML scores of 20
// parts over 200 measures and of 30 parts over 100, the corpus's 25-staff
// score (41c, when the shared corpus is there), a dense piano performance of
// 10,000 notes and small ones of 1,000 and 1,700 (14 KB) as MIDI. The targets: at most one
// eighth of MuseScore's time on an orchestral score and one tenth on a
// piano file, and a PDF no larger than MuseScore's. After one untimed run of
// each, every iteration runs both in turn; the iteration time is ours.
// Counters: our and MuseScore's median milliseconds (wall clock, and processor
// time, which a busy machine disturbs less) and PDF kilobytes, and the ratios
// of the medians (theirs / ours). MuseScore 3 is the Debian package musescore3;
// without it only our figures are given.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/GeneratedFiles.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

// The two files, written once into a folder of their own.
struct TInputs
{
  TInputs()
  {
    Folder = fs::temp_directory_path() / ("nv_bench_pdf_" + std::to_string(getpid()));
    fs::create_directories(Folder);
    Orchestral = Folder / "orchestral.xml";
    std::ofstream(Orchestral, std::ios::binary) << nv::bench::OrchestralMusicXml(20, 200);
    Orchestral30 = Folder / "orchestral30.xml";
    std::ofstream(Orchestral30, std::ios::binary) << nv::bench::OrchestralMusicXml(30, 100);
    Piano = WriteMidi("piano.mid", 10'000);
    SmallPiano = WriteMidi("small-piano.mid", 1'000);
    // The size of the small piano file the targets were first measured on.
    Piano14k = WriteMidi("piano-14k.mid", 1'700);
  }
  ~TInputs() { fs::remove_all(Folder); }
  fs::path WriteMidi(const char *Name, int Notes)
  {
    const fs::path Path = Folder / Name;
    const std::vector<std::uint8_t> Midi = nv::bench::PianoPerformance(Notes);
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char *>(Midi.data()),
               static_cast<std::streamsize>(Midi.size()));
    return Path;
  }
  fs::path Folder, Orchestral, Orchestral30, Piano, SmallPiano, Piano14k;
};

TInputs &Inputs()
{
  static TInputs Files;
  return Files;
}

// A finished run: its wall-clock and processor seconds (user and system).
struct TRun
{
  double Seconds = -1; // negative: it could not be started or failed
  double CpuSeconds = 0;
};

// Runs Args (the program looked up on the path), headless, its output
// discarded.
TRun Run(const std::vector<std::string> &Args)
{
  std::vector<char *> Argv;
  for (const std::string &A : Args)
    Argv.push_back(const_cast<char *>(A.c_str()));
  Argv.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const auto Start = std::chrono::steady_clock::now();
  pid_t Child = 0;
  const int Spawned = posix_spawnp(&Child, Argv[0], &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  TRun R;
  if (Spawned != 0)
    return R;
  int Status = 0;
  rusage Usage{};
  wait4(Child, &Status, 0, &Usage);
  const std::chrono::duration<double> Took = std::chrono::steady_clock::now() - Start;
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
    return R;
  const auto Seconds = [](const timeval &T) { return double(T.tv_sec) + double(T.tv_usec) / 1e6; };
  R.Seconds = Took.count();
  R.CpuSeconds = Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
  return R;
}

double Kilobytes(const fs::path &File)
{
  std::error_code Error;
  const auto Size = fs::file_size(File, Error);
  return Error ? 0.0 : static_cast<double>(Size) / 1024;
}

// The middle value (the mean of the two middle ones for an even count).
double Median(std::vector<double> Values)
{
  if (Values.empty())
    return 0;
  std::sort(Values.begin(), Values.end());
  const std::size_t Mid = Values.size() / 2;
  return Values.size() % 2 ? Values[Mid] : (Values[Mid - 1] + Values[Mid]) / 2;
}

// Wall-clock and processor times of one program's runs.
struct TRuns
{
  std::vector<double> Seconds, CpuSeconds;
  void Add(const TRun &R)
  {
    Seconds.push_back(R.Seconds);
    CpuSeconds.push_back(R.CpuSeconds);
  }
};

void SideBySide(benchmark::State &State, const fs::path &Input)
{
  const fs::path Ours = Inputs().Folder / "ours.pdf";
  const fs::path Theirs = Inputs().Folder / "theirs.pdf";
  const std::vector<std::string> OurArgs{NV_TOOL_PATH, "pdf", Input.string(), Ours.string()};
  const std::vector<std::string> TheirArgs{"mscore3", "-o", Theirs.string(), Input.string()};
  // One untimed run of each first, so neither pays for a cold file cache.
  Run(OurArgs);
  bool TheirsRan = Run(TheirArgs).Seconds >= 0;
  TRuns OurRuns, TheirRuns;
  for (auto _ : State) {
    const TRun Our = Run(OurArgs);
    if (Our.Seconds < 0) {
      State.SkipWithError("nvtool pdf failed");
      return;
    }
    State.SetIterationTime(Our.Seconds);
    OurRuns.Add(Our);
    const TRun Their = Run(TheirArgs);
    TheirsRan = TheirsRan && Their.Seconds >= 0;
    TheirRuns.Add(Their);
  }
  // Medians: one run disturbed by the machine moves a mean, not a median.
  const double OurMs = 1000 * Median(OurRuns.Seconds);
  const double OurCpuMs = 1000 * Median(OurRuns.CpuSeconds);
  State.counters["nv_ms"] = OurMs;
  State.counters["nv_cpu_ms"] = OurCpuMs;
  State.counters["nv_kB"] = Kilobytes(Ours);
  if (!TheirsRan) {
    State.SetLabel("mscore3 did not run");
    return;
  }
  const double TheirMs = 1000 * Median(TheirRuns.Seconds);
  const double TheirCpuMs = 1000 * Median(TheirRuns.CpuSeconds);
  State.counters["mscore_ms"] = TheirMs;
  State.counters["mscore_cpu_ms"] = TheirCpuMs;
  State.counters["mscore_kB"] = Kilobytes(Theirs);
  State.counters["time_ratio"] = TheirMs / std::max(OurMs, 1e-9);
  State.counters["cpu_ratio"] = TheirCpuMs / std::max(OurCpuMs, 1e-9);
  State.counters["size_ratio"] = Kilobytes(Theirs) / std::max(Kilobytes(Ours), 1e-9);
}

void BM_PdfOrchestralMusicXml(benchmark::State &State)
{
  SideBySide(State, Inputs().Orchestral);
}
BENCHMARK(BM_PdfOrchestralMusicXml)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_PdfOrchestral30MusicXml(benchmark::State &State)
{
  SideBySide(State, Inputs().Orchestral30);
}
BENCHMARK(BM_PdfOrchestral30MusicXml)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A short run swings with the host's load far more than MuseScore's long one:
// more rounds for a steady median.
constexpr int kShortRounds = 9;

void BM_PdfCorpusStaffGroups(benchmark::State &State)
{
  const fs::path File = fs::path(NV_BENCH_CORPUS_DIR) / "musicxml-suite/41c-StaffGroups.xml";
  if (!fs::exists(File)) {
    State.SkipWithError("the shared corpus is absent");
    return;
  }
  SideBySide(State, File);
}
BENCHMARK(BM_PdfCorpusStaffGroups)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kShortRounds);

void BM_PdfPianoMidi(benchmark::State &State)
{
  SideBySide(State, Inputs().Piano);
}
BENCHMARK(BM_PdfPianoMidi)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_PdfSmallPianoMidi(benchmark::State &State)
{
  SideBySide(State, Inputs().SmallPiano);
}
BENCHMARK(BM_PdfSmallPianoMidi)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kShortRounds);

void BM_PdfPiano14kMidi(benchmark::State &State)
{
  SideBySide(State, Inputs().Piano14k);
}
BENCHMARK(BM_PdfPiano14kMidi)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kShortRounds);

} // namespace
