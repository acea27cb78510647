// The playback thread on laid-out fixtures with a virtual clock: exactly the
// messages a piece gives, at the times of the ideal schedule (tempo 120: a
// tick is 3.90625 ms, a quarter note 500 ms, a 4/4 measure 2000 ms).
#include <algorithm>
#include <ostream>

#include "model/NvPlayHighlight.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvSoundItems.h"
#include "model/score/NvColumn.h"
#include "model/score/NvStaff.h"
#include "playback/NvEmbeddedSounds.h"
#include "playback/PlaybackFixture.h"
#include "support/MeasureBuilder.h"

namespace nv {
namespace {

using Lines = std::vector<std::string>;

// Pitch takes an octave and a step of the scale, not a semitone: step 1 gives 62 and step 2 gives
// 64, and octave 9 with step 6 is key 119, which the data byte test uses.
constexpr uint8_t C5 = test::Pitch(5, 0); // MIDI 60
constexpr uint8_t D5 = test::Pitch(5, 1); // 62
constexpr uint8_t E5 = test::Pitch(5, 2); // 64

// The helpers are public because the lambdas in the tempo cases call ColumnMark and Words on the
// fixture from outside the class.
class PlayThreadTest : public test::PlaybackFixture
{
public:
  using LayoutFixture::ColumnMark;

  // The messages whose status is on Channel.
  Lines OnChannel(int Channel)
  {
    Lines Kept;
    for (const std::string &M : Logged()) {
      // A logged line is the time, a space, then the message bytes in hex, so the two digits after
      // the first space are the status: in "500 92 3E 50" that is 92, channel 2.
      const size_t Space = M.find(' ');
      const int Status = std::stoi(M.substr(Space + 1, 2), nullptr, 16);
      // The low half of a status from F0 up is no channel. Without the second condition a tuning
      // message, which begins with F0, would count as channel 0.
      if ((Status & 0x0F) == Channel && Status < 0xF0)
        Kept.push_back(M);
    }
    return Kept;
  }

  // E at the end of measure 0 tied to E at the start of measure 1.
  void TieAcrossTheBarline()
  {
    // The first note ends at 384 + 128 = 512, the barline itself, so its written end and the start
    // of the second note fall on the same moment, 2000 ms.
    TNvPart &Part = MakePart(2);
    TieOn(Note(*Part.GetMeasure(0), 384, 128, E5));
    Note(*Part.GetMeasure(1), 0, 128, E5);
  }

  // A tie from the note to the next note of its voice.
  static void TieOn(TNvNote &Note)
  {
    // The tie belongs to the note it starts from and names a staff and voice to end in, not a
    // target note. Whether something continues it is settled by what stands there, as the test
    // with a tie to another key shows.
    auto *Tie = static_cast<TNvLiga *>(CreateItemOfKind(itLiga, &Note));
    Tie->SetFlags(TNvLiga::lfTie);
    Tie->SetEndStaffVoice(Note.StaffVoice());
  }

  // For a tempo change, Target 0 adds Value to the tempo and 1 replaces it. For a raw MIDI message
  // the bytes are in Label as hex digits, and Target and Value stay 0.
  TNvLyric &Words(TNvMeasure &Measure, int Tick, uint8_t Kind, int16_t Target, uint16_t Value,
                  const std::string &Label = {})
  {
    auto *Text = static_cast<TNvLyric *>(CreateItemOfKind(itWords, &Measure));
    Text->SetStart(static_cast<uint16_t>(Tick));
    Text->SetStaffVoice(MakeStaffVoice(0, 0));
    Text->Lines().Add("text");
    auto Instruction = std::make_unique<TNvPlayInstruction>();
    Instruction->Kind = Kind;
    Instruction->Target = Target;
    Instruction->Value = Value;
    Instruction->Label = Label;
    // The text item takes ownership of the instruction, so all its fields are filled in before the
    // move.
    Text->SetPlayInstruction(std::move(Instruction));
    return *Text;
  }
};

TEST_F(PlayThreadTest, ControllersProgramAndNotesAtTheirTicks)
{
  // The arguments after the measure count come back in the expected log: channel 2, program 24 (18
  // hex), volume 100 (64 hex) and pan 64 (40 hex).
  TNvPart &Part = MakePart(1, 2, 24, 100, 64);
  Note(*Part.GetMeasure(0), 0, 128, C5, 90);
  Note(*Part.GetMeasure(0), 128, 128, D5, 80);
  PlayToEnd();
  // Order within one time matters. Controllers precede the program and the program the first
  // strike; at 500 ms the strike of D comes before the note-off of C, as the two are different
  // keys.
  EXPECT_EQ(Logged(), (Lines{"0 B2 07 64", "0 B2 0A 40", "0 C2 18", "0 92 3C 5A", "500 92 3E 50",
                             "500 82 3C 00", "1000 82 3E 00"}));
  EXPECT_EQ(StopCount, 1);
  EXPECT_FALSE(View->Playing());
  EXPECT_EQ(View->PlayThread(), nullptr) << "StopPlay collects the ended thread";
}

TEST_F(PlayThreadTest, VoicesWithTheirOwnInstrumentGetTheirControllersAndProgram)
{
  // The part has a volume but no pan, and just its volume goes out on channel 0. Its one note
  // belongs to the voice on channel 3, so no program is sent on channel 0.
  TNvPart &Part = MakePart(1, 0, 0, 90);
  TNvVoice &Voice = *Part.GetStaff(0)->GetVoice(0);
  Score.BeginUpdate();
  Voice.SetChannel(3);
  Voice.SetInstrument(40);
  Voice.SetVolume(70);
  Voice.SetPan(10);
  Score.EndUpdate();
  Note(*Part.GetMeasure(0), 0, 128, C5);
  PlayToEnd();
  // The voice's values in hex: volume 70 is 46, pan 10 is 0A, instrument 40 is 28. A strike with
  // no velocity given goes out at 100, which is 64.
  EXPECT_EQ(Logged(), (Lines{"0 B0 07 5A", "0 B3 07 46", "0 B3 0A 0A", "0 C3 28", "0 93 3C 64",
                             "500 83 3C 00"}));
}

TEST_F(PlayThreadTest, AProgramGoesOutOnceAndBankSelectsBeforeIt)
{
  TNvPart &Part = MakePart(2, 1, 5);
  Score.BeginUpdate();
  // The top bit of each byte does not reach the message: the value is 8387 in hex, and the bank
  // selects carry 03 and 07.
  Part.SetBank(0x8000 | (3 << 8) | 0x80 | 7); // high 3, low 7
  Score.EndUpdate();
  Note(*Part.GetMeasure(0), 0, 128, C5);
  Note(*Part.GetMeasure(1), 0, 128, D5);
  PlayToEnd();
  // The second note, at 2000 ms, brings neither bank selects nor a program, since the channel
  // already has them.
  EXPECT_EQ(Logged(), (Lines{"0 B1 00 03", "0 B1 20 07", "0 C1 05", "0 91 3C 64", "500 81 3C 00",
                             "2000 91 3E 64", "2500 81 3E 00"}));
}

TEST_F(PlayThreadTest, ATunedNoteSendsItsKeysTuningMessageBeforeItsStrike)
{
  TNvPart &Part = MakePart(1, 0, 5);
  Note(*Part.GetMeasure(0), 0, 128, C5).Tuning = 1;
  // The tone transposes C5 from 60 to 62, so the tuning message has to name key 3E, the one that
  // is struck, and not the written 3C.
  View->SetTone(2);
  PlayToEnd();
  EXPECT_EQ(Logged(), (Lines{"0 F0 7F 7F 08 02 05 01 3E 7F 7F 7F F7", "0 C0 05", "0 90 3E 64",
                             "500 80 3E 00"}));
}

TEST_F(PlayThreadTest, ARestrikeOfASoundingKeyEndsItFirst)
{
  TNvPart &Part = MakePart(1);
  // Both notes end at tick 256. If the restrike left the first note's end pending, a second
  // note-off would appear at 1000 ms.
  Note(*Part.GetMeasure(0), 0, 256, C5);
  Note(*Part.GetMeasure(0), 128, 128, C5, 70);
  PlayToEnd();
  EXPECT_EQ(Logged(),
            (Lines{"0 C0 00", "0 90 3C 64", "500 80 3C 00", "500 90 3C 46", "1000 80 3C 00"}))
      << "one note-off for each strike, none left over";
}

TEST_F(PlayThreadTest, ATieAcrossTheBarlineHoldsTheKeyWithoutAStrike)
{
  TieAcrossTheBarline();
  PlayToEnd();
  // The program waits for the first strike at 1500 ms. Nothing is logged at the barline, 2000 ms,
  // and the one note-off comes at the end of the second note, 500 ms into measure 1.
  EXPECT_EQ(Logged(), (Lines{"1500 C0 00", "1500 90 40 64", "2500 80 40 00"}));
}

// A recording cut into tied pieces gives them their played offsets and
// lengths: the key still sounds once, up to the end of the last piece.
struct TTiedPieces
{
  const char *Name;
  // Offsets are in ticks, and a negative one plays the note early: -5 ticks are 19.531 ms, which
  // moves the strike from 1500 to 1480.469.
  int16_t FirstOffset;
  uint16_t FirstLength; // 0: the written length
  // This moves the end of the second piece along with its start: 8 ticks are 31.25 ms, so the key
  // is released at 2531.25 instead of 2500.
  int16_t NextOffset;
  Lines Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the bytes of the struct.
void PrintTo(const TTiedPieces &C, std::ostream *Out)
{
  *Out << C.Name;
}

class TiedPiecesTest : public PlayThreadTest, public testing::WithParamInterface<TTiedPieces>
{
};

TEST_P(TiedPiecesTest, SoundTheKeyOnce)
{
  // The first piece may end before the barline, on it, or overlap a late second piece. The
  // expected log has one strike and one note-off in each case, so neither a gap nor an exact
  // meeting may cut the key.
  const TTiedPieces &C = GetParam();
  TNvPart &Part = MakePart(2);
  TNvNote &First = Note(*Part.GetMeasure(0), 384, 128, E5);
  TieOn(First);
  First.SetPlayOffset(C.FirstOffset);
  First.SetPlayLength(C.FirstLength);
  Note(*Part.GetMeasure(1), 0, 128, E5).SetPlayOffset(C.NextOffset);
  PlayToEnd();
  EXPECT_EQ(Logged(), C.Expected);
}

// Where the first piece ends in its measure of 512 ticks: played short, at 384 + 100 = 484; struck
// early, at 379 + 128 = 507; in the barline case, at 379 + 133 = 512 exactly.
INSTANTIATE_TEST_SUITE_P(
    Ties, TiedPiecesTest,
    testing::Values(
        TTiedPieces{"WrittenExactly", 0, 0, 0, {"1500 C0 00", "1500 90 40 64", "2500 80 40 00"}},
        TTiedPieces{"FirstPlayedShort", 0, 100, 0, {"1500 C0 00", "1500 90 40 64", "2500 80 40 00"}},
        TTiedPieces{"FirstStruckEarly", -5, 0, 0,
                    {"1480.469 C0 00", "1480.469 90 40 64", "2500 80 40 00"}},
        TTiedPieces{"FirstEndsOnTheBarLine", -5, 133, 0,
                    {"1480.469 C0 00", "1480.469 90 40 64", "2500 80 40 00"}},
        TTiedPieces{"NextPlayedLate", 0, 0, 8, {"1500 C0 00", "1500 90 40 64", "2531.25 80 40 00"}}),
    [](const testing::TestParamInfo<TTiedPieces> &Info) { return std::string(Info.param.Name); });

TEST_F(PlayThreadTest, ATieInsideAMeasureContinuesAPieceThatEndedEarly)
{
  TNvPart &Part = MakePart(1);
  TNvNote &First = Note(*Part.GetMeasure(0), 0, 128, C5);
  TieOn(First);
  // The first piece stops at tick 90, which leaves 38 ticks before the second at 128. The tie
  // bridges them: no note-off at 351.5625 ms and no second strike at 500.
  First.SetPlayLength(90);
  Note(*Part.GetMeasure(0), 128, 128, C5);
  PlayToEnd();
  EXPECT_EQ(Logged(), (Lines{"0 C0 00", "0 90 3C 64", "1000 80 3C 00"}));
}

TEST_F(PlayThreadTest, AShortPieceWhoseTieLeadsNowhereEndsAtItsOwnLength)
{
  // The tie reaches a note of another key: nothing continues the first.
  TNvPart &Part = MakePart(2);
  TNvNote &First = Note(*Part.GetMeasure(0), 384, 128, E5);
  TieOn(First);
  // 64 ticks are 250 ms, so the E is released at 1750. Holding it for the tie's sake would keep it
  // sounding to the barline or beyond, as no E follows to end it.
  First.SetPlayLength(64);
  Note(*Part.GetMeasure(1), 0, 128, D5);
  PlayToEnd();
  EXPECT_EQ(Logged(), (Lines{"1500 C0 00", "1500 90 40 64", "1750 80 40 00", "2000 90 3E 64",
                             "2500 80 3E 00"}));
}

TEST_F(PlayThreadTest, StartingOnTheTiedToNoteStrikesIt)
{
  TieAcrossTheBarline();
  // The strike in measure 0 was not played, so there is no sounding key to hold, and the second
  // note has to strike although a tie leads to it. Times count from the start of playing, not of
  // the score.
  PlayToEnd(1);
  EXPECT_EQ(Logged(), (Lines{"0 C0 00", "0 90 40 64", "500 80 40 00"}));
}

TEST_F(PlayThreadTest, RepeatsPlayUnfolded)
{
  TNvPart &Part = MakePart(3);
  // The repeat ends with measure 1, so the measures play in the order 0 1 0 1 2 and start at 0,
  // 2000, 4000, 6000 and 8000 ms. One program serves both passes.
  ColumnMark(1, itRepeatEnd, 0);
  Note(*Part.GetMeasure(0), 0, 128, C5);
  Note(*Part.GetMeasure(1), 0, 128, D5);
  Note(*Part.GetMeasure(2), 0, 128, E5);
  PlayToEnd();
  EXPECT_EQ(OnChannel(0), (Lines{"0 C0 00", "0 90 3C 64", "500 80 3C 00", "2000 90 3E 64",
                                 "2500 80 3E 00", "4000 90 3C 64", "4500 80 3C 00", "6000 90 3E 64",
                                 "6500 80 3E 00", "8000 90 40 64", "8500 80 40 00"}));
}

// The parameter picks the level that is muted: 0 the part, 1 its staff, 2 the voice.
class Muted : public PlayThreadTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(Muted, APartStaffOrVoiceThatIsMutedIsSilent)
{
  TNvPart &Loud = MakePart(1, 0);
  // The quiet part has channel 1 to itself, so the expected log also shows that muting holds back
  // its program, not just its notes.
  TNvPart &Quiet = MakePart(1, 1);
  Note(*Loud.GetMeasure(0), 0, 128, C5);
  Note(*Quiet.GetMeasure(0), 0, 128, D5);
  if (GetParam() == 0)
    Quiet.SetMute(true);
  else if (GetParam() == 1)
    Quiet.GetStaff(0)->SetMute(true);
  else
    Quiet.GetStaff(0)->GetVoice(0)->SetMute(true);
  PlayToEnd();
  EXPECT_EQ(Logged(), (Lines{"0 C0 00", "0 90 3C 64", "500 80 3C 00"}));
}

INSTANTIATE_TEST_SUITE_P(PartStaffVoice, Muted, ::testing::Values(0, 1, 2));

TEST_F(PlayThreadTest, HeadsThatAreNotSoundedAndNotesOfNoLengthStaySilent)
{
  TNvPart &Part = MakePart(1);
  // Head kinds 2 and 4 give neither a strike nor a program, so the first message is the program
  // for the E at tick 256, 1000 ms in.
  Note(*Part.GetMeasure(0), 0, 128, C5).SetHeadKind(2);
  Note(*Part.GetMeasure(0), 128, 128, D5).SetHeadKind(4);
  Note(*Part.GetMeasure(0), 256, 128, E5);
  PlayToEnd();
  EXPECT_EQ(Logged(), (Lines{"1000 C0 00", "1000 90 40 64", "1500 80 40 00"}));
}

TEST_F(PlayThreadTest, DataBytesNeverCarryTheTopBit)
{
  // Values above 127 are limited to 127, not cut to seven bits: program 200 goes out as 7F, where
  // masking would give 48. The key does the same, 119 + 20 = 139 becoming 127, and the note-off
  // has to name that same key.
  TNvPart &Part = MakePart(1, 0, 200, 250, 130);
  Note(*Part.GetMeasure(0), 0, 128, test::Pitch(9, 6), 200); // key 119
  View->SetTone(20);
  PlayToEnd();
  EXPECT_EQ(Logged(), (Lines{"0 B0 07 7F", "0 B0 0A 7F", "0 C0 7F", "0 90 7F 7F", "500 80 7F 00"}));
}

struct MetronomeCase
{
  const char *Name;
  // The high byte is the number of beats and the low byte the note value of one beat, so 0x0608 is
  // 6/8 with a click each 64 ticks, or 250 ms.
  uint16_t Signature;
  int StartTick;
  Lines Clicks;
};

class Metronome : public PlayThreadTest, public ::testing::WithParamInterface<MetronomeCase>
{
};

// Clicks on channel 9 (first beat key 33 velocity 127, other beats 100),
// each ended half a beat later.
TEST_P(Metronome, ClicksOnTheBeatsOfTheSignatureAndEndsEachClick)
{
  const MetronomeCase &C = GetParam();
  SetPieceSignature(C.Signature);
  TNvPart &Part = MakePart(1);
  // The note fills a 6/8 measure. Without a signature the clicks run just as long as this note,
  // three quarters, and end at 1250 ms.
  Note(*Part.GetMeasure(0), 0, 384, C5);
  View->SetMetronome(true);
  PlayToEnd(0, C.StartTick);
  EXPECT_EQ(OnChannel(9), C.Clicks);
  const Lines All = Logged();
  // Shows runs parallel to the logged messages, so one index serves both.
  for (size_t I = 0; I < All.size(); ++I) {
    if (All[I].find(" 99 ") != std::string::npos) {
      EXPECT_FALSE(Shows[I]) << "a click is not shown";
    }
  }
}

// Playing from tick 300 clicks at once with the strong velocity, although no beat lies there. The
// next beat is tick 384, 84 ticks or 328.125 ms later, and has the weaker velocity of a beat
// inside the measure.
INSTANTIATE_TEST_SUITE_P(
    Cases, Metronome,
    ::testing::Values(
        MetronomeCase{"FourFour",
                      0x0404,
                      0,
                      {"0 99 21 7F", "250 89 21 00", "500 99 21 64", "750 89 21 00",
                       "1000 99 21 64", "1250 89 21 00", "1500 99 21 64", "1750 89 21 00"}},
        MetronomeCase{"SixEight",
                      0x0608,
                      0,
                      {"0 99 21 7F", "125 89 21 00", "250 99 21 64", "375 89 21 00", "500 99 21 64",
                       "625 89 21 00", "750 99 21 64", "875 89 21 00", "1000 99 21 64",
                       "1125 89 21 00", "1250 99 21 64", "1375 89 21 00"}},
        MetronomeCase{"NoSignature",
                      0,
                      0,
                      {"0 99 21 7F", "250 89 21 00", "500 99 21 64", "750 89 21 00",
                       "1000 99 21 64", "1250 89 21 00"}},
        MetronomeCase{"StartBetweenBeats",
                      0x0404,
                      300,
                      {"0 99 21 7F", "250 89 21 00", "328.125 99 21 64", "578.125 89 21 00"}}),
    test::CaseName{});

struct TempoCase
{
  const char *Name;
  // Each case adds its own mark or text here, after the note is in place and before playing
  // starts.
  std::function<void(PlayThreadTest &, TNvMeasure &)> Change; // at tick 256
  int Tempo;                                                  // after it
};

class TempoChange : public PlayThreadTest, public ::testing::WithParamInterface<TempoCase>
{
};

// A change at tick 256: the note at tick 384 starts 128 ticks later at the
// new tempo.
TEST_P(TempoChange, TimesTheTicksAfterItAtTheNewTempo)
{
  TNvPart &Part = MakePart(1);
  Note(*Part.GetMeasure(0), 384, 128, C5);
  GetParam().Change(*this, *Part.GetMeasure(0));
  PlayToEnd();
  // The first 256 ticks take 1000 ms at tempo 120. The other 128 are one quarter, which lasts
  // 60000 / tempo: tempo 60 gives 2000 ms, tempo 90 gives 1666.667.
  const double At = 1000 + 60000.0 / GetParam().Tempo;
  // Index 0 is the program change, index 1 the strike.
  EXPECT_EQ(Logged().at(1), test::TimeText(At) + " 90 3C 64");
  EXPECT_EQ(View->PlayTempo(), GetParam().Tempo);
}

// The last two arguments of a mark are its number and its note value, 2 for a quarter and 3 for an
// eighth. The tempo is kept in quarters, so 120 eighths become 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, TempoChange,
    ::testing::Values(
        TempoCase{"QuarterMark",
                  [](PlayThreadTest &T, TNvMeasure &) { T.ColumnMark(0, itTempo, 256, 60, 2); },
                  60},
        TempoCase{"EighthMark",
                  [](PlayThreadTest &T, TNvMeasure &) { T.ColumnMark(0, itTempo, 256, 120, 3); },
                  60},
        TempoCase{"DottedQuarterMark",
                  [](PlayThreadTest &T, TNvMeasure &) {
                    // Flag 16 makes the quarter dotted: 60 beats of one and a half quarters are 90
                    // quarters a minute.
                    T.ColumnMark(0, itTempo, 256, 60, 2).SetFlags(16);
                  },
                  90},
        TempoCase{"MarkThatRoundsToNothingKeepsTheTempo",
                  [](PlayThreadTest &T, TNvMeasure &) { T.ColumnMark(0, itTempo, 256, 100, 9); },
                  120},
        TempoCase{"RelativeText",
                  [](PlayThreadTest &T, TNvMeasure &M) { T.Words(M, 256, piTempoChange, 0, 20); },
                  140},
        TempoCase{"AbsoluteText",
                  [](PlayThreadTest &T, TNvMeasure &M) { T.Words(M, 256, piTempoChange, 1, 90); },
                  90},
        TempoCase{"RelativeTextBelowZeroIsTempoOne",
                  [](PlayThreadTest &T, TNvMeasure &M) {
                    // The field is unsigned, so -500 travels as 65036 and has to be read back as
                    // signed: 120 - 500 is below zero and gives tempo 1.
                    T.Words(M, 256, piTempoChange, 0, static_cast<uint16_t>(-500));
                  },
                  1}),
    test::CaseName{});

// The hold of a fermata at tick 0 is the longest play length beyond the
// notated value there (32 ticks): tick 0 lasts 33 periods, and the notes
// that sound count down meanwhile.
TEST_F(PlayThreadTest, AFermataHoldsItsTickWhileNotesCountDown)
{
  TNvPart &Part = MakePart(1);
  // The C plays 160 ticks against a notated 128, and the 32 beyond it are the length of the hold.
  Note(*Part.GetMeasure(0), 0, 128, C5).SetPlayLength(160);
  Note(*Part.GetMeasure(0), 0, 128, E5);
  Note(*Part.GetMeasure(0), 128, 128, D5);
  StaffMark(*Part.GetMeasure(0), itFermata, 0);
  PlayToEnd();
  // The D at tick 128 starts after 128 + 32 = 160 periods, 625 ms. The E ends after its 128
  // periods at 500 ms, before the D begins, while the C's 160 periods end together with the hold's
  // shift.
  EXPECT_EQ(Logged(), (Lines{"0 C0 00", "0 90 3C 64", "0 90 40 64", "500 80 40 00", "625 90 3E 64",
                             "625 80 3C 00", "1125 80 3E 00"}));
}

// What lies before the start is put in force; its notes are not played.
TEST_F(PlayThreadTest, StartingLaterSendsWhatLiesBeforeTheStartInOrder)
{
  // Program 7 is there to be absent from the log: the score's own program change to 5 comes first
  // on the same channel.
  TNvPart &Part = MakePart(2, 0, 7);
  TNvMeasure &First = *Part.GetMeasure(0);
  Note(First, 0, 128, C5);
  Words(First, 0, piTempoChange, 1, 60);
  StaffMark(First, itPedal, 128, 0, 1);
  Words(First, 200, piMIDIMessage, 0, 0, "B00B22");
  // This event hangs on the column and not on a measure of the part, so the order at the start has
  // to be merged by tick from column, staff and text items: 128, 200, 256, 300.
  auto *Data = static_cast<TNvMIDIEvent *>(CreateItemOfKind(itMIDIEvent, &ModelColumn(0)));
  Data->SetTick(256);
  const uint8_t Program[] = {0xC0, 0x05};
  Data->SetData(Program, sizeof Program);
  StaffMark(First, itPedal, 300, 0, 0);
  Note(*Part.GetMeasure(1), 0, 128, D5);
  PlayToEnd(1);
  EXPECT_EQ(Logged(), (Lines{"0 B0 40 7F", "0 B0 0B 22", "0 C0 05", "0 B0 40 00", "0 90 3E 64",
                             "1000 80 3E 00"}))
      << "tempo 60 from the text; the score's own program keeps the part's out";
}

TEST_F(PlayThreadTest, StartingBetweenTicksOfAColumnSkipsItsEarlierSlots)
{
  TNvPart &Part = MakePart(1);
  Note(*Part.GetMeasure(0), 0, 128, C5);
  Note(*Part.GetMeasure(0), 256, 128, D5);
  PlayToEnd(0, 200);
  // The slot at tick 0 is passed over, and the wait runs from the start tick: 256 - 200 = 56
  // ticks, 218.75 ms. The program goes out with the first note that is played.
  EXPECT_EQ(Logged(), (Lines{"218.75 C0 00", "218.75 90 3E 64", "718.75 80 3E 00"}));
}

TEST_F(PlayThreadTest, ChainedPiecesFollowAtTheirOwnTempoAndAStandAloneOnePlaysAlone)
{
  TNvPart &Part = MakePart(1);
  Note(*Part.GetMeasure(0), 0, 128, C5);
  TNvPiece &Second = *Score.AddPiece();
  TNvPiece &Third = *Score.AddPiece();
  Score.BeginUpdate();
  // Both pieces get tempo 60, 4/4 and a D on the first beat, so the one flag set after the loop is
  // what keeps the third piece silent.
  for (TNvPiece *P : {&Second, &Third}) {
    TNvPart *Other = P->AddPart();
    Other->AddStaff()->AddVoice();
    Other->AddMeasure();
    P->Block().SetU16(4, 60);
    P->Block().SetU16(6, 0x0404);
    Note(*Other->GetMeasure(0), 0, 128, D5);
  }
  Third.Block().SetU8(12, 1); // stand-alone
  Score.EndUpdate();
  PlayToEnd();
  // The second piece starts when the 4/4 measure of the first is over, at 2000 ms, and its quarter
  // lasts 1000 ms at tempo 60. Had the third followed, its D would appear at 6000.
  EXPECT_EQ(Logged(),
            (Lines{"0 C0 00", "0 90 3C 64", "500 80 3C 00", "2000 90 3E 64", "3000 80 3E 00"}));
  // Going on to a chained piece does not count as a stop.
  EXPECT_EQ(StopCount, 1);
}

TEST_F(PlayThreadTest, EffectsSoundAtTheirOwnKeyWithTheirProgramDespiteRawPrograms)
{
  TNvPart &Part = MakePart(1, 0, 3);
  TNvNote &Host = Note(*Part.GetMeasure(0), 32, 256, C5);
  auto *Effect = static_cast<TNvEffect *>(CreateItemOfKind(itEffect, &Host));
  Effect->SetPitch(E5);
  // The effect's start counts from the measure and not from its host note: 128 ticks are 500 ms,
  // whereas 32 + 128 would give 625.
  Effect->SetStart(128);
  Effect->SetLength(64);
  Effect->SetVelocity(50);
  Words(*Part.GetMeasure(0), 0, piMIDIMessage, 0, 0, "C009");
  View->SetTone(2);
  PlayToEnd();
  EXPECT_EQ(Logged(), (Lines{"0 C0 09", "125 90 3E 64", "500 C0 03", "500 90 40 32", "750 80 40 00",
                             "1125 80 3E 00"}))
      << "the note is transposed and sends no program after the raw one; the effect is not";
}

TEST_F(PlayThreadTest, ThePartsPlugInHandleTravelsWithItsNotesAndStartControllers)
{
  TNvPart &Hosted = MakePart(1, 0, 0, 100);
  TNvPart &Plain = MakePart(1, 1);
  // The second part keeps an empty plug-in name, which is the case where the callback must not be
  // asked.
  Hosted.SetVstName("strings");
  Note(*Hosted.GetMeasure(0), 0, 128, C5);
  Note(*Plain.GetMeasure(0), 0, 128, D5);
  std::vector<std::string> Asked;
  Score.OnGetVSTHandle = [&Asked](TObject *, const std::string &Name) {
    Asked.push_back(Name);
    // 7 differs from the 0 that messages without a plug-in carry, so the check below can tell them
    // apart.
    return 7;
  };
  PlayToEnd();
  EXPECT_EQ(Asked, (std::vector<std::string>{"strings"})) << "an empty name is not asked for";
  const Lines All = Logged();
  ASSERT_EQ(All.size(), 7u);
  for (size_t I = 0; I < All.size(); ++I) {
    // The expected handle goes by status: controller, program and strike on channel 0 have it,
    // while the note-off on channel 0 is expected with 0, like everything on channel 1.
    const bool OfHosted = All[I].find(" B0 ") != std::string::npos ||
                          All[I].find(" C0 ") != std::string::npos ||
                          All[I].find(" 90 ") != std::string::npos;
    EXPECT_EQ(Avsts[I], OfHosted ? 7 : 0) << All[I];
  }
}

// Embedded sounds start at their tick, in the middle when playing begins
// after them, and stop at the end, through the audio layer's player.
class FakeSounds final : public INvEmbeddedSounds
{
public:
  bool Start(TNvSound &, double OffsetMs) override
  {
    // The offset is how far into the sound playing begins: 0 when its tick is reached in the
    // normal course, more when playing starts after it.
    Log.push_back("start " + test::TimeText(OffsetMs));
    return true;
  }
  void Stop(TNvSound &) noexcept override { Log.push_back("stop"); }
  std::vector<std::string> Log;
};

TEST_F(PlayThreadTest, EmbeddedSoundsStartAtTheirTickOrInTheMiddleAndStopAtTheEnd)
{
  TNvPart &Part = MakePart(2);
  Note(*Part.GetMeasure(1), 0, 128, C5);
  auto *Sound = static_cast<TNvSound *>(CreateItemOfKind(itSound, &ModelColumn(0)));
  Sound->SetStart(128);
  FakeSounds Player;
  SetEmbeddedSounds(&Player);
  PlayToEnd();
  EXPECT_EQ(Player.Log, (std::vector<std::string>{"start 0", "stop"}));
  Player.Log.clear();
  PlayToEnd(1, 64);
  EXPECT_EQ(Player.Log, (std::vector<std::string>{"start 1750", "stop"}))
      << "1500 ms of measure 0 after the sound, 250 of measure 1";
  // The player is a local of this test, so the pointer to it is withdrawn before it goes out of
  // scope.
  SetEmbeddedSounds(nullptr);
}

TEST_F(PlayThreadTest, LyricsAreHighlightedUntilTheNextSyllable)
{
  TNvPart &Part = MakePart(1);
  Note(*Part.GetMeasure(0), 0, 256, C5);
  Note(*Part.GetMeasure(0), 256, 256, D5);
  std::vector<TNvLyric *> Syllables;
  for (int Tick : {0, 256}) {
    auto *L = static_cast<TNvLyric *>(CreateItemOfKind(itLyric, Part.GetMeasure(0)));
    L->SetStart(static_cast<uint16_t>(Tick));
    L->SetStaffVoice(MakeStaffVoice(0, 0));
    L->Lines().Add("la");
    Syllables.push_back(L);
  }
  // The pause time is set before the start, so the clock cannot run past it. At tempo 120 the
  // syllables begin at 0 and 1000 ms, and the pauses at 500 and 1500 fall in the middle of each.
  PauseAt(500);
  Start();
  WaitPaused();
  {
    // The playback thread still exists while paused, so the highlight flags are read under its
    // lock. The scope ends before playing moves on, since holding the lock could block the thread.
    std::lock_guard<std::recursive_mutex> Guard(View->PlayLock());
    EXPECT_TRUE(PlayHighlighted(Syllables[0]->PlayFlags));
    EXPECT_FALSE(PlayHighlighted(Syllables[1]->PlayFlags));
  }
  PauseAt(1500);
  WaitPaused();
  {
    std::lock_guard<std::recursive_mutex> Guard(View->PlayLock());
    EXPECT_FALSE(PlayHighlighted(Syllables[0]->PlayFlags));
    EXPECT_TRUE(PlayHighlighted(Syllables[1]->PlayFlags));
  }
  Resume();
  WaitAndStop();
  EXPECT_FALSE(PlayHighlighted(Syllables[1]->PlayFlags)) << "the end clears every highlight";
}

} // namespace
} // namespace nv
