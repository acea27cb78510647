// The settings dialog on a settings store of its own: what OK stores and
// what a restart reads back, Default and Cancel, a refused empty note name,
// the remembered page, and pictures of its pages.
#include "app/dialogs/ChooseTembr.h"
#include "app/dialogs/ModalAnswer.h"
#include "app/settings/DialogFixture.h"
#include "components/controls/KaCharButton.h"
#include "components/controls/MessageBlock.h"
#include "components/notebook/KaPageControl.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"

namespace nv {
namespace {

// Each test builds the dialog over the fixture's Store, Settings and Host, sets its controls
// directly, then clicks OK or drops the dialog. The outcome is read from three places: the
// dialog's ModalResult, the store file, and the global name tables with the MusicChanges count.
// Values written straight to Store reach a dialog only after Settings.ReadSettings, so that call
// comes before Open. Where the dialog would open another one, a ModalAnswer handler plays the
// user. The picture fixture at the end only saves images of four pages.
class SettingsModuleTest : public test::DialogFixture
{
protected:
  std::unique_ptr<TFSettingsModule> Open()
  {
    return std::make_unique<TFSettingsModule>(nullptr, Host());
  }

  // The store's values without the dialog's own place and the devices.
  std::string SettingsText()
  {
    std::ifstream In(Store.FileName());
    std::string Line, Text, Section;
    while (std::getline(In, Line)) {
      if (!Line.empty() && Line[0] == '[')
        Section = Line;
      // Section is updated before this filter runs, so an excluded section loses its header line
      // along with its values. A dialog that was merely opened and closed therefore leaves the
      // text unchanged.
      if (!Line.empty() && Line[0] != ';' && Section != "[FSettingsModule]" &&
          Section != "[Devices]")
        Text += Line + "\n";
    }
    return Text;
  }

  void ShowPage(TFSettingsModule &D, TKaTabSheet *Page) { D.PCSettings->SetActivePage(Page); }
};

TEST_F(SettingsModuleTest, OkStoresTheEditsAndARestartReadsThemBack)
{
  WriteRegInteger("Record", "FirstVelocity", 200, Store); // beyond the control's range
  Settings.ReadSettings();
  {
    auto D = Open();
    EXPECT_TRUE(D->CBNews->Checked());
    EXPECT_TRUE(D->CBDur[4]->Down()) << "the stored 1 is no button's value";
    EXPECT_EQ(D->EN[11]->Text(), "H");
    EXPECT_EQ(D->ETKeys[15]->Text(), "a-moll");
    D->CBNews->SetChecked(false);
    D->CBDur[2]->SetDown(true);
    D->EN[0]->SetText("  Do ");
    // Text that is no number must not replace the stored timbre: 33 is expected after the restart,
    // the same number the chooser test gets from this text.
    D->EOtherTembr->SetText("not a number");
    D->RGTabulatureStyle->SetItemIndex(1);
    D->ETKeys[8]->SetText("Fa major");
    D->BBOkClick();
    EXPECT_EQ(D->ModalResult(), mrOk);
    // OK reports once, although a note name and a key name both changed.
    EXPECT_EQ(MusicChanges, 1);
  }
  // The name tables are global and still hold what OK put there. Without this reset the name
  // checks below would pass even if nothing had been stored.
  ResetNameTables();
  TProgramSettings Restarted(Store, test::ProgramDir());
  Restarted.ReadSettings();
  LoadNoteNames(Store);
  LoadKeyNames(Store);
  EXPECT_FALSE(Restarted.News());
  EXPECT_EQ(Restarted.Duration(), 32);
  EXPECT_EQ(Restarted.OtherTembr(), 33);
  EXPECT_EQ(Restarted.TabulatureStyle(), 1);
  EXPECT_EQ(Restarted.FirstVelocity(), 200) << "untouched, so not pulled into range";
  EXPECT_EQ(NoteNames[0], "Do");
  EXPECT_EQ(NoteLetters[0], "D");
  // The fields are not in the key table's order: field 8 lands in mode 0 at code 11.
  EXPECT_EQ(KeyNames[0][11], "Fa major");
}

TEST_F(SettingsModuleTest, OkWithoutChangesAndCancelAfterDefaultStoreNothing)
{
  const std::string Before = SettingsText();
  {
    auto D = Open();
    D->BBOkClick();
    EXPECT_EQ(D->ModalResult(), mrOk);
  }
  EXPECT_EQ(SettingsText(), Before);
  EXPECT_EQ(MusicChanges, 0);

  auto D = Open();
  // This edit gives Default something to overwrite: the field goes from "Ré" to "Eb", while the
  // store must stay as it was.
  D->EN[3]->SetText("Ré");
  ShowPage(*D, D->TSMusic);
  EXPECT_TRUE(D->BBDefault->Enabled());
  D->BBDefaultClick();
  EXPECT_EQ(D->EN[3]->Text(), "Eb");
  EXPECT_EQ(D->EFlazholetName->Text(), "Fl.");
  D.reset(); // Cancel: the dialog closes without OK
  EXPECT_EQ(SettingsText(), Before);

  D = Open();
  for (TKaTabSheet *Page : {D->TSDevices, D->TSSound}) {
    // Default acts on the page in front, so the page is shown before the button is looked at or
    // clicked.
    ShowPage(*D, Page);
    EXPECT_FALSE(D->BBDefault->Enabled()) << Page->Name();
  }
  ShowPage(*D, D->TSRecord);
  EXPECT_TRUE(D->BBDefault->Enabled());
  D->CBPlayMetronome->SetChecked(true);
  D->BBDefaultClick();
  EXPECT_FALSE(D->CBPlayMetronome->Checked());
  EXPECT_TRUE(D->CBDur[1]->Down()) << "an eighth";
}

TEST_F(SettingsModuleTest, AnEmptyNoteNameIsRefused)
{
  auto D = Open();
  std::vector<std::string> Told;
  // Answers the message box in the user's place and keeps its text, to be compared with Refusal
  // below.
  ModalAnswer<TFMessageBlock>() = [&](TFMessageBlock &Box) {
    Told.push_back(Box.MMessageBlock->Caption());
    return mrOk;
  };
  // Blanks alone count as empty, because names are trimmed.
  D->EN[5]->SetText("   ");
  D->BBOkClick();
  // The handler outlives this test and refers to the local Told, so it has to be cleared here.
  ModalAnswer<TFMessageBlock>() = {};
  // mrNone means the dialog was not ended by OK, so the same dialog can be corrected and confirmed
  // below.
  EXPECT_EQ(D->ModalResult(), mrNone);
  EXPECT_FALSE(D->Refusal().empty());
  EXPECT_EQ(Told, std::vector<std::string>{D->Refusal()}) << "the user is told why";
  EXPECT_EQ(NoteNames[5], "F");
  D->EN[5]->SetText("Fa");
  D->BBOkClick();
  EXPECT_EQ(D->ModalResult(), mrOk);
  EXPECT_EQ(NoteNames[5], "Fa");
}

TEST_F(SettingsModuleTest, ThePageAndPlaceAreRememberedAndTheTestButtonFollowsTheFile)
{
  {
    auto D = Open();
    EXPECT_EQ(D->PCSettings->ActivePage(), D->TSGeneral);
    EXPECT_EQ(D->ClientWidth(), 441);
    EXPECT_EQ(D->ClientHeight(), 468);
    EXPECT_TRUE(D->BBTest->Visible()) << Settings.TestFile();
    EXPECT_FALSE(D->BBStop->Visible());
    ShowPage(*D, D->TSMusic);
  }
  // The page is written when the dialog is destroyed at the end of the block above. The default of
  // -1 would show that nothing was stored.
  EXPECT_EQ(ReadRegInteger("FSettingsModule", "PageIndex", -1, Store), 3);
  WriteRegString("Properties", "TestFile", "Templates\\none.mid", Store);
  // The new file name has to be in Settings before the second dialog is built from it.
  Settings.ReadSettings();
  auto D = Open();
  EXPECT_EQ(D->PCSettings->ActivePage(), D->TSMusic);
  EXPECT_FALSE(D->BBTest->Visible());
}

TEST_F(SettingsModuleTest, TheTimbreButtonsRunTheInstrumentChooserOverTheirField)
{
  struct TSeen
  {
    // Matches neither expected program, so a chooser that never ran fails the checks.
    int Program = -2;
    bool NoneOffered = false;
  } Seen;
  TModalResult Answer = mrOk;
  ModalAnswer<TFChooseTembr>() = [&](TFChooseTembr &Chooser) {
    Seen.Program = Chooser.GetProgram();
    Chooser.SetProgram(TFChooseTembr::kNoneValue); // the first row
    // Selecting the none value and reading it back tells whether the list has such a row: without
    // one, GetProgram returns something else. The first timbre's button is expected not to offer
    // it.
    Seen.NoneOffered = Chooser.GetProgram() == TFChooseTembr::kNoneValue;
    Chooser.SetProgram(52);
    return Answer;
  };
  auto D = Open();
  D->EFirstTembr->SetText("48");
  D->SBFirstTembr->Click();
  EXPECT_EQ(Seen.Program, 48);
  EXPECT_FALSE(Seen.NoneOffered);
  EXPECT_EQ(D->EFirstTembr->Text(), "52");

  // The handler holds Answer by reference, so this turns its next reply into Cancel. It still
  // selects 52, which must then not reach the field.
  Answer = mrCancel;
  D->EOtherTembr->SetText("not a number");
  D->SBOtherTembr->Click();
  // The chooser needs a number to start from; with unreadable text in the field it opens on 33.
  EXPECT_EQ(Seen.Program, 33);
  EXPECT_EQ(D->EOtherTembr->Text(), "not a number");
  ModalAnswer<TFChooseTembr>() = {};
  // The chosen timbre is stored by OK like a typed one.
  D->BBOkClick();
  // Reading again takes the value from the store instead of what OK left in memory.
  Settings.ReadSettings();
  EXPECT_EQ(Settings.FirstTembr(), 52);
}

TEST_F(SettingsModuleTest, TheContextHelpHearsTheDialogShowAndClose)
{
  auto D = Open();
  // Building the dialog announces nothing; the topic is sent by Show.
  EXPECT_TRUE(HelperTopics.empty());
  D->Show();
  EXPECT_EQ(HelperTopics, std::vector<std::string>{"Settings"});
  EXPECT_EQ(HelperArea.Left, D->Left());
  EXPECT_EQ(HelperArea.Bottom, D->Top() + D->Height());
  EXPECT_EQ(Closings, 0);
  D->Close();
  EXPECT_EQ(Closings, 1);
}

class SettingsModulePictures : public test::DialogPictures
{
};

TEST_F(SettingsModulePictures, ShownInARealWindow)
{
  TFSettingsModule D(nullptr, Host());
  for (TKaTabSheet *Page : {D.TSGeneral, D.TSDevices, D.TSRecord, D.TSMusic}) {
    D.PCSettings->SetActivePage(Page);
    SavePicture(D, "settings_" + Page->Name() + ".png");
  }
  D.Hide();
}

} // namespace
} // namespace nv
