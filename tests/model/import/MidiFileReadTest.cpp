// Reading Standard MIDI Files into events: header, chunks, variable-length
// delta times and their conversion to ticks, running status (also across
// meta and system-exclusive events), the RIFF wrapper, and bytes that cannot
// be trusted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "model/import/NvMidiFile.h"
#include "platform/rtl/Streams.h"
#include "support/MidiFileWriter.h"

namespace nv::test {
namespace {

// Writes every event as text: "tick:90 3C 64" for channel messages,
// "tick:meta 5 text" for meta events, "tick:sysex n" for system exclusive,
// and "track" at each track start.
class RecordingSink : public INvMidiSink
{
public:
  std::vector<std::string> Events;
  std::vector<TNvMidiHeader> Headers;
  std::vector<std::string> Damage;

  void MidiHeader(const TNvMidiHeader &Header) override { Headers.push_back(Header); }
  void MidiDamage(const std::string &What) override { Damage.push_back(What); }
  void MidiTrackStart() override { Events.push_back("track"); }
  void MidiEvent(const TNvMidiEvent &Event) override
  {
    std::string Text = std::to_string(Event.Tick) + ":";
    char Hex[16];
    switch (Event.Kind) {
    case TNvMidiEventKind::Channel:
      std::snprintf(Hex, sizeof Hex, "%02X %02X", Event.Status, Event.Data1);
      Text += Hex;
      if (Event.Command() != 0xC0 && Event.Command() != 0xD0) {
        std::snprintf(Hex, sizeof Hex, " %02X", Event.Data2);
        Text += Hex;
      }
      break;
    case TNvMidiEventKind::Meta:
      Text += "meta " + std::to_string(Event.MetaType) + " " + MidiText(Event.Data);
      break;
    case TNvMidiEventKind::SysEx:
      Text += "sysex " + std::to_string(Event.Data.size());
      break;
    }
    Events.push_back(Text);
  }
};

RecordingSink Read(const MidiBytes &File)
{
  RecordingSink Sink;
  ReadMidiFile(File, Sink);
  return Sink;
}

// A file of one track chunk with these raw event bytes (no end of track).
MidiBytes OneTrack(const MidiBytes &Events, uint16_t Division = 128)
{
  MidiBytes File = MidiHeaderChunk(0, 1, Division);
  Append(File, MidiChunk("MTrk", Events));
  return File;
}

using Strings = std::vector<std::string>;

TEST(MidiFileRead, HeaderOfEachFormat)
{
  for (int Format : {0, 1, 2}) {
    SCOPED_TRACE(Format);
    MidiBytes File = MidiHeaderChunk(Format, 3, 480);
    Append(File, MidiChunk("MTrk", {}));
    const RecordingSink Sink = Read(File);
    ASSERT_EQ(Sink.Headers.size(), 1u);
    EXPECT_EQ(Sink.Headers[0].Format, Format);
    EXPECT_EQ(Sink.Headers[0].TrackCount, 3);
    EXPECT_EQ(Sink.Headers[0].Division, 480);
    EXPECT_EQ(Sink.Headers[0].TicksPerQuarter, 480);
  }
  MidiBytes Odd = MidiHeaderChunk(7, 1, 96);
  Append(Odd, MidiChunk("MTrk", {}));
  EXPECT_EQ(Read(Odd).Headers[0].Format, 0);
}

TEST(MidiFileRead, DivisionsAreMadeSound)
{
  EXPECT_EQ(MidiTicksPerQuarter(0), 1);
  EXPECT_EQ(MidiTicksPerQuarter(96), 96);
  // 25 frames of 40 ticks a second: 500 ticks in the half second of a
  // quarter at 120 beats per minute.
  EXPECT_EQ(MidiTicksPerQuarter(0xE728), 500);
  EXPECT_EQ(MidiTicksPerQuarter(0xE200), 1); // 30 frames of no ticks
}

TEST(MidiFileRead, TimesBecomeTicksWithHalvesUp)
{
  struct Case
  {
    uint16_t Division;
    uint64_t Time;
    uint64_t Ticks;
  };
  for (const Case &C : {Case{96, 48, 64}, Case{480, 1, 0}, Case{384, 3, 1}, Case{256, 1, 1},
                        Case{768, 3, 1}, Case{128, 1000, 1000}, Case{1, 5, 640}}) {
    SCOPED_TRACE(std::to_string(C.Division) + " " + std::to_string(C.Time));
    EXPECT_EQ(MidiTicks(C.Time, C.Division), C.Ticks);
  }
}

TEST(MidiFileRead, DeltaTimesOfOneToFourBytes)
{
  const RecordingSink Sink = Read(OneTrack({
      0x7F, 0x90, 0x3C, 0x40,                   // 127
      0x81, 0x00, 0x80, 0x3C, 0x40,             // 128
      0xFF, 0x7F, 0x90, 0x3E, 0x40,             // 16383
      0x81, 0x80, 0x00, 0x80, 0x3E, 0x40,       // 16384
      0x81, 0x80, 0x80, 0x00, 0x90, 0x40, 0x40, // 2097152
  }));
  EXPECT_EQ(Sink.Events, (Strings{"track", "127:90 3C 40", "255:80 3C 40", "16638:90 3E 40",
                                  "33022:80 3E 40", "2130174:90 40 40"}));
}

TEST(MidiFileRead, LongDeltaEndsTheTrackOnly)
{
  MidiBytes Events{0x00, 0x90, 0x3C, 0x40};
  Append(Events, VariableLength(kMaxMidiDelta + 1));
  Append(Events, {0x80, 0x3C, 0x40});
  MidiBytes File = OneTrack(Events);
  Append(File, MidiChunk("MTrk", {0x00, 0x91, 0x30, 0x40}));
  EXPECT_EQ(Read(File).Events, (Strings{"track", "0:90 3C 40", "track", "0:91 30 40"}));
  // A quantity longer than four bytes saturates: it cannot wrap to a short
  // delta.
  EXPECT_EQ(Read(OneTrack({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x40})).Events,
            (Strings{"track"}));
}

TEST(MidiFileRead, TimesBeyondTheLastTickEndTheTrack)
{
  // Deltas below the limit each, adding up beyond the last tick.
  MidiBytes Events;
  for (int I = 0; I < 3; ++I) {
    Append(Events, VariableLength(kMaxMidiDelta));
    Append(Events, {0x90, 0x3C, 0x40});
  }
  EXPECT_EQ(Read(OneTrack(Events, 96)).Events.size(), 2u); // the second is beyond
  EXPECT_EQ(Read(OneTrack(Events, 32767)).Events.size(), 4u);
}

TEST(MidiFileRead, RunningStatusAcrossMetaAndSysEx)
{
  const RecordingSink Sink = Read(OneTrack({
      0x00, 0x90, 0x3C, 0x64,             // note on
      0x10, 0x3E, 0x64,                   // running status
      0x00, 0xFF, 0x01, 0x02, 'h',  'i',  // a text
      0x10, 0x40, 0x64,                   // still note on
      0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7, // system exclusive
      0x10, 0x41, 0x00,                   // still note on (velocity 0)
      0x00, 0xC2, 0x05,                   // program change
      0x00, 0x06,                         // its running status: one data byte
      0x00, 0xB1, 0x0B, 0x20,             // controller 11
      0x00, 0x0B, 0x21,                   // under running status
  }));
  EXPECT_EQ(Sink.Events, (Strings{"track", "0:90 3C 64", "16:90 3E 64", "16:meta 1 hi",
                                  "32:90 40 64", "32:sysex 3", "48:90 41 00", "48:C2 05",
                                  "48:C2 06", "48:B1 0B 20", "48:B1 0B 21"}));
}

TEST(MidiFileRead, DataWithoutStatusIsNotTaken)
{
  // A data byte before any status, and data under a system status, are read
  // again as the next delta time.
  const RecordingSink Sink = Read(OneTrack({
      0x00, 0x05,             // no status yet: 0x05 becomes the next delta
      0x90, 0x3C, 0x40,       // at tick 5
      0x00, 0xF6,             // tune request: the running status, nothing made
      0x00, 0x40,             // 0x40 is data under it: the next delta (64)
      0x00, 0x90, 0x30, 0x7F, // a status again
  }));
  EXPECT_EQ(Sink.Events, (Strings{"track", "5:90 3C 40", "69:90 30 7F"}));
}

TEST(MidiFileRead, SystemCommonDataIsSkipped)
{
  // A quarter frame, a song position and a song select before a note: their
  // data bytes are theirs, not delta times that would move the note.
  for (const MidiBytes &Message :
       {MidiBytes{0xF1, 0x7F}, MidiBytes{0xF2, 0x7F, 0x7F}, MidiBytes{0xF3, 0x7F}}) {
    SCOPED_TRACE(int(Message[0]));
    MidiBytes Events{0x00};
    Append(Events, Message);
    Append(Events, {0x10, 0x90, 0x3C, 0x40, 0x10, 0x80, 0x3C, 0x40});
    EXPECT_EQ(Read(OneTrack(Events)).Events, (Strings{"track", "16:90 3C 40", "32:80 3C 40"}));
  }
}

TEST(MidiFileRead, SysExRunningPastItsTrackLosesOnlyItself)
{
  // Stated 127 bytes, five there: the message ends at its 0xF7, or without
  // one before the delta time ahead of the next status byte.
  const RecordingSink Closed = Read(OneTrack({0x00, 0xF0, 0x7F, 0x7E, 0x7F, 0x09, 0x01, 0xF7, //
                                              0x10, 0x90, 0x3C, 0x40, 0x10, 0x80, 0x3C, 0x40}));
  EXPECT_EQ(Closed.Events, (Strings{"track", "0:sysex 5", "16:90 3C 40", "32:80 3C 40"}));
  const RecordingSink Open = Read(OneTrack({0x00, 0xF0, 0x7F, 0x7E, 0x7F, 0x09, 0x01, //
                                            0x10, 0x90, 0x3C, 0x40, 0x10, 0x80, 0x3C, 0x40}));
  EXPECT_EQ(Open.Events, (Strings{"track", "0:sysex 4", "16:90 3C 40", "32:80 3C 40"}));
}

TEST(MidiFileRead, DataBytesAreSevenBits)
{
  // 0xBC would be a status; in data position it keeps its low seven bits.
  EXPECT_EQ(Read(OneTrack({0x00, 0x90, 0xBC, 0xFF})).Events, (Strings{"track", "0:90 3C 7F"}));
}

TEST(MidiFileRead, LengthsAreCutToWhatIsLeft)
{
  // A meta event longer than its chunk takes the rest of the chunk.
  EXPECT_EQ(Read(OneTrack({0x00, 0xFF, 0x01, 0x7F, 'a', 'b'})).Events,
            (Strings{"track", "0:meta 1 ab"}));
  // A track chunk stating four gigabytes holds what the file has.
  MidiBytes File = MidiHeaderChunk(1, 1, 128);
  Append(File, MidiChunk("MTrk", {0x00, 0x90, 0x3C, 0x40, 0x10, 0x80, 0x3C}, 0xFFFFFFFF));
  EXPECT_EQ(Read(File).Events, (Strings{"track", "0:90 3C 40"}));
  // An event cut off by the end of its chunk is not made.
  EXPECT_EQ(Read(OneTrack({0x00, 0x90, 0x3C})).Events, (Strings{"track"}));
}

TEST(MidiFileRead, OtherChunksAreSkipped)
{
  MidiBytes File = MidiHeaderChunk(1, 2, 96);
  Append(File, MidiChunk("XFIH", {0x00, 0x90, 0x3C, 0x40}));
  Append(File, MidiChunk("MTrk", {0x60, 0x91, 0x40, 0x40}));
  Append(File, {'M', 'T'}); // a cut-off chunk header
  EXPECT_EQ(Read(File).Events, (Strings{"track", "128:91 40 40"}));
}

TEST(MidiFileRead, RiffWrappedFiles)
{
  const MidiBytes Smf = MidiFile(0, 96, {MidiTrack().Note(0, 96, 60)});
  const RecordingSink Sink = Read(RiffMidiFile(Smf));
  EXPECT_EQ(Sink.Events, (Strings{"track", "0:90 3C 64", "128:80 3C 40", "128:meta 47 "}));
  // A RIFF file with another chunk first still finds its data.
  MidiBytes Riff{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'L', 'I',
                 'S', 'T', 3,   0,   0, 0, 1, 2, 3,   0,   'd', 'a', 't', 'a'};
  Append(Riff, {static_cast<uint8_t>(Smf.size()), 0, 0, 0});
  Append(Riff, Smf);
  EXPECT_EQ(Read(Riff).Events, Sink.Events);
}

TEST(MidiFileRead, WhatIsNotMidiRaises)
{
  const std::string Text = "not a midi file";
  const std::string Header = "MThd and some text after it";
  MidiBytes Swallowing = MidiChunk("MThd", {0, 1, 0, 1, 0, 96}, 0xFFFFFFFF);
  Append(Swallowing, {0x00, 0x90, 0x3C, 0x40});
  for (const MidiBytes &File :
       {MidiBytes{}, MidiBytes(Text.begin(), Text.end()), MidiChunk("MTrk", {0, 0x90, 60, 64}),
        MidiBytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'R', 'M', 'I', 'D'},
        MidiBytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a'},
        // A header and no track holds no music.
        MidiHeaderChunk(1, 1, 96), MidiBytes(Header.begin(), Header.end()), Swallowing,
        RiffMidiFile(MidiHeaderChunk(0, 0, 96))}) {
    RecordingSink Sink;
    try {
      ReadMidiFile(File, Sink);
      ADD_FAILURE() << "read " << File.size() << " bytes";
    } catch (const EMidiError &Error) {
      EXPECT_EQ(Error.Message(), kNotMidiMessage);
    }
    EXPECT_TRUE(Sink.Events.empty());
  }
}

TEST(MidiFileRead, HeaderLongerThanTheFileKeepsTheTracksAfterIt)
{
  MidiBytes File = MidiChunk("MThd", {0, 1, 0, 1, 0, 96}, 0xFFFFFFFF);
  Append(File, MidiChunk("MTrk", {0x60, 0x90, 0x3C, 0x40}));
  const RecordingSink Sink = Read(File);
  ASSERT_EQ(Sink.Headers.size(), 1u);
  EXPECT_EQ(Sink.Headers[0].Division, 96);
  EXPECT_EQ(Sink.Events, (Strings{"track", "128:90 3C 40"}));
}

TEST(MidiFileRead, FromAStreamAtItsPosition)
{
  MidiBytes Bytes{1, 2, 3};
  Append(Bytes, MidiFile(1, 128, {MidiTrack().Note(0, 128, 60)}));
  TMemoryStream Stream(Bytes);
  Stream.SetPosition(3);
  RecordingSink Sink;
  ReadMidiFile(Stream, Sink);
  EXPECT_EQ(Sink.Events.size(), 4u);
}

TEST(MidiFileRead, TextsUpToTheirFirstZero)
{
  EXPECT_EQ(MidiText(MidiBytes{'a', 'b', 0, 'c'}), "ab");
  EXPECT_EQ(MidiText(MidiBytes{0xC3, 0xA9, 't', 0xC3, 0xA9}), "\xC3\xA9t\xC3\xA9"); // UTF-8 kept
  EXPECT_EQ(MidiText(MidiBytes{'c', 'a', 'f', 0xE9}), "caf\xC3\xA9");               // Windows-1252
}

// Damage the reader reads past is told, and the events it can still find
// are handed on: the note of each file below is never lost.
TEST(MidiFileRead, TrackStructureDamageIsReported)
{
  const MidiBytes Note{0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40};
  const MidiBytes End{0x00, 0xFF, 0x2F, 0x00};
  const auto Track = [&](const MidiBytes &Before, const MidiBytes &After = {}) {
    MidiBytes Events = Before;
    Append(Events, Note);
    Append(Events, After);
    Append(Events, End);
    return Events;
  };
  const auto File = [](int Tracks, const std::vector<MidiBytes> &Chunks) {
    MidiBytes Bytes = MidiHeaderChunk(1, Tracks, 96);
    for (const MidiBytes &Chunk : Chunks)
      Append(Bytes, Chunk);
    return Bytes;
  };
  const Strings Played{"0:90 3C 40", "128:80 3C 40"};
  struct TCase
  {
    const char *Name;
    MidiBytes File;
    Strings Damage;
    bool NoteKept = true;
  };
  MidiBytes LongDelta = File(1, {MidiChunk("MTrk", Track({}, {0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x40}))});
  MidiBytes MetaPastTheTrack = Track({0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F, 'h', 'i'});
  MidiBytes StatedTooShort = MidiChunk("MTrk", Track({}), 2);
  MidiBytes NoLengthAtAll = MidiChunk("MTrk", Track({}), 0);
  MidiBytes JunkAfter = File(1, {MidiChunk("MTrk", Track({}))});
  Append(JunkAfter, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09});
  MidiBytes Padded = File(1, {MidiChunk("MTrk", Track({}))});
  Append(Padded, MidiBytes(12, 0));
  const TCase Cases[] = {
      {"a clean file", File(1, {MidiChunk("MTrk", Track({}))}), {}},
      {"a chunk of another kind", File(1, {MidiChunk("Junk", {1, 2, 3}), MidiChunk("MTrk", Track({}))}), {}},
      {"zeros after the last track", Padded, {}},
      {"a delta beyond the limit", LongDelta, {"track 1: a delta time of 268435455 ends the track early"}},
      {"a meta event running past its track", File(1, {MidiChunk("MTrk", MetaPastTheTrack)}),
       {"track 1: a meta event's length runs past the end of the track"}},
      {"a track stating 2 bytes", File(1, {StatedTooShort}),
       {"track 1: its chunk states 2 bytes, but its events run on after them"}},
      {"a track stating 0 bytes", File(1, {NoLengthAtAll}),
       {"track 1: its chunk states 0 bytes, but its events run on after them"}},
      {"more tracks in the header than in the file", File(5, {MidiChunk("MTrk", Track({}))}),
       {"the header states 5 tracks, but the file holds 1"}},
      {"junk after the last track", JunkAfter,
       {"9 stray bytes after track 1"}},
      {"data bytes without a status", File(1, {MidiChunk("MTrk", Track({0x00, 0x00}))}),
       {"track 1: data bytes without a status"}},
      {"a status byte as data", File(1, {MidiChunk("MTrk", Track({0x00, 0xB0, 0x07, 0x90}))}),
       {"track 1: a status byte stands where a data byte belongs"}},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const RecordingSink Sink = Read(Case.File);
    EXPECT_EQ(Sink.Damage, Case.Damage);
    const bool Kept = std::search(Sink.Events.begin(), Sink.Events.end(), Played.begin(),
                                  Played.end()) != Sink.Events.end();
    EXPECT_EQ(Kept, Case.NoteKept) << ::testing::PrintToString(Sink.Events);
  }
}

} // namespace
} // namespace nv::test
