// Which news file and which helper pages the panels take.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/help/PanelFiles.h"
#include "support/TempDir.h"

namespace nv {
namespace {

// Checks the choice of news and helper files by adding them to an empty temporary folder one at a
// time and asking again after each. Names match in any case, and the answer keeps the spelling
// found on disk. News gives an empty string when nothing fits, while a helper page always gets a
// name.
class PanelFiles : public testing::Test
{
protected:
  void Touch(const std::string &Name)
  {
    // Names such as "News/..." need their folder made first, or the stream would fail to create
    // the file.
    std::filesystem::create_directories(std::filesystem::path(Dir / Name).parent_path());
    std::ofstream(Dir / Name) << "x";
  }
  // The functions under test get their folder with the slash at its end.
  std::string Folder() const { return Dir.Path().string() + "/"; }
  std::string At(const std::string &Name) const { return Dir / Name; }

  test::TempDir Dir;
};

TEST_F(PanelFiles, NewsOfTheLanguageElseTheGeneralFeedElseNone)
{
  EXPECT_EQ(NewsFileName(Folder(), "DEU"), "");
  Touch("News/music_notation_software.rss");
  EXPECT_EQ(NewsFileName(Folder(), "DEU"), At("News/music_notation_software.rss"));
  Touch("News/Music_Notation_Software_DEU.RSS"); // as another system spelt it
  EXPECT_EQ(NewsFileName(Folder(), "DEU"), At("News/Music_Notation_Software_DEU.RSS"));
  EXPECT_EQ(NewsFileName(Folder(), "RUS"), At("News/music_notation_software.rss"));
}

TEST_F(PanelFiles, HelperPagesFallBackToRussianForUkrainianElseEnglish)
{
  // The fallback is named even when it is missing too.
  EXPECT_EQ(HelperPageFileName(Folder(), "UKR"), At("Notavio6.RUS.xcf"));
  EXPECT_EQ(HelperPageFileName(Folder(), "FRA"), At("Notavio6.ENU.xcf"));
  Touch("Notavio6.FRA.xcf");
  Touch("notavio6.ukr.XCF");
  EXPECT_EQ(HelperPageFileName(Folder(), "FRA"), At("Notavio6.FRA.xcf"));
  EXPECT_EQ(HelperPageFileName(Folder(), "UKR"), At("notavio6.ukr.XCF"));
  EXPECT_EQ(HelperPageFileName(Folder(), "DEU"), At("Notavio6.ENU.xcf"));
}

} // namespace
} // namespace nv
