// nvtool perform FILE [--wav OUT.wav] [--seconds N]: loads the document and
// plays it from its beginning through the program's own playback thread,
// against a virtual clock (the whole piece at once, at the times of the
// ideal schedule) and into the MIDI output's recording back end, wired as
// the document tab wires a view. Prints one JSON line per message that
// reached the device, {"t": ms, "bytes": [...]}, then {"endMs": ms}, the
// time at which playback ended. With --seconds it ends after N seconds of
// music; with --wav it also renders the same messages through the built-in
// synthesizer into a WAV file that runs one second past the end.
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "model/NvScore.h"
#include "nvtool/Commands.h"
#include "nvtool/JsonWriter.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/MidiSynth.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Sync.h"
#include "playback/NvMidiRoute.h"
#include "playback/NvPlayClock.h"
#include "view/NvWindow.h"

namespace nv::tool {

namespace {

// The release of the last notes in the WAV file.
constexpr double kWaveTailMs = 1000;

struct TPerformArgs
{
  std::string File;
  std::string Wave;
  int Seconds = 0; // 0: to the end
};

bool ParsePerformArgs(const TToolArgs &Args, TPerformArgs &P)
{
  std::vector<std::string> Plain;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string &A = Args[I];
    if (A == "--wav") {
      if (I + 1 >= Args.size())
        return false;
      P.Wave = Args[++I];
    } else if (A == "--seconds") {
      if (I + 1 >= Args.size() || !ParseNumber(Args[++I], P.Seconds) || P.Seconds < 1)
        return false;
    } else {
      Plain.push_back(A);
    }
  }
  if (Plain.size() != 1)
    return false;
  P.File = Plain[0];
  return true;
}

void RenderWave(const std::string &Path, const std::vector<TRecordedMidiMessage> &Messages,
                double EndMs)
{
  const std::string SoundFont = DefaultSoundFontPath();
  if (SoundFont.empty())
    throw Exception("No General MIDI SoundFont is installed for --wav");
  TSynthRenderer Renderer(SoundFont, Path);
  for (const TRecordedMidiMessage &M : Messages)
    Renderer.Send(M.TimeMs, M.Bytes.data(), M.Bytes.size());
  Renderer.RenderTo(EndMs + kWaveTailMs);
  Renderer.Finish();
}

} // namespace

int RunPerform(const TToolArgs &Args, std::ostream &Out, std::ostream &Err)
{
  TPerformArgs P;
  if (!ParsePerformArgs(Args, P)) {
    Err << "usage: nvtool perform FILE [--wav OUT.wav] [--seconds N]\n";
    return kExitUsage;
  }
  return RunReporting(Err, [&] {
    TNvScore Score;
    LoadDocument(Score, P.File);
    TOffscreenView Hidden(Score);
    TNvWindow &View = Hidden.View();

    TNvVirtualPlayClock Clock;
    TSyncEvent Ended;
    if (P.Seconds > 0)
      Clock.SetLimit(P.Seconds * 1000.0);
    Clock.OnLimit = [&Ended] { Ended.SetEvent(); };
    auto Recorder = std::make_shared<TRecordingMidiSink>([&Clock] { return Clock.NowMs(); });
    TMidiOutput Output;
    Output.SetSink(Recorder);
    TNvMidiRoute Route(Output);
    Route.Attach(View);
    // An end-of-track message ends playback: the clock stops at the tick
    // that sent it, as the follow timer would stop the program there.
    const TKaOnPlayShortEvent Short = View.OnPlayShort();
    View.SetOnPlayShort(
        [&](TObject *Sender, uint8_t Status, uint8_t D1, uint8_t D2, int Avst, bool Show) {
          Short(Sender, Status, D1, D2, Avst, Show);
          if (Route.StopRequested())
            Clock.SetLimit(Clock.NowMs());
        });
    const TKaOnPlayLongEvent Long = View.OnPlayLong;
    View.OnPlayLong = [&](TObject *Sender, const void *Bytes, uint16_t Length, int Avst) {
      Long(Sender, Bytes, Length, Avst);
      if (Route.StopRequested())
        Clock.SetLimit(Clock.NowMs());
    };
    View.OnStopPlay = [&Ended](TObject *) { Ended.SetEvent(); };
    View.SetPlayClock(&Clock);

    View.StartPlay();
    if (View.Playing() || View.PlayThread())
      Ended.WaitFor();
    const double EndMs = Clock.NowMs();
    View.StopPlay();

    const std::vector<TRecordedMidiMessage> Messages = Recorder->Messages();
    for (const TRecordedMidiMessage &M : Messages) {
      TJsonWriter W;
      W.BeginObject(TJsonWriter::jlInline).Key("t").Double(M.TimeMs).Key("bytes");
      W.BeginArray(TJsonWriter::jlInline);
      for (uint8_t Byte : M.Bytes)
        W.Int(Byte);
      W.EndArray().EndObject();
      Out << W.Text();
    }
    TJsonWriter End;
    End.BeginObject(TJsonWriter::jlInline).Key("endMs").Double(EndMs).EndObject();
    Out << End.Text();
    if (!P.Wave.empty())
      RenderWave(P.Wave, Messages, EndMs);
    return kExitOk;
  });
}

} // namespace nv::tool
