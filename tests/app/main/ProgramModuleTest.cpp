// The main window: first and second start, layout and language at exit,
// keys, the timer and the lesson thread at exit.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "app/main/NameTables.h"
#include "app/main/ProgramModule.h"
#include "app/main/WindowPlacement.h"
#include "components/menus/KaMenu.h"
#include "components/menus/MenuTestForms.h"
#include "components/notebook/KaPageControl.h"
#include "components/text/KaLanguage.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Timer.h"
#include "platform/midi/MidiOutput.h"
#include "support/TempDir.h"

namespace nv {
namespace {

// NV_PROGRAM_DIR must be set before the tests run, because a std::string cannot be built from the
// null that getenv returns for an unset name. The added slash lets callers append a file name
// directly.
std::string BuiltProgramFolder()
{
  return std::string(std::getenv("NV_PROGRAM_DIR")) + "/";
}

// Each test gets a fresh fixture, so its settings and notices start empty. Windows made one after
// another within a test share both, which is how a restart is played through.
class ProgramModuleTest : public testing::Test
{
protected:
  // Making a window can change name tables that outlive it: a stored note name ends up in
  // NoteLetters. Resetting them here keeps one test's names out of the next. The windows held in
  // the test body are already gone by then.
  void TearDown() override { ResetNameTables(); }

  // The window gets a pointer to the fixture's store and a callback that captures the fixture, so
  // it must be destroyed before the fixture is. Of a notice only the second string, its text, is
  // kept.
  std::unique_ptr<TFProgramModule> Make(const std::string &Folder = BuiltProgramFolder())
  {
    TProgramStart Start;
    Start.ProgramFolder = Folder;
    Start.Store = &Store;
    Start.Notice = [this](const std::string &, const std::string &Text) {
      Notices.push_back(Text);
    };
    return std::unique_ptr<TFProgramModule>(CreateForm<TFProgramModule>(nullptr, Start));
  }

  // Dir must stay declared before Store: members are built in this order, and the store's path
  // comes from the folder. Destruction runs the other way, so the store goes before its folder.
  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  std::vector<std::string> Notices;
};

TEST_F(ProgramModuleTest, AFirstStartIsMaximisedWithOnlyTheNavigatorSheet)
{
  auto Main = Make();
  Main->Show();
  Application().ProcessMessages();
  EXPECT_EQ(Main->Caption(), "Notavio Sheetline (6.0)");
  EXPECT_EQ(Main->WindowState(), TWindowState::wsMaximized);
  EXPECT_EQ(ProgramModule(), Main.get());
  EXPECT_EQ(Main->PCTools->Height(), 110);
  EXPECT_EQ(Main->PCTools->Width(), Main->ClientWidth());
  EXPECT_GT(Main->Width(),
            Screen().Width() * 9 / 10); // the work area, also without a window manager
  // Collecting the names and comparing the whole list proves both that the navigator's sheet is
  // shown and that no other is; a failure prints the extra names.
  std::vector<std::string> Shown;
  for (TKaTabSheet *Sheet : Main->ToolSheets)
    if (Sheet->TabVisible())
      Shown.push_back(Sheet->Name());
  EXPECT_EQ(Shown, std::vector<std::string>{"TSNavigator"});
  // The streamed part is evaluated only when the check fails, so front() is not called on the
  // empty list.
  EXPECT_TRUE(Notices.empty()) << Notices.front();
  // The layout is written when it closes.
  EXPECT_FALSE(Store.ValueExists("FProgramModule", "WindowState"));
  EXPECT_FALSE(Store.ValueExists("Tools", "Language"));
  ActivateWindow(*Main);
  TBitmap Shot;
  GrabFromScreen(*Main, Shot);
  Shot.SaveToFile("program_first_start.png");

  test::TMenuTestForm::ClickOn(*Main->MenuItem("MIFile"));
  Application().ProcessMessages();
  EXPECT_TRUE(test::TMenuTestForm::IsOpen(*Main->MenuItem("MIFile")));
  // The saved pictures are compared with nothing; they are there to be looked at.
  GrabFromScreen(*Main, Shot);
  Shot.SaveToFile("program_file_menu.png");
  Main->MenuItem("MIFile")->CloseMenu();
}

TEST_F(ProgramModuleTest, OnlyTheMenusAndCommandsThisProgramOffersAreShown)
{
  auto Main = Make();
  Main->Show();
  Application().ProcessMessages();
  // Gives the captions in menu order without hidden items and separators, so the comparisons below
  // fix the order of the entries as well as their presence.
  auto Shown = [](TKaMenuItem &Parent) {
    std::vector<std::string> Captions;
    for (int I = 0; I < Parent.GetCount(); ++I)
      if (Parent.GetItem(I)->Visible() && Parent.GetItem(I)->Kind() != ikSeparator)
        Captions.push_back(Parent.GetItem(I)->Caption());
    return Captions;
  };
  EXPECT_EQ(Shown(*Main->MMProgramModule->Item()),
            (std::vector<std::string>{"File", "Tools", "Service", "Windows", "Help"}));
  EXPECT_EQ(Shown(*Main->MenuItem("MIFile")),
            (std::vector<std::string>{"Open", "Reopen", "Close", "Close all", "Save active section",
                                      "Save active part", "Print", "Preview", "Exit"}));
  // Shown, but with nothing to save they are never enabled.
  for (const char *Name : {"ASavePiece", "ASavePart"})
    EXPECT_FALSE(Main->Action(Name)->Enabled()) << Name;
  EXPECT_EQ(Shown(*Main->MenuItem("MIHelp")),
            (std::vector<std::string>{"Contents", "Helper", "Latest news", "About..."})); // no Forum page
  EXPECT_EQ(Shown(*Main->MenuItem("MIWindowTools")),
            (std::vector<std::string>{"Navigator", "Playing"}));
  // Hidden ones exist by name, for the language files and the lessons.
  for (const char *Name : {"MIEdit", "MIComposition", "MIFormat", "MITemplates", "MIVST",
                           "MIExport", "MIPublish", "MIFileSeparator2", "MITFileSeparator1",
                           "MICFileSeparator1", "MITNotes", "MITTempo", "MIRecording"}) {
    // ASSERT leaves the test on a null item, before the next line would dereference it.
    ASSERT_NE(Main->MenuItem(Name), nullptr) << Name;
    EXPECT_FALSE(Main->MenuItem(Name)->Visible()) << Name;
  }
  EXPECT_FALSE(Main->MTEdit->Visible());
  EXPECT_TRUE(Main->MTTools->Visible());
  EXPECT_EQ(Main->MenuItem("MITNews")->Hint(), "Latest news");
  // The menu's check items follow the language commands.
  Main->ChangeLanguage("FRA");
  TKaMenuItem &Service = *Main->MenuItem("MIService");
  // Joining the captions of all ticked items makes one comparison enough: no tick gives an empty
  // string, and two ticks give a longer one than expected.
  std::string Checked;
  for (int I = 0; I < Service.GetCount(); ++I)
    if (Service.GetItem(I)->Checked())
      Checked += Service.GetItem(I)->Caption();
  EXPECT_EQ(Checked, "Français"); // in French now
  // The choice is already stored here, with the window still open, unlike the layout, which waits
  // for the close.
  EXPECT_EQ(ReadRegString("Tools", "Language", "", Store), "FRA");
}

TEST_F(ProgramModuleTest, ASecondStartRestoresTheLayoutAndTheLanguage)
{
  {
    auto Main = Make();
    Main->Show();
    Application().ProcessMessages();
    Main->ChangeLanguage("DEU"); // no German file: the forms keep their texts
    // A first start is maximised, so the window is put into the normal state before it gets the
    // bounds that are to be remembered.
    Main->SetWindowState(TWindowState::wsNormal);
    Main->SetBounds(40, 30, 900, 700);
    Application().ProcessMessages();
    Main->Close();
  }
  EXPECT_EQ(ReadRegString("FProgramModule", "WindowState", "", Store), "wsNormal");
  EXPECT_EQ(ReadRegString("FProgramModule", "Bounds", "", Store), "40,30,900,700");
  EXPECT_EQ(ReadRegString("Tools", "Language", "", Store), "DEU");
  // The defaults passed here and below differ from the expected values, so a setting that was
  // never written fails the check too.
  EXPECT_TRUE(ReadRegBool("FProgramModule", "NavigatorVisible", false, Store));
  EXPECT_FALSE(ReadRegBool("FProgramModule", "PlayingVisible", true, Store));
  EXPECT_FALSE(ReadRegBool("FProgramModule", "NotesVisible", true, Store));
  EXPECT_EQ(ReadRegInteger("FProgramModule", "ActiveTool", -1, Store), tsiNavigator);

  // The first window was destroyed at the end of the block above, so the second one can know the
  // layout and language only from what outlived it.
  auto Again = Make();
  Again->Show();
  Application().ProcessMessages();
  EXPECT_EQ(Again->WindowState(), TWindowState::wsNormal);
  EXPECT_EQ(Again->Width(), 900);
  EXPECT_EQ(Again->Height(), 700);
  EXPECT_EQ(Again->LMain->Language(), "DEU");
  EXPECT_TRUE(Again->Action("ADeutsch")->Checked());
  EXPECT_FALSE(Again->Action("AEnglish")->Checked());
  EXPECT_EQ(Again->PCTools->ActivePage(), Again->ToolSheets[tsiNavigator]);
}

TEST_F(ProgramModuleTest, TheLanguageFallsBackByTheDesktopsLocale)
{
  struct TCase
  {
    const char *Stored;
    const char *Locale;
    const char *Language;
    const char *Checked; // "" for none
  };
  // With nothing stored the locale decides, and a locale without a table entry of its own, such as
  // C, gives English. A stored code that is unknown, such as XYZ, is passed over in favour of the
  // locale: pl_PL gives PLK.
  const TCase Cases[] = {
      {"", "ru_RU.UTF-8", "RUS", "ARussian"},
      {"", "C.UTF-8", "ENU", "AEnglish"},
      {"ita", "ru_RU.UTF-8", "ita", ""}, // loaded, but the commands compare with case
      {"XYZ", "pl_PL", "PLK", "APolish"},
  };
  for (const TCase &C : Cases) {
    setenv("LANG", C.Locale, 1);
    // These variables take precedence over LANG in the usual locale lookup, so one left over from
    // the caller's environment could hide the locale under test.
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    // The store lives through all the cases, so a case without a stored language has to delete the
    // value rather than just not write it.
    if (*C.Stored)
      WriteRegString("Tools", "Language", C.Stored, Store);
    else
      DeleteRegValue("Tools", "Language", Store);
    auto Main = Make();
    EXPECT_EQ(Main->LMain->Language(), C.Language) << C.Locale;
    std::string Checked;
    for (const char *Name : {"AEnglish", "ARussian", "ADeutsch", "AFrench", "AItalian", "AUkranian",
                             "APolish", "ASpanish"})
      if (Main->Action(Name)->Checked())
        Checked += Name;
    EXPECT_EQ(Checked, C.Checked) << C.Locale;
  }
  // The environment belongs to the whole process; without this the last case's pl_PL would reach
  // the tests that run later.
  unsetenv("LANG");
}

TEST_F(ProgramModuleTest, StoredSettingsReachTheWindow)
{
  // The settings are written before the window is made, since making it is what reads them; the
  // checks below pass without Show.
  WriteRegString("FProgramModule", "WindowState", "wsNormal", Store);
  WriteRegString("FProgramModule", "Bounds", "-5000,10,800,600", Store);
  WriteRegInteger("FProgramModule", "ToolsHeight", 150, Store);
  WriteRegInteger("FProgramModule", "ActiveTool", 0, Store); // a hidden sheet: not brought up
  WriteRegBool("Tools", "Reverce", true, Store);
  WriteRegString("Notes", "N12", "B", Store);
  WriteDeviceSetting("OutputDevice", 7, "Gone: 0", Store); // no such device now
  auto Main = Make();
  // The stored left edge of -5000 lies off the screen and is brought to 0, while the stored width
  // of 800 is kept.
  EXPECT_EQ(Main->Left(), 0);
  EXPECT_EQ(Main->Width(), 800);
  EXPECT_EQ(Main->PCTools->Height(), 150);
  EXPECT_FALSE(Store.ValueExists("FProgramModule", "ToolsHeightX"));
  EXPECT_NE(Main->PCTools->ActivePage(), Main->ToolSheets[0]);
  EXPECT_TRUE(Main->Action("AReverce")->Checked());
  // The setting N12 lands at index 6, so the number in the key is not the index in the array.
  EXPECT_EQ(NoteLetters[6], "B");
  // Device 7 with the stored name cannot be found, so the output falls back to device 0.
  EXPECT_EQ(Main->MOScore->DeviceID(), 0);
  // Hidden commands exist by name for the language files and lessons.
  for (const char *Name : {"ANew", "ASave", "AQuickTour", "AExportWave"}) {
    ASSERT_NE(Main->Action(Name), nullptr) << Name;
    EXPECT_FALSE(Main->Action(Name)->Visible()) << Name;
  }
  EXPECT_TRUE(Main->Action("AOpen")->Visible());
  EXPECT_EQ(ShortCutToText(Main->Action("APlay")->ShortCut()), "Ctrl+L");
  // Repeat acts on a document; enabled here as a document would enable it.
  Main->Action("AReverce")->SetEnabled(true);
  // The setting was stored as true, so one execution turns it to false and writes it at once.
  // Reading with the default true makes a lost value fail.
  Main->Action("AReverce")->Execute();
  EXPECT_FALSE(ReadRegBool("Tools", "Reverce", true, Store));
}

// Told in the language of the program: the notice waits for the language.
TEST_F(ProgramModuleTest, MissingMusicFontsAreToldOnceAndHelpSaysWhenNoneIsInstalled)
{
  // This folder stands in for the program folder. It gets the German texts but no fonts, so the
  // notice about the fonts can appear in German.
  test::TempDir Empty;
  std::filesystem::copy_file(BuiltProgramFolder() + "NotavioPressa.DEU.lrf",
                             Empty / "NotavioPressa.DEU.lrf");
  WriteRegString("Tools", "Language", "DEU", Store);
  {
    auto Main = Make(Empty.Path().string() + "/");
    // One notice covers all the fonts, so both file names are looked for in the same text. ASSERT
    // guards the indexing that follows.
    ASSERT_EQ(Notices.size(), 1u);
    EXPECT_NE(Notices[0].find("Die Notenschriften fehlen"), std::string::npos) << Notices[0];
    EXPECT_NE(Notices[0].find("OrlenzaSymbols.ttf"), std::string::npos);
    EXPECT_NE(Notices[0].find("OrlenzaJazzSymbols.ttf"), std::string::npos);
    Main->ShowHelpContents();
    ASSERT_EQ(Notices.size(), 2u);
    EXPECT_EQ(Notices[1], "Es ist keine Hilfe installiert.");
    // The language is German but only an English help file exists. The different notice shows that
    // the English file is tried, and that an unreadable file is told apart from an absent one.
    std::ofstream(Empty / "NotavioPressa.ENU.chm") << "not a help file";
    // The key is held in a variable so that the check below can see whether the handler changed
    // it.
    std::uint16_t F1 = VK_F1;
    Main->FormKeyDown(F1, {});
    ASSERT_EQ(Notices.size(), 3u);
    EXPECT_NE(Notices[2].find("kann nicht gelesen werden"), std::string::npos) << Notices[2];
    EXPECT_EQ(F1, VK_F1); // the key goes on to the focused control
  }
  // The fonts are still absent, yet the count stays at three: the record that they were told
  // outlives the first window.
  auto Again = Make(Empty.Path().string() + "/");
  EXPECT_EQ(Notices.size(), 3u);
}

TEST_F(ProgramModuleTest, TheNewsAndHelperCommandsFollowTheirFiles)
{
  test::TempDir Folder;
  auto Main = Make(Folder.Path().string() + "/");
  EXPECT_TRUE(Main->Action("ANews")->Visible()); // as designed until the first change
  EXPECT_FALSE(Main->Action("AHelper")->Visible());
  // A language change looks for the files again. The folder has neither, so the news command,
  // visible until now, disappears.
  Main->ChangeLanguage("DEU");
  EXPECT_FALSE(Main->Action("ANews")->Visible());
  EXPECT_FALSE(Main->Action("AHelper")->Visible());

  // The files appear while the window is already open; the language change after them is what
  // brings the commands back.
  std::filesystem::create_directory(Folder.Path() / "News");
  std::ofstream(Folder / "News/music_notation_software.rss") << "<rss/>";
  std::ofstream(Folder / "NotavioPressa.ENU.xcf") << "x";
  Main->ChangeLanguage("FRA"); // no French file: the program goes on in English
  EXPECT_TRUE(Main->Action("ANews")->Visible()); // the general file stands in
  EXPECT_TRUE(Main->Action("AHelper")->Visible());

  // The window has already read its settings, so the changed flag reaches it only through
  // ReadSettings. Executing the command then clears the flag both in the store and in the window.
  WriteRegBool("MainForm", "NewsExists", true, Store);
  Main->ReadSettings();
  Main->Action("ANews")->Execute();
  EXPECT_FALSE(ReadRegBool("MainForm", "NewsExists", true, Store));
  EXPECT_FALSE(Main->NewsExists());
  EXPECT_TRUE(Main->News());
  // Nothing is checked after this call: the timer only has to get through a tick while the news is
  // open and no lesson is set.
  Main->TMainTimer();
}

TEST_F(ProgramModuleTest, TheHelperIsOfferedFromTheStartWhenItsPagesExist)
{
  // The window is a temporary that is destroyed at the end of this statement, so no two windows of
  // this test exist together.
  EXPECT_TRUE(Make()->Action("AHelper")->Visible());
  test::TempDir Bare;
  EXPECT_FALSE(Make(Bare.Path().string() + "/")->Action("AHelper")->Visible());
  std::ofstream(Bare / "NotavioPressa.ENU.xcf") << "x"; // the English pages stand in
  WriteRegString("Tools", "Language", "ITA", Store);
  EXPECT_TRUE(Make(Bare.Path().string() + "/")->Action("AHelper")->Visible());
}

// A broken installation: a language whose file is missing.
TEST_F(ProgramModuleTest, ALanguageWithoutItsFileIsToldOnceAndFallsBack)
{
  test::TempDir Folder;
  const std::filesystem::path English = BuiltProgramFolder() + "NotavioPressa.ENU.lrf";
  // The English file is copied under the Russian name too. Only the presence of a file named for
  // the language matters here, and the texts stay English, so the notices can be checked in
  // English.
  std::filesystem::copy_file(English, Folder / "NotavioPressa.ENU.lrf");
  std::filesystem::copy_file(English, Folder / "NotavioPressa.RUS.lrf");
  auto Main = Make(Folder.Path().string() + "/");
  // Main is captured by reference, so after the pointer is reset and filled again this reads the
  // new window.
  const auto Checked = [&Main] {
    std::string Codes;
    for (const char *A : {"AEnglish", "ADeutsch", "ARussian", "AUkranian"})
      if (Main->Action(A)->Checked())
        Codes += A;
    return Codes;
  };
  // Starting in this folder may already have produced notices, so those about languages are
  // counted from here.
  const std::size_t Before = Notices.size();

  struct TCase
  {
    const char *Chosen;
    const char *InForce; // the language loaded, ticked and stored
    bool Told;
  };
  // DEU has no file and falls back to ENU with a notice; RUS has one and loads silently; DEU again
  // falls back without a word. UKR falls back to RUS, not ENU, and is told although DEU already
  // was, so "once" is counted per language.
  for (const TCase &C : {TCase{"DEU", "ENU", true}, TCase{"RUS", "RUS", false},
                         TCase{"DEU", "ENU", false}, // told once only
                         TCase{"UKR", "RUS", true}}) {
    SCOPED_TRACE(C.Chosen);
    const std::size_t Told = Notices.size();
    Main->ChangeLanguage(C.Chosen);
    EXPECT_EQ(Main->LMain->Language(), C.InForce);
    EXPECT_EQ(ReadRegString("Tools", "Language", "", Store), C.InForce);
    EXPECT_EQ(Checked(), std::string(C.InForce) == "ENU" ? "AEnglish" : "ARussian");
    // The size is asserted first because the next check reads the last notice.
    ASSERT_EQ(Notices.size(), Told + (C.Told ? 1 : 0));
    if (C.Told)
      EXPECT_NE(Notices.back().find("NotavioPressa." + std::string(C.Chosen) + ".lrf"),
                std::string::npos)
          << Notices.back();
  }
  EXPECT_NE(Notices[Before].find("goes on in English"), std::string::npos) << Notices[Before];

  // At start a stored language without its file falls back as well.
  Main.reset();
  // The old window is gone before this is written, so nothing it stores on its way out can replace
  // the value.
  WriteRegString("Tools", "Language", "UKR", Store);
  Main = Make(Folder.Path().string() + "/");
  EXPECT_EQ(Main->LMain->Language(), "RUS");
  EXPECT_EQ(Checked(), "ARussian");
}

// A lesson that keeps calling into the main thread until it is stopped.
class TCallingLesson : public TLessonThread
{
public:
  // Atomic, so the counts can be read whichever thread raises them.
  std::atomic<int> Calls{0};
  std::atomic<int> Ticks{0};
  void Tick() override { ++Ticks; }

protected:
  // Terminated is looked at only between calls, and Synchronize returns only after the main thread
  // has run the lambda. The thread therefore cannot end while a call waits, unless the main thread
  // goes on serving calls.
  void Execute() override
  {
    while (!Terminated())
      Synchronize([this] { ++Calls; });
  }
};

TEST_F(ProgramModuleTest, AtExitTheLessonIsStoppedWhileItsCallsAreServed)
{
  auto Main = Make();
  auto Lesson = std::make_unique<TCallingLesson>();
  // The window takes ownership of the lesson below, so this plain pointer is valid only until the
  // window is destroyed.
  TCallingLesson *Running = Lesson.get();
  Lesson->Start();
  Main->SetLessonThread(std::move(Lesson));
  // ProcessMessages is what serves the lesson's calls; a bare wait here would never see the count
  // rise. Three calls show that the loop is running.
  while (Running->Calls < 3)
    Application().ProcessMessages();
  const int Before = Running->Ticks;
  Main->TMainTimer();
  EXPECT_EQ(Running->Ticks, Before + 1);
  EXPECT_TRUE(Main->ShortcutState().LessonRunning);
  Main.reset(); // joins the lesson, which is inside a call to this thread
  // Getting here is the check: an exit that joined the thread without serving its waiting call
  // would hang in the line above.
  SUCCEED();
}

TEST_F(ProgramModuleTest, TheWindowsKeysReachTheirCommands)
{
  auto Main = Make();
  int Plays = 0, Stops = 0;
  // Counters replace the commands' own handlers, so the keys can be tested without a document or
  // any sound.
  Main->Action("APlay")->OnExecute = [&](TObject *) { ++Plays; };
  Main->Action("AStop")->OnExecute = [&](TObject *) { ++Stops; };
  // Both act on a document; enabled here as a playing document would.
  Main->Action("APlay")->SetEnabled(true);
  Main->Action("AStop")->SetEnabled(true);
  auto Press = [&](std::uint16_t Key, TShiftState Shift) { Main->FormKeyDown(Key, Shift); };
  // Ctrl+Space plays or stops depending on what the panel shows. The first two presses count as
  // plays; once the panel shows playing, Ctrl+Space counts as a stop, and the media stop key
  // brings the stops to two.
  Press(VK_SPACE, {ssCtrl});
  Press(VK_MEDIA_PLAY_PAUSE, {});
  Main->SetPlayShowedPanel(true);
  Press(VK_SPACE, {ssCtrl});
  Press(VK_MEDIA_STOP, {});
  EXPECT_EQ(Plays, 2);
  EXPECT_EQ(Stops, 2);
  // Document tabs: Alt+n and Ctrl+Tab, the last wrapping to the first.
  for (const char *Name : {"TSA", "TSB"}) {
    auto *Sheet = new TKaTabSheet(Main.get());
    Sheet->SetName(Name);
    Sheet->SetPageControl(Main->PCFiles);
  }
  // The digit counts from zero: TSA is 0 and TSB is 1, so Alt+1 picks TSB. Alt+2 names no sheet
  // and leaves TSB active, and Ctrl+Tab then wraps to TSA.
  Press('1', {ssAlt});
  EXPECT_EQ(Main->PCFiles->ActivePage()->Name(), "TSB");
  Press('2', {ssAlt});
  EXPECT_EQ(Main->PCFiles->ActivePage()->Name(), "TSB");
  Press(VK_TAB, {ssCtrl});
  EXPECT_EQ(Main->PCFiles->ActivePage()->Name(), "TSA");
  // The timer is already running although the window was never shown.
  EXPECT_EQ(Main->TMain->Interval(), 20);
  EXPECT_TRUE(Main->TMain->Enabled());
}

} // namespace
} // namespace nv
