// What reading a MIDI file leaves in the import's records before any
// notation is built: parts found by channel, notes with their durations,
// texts, keys, tempos, raw MIDI data, the time-signature list, and the
// values that the file cannot be trusted with.
#include "model/import/MidiImportFixture.h"

namespace nv::test {
namespace {

using MidiImportRead = MidiImportFixture;

// The finished records of a part's lists.
const TNvMidiRecords &Finished(TNvMidiImport &Import, int Part)
{
  return Import.Parts()[static_cast<size_t>(Part)]->Finished;
}

TEST_F(MidiImportRead, TracksOfOneChannelShareAPart)
{
  auto Import = ReadOnly(MidiFile(
      1, 128, {MidiTrack().Note(0, 128, 60, 100, 3), MidiTrack().Note(128, 128, 64, 100, 3)}));
  ASSERT_EQ(Import->Parts().size(), 1u);
  EXPECT_EQ(Part().Channel(), 3);
  ASSERT_EQ(Finished(*Import, 0).size(), 2u);
  EXPECT_EQ(Finished(*Import, 0)[1]->Key, 64);
  EXPECT_EQ(Finished(*Import, 0)[1]->Start, 128u);
}

TEST_F(MidiImportRead, ANamedTrackGetsItsOwnPart)
{
  // The first track's name makes a part that its first note claims; the
  // second named track has a part of its own on the same channel.
  auto Import = ReadOnly(MidiFile(1, 128,
                                  {MidiTrack().Name("Flute").Note(0, 128, 72, 100, 3),
                                   MidiTrack().Name("Oboe").Note(0, 128, 69, 100, 3)}));
  ASSERT_EQ(Import->Parts().size(), 2u);
  EXPECT_EQ(Part(0).Name(), "Flute");
  EXPECT_EQ(Part(1).Name(), "Oboe");
  EXPECT_EQ(Part(0).Channel(), 3);
  EXPECT_EQ(Part(1).Channel(), 3);
  EXPECT_EQ(Finished(*Import, 1).at(0)->Key, 69);
  // A later name replaces an earlier one; instrument names name too.
  auto Renamed = ReadOnly(MidiFile(1, 128, {MidiTrack().Name("A").Text(10, 4, "Piano")}));
  EXPECT_EQ(Piece().GetPart(0)->Name(), "Piano");
}

TEST_F(MidiImportRead, HowNotesEnd)
{
  MidiTrack Track;
  Track.NoteOn(0, 60, 90).NoteOn(100, 60, 0);                     // velocity 0 ends it
  Track.NoteOn(200, 62, 90).NoteOn(260, 62, 80).NoteOff(300, 62); // a second strike ends the first
  Track.NoteOn(400, 64, 90);                                      // ends with its track
  Track.Text(450, 1, "end");
  auto Import = ReadOnly(MidiFile(0, 128, {Track}));
  const TNvMidiRecords &Done = Finished(*Import, 0);
  ASSERT_EQ(Done.size(), 5u);
  EXPECT_EQ(Done[0]->Duration, 100);
  EXPECT_EQ(Done[0]->Velocity, 90);
  EXPECT_EQ(Done[1]->Duration, 60);
  EXPECT_EQ(Done[2]->Start, 260u);
  EXPECT_EQ(Done[2]->Duration, 40);
  EXPECT_EQ(Done[2]->Velocity, 80);
  EXPECT_EQ(Done[3]->Kind, TNvMidiRecordKind::Text);
  EXPECT_EQ(Done[4]->Key, 64);
  EXPECT_EQ(Done[4]->Start, 400u);
  EXPECT_EQ(Done[4]->Duration, 50);
  // Only the notes a track began end with it.
  auto Two = ReadOnly(MidiFile(1, 128,
                               {MidiTrack().NoteOn(0, 60, 90).Text(100, 1, "x"),
                                MidiTrack().NoteOn(10, 62, 90).NoteOff(300, 62)}));
  ASSERT_EQ(Finished(*Two, 0).size(), 3u);
  EXPECT_EQ(Finished(*Two, 0)[1]->Duration, 100);
  EXPECT_EQ(Finished(*Two, 0)[2]->Duration, 290);
}

TEST_F(MidiImportRead, LongNotesKeepTheLongestDuration)
{
  // 600 quarters held: more ticks than a duration holds.
  auto Import = ReadOnly(MidiFile(0, 128, {MidiTrack().Note(0, 600 * 128, 60)}));
  EXPECT_EQ(Finished(*Import, 0).at(0)->Duration, 65535);
}

TEST_F(MidiImportRead, PitchesOfKeys)
{
  // Middle C, C sharp (as a sharp), B below middle C, the top of the range.
  auto Import = ReadOnly(MidiFile(
      0, 128, {MidiTrack().Note(0, 10, 60).Note(20, 10, 61).Note(40, 10, 59).Note(60, 10, 127)}));
  const TNvMidiRecords &Done = Finished(*Import, 0);
  ASSERT_EQ(Done.size(), 4u);
  EXPECT_EQ(Done[0]->Pitch, 0x50);
  EXPECT_FALSE(Done[0]->BlackKey);
  EXPECT_EQ(Done[1]->Pitch, 0x50);
  EXPECT_TRUE(Done[1]->BlackKey);
  EXPECT_EQ(Done[2]->Pitch, 0x46);
  EXPECT_EQ(Done[3]->Pitch, 0x84) << "octaves above the tables' last stay in it";
}

TEST_F(MidiImportRead, LowNotesAskForASecondStaff)
{
  // The D above middle C does not; middle C does.
  EXPECT_FALSE(ReadOnly(MidiFile(0, 128, {MidiTrack().Note(0, 10, 62)}))->Parts()[0]->SecondStaff);
  EXPECT_TRUE(ReadOnly(MidiFile(0, 128, {MidiTrack().Note(0, 10, 60)}))->Parts()[0]->SecondStaff);
}

TEST_F(MidiImportRead, DrumKeysFromThePercussionMap)
{
  TNvPercussionEntry Snare;
  Snare.Bytes = {38, 1, 23 + 5 * 7 + 2, 0, 1}; // sounds 38, kit 1, notated E of octave 5
  Score.PercussionMap().push_back(Snare);
  Score.BuildPercussionKeys();
  auto Import = ReadOnly(MidiFile(0, 128, {MidiTrack().Note(0, 10, 38, 100, 9).Note(0, 10, 38)}));
  ASSERT_EQ(Import->Parts().size(), 2u);
  const TNvMidiRecord &Drum = *Finished(*Import, 0).at(0);
  EXPECT_EQ(Drum.Pitch, 0x52);
  EXPECT_EQ(Drum.HeadKind, 6);
  const TNvMidiRecord &Plain = *Finished(*Import, 1).at(0);
  EXPECT_EQ(Plain.Pitch, 0x31); // the D it is
  EXPECT_EQ(Plain.HeadKind, 0);
}

TEST_F(MidiImportRead, KeySignatures)
{
  struct Case
  {
    int Sharps, Minor, Kind, Flags;
  };
  for (const Case &C : {Case{1, 1, 1, 1}, Case{-3, 0, 13, 0}, Case{7, 0, 7, 0}, Case{-7, 0, 17, 0},
                        Case{9, 0, 7, 0}, Case{-8, 0, 17, 0}, Case{-128, 1, 17, 1},
                        Case{2, 5, 2, 1}, Case{0, 0, 0, 0}, Case{0, 1, 0, 1}}) {
    SCOPED_TRACE(C.Sharps);
    TNvScore Fresh;
    TFakeScoreView FreshView;
    Fresh.AttachWindow(&FreshView);
    TNvMidiImport Import(Fresh);
    Import.Begin();
    Import.Read(MidiFile(0, 128, {MidiTrack().KeySignature(0, C.Sharps, C.Minor)}));
    const TNvMidiRecord &Key = *Import.Parts().at(0)->Finished.at(0);
    EXPECT_EQ(Key.Kind, TNvMidiRecordKind::Key);
    EXPECT_EQ(Key.Type, C.Kind);
    EXPECT_EQ(Key.Flags, C.Flags);
    Import.Finish();
    Fresh.DetachWindow(&FreshView);
  }
}

TEST_F(MidiImportRead, Tempos)
{
  struct Case
  {
    uint32_t Microseconds;
    int PerMinute;
  };
  // To the nearest beat a minute.
  for (const Case &C :
       {Case{500000, 120}, Case{600000, 100}, Case{666667, 90}, Case{700000, 86}, Case{705883, 85},
        Case{16777215, 4}, Case{1, kMaxMidiTempo}, Case{0, kMaxMidiTempo}}) {
    SCOPED_TRACE(C.Microseconds);
    auto Import = ReadOnly(MidiFile(0, 96, {MidiTrack().Tempo(48, C.Microseconds)}));
    ASSERT_EQ(Import->Tempos().size(), 1u);
    EXPECT_EQ(Import->Tempos()[0]->Value, C.PerMinute);
    EXPECT_EQ(Import->Tempos()[0]->Start, 64u);
  }
}

TEST_F(MidiImportRead, TimeSignatureList)
{
  // 6/8 at tick 0 replaces 4/4; 3/4 at tick 600 starts at the next bar line
  // (measure 2, tick 1024); 2/2 exactly on a bar line starts there.
  auto Import = ReadOnly(MidiFile(0, 128,
                                  {MidiTrack()
                                       .TimeSignature(0, 6, 3)
                                       .TimeSignature(384 + 216, 3, 2)
                                       .TimeSignature(384 + 384 + 384, 2, 1)}));
  EXPECT_EQ(Import->TimeSignatures(), (std::vector<uint16_t>{TimeWord(6, 8), TimeWord(6, 8),
                                                             TimeWord(3, 4), TimeWord(2, 2)}));
  auto FourFour = ReadOnly(MidiFile(0, 128, {MidiTrack().TimeSignature(600, 3, 2)}));
  EXPECT_EQ(FourFour->TimeSignatures(),
            (std::vector<uint16_t>{kCommonTime, kCommonTime, TimeWord(3, 4)}));
}

TEST_F(MidiImportRead, UnsoundTimeSignaturesAreMended)
{
  // Numerator 0 becomes 1; a denominator beyond 128 becomes 128; a measure
  // longer than 65535 ticks loses numerator until it fits.
  EXPECT_EQ(SoundTimeSignature(0, 2), TimeWord(1, 4));
  EXPECT_EQ(SoundTimeSignature(1, 10), TimeWord(1, 128));
  EXPECT_EQ(SoundTimeSignature(4, 31), TimeWord(4, 128));
  EXPECT_EQ(SoundTimeSignature(255, 0), TimeWord(127, 1));
  EXPECT_EQ(SoundTimeSignature(255, 1), TimeWord(255, 2));
  auto Import = ReadOnly(MidiFile(0, 128, {MidiTrack().TimeSignature(0, 0, 4)}));
  EXPECT_EQ(Import->TimeSignatures(), (std::vector<uint16_t>{TimeWord(1, 16)}));
  // A measure shorter than the grid (1/128, 1/32 against 32 ticks) is not
  // taken.
  auto Short =
      ReadOnly(MidiFile(0, 128, {MidiTrack().TimeSignature(0, 0, 31).TimeSignature(1024, 1, 5)}));
  EXPECT_EQ(Short->TimeSignatures(), (std::vector<uint16_t>{kCommonTime}));
  // A change that would start beyond the last measure is dropped.
  auto Far = ReadOnly(MidiFile(
      0, 128,
      {MidiTrack().TimeSignature(0, 1, 4).TimeSignature(32 * (kMaxMidiMeasures + 5), 3, 2)}));
  EXPECT_EQ(Far->TimeSignatures().size(), 1u);
}

TEST_F(MidiImportRead, MeasureMapLocatesTicks)
{
  const std::vector<uint16_t> Signatures{TimeWord(3, 4), TimeWord(2, 4)};
  const TNvMidiMeasureMap Map(Signatures);
  struct Case
  {
    uint64_t Tick;
    int Measure, At;
  };
  for (const Case &C :
       {Case{0, 0, 0}, Case{383, 0, 383}, Case{384, 1, 0}, Case{640, 2, 0}, Case{1000, 3, 104}}) {
    SCOPED_TRACE(C.Tick);
    int Measure = -1;
    int At = -1;
    Map.Locate(C.Tick, Measure, At);
    EXPECT_EQ(Measure, C.Measure);
    EXPECT_EQ(At, C.At);
  }
  EXPECT_EQ(Map.Length(7), 256);
}

TEST_F(MidiImportRead, RawMidiDataKeepsItsStatus)
{
  // Controller 11 under running status, a pitch bend, poly and channel
  // pressure; controllers 7 and 10 are the part's volume and pan instead.
  MidiTrack Track;
  Track.Controller(0, 11, 40, 2).Controller(10, 11, 50, 2);
  Track.Event(20, {0xE2, 0x00, 0x48});
  Track.Event(30, {0xA2, 0x3C, 0x10});
  Track.Event(40, {0xD2, 0x22});
  auto Import = ReadOnly(MidiFile(0, 128, {Track}, true));
  const TNvMidiRecords &Raw = Import->RawEvents();
  ASSERT_EQ(Raw.size(), 5u);
  auto Bytes = [](const TNvMidiRecord &R) {
    return std::vector<uint8_t>(R.Bytes, R.Bytes + R.ByteCount);
  };
  EXPECT_EQ(Bytes(*Raw[0]), (std::vector<uint8_t>{0xB2, 11, 40}));
  EXPECT_EQ(Bytes(*Raw[1]), (std::vector<uint8_t>{0xB2, 11, 50}));
  EXPECT_EQ(Raw[1]->Start, 10u);
  EXPECT_EQ(Bytes(*Raw[2]), (std::vector<uint8_t>{0xE2, 0x00, 0x48}));
  EXPECT_EQ(Bytes(*Raw[3]), (std::vector<uint8_t>{0xA2, 0x3C, 0x10}));
  EXPECT_EQ(Bytes(*Raw[4]), (std::vector<uint8_t>{0xD2, 0x22}));
}

TEST_F(MidiImportRead, VolumeAndPanReachThePartOfTheirChannel)
{
  // One track, two channels: each controller sets its own channel's part,
  // not the part touched last.
  MidiTrack Track;
  Track.Note(0, 10, 60, 100, 0).Note(0, 10, 64, 100, 1);
  Track.Controller(20, 7, 90, 0).Controller(20, 10, 30, 1);
  Track.Program(30, 40, 1).Program(30, 20, 0);
  auto Import = ReadOnly(MidiFile(0, 128, {Track}));
  ASSERT_EQ(Import->Parts().size(), 2u);
  EXPECT_EQ(Part(0).Channel(), 0);
  EXPECT_EQ(Part(0).Volume(), 90);
  EXPECT_EQ(Part(0).Pan(), 255);
  EXPECT_EQ(Part(0).Program(), 20);
  EXPECT_EQ(Part(1).Volume(), 255);
  EXPECT_EQ(Part(1).Pan(), 30);
  EXPECT_EQ(Part(1).Program(), 40);
}

TEST_F(MidiImportRead, ProgramChangeMakesOrClaimsAPart)
{
  auto Import = ReadOnly(MidiFile(
      1, 128, {MidiTrack().Name("Strings").Program(0, 48, 5), MidiTrack().Program(0, 33, 6)}));
  ASSERT_EQ(Import->Parts().size(), 2u);
  EXPECT_EQ(Part(0).Channel(), 5);
  EXPECT_EQ(Part(0).Program(), 48);
  EXPECT_EQ(Part(1).Channel(), 6);
  EXPECT_EQ(Part(1).Program(), 33);
}

TEST_F(MidiImportRead, LyricsAndTexts)
{
  MidiTrack Track;
  Track.Lyric(0, "lo-").Lyric(128, "ve").Lyric(256, " /new ").Text(300, 1, "@Tsong title");
  Track.Text(320, 6, "Verse").Text(330, 7, "cue").Text(340, 5, "");
  Track.Note(0, 128, 67, 100, 4);
  auto Import = ReadOnly(MidiFile(0, 128, {Track}));
  // Texts go to the part of channel 0; the note to channel 4's.
  ASSERT_EQ(Import->Parts().size(), 2u);
  const TNvMidiRecords &Texts = Finished(*Import, 0);
  ASSERT_EQ(Texts.size(), 5u);
  struct Expected
  {
    const char *Text;
    int Type, Flags;
  };
  const Expected All[] = {{"lo", itLyric, 0},
                          {"ve", itLyric, TNvLyric::kContinuesWord},
                          {"new", itLyric, TNvLyric::kSlashLyric},
                          {"Verse", itWords, 0},
                          {"cue", itWords, 0}};
  for (size_t I = 0; I < 5; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Texts[I]->Text, All[I].Text);
    EXPECT_EQ(Texts[I]->Type, All[I].Type);
    EXPECT_EQ(Texts[I]->Flags, All[I].Flags);
  }
}

TEST_F(MidiImportRead, CopyrightGoesToTheRights)
{
  ReadOnly(MidiFile(0, 128, {MidiTrack().Text(0, 2, "(c) 2001 ").Text(0, 2, "Someone")}));
  EXPECT_EQ(Score.Rights, "(c) 2001 Someone");
}

TEST_F(MidiImportRead, PartsAreBounded)
{
  std::vector<MidiTrack> Tracks;
  for (int I = 0; I < kMaxMidiParts + 10; ++I)
    Tracks.push_back(MidiTrack().Name("T" + std::to_string(I)).Note(0, 10, 60, 100, I % 16));
  auto Import = ReadOnly(MidiFile(1, 128, Tracks));
  EXPECT_EQ(Import->Parts().size(), static_cast<size_t>(kMaxMidiParts));
  // The note of a track beyond the limit (track 128, channel 0) joins the
  // first part of its channel.
  EXPECT_EQ(Finished(*Import, 0).size(), 2u);
}

} // namespace
} // namespace nv::test
