// What was played is what is written: fixtures with exact rhythms and with
// notes played off the grid, a two-hand piano piece with a note held over
// three bars, repeated notes, keys and a change back to C major, drums, texts
// around the music and undefined status bytes. Each checks the written notes
// and that every note the file plays is struck at the tick it was played
// (as a reader of the file that shares nothing with the importer counts).
#include "model/import/MidiImportFixture.h"

#include <set>

#include "model/items/NvPageObjects.h"
#include "model/items/NvSoundItems.h"
#include "model/score/NvColumn.h"
#include "model/score/NvPage.h"
#include "support/MidiGeneratedFiles.h"

namespace nv::test {
namespace {

using MidiImportPlayed = MidiImportFixture;

// Pitch bytes: octave x 16 + step (middle C is octave 5).
constexpr int C4 = 0x40, E4 = 0x42, G4 = 0x44, C5 = 0x50, E5 = 0x52, F5 = 0x53, G5 = 0x54,
              A5 = 0x55, C6 = 0x60, D6 = 0x61, E6 = 0x62, G6 = 0x64;

// The notes of a measure on one staff and voice.
std::vector<NoteFacts> VoiceFacts(const std::vector<TNvNote *> &Notes, uint8_t StaffVoice)
{
  std::vector<TNvNote *> Own;
  for (TNvNote *Note : Notes)
    if (Note->StaffVoice() == StaffVoice)
      Own.push_back(Note);
  return FactsOf(Own);
}

bool Tied(const TNvNote &Note)
{
  for (TNvItem *Item : Note.Items())
    if (auto *Tie = dynamic_cast<TNvLiga *>(Item); Tie && (Tie->Flags() & TNvLiga::lfTie))
      return true;
  return false;
}

// The accidental mark of a note: its Kind (0 flat, 2 sharp, 4 natural), -1
// when it has none.
int AccidentalOf(const TNvNote &Note)
{
  for (TNvItem *Item : Note.Items())
    if (Item->ItemType() == itAccidental)
      return dynamic_cast<const TNvMark &>(*Item).Kind();
  return -1;
}

TEST_F(MidiImportPlayed, TwoHandPiano)
{
  // At 90 beats a minute, played up to 7 ticks off the grid: the right hand
  // a quarter, a note held from beat 3 into the next bar, then eighths; the
  // left hand a chord on beat 1 and a C held from beat 2 over three bars.
  MidiTrack Right;
  Right.Tempo(0, 666'667).Note(3, 120, 76).Note(130, 125, 79).Note(250, 380, 84);
  Right.Note(640, 60, 83).Note(700, 66, 81).Note(766, 60, 79);
  MidiTrack Left;
  Left.Note(0, 126, 48).Note(5, 121, 52).Note(2, 124, 55).Note(126, 3 * 512, 36);
  const MidiBytes File = MidiFile(1, 128, {Right, Left});
  Import(File);
  ExpectSound(Score);
  ExpectVoicesFit(Score);
  EXPECT_PLAYED_AS_STRUCK(PlayedNotes(File), StruckNotes(Score));
  const auto Tempos = ItemsOf<TNvMark>(Piece().GetColumn(0)->Items(), itTempo);
  ASSERT_EQ(Tempos.size(), 1u);
  EXPECT_EQ(Tempos[0]->Value(), 90) << "rounded, not truncated";

  ASSERT_EQ(Piece().PartCount(), 1) << "one channel, one piano";
  ASSERT_EQ(Part().StaffCount(), 2);
  // The held note stays on beat 3, cut at the bar line and tied on.
  EXPECT_EQ(
      VoiceFacts(Notes(0), 0x00),
      (std::vector<NoteFacts>{{0, 128, 128, E6}, {128, 128, 128, G6}, {256, 256, 256, 0x70}}));
  EXPECT_TRUE(Tied(*Notes(0).back()));
  EXPECT_EQ(VoiceFacts(Notes(1), 0x00),
            (std::vector<NoteFacts>{
                {0, 128, 128, 0x70}, {128, 64, 64, 0x66}, {192, 64, 64, 0x65}, {256, 64, 64, G6}}));
  // The held C: from beat 2 of the first bar through two whole bars to beat
  // 2 of the fourth, one tie after another, and no bar more.
  EXPECT_EQ(VoiceFacts(Notes(0), 0x10),
            (std::vector<NoteFacts>{
                {0, 128, 128, C4}, {0, 128, 128, E4}, {0, 128, 128, G4}, {128, 256, 384, 0x30}}));
  EXPECT_EQ(VoiceFacts(Notes(1), 0x10), (std::vector<NoteFacts>{{0, 512, 512, 0x30}}));
  EXPECT_EQ(VoiceFacts(Notes(2), 0x10), (std::vector<NoteFacts>{{0, 512, 512, 0x30}}));
  EXPECT_EQ(VoiceFacts(Notes(3), 0x10), (std::vector<NoteFacts>{{0, 128, 128, 0x30}}));
  auto HeldC = [&](int M) {
    const std::vector<TNvNote *> All = Notes(M);
    return *std::find_if(All.begin(), All.end(), [](TNvNote *N) { return N->Pitch() == 0x30; });
  };
  for (int M = 0; M < 3; ++M)
    EXPECT_TRUE(Tied(*HeldC(M))) << M;
  EXPECT_FALSE(Tied(*HeldC(3)));
  EXPECT_EQ(Part().MeasureCount(), 4);
}

// A conductor track with the title, a key and a text, then the hands of a
// piano in two tracks: the right hand around C5, the left an octave and
// more below.
MidiBytes PianoInTwoTracks(const char *Right, const char *Left, int LeftChannel)
{
  MidiTrack Conductor;
  Conductor.Name("Sonatina").Tempo(0, 500'000).KeySignature(0, 1).Text(0, 1, "Allegro");
  MidiTrack RightHand;
  RightHand.Name(Right);
  MidiTrack LeftHand;
  LeftHand.Name(Left);
  for (int Beat = 0; Beat < 8; ++Beat) {
    RightHand.Note(static_cast<uint32_t>(Beat * 128), 120, 72 + Beat % 5);
    LeftHand.Note(static_cast<uint32_t>(Beat * 128), 120, 48 + Beat % 3, 90, LeftChannel);
  }
  return MidiFile(1, 128, {Conductor, RightHand, LeftHand});
}

TEST_F(MidiImportPlayed, TheHandsOfAPianoInTwoTracksAreOneGrandStaff)
{
  // By their names on two channels, or on one channel by their ranges: one
  // part of two staves, the conductor's key and text on it, and no staff
  // for the conductor track.
  for (const auto &[Right, Left, Channel] :
       {std::tuple{"Piano RH", "Piano LH", 1}, std::tuple{"Piano", "Piano", 0}}) {
    SCOPED_TRACE(Right);
    TNvScore Score;
    TFakeScoreView View;
    Score.AttachWindow(&View);
    const MidiBytes File = PianoInTwoTracks(Right, Left, Channel);
    TMemoryStream Stream(File);
    ImportMIDI(Score, Stream);
    TNvPiece &Piece = *Score.GetPiece(0);
    ASSERT_EQ(Piece.PartCount(), 1);
    TNvPart &Piano = *Piece.GetPart(0);
    EXPECT_EQ(Piano.Name(), "Piano");
    ASSERT_EQ(Piano.StaffCount(), 2);
    EXPECT_PLAYED_AS_STRUCK(PlayedNotes(File), StruckNotes(Score));
    std::set<int> Staves[2]; // keys by staff
    int Keys = 0;
    int Texts = 0;
    for (TNvItem *Item : Piano.GetMeasure(0)->Items()) {
      if (auto *Note = dynamic_cast<TNvNote *>(Item); Note && Item->ItemType() == itNote)
        Staves[StaffOfByte(Note->StaffVoice())].insert(Note->Play.Key);
      Keys += Item->ItemType() == itKeySignature;
      Texts += Item->ItemType() == itLyric;
    }
    EXPECT_EQ(Staves[0], (std::set<int>{72, 73, 74, 75}));
    EXPECT_EQ(Staves[1], (std::set<int>{48, 49, 50}));
    EXPECT_EQ(Keys, 1);
    EXPECT_EQ(Texts, 1);
    Score.DetachWindow(&View);
  }
  // With one staff a part, as the import's options ask: a part per hand.
  Score.MidiImport.OneStaff = 1;
  Import(PianoInTwoTracks("Right hand", "Left hand", 1));
  ASSERT_EQ(Piece().PartCount(), 2);
  EXPECT_EQ(Part(0).StaffCount(), 1);
  EXPECT_EQ(Part(1).StaffCount(), 1);
}

TEST_F(MidiImportPlayed, StemsByTheClefOfTheirStaff)
{
  // A on the bass staff stands above its middle line: stem down; on the
  // treble staff, the same A an octave higher stands below it: stem up. A
  // second part whose low notes take it to the bass clef likewise.
  Score.MidiImport.AutoClefs = 1;
  MidiTrack Piano;
  Piano.Note(0, 128, 69).Note(0, 128, 57);
  MidiTrack Cello;
  Cello.Program(0, 42, 1).Note(0, 128, 57, 100, 1).Note(128, 128, 40, 100, 1);
  Import(MidiFile(1, 128, {Piano, Cello}));
  ASSERT_EQ(Piece().PartCount(), 2);
  for (const TNvNote *Note : Notes(0))
    EXPECT_EQ((Note->Flags() & TNvNote::nfStemDown) != 0, StaffOfByte(Note->StaffVoice()) == 1)
        << int(Note->Pitch());
  ASSERT_EQ(Marks(0, itClef, 1).at(0)->Kind(), 2) << "the cello's low notes: a bass clef";
  EXPECT_TRUE(Notes(0, 1).at(0)->Flags() & TNvNote::nfStemDown);
}

TEST_F(MidiImportPlayed, ExactRhythmsComeOutAsWritten)
{
  // A dotted eighth and a sixteenth, two eighths, a triplet of eighths, a
  // half tied over the bar line; then a half and a chord.
  MidiTrack Track;
  Track.Note(0, 96, 72).Note(96, 32, 74).Note(128, 64, 76).Note(192, 64, 77);
  Track.Note(256, 43, 79).Note(299, 42, 77).Note(341, 43, 76).Note(384, 256, 74);
  Track.Note(640, 256, 72).Note(896, 128, 76).Note(896, 128, 79);
  Score.MidiImport.Triplet = 1;
  const MidiBytes File = MidiFile(0, 128, {Track});
  Import(File);
  EXPECT_EQ(FactsOf(Notes(0)), (std::vector<NoteFacts>{{0, 64, 96, C6},
                                                       {96, 32, 32, D6},
                                                       {128, 64, 64, E6},
                                                       {192, 64, 64, 0x63},
                                                       {256, 64, 42, G6},
                                                       {298, 64, 43, 0x63},
                                                       {341, 64, 43, E6},
                                                       {384, 128, 128, D6}}));
  EXPECT_TRUE(Tied(*Notes(0).back()));
  const auto Tuplets = Marks(0, itTuplet);
  ASSERT_EQ(Tuplets.size(), 1u);
  EXPECT_EQ(Tuplets[0]->Start(), 256);
  EXPECT_EQ(FactsOf(Notes(1)),
            (std::vector<NoteFacts>{
                {0, 128, 128, D6}, {128, 256, 256, C6}, {384, 128, 128, E6}, {384, 128, 128, G6}}));
  EXPECT_TRUE(Marks(1, itTuplet).empty());
  // Outside the triplet, played exactly as written.
  for (int M = 0; M < 2; ++M)
    for (const TNvNote *Note : Notes(M))
      if (M == 1 || Note->Start() < 256 || Note->Start() >= 384) {
        EXPECT_EQ(Note->PlayOffset(), 0) << M << " " << Note->Start();
        EXPECT_TRUE(Note->PlayLength() == 0 || Note->PlayLength() == Note->Length())
            << M << " " << Note->Start();
      }
  EXPECT_PLAYED_AS_STRUCK(PlayedNotes(File), StruckNotes(Score));
}

TEST_F(MidiImportPlayed, KeysAboveTheTablesSoundUnderOctaveLines)
{
  // E7 alone; C8 and E8 together; G9; C7; then a C5 held under a D8: the
  // keys above the tables are written an octave or two lower under a line
  // that covers the notes sounding with them, and all sound as played. The
  // lines of C8-E8 and of G9 follow on without a gap: one 15ma line.
  MidiTrack Track;
  Track.Note(0, 128, 100).Note(128, 128, 108).Note(128, 128, 112).Note(256, 128, 127);
  Track.Note(384, 128, 96).Note(512, 512, 72).Note(640, 128, 110);
  const MidiBytes File = MidiFile(0, 128, {Track});
  Import(File);
  ExpectSound(Score);
  EXPECT_PLAYED_AS_STRUCK(PlayedNotes(File), StruckNotes(Score));
  EXPECT_EQ(FactsOf(Notes(0)), (std::vector<NoteFacts>{{0, 128, 128, 0x82},
                                                       {128, 128, 128, 0x70},
                                                       {128, 128, 128, 0x72},
                                                       {256, 128, 128, 0x84},
                                                       {384, 128, 128, 0x80}}));
  using Line = std::tuple<int, int, int>; // Kind, start, value
  auto LinesOf = [&](int M) {
    std::vector<Line> Lines;
    for (const TNvMark *Mark : Marks(M, itOctaveLine))
      Lines.emplace_back(Mark->Kind(), Mark->Start(), Mark->Value());
    return Lines;
  };
  EXPECT_EQ(LinesOf(0), (std::vector<Line>{{2, 128, 256}}));
  EXPECT_EQ(LinesOf(1), (std::vector<Line>{{0, 0, 512}}));
  std::multiset<int> Pitches;
  for (const TNvNote *Note : Notes(1))
    Pitches.insert(Note->Pitch());
  EXPECT_EQ(Pitches, (std::multiset<int>{0x50, 0x81}));
}

TEST_F(MidiImportPlayed, LegatoNotesReachTheNextOnsetOrTheBarLine)
{
  // Held 95 % of their values: a whole note, a dotted half and a quarter,
  // a note over two bars; they are written at their full values with no
  // rest. A note held seven eighths of a bar is written so, with its rest.
  MidiTrack Track;
  Track.Note(0, 486, 72).Note(512, 365, 76).Note(896, 122, 74).Note(1024, 973, 72);
  Track.Note(2048, 448, 72);
  const MidiBytes File = MidiFile(0, 128, {Track});
  Import(File);
  ExpectSound(Score);
  ExpectVoicesFit(Score);
  EXPECT_PLAYED_AS_STRUCK(PlayedNotes(File), StruckNotes(Score));
  EXPECT_EQ(FactsOf(Notes(0)), (std::vector<NoteFacts>{{0, 512, 512, C6}}));
  EXPECT_EQ(FactsOf(Notes(1)), (std::vector<NoteFacts>{{0, 256, 384, E6}, {384, 128, 128, D6}}));
  EXPECT_EQ(FactsOf(Notes(2)), (std::vector<NoteFacts>{{0, 512, 512, C6}}));
  EXPECT_EQ(FactsOf(Notes(3)), (std::vector<NoteFacts>{{0, 512, 512, C6}}));
  for (int M = 0; M < 4; ++M)
    EXPECT_TRUE(Rests(M).empty()) << "measure " << M;
  int Written = 0;
  for (const TNvNote *Note : Notes(4))
    Written += Note->Length();
  EXPECT_EQ(Written, 448);
  EXPECT_FALSE(Rests(4).empty());
  // Heard as played: each note's last piece stops where it was released.
  const TNvNote &Whole = *Notes(0).front();
  EXPECT_EQ(Whole.PlayLength(), 486);
}

TEST_F(MidiImportPlayed, ChordOfNearlyOneLengthEndsInItsBar)
{
  // Two notes of one start, 2 ticks apart in length: one chord, written over
  // two bars and not into a third.
  Import(MidiFile(0, 128, {MidiTrack().Note(0, 1024, 72).Note(0, 1026, 76)}));
  EXPECT_EQ(Part().MeasureCount(), 2);
  EXPECT_EQ(FactsOf(Notes(1)), (std::vector<NoteFacts>{{0, 512, 512, C6}, {0, 512, 512, E6}}));
  EXPECT_FALSE(Tied(*Notes(1).front()));
}

TEST_F(MidiImportPlayed, HeldNotesMakeRoomInAFullStaff)
{
  // C and E held over three bars fill both voices; a G struck in the second
  // bar ends the C on paper where it starts (untied, no third voice), and
  // the C still sounds as long as it was held.
  const MidiBytes File =
      MidiFile(0, 128, {MidiTrack().Note(0, 1536, 72).Note(128, 1408, 76).Note(768, 128, 79)});
  Import(File);
  ExpectVoicesFit(Score);
  EXPECT_EQ(Part().GetStaff(0)->VoiceCount(), 2);
  const uint8_t Voice0 = Notes(0).front()->StaffVoice();
  const std::vector<TNvNote *> Second = Notes(1);
  EXPECT_EQ(VoiceFacts(Second, Voice0),
            (std::vector<NoteFacts>{{0, 256, 256, C6}, {256, 128, 128, G6}}));
  for (const TNvNote *Note : Second)
    if (Note->Pitch() == C6) {
      EXPECT_FALSE(Tied(*Note));
      EXPECT_EQ(Note->PlayLength(), 1024);
    }
  std::vector<int> Third;
  for (const TNvNote *Note : Notes(2))
    Third.push_back(Note->Pitch());
  EXPECT_EQ(Third, (std::vector<int>{E6}));
  EXPECT_PLAYED_AS_STRUCK(PlayedNotes(File), StruckNotes(Score));
}

TEST_F(MidiImportPlayed, ANoteHeldOverTheBarLineOpensNoThirdVoice)
{
  // Two voices busy on beat 4 when a C held over the bar line is struck
  // there: it joins the shorter G as far as the G lasts and is tied on.
  const MidiBytes File =
      MidiFile(0, 128, {MidiTrack().Note(384, 32, 79).Note(384, 128, 76).Note(384, 300, 72)});
  Import(File);
  ExpectVoicesFit(Score);
  EXPECT_EQ(Part().GetStaff(0)->VoiceCount(), 2);
  EXPECT_PLAYED_AS_STRUCK(PlayedNotes(File), StruckNotes(Score));
  EXPECT_EQ(VoiceFacts(Notes(0), MakeStaffVoice(0, 0)),
            (std::vector<NoteFacts>{{384, 32, 32, C6}, {384, 32, 32, G6}, {416, 64, 96, C6}}));
  EXPECT_TRUE(Tied(*Notes(0).back()));
}

TEST_F(MidiImportPlayed, NotesHeldOverTheBarLineTogetherKeepTheirLengths)
{
  // A C and an E held over the bar line together, the E released soon
  // after it: in the next bar the E is an eighth, the C tied on to its own
  // end, and the E sounds no longer than it was held.
  const MidiBytes File = MidiFile(0, 128, {MidiTrack().Note(256, 512, 72).Note(256, 320, 76)});
  Import(File);
  ExpectVoicesFit(Score);
  EXPECT_PLAYED_AS_STRUCK(PlayedNotes(File), StruckNotes(Score));
  EXPECT_EQ(FactsOf(Notes(1)),
            (std::vector<NoteFacts>{{0, 64, 64, C6}, {0, 64, 64, E6}, {64, 128, 192, C6}}));
  int Sounding = 0; // the E's play length in the next bar
  for (const TNvNote *Note : Notes(1))
    if (Note->Pitch() == E6)
      Sounding = Note->PlayLength() ? Note->PlayLength() : Note->Length();
  EXPECT_EQ(Sounding, 64);
}

TEST_F(MidiImportPlayed, RestsStandClearOfTheOtherVoicesHeads)
{
  // A D held for two beats over a C for one: the lower voice's rest on beat
  // 2 stands below the D instead of on it. Then a G for one beat under an A
  // held for three: the upper voice's rest stands above the G. As laid out
  // on the page, no rest meets a head of the other voice.
  const MidiBytes File = MidiFile(
      0, 128,
      {MidiTrack().Note(0, 256, 62).Note(0, 128, 60).Note(512, 128, 81).Note(512, 384, 67)});
  Import(File);
  ExpectVoicesFit(Score);
  int Checked = 0;
  for (int M = 0; M < 2; ++M) {
    const std::vector<TNvPause *> Rests = this->Rests(M);
    for (const TNvPause *Rest : Rests)
      for (const TNvNote *Note : Notes(M)) {
        if (VoiceOfByte(Note->StaffVoice()) == VoiceOfByte(Rest->StaffVoice()) ||
            Note->Start() >= Rest->Start() + Rest->Length() ||
            Note->Start() + Note->Length() <= Rest->Start())
          continue;
        const PNvCalcItem R = FirstCalcItem(*Rest);
        const PNvCalcItem H = FirstCalcItem(*Note);
        ASSERT_TRUE(R && H);
        EXPECT_TRUE(R->Bounds.Bottom <= H->Bounds.Top || R->Bounds.Top >= H->Bounds.Bottom)
            << "measure " << M << " rest at " << Rest->Start();
        ++Checked;
      }
  }
  EXPECT_GE(Checked, 2);
}

TEST_F(MidiImportPlayed, AccidentalsInTimeOrder)
{
  // A G held from the start (tied at beat 3) and a G sharp of another voice
  // on beat 2: the G after the G sharp, even as a tied piece, gets its
  // natural. The next measure: a short G sharp below, then a G.
  MidiTrack Track;
  Track.Note(0, 320, 79).Note(128, 64, 80);
  Track.Note(512, 32, 80).Note(640, 128, 79);
  Import(MidiFile(0, 128, {Track}));
  ExpectVoicesFit(Score);
  std::vector<std::pair<int, int>> Seen; // start, accidental
  for (const TNvNote *Note : Notes(0))
    Seen.emplace_back(Note->Start(), AccidentalOf(*Note));
  EXPECT_EQ(Seen, (std::vector<std::pair<int, int>>{{0, -1}, {128, 2}, {256, 4}}));
  Seen.clear();
  for (const TNvNote *Note : Notes(1))
    Seen.emplace_back(Note->Start(), AccidentalOf(*Note));
  EXPECT_EQ(Seen, (std::vector<std::pair<int, int>>{{0, 2}, {128, 4}}));
}

TEST_F(MidiImportPlayed, TiedNotesOfOnePitchKeepTheirKeys)
{
  // B flat and B held together over the bar line: each note of the next bar
  // continues its own and sounds its key.
  const MidiBytes File = MidiFile(0, 128, {MidiTrack().Note(256, 512, 70).Note(256, 512, 71)});
  Import(File);
  std::vector<int> Keys;
  for (const TNvNote *Note : Notes(1))
    Keys.push_back(Note->Play.Key);
  std::sort(Keys.begin(), Keys.end());
  EXPECT_EQ(Keys, (std::vector<int>{70, 71}));
  EXPECT_PLAYED_AS_STRUCK(PlayedNotes(File), StruckNotes(Score));
}

TEST_F(MidiImportPlayed, ATieOverTheBarLineShowsTheSignOfItsNote)
{
  // C sharp, and a C sharp from beat 3 held into the next bar, where a C
  // is struck beside it on the downbeat and a C sharp on beat 3. The tied
  // note shows its sharp again, and so does the note it continues (whose
  // sharp came from beat 1), the C its natural, the later C sharp its
  // sharp; each sounds its key, the tied one once.
  MidiTrack Track;
  Track.Note(0, 128, 73).Note(256, 384, 73).Note(512, 128, 72).Note(768, 128, 73);
  const MidiBytes File = MidiFile(0, 128, {Track});
  Import(File);
  ExpectVoicesFit(Score);
  EXPECT_PLAYED_AS_STRUCK(PlayedNotes(File), StruckNotes(Score));
  using TSeen = std::vector<std::tuple<int, int, int>>; // start, key, accidental
  auto Seen = [&](int M) {
    TSeen Result;
    for (const TNvNote *Note : Notes(M))
      Result.emplace_back(Note->Start(), Note->Play.Key, AccidentalOf(*Note));
    std::sort(Result.begin(), Result.end());
    return Result;
  };
  EXPECT_EQ(Seen(0), (TSeen{{0, 73, 2}, {256, 73, 2}}));
  EXPECT_EQ(Seen(1), (TSeen{{0, 72, 4}, {0, 73, 2}, {256, 73, 2}}));
}

TEST_F(MidiImportPlayed, SpellingByTheKeyInForce)
{
  // E flat major: A flat and E flat as the key has them, F sharp as G flat,
  // A natural with its natural. A change back to C major in the second bar
  // is kept: there A needs nothing and A flat is G sharp. F sharp major: F
  // is its E sharp.
  MidiTrack Track;
  Track.KeySignature(0, -3).Note(0, 128, 68).Note(128, 128, 75).Note(256, 128, 66);
  Track.Note(384, 128, 69);
  Track.KeySignature(512, 0).Note(512, 128, 69).Note(640, 128, 68);
  Track.KeySignature(1024, 6).Note(1024, 128, 77).Note(1152, 128, 78);
  const MidiBytes File = MidiFile(0, 128, {Track});
  Import(File);
  struct Written
  {
    int Pitch;
    int Accidental;
    bool operator==(const Written &) const = default;
  };
  auto Spelled = [&](int M) {
    std::vector<Written> Result;
    for (const TNvNote *Note : Notes(M))
      Result.push_back({Note->Pitch(), AccidentalOf(*Note)});
    return Result;
  };
  EXPECT_EQ(Spelled(0), (std::vector<Written>{{A5, -1}, {E6, -1}, {G5, 0}, {A5, 4}}));
  ASSERT_EQ(Marks(1, itKeySignature).size(), 1u);
  EXPECT_EQ(Marks(1, itKeySignature)[0]->Kind(), 0);
  EXPECT_EQ(Spelled(1), (std::vector<Written>{{A5, -1}, {G5, 2}}));
  EXPECT_EQ(Spelled(2), (std::vector<Written>{{E6, -1}, {0x63, -1}}));
  EXPECT_PLAYED_AS_STRUCK(PlayedNotes(File), StruckNotes(Score));
}

TEST_F(MidiImportPlayed, RepeatedNotesAreNeverLost)
{
  // A key struck every 32nd on a grid of sixteenths, and a trill of two
  // keys: each strike is a note of its own, played where it was.
  MidiTrack Track;
  for (int I = 0; I < 16; ++I)
    Track.Note(static_cast<uint32_t>(I * 16 + (I % 3)), 12, 72);
  for (int I = 0; I < 16; ++I)
    Track.Note(static_cast<uint32_t>(512 + I * 16), 14, I % 2 ? 74 : 72);
  const MidiBytes File = MidiFile(0, 128, {Track});
  Import(File);
  ExpectSound(Score);
  ExpectVoicesFit(Score);
  EXPECT_PLAYED_AS_STRUCK(PlayedNotes(File), StruckNotes(Score));
}

TEST_F(MidiImportPlayed, PerformanceOffTheGrid)
{
  // Two hands played off the grid with the pedal: every note is struck where
  // it was played, no voice holds two notes at once, and none is written
  // farther than a grid step from where it was played.
  const MidiBytes File = PianoPerformance(700);
  Import(File);
  ExpectSound(Score);
  ExpectVoicesFit(Score);
  int Farthest = 0;
  EXPECT_PLAYED_AS_STRUCK(PlayedNotes(File), StruckNotes(Score, &Farthest));
  EXPECT_LE(Farthest, Score.MidiImport.Quantize);
}

TEST_F(MidiImportPlayed, TextsAroundTheMusic)
{
  // The credits before the music are the first page's header, centred one
  // under the other in their order, with the first system below them; a
  // word and a karaoke line at the start and a closing text at the very end
  // stand with the notes (the closing one opens no bar of its own).
  MidiTrack Credits;
  Credits.Text(0, 1, "Two scales").Text(0, 1, "Track 1").Text(0, 1, "Allegro");
  Credits.Text(0, 1, "/Once upon");
  MidiTrack Music;
  Music.Text(0, 1, "Track 2").Note(64, 448, 72).Note(512, 512, 74).Text(1024, 1, "Thank you!");
  Import(MidiFile(1, 128, {Credits, Music}));
  ASSERT_EQ(Piece().PartCount(), 1);
  EXPECT_EQ(Part().MeasureCount(), 2);
  std::vector<const TNvText *> Header;
  for (int I = 0; I < Score.ItemCount(); ++I)
    if (const auto *Text = dynamic_cast<const TNvText *>(Score.GetItem(I)))
      Header.push_back(Text);
  ASSERT_EQ(Header.size(), 3u);
  const TNvPage &Page = Score.Page();
  int Y = Page.PixelTopMargin() * 8;
  for (size_t I = 0; I < Header.size(); ++I) {
    EXPECT_EQ(Header[I]->Lines().Strings(0),
              (std::vector<std::string>{"Two scales", "Track 1", "Track 2"}[I]));
    EXPECT_EQ(Header[I]->Page(), 1);
    EXPECT_GE(Header[I]->Y(), Y) << "one under the other";
    Y = Header[I]->Y() + 1;
    EXPECT_GT(Header[I]->X(), Page.PixelLeftMargin() * 8) << "within the margins";
  }
  EXPECT_GT(Piece().Spacing().StaffLineSpace.at(0), 0) << "the first system below them";
  const auto First = ItemsOf<TNvLyric>(Measure(0).Items(), itLyric);
  ASSERT_EQ(First.size(), 1u) << "a word and a karaoke line, one text at one tick";
  EXPECT_EQ(First[0]->Lines().Strings(0), "Allegro");
  EXPECT_EQ(First[0]->Lines().Strings(1), "Once upon");
  const auto Last = ItemsOf<TNvLyric>(Measure(1).Items(), itLyric);
  ASSERT_EQ(Last.size(), 1u);
  EXPECT_EQ(Last[0]->Lines().Strings(0), "Thank you!");
  EXPECT_EQ(Last[0]->Start(), 0) << "under the last note";
}

TEST_F(MidiImportPlayed, ControllersAfterTheMusicOpenNoBar)
{
  // Two bars of music, then the controllers a sequencer resets on the end
  // tick: they are sent at the end of the last bar. One in the middle of
  // the music stays where it is.
  MidiTrack Track;
  Track.Note(0, 512, 72).Controller(256, 11, 90).Note(512, 512, 74);
  Track.Controller(1024, 101, 0).Controller(1024, 100, 2).Controller(1024, 6, 64);
  Import(MidiFile(0, 128, {Track}));
  EXPECT_EQ(Part().MeasureCount(), 2);
  ASSERT_EQ(Piece().ColumnCount(), 2);
  std::vector<std::pair<int, int>> Events; // column, tick
  for (int C = 0; C < 2; ++C)
    for (const TNvMIDIEvent *Event : ItemsOf<TNvMIDIEvent>(Piece().GetColumn(C)->Items()))
      Events.emplace_back(C, Event->Tick());
  EXPECT_EQ(Events, (std::vector<std::pair<int, int>>{{0, 256}, {1, 512}, {1, 512}, {1, 512}}));
}

TEST_F(MidiImportPlayed, DrumsAsDrumNotationPutsThem)
{
  // Bass drum, snare, closed hi-hat, pedal hi-hat and a crash on channel 10
  // of a score without a percussion map: one percussion staff, the hands'
  // strokes in the first voice and the feet's in the second, each where
  // drum notation puts it, sounding as played.
  MidiTrack Track;
  Track.Note(0, 10, 36, 100, 9).Note(0, 10, 42, 100, 9).Note(0, 10, 49, 100, 9);
  Track.Note(128, 10, 38, 100, 9).Note(128, 10, 42, 100, 9).Note(256, 10, 44, 100, 9);
  const MidiBytes File = MidiFile(0, 128, {Track});
  Import(File);
  ASSERT_EQ(Part().StaffCount(), 1);
  EXPECT_EQ(Marks(0, itClef).at(0)->Kind(), 15);
  struct Stroke
  {
    int StaffVoice;
    int Start;
    int Pitch;
    bool Cross;
    bool operator==(const Stroke &) const = default;
  };
  std::vector<Stroke> Strokes;
  for (const TNvNote *Note : Notes(0))
    Strokes.push_back({Note->StaffVoice(), Note->Start(), Note->Pitch(),
                       Note->HeadKind() != 255 && Note->HeadKind() != 0});
  std::sort(Strokes.begin(), Strokes.end(), [](const Stroke &A, const Stroke &B) {
    return std::tie(A.StaffVoice, A.Start, A.Pitch) < std::tie(B.StaffVoice, B.Start, B.Pitch);
  });
  EXPECT_EQ(Strokes, (std::vector<Stroke>{{0, 0, 0x64, true},    // closed hi-hat: G5, a cross
                                          {0, 0, 0x65, true},    // crash: A5, a cross
                                          {0, 128, 0x60, false}, // snare: C5
                                          {0, 128, 0x64, true},
                                          {1, 0, 0x53, false}, // bass drum: F4
                                          {1, 256, 0x51, true}}));
  EXPECT_PLAYED_AS_STRUCK(PlayedNotes(File), StruckNotes(Score));
}

TEST_F(MidiImportPlayed, EveryDrumKeyHasItsOwnPlaceOnTheStaff)
{
  // Every key of General MIDI 1 and 2 on channel 10: on the staff (from the
  // D below it to the E above it), without an accidental, no two keys at one
  // place with one head, each sounding its own key.
  MidiTrack Track;
  for (int Key = 27; Key <= 87; ++Key)
    Track.Note(static_cast<uint32_t>((Key - 27) * 64), 10, static_cast<uint8_t>(Key), 100, 9);
  const MidiBytes File = MidiFile(0, 128, {Track});
  Import(File);
  std::set<std::pair<int, int>> Places;
  int Count = 0;
  for (int M = 0; M < Part().MeasureCount(); ++M)
    for (const TNvNote *Note : Notes(M)) {
      SCOPED_TRACE(Note->Play.Key);
      EXPECT_GE(Note->Pitch(), 0x51);
      EXPECT_LE(Note->Pitch(), 0x72);
      EXPECT_EQ(AccidentalOf(*Note), -1);
      EXPECT_TRUE(Places.insert({Note->Pitch(), Note->HeadKind()}).second);
      ++Count;
    }
  EXPECT_EQ(Count, 87 - 27 + 1);
  EXPECT_PLAYED_AS_STRUCK(PlayedNotes(File), StruckNotes(Score));
}

TEST_F(MidiImportPlayed, UndefinedStatusBytesKeepTheirData)
{
  // A scale of quarters with a quarter frame, a song position and a song
  // select between its notes: their data bytes do not move the music.
  MidiBytes Events;
  const int Keys[] = {60, 62, 64, 65};
  const MidiBytes Undefined[] = {{0xF1, 0x10}, {0xF2, 0x7F, 0x7F}, {0xF3, 0x05}, {}};
  for (int I = 0; I < 4; ++I) {
    Append(Events, {0x00, 0x90, static_cast<uint8_t>(Keys[I]), 0x40});
    Append(Events, {0x60, 0x80, static_cast<uint8_t>(Keys[I]), 0x40});
    if (!Undefined[I].empty()) {
      Events.push_back(0x00);
      Append(Events, Undefined[I]);
    }
  }
  MidiBytes File = MidiHeaderChunk(0, 1, 96);
  Append(File, MidiChunk("MTrk", Events));
  Import(File);
  EXPECT_EQ(
      FactsOf(Notes(0)),
      (std::vector<NoteFacts>{
          {0, 128, 128, C5}, {128, 128, 128, 0x51}, {256, 128, 128, E5}, {384, 128, 128, F5}}));
}

} // namespace
} // namespace nv::test
