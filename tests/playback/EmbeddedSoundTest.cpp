// Embedded sounds in live playback, through the sound layer's player onto a
// recording sink that the laid-out fixture's virtual clock times; the runs
// are then mixed to count what each clip played (tempo 120: a quarter note
// is 500 ms, a 4/4 measure 2000 ms; 44.1 frames a millisecond).
#include <algorithm>
#include <atomic>
#include <map>

#include "model/items/NvSoundItems.h"
#include "model/score/NvColumn.h"
#include "platform/audio/AudioReader.h"
#include "platform/audio/AudioSink.h"
#include "playback/PlaybackFixture.h"
#include "support/MeasureBuilder.h"
#include "support/SoundClips.h"

namespace nv {
namespace {

constexpr uint8_t C5 = test::Pitch(5, 0);

// What one clip played in a run.
struct TClipRun
{
  uint64_t MixFrame = 0;
  uint64_t ClipFrame = 0;
  uint64_t Frames = 0;
  bool Decoded = false;
};

class EmbeddedSoundTest : public test::PlaybackFixture
{
protected:
  EmbeddedSoundTest()
  {
    // The sounds' outputs stop once more when the score goes, after the
    // clock: then the time is of no interest.
    Recorder = std::make_shared<TRecordingAudioSink>(
        [this, Live = ClockLive] { return *Live ? Clock.NowMs() : 0.0; });
    SetAudioSink(Recorder);
  }
  ~EmbeddedSoundTest() override
  {
    View->StopPlay();
    *ClockLive = false;
    SetAudioSink(nullptr);
  }

  TNvSound &Sound(int Column, int Tick, uint8_t Format, const std::vector<uint8_t> &Bytes)
  {
    auto *S = static_cast<TNvSound *>(CreateItemOfKind(itSound, &ModelColumn(Column)));
    S->SetStart(static_cast<uint16_t>(Tick));
    S->SetFormat(Format);
    S->Audio().WriteBytes(Bytes);
    return *S;
  }

  // Two measures of quarter notes; a WAV clip of 1 s at beat 2 of measure 0
  // (500 ms) and a Windows Media clip of 1.5 s at measure 1 (2000 ms).
  void TwoClips(int Measures = 2)
  {
    TNvPart &Part = MakePart(Measures);
    for (int M = 0; M < Measures; ++M)
      for (int Tick = 0; Tick < 512; Tick += 128)
        Note(*Part.GetMeasure(M), Tick, 128, C5);
    Wave = &Sound(0, 128, TNvSound::sfWave, test::SineWave(1.0));
    Media = &Sound(1, 0, TNvSound::sfWindowsMedia2, test::SineWindowsMedia(1.5));
  }

  // Mixes the recorded runs from time 0 to their end (into Mix) and answers
  // each sound's runs, in order.
  std::map<const TNvSound *, std::vector<TClipRun>> Runs(const std::vector<TNvSound *> &Sounds)
  {
    const std::vector<TAudioCommand> Commands = Recorder->Commands();
    std::map<TAudioVoiceId, const TNvSound *> Voices;
    for (const TAudioCommand &C : Commands)
      for (const TNvSound *S : Sounds)
        if (C.Clip && S->Reader() && C.Clip == S->Reader()->Decoding())
          Voices[C.Voice] = S;
    TAudioReplay Replay(Commands);
    Mix.assign(2 * 8 * kAudioRate, 0);
    Replay.MixInto(Mix.data(), Mix.size() / 2);
    std::map<const TNvSound *, std::vector<TClipRun>> Result;
    for (const TAudioVoiceReport &R : Replay.Finish())
      Result[Voices[R.Voice]].push_back({R.MixFrame, R.ClipFrame, R.Frames, R.Decoded});
    for (auto &[S, List] : Result)
      std::sort(List.begin(), List.end(),
                [](const TClipRun &A, const TClipRun &B) { return A.MixFrame < B.MixFrame; });
    return Result;
  }

  static uint64_t ClipFrames(const TNvSound &S) { return S.Reader()->Decoding()->Clip()->Frames(); }

  std::shared_ptr<std::atomic<bool>> ClockLive = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<TRecordingAudioSink> Recorder;
  TNvSound *Wave = nullptr;
  TNvSound *Media = nullptr;
  std::vector<int16_t> Mix;
};

TEST_F(EmbeddedSoundTest, ClipsPlayWholeAtTheirTicks)
{
  TwoClips();
  PlayToEnd();
  auto R = Runs({Wave, Media});
  ASSERT_EQ(R[Wave].size(), 1u);
  ASSERT_EQ(R[Media].size(), 1u);
  EXPECT_EQ(R[Wave][0].MixFrame, 22050u);
  EXPECT_EQ(R[Wave][0].ClipFrame, 0u);
  EXPECT_EQ(R[Wave][0].Frames, 44100u);
  EXPECT_EQ(R[Media][0].MixFrame, 88200u);
  EXPECT_EQ(R[Media][0].Frames, ClipFrames(*Media));
  EXPECT_NEAR(static_cast<double>(ClipFrames(*Media)), 1.5 * kAudioRate, 0.1 * kAudioRate);
  // Heard where they play and nowhere else.
  EXPECT_EQ(test::LeftRms(Mix, 0, 22050), 0);
  EXPECT_GT(test::LeftRms(Mix, 22050, 66150), 10000);
  EXPECT_EQ(test::LeftRms(Mix, 66150, 88200), 0);
  EXPECT_GT(test::LeftRms(Mix, 88200, 88200 + 44100), 10000);
  EXPECT_EQ(Logged().size(), 1u + 2 * 8) << "the notes play on: a program, 8 notes on and off";
}

TEST_F(EmbeddedSoundTest, StartingInsideAClipPlaysItFromThere)
{
  TwoClips();
  PlayToEnd(0, 256); // 1000 ms: half a second into the WAV clip
  auto R = Runs({Wave, Media});
  ASSERT_EQ(R[Wave].size(), 1u);
  EXPECT_EQ(R[Wave][0].MixFrame, 0u);
  EXPECT_EQ(R[Wave][0].ClipFrame, 22050u);
  EXPECT_EQ(R[Wave][0].Frames, 22050u);
  ASSERT_EQ(R[Media].size(), 1u);
  EXPECT_EQ(R[Media][0].MixFrame, 44100u);
  EXPECT_EQ(R[Media][0].ClipFrame, 0u);
}

TEST_F(EmbeddedSoundTest, StartingAfterAClipsEndLeavesItSilent)
{
  TwoClips();
  PlayToEnd(1, 64); // 2250 ms: past the WAV clip's end, 250 ms into the other
  auto R = Runs({Wave, Media});
  for (const TClipRun &Run : R[Wave])
    EXPECT_EQ(Run.Frames, 0u) << "a clip known to end before the start is not started";
  ASSERT_EQ(R[Media].size(), 1u);
  EXPECT_EQ(R[Media][0].MixFrame, 0u);
  EXPECT_EQ(R[Media][0].ClipFrame, 11025u);
  EXPECT_EQ(R[Media][0].Frames, ClipFrames(*Media) - 11025u);
}

TEST_F(EmbeddedSoundTest, StopEndsTheClipsThatPlay)
{
  TwoClips();
  PauseAt(700);
  Start();
  WaitPaused();
  View->StopPlay();
  auto R = Runs({Wave, Media});
  ASSERT_EQ(R[Wave].size(), 1u);
  EXPECT_EQ(R[Wave][0].Frames, 30870u - 22050u);
  EXPECT_TRUE(R[Media].empty());
  EXPECT_EQ(test::LeftRms(Mix, 30870, 2 * kAudioRate), 0);
}

TEST_F(EmbeddedSoundTest, ADamagedClipIsSkippedAndTheRestPlaysOn)
{
  TwoClips();
  std::vector<uint8_t> Broken = test::SineWindowsMedia(1.0);
  Broken.resize(300);
  TNvSound &Cut = Sound(0, 0, TNvSound::sfWindowsMedia1, Broken);
  TNvSound &Noise = Sound(0, 64, TNvSound::sfWave, std::vector<uint8_t>(5000, 0x5A));
  PlayToEnd();
  auto R = Runs({Wave, Media, &Cut, &Noise});
  for (const TNvSound *S : {&Cut, &Noise})
    for (const TClipRun &Run : R[S]) {
      EXPECT_FALSE(Run.Decoded);
      EXPECT_EQ(Run.Frames, 0u);
    }
  ASSERT_EQ(R[Wave].size(), 1u);
  EXPECT_EQ(R[Wave][0].Frames, 44100u);
  ASSERT_EQ(R[Media].size(), 1u);
  EXPECT_EQ(R[Media][0].MixFrame, 88200u);
  EXPECT_EQ(Logged().size(), 1u + 2 * 8);
}

TEST_F(EmbeddedSoundTest, AClipInARepeatPlaysOnEachPass)
{
  TNvPart &Part = MakePart(2);
  ColumnMark(1, itRepeatEnd, 0);
  Note(*Part.GetMeasure(0), 0, 128, C5);
  Note(*Part.GetMeasure(1), 0, 128, C5);
  TNvSound &Clip = Sound(0, 0, TNvSound::sfWave, test::SineWave(5.0));
  PlayToEnd();
  auto R = Runs({&Clip});
  ASSERT_EQ(R[&Clip].size(), 2u);
  EXPECT_EQ(R[&Clip][0].MixFrame, 0u);
  EXPECT_EQ(R[&Clip][0].Frames, 4u * 44100) << "started again from its beginning at 4000 ms";
  EXPECT_EQ(R[&Clip][1].MixFrame, 4u * 44100);
  EXPECT_EQ(R[&Clip][1].Frames, 4u * 44100) << "stopped with the music at 8000 ms";
}

} // namespace
} // namespace nv
