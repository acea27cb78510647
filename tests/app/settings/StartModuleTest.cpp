// The first-start dialog: every choice takes effect and is stored at once.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/main/NameTables.h"
#include "app/settings/StartModule.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/ProgramFonts.h"
#include "platform/gui/StdCtrls.h"
#include "platform/midi/MidiOutput.h"
#include "support/RealWindow.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace nv {
namespace {

class StartModuleTest : public testing::Test
{
protected:
  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  TProgramSettings Settings{Store, test::ProgramDir()};
  TMidiOutput Output{nullptr};
  TMidiInput Input{nullptr};
  std::string Language = "FRA";
  std::vector<std::string> Languages;
  int MusicChanges = 0;

  void SetUp() override
  {
    Application();
    ResetNameTables();
    Settings.ReadSettings();
  }
  void TearDown() override { ResetNameTables(); }

  std::unique_ptr<TFStartModule> Open(bool OfferExamples = true)
  {
    TStartDialogHost Host{
        TSettingsDialogHost{Settings, Output, Input, [this] { return Output.Open(); },
                            [this] { Output.Close(); }, [this] { ++MusicChanges; }, nullptr},
        [this] { return Language; },
        [this](const std::string &Code) {
          Languages.push_back(Code);
          Language = Code;
        }};
    return std::make_unique<TFStartModule>(nullptr, Host, OfferExamples);
  }

  std::string FileText()
  {
    std::ifstream In(Store.FileName());
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
};

TEST(StartLanguages, ItemsAndCodes)
{
  EXPECT_EQ(StartLanguageItem("FRA"), 2);
  EXPECT_EQ(StartLanguageItem("plk"), 7);
  EXPECT_EQ(StartLanguageItem("XYZ"), 0);
  EXPECT_EQ(StartLanguageCode(0), "ENU");
  EXPECT_EQ(StartLanguageCode(1), "DEU");
  EXPECT_EQ(StartLanguageCode(6), "UKR");
  EXPECT_EQ(StartLanguageCode(8), "DEU");
  EXPECT_EQ(StartLanguageCode(-1), "DEU");
}

TEST_F(StartModuleTest, OpensWithTheCurrentChoicesAndChangesNothingByItself)
{
  const std::string Before = FileText();
  auto D = Open();
  EXPECT_EQ(D->Caption(), "Main settings");
  EXPECT_EQ(D->ClientWidth(), 438);
  EXPECT_EQ(D->ClientHeight(), 381);
  EXPECT_EQ(D->RGLanguage->ItemIndex(), 2) << "French";
  EXPECT_TRUE(D->CBNews->Checked());
  EXPECT_EQ(D->EN[10]->Text(), "B");
  EXPECT_TRUE(D->CBShowExamples->Visible());
  EXPECT_TRUE(D->BBTest->Visible());
  D.reset();
  EXPECT_TRUE(Languages.empty());
  EXPECT_EQ(MusicChanges, 0);
  EXPECT_EQ(FileText(), Before);
  EXPECT_FALSE(Open(false)->CBShowExamples->Visible());
}

TEST_F(StartModuleTest, LanguageNewsAndDevicesTakeEffectAtOnce)
{
  auto D = Open();
  D->RGLanguage->SetItemIndex(1);
  EXPECT_EQ(Languages, std::vector<std::string>{"DEU"});
  D->CBNews->SetChecked(false);
  EXPECT_FALSE(Settings.News());
  TProgramSettings Restarted(Store, test::ProgramDir());
  Restarted.ReadSettings();
  EXPECT_FALSE(Restarted.News());

  if (D->CBOutput->Items().Count() == 0)
    GTEST_SKIP() << "no MIDI output device";
  // The user's choice in the list (also of the entry already chosen).
  const int Last = D->CBOutput->Items().Count() - 1;
  D->CBOutput->SetItemIndex(Last);
  D->CBOutput->OnChange(D->CBOutput);
  EXPECT_EQ(Output.DeviceID(), Last);
  EXPECT_EQ(ReadRegInteger("Devices", "OutputDevice", -1, Store), Last)
      << "stored for the next start";
  EXPECT_EQ(ReadRegString("Devices", "OutputDeviceName", "", Store), Output.ProductName());
}

TEST_F(StartModuleTest, NoteNamesApplyAtEveryChangeButNeverEmpty)
{
  auto D = Open();
  D->EN[0]->SetText("Do");
  EXPECT_EQ(NoteNames[0], "Do");
  EXPECT_EQ(NoteLetters[0], 'D');
  EXPECT_EQ(MusicChanges, 1);
  D->EN[0]->SetText("");
  EXPECT_EQ(NoteNames[0], "Do") << "an empty field keeps the name";
  D->EN[0]->SetText("Ut");
  EXPECT_EQ(NoteNames[0], "Ut");
  ResetNameTables();
  LoadNoteNames(Store);
  EXPECT_EQ(NoteNames[0], "Ut");

  D->SBVariant2->Click();
  EXPECT_EQ(NoteNames[10], "Bb");
  const int Changes = MusicChanges;
  const std::string Stored = FileText();
  D->SBVariant2->Click();
  EXPECT_EQ(MusicChanges, Changes) << "the same names change nothing";
  EXPECT_EQ(FileText(), Stored);
}

TEST(StartModulePictures, ShownInARealWindow)
{
  if (std::string Why = test::NoRealWindow(); !Why.empty())
    GTEST_SKIP() << Why;
  Application();
  RegisterProgramFonts(test::ProgramDir());
  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  TProgramSettings Settings{Store, test::ProgramDir()};
  Settings.ReadSettings();
  TMidiOutput Output{nullptr};
  TMidiInput Input{nullptr};
  TFStartModule D(nullptr,
                  TStartDialogHost{TSettingsDialogHost{Settings, Output, Input, nullptr, nullptr,
                                                       nullptr, nullptr},
                                   [] { return std::string("ENU"); }, nullptr},
                  true);
  D.Show();
  ActivateWindow(D);
  Application().ProcessMessages();
  TBitmap Shot;
  GrabFromScreen(D, Shot);
  Shot.SaveToFile("start_module.png");
  D.Hide();
}

} // namespace
} // namespace nv
