// Playing in real time: a dense two-minute piano piece (60 measures of 4/4
// at tempo 120, sixteenth-note triads over eighth-note dyads, about 7,700
// messages) played by a score view's playback thread on the system clock
// into the MIDI output's recording back end. The same piece on the virtual
// clock gives the ideal time of every message; the counters are the timing
// error of each message against it (median and 99th percentile, ms) and
// the processor time of the playback thread per second of music (percent
// of one core). Each run takes the two minutes of the piece.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/gui/Controls.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/midi/MidiOutput.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Sync.h"
#include "playback/NvMidiRoute.h"
#include "playback/NvPlayClock.h"
#include "playback/NvPlayThread.h"
#include "view/NvWindow.h"

namespace {

using namespace nv;

constexpr int kMeasures = 60;

void AddNote(TNvMeasure &Measure, int Tick, int Length, int Pitch, int Staff)
{
  auto *Note = new TNvNote(&Measure);
  Note->SetStart(static_cast<uint16_t>(Tick));
  Note->SetValue(static_cast<uint16_t>(Length));
  Note->SetLength(static_cast<uint16_t>(Length));
  Note->SetPitch(static_cast<uint8_t>(Pitch));
  Note->SetVelocity(80);
  Note->SetStaffVoice(MakeStaffVoice(static_cast<uint8_t>(Staff), 0));
}

// Pitch bytes: octave x 16 + step.
void MakePianoPiece(TNvScore &Score)
{
  Score.BeginUpdate();
  Score.SetAutoMeasure(false);
  TNvPiece &Piece = *Score.AddPiece();
  Piece.Block().SetU16(4, 120);
  Piece.Block().SetU16(6, 0x0404);
  TNvPart &Part = *Piece.AddPart();
  Part.AddStaff()->AddVoice();
  Part.AddStaff()->AddVoice();
  for (int M = 0; M < kMeasures; ++M) {
    TNvMeasure &Measure = *Part.AddMeasure();
    for (int I = 0; I < 16; ++I)
      for (int Step : {0, 2, 4})
        AddNote(Measure, I * 32, 32, 5 * 16 + (Step + I) % 7, 0);
    for (int I = 0; I < 8; ++I)
      for (int Step : {0, 4})
        AddNote(Measure, I * 64, 64, 3 * 16 + (Step + I) % 7, 1);
  }
  Score.EndUpdate();
}

struct TRun
{
  std::vector<TRecordedMidiMessage> Messages;
  double CpuMs = 0;
  double WallMs = 0;
  bool RealTime = false; // the system granted real-time priority
};

// Plays the score from its start on Clock (the system's when nullptr) to
// the end, with the recorder reading ClockNow.
TRun Play(TNvScore &Score, INvPlayClock *Clock, std::function<double()> ClockNow)
{
  TWinControl Form(nullptr);
  auto *View = new TNvWindow(&Form);
  View->SetParent(&Form);
  View->SetScore(&Score);
  View->SetPlayClock(Clock);
  auto Recorder = std::make_shared<TRecordingMidiSink>(std::move(ClockNow));
  TMidiOutput Output;
  Output.SetSink(Recorder);
  TNvMidiRoute Route(Output);
  Route.Attach(*View);
  TSyncEvent Ended;
  View->OnStopPlay = [&Ended](TObject *) { Ended.SetEvent(); };
  const double Start = MonotonicMs();
  View->StartPlay();
  Ended.WaitFor();
  TRun Run;
  Run.WallMs = MonotonicMs() - Start;
  if (const TNvPlayThread *Thread = View->PlayThread()) {
    Run.CpuMs = Thread->CpuTimeMs();
    Run.RealTime = Thread->PriorityGranted();
  }
  View->StopPlay();
  Run.Messages = Recorder->Messages();
  return Run;
}

double Percentile(std::vector<double> Values, double Fraction)
{
  if (Values.empty())
    return 0;
  std::sort(Values.begin(), Values.end());
  const auto Index = static_cast<size_t>(std::ceil(Fraction * static_cast<double>(Values.size())));
  return Values[std::min(Values.size() - 1, Index == 0 ? 0 : Index - 1)];
}

void BM_RealTimePlayback(benchmark::State &State)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::EnsureGuiRuntime();
  TNvScore Score;
  MakePianoPiece(Score);
  TNvVirtualPlayClock Ideal;
  const TRun Planned = Play(Score, &Ideal, [&Ideal] { return Ideal.NowMs(); });
  for (auto _ : State) {
    const TRun Real = Play(Score, nullptr, [] { return MonotonicMs(); });
    if (Real.Messages.size() != Planned.Messages.size() || Real.Messages.empty()) {
      State.SkipWithError("the real run sent other messages than the planned one");
      return;
    }
    // Both runs count from their first message (the first tick).
    std::vector<double> Errors;
    const double RealStart = Real.Messages.front().TimeMs;
    const double IdealStart = Planned.Messages.front().TimeMs;
    for (size_t I = 0; I < Real.Messages.size(); ++I)
      Errors.push_back(std::abs((Real.Messages[I].TimeMs - RealStart) -
                                (Planned.Messages[I].TimeMs - IdealStart)));
    State.SetIterationTime(Real.WallMs / 1000);
    State.counters["messages"] = static_cast<double>(Errors.size());
    State.counters["error_median_ms"] = Percentile(Errors, 0.5);
    State.counters["error_p99_ms"] = Percentile(Errors, 0.99);
    State.counters["error_max_ms"] = Percentile(Errors, 1.0);
    State.counters["thread_cpu_percent"] = 100 * Real.CpuMs / Real.WallMs;
    State.counters["music_s"] = Real.WallMs / 1000;
    State.counters["realtime_priority"] = Real.RealTime ? 1 : 0;
  }
}
BENCHMARK(BM_RealTimePlayback)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
