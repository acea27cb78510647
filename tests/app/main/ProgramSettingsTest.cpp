// The main window's settings table over the settings store.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "app/main/ProgramSettings.h"
#include "support/TempDir.h"

namespace nv {
namespace {

// A window with documents or without, that records where settings travel.
class TSettingsWithDocuments : public TProgramSettings
{
public:
  using TProgramSettings::TProgramSettings;
  // Answers HasActiveDocument for the settings object. It starts false, so a test begins as if no
  // document were open and can flip it between two setter calls.
  bool Document = false;
  // Names passed to SettingApplied, in call order and with repeats kept, so one comparison checks
  // which settings travelled and in what order.
  std::vector<std::string> Applied;

protected:
  bool HasActiveDocument() const override { return Document; }
  void SettingApplied(std::string_view Name) override { Applied.emplace_back(Name); }
};

class ProgramSettingsTest : public testing::Test
{
protected:
  // The declaration order of these three matters: the folder must exist before the store takes a
  // path in it, and the store before the settings are built on it. Destruction runs the other way
  // round.
  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  TSettingsWithDocuments Settings{Store, "/opt/np/"};

  // Reads the raw file, past the store's own lookup, so text left under any section or name is
  // found. A file that can't be opened gives an empty string.
  std::string FileText()
  {
    std::ifstream In(Store.FileName());
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
};

TEST_F(ProgramSettingsTest, AFirstStartReadsTheDefaultsAndWritesNothing)
{
  Settings.ReadSettings();
  EXPECT_EQ(Settings.ToolsHeight(), 110);
  EXPECT_TRUE(Settings.News());
  EXPECT_TRUE(Settings.NavigatorAttached());
  EXPECT_FALSE(Settings.PlayingAttached());
  EXPECT_EQ(Settings.DefaultVelocity(), -1);
  EXPECT_EQ(Settings.ColorPlayback(), 255);
  EXPECT_EQ(Settings.Bracket(), -20);
  EXPECT_EQ(Settings.FontName(), "Arial");
  EXPECT_EQ(Settings.FlazholetName(), "Fl.");
  EXPECT_EQ(Settings.Port(), 25);
  EXPECT_EQ(Settings.DefaultDuration(), 128);
  // The program folder is passed with its trailing slash: "/opt/np/" followed by
  // "Templates/test.mid".
  EXPECT_EQ(Settings.TestFile(), "/opt/np/Templates/test.mid");
  EXPECT_FALSE(std::filesystem::exists(Store.FileName()));
}

TEST_F(ProgramSettingsTest, StoredValuesAreReadUnderTheirStoredNames)
{
  struct TRow
  {
    // This member hides the fixture's Store only inside TRow. The lambdas below are written in the
    // test body, so their Store is still the settings store.
    std::function<void()> Store;
    std::function<bool()> ReadBack;
  };
  const std::vector<TRow> Rows = {
      {[&] { WriteRegInteger("Dinamics", "Crechendo", 33, Store); },
       [&] { return Settings.Crechendo() == 33; }},
      {[&] { WriteRegBool("Music", "FontUnderlite", true, Store); },
       [&] { return Settings.FontStyle() == pfsUnderline; }},
      {[&] { WriteRegString("Music", "FlazholetName", "Flag.", Store); },
       [&] { return Settings.FlazholetName() == "Flag."; }},
      {[&] { WriteRegBool("Tools", "Reverce", true, Store); }, [&] { return Settings.Reverce(); }},
      {[&] { WriteRegInteger("Record", "FirstTembr", 40, Store); },
       [&] { return Settings.FirstTembr() == 40; }},
      {[&] { WriteRegInteger("FProgramModule", "ToolsHeight", 150, Store); },
       [&] { return Settings.ToolsHeight() == 150; }},
      {[&] { WriteRegString("Properties", "TestFile", "/x/t.mid", Store); },
       [&] { return Settings.TestFile() == "/x/t.mid"; }},
      // A value of another type counts as absent.
      {[&] { WriteRegString("Effects", "Staccato", "7", Store); },
       [&] { return Settings.Staccato() == 4; }},
      {[&] { WriteRegInteger("Music", "FontName", 3, Store); },
       [&] { return Settings.FontName() == "Arial"; }},
  };
  // Every row is written before the single ReadSettings, so each row needs a section and name of
  // its own or it would overwrite another.
  for (const TRow &R : Rows)
    R.Store();
  Settings.ReadSettings();
  for (std::size_t I = 0; I < Rows.size(); ++I)
    EXPECT_TRUE(Rows[I].ReadBack()) << "row " << I;
}

TEST_F(ProgramSettingsTest, SettersWriteAChangedValueAtOnceAndNothingForTheSameValue)
{
  Settings.ReadSettings();
  Settings.SetPlayPiano(true); // the value it holds
  // 4 is the value held when nothing usable is stored, so this call changes nothing and must leave
  // no key.
  Settings.SetStaccato(4);
  Settings.SetFontName("Arial");
  EXPECT_FALSE(Store.ValueExists("Effects", "PlayPiano"));
  EXPECT_FALSE(Store.ValueExists("Effects", "Staccato"));
  EXPECT_FALSE(std::filesystem::exists(Store.FileName()));

  Settings.SetPlayPiano(false);
  Settings.SetForte(80);
  Settings.SetSMTPServer("mail.example.org");
  // A second settings object on the same store has no memory of the setters above, so it can only
  // get these values from what they wrote.
  TSettingsWithDocuments Again(Store, "/opt/np/");
  Again.ReadSettings();
  EXPECT_FALSE(Again.PlayPiano());
  EXPECT_EQ(Again.Forte(), 80);
  EXPECT_EQ(Again.SMTPServer(), "mail.example.org");
  EXPECT_EQ(ReadRegInteger("Dinamics", "Forte", 0, Store), 80);
}

TEST_F(ProgramSettingsTest, FontScaleIsClampedAndAnEmptyFontNameIsArial)
{
  Settings.SetFontScale(200);
  EXPECT_EQ(Settings.FontScale(), 125);
  EXPECT_EQ(ReadRegInteger("Music", "FontScale", 0, Store), 125);
  Settings.SetFontScale(10);
  EXPECT_EQ(Settings.FontScale(), 50);
  EXPECT_EQ(ReadRegInteger("Music", "FontScale", 0, Store), 50);

  Settings.SetFontName("Times New Roman");
  // The other name is set first because an unchanged value is not written: going straight from
  // Arial to an empty name would leave no FontName to read back.
  Settings.SetFontName("");
  EXPECT_EQ(Settings.FontName(), "Arial");
  EXPECT_EQ(ReadRegString("Music", "FontName", "", Store), "Arial");

  // The style is a set of flags stored as one boolean each. Bold and strike-out change from false
  // and are written; italic stays false and gets no key.
  Settings.SetFontStyle(pfsBold | pfsStrikeOut);
  EXPECT_TRUE(ReadRegBool("Music", "FontBold", false, Store));
  EXPECT_TRUE(ReadRegBool("Music", "FontStrikeOut", false, Store));
  EXPECT_FALSE(Store.ValueExists("Music", "FontItalic"));
  EXPECT_EQ(Settings.FontStyle(), pfsBold | pfsStrikeOut);
}

TEST_F(ProgramSettingsTest, DocumentSettingsAreWrittenOnlyWhileADocumentIsOpen)
{
  Settings.ReadSettings();
  // With no document open the setter still changes the value in memory, but it neither writes it
  // nor calls SettingApplied.
  Settings.SetAutoEffect(false);
  Settings.SetAutoFillMeasure(3);
  EXPECT_FALSE(Settings.AutoEffect());
  EXPECT_EQ(Settings.AutoFillMeasure(), 3);
  EXPECT_FALSE(Store.ValueExists("Effects", "AutoEffect"));
  EXPECT_FALSE(Store.ValueExists("Effects", "AutoFillMeasure"));
  EXPECT_TRUE(Settings.Applied.empty());

  Settings.Document = true;
  Settings.SetAutoVelocity(false);
  Settings.SetAutoMeasure(false);
  // The fallback is true, the opposite of what was set, so a missing key would fail here.
  EXPECT_FALSE(ReadRegBool("Effects", "AutoVelocity", true, Store));
  EXPECT_FALSE(ReadRegBool("Effects", "AutoMeasure", true, Store));
  Settings.SetAddState(2);
  Settings.SetNews(false);
  EXPECT_EQ(Settings.Applied,
            (std::vector<std::string>{"AutoVelocity", "AutoMeasure", "AddState", "News"}));
}

TEST_F(ProgramSettingsTest, TheToolsHeightIsNotWrittenWhileTheWindowIsBeingMade)
{
  Settings.SetFormLoading(true);
  Settings.SetToolsHeight(130);
  EXPECT_EQ(Settings.ToolsHeight(), 130);
  EXPECT_FALSE(Store.ValueExists("FProgramModule", "ToolsHeight"));
  Settings.SetFormLoading(false);
  // The height must differ from the 130 already held, since setting the same value again writes
  // nothing.
  Settings.SetToolsHeight(140);
  EXPECT_EQ(ReadRegInteger("FProgramModule", "ToolsHeight", 0, Store), 140);
}

TEST_F(ProgramSettingsTest, TheMailPasswordIsNeverStored)
{
  WriteRegString("Mail", "Password", "old-secret", Store); // an earlier version's clear text
  Settings.ReadSettings();
  EXPECT_EQ(Settings.Password(), "old-secret");
  Settings.SetPassword("new-secret");
  EXPECT_EQ(Settings.Password(), "new-secret");
  EXPECT_FALSE(Store.ValueExists("Mail", "Password"));
  // Both passwords contain "secret", so one search covers the old and the new.
  EXPECT_EQ(FileText().find("secret"), std::string::npos);
}

} // namespace
} // namespace nv
