// The first-start dialog: every choice takes effect and is stored at once.
#include "app/settings/StartModule.h"
#include "app/settings/DialogFixture.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StringList.h"
#include "support/TestPaths.h"

namespace nv {
namespace {

// Drives the first-start dialog, where a changed control acts at once on the settings, the name
// tables, the store or the host instead of waiting for an OK. The tests therefore check after each
// single action, and count notifications to see that repeating a choice causes none. StartHost
// adds a language getter and setter to the shared dialog host; the setter logs the code in
// Languages and makes it current, so the getter then returns the dialog's own choice. The flag
// test covers layout: the flags have to be placed again whenever the language items are replaced.
class StartModuleTest : public test::DialogFixture
{
protected:
  std::string Language = "FRA";
  std::vector<std::string> Languages;

  TStartDialogHost StartHost()
  {
    // Both lambdas capture the fixture, so a dialog must not outlive the test that opened it.
    return {Host(), [this] { return Language; },
            [this](const std::string &Code) {
              Languages.push_back(Code);
              Language = Code;
            },
            test::ProgramDir() + "/"};
  }
  std::unique_ptr<TFStartModule> Open(bool OfferExamples = true)
  {
    return std::make_unique<TFStartModule>(nullptr, StartHost(), OfferExamples);
  }
};

TEST(StartLanguages, ItemsAndCodes)
{
  EXPECT_EQ(StartLanguageItem("FRA"), 2);
  // Codes are matched without regard to case.
  EXPECT_EQ(StartLanguageItem("plk"), 7);
  // The two directions fall back differently: an unknown code selects item 0, which is ENU, while
  // an index outside 0 to 7 gives DEU.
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
  // Closing comes before the comparisons, so they cover the dialog's whole life and not just its
  // opening.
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
  // A second settings object on the same store shows that the change was written and not only held
  // in memory.
  TProgramSettings Restarted(Store, test::ProgramDir());
  Restarted.ReadSettings();
  EXPECT_FALSE(Restarted.News());

  // The rest needs a real output device. A machine without one skips here, after the language and
  // news checks have run.
  if (D->CBOutput->Items().Count() == 0)
    GTEST_SKIP() << "no MIDI output device";
  // The user's choice in the list (also of the entry already chosen).
  const int Last = D->CBOutput->Items().Count() - 1;
  D->CBOutput->SetItemIndex(Last);
  // Called by hand to act as the user's pick; the radio group above needs no such call.
  D->CBOutput->OnChange(D->CBOutput);
  // The position in the list is also the device number: with three devices, entry 2 opens device
  // 2.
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
  EXPECT_EQ(NoteLetters[0], "D");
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
  // The count and the file are taken after the first click, so the second click is measured by
  // itself.
  const int Changes = MusicChanges;
  const std::string Stored = FileText();
  D->SBVariant2->Click();
  EXPECT_EQ(MusicChanges, Changes) << "the same names change nothing";
  EXPECT_EQ(FileText(), Stored);
}

// The build draws a flag per language; each stands over the blanks that open
// its item, beside the round mark, also after the items were made anew.
TEST_F(StartModuleTest, EachLanguageShowsItsFlagOverItsBlanks)
{
  auto D = Open();
  // The first round checks the flags as the dialog was built, the second checks them on the
  // replaced buttons.
  for (int Round = 0; Round < 2; ++Round) {
    for (int I = 0; I < 8; ++I) {
      SCOPED_TRACE(I);
      TImage *Flag = D->PFlags[std::size_t(I)];
      ASSERT_NE(Flag, nullptr);
      EXPECT_EQ(Flag->Picture().Width(), 20);
      EXPECT_EQ(Flag->Picture().Height(), 14);
      // Fetched anew in each pass, because assigning the items replaces the buttons and an older
      // reference would no longer be valid.
      const TRadioButton &B = *D->RGLanguage->Buttons(I);
      // Searching backwards from position 0 can match only at the start, so this asks whether the
      // caption begins with the blanks.
      EXPECT_EQ(B.Caption().rfind("        ", 0), 0u) << B.Caption();
      EXPECT_GT(Flag->Left(), B.Left());
      EXPECT_LT(Flag->Left() + Flag->Width(), B.Left() + B.Width());
      EXPECT_GE(Flag->Top(), B.Top());
      EXPECT_LE(Flag->Top() + Flag->Height(), B.Top() + B.Height());
    }
    // As a language file sets the items: new buttons, the flags placed again.
    TStringList Items;
    // The mark goes at the end, so the leading blanks under the flag stay while the text differs
    // from the old item.
    for (int I = 0; I < 8; ++I)
      Items.Add(D->RGLanguage->Items().Strings(I) + "!");
    D->RGLanguage->Items().Assign(Items);
    // Has to follow the assignment, since the flags take their places from the new buttons.
    D->PlaceFlags();
  }
}

class StartModulePictures : public test::DialogPictures
{
};

TEST_F(StartModulePictures, ShownInARealWindow)
{
  // The setter may be empty here because no language is chosen while the picture is taken.
  TFStartModule D(nullptr,
                  TStartDialogHost{Host(), [] { return std::string("ENU"); }, nullptr,
                                   test::ProgramDir() + "/"},
                  true);
  SavePicture(D, "start_module.png");
  D.Hide();
}

} // namespace
} // namespace nv
