// The main form's MIDI output handling: previewed notes and their note-off
// scheduler on a virtual clock, the idle timer and the master volume.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/Application.h"
#include "platform/midi/MidiOutput.h"
#include "playback/NvMidiOutputHandling.h"
#include "playback/NvPlayClock.h"
#include "support/TempDir.h"

namespace nv {
namespace {

using TBytes = std::vector<uint8_t>;

// Runs the handling with its real scheduler thread, but on a virtual clock and a recording sink,
// so that message times can be compared exactly.
class MidiOutputHandlingTest : public ::testing::Test
{
protected:
  MidiOutputHandlingTest()
  {
    Application();
    Output.SetSink(Sink);
  }

  std::vector<std::pair<double, TBytes>> Sent() const
  {
    std::vector<std::pair<double, TBytes>> All;
    for (const TRecordedMidiMessage &M : Sink->Messages())
      All.emplace_back(M.TimeMs, M.Bytes);
    return All;
  }
  // Waits in real time, since the thread needs that to run even though its clock is virtual. The
  // count bounds the wait, so a stuck scheduler fails the test instead of hanging it.
  void WaitForTheScheduler()
  {
    for (int I = 0; I < 20000 && Handling.NoteOffThreadRunning(); ++I)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(Handling.NoteOffThreadRunning());
  }

  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  TNvVirtualPlayClock Clock;
  std::shared_ptr<TRecordingMidiSink> Sink =
      std::make_shared<TRecordingMidiSink>([this] { return Clock.NowMs(); });
  TMidiOutput Output;
  TMidiInput Input;
  // Declared last and so destroyed first, while the output, the input, the store and the clock it
  // was given still exist.
  TNvMidiOutputHandling Handling{Output, Input, Store, &Clock};
};

// 128 periods of 7.8125 ms: the note sounds 127 of them, about a second.
TEST_F(MidiOutputHandlingTest, APreviewedNoteEndsAfterItsDuration)
{
  // Three messages come out: a note-off with the note's own velocity, to end the key if it still
  // sounds, then the note-on, and at 127 * 7.8125 = 992.1875 ms the scheduler's note-off with
  // velocity 64. The low half of 0x92 is channel 2.
  Handling.PlayPreviewNote(2, 60, 90, 128, false);
  WaitForTheScheduler();
  EXPECT_EQ(Sent(), (std::vector<std::pair<double, TBytes>>{
                        {0, {0x82, 60, 90}}, {0, {0x92, 60, 90}}, {127 * 7.8125, {0x82, 60, 64}}}));
  EXPECT_TRUE(Handling.PendingNoteOffs().empty());
}

TEST_F(MidiOutputHandlingTest, TwoPreviewsOfOneKeyStrikeAgainAndEndTwice)
{
  Clock.SetLimit(50); // the scheduler waits there while the second note comes
  Handling.PlayPreviewNote(0, 64, 64, 255, false);
  while (!Clock.LimitReached())
    std::this_thread::yield();
  Handling.PlayPreviewNote(0, 64, 64, 10, false);
  // The second strike does not replace the first one's pending note-off; each strike keeps its
  // own.
  ASSERT_EQ(Handling.PendingNoteOffs().size(), 2u);
  Clock.SetLimit(1e9);
  WaitForTheScheduler();
  const auto All = Sent();
  ASSERT_EQ(All.size(), 6u);
  EXPECT_EQ(All[2].second, (TBytes{0x80, 64, 64})) << "the second strike ends the first first";
  EXPECT_EQ(All[3].second, (TBytes{0x90, 64, 64}));
  // This one belongs to the second strike, whose 10 periods run out long before the first one's
  // 255.
  EXPECT_EQ(All[4].second, (TBytes{0x80, 64, 64}));
  EXPECT_EQ(All[5].second, (TBytes{0x80, 64, 64}));
  EXPECT_DOUBLE_EQ(All[5].first, 254 * 7.8125) << "the instrument chooser's Test note";
}

TEST_F(MidiOutputHandlingTest, ADurationOfNothingEndsAtTheFirstPeriod)
{
  // A note ends one period before its duration, 128 giving 127 and 255 giving 254. For 0 that
  // subtraction would wrap around in sixteen bits, so it has to be caught.
  Handling.PlayPreviewNote(0, 60, 64, 0, false);
  WaitForTheScheduler();
  ASSERT_EQ(Sent().size(), 3u);
  EXPECT_DOUBLE_EQ(Sent()[2].first, 0) << "not 65,536 periods later";
}

TEST_F(MidiOutputHandlingTest, PreviewsWhileTheSchedulerEndsAreNeverLeftPending)
{
  // Durations of 0 to 2 periods let the scheduler run dry again and again while new notes arrive,
  // and the yield at every seventh varies how the two threads meet.
  for (int I = 0; I < 300; ++I) {
    Handling.PlayPreviewNote(0, static_cast<uint8_t>(I % 100), 64, static_cast<uint16_t>(I % 3),
                             false);
    if (I % 7 == 0)
      std::this_thread::yield();
  }
  WaitForTheScheduler();
  EXPECT_TRUE(Handling.PendingNoteOffs().empty());
  int On = 0;
  int Off = 0;
  // All previews use channel 0, so a note-on is exactly 0x90 and everything else counts as a
  // note-off.
  for (const auto &M : Sent())
    (M.second[0] == 0x90 ? On : Off) += 1;
  EXPECT_EQ(On, 300);
  EXPECT_EQ(Off, 600) << "each preview's own note-off and the scheduler's";
}

// The scheduler is held after it has decided to end while the next preview
// collects it: that preview must not wait for it under a lock it needs.
TEST_F(MidiOutputHandlingTest, APreviewCollectsAnEndingSchedulerWithoutFreezing)
{
  std::atomic<bool> Parked{false};
  std::atomic<bool> Release{false};
  Handling.OnSchedulerEnding = [&] {
    // Holds only the first scheduler; the one started for the second preview finds Parked set and
    // passes.
    if (Parked.exchange(true))
      return;
    while (!Release)
      std::this_thread::yield();
    // Long enough for the preview to be waiting for this thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  Handling.PlayPreviewNote(0, 60, 64, 1, false);
  while (!Parked)
    std::this_thread::yield();
  std::mutex Lock;
  std::condition_variable Done;
  bool Finished = false;
  // A deadlock would block the test's own thread, which then could not report it. This thread ends
  // the process after 20 seconds instead.
  std::thread Watchdog([&] {
    std::unique_lock<std::mutex> Guard(Lock);
    if (!Done.wait_for(Guard, std::chrono::seconds(20), [&] { return Finished; })) {
      std::fprintf(stderr, "the preview froze waiting for the ending scheduler\n");
      std::abort();
    }
  });
  // Has to come before the preview: that call waits for the held thread, so a release after it
  // would never be reached.
  Release = true;
  Handling.PlayPreviewNote(0, 62, 64, 1, false);
  {
    // Finished changes under the lock, so the change can't slip in between the watchdog's check
    // and its wait and be missed.
    std::lock_guard<std::mutex> Guard(Lock);
    Finished = true;
  }
  Done.notify_all();
  Watchdog.join();
  WaitForTheScheduler();
  EXPECT_TRUE(Handling.PendingNoteOffs().empty());
  ASSERT_EQ(Sent().size(), 6u);
  EXPECT_EQ(Sent()[5].second, (TBytes{0x80, 62, 64})) << "the second scheduler ends its note";
}

TEST_F(MidiOutputHandlingTest, TheIdleTimerClosesOnlyAnIdleOutput)
{
  bool Playing = true;
  Handling.IsPlaying = [&Playing] { return Playing; };
  // Stops the clock at 10 ms, long before the note's end at about 992 ms, so that its note-off is
  // still pending when the timer fires.
  Clock.SetLimit(10);
  Handling.PlayPreviewNote(0, 60, 64, 128, true);
  EXPECT_TRUE(Handling.Keyboard().Enabled());
  EXPECT_EQ(Handling.Keyboard().Interval(), 3000);
  // The timer turns itself off even when it leaves the output open.
  Handling.KeyboardTimer();
  EXPECT_TRUE(Handling.OutputOpen()) << "a note-off is still pending";
  EXPECT_FALSE(Handling.Keyboard().Enabled());
  Clock.SetLimit(1e9);
  WaitForTheScheduler();
  Handling.KeyboardTimer();
  EXPECT_TRUE(Handling.OutputOpen()) << "a view plays";
  Playing = false;
  Handling.KeyboardTimer();
  EXPECT_FALSE(Handling.OutputOpen());
  // The two calls that found the output busy must not have closed it.
  EXPECT_EQ(Sink->CloseCount(), 1);
}

TEST_F(MidiOutputHandlingTest, AnOutputThatCannotOpenSilencesPreviews)
{
  TMidiOutput Broken;
  Broken.SetDeviceID(0);
  Broken.SetSink(nullptr);
  // Open fails with an exception, which the preview has to absorb: it starts neither the scheduler
  // nor the idle timer and sends nothing.
  struct TFailing final : TMidiSink
  {
    void Open() override { throw Exception("no device"); }
    void Close() override {}
    void Send(const uint8_t *, size_t) override { ADD_FAILURE() << "sent while closed"; }
    void SetVolume(uint16_t, uint16_t) override {}
  };
  Broken.SetSink(std::make_shared<TFailing>());
  TNvMidiOutputHandling Silent(Broken, Input, Store, &Clock);
  Silent.PlayPreviewNote(0, 60, 64, 10, true);
  EXPECT_FALSE(Silent.OutputOpen());
  EXPECT_FALSE(Silent.NoteOffThreadRunning());
  EXPECT_FALSE(Silent.Keyboard().Enabled());
}

TEST_F(MidiOutputHandlingTest, TheVolumeGoesToTheOutputAndTheSettings)
{
  ASSERT_TRUE(Handling.OpenMidiOut());
  Handling.VolumeChange(40000);
  // The one volume goes into both 16-bit halves, one for each stereo channel. The suffix matters,
  // as 40000 << 16 does not fit a signed 32-bit int.
  EXPECT_EQ(Sink->Volume(), 40000u << 16 | 40000u);
  // The default of 65535 differs from the value set, so reading 40000 proves that it was stored.
  EXPECT_EQ(ReadRegInteger("Play", "Volume", 65535, Store), 40000);
}

TEST(VolumePress, SixStepsAcrossTheLowerPartOfTheBar)
{
  // A bar 120 wide has steps of 120 / 6 = 20, each worth 8800 above 30000. At 45 that is step 2,
  // or 47600; at 119 step 5 would give 74000, which is cut to 65535.
  EXPECT_EQ(TNvMidiOutputHandling::VolumePressPosition(0, 20, 120), 30000);
  EXPECT_EQ(TNvMidiOutputHandling::VolumePressPosition(45, 20, 120), 30000 + 2 * 8800);
  EXPECT_EQ(TNvMidiOutputHandling::VolumePressPosition(119, 20, 120), 65535) << "kept in range";
  // A press at height 16 lies above the part that reacts, so there is no position at all.
  EXPECT_EQ(TNvMidiOutputHandling::VolumePressPosition(50, 16, 120), std::nullopt);
  // 4 / 6 is 0 in whole numbers, so the step is taken as 1 and position 3 is step 3.
  EXPECT_EQ(TNvMidiOutputHandling::VolumePressPosition(3, 20, 4), 30000 + 3 * 8800)
      << "a bar narrower than six steps divides by nothing";
}

} // namespace
} // namespace nv
