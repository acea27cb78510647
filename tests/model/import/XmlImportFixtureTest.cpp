// A hand-written score through the whole MusicXML import: a flute and a
// piano on two staves with a cross-staff voice, a pickup, three flats, a
// change to 6/8, a 3:2 tuplet, a grace note, ties and slurs, dynamics, a
// wedge, words, a harmony, repeat barlines and a new-system print.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/import/NvXmlWalk.h"
#include "model/import/XmlImportTestSupport.h"
#include "model/items/NvPageObjects.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/rtl/Numeric.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace nv::test {
namespace {

// The fixture's file, beside this test's source.
std::filesystem::path DataFile(const std::string &Name)
{
  return SourceDir() / "model/import" / Name;
}

std::string ReadText(const std::filesystem::path &Path)
{
  std::ifstream In(Path, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

const std::filesystem::path kFixture = DataFile("data/piano-fixture.xml");

class XmlImportFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Score.OnGetInstrument = [this](TObject *, TNvPart *Part) { Instruments.push_back(Part); };
    const std::string Xml = ReadText(kFixture);
    ASSERT_FALSE(Xml.empty()) << kFixture;
    ImportText(Score, Xml);
    Piece = Score.GetPiece(0);
    ASSERT_EQ(Piece->PartCount(), 2);
    Flute = Piece->GetPart(0);
    Piano = Piece->GetPart(1);
  }

  TNvScore Score;
  TNvPiece *Piece = nullptr;
  TNvPart *Flute = nullptr;
  TNvPart *Piano = nullptr;
  std::vector<TNvPart *> Instruments;
};

TEST_F(XmlImportFixture, PartsStavesAndVoices)
{
  EXPECT_EQ(Flute->Name(), "Flute");
  EXPECT_EQ(Flute->Channel(), 0);
  EXPECT_EQ(Flute->Program(), 73);
  EXPECT_EQ(Piano->Name(), "Piano");
  EXPECT_EQ(Piano->Channel(), 1);
  EXPECT_EQ(Flute->MeasureCount(), 4);
  EXPECT_EQ(Piano->MeasureCount(), 4);
  ASSERT_EQ(Flute->StaffCount(), 1);
  ASSERT_EQ(Piano->StaffCount(), 2);
  // Voice 2 stands on the lower staff first and crosses to the upper one.
  TNvStaff *Upper = Piano->GetStaff(0);
  TNvStaff *Lower = Piano->GetStaff(1);
  ASSERT_EQ(Lower->VoiceCount(), 1);
  TNvVoice *Crossing = Lower->GetVoice(0);
  EXPECT_EQ(Crossing->Staff(), Lower);
  EXPECT_EQ(Crossing->SecondStaff(), Upper);
  ASSERT_EQ(Upper->VoiceCount(), 2);
  EXPECT_EQ(Upper->GetVoice(1), Crossing);
  EXPECT_EQ(Piano->VoiceCount(), 2);
  EXPECT_EQ(Crossing->FlatIndex(), 1);
  // The crossing note stands on the upper staff in the second voice there.
  const std::vector<TNvNote *> Notes = NotesOf(MeasureOf(Score, 1, 2));
  ASSERT_EQ(Notes.size(), 2u);
  EXPECT_EQ(Notes[0]->StaffVoice(), 0x10);
  EXPECT_EQ(Notes[1]->StaffVoice(), 0x01);
  EXPECT_EQ(Notes[1]->VoiceAddress.Voice, 1);
  EXPECT_EQ(Notes[1]->VoiceAddress.Part, 1);
  // A piano with two staves has a brace and asks the host for its sound.
  EXPECT_EQ(ItemsOf(MeasureOf(Score, 1, 0), itBrace).size(), 1u);
  EXPECT_EQ(Instruments, std::vector<TNvPart *>{Piano});
  // Labels from the part names.
  const auto Labels = ItemsOf<TNvLyric>(MeasureOf(Score, 0, 0), itPartLabel);
  ASSERT_EQ(Labels.size(), 1u);
  EXPECT_EQ(Labels[0]->Lines().Strings(0), "Flute");
  EXPECT_EQ(MeasureOf(Score, 0, 0).GetItem(0), Labels[0]);
}

TEST_F(XmlImportFixture, PickupKeyTimeAndClefs)
{
  // The first measures end at a quarter: a 1/4 pickup.
  EXPECT_EQ(Piece->TimeSignature(), 0x0104);
  EXPECT_EQ(Piece->Tempo(), 72);
  const auto Keys = ItemsOf<TNvMark>(MeasureOf(Score, 1, 0), itKeySignature);
  ASSERT_EQ(Keys.size(), 1u);
  EXPECT_EQ(Keys[0]->Kind(), 13);
  const auto Clefs = ItemsOf<TNvMark>(MeasureOf(Score, 1, 0), itClef);
  ASSERT_EQ(Clefs.size(), 2u);
  EXPECT_EQ(Clefs[0]->Kind(), 1);
  EXPECT_EQ(Clefs[1]->Kind(), 2);
  EXPECT_EQ(Clefs[1]->StaffVoice(), 0x10);
  // One time mark per column: 4/4 at the start, 6/8 in the last measure.
  const auto First = ItemsOf<TNvMark>(*Piece->GetColumn(0), itTimeSignature);
  ASSERT_EQ(First.size(), 1u);
  EXPECT_EQ(First[0]->Value(), 0x0404);
  EXPECT_EQ(First[0]->FontStyle(), 1);
  const auto Change = ItemsOf<TNvMark>(*Piece->GetColumn(3), itTimeSignature);
  ASSERT_EQ(Change.size(), 1u);
  EXPECT_EQ(Change[0]->Value(), 0x0608);
  // The first measure is numbered 0, so numbering starts in column 1.
  EXPECT_TRUE(ItemsOf(*Piece->GetColumn(0), itMeasureNumber).empty());
  const auto Numbers = ItemsOf<TNvMark>(*Piece->GetColumn(1), itMeasureNumber);
  ASSERT_EQ(Numbers.size(), 1u);
  EXPECT_EQ(Numbers[0]->Value(), 1);
  // At every system start, not at its own column.
  EXPECT_EQ(Numbers[0]->Flags(), 1 | kNumberNotAtItsColumn);
}

TEST_F(XmlImportFixture, NotesRestsAndAccidentals)
{
  // The flat of the key shows nothing; A natural against it a natural.
  const auto Pickup = NotesOf(MeasureOf(Score, 0, 0));
  ASSERT_EQ(Pickup.size(), 1u);
  EXPECT_EQ(Pickup[0]->Pitch(), PitchOf(6, 4));
  EXPECT_TRUE(AttachedOf(*Pickup[0], itAccidental).empty());
  EXPECT_TRUE(Pickup[0]->Flags() & TNvNote::nfStemDown);
  const auto Notes = NotesOf(MeasureOf(Score, 0, 1));
  ASSERT_EQ(Notes.size(), 3u);
  EXPECT_EQ(Notes[1]->Pitch(), PitchOf(5, 4));
  const auto Natural = AttachedOf(*Notes[1], itAccidental);
  ASSERT_EQ(Natural.size(), 1u);
  EXPECT_EQ(Natural[0]->Kind(), 4);
  EXPECT_EQ(Notes[2]->Start(), 256);
  EXPECT_EQ(Notes[2]->Value(), 256);
  // A chord of three notes at tick 0 in the piano's first voice.
  const auto Chord = NotesOf(MeasureOf(Score, 1, 1));
  ASSERT_EQ(Chord.size(), 5u);
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(Chord[I]->Start(), 0);
    EXPECT_TRUE(Chord[I]->Flags() & TNvNote::nfChord);
    EXPECT_EQ(Chord[I]->StaffVoice(), 0x00);
  }
  EXPECT_EQ(Chord[4]->Start(), 256);
  EXPECT_EQ(Chord[4]->StaffVoice(), 0x10);
  // A rest alone on its staff hangs from its line, whatever the part's
  // other staff holds.
  const auto Rests = ItemsOf<TNvPause>(MeasureOf(Score, 1, 0), itRest);
  ASSERT_EQ(Rests.size(), 1u);
  EXPECT_EQ(Rests[0]->Length(), 128);
  EXPECT_EQ(Rests[0]->VerticalOffset(), 0);
  // Dots: a dotted quarter sounds 192.
  const auto SixEight = NotesOf(MeasureOf(Score, 0, 3));
  ASSERT_EQ(SixEight.size(), 4u);
  EXPECT_EQ(SixEight[0]->Value(), 128);
  EXPECT_EQ(SixEight[0]->Length(), 192);
  ASSERT_EQ(AttachedOf(*SixEight[0], itDots).size(), 1u);
  EXPECT_EQ(SixEight[3]->Start(), 320);
}

TEST_F(XmlImportFixture, TupletGraceTiesAndSlurs)
{
  TNvMeasure &Measure = MeasureOf(Score, 0, 2);
  const auto Tuplets = ItemsOf<TNvMark>(Measure, itTuplet);
  ASSERT_EQ(Tuplets.size(), 1u);
  EXPECT_EQ(Tuplets[0]->Kind(), 3);
  EXPECT_EQ(Tuplets[0]->Value(), 64);
  EXPECT_EQ(Tuplets[0]->Start(), 128);
  EXPECT_EQ(Tuplets[0]->Words(), (std::vector<uint16_t>{42, 43, 43}));
  const auto Notes = NotesOf(Measure);
  ASSERT_EQ(Notes.size(), 5u);
  EXPECT_EQ(Notes[1]->Length(), 42);
  EXPECT_EQ(Notes[2]->Start(), 170);
  EXPECT_EQ(Notes[3]->Length(), 43);
  EXPECT_EQ(Notes[4]->Start(), 256);
  // The grace note waits in a group before the note at 256.
  const auto Groups = ItemsOf<TNvVorschlag>(Measure, itVorschlag);
  ASSERT_EQ(Groups.size(), 1u);
  EXPECT_EQ(Groups[0]->Start(), 256);
  EXPECT_EQ(Groups[0]->Spacing(), 1);
  ASSERT_EQ(Groups[0]->NoteCount(), 1);
  EXPECT_EQ(Groups[0]->GetNote(0)->Pitch(), PitchOf(3, 5));
  EXPECT_EQ(Groups[0]->GetNote(0)->Start(), 0);
  EXPECT_LT(Measure.Items().IndexOf(Groups[0]), Measure.Items().IndexOf(Notes[4]));
  // The tie spans its note; the slur from the first note of measure 1 to
  // the first of measure 2 spans the rest of that measure.
  const auto Before = NotesOf(MeasureOf(Score, 0, 1));
  const auto Ties = AttachedOf<TNvLiga>(*Before[2], itLiga);
  ASSERT_EQ(Ties.size(), 1u);
  const TNvLiga *Tie = Ties[0];
  EXPECT_TRUE(Tie->Flags() & TNvLiga::lfTie);
  EXPECT_EQ(Tie->Span(), 256);
  const auto Slurs = AttachedOf<TNvLiga>(*Before[0], itLiga);
  ASSERT_EQ(Slurs.size(), 1u);
  const TNvLiga *Slur = Slurs[0];
  EXPECT_FALSE(Slur->Flags() & TNvLiga::lfTie);
  EXPECT_EQ(Slur->Span(), 512);
  EXPECT_EQ(Slur->EndStaffVoice(), 0x00);
  // Lyrics under the first verse's line.
  const auto Lyrics = ItemsOf<TNvLyric>(MeasureOf(Score, 0, 1), itLyric);
  ASSERT_EQ(Lyrics.size(), 1u);
  EXPECT_EQ(Lyrics[0]->Lines().Strings(0), "la");
  EXPECT_GT(Lyrics[0]->YOffset(), 0);
}

TEST_F(XmlImportFixture, DirectionsHarmonyAndBarlines)
{
  const auto Dynamics = ItemsOf<TNvMark>(MeasureOf(Score, 0, 0), itDynamics);
  ASSERT_EQ(Dynamics.size(), 1u);
  EXPECT_EQ(Dynamics[0]->Kind(), 0);
  const auto Words = ItemsOf<TNvLyric>(MeasureOf(Score, 0, 0), itWords);
  ASSERT_EQ(Words.size(), 1u);
  EXPECT_EQ(Words[0]->Lines().Strings(0), "dolce");
  EXPECT_EQ(Words[0]->YOffset(), -160);
  EXPECT_EQ(Words[0]->FontStyle(), 2);
  // Words of the second part are its own; its dynamics stand on staff 2.
  const auto Second = ItemsOf<TNvLyric>(MeasureOf(Score, 1, 1), itWords);
  ASSERT_EQ(Second.size(), 1u);
  EXPECT_EQ(Second[0]->Lines().Strings(0), "espr.");
  EXPECT_EQ(StaffOfByte(Second[0]->StaffVoice()), 0);
  const auto Mf = ItemsOf<TNvMark>(MeasureOf(Score, 1, 1), itDynamics);
  ASSERT_EQ(Mf.size(), 1u);
  EXPECT_EQ(Mf[0]->Kind(), 5);
  EXPECT_EQ(StaffOfByte(Mf[0]->StaffVoice()), 1);
  // The p of the first part goes under the stem of its B flat; the mf
  // stands where a mark below the staff stands.
  EXPECT_LT(Mf[0]->YOffset(), Dynamics[0]->YOffset());
  // The crescendo runs to the end of its 6/8 measure.
  const auto Wedges = ItemsOf<TNvMark>(MeasureOf(Score, 0, 3), itDynamics);
  ASSERT_EQ(Wedges.size(), 1u);
  EXPECT_EQ(Wedges[0]->Kind(), 50);
  EXPECT_EQ(Wedges[0]->Value(), 382);
  // Its default-y of -70 tenths is 7 staff spaces below the top line: 3
  // below the staff, and a little lower where the stems reach.
  EXPECT_GE(Wedges[0]->YOffset(), 70 * 24 / 5);
  EXPECT_LT(Wedges[0]->YOffset(), 80 * 24 / 5);
  // B flat seven.
  const auto Chords = ItemsOf<TNvChord>(MeasureOf(Score, 0, 3), itChord);
  ASSERT_EQ(Chords.size(), 1u);
  EXPECT_EQ(Chords[0]->Structure(), (std::vector<uint8_t>{2, 0, 0x26, 18}));
  ASSERT_EQ(Chords[0]->Runs().size(), 2u);
  EXPECT_EQ(Chords[0]->Runs()[0].Text, "B\xE2\x99\xAD");
  EXPECT_EQ(Chords[0]->Runs()[1].Text, "7");
  // A forward repeat at the start of measure 1, a backward one at the end
  // of measure 2; the later tempo is a tempo mark.
  const auto Forward = ItemsOf<TNvMark>(*Piece->GetColumn(1), itRepeatStart);
  ASSERT_EQ(Forward.size(), 1u);
  EXPECT_EQ(Forward[0]->Start(), 0);
  const auto Backward = ItemsOf<TNvMark>(*Piece->GetColumn(2), itRepeatEnd);
  ASSERT_EQ(Backward.size(), 1u);
  EXPECT_EQ(Backward[0]->Start(), 512);
  const auto Tempo = ItemsOf<TNvMark>(*Piece->GetColumn(3), itTempo);
  ASSERT_EQ(Tempo.size(), 1u);
  EXPECT_EQ(Tempo[0]->Value(), 80);
  EXPECT_EQ(Tempo[0]->Kind(), 2);
}

TEST_F(XmlImportFixture, PageAndSystems)
{
  // 1200 tenths of 7/40 mm: a page of 210 x 308 mm, margins of 14 mm.
  const TNvPage &Page = Score.Page();
  EXPECT_DOUBLE_EQ(Page.Tenths(TNvPageLength::Width), 2100);
  EXPECT_DOUBLE_EQ(Page.Tenths(TNvPageLength::Height), 3080);
  EXPECT_DOUBLE_EQ(Page.Tenths(TNvPageLength::LeftMargin), 140);
  // A new system before measure 3; the last column ends a system.
  EXPECT_FALSE(Piece->GetColumn(1)->SystemBreak());
  EXPECT_TRUE(Piece->GetColumn(2)->SystemBreak());
  EXPECT_TRUE(Piece->GetColumn(3)->SystemBreak());
  // The system distance of 100 tenths (175 tenths of a millimetre) goes in
  // internal units above the first staff line of system 1: line 3 (staves
  // per system) x 1.
  const std::vector<int16_t> &Space = Piece->Spacing().StaffLineSpace;
  ASSERT_EQ(Space.size(), 4u);
  EXPECT_EQ(Space[3], 66 * 8);
  // Page texts: the centred title, the composer at the right margin.
  EXPECT_EQ(Score.Composer, "A. Composer");
  EXPECT_EQ(Score.Rights, "Public domain");
  ASSERT_EQ(Score.ItemCount(), 3);
  auto *Title = static_cast<TNvText *>(Score.GetItem(0));
  EXPECT_EQ(Title->Lines().Strings(0), "Fixture");
  EXPECT_EQ(Title->Placement(), 1);
  EXPECT_EQ(Title->X(), (Page.PixelWidth() * 8 - PageTextWidth(*Title)) / 2);
  auto *Composer = static_cast<TNvText *>(Score.GetItem(1));
  EXPECT_EQ(Composer->Placement(), 3);
  EXPECT_EQ(Composer->X() + PageTextWidth(*Composer),
            Page.PixelWidth() * 8 - Page.PixelRightMargin() * 8);
  // The first staff line starts as far below the composer's line as it
  // would below the top margin.
  TFontData Font;
  Font.Name = "Arial";
  Font.PixelsPerInch = 96;
  Font.Height = -MulDiv(10 * 8, 96, 72);
  EXPECT_EQ(Space[0], Composer->Y() + TextExtent(Font, "A").cy - Page.PixelTopMargin() * 8);
  auto *Rights = static_cast<TNvText *>(Score.GetItem(2));
  EXPECT_EQ(Rights->Y(), (Page.PixelHeight() - Page.PixelBottomMargin()) * 8 - 80);
}

// The whole model of the fixture as the developer tool dumps it, against
// the checked-in dump (NV_UPDATE_EXPECTED=1 writes it anew).
TEST(XmlImportFixtureDump, MatchesTheExpectedModel)
{
  const std::string Tool = ProgramDir() + "/nvtool";
  if (!std::filesystem::exists(Tool))
    GTEST_SKIP() << "nvtool is not built";
  TempDir Dir;
  const std::string Command =
      "'" + Tool + "' dump '" + kFixture.string() + "' >'" + (Dir / "dump.json") + "' 2>/dev/null";
  ASSERT_EQ(std::system(Command.c_str()), 0) << Command;
  const std::string Dump = ReadText(Dir / "dump.json");
  const std::filesystem::path Expected = DataFile("expected/piano-fixture.json");
  if (const char *Update = std::getenv("NV_UPDATE_EXPECTED"); Update && *Update == '1') {
    std::ofstream(Expected, std::ios::binary) << Dump;
    GTEST_SKIP() << "wrote " << Expected;
  }
  // The first line that differs says enough.
  std::istringstream Got(Dump);
  std::istringstream Want(ReadText(Expected));
  std::string GotLine, WantLine;
  for (int Line = 1;; ++Line) {
    const bool MoreGot = static_cast<bool>(std::getline(Got, GotLine));
    const bool MoreWant = static_cast<bool>(std::getline(Want, WantLine));
    if (!MoreGot && !MoreWant)
      break;
    if (MoreGot != MoreWant || GotLine != WantLine) {
      ADD_FAILURE() << "nvtool dump of " << kFixture << " differs from " << Expected << " at line "
                    << Line << ":\n  got:      " << GotLine << "\n  expected: " << WantLine;
      break;
    }
  }
}

} // namespace
} // namespace nv::test
