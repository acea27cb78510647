// The notation a MIDI import builds from generated files: measures and
// columns, notes aligned to the quantize grid and written as values with
// dots and ties, triplets, voices, staves split at the split key, clefs,
// spelling against the key, lyrics, tempo and time marks, labels and the
// page number.
#include "model/import/MidiImportFixture.h"

#include "model/items/NvPageObjects.h"
#include "model/items/NvSoundItems.h"

namespace nv::test {
namespace {

using MidiImportNotation = MidiImportFixture;

// Pitch bytes: octave x 16 + step (middle C is octave 5).
constexpr int C5 = 0x50, D5 = 0x51, E5 = 0x52, F5 = 0x53, G5 = 0x54, A5 = 0x55, B5 = 0x56,
              C6 = 0x60, D6 = 0x61, E6 = 0x62, G6 = 0x64;

// A melody on one channel above the split key, at 128 ticks a quarter.
MidiBytes Melody(const std::vector<std::array<int, 3>> &StartLengthKey, int Channel = 0)
{
  MidiTrack Track;
  for (const auto &[Start, Length, Key] : StartLengthKey)
    Track.Note(Start, Length, Key, 100, Channel);
  return MidiFile(0, 128, {Track});
}

TEST_F(MidiImportNotation, ScaleOfQuarters)
{
  MidiTrack Track;
  const int Keys[] = {60, 62, 64, 65, 67, 69, 71, 72};
  for (int I = 0; I < 8; ++I)
    Track.Note(I * 96, 96, Keys[I]);
  Import(MidiFile(0, 96, {Track}));
  ASSERT_EQ(Piece().PartCount(), 1);
  ASSERT_GE(Part().MeasureCount(), 2);
  EXPECT_EQ(FactsOf(Notes(0)),
            (std::vector<NoteFacts>{
                {0, 128, 128, C5}, {128, 128, 128, D5}, {256, 128, 128, E5}, {384, 128, 128, F5}}));
  EXPECT_EQ(FactsOf(Notes(1)),
            (std::vector<NoteFacts>{
                {0, 128, 128, G5}, {128, 128, 128, A5}, {256, 128, 128, B5}, {384, 128, 128, C6}}));
  for (const TNvNote *Note : Notes(0)) {
    EXPECT_EQ(Note->StaffVoice(), 0);
    EXPECT_EQ(Note->Velocity(), 100);
    EXPECT_TRUE(Note->Items().Empty()) << "no accidental, dot or tie";
  }
  // Middle C asked for the second staff of a piano: it stays empty.
  EXPECT_EQ(Part().StaffCount(), 2);
  for (int M = 0; M < 2; ++M)
    ASSERT_EQ(Rests(M).size(), 1u);
  EXPECT_EQ(Rests(0)[0]->StaffVoice(), 0x10);
  EXPECT_EQ(Rests(0)[0]->Value(), 512);
}

TEST_F(MidiImportNotation, NoteAcrossTheBarLine)
{
  // A whole note in 3/4: a dotted half tied to a quarter.
  MidiTrack Track;
  Track.TimeSignature(0, 3, 2).Note(0, 512, 72);
  Import(MidiFile(0, 128, {Track}));
  const std::vector<TNvNote *> First = Notes(0);
  ASSERT_EQ(First.size(), 1u);
  EXPECT_EQ(FactsOf(First), (std::vector<NoteFacts>{{0, 256, 384, C6}}));
  EXPECT_EQ(Attached(*First[0], itDots).size(), 1u);
  const auto Ties = Attached(*First[0], itLiga);
  ASSERT_EQ(Ties.size(), 1u);
  const auto &Tie = dynamic_cast<const TNvLiga &>(*Ties[0]);
  EXPECT_TRUE(Tie.Flags() & TNvLiga::lfTie);
  EXPECT_TRUE(First[0]->Flags() & TNvNote::nfStemDown);
  EXPECT_FALSE(Tie.Flags() & TNvLiga::lfBelow) << "away from the stem, as every tie";
  EXPECT_EQ(Tie.Span(), 384) << "from the piece to the next one";
  EXPECT_EQ(First[0]->PlayLength(), 384) << "the rest is played by the next measure";
  const std::vector<TNvNote *> Second = Notes(1);
  ASSERT_EQ(Second.size(), 1u);
  EXPECT_EQ(FactsOf(Second), (std::vector<NoteFacts>{{0, 128, 128, C6}}));
  EXPECT_EQ(Second[0]->StaffVoice(), First[0]->StaffVoice());
  EXPECT_TRUE(Attached(*Second[0], itLiga).empty());
}

TEST_F(MidiImportNotation, TiesCurveAwayFromTheStem)
{
  // A long high note (stem down) and a long low one (stem up), each tied on
  // within its measure.
  Import(Melody({{0, 320, 84}, {512, 320, 65}}));
  for (const TNvNote *Note : {Notes(0).at(0), Notes(1).at(0)}) {
    const auto Ties = Attached(*Note, itLiga);
    ASSERT_EQ(Ties.size(), 1u);
    const bool Below = dynamic_cast<const TNvLiga &>(*Ties[0]).Flags() & TNvLiga::lfBelow;
    EXPECT_EQ(Below, !(Note->Flags() & TNvNote::nfStemDown)) << int(Note->Pitch());
  }
}

TEST_F(MidiImportNotation, QuantizeGrid)
{
  struct Case
  {
    uint16_t Quantize;
    int Start, Length;
    std::vector<NoteFacts> Written;
  };
  const Case Cases[] = {
      {32, 80, 32, {{64, 32, 32, C6}}},                // halves to even: down
      {32, 112, 32, {{128, 32, 32, C6}}},              // halves to even: up
      {32, 0, 100, {{0, 64, 96, C6}}},                 // a dotted eighth
      {128, 0, 100, {{0, 128, 128, C6}}},              // a quarter on the quarter grid
      {8, 0, 90, {{0, 64, 64, C6}, {64, 16, 24, C6}}}, // an eighth tied to a dotted 32nd
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(std::to_string(C.Quantize) + " " + std::to_string(C.Start));
    TNvScore Fresh;
    TFakeScoreView FreshView;
    Fresh.AttachWindow(&FreshView);
    Fresh.MidiImport.Quantize = C.Quantize;
    TMemoryStream Stream(Melody({{C.Start, C.Length, 72}}));
    ImportMIDI(Fresh, Stream);
    const std::vector<TNvNote *> Written =
        ItemsOf<TNvNote>(Fresh.GetPiece(0)->GetPart(0)->GetMeasure(0)->Items(), itNote);
    EXPECT_EQ(FactsOf(Written), C.Written);
    Fresh.DetachWindow(&FreshView);
  }
}

TEST_F(MidiImportNotation, PlayedTimesAreKept)
{
  // Written on the grid, played as recorded: a start 5 ticks late and a
  // length 10 ticks short.
  Import(Melody({{5, 118, 72}}));
  const std::vector<TNvNote *> Written = Notes(0);
  ASSERT_EQ(Written.size(), 1u);
  EXPECT_EQ(FactsOf(Written), (std::vector<NoteFacts>{{0, 128, 128, C6}}));
  EXPECT_EQ(Written[0]->PlayOffset(), 5);
  EXPECT_EQ(Written[0]->PlayLength(), 118);
}

TEST_F(MidiImportNotation, TripletBeat)
{
  const MidiBytes File = Melody({{0, 40, 72}, {43, 40, 74}, {85, 40, 76}, {128, 128, 77}});
  Score.MidiImport.Triplet = 1;
  Import(File);
  const std::vector<TNvMark *> Tuplets = Marks(0, itTuplet);
  ASSERT_EQ(Tuplets.size(), 1u);
  EXPECT_EQ(Tuplets[0]->Kind(), 3);
  EXPECT_EQ(Tuplets[0]->Start(), 0);
  EXPECT_EQ(Tuplets[0]->Value(), 64);
  EXPECT_EQ(Tuplets[0]->Words(), (std::vector<uint16_t>{42, 43, 43}));
  EXPECT_EQ(FactsOf(Notes(0)),
            (std::vector<NoteFacts>{
                {0, 64, 42, C6}, {42, 64, 43, D6}, {85, 64, 43, E6}, {128, 128, 128, 0x63}}));
}

TEST_F(MidiImportNotation, NoTripletsUnlessAsked)
{
  Import(Melody({{0, 40, 72}, {43, 40, 74}, {85, 40, 76}, {128, 128, 77}}));
  EXPECT_TRUE(Marks(0, itTuplet).empty());
  for (const TNvNote *Note : Notes(0))
    EXPECT_EQ(Note->Start() % 32, 0) << "on the grid";
}

TEST_F(MidiImportNotation, SpellingAgainstTheKey)
{
  // D major: C sharp needs nothing, C natural a natural, D sharp (a key of
  // sharps) a sharp; the second D sharp of the measure needs none.
  MidiTrack Track;
  Track.KeySignature(0, 2)
      .Note(0, 128, 73)
      .Note(128, 128, 72)
      .Note(256, 128, 75)
      .Note(384, 128, 75);
  Import(MidiFile(0, 128, {Track}));
  const std::vector<TNvNote *> Written = Notes(0);
  ASSERT_EQ(Written.size(), 4u);
  EXPECT_EQ(Written[0]->Pitch(), C6);
  EXPECT_TRUE(Attached(*Written[0], itAccidental).empty());
  EXPECT_EQ(Written[1]->Pitch(), C6);
  ASSERT_EQ(Attached(*Written[1], itAccidental).size(), 1u);
  EXPECT_EQ(dynamic_cast<TNvMark &>(*Attached(*Written[1], itAccidental)[0]).Kind(), 4);
  EXPECT_EQ(Written[2]->Pitch(), D6);
  ASSERT_EQ(Attached(*Written[2], itAccidental).size(), 1u);
  EXPECT_EQ(dynamic_cast<TNvMark &>(*Attached(*Written[2], itAccidental)[0]).Kind(), 2);
  EXPECT_TRUE(Attached(*Written[3], itAccidental).empty());
  // The key mark stands in the first measure.
  ASSERT_EQ(Marks(0, itKeySignature).size(), 1u);
  EXPECT_EQ(Marks(0, itKeySignature)[0]->Kind(), 2);
}

TEST_F(MidiImportNotation, SharpsInCMajor)
{
  // C major: F sharp gets a sharp, then F natural a natural.
  Import(Melody({{0, 128, 78}, {128, 128, 77}}));
  const std::vector<TNvNote *> Written = Notes(0);
  ASSERT_EQ(Written.size(), 2u);
  EXPECT_EQ(Written[0]->Pitch(), 0x63);
  EXPECT_EQ(dynamic_cast<TNvMark &>(*Attached(*Written[0], itAccidental).at(0)).Kind(), 2);
  EXPECT_EQ(dynamic_cast<TNvMark &>(*Attached(*Written[1], itAccidental).at(0)).Kind(), 4);
}

TEST_F(MidiImportNotation, PianoPartAcrossTheSplitKey)
{
  // Middle C (the split key) on the upper staff, the C below on the lower.
  Import(Melody({{0, 128, 60}, {0, 128, 48}, {128, 128, 67}}));
  ASSERT_EQ(Part().StaffCount(), 2);
  EXPECT_EQ(Marks(0, itBrace).size(), 1u);
  const std::vector<TNvMark *> Clefs = Marks(0, itClef);
  ASSERT_EQ(Clefs.size(), 2u);
  EXPECT_EQ(Clefs[0]->StaffVoice(), 0x00);
  EXPECT_EQ(Clefs[0]->Kind(), 1);
  EXPECT_EQ(Clefs[1]->StaffVoice(), 0x10);
  EXPECT_EQ(Clefs[1]->Kind(), 2);
  for (const TNvNote *Note : Notes(0))
    EXPECT_EQ(StaffOfByte(Note->StaffVoice()), Note->Pitch() == 0x40 ? 1 : 0) << int(Note->Pitch());
  EXPECT_EQ(Notes(0).size(), 3u);
}

TEST_F(MidiImportNotation, SplitKeyOption)
{
  // The dialog's C of octave 4 is middle C, its default; a split at G of
  // octave 4 sends middle C to the lower staff.
  EXPECT_EQ(MidiSplitKey(0, 4), 60);
  EXPECT_EQ(MidiSplitKey(11, 10), 127);
  EXPECT_EQ(MidiSplitKey(0, -5), 0);
  Score.MidiImport.SplitKey = MidiSplitKey(7, 4);
  Import(Melody({{0, 128, 60}, {0, 128, 67}}));
  ASSERT_EQ(Part().StaffCount(), 2);
  for (const TNvNote *Note : Notes(0))
    EXPECT_EQ(StaffOfByte(Note->StaffVoice()), Note->Pitch() == C5 ? 1 : 0);
}

TEST_F(MidiImportNotation, OneStaffAndOtherInstruments)
{
  Score.MidiImport.OneStaff = 1;
  Import(Melody({{0, 128, 48}}));
  EXPECT_EQ(Part().StaffCount(), 1);
  EXPECT_TRUE(Marks(0, itBrace).empty());

  // A violin (program 40) keeps one staff with a treble clef; drums get
  // percussion clefs.
  MidiTrack Violin;
  Violin.Program(0, 40, 1).Note(0, 128, 55, 100, 1);
  MidiTrack Drums;
  Drums.Note(0, 128, 36, 100, 9);
  TNvScore Other;
  TFakeScoreView OtherView;
  Other.AttachWindow(&OtherView);
  TMemoryStream Stream(MidiFile(1, 128, {Violin, Drums}));
  ImportMIDI(Other, Stream);
  TNvPiece &Both = *Other.GetPiece(0);
  ASSERT_EQ(Both.PartCount(), 2);
  EXPECT_EQ(Both.GetPart(0)->StaffCount(), 1);
  EXPECT_EQ(ItemsOf<TNvMark>(Both.GetPart(0)->GetMeasure(0)->Items(), itClef).at(0)->Kind(), 1);
  for (const TNvMark *Clef : ItemsOf<TNvMark>(Both.GetPart(1)->GetMeasure(0)->Items(), itClef))
    EXPECT_EQ(Clef->Kind(), 15);
  Other.DetachWindow(&OtherView);
}

TEST_F(MidiImportNotation, VoicesOfOverlappingNotes)
{
  // Three notes of one start and three lengths: two voices, then the third
  // joins voice 0 as a chord (the staff has as many voices as allowed).
  Import(Melody({{0, 512, 72}, {0, 128, 76}, {0, 256, 79}}));
  EXPECT_EQ(Part().GetStaff(0)->VoiceCount(), 2);
  std::vector<int> Voice0;
  std::vector<int> Voice1;
  for (const TNvNote *Note : Notes(0))
    (VoiceOfByte(Note->StaffVoice()) == 0 ? Voice0 : Voice1).push_back(Note->Pitch());
  std::sort(Voice0.begin(), Voice0.end());
  EXPECT_EQ(Voice0, (std::vector<int>{C6, G6}));
  EXPECT_EQ(Voice1, (std::vector<int>{E6}));
  for (const TNvNote *Note : Notes(0))
    if (VoiceOfByte(Note->StaffVoice()) == 0) {
      EXPECT_TRUE(Note->Flags() & TNvNote::nfChord);
      EXPECT_EQ(Note->Length(), 256);
    }
}

TEST_F(MidiImportNotation, RepeatedKeyTakesTheNextGridPoint)
{
  // A key struck again just after it started would align to the same tick:
  // it takes the next one, in the same voice, and is played where it was.
  Score.MidiImport.VoiceCount = 1;
  Import(Melody({{0, 10, 72}, {10, 118, 72}}));
  const std::vector<TNvNote *> Written = Notes(0);
  EXPECT_EQ(FactsOf(Written), (std::vector<NoteFacts>{{0, 32, 32, C6}, {32, 128, 128, C6}}));
  ASSERT_EQ(Written.size(), 2u);
  EXPECT_FALSE(Written[1]->Flags() & TNvNote::nfChord);
  EXPECT_EQ(Written[1]->PlayOffset(), -22);
  EXPECT_EQ(Part().GetStaff(0)->VoiceCount(), 1);
}

TEST_F(MidiImportNotation, PartsWithoutEventsAreRemoved)
{
  // A conductor track with a name, a tempo and a time signature, and a
  // piano track: only the piano stays.
  MidiTrack Conductor;
  Conductor.Name("Conductor").Tempo(0, 500000).TimeSignature(0, 3, 2);
  MidiTrack Piano;
  Piano.Name("Piano").Note(0, 128, 72);
  Import(MidiFile(1, 128, {Conductor, Piano}));
  ASSERT_EQ(Piece().PartCount(), 1);
  EXPECT_EQ(Part().Name(), "Piano");
}

TEST_F(MidiImportNotation, WithoutNotesOneEmptyPart)
{
  MidiTrack Conductor;
  Conductor.Tempo(0, 600000).TimeSignature(0, 6, 3);
  Import(MidiFile(0, 128, {Conductor}));
  ASSERT_EQ(Piece().PartCount(), 1);
  EXPECT_EQ(Part().StaffCount(), 1);
  TNvColumn &Column = *Piece().GetColumn(0);
  const auto Tempos = ItemsOf<TNvMark>(Column.Items(), itTempo);
  ASSERT_EQ(Tempos.size(), 1u);
  EXPECT_EQ(Tempos[0]->Value(), 100);
  EXPECT_EQ(Tempos[0]->Kind(), 2);
  EXPECT_EQ(Tempos[0]->YOffset(), -128);
  const auto Times = ItemsOf<TNvMark>(Column.Items(), itTimeSignature);
  ASSERT_EQ(Times.size(), 1u);
  EXPECT_EQ(Times[0]->Value(), TimeWord(6, 8));
}

TEST_F(MidiImportNotation, ColumnsOfTimeTempoAndMeasureNumber)
{
  MidiTrack Track;
  Track.TimeSignature(0, 4, 2).TimeSignature(512, 4, 2).TimeSignature(1024, 3, 2);
  Track.Tempo(0, 500000).Tempo(10, 400000).Tempo(530, 600000); // 10 rounds to 0, 530 to 544
  Track.Note(0, 1024 + 384, 72);
  Import(MidiFile(0, 128, {Track}));
  ASSERT_GE(Piece().ColumnCount(), 3);
  TNvColumn &First = *Piece().GetColumn(0);
  ASSERT_EQ(ItemsOf<TNvMark>(First.Items(), itMeasureNumber).size(), 1u);
  EXPECT_EQ(ItemsOf<TNvMark>(First.Items(), itMeasureNumber)[0]->Value(), 1);
  EXPECT_EQ(ItemsOf<TNvMark>(First.Items(), itTimeSignature).size(), 1u);
  EXPECT_EQ(ItemsOf<TNvMark>(First.Items(), itSystemDivider).size(), 1u);
  const auto Tempos = ItemsOf<TNvMark>(First.Items(), itTempo);
  ASSERT_EQ(Tempos.size(), 1u) << "the second at the same place changes the first";
  EXPECT_EQ(Tempos[0]->Value(), 150);
  EXPECT_EQ(Piece().Tempo(), 120) << "what a MIDI file without a tempo plays at";
  // 4/4 again in measure 1 is no change; 3/4 in measure 2 is.
  EXPECT_TRUE(ItemsOf<TNvMark>(Piece().GetColumn(1)->Items(), itTimeSignature).empty());
  const auto Later = ItemsOf<TNvMark>(Piece().GetColumn(1)->Items(), itTempo);
  ASSERT_EQ(Later.size(), 1u);
  EXPECT_EQ(Later[0]->Start(), 32);
  const auto Third = ItemsOf<TNvMark>(Piece().GetColumn(2)->Items(), itTimeSignature);
  ASSERT_EQ(Third.size(), 1u);
  EXPECT_EQ(Third[0]->Value(), TimeWord(3, 4));
  EXPECT_EQ(ItemsOf<TNvMark>(Piece().GetColumn(2)->Items(), itSystemDivider).size(), 1u);
  // The long note runs through three measures with ties.
  EXPECT_EQ(FactsOf(Notes(2)), (std::vector<NoteFacts>{{0, 256, 384, C6}}));
}

TEST_F(MidiImportNotation, RawMidiDataInColumns)
{
  MidiTrack Track;
  Track.Note(0, 1024, 72).Controller(600, 64, 127).Event(700, {0xE0, 0x00, 0x50});
  Import(MidiFile(0, 128, {Track}));
  const auto Events = ItemsOf<TNvMIDIEvent>(Piece().GetColumn(1)->Items());
  ASSERT_EQ(Events.size(), 2u);
  EXPECT_EQ(Events[0]->Tick(), 600 - 512);
  EXPECT_EQ(Events[0]->Data(), (std::vector<uint8_t>{0xB0, 64, 127}));
  EXPECT_EQ(Events[1]->Tick(), 700 - 512);
  EXPECT_EQ(Events[1]->Data(), (std::vector<uint8_t>{0xE0, 0x00, 0x50}));
}

TEST_F(MidiImportNotation, LyricsUnderTheirNotes)
{
  MidiTrack Track;
  Track.Lyric(0, "Hel-").Note(0, 128, 72).Lyric(128, "lo").Note(128, 128, 74);
  Import(MidiFile(0, 128, {Track}));
  ASSERT_EQ(Piece().PartCount(), 1);
  const auto Lyrics = ItemsOf<TNvLyric>(Measure(0).Items(), itLyric);
  ASSERT_EQ(Lyrics.size(), 2u);
  EXPECT_EQ(Lyrics[0]->Lines().Strings(0), "Hel");
  EXPECT_EQ(Lyrics[0]->Start(), 0);
  EXPECT_EQ(Lyrics[1]->Lines().Strings(0), "lo");
  EXPECT_EQ(Lyrics[1]->Start(), 128);
  EXPECT_EQ(Lyrics[1]->Flags(), TNvLyric::kContinuesWord);
  EXPECT_EQ(Lyrics[1]->YOffset(), 256);
  // In time order with the notes.
  const TNvItemList &Items = Measure(0).Items();
  EXPECT_LT(Items.IndexOf(Lyrics[0]), Items.IndexOf(Notes(0)[1]));
}

TEST_F(MidiImportNotation, KeyChangesReachEveryPart)
{
  MidiTrack First;
  First.Note(0, 1024, 72).KeySignature(512, -2);
  MidiTrack Second;
  Second.Note(0, 1024, 60, 100, 1);
  Import(MidiFile(1, 128, {First, Second}));
  ASSERT_EQ(Piece().PartCount(), 2);
  for (int P = 0; P < 2; ++P) {
    SCOPED_TRACE(P);
    EXPECT_TRUE(Marks(0, itKeySignature, P).empty());
    ASSERT_EQ(Marks(1, itKeySignature, P).size(), 1u);
    EXPECT_EQ(Marks(1, itKeySignature, P)[0]->Kind(), 12);
  }
}

TEST_F(MidiImportNotation, AutomaticClefs)
{
  // A cello (one staff): low quarters in measure 0 take the treble clef of
  // measure 0 to bass; high ones in measure 1 get a treble clef at their
  // start.
  MidiTrack Track;
  Track.Program(0, 42);
  for (int I = 0; I < 4; ++I)
    Track.Note(I * 128, 128, 43 + I);
  Track.Note(512, 128, 76).Note(640, 128, 79).Note(768, 128, 77).Note(896, 128, 76);
  Score.MidiImport.AutoClefs = 1;
  Import(MidiFile(0, 128, {Track}));
  ASSERT_EQ(Part().StaffCount(), 1);
  ASSERT_EQ(Marks(0, itClef).size(), 1u);
  EXPECT_EQ(Marks(0, itClef)[0]->Kind(), 2);
  const std::vector<TNvMark *> Later = Marks(1, itClef);
  ASSERT_EQ(Later.size(), 1u);
  EXPECT_EQ(Later[0]->Kind(), 1);
  EXPECT_EQ(Later[0]->Start(), 0);
  EXPECT_EQ(Measure(1).Items().IndexOf(Later[0]), 0) << "before the notes";
}

TEST_F(MidiImportNotation, TrackNameLabels)
{
  Score.MidiImport.TrackNames = 1;
  Import(MidiFile(1, 128,
                  {MidiTrack().Name("Flute").Note(0, 128, 84, 100, 0),
                   MidiTrack().Name("Bassoon").Note(0, 128, 50, 100, 1),
                   MidiTrack().Note(0, 128, 72, 100, 2)}));
  ASSERT_EQ(Piece().PartCount(), 3);
  int Width = 0;
  for (int P = 0; P < 2; ++P) {
    TNvItem *First = Measure(0, P).GetItem(0);
    ASSERT_EQ(First->ItemType(), itPartLabel);
    const auto &Label = dynamic_cast<const TNvLyric &>(*First);
    EXPECT_EQ(Label.Lines().Strings(0), P == 0 ? "Flute" : "Bassoon");
    EXPECT_EQ(Label.FontName(), "Arial");
    EXPECT_EQ(Label.FontSize(), 10);
    EXPECT_LT(Label.XOffset(), 0);
    if (P == 0)
      Width = Label.XOffset();
    else
      EXPECT_EQ(Label.XOffset(), Width) << "all as wide as the widest";
  }
  EXPECT_TRUE(ItemsOf<TNvLyric>(Measure(0, 2).Items(), itPartLabel).empty());
}

TEST_F(MidiImportNotation, ImportedScoreSettingsAndPageNumber)
{
  Import(Melody({{0, 128, 72}}));
  EXPECT_EQ(Score.Align(), 11);
  EXPECT_TRUE(Score.JustifyFull());
  EXPECT_TRUE(Score.SpreadPages());
  EXPECT_EQ(Score.UpdateLock(), 0);
  ASSERT_EQ(Score.ItemCount(), 1);
  const auto &Number = dynamic_cast<const TNvPageMark &>(*Score.GetItem(0));
  EXPECT_EQ(Number.Kind(), 0);
  EXPECT_EQ(Number.Page(), 0);
  EXPECT_TRUE(Number.BehindMusic());
  EXPECT_EQ(Number.FontSize(), 8);
  EXPECT_EQ(Number.X(), Score.Page().PixelWidth() * 8 / 2 - 36);
  EXPECT_EQ(Number.Y(), (Score.Page().PixelHeight() - Score.Page().PixelBottomMargin()) * 8 - 96);
}

TEST_F(MidiImportNotation, Format0And1GiveTheSameParts)
{
  // The same two-channel music, once in one track, once in two, once with
  // running status.
  MidiTrack High;
  High.Note(0, 128, 76, 90, 0).Note(128, 256, 79, 90, 0);
  MidiTrack Low;
  Low.Program(0, 32, 1).Note(0, 384, 43, 80, 1);
  MidiTrack Both = High;
  Both.Program(0, 32, 1).Note(0, 384, 43, 80, 1);
  auto Describe = [](const MidiBytes &File) {
    TNvScore Target;
    TFakeScoreView TargetView;
    Target.AttachWindow(&TargetView);
    TMemoryStream Stream(File);
    ImportMIDI(Target, Stream);
    std::vector<std::vector<NoteFacts>> Parts;
    TNvPiece &Piece = *Target.GetPiece(0);
    for (int P = 0; P < Piece.PartCount(); ++P)
      Parts.push_back(FactsOf(ItemsOf<TNvNote>(Piece.GetPart(P)->GetMeasure(0)->Items(), itNote)));
    Target.DetachWindow(&TargetView);
    return Parts;
  };
  const auto Format1 = Describe(MidiFile(1, 128, {High, Low}));
  ASSERT_EQ(Format1.size(), 2u);
  EXPECT_EQ(Format1[0], (std::vector<NoteFacts>{{0, 128, 128, 0x62}, {128, 256, 256, G6}}));
  EXPECT_EQ(Format1[1], (std::vector<NoteFacts>{{0, 256, 384, 0x34}}));
  EXPECT_EQ(Describe(MidiFile(0, 128, {Both})), Format1);
  EXPECT_EQ(Describe(MidiFile(0, 128, {Both}, true)), Format1);
  EXPECT_EQ(Describe(MidiFile(2, 128, {High, Low})), Format1);
}

TEST_F(MidiImportNotation, NotMidiLeavesTheScoreAlone)
{
  const std::string Text = "not a midi file";
  TMemoryStream Stream(MidiBytes(Text.begin(), Text.end()));
  EXPECT_THROW(ImportMIDI(Score, Stream), EMidiError);
  EXPECT_EQ(Score.PieceCount(), 0);
  EXPECT_EQ(Score.UpdateLock(), 0);
}

TEST_F(MidiImportNotation, AnErrorStillFinishesTheImport)
{
  Score.OnGetInstrument = [](TObject *, TNvPart *) { throw Exception("host failed"); };
  EXPECT_THROW(Import(Melody({{0, 128, 72}})), Exception);
  EXPECT_EQ(Score.UpdateLock(), 0);
  EXPECT_EQ(Score.Align(), 11);
  EXPECT_TRUE(Score.JustifyFull());
  ASSERT_EQ(Piece().PartCount(), 1);
  EXPECT_EQ(Part().Channel(), 0);
}

} // namespace
} // namespace nv::test

namespace nv::test {
namespace {

// An imported piece gets room between its staves for what they hold: the
// very high notes of the lower part ask for space above its staff on every
// system.
TEST_F(MidiImportNotation, StavesMakeRoomForWhatTheyHold)
{
  MidiTrack Upper, Lower;
  for (int I = 0; I < 16; ++I) {
    Upper.Note(I * 96, 96, 72, 100, 0);
    Lower.Note(I * 96, 96, 108, 100, 1);
  }
  Import(MidiFile(1, 96, {Upper, Lower}));
  ASSERT_GE(Piece().PartCount(), 2);
  int Staves = 0;
  for (int P = 0; P < Piece().PartCount(); ++P)
    Staves += Piece().GetPart(P)->StaffCount();
  const std::vector<int16_t> &Above = Piece().Spacing().StaffLineSpace;
  // The first staff of the lower part, system after system.
  const int Lower0 = Piece().GetPart(0)->StaffCount();
  ASSERT_GT(Above.size(), static_cast<size_t>(Staves + Lower0));
  EXPECT_GT(Above[static_cast<size_t>(Lower0)], 0);
  EXPECT_EQ(Above[static_cast<size_t>(Staves + Lower0)], Above[static_cast<size_t>(Lower0)]);
}

} // namespace
} // namespace nv::test
