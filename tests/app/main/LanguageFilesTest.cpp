// The language files of the program: every text of every form is in each.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <algorithm>

#include "app/about/AboutModule.h"
#include "app/dialogs/ChooseTembr.h"
#include "app/dialogs/ModalAnswer.h"
#include "app/dialogs/ImportMidi.h"
#include "app/dialogs/PreviewModule.h"
#include "app/dialogs/Statistic.h"
#include "app/documents/FileEditor.h"
#include "app/documents/SecondWindow.h"
#include "app/help/HelperModule.h"
#include "app/help/NewsModule.h"
#include "app/main/FormTexts.h"
#include "app/main/NameTables.h"
#include "app/main/ProgramMain.h"
#include "app/main/ProgramModule.h"
#include "app/main/ProgramTestStart.h"
#include "app/navigator/Navigator.h"
#include "app/panels/Playing.h"
#include "app/settings/SettingsCommands.h"
#include "app/settings/StartModule.h"
#include "app/tutor/ShowModule.h"
#include "components/controls/MessageBlock.h"
#include "components/grids/KaPropertyView.h"
#include "components/menus/KaMenuItem.h"
#include "components/text/KaLanguage.h"
#include "components/text/LanguageFile.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Streams.h"
#include "model/score/NvStaff.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace nv {
namespace {

class LanguageFilesTest : public testing::Test
{
protected:
  void TearDown() override { ResetNameTables(); }

  // Calls Visit with every form of the program that carries a translator.
  void ForEveryForm(const std::function<void(TComponent &)> &Visit)
  {
    auto Main = test::MakeProgramModule(Store, Notices);
    Main->Show();
    Main->OpenDocument(test::ProgramDir() + "/DemoFiles/examples.sfd", false);
    Application().ProcessMessages();
    Visit(*Main);
    ASSERT_NE(Main->GetActiveEditor(), nullptr);
    Visit(*Main->GetActiveEditor());
    if (Main->PlayingPanel())
      Visit(*Main->PlayingPanel());
    if (Main->Navigator())
      Visit(*Main->Navigator());
    TPanelHost Panels{*Main, [] { return std::string("ENU"); }, {}, {}, 0, nullptr, nullptr};
    {
      std::unique_ptr<TFHelperModule> F(CreateForm<TFHelperModule>(nullptr, Panels));
      Visit(*F);
    }
    {
      std::unique_ptr<TFNewsModule> F(CreateForm<TFNewsModule>(nullptr, Panels));
      Visit(*F);
    }
    {
      TFSettingsModule F(nullptr, SettingsDialogHostOf(*Main));
      Visit(F);
    }
    {
      TStartDialogHost Host{SettingsDialogHostOf(*Main), [] { return std::string("ENU"); },
                            nullptr};
      TFStartModule F(nullptr, Host, true);
      Visit(F);
    }
    {
      std::unique_ptr<TFImportMIDI> F(CreateForm<TFImportMIDI>(nullptr, Store));
      Visit(*F);
    }
    {
      std::unique_ptr<TFPreviewModule> F(CreateForm<TFPreviewModule>(nullptr, Store, 800, 600));
      Visit(*F);
    }
    {
      std::unique_ptr<TFChooseTembr> F(CreateForm<TFChooseTembr>(nullptr, &Store));
      Visit(*F);
    }
    {
      std::unique_ptr<TFStatistic> F(CreateForm<TFStatistic>(nullptr));
      Visit(*F);
    }
    {
      std::unique_ptr<TFWindow> F(CreateForm<TFWindow>(nullptr, &Store));
      Visit(*F);
    }
    {
      std::unique_ptr<TFShowModule> F(CreateForm<TFShowModule>(nullptr));
      Visit(*F);
    }
    {
      std::unique_ptr<TFAboutModule> F(
          CreateForm<TFAboutModule>(nullptr, test::ProgramDir() + "/", std::string("ENU")));
      Visit(*F);
    }
    {
      std::unique_ptr<TFMessageBlock> F(CreateForm<TFMessageBlock>(nullptr));
      Visit(*F);
    }
  }

  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  std::vector<std::string> Notices;
};

// The languages the program offers besides its built-in English.
constexpr const char *Translations[] = {"DEU", "FRA", "ITA", "ESP", "RUS", "UKR", "PLK"};

// The paths one language file sets, by form.
struct TLanguageFileKeys
{
  std::vector<std::uint8_t> Block;
  std::map<std::string, std::vector<std::string>> Paths;

  bool Sets(const std::string &Form, const std::string &Path)
  {
    if (!Paths.count(Form)) {
      std::vector<std::string> &Set = Paths[Form];
      TLanguageRecords Records(Block, 1252);
      if (const auto Record = Records.FindFormRecord(Form))
        for (const TLanguageEntry &E : Records.PropertyEntries(*Record))
          Set.push_back(E.Path);
    }
    // Paths are resolved without case.
    const std::vector<std::string> &Set = Paths[Form];
    return std::any_of(Set.begin(), Set.end(), [&](const auto &P) { return SameText(P, Path); });
  }
};

TLanguageFileKeys ReadKeys(const std::string &Language)
{
  TLanguageFileKeys Keys;
  TFileStream Stream(test::ProgramDir() + "/NotavioPressa." + Language + ".lrf", fmOpenRead);
  EXPECT_TRUE(ReadLanguageData(Stream, Keys.Block)) << Language;
  return Keys;
}

// Whether a text speaks a language: it has a word (two letters in a row)
// and is not a value the form shows (an edit's or a list's text, a note or
// key name from the settings, a device's name, a key's name, an address).
bool SpeaksALanguage(const std::string &Form, const std::string &Path, const std::string &Text)
{
  static const std::regex Word("[A-Za-z]{2}");
  static const std::regex Value(R"((^|\.)(Text|ShortCutText)$|^CBOutput\.|^CBSplitPointNote\.)");
  if (!std::regex_search(Text, Word) || std::regex_search(Path, Value))
    return false;
  // The program's and the document's names, the maker's addresses.
  if (Path == "Caption" && (Form == "FProgramModule" || Form == "FFileEditor"))
    return false;
  // The about box speaks in its credits; its other labels are the version
  // (by the Parts' own table) and the maker's addresses.
  return Form != "FAboutModule" || Path.rfind("STDevelopers.", 0) == 0;
}

std::string TranslatorName(TComponent &Form)
{
  for (int I = 0; I < Form.ComponentCount(); ++I)
    if (auto *L = dynamic_cast<TKaFormLanguage *>(Form.Components(I)))
      return L->GetFormName();
  return Form.Name();
}

TEST_F(LanguageFilesTest, EveryTextOfEveryFormIsInEachLanguageFile)
{
  std::map<std::string, TLanguageFileKeys> Files;
  for (const char *Language : Translations)
    Files[Language] = ReadKeys(Language);
  int Walked = 0;
  ForEveryForm([&](TComponent &Form) {
    const std::string Name = TranslatorName(Form);
    for (const test::TFormText &T : test::FormTexts(Form)) {
      if (!SpeaksALanguage(Name, T.Path, T.Text))
        continue;
      ++Walked;
      for (auto &[Language, Keys] : Files)
        EXPECT_TRUE(Keys.Sets(Name, T.Path))
            << Language << " [" << Name << "] " << T.Path << " = " << T.Text;
    }
    // A text no path reaches stays English in every language (a document's
    // tab and its entry in the Windows menu show its name).
    for (const std::string &U : test::UnreachableTexts(Form))
      if (U.find("ShortCutText") == std::string::npos && !U.ends_with(": examples") &&
          std::regex_search(U.substr(U.rfind(": ") + 2), std::regex("[A-Za-z]{2}")))
        ADD_FAILURE() << "[" << Name << "] " << U;
  });
  EXPECT_GT(Walked, 250); // the walk reached the forms' texts
}

// The value a language file gives a form's path, as the walk shows it
// (a list's lines joined by line breaks); none when it gives nothing.
std::optional<std::string> FileValue(const std::string &Language, const std::string &Form,
                                     const std::string &Path)
{
  static std::map<std::string, std::vector<std::uint8_t>> Blocks;
  if (!Blocks.count(Language)) {
    TFileStream Stream(test::ProgramDir() + "/NotavioPressa." + Language + ".lrf", fmOpenRead);
    ReadLanguageData(Stream, Blocks[Language]);
  }
  TLanguageRecords Records(Blocks[Language], LanguageCodePage(Language));
  const auto Record = Records.FindFormRecord(Form);
  if (!Record)
    return std::nullopt;
  for (const TLanguageEntry &E : Records.PropertyEntries(*Record)) {
    if (!SameText(E.Path, Path))
      continue;
    if (E.Value.Kind != TLanguageValueKind::Strings)
      return E.Value.Text;
    std::string Lines;
    for (std::size_t I = 0; I < E.Value.Lines.size(); ++I)
      Lines += (I ? "\n" : "") + E.Value.Lines[I];
    return Lines;
  }
  return std::nullopt;
}

TKaPropertyNode *FirstStaffRow(TKaPropertyView &Tree)
{
  std::function<TKaPropertyNode *(TKaPropertyNode &)> Find = [&](TKaPropertyNode &Row) {
    if (dynamic_cast<TNvStaff *>(static_cast<TObject *>(Row.Data())))
      return &Row;
    for (int I = 0; I < Row.GetCount(); ++I)
      if (TKaPropertyNode *Found = Find(*Row.GetNode(I)))
        return Found;
    return static_cast<TKaPropertyNode *>(nullptr);
  };
  for (int I = 0; I < Tree.GetCount(); ++I)
    if (TKaPropertyNode *Found = Find(*Tree.GetNode(I)))
      return Found;
  return nullptr;
}

TEST_F(LanguageFilesTest, SwitchingLanguagesRelabelsEveryOpenForm)
{
  auto Main = test::MakeProgramModule(Store, Notices);
  Main->Show();
  Main->OpenDocument(test::ProgramDir() + "/DemoFiles/examples.sfd", false);
  Main->ShowPlayingPanel(true);
  Application().ProcessMessages();
  TFFileEditor *Editor = Main->GetActiveEditor();
  ASSERT_NE(Editor, nullptr);
  std::vector<TComponent *> Open = {Main.get(), Editor};
  for (TComponent *Panel : {static_cast<TComponent *>(Main->PlayingPanel()),
                            static_cast<TComponent *>(Main->Navigator())})
    if (Panel)
      Open.push_back(Panel);
  TKaPropertyNode *Staff = FirstStaffRow(*Editor->PVTracks);
  ASSERT_NE(Staff, nullptr);

  // The File menu's Open entry: it shows its command's key.
  TKaMenuItem *OpenEntry = nullptr;
  for (int I = 0; I < Main->ComponentCount() && !OpenEntry; ++I)
    if (auto *Item = dynamic_cast<TKaMenuItem *>(Main->Components(I)))
      if (Item->Action() == Main->Action("AOpen") && !Item->ShortCutText().empty())
        OpenEntry = Item;
  ASSERT_NE(OpenEntry, nullptr);

  struct TCase
  {
    const char *Language;
    const char *StaffWord;
    const char *OpenKey, *ToggleBookmarkKey;
  };
  // Back to English at the end: every text returns, none stays German.
  for (const TCase &C : {TCase{"DEU", "Notensystem", "Strg+O", "Strg+Umschalt+3"},
                         TCase{"RUS", "Нотный стан", "Ctrl+O", "Ctrl+Shift+3"},
                         TCase{"ENU", "Staff", "Ctrl+O", "Ctrl+Shift+3"}}) {
    SCOPED_TRACE(C.Language);
    Main->ChangeLanguage(C.Language);
    EXPECT_EQ(Main->LMain->Language(), C.Language);
    EXPECT_TRUE(Notices.empty()) << Notices.front();
    int Compared = 0;
    for (TComponent *Form : Open) {
      const std::string Name = TranslatorName(*Form);
      for (const test::TFormText &T : test::FormTexts(*Form))
        if (const auto Wanted = FileValue(C.Language, Name, T.Path); Wanted) {
          ++Compared;
          EXPECT_EQ(T.Text, *Wanted) << "[" << Name << "] " << T.Path;
        }
    }
    EXPECT_GT(Compared, 150);
    EXPECT_EQ(Staff->Caption().rfind(C.StaffWord, 0), 0u) << Staff->Caption();
    EXPECT_EQ(OpenEntry->ShortCutText(), C.OpenKey);
    EXPECT_EQ(Editor->BookmarkEntry(true, 3)->ShortCutText(), C.ToggleBookmarkKey);
  }
}

// The settings and start-up dialogs are made as the commands make them and
// speak the language in force, as every other form does; so does the about
// box, which makes its credits after its translator first ran.
TEST_F(LanguageFilesTest, TheDialogsOpenInTheProgramsLanguage)
{
  auto Main = test::MakeProgramModule(Store, Notices);
  Main->Show();
  InstallSettingsDialogs(*Main);
  Main->ChangeLanguage("DEU");
  std::map<std::string, int> Compared;
  auto Check = [&](TComponent &Form) {
    const std::string Name = TranslatorName(Form);
    for (const test::TFormText &T : test::FormTexts(Form))
      if (const auto Wanted = FileValue("DEU", Name, T.Path); Wanted) {
        ++Compared[Name];
        EXPECT_EQ(T.Text, *Wanted) << "[" << Name << "] " << T.Path;
      }
    return mrCancel;
  };
  ModalAnswer<TFSettingsModule>() = Check;
  ModalAnswer<TFStartModule>() = Check;
  Main->Action("ASettings")->Execute();
  WriteRegBool("Tools", "StartModule", true, Store);
  ShowStartModule(false, Store);
  ModalAnswer<TFSettingsModule>() = {};
  ModalAnswer<TFStartModule>() = {};
  SetStartModuleDialog(nullptr);
  {
    std::unique_ptr<TFAboutModule> About(
        CreateForm<TFAboutModule>(nullptr, test::ProgramDir() + "/", std::string("DEU")));
    Check(*About);
  }
  EXPECT_GT(Compared["FSettingsModule"], 20);
  EXPECT_GT(Compared["FStartModule"], 10);
  EXPECT_EQ(Compared["FAboutModule"], 8);
}

} // namespace
} // namespace nv
