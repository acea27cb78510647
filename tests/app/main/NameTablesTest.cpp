// The note, key, instrument, controller and clef names.
#include <gtest/gtest.h>

#include "app/main/NameTables.h"
#include "support/TempDir.h"

namespace nv {
namespace {

// Checks the name tables against a settings store: what loading takes from it, what saving writes
// back, and how the note letters follow from the note names. The tables are global, so they are
// reset before and after each test of the fixture, which then neither inherits names nor leaves
// them behind. The built-in instrument, controller and clef names need no store and have a plain
// test.
class NameTablesTest : public testing::Test
{
protected:
  void SetUp() override { ResetNameTables(); }
  void TearDown() override { ResetNameTables(); }
  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
};

std::string Letters()
{
  return NoteLetterString();
}

TEST_F(NameTablesTest, NoteLettersComeFromTheNoteNames)
{
  EXPECT_EQ(Letters(), "CDEFGAB"); // before the names are first read
  LoadNoteNames(Store);
  // With nothing stored, loading still changes the last letter: N12 gets a default name in H,
  // where the table had B.
  EXPECT_EQ(Letters(), "CDEFGAH");
  WriteRegString("Notes", "N1", "  Do", Store);
  WriteRegString("Notes", "N3", "", Store);
  WriteRegString("Notes", "N12", "Si", Store);
  LoadNoteNames(Store);
  EXPECT_EQ(NoteNames[0], "  Do");
  EXPECT_EQ(Letters(), "DDEFGAS"); // an empty name keeps the plain letter
  // A letter is a whole character; a malformed name keeps the plain letter.
  WriteRegString("Notes", "N1", " До", Store);
  // The byte D0 opens a two-byte UTF-8 character and nothing follows it, so N3 falls back to D.
  WriteRegString("Notes", "N3", "\xD0", Store);
  WriteRegString("Notes", "N12", "Сі", Store);
  LoadNoteNames(Store);
  EXPECT_EQ(NoteLetters[0], "Д");
  EXPECT_EQ(Letters(), "ДDEFGAС");
}

TEST_F(NameTablesTest, NamesRoundTripAndEmptyKeyNamesAreNeverWritten)
{
  // Indexes count from 0, stored names from 1: entry 10 is saved as N11.
  NoteNames[10] = "Bb";
  SaveNoteNames(Store);
  EXPECT_EQ(ReadRegString("Notes", "N11", "", Store), "Bb");

  WriteRegString("Tones", "T1-2", "G major", Store);
  LoadKeyNames(Store);
  EXPECT_EQ(KeyNames[0][1], "G major");
  EXPECT_EQ(KeyNames[1][12], "g-moll");
  KeyNames[0][1] = ""; // cleared in a dialog: the stored name stays
  SaveKeyNames(Store);
  EXPECT_EQ(ReadRegString("Tones", "T1-2", "", Store), "G major");
  for (int Entry : {9, 10, 11})
    EXPECT_FALSE(Store.ValueExists("Tones", "T2-" + std::to_string(Entry)));
  // The nameless entries 9 to 11 are skipped without ending the save.
  EXPECT_EQ(ReadRegString("Tones", "T2-18", "", Store), "as-moll");
}

TEST(NameTables, BuiltInTables)
{
  EXPECT_EQ(InstrumentProgramName(0), "Acoustic Grand Piano");
  EXPECT_EQ(InstrumentProgramName(40), "Violin");
  EXPECT_EQ(InstrumentProgramName(127), "Gunshot");
  EXPECT_EQ(InstrumentProgramName(128), "Percussion");
  EXPECT_EQ(InstrumentProgramName(129), "");
  // A family spans eight programs: 33 / 8 is 4.
  EXPECT_EQ(InstrumentFamilyName(33 / 8), "Bass");
  EXPECT_EQ(InstrumentFamilyName(15), "Sound Effects");
  EXPECT_EQ(ControllerName(3), "");
  EXPECT_EQ(ControllerName(7), "Main Volume");
  EXPECT_EQ(ControllerName(92), "Tremelo Depth");
  EXPECT_EQ(ControllerName(127), "Poly");
  EXPECT_EQ(ControllerName(-1), "");
  EXPECT_EQ(ClefName(12), "Tablature");
  EXPECT_EQ(ClefName(17), "Bass quindicesima basso");
  int Named = 0;
  for (int C = 0; C < kControllerCount; ++C)
    Named += !ControllerName(C).empty();
  EXPECT_EQ(Named, 43);
}

} // namespace
} // namespace nv
