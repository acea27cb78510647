// nvtool perform on real files: the notes come in order at the times that
// the play order and the column time mapping give them, and --wav writes a
// sounding WAV file of the piece's length plus its release; on a written
// document with embedded sounds, the sounds start at their notes' times and
// the WAV file holds them there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "model/items/NvNotes.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "nvtool/Commands.h"
#include "platform/midi/MidiSynth.h"
#include "playback/NvPlayOrder.h"
#include "playback/NvPlayTime.h"
#include "support/DocumentWriter.h"
#include "support/MidiFileWriter.h"
#include "support/PageItemWriters.h"
#include "support/SoundClips.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace nv::tool {
namespace {

// Checks the perform command by calling RunPerform in the test process and parsing its JSON lines
// into a TPerformance. The times are compared with a second source: the play order of the same
// file loaded in the test, or the ticks the test itself wrote into a MIDI file. For WAV output the
// parsed times are turned into frame positions and the samples there are examined. Tests on
// PerformCommandTest need the shared corpus and are skipped without it, the others write their own
// input, and those that make a WAV file also need a SoundFont.
struct TStrike
{
  double TimeMs;
  int Key;
};

struct TSoundStart
{
  double TimeMs;
  int Sound;
  double FromMs;
};

struct TPerformance
{
  std::vector<TStrike> Strikes;  // note-ons, in the order printed
  std::vector<TStrike> Releases; // note-offs
  std::vector<TSoundStart> Sounds;
  std::vector<double> SoundStops;
  // Stays -1 when the output has no endMs line, so a comparison with the real end fails.
  double EndMs = -1;
  int Lines = 0;
};

TPerformance ParsePerformance(const std::string &Text)
{
  // Each pattern has to match a whole line, so the order in which they are tried does not matter.
  // They are static because building a regex is costly and the parser runs many times.
  static const std::regex Message(R"(\{"t": ([0-9.e+-]+), "bytes": \[([0-9, ]*)\]\})");
  static const std::regex End(R"(\{"endMs": ([0-9.e+-]+)\})");
  static const std::regex Sound(
      R"(\{"t": ([0-9.e+-]+), "sound": ([0-9]+), "fromMs": ([0-9.e+-]+)\})");
  static const std::regex SoundStop(R"(\{"t": ([0-9.e+-]+), "soundStop": ([0-9]+)\})");
  TPerformance P;
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);) {
    std::smatch M;
    if (std::regex_match(Line, M, Message)) {
      ++P.Lines;
      std::vector<int> Bytes;
      std::istringstream B(M[2].str());
      for (std::string Byte; std::getline(B, Byte, ',');)
        Bytes.push_back(std::stoi(Byte));
      // The upper four bits of the first byte give the kind of message and the lower four the
      // channel, which is dropped: 0x93 counts as 0x90. By the MIDI convention a note-on with
      // velocity 0 is a release, so it goes to the second branch together with 0x80. Other
      // messages are parsed but add no strike or release.
      if (Bytes.size() == 3 && (Bytes[0] & 0xF0) == 0x90 && Bytes[2] > 0)
        P.Strikes.push_back({std::stod(M[1].str()), Bytes[1]});
      else if (Bytes.size() == 3 && ((Bytes[0] & 0xF0) == 0x80 || (Bytes[0] & 0xF0) == 0x90))
        P.Releases.push_back({std::stod(M[1].str()), Bytes[1]});
    } else if (std::regex_match(Line, M, End)) {
      P.EndMs = std::stod(M[1].str());
    } else if (std::regex_match(Line, M, Sound)) {
      P.Sounds.push_back({std::stod(M[1].str()), std::stoi(M[2].str()), std::stod(M[3].str())});
    } else if (std::regex_match(Line, M, SoundStop)) {
      P.SoundStops.push_back(std::stod(M[1].str()));
    } else {
      // An unknown line fails the test but does not stop the parsing, so the other lines are still
      // collected.
      ADD_FAILURE() << "not a line of the performance: " << Line;
    }
  }
  return P;
}

// The strikes the first piece's play order calls for: each sounded note of
// each entry's column at the entry's start plus the column's time at the
// note's tick.
std::vector<TStrike> ExpectedStrikes(const TNvScore &Score)
{
  std::vector<TStrike> Strikes;
  const TNvPiece &Piece = *Score.GetPiece(0);
  const TNvPlayOrder &Order = Piece.PlayOrder;
  // Only the first InUse entries count. A column named by several entries is walked once for each,
  // with that entry's StartTime, which is how a repeated measure yields its notes again at later
  // times.
  for (int E = 0; E < Order.InUse; ++E) {
    const TNvPlayEntry &Entry = Order.Entries[static_cast<size_t>(E)];
    const TNvCalcColumn *Column = BuiltColumn(Piece, Entry.Column);
    for (const TNvTimeSlot &Slot : Column->TimeSlots) {
      const auto *Note = Slot.Item && Slot.Item->ItemType() == itNote
                             ? dynamic_cast<const TNvNote *>(Slot.Item)
                             : nullptr;
      // A tie continuation only prolongs a note that was already struck, so it must not be
      // expected as a strike of its own.
      if (Note && Slot.Value > 0 && !(Note->PlayFlags & kTieContinuation) &&
          Note->HeadKind() != 2 && Note->HeadKind() != 4)
        Strikes.push_back({Entry.StartTime + ColumnTimeAt(*Column, Slot.Tick), Note->Play.Key});
    }
  }
  return Strikes;
}

// Takes copies, because both lists are sorted here and the callers keep theirs in printed order.
void ExpectSameStrikes(std::vector<TStrike> Got, std::vector<TStrike> Want)
{
  // Times within 0.001 ms count as equal and are then ordered by key, so a chord matches in
  // whatever order its notes are printed: keys 64 and 60, both at 500 ms, come out as 60, 64 in
  // both lists.
  const auto Order = [](const TStrike &A, const TStrike &B) {
    return A.TimeMs < B.TimeMs - 1e-3 || (std::abs(A.TimeMs - B.TimeMs) <= 1e-3 && A.Key < B.Key);
  };
  // Has to run before the sort, which would hide a wrong order. Keys are left out because notes
  // struck together may be printed in any order.
  EXPECT_TRUE(std::is_sorted(Got.begin(), Got.end(), [](const TStrike &A, const TStrike &B) {
    return A.TimeMs < B.TimeMs - 1e-3;
  })) << "printed in the order they sound";
  std::sort(Got.begin(), Got.end(), Order);
  std::sort(Want.begin(), Want.end(), Order);
  // Stops here when the counts differ, because the loop uses the indexes of one list for both.
  ASSERT_EQ(Got.size(), Want.size());
  for (size_t I = 0; I < Got.size(); ++I) {
    EXPECT_NEAR(Got[I].TimeMs, Want[I].TimeMs, 0.01) << I;
    EXPECT_EQ(Got[I].Key, Want[I].Key) << I;
  }
}

class PerformCommandTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A skip in SetUp also keeps the test body from running, so the bodies can build corpus paths
    // without checking.
    if (test::CorpusDir().empty())
      GTEST_SKIP() << "the shared corpus is not here";
  }
  std::string Corpus(const std::string &Name) const { return test::CorpusDir() + "/" + Name; }

  // Runs the command; answers its output.
  std::string Perform(const TToolArgs &Args)
  {
    std::ostringstream Out;
    std::ostringstream Err;
    EXPECT_EQ(RunPerform(Args, Out, Err), kExitOk) << Err.str();
    return Out.str();
  }
};

TEST_F(PerformCommandTest, TheMidiScalePlaysItsNotesInOrderAtTheirTimes)
{
  const std::string File = Corpus("midi/test-c-major-scale.mid");
  const TPerformance P = ParsePerformance(Perform({File}));
  std::vector<int> Keys;
  for (const TStrike &S : P.Strikes)
    Keys.push_back(S.Key);
  // These keys are written out by hand, so they hold even if the command and the play order should
  // both go wrong in the same way.
  EXPECT_EQ(Keys, (std::vector<int>{60, 62, 64, 65, 67, 69, 71, 72}));
  TNvScore Score;
  LoadDocument(Score, File);
  ExpectSameStrikes(P.Strikes, ExpectedStrikes(Score));
  EXPECT_DOUBLE_EQ(P.EndMs, Score.GetPiece(0)->PlayOrder.EndTime);
}

TEST_F(PerformCommandTest, MusicXmlFilesPlayTheirPlayOrder)
{
  for (const char *Name :
       {"musicxml-suite/45b-RepeatWithAlternatives.xml", "musicxml-suite/01a-Pitches-Pitches.xml",
        "musicxml-suite/33b-Spanners-Tie.xml"}) {
    SCOPED_TRACE(Name);
    const std::string File = Corpus(Name);
    const TPerformance P = ParsePerformance(Perform({File}));
    // Without this, a file that gives no notes on either side would pass the comparison below.
    ASSERT_FALSE(P.Strikes.empty());
    TNvScore Score;
    LoadDocument(Score, File);
    ExpectSameStrikes(P.Strikes, ExpectedStrikes(Score));
  }
}

TEST_F(PerformCommandTest, SecondsEndThePerformanceThere)
{
  const TPerformance P =
      ParsePerformance(Perform({Corpus("midi/test-c-major-scale.mid"), "--seconds", "2"}));
  // The end is the requested 2 s and not the end of the piece, and of the scale's eight notes only
  // the four struck before it remain.
  EXPECT_DOUBLE_EQ(P.EndMs, 2000);
  EXPECT_EQ(P.Strikes.size(), 4u);
}

TEST_F(PerformCommandTest, TheWaveFileSoundsForThePieceAndItsRelease)
{
  if (DefaultSoundFontPath().empty())
    GTEST_SKIP() << "no General MIDI SoundFont installed";
  test::TempDir Dir;
  const std::string Wave = Dir / "scale.wav";
  const TPerformance P =
      ParsePerformance(Perform({Corpus("midi/test-c-major-scale.mid"), "--wav", Wave}));
  std::ifstream In(Wave, std::ios::binary);
  std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // A frame is 4 bytes, two channels of 16 bits, after a head of 44 bytes. The expected count is
  // the performance plus 1000 ms of release at 44.1 frames per millisecond: an end at 4000 ms
  // would give 5000 * 44.1 = 220500 frames.
  const size_t Frames = (Bytes.size() - 44) / 4;
  EXPECT_EQ(Frames, static_cast<size_t>((P.EndMs + 1000) * 44.1));
  int Peak = 0;
  // Samples are stored low byte first. The casts to uint8_t matter because char may be signed: a
  // low byte of 0xFF would otherwise extend its sign over the high byte. Widening to int before
  // std::abs keeps -32768 in range.
  for (size_t I = 44; I + 1 < Bytes.size(); I += 2)
    Peak = std::max(Peak,
                    std::abs(int{static_cast<int16_t>(static_cast<uint8_t>(Bytes[I]) |
                                                      static_cast<uint8_t>(Bytes[I + 1]) << 8)}));
  EXPECT_GT(Peak, 1000);
}

TEST(PerformMidi, AHeldNoteSoundsOnceForAsLongAsItWasPlayed)
{
  // At 120 beats a minute, 128 ticks a quarter (a tick is 3.9 ms): notes
  // played a little off the grid and held long enough to be written as
  // tied pieces, each struck once and released where it was released.
  struct THeld
  {
    int Key;
    uint32_t Start, Length;
    const char *What;
  };
  // With quarters of 128 ticks and bars of 512, 251 is 5 before the grid point 256, and that note
  // ends at 763, beyond the bar line at 512. The length 320 is a half of 256 plus an eighth of 64.
  // The keys differ so that the strikes and releases of each note can be picked out by key.
  const THeld Held[] = {
      {60, 251, 512, "5 ticks early, held over the bar line"},
      {64, 1019, 700, "5 ticks before the bar line, held over the next"},
      {67, 2171, 320, "5 ticks early, a half tied to an eighth"},
      {71, 2565, 600, "5 ticks late, held over the bar line"},
  };
  test::MidiTrack Track;
  for (const THeld &H : Held)
    Track.Note(H.Start, H.Length, H.Key);
  test::TempDir Dir;
  const std::string File = Dir / "held.mid";
  const test::MidiBytes Bytes = test::MidiFile(0, 128, {Track});
  std::ofstream(File, std::ios::binary)
      .write(reinterpret_cast<const char *>(Bytes.data()),
             static_cast<std::streamsize>(Bytes.size()));
  std::ostringstream Out;
  std::ostringstream Err;
  ASSERT_EQ(RunPerform({File}, Out, Err), kExitOk) << Err.str();
  const TPerformance P = ParsePerformance(Out.str());
  constexpr double kTickMs = 500.0 / 128;
  for (const THeld &H : Held) {
    SCOPED_TRACE(H.What);
    std::vector<double> On, Off;
    for (const TStrike &S : P.Strikes)
      if (S.Key == H.Key)
        On.push_back(S.TimeMs);
    for (const TStrike &S : P.Releases)
      if (S.Key == H.Key)
        Off.push_back(S.TimeMs);
    ASSERT_EQ(On.size(), 1u);
    ASSERT_EQ(Off.size(), 1u);
    // The first note is due at 251 * 3.90625 = 980.5 ms, while its grid point lies at 1000 ms, so
    // a tolerance of 1 ms tells the played time from the rounded one. Its release is due at tick
    // 763, or 2980.5 ms.
    EXPECT_NEAR(On[0], H.Start * kTickMs, 1);
    EXPECT_NEAR(Off[0], (H.Start + H.Length) * kTickMs, 1);
  }
}

// The 16-bit samples of a WAV file that the renderer wrote (44-byte head).
std::vector<int16_t> WaveSamples(const std::string &Path)
{
  std::ifstream In(Path, std::ios::binary);
  std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  std::vector<int16_t> Samples;
  for (size_t I = 44; I + 1 < Bytes.size(); I += 2)
    Samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(Bytes[I]) |
                                           static_cast<uint8_t>(Bytes[I + 1]) << 8));
  return Samples;
}

TEST(PerformSounds, EmbeddedSoundsStartAtTheirTimesAndAreMixedIntoTheWaveFile)
{
  if (DefaultSoundFontPath().empty())
    GTEST_SKIP() << "no General MIDI SoundFont installed";
  // Two measures of quarter notes; quiet sines, so that nothing clips: a
  // WAV clip of 1 s at beat 2 of measure 1 and a Windows Media clip of
  // 1.5 s at measure 2, in the columns.
  test::TDocumentRecord Plain = test::GeneratedDocument(1, 2);
  // A copy of the plain document, so that the two performances have the same notes and differ only
  // in the clips added below.
  test::TDocumentRecord WithSounds = Plain;
  const std::vector<float> Quiet = test::Sine(1.0, 44100, 2, 1000, 0.2f);
  test::TSoundRecord Wave;
  Wave.Block.U8(0, 0).U16(2, 128);
  Wave.Audio = EncodeWave(Quiet, 44100, 2);
  test::TSoundRecord Media;
  Media.Block.U8(0, 2).U16(2, 0);
  Media.Audio = EncodeWindowsMedia(test::Sine(1.5, 44100, 2, 700, 0.2f), 44100, 2);
  std::vector<test::TColumnRecord> &Columns = WithSounds.Pieces[0].Columns;
  Columns[0].Items.push_back(test::PageItemEntry(221, 2, Wave, test::WriteSoundRecord));
  Columns[1].Items.push_back(test::PageItemEntry(221, 2, Media, test::WriteSoundRecord));

  test::TempDir Dir;
  const auto Perform = [&](const test::TDocumentRecord &Document, const std::string &Name) {
    const std::string File = Dir / (Name + ".sfd");
    const std::vector<uint8_t> Bytes = test::WriteDocument(Document);
    std::ofstream(File, std::ios::binary)
        .write(reinterpret_cast<const char *>(Bytes.data()), static_cast<long>(Bytes.size()));
    std::ostringstream Out;
    std::ostringstream Err;
    EXPECT_EQ(RunPerform({File, "--wav", Dir / (Name + ".wav")}, Out, Err), kExitOk) << Err.str();
    return ParsePerformance(Out.str());
  };
  const TPerformance Without = Perform(Plain, "plain");
  const TPerformance P = Perform(WithSounds, "sounds");
  // Stops the test when there are fewer strikes or sounds than the indexes below need.
  ASSERT_EQ(P.Strikes.size(), 7u);
  ASSERT_EQ(P.Sounds.size(), 2u);
  EXPECT_DOUBLE_EQ(P.Sounds[0].TimeMs, P.Strikes[1].TimeMs) << "with the note at beat 2";
  EXPECT_DOUBLE_EQ(P.Sounds[1].TimeMs, P.Strikes[4].TimeMs) << "with the note of measure 2";
  EXPECT_EQ(P.Sounds[0].FromMs, 0);
  EXPECT_NE(P.Sounds[0].Sound, P.Sounds[1].Sound);
  // Both stops come at the end of the performance, although the clips last only 1 s and 1.5 s.
  EXPECT_EQ(P.SoundStops, (std::vector<double>{P.EndMs, P.EndMs})) << "stopped at the end";

  // The two files differ by the clips alone, each at its time.
  const std::vector<int16_t> A = WaveSamples(Dir / "plain.wav");
  const std::vector<int16_t> B = WaveSamples(Dir / "sounds.wav");
  ASSERT_EQ(A.size(), B.size());
  std::vector<int16_t> Clips(A.size());
  // Subtracting the plain rendering removes the notes, which are the same in both files, and
  // leaves the clips. This works only while the mix does not clip, which is why the sines are
  // quiet.
  for (size_t I = 0; I < A.size(); ++I)
    Clips[I] = static_cast<int16_t>(B[I] - A[I]);
  // The small addend keeps a time that falls on a whole frame, such as 500 ms on frame 22050, from
  // dropping to the frame before through floating-point rounding.
  const auto FrameAt = [](double Ms) { return static_cast<size_t>(std::floor(Ms * 44.1 + 1e-6)); };
  const size_t WaveAt = FrameAt(P.Sounds[0].TimeMs);
  const size_t MediaAt = FrameAt(P.Sounds[1].TimeMs);
  // The left channel has to be exactly silent up to the frame where the first clip begins, so a
  // clip that starts early is noticed.
  EXPECT_EQ(test::LeftRms(Clips, 0, WaveAt), 0);
  // Samples are interleaved, so the left one of frame N is at 2 * N. The frames compared are the
  // first, one inside and the last of the 44100 that one second holds; the tolerance of 2 leaves
  // room for rounding.
  for (size_t F : {size_t{0}, size_t{1000}, size_t{44099}})
    EXPECT_NEAR(Clips[2 * (WaveAt + F)], Quiet[2 * F] * 32767, 2) << F;
  EXPECT_EQ(test::LeftRms(Clips, WaveAt + 44100, MediaAt), 0);
  // Windows Media coding is lossy, so the level is measured and not single samples. The window
  // runs from 0.1 s to 1 s after the start, well inside the 1.5 s clip. A sine of amplitude 0.2
  // has a level of 0.2 * 32768 / 1.414, about 4634.
  EXPECT_NEAR(test::LeftRms(Clips, MediaAt + 4410, MediaAt + 44100), 0.2 * 32768 / M_SQRT2, 600);
  EXPECT_EQ(Without.Sounds.size(), 0u);
}

TEST(PerformCommand, WrongArgumentsGiveTheUsage)
{
  // The cases are no file, two files, an option without its value, and a length of 0 seconds,
  // which is refused like a missing one.
  for (const TToolArgs &Args : {TToolArgs{}, TToolArgs{"a", "b"}, TToolArgs{"a", "--seconds"},
                                TToolArgs{"a", "--seconds", "0"}, TToolArgs{"a", "--wav"}}) {
    std::ostringstream Out;
    std::ostringstream Err;
    EXPECT_EQ(RunPerform(Args, Out, Err), kExitUsage);
    EXPECT_NE(Err.str().find("usage: nvtool perform"), std::string::npos);
  }
  std::ostringstream Out;
  std::ostringstream Err;
  // The arguments are well formed here, so the answer is kExitFailed and not kExitUsage.
  EXPECT_EQ(RunPerform({"/nonexistent/x.sfd"}, Out, Err), kExitFailed);
}

} // namespace
} // namespace nv::tool
