// Readers, outputs, the mix and the sinks: each run of a clip starts at its
// frame with its offset and stops where asked, the readers decode in the
// background once per source, and the device sink plays in time on a null
// output where there is no sound device.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOut.h"
#include "platform/audio/AudioReader.h"
#include "support/SoundClips.h"

namespace nv {
namespace {

// Most tests synthesize a clip in memory, decode it and hand the decoding to a replay, a mixer or
// a sink. Decoded blocks until the decoding has finished, so its clip can be read at once; damaged
// bytes also come back as a finished decoding, but without a clip. The mixes are interleaved
// stereo, so frame F has its left sample at index 2 * F. Voice reports then tell where a run began
// in the mix and in its clip, and how many frames it played. Time is counted in mixed frames, set
// by hand for the recording sink, and real for the device sink.
std::shared_ptr<const TAudioDecoding> Decoded(std::vector<uint8_t> Bytes, bool Wave = true)
{
  auto Decoding = TAudioDecoding::Begin(Wave ? TAudioFormat::Wave : TAudioFormat::WindowsMedia,
                                        std::make_shared<const std::vector<uint8_t>>(Bytes));
  Decoding->Wait();
  return Decoding;
}

TMemoryStream StreamOf(const std::vector<uint8_t> &Bytes)
{
  return TMemoryStream(Bytes);
}

TEST(AudioReader, DecodesOncePerSourceAndAnswersTheLength)
{
  const std::vector<uint8_t> Clip = test::SineWave(2.5);
  TWaveIn Reader;
  EXPECT_EQ(Reader.Decoding(), nullptr);
  EXPECT_EQ(Reader.TotalTime(), 0);
  TMemoryStream Stream = StreamOf(Clip);
  Reader.SetSource(Stream);
  const auto First = Reader.Decoding();
  Reader.SetSource(Stream);
  EXPECT_EQ(Reader.Decoding(), First) << "the same bytes are not decoded again";
  // Asked straight after SetSource with no wait here, so TotalTime must not answer before the
  // background decoding has its result. The 2.5 s clip gives 2, the 1.2 s clip below gives 1.
  EXPECT_EQ(Reader.TotalTime(), 2) << "whole seconds";
  EXPECT_EQ(Reader.Error(), "");

  TMemoryStream Other = StreamOf(test::SineWave(1.2));
  Reader.SetSource(Other);
  EXPECT_NE(Reader.Decoding(), First);
  EXPECT_EQ(Reader.TotalTime(), 1);

  // Twenty bytes have room for the RIFF header (12) and one chunk header (8) at most, so neither a
  // sample format nor samples are left.
  TMemoryStream Broken = StreamOf(std::vector<uint8_t>(Clip.begin(), Clip.begin() + 20));
  Reader.SetSource(Broken);
  EXPECT_EQ(Reader.TotalTime(), 0);
  EXPECT_NE(Reader.Error(), "");
  EXPECT_EQ(Reader.Decoding()->Clip(), nullptr);
}

TEST(AudioReader, StartTimesBelowZeroOrNotNumbersStartAtTheBeginning)
{
  TWMIn Reader;
  // INFINITY is a float and the other values are doubles, so a bare braced list would have no
  // single type to deduce.
  for (double Bad : std::initializer_list<double>{-5.0, std::nan(""), -INFINITY}) {
    Reader.SetStartTimeMs(Bad);
    EXPECT_EQ(Reader.StartTimeMs(), 0);
  }
  Reader.SetStartTimeMs(1250);
  EXPECT_EQ(Reader.StartTimeMs(), 1250);
}

TEST(AudioClip, FramesOfTimes)
{
  EXPECT_EQ(AudioFrameAt(0), 0u);
  EXPECT_EQ(AudioFrameAt(-3), 0u);
  EXPECT_EQ(AudioFrameAt(std::nan("")), 0u);
  EXPECT_EQ(AudioFrameAt(1000), 44100u);
  EXPECT_EQ(AudioFrameAt(128 * 3.90625), 22050u) << "a sum of tick lengths lands on its frame";
  // Converting a double beyond the range of uint64_t is undefined, so huge times must be capped
  // first. At 2^62 two such frames can still be added without wrapping.
  EXPECT_EQ(AudioFrameAt(1e300), uint64_t{1} << 62);
  EXPECT_EQ(AudioFrameAt(INFINITY), uint64_t{1} << 62);
}

TEST(AudioDecoding, ACancelledDecodingHasNoClip)
{
  // Built directly instead of through Begin, nothing decodes until Run is called, so the cancel is
  // certain to come first.
  TAudioDecoding Decoding(TAudioFormat::Wave,
                          std::make_shared<const std::vector<uint8_t>>(test::SineWave(0.2)));
  Decoding.Cancel();
  Decoding.Run();
  EXPECT_TRUE(Decoding.Done());
  EXPECT_EQ(Decoding.Clip(), nullptr);
  EXPECT_NE(Decoding.Error().find("cancelled"), std::string::npos);
}

// ------------------------------------------------------------ replay

TEST(AudioReplay, EachRunPlaysAtItsFrameFromItsOffsetUntilItsStopOrEnd)
{
  const auto A = Decoded(test::SineWave(0.5, kAudioRate, 2, 440));
  const auto B = Decoded(test::SineWave(1.0, kAudioRate, 2, 660));
  const auto Broken = Decoded({1, 2, 3});
  // Given out of time order on purpose. Voice 1 plays from frame 4410 for all its 22050 frames, to
  // 26460. Voice 2 enters at frame 11025 from clip frame 4410, and the null clip stops it at 500
  // ms, frame 22050.
  TAudioReplay Replay(
      {{250, 2, B, 4410}, {100, 1, A, 0}, {300, 3, Broken, 0}, {500, 2, nullptr, 0}});
  std::vector<int16_t> Mix(2 * kAudioRate, 0);
  Replay.MixInto(Mix.data(), 1000);
  // The first 1000 frames filled 2000 samples. The second call must carry on from there, so the
  // frames checked below also prove that the position survives between calls.
  Replay.MixInto(Mix.data() + 2000, kAudioRate - 1000);
  std::vector<TAudioVoiceReport> Reports = Replay.Finish();
  ASSERT_EQ(Reports.size(), 3u);
  // Ordered by voice, highest first, so the checks don't depend on which run ended first.
  std::sort(Reports.begin(), Reports.end(),
            [](const auto &L, const auto &R) { return L.Voice > R.Voice; });
  const TAudioVoiceReport &Damaged = Reports[0];
  EXPECT_EQ(Damaged.Voice, 3u);
  EXPECT_FALSE(Damaged.Decoded);
  EXPECT_EQ(Damaged.Frames, 0u);
  const TAudioVoiceReport &Stopped = Reports[1];
  EXPECT_EQ(Stopped.MixFrame, 11025u);
  EXPECT_EQ(Stopped.ClipFrame, 4410u);
  EXPECT_EQ(Stopped.Frames, 22050u - 11025u);
  const TAudioVoiceReport &Ended = Reports[2];
  EXPECT_EQ(Ended.MixFrame, 4410u);
  EXPECT_EQ(Ended.Frames, 22050u) << "to the clip's end";

  // The samples: silence, then A, then A + B from its offset, then A alone.
  const std::vector<int16_t> &SA = A->Clip()->Samples;
  const std::vector<int16_t> &SB = B->Clip()->Samples;
  for (size_t F : {0u, 4409u})
    EXPECT_EQ(Mix[2 * F], 0) << F;
  for (size_t F : {4410u, 5000u, 11024u})
    EXPECT_EQ(Mix[2 * F], SA[2 * (F - 4410)]) << F;
  // At frame 20000 this adds A's frame 15590 and B's frame 13385. The tolerance of 1 allows for
  // rounding the sum, which has to stay within 16 bits for the comparison to hold.
  for (size_t F : {11025u, 20000u, 22049u})
    EXPECT_NEAR(Mix[2 * F], SA[2 * (F - 4410)] + SB[2 * (F - 11025 + 4410)], 1) << F;
  for (size_t F : {22050u, 26459u})
    EXPECT_EQ(Mix[2 * F], SA[2 * (F - 4410)]) << F;
  EXPECT_EQ(Mix[2 * (4410 + 22050)], 0) << "after A's end";
}

TEST(AudioReplay, ARunStartedAgainEndsTheOneBefore)
{
  const auto A = Decoded(test::SineWave(1.0));
  TAudioReplay Replay({{0, 1, A, 0}, {100, 1, A, 0}});
  std::vector<float> Mix(2 * kAudioRate / 2, 0);
  // A quarter second is 11025 frames: the first run gets 4410 of them, the second the other 6615.
  // The second is still playing, so its report comes from Finish.
  Replay.Mix(Mix.data(), kAudioRate / 4);
  const std::vector<TAudioVoiceReport> Reports = Replay.Finish();
  ASSERT_EQ(Reports.size(), 2u);
  EXPECT_EQ(Reports[0].Frames, 4410u);
  EXPECT_EQ(Reports[1].MixFrame, 4410u);
  EXPECT_EQ(Reports[1].Frames, kAudioRate / 4 - 4410u);
}

TEST(AudioReplay, LoudClipsTogetherAreClippedNotWrapped)
{
  const auto Loud = Decoded(EncodeWave(std::vector<float>(2000, 0.9f), kAudioRate, 2));
  TAudioReplay Replay({{0, 1, Loud, 0}, {0, 2, Loud, 0}});
  std::vector<int16_t> Mix(2000, 0);
  Replay.MixInto(Mix.data(), 1000);
  // Each clip contributes about 29491, together 58982; wrapped to 16 bits that would be -6554.
  EXPECT_EQ(Mix[10], 32767);
}

// ------------------------------------------------------------ output

TEST(AudioOut, RunsItsInputFromItsStartTimeOnTheSinkAndStops)
{
  double Now = 0;
  auto Recorder = std::make_shared<TRecordingAudioSink>([&Now] { return Now; });
  SetAudioSink(Recorder);
  {
    // The inner block frees the output while the recorder is still the sink, so the stop sent on
    // destruction is recorded too.
    TDXAudioOut Output;
    Output.Run(); // no input: nothing
    TWaveIn Reader;
    Output.SetInput(&Reader);
    Output.Run(); // no source: nothing
    TMemoryStream Stream = StreamOf(test::SineWave(1.0));
    Reader.SetSource(Stream);
    Reader.SetStartTimeMs(250);
    Now = 40;
    Output.Run();
    Now = 90;
    Output.Stop();
  } // freed: stops once more
  // The sink is shared beyond this test, and the recorder's clock refers to the local Now, so it
  // must not stay installed.
  SetAudioSink(nullptr);
  const std::vector<TAudioCommand> Commands = Recorder->Commands();
  ASSERT_EQ(Commands.size(), 3u);
  EXPECT_EQ(Commands[0].TimeMs, 40);
  EXPECT_NE(Commands[0].Clip, nullptr);
  EXPECT_EQ(Commands[0].ClipFrame, 11025u);
  EXPECT_EQ(Commands[1].TimeMs, 90);
  EXPECT_EQ(Commands[1].Clip, nullptr);
  EXPECT_EQ(Commands[1].Voice, Commands[0].Voice);
  EXPECT_EQ(Commands[2].Clip, nullptr);
}

// ------------------------------------------------------------ device sink

std::vector<TAudioVoiceReport> WaitForReports(TDeviceAudioSink &Sink, size_t Count)
{
  std::vector<TAudioVoiceReport> All;
  // Gives up after about ten seconds, so a sink that never reports fails the caller's size check
  // instead of hanging the test.
  for (int I = 0; I < 1000 && All.size() < Count; ++I) {
    for (const TAudioVoiceReport &R : Sink.TakeReports())
      All.push_back(R);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return All;
}

TEST(DeviceAudioSink, TheNullOutputPlaysClipsInTimeAndStopsThem)
{
  TDeviceAudioSink Sink(TDeviceAudioSink::aoNull);
  const auto Short = Decoded(test::SineWave(0.3));
  const auto Long = Decoded(test::SineWave(30));
  const auto Begin = std::chrono::steady_clock::now();
  Sink.Play(1, Short, 0);
  Sink.Play(2, Long, 0);
  std::vector<TAudioVoiceReport> Reports = WaitForReports(Sink, 1);
  const double Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - Begin).count();
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0].Voice, 1u);
  EXPECT_EQ(Reports[0].Frames, Short->Clip()->Frames());
  // A 0.3 s clip mixed as fast as possible would report almost at once; the bound of 0.25 s leaves
  // some slack for buffering.
  EXPECT_GE(Seconds, 0.25) << "the samples are consumed at the rate of a device";
  Sink.Stop(2);
  Reports = WaitForReports(Sink, 1);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0].Voice, 2u);
  // A tenth of the long clip is 3 s, so this fails if the stop is ignored or comes much too late.
  EXPECT_LT(Reports[0].Frames, Long->Clip()->Frames() / 10);
  EXPECT_FALSE(Sink.OnDevice());
}

TEST(DeviceAudioSink, WithoutASoundDeviceTheClipsPlaySilentlyAndSaySo)
{
  TDeviceAudioSink Sink;
  Sink.Play(1, Decoded(test::SineWave(0.1)), 0);
  ASSERT_EQ(WaitForReports(Sink, 1).size(), 1u);
  // The report is required on every machine; only the check of the message depends on there being
  // no device.
  if (Sink.OnDevice())
    GTEST_SKIP() << "this machine has a sound device";
  EXPECT_NE(Sink.Problem().find("No sound device"), std::string::npos) << Sink.Problem();
}

TEST(AudioMixer, AClipStillBeingDecodedKeepsItsPlaceInTime)
{
  // Live, a run whose clip is not ready yet does not hold the others: it
  // joins further into its clip, where the music is by then.
  auto Late = std::make_shared<TAudioDecoding>(
      TAudioFormat::Wave, std::make_shared<const std::vector<uint8_t>>(test::SineWave(1.0)));
  // With false the mixer doesn't wait for the decoding. Waiting would block this test forever, as
  // Late is run on this same thread after the first Mix.
  TAudioMixer Mixer(false);
  Mixer.Play(1, Late, 0);
  std::vector<float> Mix(2 * 2000, 0);
  Mixer.Mix(Mix.data(), 1000);
  EXPECT_EQ(Mix[2 * 500], 0);
  Late->Run();
  Mixer.Mix(Mix.data() + 2000, 1000);
  Mixer.StopAll();
  const std::vector<TAudioVoiceReport> Reports = Mixer.TakeReports();
  ASSERT_EQ(Reports.size(), 1u);
  // Only the frames heard count, not the 1000 that passed in silence. Mix frame 1500 still holds
  // clip frame 1500.
  EXPECT_EQ(Reports[0].Frames, 1000u);
  const std::vector<int16_t> &Samples = Late->Clip()->Samples;
  for (size_t F : {1000u, 1500u, 1999u})
    EXPECT_FLOAT_EQ(Mix[2 * F], Samples[2 * F] / 32768.0f) << F;
}

} // namespace
} // namespace nv
