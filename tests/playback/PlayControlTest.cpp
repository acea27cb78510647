// Driving a playing view: stopping (promptly, also at the slowest tempo),
// the Repeat switch, late ticks, and what the main thread changes while the
// thread plays (transposition, tempo scale, mute, a recalculation).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "model/items/NvSoundItems.h"
#include "model/score/NvStaff.h"
#include "platform/midi/MidiOutput.h"
#include "playback/NvMidiRoute.h"
#include "playback/NvPlayThread.h"
#include "playback/PlaybackFixture.h"

namespace nv {
namespace {

using Lines = std::vector<std::string>;

constexpr uint8_t C5 = test::Pitch(5, 0); // MIDI 60
constexpr uint8_t D5 = test::Pitch(5, 1); // 62

class PlayControlTest : public test::PlaybackFixture
{
};

class StopPromptly : public PlayControlTest, public ::testing::WithParamInterface<uint16_t>
{
};

// The slowest tick (tempo 1 at a tempo scale of 1 %) lasts 47 seconds, and a
// signature whose denominator is 0 gives no beat: Stop still returns at once.
TEST_P(StopPromptly, AtTheSlowestTempoAndWithABadSignature)
{
  SetPieceSignature(GetParam());
  SetPieceTempo(1);
  TNvPart &Part = MakePart(1);
  Note(*Part.GetMeasure(0), 0, 128, C5);
  View->SetPlayClock(nullptr); // the system clock
  View->SetTempoScale(0);
  View->SetMetronome(true);
  Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ASSERT_TRUE(View->Playing());
  const auto Before = std::chrono::steady_clock::now();
  View->StopPlay();
  EXPECT_LT(std::chrono::steady_clock::now() - Before, std::chrono::milliseconds(500));
  EXPECT_FALSE(View->Playing());
  const Lines All = Logged();
  EXPECT_TRUE(std::any_of(All.begin(), All.end(), [](const std::string &M) {
    return M.find(" 80 3C 00") != std::string::npos;
  })) << "the note ends with the stop";
}

INSTANTIATE_TEST_SUITE_P(Signatures, StopPromptly, ::testing::Values(0x0404, 0x0400));

// The layout never gives a column a signature whose denominator is 0; the
// thread does not rely on it.
TEST_F(PlayControlTest, AColumnRecordWithADenominatorOfNothingClicksEveryQuarter)
{
  TNvPart &Part = MakePart(1);
  Note(*Part.GetMeasure(0), 0, 256, C5);
  Layout();
  View->SetScore(&Score);
  Col(0).Signature = 0x0400;
  View->SetMetronome(true);
  View->StartPlay();
  WaitAndStop();
  EXPECT_EQ(Logged().at(4), "500 99 21 64");
}

// A handler of the owner that raises inside a tick leaves no lock held: the
// run ends with its silence and the main thread can follow again.
TEST_F(PlayControlTest, AHandlerThatRaisesEndsTheRunWithoutHoldingTheLock)
{
  TNvPart &Part = MakePart(1);
  Note(*Part.GetMeasure(0), 0, 128, C5);
  Note(*Part.GetMeasure(0), 256, 128, D5);
  View->SetOnPlayShort([this](TObject *, uint8_t Status, uint8_t Data1, uint8_t, int, bool) {
    Log(std::to_string(Status) + " " + std::to_string(Data1), 0, true);
    if (Status == 0x90 && Data1 == 62)
      throw Exception("the device went away");
  });
  PlayToEnd();
  EXPECT_EQ(StopCount, 1);
  EXPECT_FALSE(View->Playing());
  EXPECT_TRUE(View->PlayLock().try_lock());
  View->PlayLock().unlock();
  EXPECT_EQ(Logged().back(), "1000 128 62") << "the note struck as it raised is ended";
}

TEST_F(PlayControlTest, StoppingSilencesNotesPortamentoAndClicks)
{
  TNvPart &Part = MakePart(1);
  Note(*Part.GetMeasure(0), 0, 512, C5);
  StaffMark(*Part.GetMeasure(0), itPortamento, 0).SetFlags(0x10); // at its note
  View->SetMetronome(true);
  PauseAt(100);
  Start();
  WaitPaused();
  View->StopPlay();
  const Lines All = Logged();
  ASSERT_GE(All.size(), 3u);
  const Lines Tail(All.end() - 3, All.end());
  EXPECT_EQ(Tail, (Lines{"100 80 3C 00", "100 B0 41 00", "100 89 21 00"}))
      << "released from the last entry of the sounding list to the first";
  EXPECT_EQ(StopCount, 1);
}

TEST_F(PlayControlTest, WithoutBothHandlersTheThreadEndsAndTheViewDoesNotStayPlaying)
{
  TNvPart &Part = MakePart(1);
  Note(*Part.GetMeasure(0), 0, 128, C5);
  View->OnPlayLong = nullptr;
  Start();
  View->StopPlay();
  EXPECT_FALSE(View->Playing());
  EXPECT_TRUE(Logged().empty());
  EXPECT_EQ(StopCount, 0);
}

TEST_F(PlayControlTest, RepeatStartsAgainWithoutAPauseAndWithoutEnding)
{
  TNvPart &Part = MakePart(1);
  Note(*Part.GetMeasure(0), 0, 128, C5);
  View->SetRepeat(true);
  PauseAt(5000);
  Start();
  WaitPaused();
  View->StopPlay();
  EXPECT_EQ(Logged(), (Lines{"0 C0 00", "0 90 3C 64", "500 80 3C 00", "2000 90 3C 64",
                             "2500 80 3C 00", "4000 90 3C 64", "4500 80 3C 00"}));
  EXPECT_EQ(StopCount, 1) << "only the stop ends it";
}

TEST_F(PlayControlTest, LateTicksFollowWithoutSleepUntilTheScheduleCatchesUp)
{
  TNvPart &Part = MakePart(1);
  Note(*Part.GetMeasure(0), 0, 130, C5);  // ends at 507.8 ms
  Note(*Part.GetMeasure(0), 150, 10, D5); // starts at 585.9 ms
  PauseAt(500);
  Start();
  WaitPaused();
  Clock.Advance(50); // the system was busy
  Resume();
  WaitAndStop();
  EXPECT_EQ(Logged(), (Lines{"0 C0 00", "0 90 3C 64", "550 80 3C 00",
                             test::TimeText(150 * kTickMs) + " 90 3E 64", "625 80 3E 00"}))
      << "the late note-off is not lost, and the schedule keeps its times";
}

TEST_F(PlayControlTest, ATranspositionDuringPlayReleasesTheNotesAtTheirOldKeys)
{
  TNvPart &Loud = MakePart(1, 3);
  Note(*Loud.GetMeasure(0), 0, 256, C5);
  Note(*Loud.GetMeasure(0), 256, 128, D5);
  PauseAt(100);
  Start();
  WaitPaused();
  View->SetTone(2);
  Resume();
  WaitAndStop();
  Lines Expected{"0 C3 00", "0 93 3C 64", "100 83 3C 00"};
  for (int Channel = 0; Channel < 16; ++Channel) {
    char Text[32];
    std::snprintf(Text, sizeof Text, "100 B%X 78 00", Channel);
    Expected.push_back(Text);
  }
  Expected.insert(Expected.end(), {"1000 93 40 64", "1500 83 40 00"});
  EXPECT_EQ(Logged(), Expected);
}

TEST_F(PlayControlTest, TheTempoScaleKeepsTheTempoThePlayHasReached)
{
  TNvPart &Part = MakePart(1);
  ColumnMark(0, itTempo, 0, 60, 2);
  Note(*Part.GetMeasure(0), 0, 128, C5);
  Note(*Part.GetMeasure(0), 256, 128, D5);
  PauseAt(100);
  Start();
  WaitPaused();
  View->SetTempoScale(200); // tempo 60 at double speed: 3.90625 ms a tick
  Resume();
  WaitAndStop();
  // Tick 13 was due at 101.5625 ms; the ticks after it run at the scaled 60.
  const Lines All = Logged();
  ASSERT_EQ(All.size(), 5u);
  EXPECT_EQ(All[3], test::TimeText(101.5625 + (256 - 13) * kTickMs) + " 90 3E 64");
}

TEST_F(PlayControlTest, MutingWhileANoteSoundsEndsItAtTheNextTick)
{
  TNvPart &Part = MakePart(1);
  Note(*Part.GetMeasure(0), 0, 256, C5);
  PauseAt(100);
  Start();
  WaitPaused();
  Part.SetMute(true);
  Resume();
  WaitAndStop();
  EXPECT_EQ(Logged(), (Lines{"0 C0 00", "0 90 3C 64", test::TimeText(26 * kTickMs) + " 80 3C 00"}));
}

// An instrument changed while the view plays lays the score out again
// under the play lock; the thread goes on in the rebuilt play order.
TEST_F(PlayControlTest, ARecalculationDuringPlayIsFollowedByTheThread)
{
  TNvPart &Part = MakePart(2, 0, 1);
  Note(*Part.GetMeasure(0), 0, 128, C5);
  Note(*Part.GetMeasure(1), 0, 128, D5);
  PauseAt(1000);
  Start();
  WaitPaused();
  const int Before = Score.RecalculationCount();
  Part.SetInstrument(9);
  ASSERT_GT(Score.RecalculationCount(), Before);
  Resume();
  WaitAndStop();
  EXPECT_EQ(Logged(), (Lines{"0 C0 01", "0 90 3C 64", "500 80 3C 00", "2000 C0 09", "2000 90 3E 64",
                             "2500 80 3E 00"}));
}

TEST_F(PlayControlTest, PlayingAgainCollectsTheRunThatEnded)
{
  TNvPart &Part = MakePart(1);
  Note(*Part.GetMeasure(0), 0, 128, C5);
  Start();
  ASSERT_EQ(Stopped.WaitFor(20000), wrSignaled);
  const TNvPlayThread *First = View->PlayThread();
  ASSERT_NE(First, nullptr) << "an ended run stays until it is stopped";
  Messages.clear();
  Stopped.ResetEvent();
  View->StartPlay();
  WaitAndStop();
  EXPECT_EQ(StopCount, 2);
  EXPECT_EQ(Logged().size(), 3u);
}

TEST_F(PlayControlTest, AViewFreedWhilePlayingStopsItsThreadFirstAndDetaches)
{
  TNvPart &Part = MakePart(1);
  Note(*Part.GetMeasure(0), 0, 512, C5);
  Layout();
  View->SetScore(&Score);
  auto *Player = new TNvWindow(&Form);
  Player->SetParent(&Form);
  Player->SetPlayClock(&Clock);
  int Sent = 0;
  Player->SetOnPlayShort([&Sent](TObject *, uint8_t, uint8_t, uint8_t, int, bool) { ++Sent; });
  Player->OnPlayLong = [](TObject *, const void *, uint16_t, int) {};
  Player->SetScore(&Score);
  PauseAt(100);
  Player->StartPlay();
  WaitPaused();
  EXPECT_TRUE(Player->Playing());
  delete Player; // the thread ends before what it reads goes
  EXPECT_EQ(Sent, 3) << "program, note-on and the note-off of the stop";
  EXPECT_EQ(Score.WindowCount(), 1);
  EXPECT_EQ(Score.GetWindow(0), View);
  Score.InvalidateWindows(); // reaches no dead view
}

TEST_F(PlayControlTest, AScoreFreedWhileItsViewPlaysStopsTheViewFirst)
{
  auto Own = std::make_unique<TNvScore>();
  TNvPiece *Other = Own->AddPiece();
  Own->BeginUpdate();
  Other->Block().SetU16(4, 120);
  TNvPart *Part = Other->AddPart();
  Part->AddStaff()->AddVoice();
  Part->AddMeasure();
  Note(*Part->GetMeasure(0), 0, 512, C5);
  Own->EndUpdate();
  View->SetScore(Own.get());
  PauseAt(100);
  View->StartPlay();
  WaitPaused();
  Own.reset();
  EXPECT_FALSE(View->Playing());
  EXPECT_EQ(View->Score(), nullptr);
  EXPECT_EQ(StopCount, 1);
}

// A view whose lock is held by another thread: a recalculation of its score
// waits for it, so no tick ever runs on half-rebuilt records.
TEST_F(PlayControlTest, ARecalculationWaitsForThePlayLocksOfTheViews)
{
  MakePart(1);
  Layout();
  View->SetScore(&Score);
  std::atomic<bool> Locked{false};
  std::atomic<bool> Release{false};
  std::thread Holder([&] {
    std::lock_guard<std::recursive_mutex> Guard(View->PlayLock());
    Locked = true;
    while (!Release)
      std::this_thread::yield();
  });
  while (!Locked)
    std::this_thread::yield();
  const int Before = Score.RecalculationCount();
  std::thread Layouter([&] { Score.Recalculate(0); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Score.RecalculationCount(), Before) << "waits for the lock";
  Release = true;
  Holder.join();
  Layouter.join();
  EXPECT_EQ(Score.RecalculationCount(), Before + 1);
}

// Through the MIDI output as the view's owner wires it: the end-of-track
// bytes of raw data end playback instead of reaching the device.
TEST_F(PlayControlTest, EndOfTrackInRawDataAsksForTheStopAndNeverReachesTheDevice)
{
  TNvPart &Part = MakePart(1);
  Note(*Part.GetMeasure(0), 0, 128, C5);
  auto *Data = static_cast<TNvMIDIEvent *>(CreateItemOfKind(itMIDIEvent, &ModelColumn(0)));
  Data->SetTick(256);
  const uint8_t EndOfTrack[] = {0xFF, 0x2F, 0x00};
  Data->SetData(EndOfTrack, sizeof EndOfTrack);
  auto Sink = std::make_shared<TRecordingMidiSink>([this] { return Clock.NowMs(); });
  TMidiOutput Output;
  Output.SetSink(Sink);
  TNvMidiRoute Route(Output);
  Route.Attach(*View);
  PauseAt(1500);
  Start();
  WaitPaused();
  EXPECT_TRUE(Route.StopRequested());
  View->StopPlay();
  std::vector<std::vector<uint8_t>> Sent;
  for (const TRecordedMidiMessage &M : Sink->Messages())
    Sent.push_back(M.Bytes);
  EXPECT_EQ(Sent, (std::vector<std::vector<uint8_t>>{{0xC0, 0}, {0x90, 60, 100}, {0x80, 60, 0}}));
  EXPECT_EQ(Sink->OpenCount(), 1) << "opened on demand by the first message";
}

} // namespace
} // namespace nv
