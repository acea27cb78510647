// The MIDI output: raw bytes split into wire messages, what a device never
// gets (meta bytes, data bytes with the top bit), the serialised output with
// its device list, and the built-in synthesizer, which opens and renders
// also on a machine without a sound card.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi/MidiBytes.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/MidiSynth.h"
#include "support/TempDir.h"

namespace nv {
namespace {

using TBytes = std::vector<uint8_t>;

// Copies each reported message into its own vector, so that a whole split can be compared by value
// with the expected list.
std::vector<TBytes> Split(const TBytes &Raw)
{
  std::vector<TBytes> Messages;
  ForEachMidiMessage(Raw.data(), Raw.size(), [&](const uint8_t *Bytes, size_t Length) {
    Messages.emplace_back(Bytes, Bytes + Length);
  });
  return Messages;
}

// One row of the table below. Name becomes part of the test's name, so it must be unique and made
// of letters and digits.
struct SplitCase
{
  const char *Name;
  TBytes Raw;
  std::vector<TBytes> Expected;
};

class MidiSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(MidiSplit, GivesTheCompleteWireMessages)
{
  EXPECT_EQ(Split(GetParam().Raw), GetParam().Expected);
}

// Some rows traced: in RunningStatus the pair 62, 100 has no status byte and comes out with 0x90
// put in front. In MetaSkippedWithItsBytes the length 3 covers 07 A1 20, so A1 is not taken for a
// status although its top bit is set. In LoneFFBeforeAMessage 0xB0 cannot be a meta type, so only
// the 0xFF is lost. 0xF8 leaves the running status alone, so 61, 2 still becomes a note, while
// after 0xF3 the same two bytes are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, MidiSplit,
    ::testing::Values(
        SplitCase{"ProgramChange", {0xC5, 0x10}, {{0xC5, 0x10}}},
        SplitCase{"RunningStatus", {0x90, 60, 100, 62, 100}, {{0x90, 60, 100}, {0x90, 62, 100}}},
        SplitCase{"SysexWhole",
                  {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
                  {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}},
        SplitCase{"UnterminatedSysexDropped", {0xF0, 0x43, 0x10, 0x90, 60, 1}, {{0x90, 60, 1}}},
        SplitCase{"EndOfTrackNeverSent", {0xFF, 0x2F, 0x00}, {}},
        SplitCase{"MetaSkippedWithItsBytes",
                  {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x80, 60, 0},
                  {{0x80, 60, 0}}},
        SplitCase{"MetaLengthBeyondTheBuffer", {0xFF, 0x01, 0x7F, 0x41}, {}},
        SplitCase{"LoneFFBeforeAMessage", {0xFF, 0xB0, 7, 100}, {{0xB0, 7, 100}}},
        SplitCase{"CutShortDropped", {0x90, 60}, {}},
        SplitCase{"InterruptedByStatus", {0xB0, 7, 0x91, 61, 90}, {{0x91, 61, 90}}},
        SplitCase{"DataWithoutStatusDropped", {60, 100, 0xC0, 1}, {{0xC0, 1}}},
        SplitCase{"RealTimeKeepsRunningStatus",
                  {0x90, 60, 1, 0xF8, 61, 2},
                  {{0x90, 60, 1}, {0xF8}, {0x90, 61, 2}}},
        SplitCase{"SystemCommonClearsRunningStatus",
                  {0x90, 60, 1, 0xF3, 5, 61, 2},
                  {{0x90, 60, 1}, {0xF3, 5}}},
        SplitCase{"StrayEndOfExclusive", {0xF7, 0xF4, 0xC1, 3}, {{0xC1, 3}}}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(MidiShortMessage, KeepsItsLengthAndClampsDataBytes)
{
  const TMidiShortMessage Note = MakeShortMessage(0x90, 200, 130);
  EXPECT_EQ(Note.Length, 3u);
  EXPECT_EQ(Note.Bytes[1], 127);
  EXPECT_EQ(Note.Bytes[2], 127);
  // A program change carries one data byte, so the 99 is left out.
  EXPECT_EQ(MakeShortMessage(0xC3, 5, 99).Length, 2u);
  EXPECT_EQ(MakeShortMessage(0xFF, 0x2F, 0).Length, 0u) << "end of track is no wire message";
  // 0x40 has no top bit and so is no status byte. 0xF0 in the next check starts a message without
  // a fixed length, which a short message cannot hold.
  EXPECT_EQ(MakeShortMessage(0x40, 1, 2).Length, 0u);
  EXPECT_EQ(MakeShortMessage(0xF0, 1, 2).Length, 0u);
}

// Gives each test a closed output that writes to a recording sink. Members are destroyed in
// reverse order, Output first, so the sink and the time it reads outlive the output.
class MidiOutputTest : public ::testing::Test
{
protected:
  MidiOutputTest() { Output.SetSink(Sink); }

  // Drops the time stamps and keeps the bytes, in the order the sink recorded them.
  std::vector<TBytes> Sent() const
  {
    std::vector<TBytes> Bytes;
    for (const TRecordedMidiMessage &M : Sink->Messages())
      Bytes.push_back(M.Bytes);
    return Bytes;
  }

  double Now = 0;
  // The clock reads Now whenever it is called, so a test moves time just by assigning to Now.
  std::shared_ptr<TRecordingMidiSink> Sink =
      std::make_shared<TRecordingMidiSink>([this] { return Now; });
  TMidiOutput Output;
};

TEST_F(MidiOutputTest, SendsOnlyWhileOpenAndKeepsTheVolumeForTheNextOpen)
{
  // Sent before the open, so it must not appear in the record: the list below has this note once,
  // from the call after the open.
  Output.PutShort(0x90, 60, 100);
  Output.SetVolume(30000, 40000);
  ASSERT_TRUE(Output.Open());
  EXPECT_EQ(Output.Error(), 0);
  EXPECT_TRUE(Output.Open()) << "an open output stays open";
  EXPECT_EQ(Sink->OpenCount(), 1);
  // The first volume fills the upper 16 bits and the second the lower. The shift binds tighter
  // than the bitwise or.
  EXPECT_EQ(Sink->Volume(), 30000u << 16 | 40000u);
  Now = 12.5;
  Output.PutShort(0x90, 60, 100);
  // An end of track sits between two valid messages; it has to vanish without taking the
  // controller message after it along.
  const uint8_t Long[] = {0xC0, 5, 0xFF, 0x2F, 0x00, 0xB0, 7, 90};
  Output.PutLong(Long, sizeof Long);
  Output.PutShort(0xFF, 0x2F, 0);
  Output.Close();
  Output.PutShort(0x80, 60, 0);
  // The last two entries come from Close: controller 123 (all notes off) and 64 (sustain pedal) at
  // zero. All messages sent were on channel 0, so there is one such pair.
  EXPECT_EQ(Sent(), (std::vector<TBytes>{
                        {0x90, 60, 100}, {0xC0, 5}, {0xB0, 7, 90}, {0xB0, 123, 0}, {0xB0, 64, 0}}));
  EXPECT_DOUBLE_EQ(Sink->Messages()[0].TimeMs, 12.5);
  EXPECT_EQ(Sink->CloseCount(), 1);
}

// An external device may still hold its sustain pedal when playing stops.
TEST_F(MidiOutputTest, AClosePutsEveryUsedChannelsNotesAndPedalOff)
{
  ASSERT_TRUE(Output.Open());
  Output.PutShort(0x92, 60, 100);
  Output.PutShort(0xB2, 64, 127);
  // Holds three messages: two on channel 5 and a system exclusive one, whose status byte names no
  // channel.
  const uint8_t Long[] = {0xC5, 10, 0x95, 62, 70, 0xF0, 0x7D, 1, 0xF7};
  Output.PutLong(Long, sizeof Long);
  Output.Close();
  const std::vector<TBytes> All = Sent();
  // Two short messages and three from the buffer make five, then two resets for each of channels 2
  // and 5 make nine. The assertion also guards the begin() + 5 below.
  ASSERT_EQ(All.size(), 9u); // five messages, then the resets
  EXPECT_EQ((std::vector<TBytes>(All.begin() + 5, All.end())),
            (std::vector<TBytes>{{0xB2, 123, 0}, {0xB2, 64, 0}, {0xB5, 123, 0}, {0xB5, 64, 0}}))
      << "the channels used, and a system message uses none";
  // The list of used channels must not survive a close, or this second round would send the resets
  // for 2 and 5 again.
  Sink->Clear();
  ASSERT_TRUE(Output.Open());
  Output.Close();
  EXPECT_TRUE(Sent().empty()) << "an open with nothing sent resets nothing";
}

TEST_F(MidiOutputTest, MessagesOfSeveralThreadsNeverInterleave)
{
  ASSERT_TRUE(Output.Open());
  std::vector<std::thread> Senders;
  for (int T = 0; T < 4; ++T)
    Senders.emplace_back([this, T] {
      // The thread number is a data byte here and the channel below; 0 to 3 is valid for both.
      const uint8_t Sysex[] = {0xF0, 0x7D, static_cast<uint8_t>(T), 1, 2, 3, 0xF7};
      for (int I = 0; I < 200; ++I) {
        Output.PutLong(Sysex, sizeof Sysex);
        Output.PutShort(static_cast<uint8_t>(0x90 | T), 60, 1);
      }
    });
  // All threads are joined before the record is read, so nothing is still being added to it.
  for (std::thread &Sender : Senders)
    Sender.join();
  const std::vector<TBytes> Messages = Sent();
  // 4 threads times 200 rounds times 2 messages. The output is still open, so no resets from a
  // close are counted.
  ASSERT_EQ(Messages.size(), 1600u);
  // Checks that each message is whole. The order in which the threads take turns is left open.
  for (const TBytes &M : Messages)
    EXPECT_TRUE(M.size() == 3 || (M.size() == 7 && M.front() == 0xF0 && M.back() == 0xF7));
}

TEST(MidiDevices, TheSynthesizerComesFirstAndABadIndexRaises)
{
  TMidiOutput Output;
  const int Count = Output.NumDevs();
  ASSERT_GE(Count, 1);
  Output.SetDeviceID(0);
  EXPECT_EQ(Output.ProductName(), TMidiOutput::SynthesizerName);
  // Valid indices run from 0 to Count - 1, so Count is the first one too high. After both refusals
  // the earlier choice, 0, must still stand.
  EXPECT_THROW(Output.SetDeviceID(Count), Exception);
  EXPECT_THROW(Output.SetDeviceID(-1), Exception);
  EXPECT_EQ(Output.DeviceID(), 0);
  TMidiInput Input;
  // This holds without any input device too: the count is then 0, and index 0 is already out of
  // range.
  EXPECT_THROW(Input.SetDeviceID(Input.NumDevs()), Exception);
}

// The program never refuses to play for want of a sound card: the built-in
// synthesizer opens without one and takes every message.
TEST(MidiSynthesizer, OpensWithOrWithoutASoundCard)
{
  if (DefaultSoundFontPath().empty())
    GTEST_SKIP() << "no General MIDI SoundFont installed";
  TMidiOutput Output;
  Output.SetDeviceID(0);
  ASSERT_TRUE(Output.Open()) << Output.ErrorText();
  Output.PutShort(0xC0, 0, 0);
  Output.PutShort(0x90, 60, 100);
  const uint8_t Tuning[] = {0xF0, 0x7F, 0x7F, 0x08, 0x02, 0, 1, 60, 0x3C, 0, 0, 0xF7};
  // System exclusive data has to go through PutLong, as a short message starting with 0xF0 has
  // length 0.
  Output.PutLong(Tuning, sizeof Tuning);
  Output.SetVolume(20000, 20000);
  Output.PutShort(0x80, 60, 0);
  Output.Close();
  EXPECT_TRUE(Output.Open()) << "opens again after a close";
}

TEST(MidiSynthesizer, AMissingSoundFontFailsTheOpenWithItsReason)
{
  // Creating the sink with a bad path must succeed, since this line is outside the expected throw;
  // the failure belongs to Open.
  const std::unique_ptr<TMidiSink> Sink = NewSynthMidiSink("/nonexistent/none.sf2");
  EXPECT_THROW(Sink->Open(), Exception);
}

TEST(MidiSynthesizer, RendersTimedMessagesIntoAWaveFile)
{
  const std::string SoundFont = DefaultSoundFontPath();
  if (SoundFont.empty())
    GTEST_SKIP() << "no General MIDI SoundFont installed";
  test::TempDir Dir;
  const std::string Path = Dir / "out.wav";
  {
    // The inner block destroys the renderer before the file is read back, while the temporary
    // directory is still there.
    const std::unique_ptr<TSynthRenderer> Renderer = NewSynthRenderer(SoundFont, Path);
    const uint8_t On[] = {0x90, 60, 100};
    const uint8_t Off[] = {0x80, 60, 0};
    // The first argument is the time in milliseconds: the note sounds from 100 to 600, and
    // rendering runs on to 1000, one second or 44100 frames.
    Renderer->Send(100, On, 3);
    Renderer->Send(600, Off, 3);
    Renderer->RenderTo(1000);
    Renderer->Finish();
    EXPECT_EQ(Renderer->Frames(), 44100u);
    EXPECT_GT(Renderer->Peak(), 1000) << "the note is heard";
  }
  std::ifstream In(Path, std::ios::binary);
  std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // A 44 byte header, then four bytes a frame for two 16 bit channels: 176444 bytes in all.
  ASSERT_EQ(Bytes.size(), 44u + 44100u * 4u);
  EXPECT_EQ(std::string(Bytes.data(), 4), "RIFF");
  EXPECT_EQ(std::string(Bytes.data() + 8, 4), "WAVE");
  // The first 100 ms are silent but for the dither, the note follows.
  int EarlyPeak = 0;
  // 4000 frames last about 91 ms, so the scan stops short of the note at 100 ms. Steps of two
  // bytes visit both channels. Samples are stored low byte first, and the casts to uint8_t keep a
  // negative char from spreading its sign: FE FF gives 0xFFFE, which is -2 as int16_t and counts
  // as 2.
  for (size_t I = 44; I < 44 + 4 * 4000; I += 2)
    EarlyPeak = std::max(
        EarlyPeak, std::abs(int{static_cast<int16_t>(static_cast<uint8_t>(Bytes[I]) |
                                                     static_cast<uint8_t>(Bytes[I + 1]) << 8)}));
  EXPECT_LT(EarlyPeak, 8);
}

} // namespace
} // namespace nv
