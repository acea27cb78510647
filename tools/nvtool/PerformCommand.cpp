// nvtool perform FILE [--wav OUT.wav] [--seconds N]: loads the document and
// plays it from its beginning through the program's own playback thread,
// against a virtual clock (the whole piece at once, at the times of the
// ideal schedule) and into the MIDI output's recording back end, wired as
// the document tab wires a view. Prints one JSON line per message that
// reached the device, {"t": ms, "bytes": [...]}, and one per start or stop
// of an embedded sound, {"t": ms, "sound": n, "fromMs": ms} or
// {"t": ms, "soundStop": n} (n counts the clips from 1), then {"endMs": ms},
// the time at which playback ended. With --seconds it ends after N seconds
// of music; with --wav it also renders the same messages through the
// built-in synthesizer, with the embedded sounds mixed in at their times,
// into a WAV file that runs one second past the end.
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "model/score/NvScore.h"
#include "nvtool/Commands.h"
#include "nvtool/JsonWriter.h"
#include "platform/audio/AudioSink.h"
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
                const std::vector<TAudioCommand> &Sounds, double EndMs)
{
  const std::string SoundFont = DefaultSoundFontPath();
  if (SoundFont.empty())
    throw Exception("No General MIDI SoundFont is installed for --wav");
  const std::unique_ptr<TSynthRenderer> Renderer = NewSynthRenderer(SoundFont, Path);
  TAudioReplay Replay(Sounds);
  Renderer->SetMixIn([&Replay](int16_t *Stereo, size_t Frames) { Replay.MixInto(Stereo, Frames); });
  for (const TRecordedMidiMessage &M : Messages)
    Renderer->Send(M.TimeMs, M.Bytes.data(), M.Bytes.size());
  Renderer->RenderTo(EndMs + kWaveTailMs);
  Renderer->Finish();
}

void PrintSounds(std::ostream &Out, const std::vector<TAudioCommand> &Sounds)
{
  std::map<TAudioVoiceId, int> Numbers;
  for (const TAudioCommand &C : Sounds) {
    const int N = Numbers.emplace(C.Voice, static_cast<int>(Numbers.size()) + 1).first->second;
    TJsonWriter W;
    W.BeginObject(TJsonWriter::jlInline).Key("t").Double(C.TimeMs);
    if (C.Clip)
      W.Key("sound").Int(N).Key("fromMs").Double(C.ClipFrame * 1000.0 / kAudioRate);
    else
      W.Key("soundStop").Int(N);
    W.EndObject();
    Out << W.Text();
  }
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
    // Made before the score: the sounds' outputs stop once more when the
    // score goes, on the sink that this clock times.
    TNvVirtualPlayClock Clock;
    TNvScore Score;
    LoadDocument(Score, P.File);
    TOffscreenView Hidden(Score);
    TNvWindow &View = Hidden.View();

    TSyncEvent Ended;
    if (P.Seconds > 0)
      Clock.SetLimit(P.Seconds * 1000.0);
    Clock.OnLimit = [&Ended] { Ended.SetEvent(); };
    auto Recorder = std::make_shared<TRecordingMidiSink>([&Clock] { return Clock.NowMs(); });
    auto SoundRecorder = std::make_shared<TRecordingAudioSink>([&Clock] { return Clock.NowMs(); });
    SetAudioSink(SoundRecorder);
    struct TSinkReset
    {
      ~TSinkReset() { SetAudioSink(nullptr); }
    } SinkReset;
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
    const std::vector<TAudioCommand> Sounds = SoundRecorder->Commands();
    PrintSounds(Out, Sounds);
    TJsonWriter End;
    End.BeginObject(TJsonWriter::jlInline).Key("endMs").Double(EndMs).EndObject();
    Out << End.Text();
    if (!P.Wave.empty())
      RenderWave(P.Wave, Messages, Sounds, EndMs);
    return kExitOk;
  });
}

} // namespace nv::tool
