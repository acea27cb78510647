// Damaged and extreme MIDI files: every length, count and value of the file
// is bounded, so each of these imports quickly into a sound score.
#include "model/import/MidiImportFixture.h"

#include "support/MidiGeneratedFiles.h"

namespace nv::test {
namespace {

class MidiImportRobust : public MidiImportFixture
{
protected:
  // Imports the file: the message of an import that keeps what it read and
  // says what it left out, empty when it took everything.
  std::string ImportMessage(const MidiBytes &File)
  {
    try {
      Import(File);
    } catch (const EMidiIncomplete &Error) {
      return Error.Message();
    }
    return {};
  }
};

std::string LeftOut(const std::string &What)
{
  return std::string(kMidiLeftOutMessage) + " " + What + ".";
}

int NoteCount(TNvPart &Part)
{
  int Count = 0;
  for (int M = 0; M < Part.MeasureCount(); ++M)
    for (TNvItem *Item : Part.GetMeasure(M)->Items())
      Count += Item->ItemType() == itNote;
  return Count;
}

TEST_F(MidiImportRobust, TrackLongerThanTheFile)
{
  // A file cut inside its last track: what is there is imported, and the
  // import says the file is cut short.
  MidiBytes File = MidiHeaderChunk(0, 1, 96);
  Append(File, MidiChunk("MTrk", {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40}, 0xFFFFFFFF));
  EXPECT_THROW(
      {
        try {
          Import(File);
        } catch (const EMidiIncomplete &Error) {
          EXPECT_EQ(Error.Message(), kMidiCutShortMessage);
          throw;
        }
      },
      EMidiIncomplete);
  ExpectSound(Score);
  EXPECT_EQ(NoteCount(Part()), 1);
}

TEST_F(MidiImportRobust, MeasuresWithoutLength)
{
  // Numerator 0 and a denominator of 2^31 would make the shortest measure
  // there is (1/128), shorter than the grid: the quarter stays in 4/4, and
  // the import says the signature is left out.
  MidiTrack Track;
  Track.TimeSignature(0, 0, 31).Note(0, 128, 72);
  EXPECT_EQ(ImportMessage(MidiFile(0, 128, {Track})),
            LeftOut("1 time signature whose measure is shorter than the quantize grid is left out"));
  ExpectSound(Score);
  EXPECT_EQ(Part().MeasureCount(), 1);
  EXPECT_EQ(FactsOf(Notes(0)), (std::vector<NoteFacts>{{0, 128, 128, 0x60}}));
}

TEST_F(MidiImportRobust, DivisionAndTempoOfZero)
{
  MidiTrack Track;
  Track.Tempo(0, 0).Note(0, 1, 72).Note(2, 1, 74);
  Import(MidiFile(0, 0, {Track}));
  ExpectSound(Score);
  const auto Tempos = ItemsOf<TNvMark>(Piece().GetColumn(0)->Items(), itTempo);
  ASSERT_EQ(Tempos.size(), 1u);
  EXPECT_EQ(Tempos[0]->Value(), kMaxMidiTempo);
  // A division of 1: each file tick is a quarter note.
  EXPECT_EQ(FactsOf(Notes(0)),
            (std::vector<NoteFacts>{{0, 128, 128, 0x60}, {256, 128, 128, 0x61}}));
}

TEST_F(MidiImportRobust, KeysBeyondSevenAccidentals)
{
  MidiTrack Track;
  Track.KeySignature(0, 127).Note(0, 128, 72).KeySignature(512, -100).Note(512, 128, 72);
  Import(MidiFile(0, 128, {Track}));
  ExpectSound(Score);
  EXPECT_EQ(Marks(0, itKeySignature).at(0)->Kind(), 7);
  EXPECT_EQ(Marks(1, itKeySignature).at(0)->Kind(), 17);
}

TEST_F(MidiImportRobust, NoteHeldForLong)
{
  // 600 quarters: held as long as a duration can say (128 whole notes), and
  // the import says the rest is left out; a note of exactly that length is
  // whole.
  EXPECT_EQ(ImportMessage(MidiFile(0, 128, {MidiTrack().Note(0, 600 * 128, 72)})),
            LeftOut("the ends of 1 note held longer than 65535 ticks are left out"));
  ExpectSound(Score);
  EXPECT_EQ(Part().MeasureCount(), 128);
  EXPECT_EQ(NoteCount(Part()), 128);
  EXPECT_EQ(Attached(*Notes(126).at(0), itLiga).size(), 1u);

  TNvScore Fresh;
  TFakeScoreView FreshView;
  Fresh.AttachWindow(&FreshView);
  const MidiBytes Longest = MidiFile(0, 128, {MidiTrack().Note(0, 65535, 72).Note(0, 65535, 76)});
  TMemoryStream Stream(Longest);
  EXPECT_NO_THROW(ImportMIDI(Fresh, Stream));
  Fresh.DetachWindow(&FreshView);
}

TEST_F(MidiImportRobust, NotesBeyondTheLastMeasure)
{
  // A note at the last tick a track may reach, after a delta time no real
  // file has: the track ends there, and the import says so.
  MidiTrack Track;
  Track.Note(0, 128, 72).Note(kMaxMidiTick - 200, 100, 74);
  EXPECT_THROW(Import(MidiFile(0, 128, {Track})), EMidiIncomplete);
  ExpectSound(Score);
  EXPECT_EQ(NoteCount(Part()), 1);
}

TEST_F(MidiImportRobust, MeasuresAreSharedAmongManyParts)
{
  // Sixty-four named tracks, each with a note far into the piece: the
  // measures are bounded over all parts together.
  std::vector<MidiTrack> Tracks;
  for (int I = 0; I < 64; ++I)
    Tracks.push_back(
        MidiTrack().Name("T" + std::to_string(I)).Note(0, 64, 72).Note(512 * 4000, 64, 74));
  try {
    Import(MidiFile(1, 128, Tracks));
    ADD_FAILURE() << "no report of the measures left out";
  } catch (const EMidiIncomplete &Error) {
    EXPECT_EQ(Error.Message(), std::string(kMidiLeftOutMessage) + " the measures from measure " +
                                   std::to_string(kMaxMidiMeasureCells / 64 + 1) +
                                   " on are left out.");
  }
  ExpectSound(Score);
  int Measures = 0;
  for (int P = 0; P < Piece().PartCount(); ++P)
    Measures += Piece().GetPart(P)->MeasureCount();
  EXPECT_EQ(Piece().PartCount(), 64);
  EXPECT_LE(Measures, kMaxMidiMeasureCells + 64);
  // 64 parts share the measures, and the far notes are out.
  EXPECT_EQ(NoteCount(Part(0)), 1);
}

TEST_F(MidiImportRobust, HostileFilesKeepEveryNote)
{
  // Small versions of files that once cost far more than their size (the
  // full ones are benchmarks): note-ons piled on one tick, notes held over
  // hundreds of bars, a thousand notes in one measure.
  struct Case
  {
    const char *Name;
    MidiBytes File;
  };
  for (const Case &C :
       {Case{"note-ons at one tick", NoteOnsAtOneTick(1500)}, Case{"held notes", HeldNotes(120)},
        Case{"notes in one measure", NotesInOneMeasure(1000)}}) {
    SCOPED_TRACE(C.Name);
    TNvScore Fresh;
    TFakeScoreView FreshView;
    Fresh.AttachWindow(&FreshView);
    TMemoryStream Stream(C.File);
    ImportMIDI(Fresh, Stream);
    ExpectSound(Fresh);
    EXPECT_PLAYED_AS_STRUCK(PlayedNotes(C.File), StruckNotes(Fresh));
    Fresh.DetachWindow(&FreshView);
  }
}

TEST_F(MidiImportRobust, LongNotesInShortMeasures)
{
  // Three notes of 128 whole notes each in bars of a sixteenth: a tied piece
  // a bar, the bars as many as a duration can say; the tick beyond is
  // reported.
  const MidiBytes File = LongNotesInShortMeasures(3);
  EXPECT_EQ(ImportMessage(File),
            LeftOut("the ends of 3 notes held longer than 65535 ticks are left out"));
  ExpectSound(Score);
  EXPECT_EQ(Part().MeasureCount(), 2048);
  EXPECT_EQ(NoteCount(Part()), 3 * 2048);
  EXPECT_PLAYED_AS_STRUCK(PlayedNotes(File), StruckNotes(Score));
}

// Notes written grow with the notes a file strikes, within a floor that
// any normal piece stays under and the absolute cap.
TEST(MidiWrittenNoteBudget, FollowsTheStruckNotes)
{
  const struct
  {
    int64_t Struck;
    int Budget;
  } Cases[] = {{-1, 1 << 16},        {0, 1 << 16},          {4096, 1 << 16},
               {4097, 4097 * 16},    {10000, 160000},       {1 << 15, 1 << 19},
               {int64_t{1} << 40, 1 << 19}};
  for (const auto &C : Cases)
    EXPECT_EQ(MidiWrittenNoteBudget(C.Struck), C.Budget) << C.Struck;
}

TEST_F(MidiImportRobust, GarbageAfterTheHeader)
{
  // Every byte value as track data, twice: whatever it reads as, the
  // import ends with a sound score.
  MidiBytes Data;
  for (int Round = 0; Round < 2; ++Round)
    for (int B = 0; B < 256; ++B)
      Data.push_back(static_cast<uint8_t>(B * 37 + Round));
  MidiBytes File = MidiHeaderChunk(1, 1, 96);
  Append(File, MidiChunk("MTrk", Data));
  EXPECT_THROW(Import(File), EMidiIncomplete);
  ExpectSound(Score);
}

// A damaged file keeps the notes that can be read and says where it is
// damaged, in the one message of the import.
TEST_F(MidiImportRobust, DamageKeepsTheMusicAndIsReported)
{
  MidiTrack Notes;
  for (int I = 0; I < 8; ++I)
    Notes.Note(96 * I, 96, 60 + I);
  MidiBytes Events = Notes.Chunk();
  Events.erase(Events.begin(), Events.begin() + 8); // the chunk's own header
  MidiBytes Damaged = {0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F, 'x'};
  Append(Damaged, Events);
  MidiBytes File = MidiHeaderChunk(0, 3, 96);
  Append(File, MidiChunk("MTrk", Damaged));
  try {
    Import(File);
    ADD_FAILURE() << "no message";
  } catch (const EMidiIncomplete &Error) {
    EXPECT_EQ(Error.Message(),
              "The MIDI file is damaged (track 1: a meta event's length runs past the end of the "
              "track, and in 1 more place); the music that could be read is imported.");
  }
  ExpectSound(Score);
  EXPECT_EQ(NoteCount(Part()), 8);
}

} // namespace
} // namespace nv::test
