// Pitch and playback data of laid-out notes: the sounding key under the key
// signature and the measure's accidentals, transposition and the octave head,
// percussion staves, channels and programs of voices and parts, tablature
// strings and frets, and the time slots of notes and their effects.
#include <gtest/gtest.h>

#include "PartColumnFixture.h"
#include "layout/NvPartColumn.h"
#include "model/score/NvPart.h"
#include "model/score/NvStaff.h"

namespace nv {
namespace {

using test::MakePitch;

constexpr int C = 0, D = 1, E = 2, F = 3, B = 6;

class NotePitchTest : public test::PartColumnFixture
{
};

TEST_F(NotePitchTest, KeySignatureAndAccidentalsInForce)
{
  AddClef(1);
  AddKey(1); // G major
  TNvNote &Plain = M->AddNote(0, 64, MakePitch(5, F));
  TNvNote &Natural = M->AddNote(64, 64, MakePitch(5, F));
  AddAccidental(Natural, 4);
  TNvNote &After = M->AddNote(128, 64, MakePitch(5, F));
  TNvNote &Higher = M->AddNote(192, 64, MakePitch(6, F));
  TNvNote &Flat = M->AddNote(256, 64, MakePitch(5, E));
  AddAccidental(Flat, 0);
  TNvNote &Sharp = M->AddNote(320, 64, MakePitch(5, E));
  AddAccidental(Sharp, 2);
  TNvNote &TwoFlats = M->AddNote(384, 64, MakePitch(5, B));
  AddAccidental(TwoFlats, 0);
  AddAccidental(TwoFlats, 0);
  Layout();

  EXPECT_EQ(Plain.Play.Key, 66);   // F sharp by the key
  EXPECT_EQ(Natural.Play.Key, 65); // F natural
  EXPECT_EQ(After.Play.Key, 65);   // the natural holds on that pitch
  EXPECT_EQ(Higher.Play.Key, 78);  // another octave keeps the key's sharp
  EXPECT_EQ(Flat.Play.Key, 63);
  EXPECT_EQ(Sharp.Play.Key, 65); // a written sharp replaces the flat in force
  EXPECT_EQ(TwoFlats.Play.Key, 69);
  // Alteration bytes: magnitude, bit 6 negative, bit 7 written.
  EXPECT_EQ(Plain.DisplayedAccidental, 0);
  EXPECT_EQ(Natural.DisplayedAccidental, 0x80);
  EXPECT_EQ(TwoFlats.DisplayedAccidental, 0x80 | 0x40 | 2);
}

TEST_F(NotePitchTest, AlternativeHeadAndTransposition)
{
  TNvNote &Note = M->AddNote(0, 128, MakePitch(5, C));
  Note.SetHeadKind(3);
  Layout();
  EXPECT_EQ(Note.Play.Key, 72);
  Part().Transpositions().push_back({0, -2});
  Layout();
  EXPECT_EQ(Note.Play.Key, 70);
}

TEST_F(NotePitchTest, KeysOutsideTheMidiRangeAreClamped)
{
  Part().Transpositions().push_back({0, -5});
  TNvNote &Low = M->AddNote(0, 128, MakePitch(0, D));
  TNvNote &Flat = M->AddNote(128, 128, MakePitch(0, C));
  AddAccidental(Flat, 0);
  Layout();
  EXPECT_EQ(Low.Play.Key, 0);
  EXPECT_EQ(Flat.Play.Key, 0);
}

TEST_F(NotePitchTest, ChannelAndProgramOfVoiceOrPart)
{
  Make({2}, 1);
  Part().Block().SetU8(0, 40);  // program
  Part().Block().SetU8(1, 3);   // channel
  Part().Block().SetU16(26, 1); // bank
  TNvVoice &Own = *Part().GetStaff(0)->GetVoice(1);
  Own.Block().SetU8(0, 10);
  Own.Block().SetU8(1, 5);
  TNvNote &OfPart = M->AddNote(0, 128, MakePitch(5, C), 0, 0);
  TNvNote &OfVoice = M->AddNote(0, 128, MakePitch(4, C), 0, 1);
  Layout();
  EXPECT_EQ(OfPart.Play.Channel, 3);
  EXPECT_EQ(OfPart.Play.Program, 40u + 256u);
  EXPECT_EQ(OfPart.Play.Voice, Part().GetStaff(0)->GetVoice(0));
  EXPECT_EQ(OfVoice.Play.Channel, 5);
  EXPECT_EQ(OfVoice.Play.Program, 10u);
  EXPECT_EQ(OfVoice.Play.Voice, &Own);
}

TEST_F(NotePitchTest, PercussionStaffSoundsOnChannelNineThroughTheKits)
{
  Part().Block().SetU8(1, 3);
  Part().Block().SetU8(0, 40);
  AddClef(14);
  TNvPercussionKit Kit;
  Kit.Name = "Snare";
  Score().PercussionKits().push_back(Kit);
  TNvPercussionEntry Entry;
  Entry.Bytes[0] = 38;         // sounds the snare
  Entry.Bytes[1] = 0;          // kit 0
  Entry.Bytes[2] = 23 + 5 * 7; // notated at C5 (key 60)
  Entry.Bytes[4] = 1;
  Score().PercussionMap().push_back(Entry);
  Score().BuildPercussionKeys();

  TNvNote &Mapped = M->AddNote(0, 128, MakePitch(5, C));
  Mapped.SetHeadKind(5);
  TNvNote &Unmapped = M->AddNote(128, 128, MakePitch(5, D));
  Layout();
  EXPECT_EQ(Mapped.Play.Channel, 9);
  EXPECT_EQ(Mapped.Play.Program, 0u);
  EXPECT_EQ(Mapped.Play.Key, 38);
  EXPECT_EQ(Unmapped.Play.Channel, 9);
  EXPECT_EQ(Unmapped.Play.Key, 62); // no entry: the key stays
}

TEST_F(NotePitchTest, TablatureNoteTakesTheLowestFret)
{
  TNvStaff &Staff = *Part().GetStaff(0);
  Staff.Block().SetU8(1, 6); // lines
  Staff.Block().SetU8(2, 1); // tablature
  Staff.Block().SetU8(3, 24);
  const uint8_t Guitar[] = {40, 45, 50, 55, 59, 64};
  std::copy(std::begin(Guitar), std::end(Guitar), Staff.Tuning().begin());
  TNvNote &E4 = M->AddNote(0, 128, MakePitch(4, E));
  TNvNote &Open = M->AddNote(128, 128, MakePitch(3, E));   // 40: the lowest open string
  TNvNote &Top = M->AddNote(256, 128, MakePitch(7, E));    // 88: fret 24 of the top string
  TNvNote &Beyond = M->AddNote(384, 128, MakePitch(8, C)); // 96: fits no string
  Beyond.SetTabString(1);
  Layout();

  EXPECT_EQ(E4.Play.Key, 52);
  EXPECT_EQ(E4.TabString(), 2);
  EXPECT_EQ(E4.TabFret(), 3); // fret 2
  EXPECT_EQ(Open.TabString(), 0);
  EXPECT_EQ(Open.TabFret(), 1);
  EXPECT_EQ(Top.TabString(), 5);
  EXPECT_EQ(Top.TabFret(), 25);
  EXPECT_EQ(Beyond.TabString(), 1); // unchosen: "N" on the string it had
  EXPECT_EQ(Beyond.TabFret(), 0);
  // Tablature staves get no key signature, and the fret number is centred
  // on its string.
  const TNvCalcItem &Head = *this->Head(E4);
  EXPECT_EQ(Head.Bounds.Left, -Head.Bounds.Right / 2);
  const int T = 64;
  EXPECT_EQ(Head.Bounds.Top, (6 - 2 - 1) * T - T / 2);
}

TEST_F(NotePitchTest, ChosenFretsStay)
{
  TNvStaff &Staff = *Part().GetStaff(0);
  Staff.Block().SetU8(1, 6);
  Staff.Block().SetU8(2, 1);
  const uint8_t Guitar[] = {40, 45, 50, 55, 59, 64};
  std::copy(std::begin(Guitar), std::end(Guitar), Staff.Tuning().begin());
  TNvNote &Note = M->AddNote(0, 128, MakePitch(4, E));
  Note.SetTabString(0);
  Note.SetTabFret(13);
  Layout();
  EXPECT_EQ(Note.TabString(), 0);
  EXPECT_EQ(Note.TabFret(), 13);
}

TEST_F(NotePitchTest, TimeSlotsOfNotesAndEffects)
{
  TNvNote &Early = M->AddNote(128, 128, MakePitch(5, C));
  Early.SetPlayOffset(-10);
  TNvNote &Played = M->AddNote(256, 128, MakePitch(5, D));
  Played.SetPlayLength(100);
  auto *Effect = static_cast<TNvEffect *>(CreateItemOfKind(itEffect, &Played));
  Effect->SetPitch(MakePitch(5, E));
  Effect->SetStart(300);
  Effect->SetAccidental(52);
  Effect->SetOrigin(0x8F);
  Layout();

  ASSERT_EQ(SlotsOf(Early).size(), 1u);
  EXPECT_EQ(SlotsOf(Early)[0].Tick, 118);
  EXPECT_EQ(SlotsOf(Early)[0].Value, 128);
  ASSERT_EQ(SlotsOf(Played).size(), 1u);
  EXPECT_EQ(SlotsOf(Played)[0].Value, 100);
  // One slot per effect, at its own tick, sounding with the note.
  ASSERT_EQ(SlotsOf(*Effect).size(), 1u);
  EXPECT_EQ(SlotsOf(*Effect)[0].Tick, 300);
  EXPECT_EQ(Effect->Play.Key, 65);
  EXPECT_EQ(Effect->Play.Channel, Played.Play.Channel);
  EXPECT_EQ(Effect->Play.Voice, Played.Play.Voice);
  EXPECT_TRUE(Played.PlayFlags & 0x08);
  EXPECT_FALSE(Early.PlayFlags & 0x08);
}

TEST(NotePitchRules, PercussionKitColumns)
{
  EXPECT_EQ(PercussionKitOf(5, 3), 0);
  EXPECT_EQ(PercussionKitOf(7, 3), 2);
  EXPECT_EQ(PercussionKitOf(8, 3), 3); // one past the list: the column after the kits
  EXPECT_EQ(PercussionKitOf(0, 3), 3);
  EXPECT_EQ(PercussionKitOf(255, 3), 3);
}

} // namespace
} // namespace nv
