// The user's guide that the build compiles: one help file per language,
// opened by the Help commands in the program's language.
#include <gtest/gtest.h>

#include "app/main/ProgramHelp.h"
#include "app/main/ProgramModule.h"
#include "app/main/ProgramTestStart.h"
#include "components/menus/KaMenuItem.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Application.h"
#include "platform/gui/HtmlView.h"
#include "platform/rtl/ChmFile.h"
#include "platform/rtl/Settings.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace nv {
namespace {

// The topics the program opens by name, and the guide's others.
constexpr const char *Topics[] = {"Introduction", "References/NewComposition", "ProgSettings",
                                  "Opening",      "ScoreView",                 "Playback",
                                  "ProjectTree",  "Printing",                  "Tutor"};

struct TGuide
{
  const char *Language;
  const char *File;  // the help file the language reads
  const char *Words; // words of its introduction
};

constexpr TGuide Guides[] = {
    {"ENU", "NotavioPressa.ENU.chm", "opens, shows, plays and prints scores"},
    {"DEU", "NotavioPressa.DEU.chm", "öffnet, zeigt, spielt und druckt Partituren"},
    {"RUS", "NotavioPressa.RUS.chm", "открывает, показывает, проигрывает и печатает"},
    {"UKR", "NotavioPressa.RUS.chm", "открывает, показывает"}, // Ukrainian reads Russian
    {"FRA", "NotavioPressa.ENU.chm", "opens, shows"},          // the others English
};

TEST(HelpFiles, EachLanguageHasEveryTopic)
{
  for (const char *Language : {"ENU", "DEU", "RUS"}) {
    SCOPED_TRACE(Language);
    TChmFile Help(test::ProgramDir() + "/NotavioPressa." + Language + ".chm");
    ASSERT_TRUE(Help.Open());
    for (const char *Topic : Topics) {
      const std::optional<std::string> Page = Help.Read("/" + std::string(Topic) + ".htm");
      ASSERT_TRUE(Page.has_value()) << Topic;
      EXPECT_NE(Page->find("<h1>"), std::string::npos) << Topic;
    }
  }
}

TEST(HelpFiles, ContentsOpensTheGuideInTheProgramsLanguage)
{
  for (const TGuide &G : Guides) {
    SCOPED_TRACE(G.Language);
    const std::string File = HelpFileName(test::ProgramDir() + "/", G.Language);
    EXPECT_TRUE(File.ends_with(G.File)) << File;

    test::TempDir Dir;
    TSettingsStore Store{Dir / "settings"};
    WriteRegString("Tools", "Language", G.Language, Store);
    std::vector<std::string> Notices;
    auto Main = test::MakeProgramModule(Store, Notices);
    Main->Action("AContents")->Execute();
    Application().ProcessMessages();
    EXPECT_TRUE(Notices.empty()) << Notices.front();
    auto *Window = dynamic_cast<TForm *>(Main->FindComponent("FHelpWindow"));
    ASSERT_NE(Window, nullptr);
    auto *View = dynamic_cast<THtmlView *>(Window->FindComponent("HVHelp"));
    ASSERT_NE(View, nullptr);
    EXPECT_NE(View->PlainText().find(G.Words), std::string::npos) << View->PlainText();
    // The window's caption is the program's word for the help.
    EXPECT_EQ(Window->Caption(), Main->MenuItem("MIHelp")->Caption());
  }
}

} // namespace
} // namespace nv
