// The dialogs' test playback: the program's test piece played to a recording
// output on a virtual clock, to its end and stopped early.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "app/main/ProgramFiles.h"
#include "app/settings/TestPlayback.h"
#include "model/score/NvScore.h"
#include "platform/gui/Application.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/MidiSink.h"
#include "playback/NvPlayClock.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "view/NvWindow.h"

namespace nv {
namespace {

// Runs the test playback into a recording sink instead of a device, so the messages sent can be
// examined afterwards. The two callbacks given to Test open and close Output and count it, which
// shows that each run opens the output itself and gives it back. A run begins with Start and ends
// either when Poll returns true, once, or by Stop, after which Poll stays false. One test puts
// playback on the virtual clock, which also stamps the recorded messages; the others leave it on
// the system clock.
class TestPlaybackTest : public testing::Test
{
protected:
  // The order of these members matters: Test refers to Output and to the counters, and the sink
  // reads Clock, so Test is built last of them and destroyed first.
  TNvVirtualPlayClock Clock;
  std::shared_ptr<TRecordingMidiSink> Sink =
      std::make_shared<TRecordingMidiSink>([this] { return Clock.NowMs(); });
  TMidiOutput Output{nullptr};
  int Opens = 0;
  int Closes = 0;
  TTestPlayback Test{Output,
                     [this] {
                       ++Opens;
                       return Output.Open();
                     },
                     [this] {
                       ++Closes;
                       Output.Close();
                     }};
  const std::string File = ProgramFilePath(test::ProgramDir(), "Templates\\test.mid");

  void SetUp() override
  {
    Application();
    Output.SetSink(Sink);
  }

  // The dialog's timer, until the run is over.
  bool PollUntilEnded()
  {
    // The limit is in real time, so a run that never ends fails the test instead of hanging it.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < Deadline) {
      if (Test.Poll())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
};

TEST_F(TestPlaybackTest, PlaysTheTestPieceToItsEndThenClosesTheOutput)
{
  Test.SetPlayClock(&Clock);
  TNvScore *Score = nullptr;
  // The second run shows that the loaded score is kept and that the closed output is opened again.
  for (int Run = 0; Run < 2; ++Run) {
    // The sink keeps the messages of both runs, so each run is examined from the count it started
    // with.
    const size_t Before = Sink->Messages().size();
    Test.Start(File);
    if (Run == 0)
      Score = Test.Score();
    EXPECT_TRUE(Test.Running());
    ASSERT_TRUE(PollUntilEnded()) << "run " << Run;
    EXPECT_FALSE(Test.Running());
    EXPECT_FALSE(Test.Poll()) << "told once";
    EXPECT_EQ(Test.Score(), Score) << "the file is read once";
    EXPECT_EQ(Closes, Run + 1);
    EXPECT_FALSE(Output.IsOpen());

    std::set<int> Channels, Programs;
    int NoteOns = 0;
    const auto Messages = Sink->Messages();
    for (size_t I = Before; I < Messages.size(); ++I) {
      const auto &Bytes = Messages[I].Bytes;
      ASSERT_FALSE(Bytes.empty());
      EXPECT_NE(Bytes[0], 0xFF) << "no end-of-track or reset reaches the device";
      // The high half of the status byte is the kind of message and the low half the channel: 0x99
      // is a note-on for channel 9. A note-on with velocity 0 means note-off in MIDI, so it is not
      // counted.
      if ((Bytes[0] & 0xF0) == 0x90 && Bytes.size() > 2 && Bytes[2] > 0) {
        ++NoteOns;
        Channels.insert(Bytes[0] & 0x0F);
      }
      // A program change carries a single data byte, the program number.
      if ((Bytes[0] & 0xF0) == 0xC0 && Bytes.size() > 1)
        Programs.insert(Bytes[1]);
    }
    EXPECT_GT(NoteOns, 40);
    // Channels count from 0 here, so 9 is General MIDI's percussion channel 10.
    EXPECT_EQ(Channels, (std::set<int>{0, 1, 2, 9}));
    EXPECT_TRUE(Programs.count(48) && Programs.count(32)) << "strings and bass";
  }
  EXPECT_EQ(Opens, 2) << "opened on demand by each run";
}

TEST_F(TestPlaybackTest, StopEndsTheRunAtOnce)
{
  Test.Start(File); // the system clock: eight seconds of music
  // Lets the music get under way, so that Stop interrupts a run in progress.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(Test.Running());
  const auto Before = std::chrono::steady_clock::now();
  Test.Stop();
  // One second is far less than the piece has left, so waiting for its end would fail this check.
  EXPECT_LT(std::chrono::steady_clock::now() - Before, std::chrono::milliseconds(1000));
  EXPECT_FALSE(Test.Running());
  EXPECT_FALSE(Test.View()->Playing());
  EXPECT_EQ(Closes, 1);
  // A stopped run is not reported as ended, so the dialog's timer hears nothing more of it.
  EXPECT_FALSE(Test.Poll());
}

TEST_F(TestPlaybackTest, AnUnreadableFileLeavesNothingBehind)
{
  test::TempDir Dir;
  const std::string Bad = Dir / "test.mid";
  // The unnamed stream is closed at the end of this statement, so the text is on disk before Start
  // reads it. It has a MIDI file's opening mark but no valid header after it.
  std::ofstream(Bad) << "MThd nothing";
  EXPECT_ANY_THROW(Test.Start(Bad));
  EXPECT_EQ(Test.Score(), nullptr);
  EXPECT_FALSE(Test.Running());
  EXPECT_ANY_THROW(Test.Start(Dir / "missing.mid"));
  // The same object must still play after two failed starts.
  Test.Start(File);
  EXPECT_NE(Test.Score(), nullptr);
  Test.Stop();
}

} // namespace
} // namespace nv
