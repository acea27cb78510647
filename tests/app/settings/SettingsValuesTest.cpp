// The settings dialog's values: what OK hands back, the Default button's
// values per page and the name fields.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/main/NameTables.h"
#include "app/settings/SettingsValues.h"
#include "support/TempDir.h"

namespace nv {
namespace {

// Checks the dialog's values with no dialog: ReadSettingsValues takes a snapshot, a test edits a
// copy, and ApplySettingsValues gets both and writes what differs. Its result is true in the test
// that changes note names, and false where nothing changed, only plain settings did, or a blank
// name was refused. Stored values are read back through a second TProgramSettings, or by resetting
// the name tables and loading them again. The settings class declared here reports an open
// document, so that edits such as AutoEffect are written too.
class TSettingsWithDocument : public TProgramSettings
{
public:
  using TProgramSettings::TProgramSettings;

protected:
  // The automatic-edit settings are written only while a document is open.
  bool HasActiveDocument() const override { return true; }
};

class SettingsValuesTest : public testing::Test
{
protected:
  // The order of these three matters: Store takes its path from Dir and Settings is built on
  // Store, and they are destroyed in reverse.
  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  TSettingsWithDocument Settings{Store, "/opt/np/"};

  // The name tables are global, so they are reset on both sides of a test to keep one test's names
  // out of the next.
  void SetUp() override { ResetNameTables(); }
  void TearDown() override { ResetNameTables(); }

  std::string FileText()
  {
    // A store file that does not exist yet reads as empty text, so before and after can be
    // compared even if nothing was ever written.
    std::ifstream In(Store.FileName());
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
};

TEST_F(SettingsValuesTest, OkWithoutChangesWritesNothingNotEvenOutOfRangeHiddenValues)
{
  // Values no control can show: an unknown duration, a fill mode and a
  // bracket level out of their controls' ranges.
  WriteRegInteger("Dinamics", "Bracket", 30, Store);
  WriteRegInteger("Effects", "AutoFillMeasure", 7, Store);
  Settings.ReadSettings();
  const std::string Before = FileText();
  const TSettingsValues Original = ReadSettingsValues(Settings);
  EXPECT_EQ(Original.Duration, 1);
  // With the same snapshot on both sides no value differs, so 30 and 7 survive although no control
  // could show them.
  EXPECT_FALSE(ApplySettingsValues(Settings, Original, Original));
  EXPECT_EQ(FileText(), Before);
  EXPECT_EQ(Settings.Bracket(), 30);
  EXPECT_EQ(Settings.AutoFillMeasure(), 7);
}

TEST_F(SettingsValuesTest, OkWritesExactlyTheChangedValues)
{
  Settings.ReadSettings();
  const TSettingsValues Original = ReadSettingsValues(Settings);
  TSettingsValues Edited = Original;
  Edited.News = false;
  Edited.Duration = 32;
  Edited.AutoEffect = false;
  Edited.SForzando = 100;
  EXPECT_FALSE(ApplySettingsValues(Settings, Original, Edited));

  TProgramSettings Restarted(Store, "/opt/np/");
  Restarted.ReadSettings();
  EXPECT_EQ(ReadSettingsValues(Restarted), Edited);
  const std::string Text = FileText();
  // Equal values after a restart would not reveal needless writes, so the text itself is searched
  // for keys whose values were left alone.
  for (const char *Unwritten : {"FirstVelocity", "Forte=", "Notes", "Tones", "Bracket"})
    EXPECT_EQ(Text.find(Unwritten), std::string::npos) << Unwritten;
}

TEST_F(SettingsValuesTest, NoteNamesAreTrimmedStoredAndGiveTheLetters)
{
  Settings.ReadSettings();
  const TSettingsValues Original = ReadSettingsValues(Settings);
  TSettingsValues Edited = Original;
  Edited.NoteNames[0] = "  Do ";
  Edited.NoteNames[11] = "Si";
  EXPECT_TRUE(ApplySettingsValues(Settings, Original, Edited));
  EXPECT_EQ(NoteNames[0], "Do");
  EXPECT_EQ(NoteLetters[0], "D");
  // There are twelve names but the letters are indexed apart from them: the name at 11, "Si",
  // gives letter 6 its "S".
  EXPECT_EQ(NoteLetters[6], "S");
  ResetNameTables();
  LoadNoteNames(Store);
  EXPECT_EQ(NoteNames[0], "Do");
  EXPECT_EQ(NoteNames[11], "Si");
}

TEST_F(SettingsValuesTest, AnEmptyNoteNameIsFoundAndNeverStored)
{
  TNoteNameFields Fields = NoteNameVariant(2);
  EXPECT_EQ(FirstEmptyNoteName(Fields), -1);
  Fields[4] = "   ";
  EXPECT_EQ(FirstEmptyNoteName(Fields), 4);

  Settings.ReadSettings();
  const TSettingsValues Original = ReadSettingsValues(Settings);
  TSettingsValues Edited = Original;
  Edited.NoteNames = Fields;
  // One blank name holds back the whole set: nothing is stored under Notes, even though the other
  // eleven fields are filled.
  EXPECT_FALSE(ApplySettingsValues(Settings, Original, Edited));
  EXPECT_EQ(NoteNames[4], "E");
  EXPECT_EQ(FileText().find("Notes"), std::string::npos);
}

TEST_F(SettingsValuesTest, KeyNameFieldsMapOntoTheKeyTable)
{
  SetKeyNameTable(KeyNameVariant(2));
  struct
  {
    // Mode is 0 for major and 1 for minor. Code counts sharps from 0 to 7 and flats from 11 to 17,
    // ten added: 5 in minor is G# minor, 11 is one flat (F major or D minor), 17 is seven flats.
    // Code 9 lies between the two ranges and its name is empty.
    int Mode, Code;
    const char *Name;
  } Slots[] = {{0, 0, "C major"},   {0, 7, "C# major"},  {0, 11, "F major"},
               {0, 17, "Cb major"}, {1, 0, "A minor"},   {1, 5, "G# minor"},
               {1, 11, "D minor"},  {1, 17, "Ab minor"}, {0, 9, ""}};
  for (const auto &Slot : Slots)
    EXPECT_EQ(KeyNames[Slot.Mode][Slot.Code], Slot.Name) << Slot.Mode << "/" << Slot.Code;
  // Reading the fields back from the table must give the variant that filled it, so both
  // directions use the same mapping.
  EXPECT_EQ(KeyNameFieldsOfTable(), KeyNameVariant(2));

  // Variant 1 is the built-in table; a changed key name is stored on OK.
  ResetNameTables();
  EXPECT_EQ(KeyNameFieldsOfTable(), KeyNameVariant(1));
  Settings.ReadSettings();
  const TSettingsValues Original = ReadSettingsValues(Settings);
  TSettingsValues Edited = Original;
  Edited.KeyNames = KeyNameVariant(2);
  ApplySettingsValues(Settings, Original, Edited);
  // Clears the names set by the apply, so that "G# minor" can only come from the store.
  ResetNameTables();
  LoadKeyNames(Store);
  EXPECT_EQ(KeyNames[1][5], "G# minor");
}

TEST_F(SettingsValuesTest, DefaultResetsOnlyItsPage)
{
  Settings.ReadSettings();
  // The values changed below belong to several pages, so each reset shows both what it restores
  // and what it must leave alone.
  TSettingsValues Changed = ReadSettingsValues(Settings);
  Changed.Staccato = 2;
  Changed.FlazholetName = "harm.";
  Changed.NoteNames = NoteNameVariant(2);
  Changed.KeyNames = KeyNameVariant(2);
  Changed.TabulatureStyle = 1;
  Changed.Duration = 16;
  Changed.News = false;

  TSettingsValues Music = Changed;
  ResetPage(Music, TSettingsPage::Music);
  EXPECT_EQ(Music.Staccato, 4);
  EXPECT_EQ(Music.FlazholetName, "Fl.");
  EXPECT_EQ(Music.NoteNames, NoteNameVariant(1));
  // The Music page's defaults cover the note names but leave the key names and the tabulature
  // style as edited.
  EXPECT_EQ(Music.KeyNames, KeyNameVariant(2));
  EXPECT_EQ(Music.TabulatureStyle, 1);
  EXPECT_EQ(Music.Duration, 16);
  EXPECT_FALSE(Music.News);

  TSettingsValues Record = Changed;
  ResetPage(Record, TSettingsPage::RecordPlay);
  // 64 stands for an eighth, the button the dialog test finds down after Default on its record
  // page.
  EXPECT_EQ(Record.Duration, 64);
  EXPECT_EQ(Record.Staccato, 2);

  TSettingsValues General = Changed;
  ResetPage(General, TSettingsPage::General);
  EXPECT_TRUE(General.News);
  EXPECT_FALSE(General.AutoMeasure);
  EXPECT_EQ(General.Duration, 16);

  for (TSettingsPage Page : {TSettingsPage::Devices, TSettingsPage::SoundEffects}) {
    // For a page without defaults ResetPage changes nothing, which fits the disabled Default
    // button in the dialog.
    EXPECT_FALSE(HasPageDefaults(Page));
    TSettingsValues Same = Changed;
    ResetPage(Same, Page);
    EXPECT_EQ(Same, Changed);
  }
}

} // namespace
} // namespace nv
