// The context help's topics and the tip of the day.
#include <gtest/gtest.h>

#include "app/main/HelperContext.h"
#include "support/TempDir.h"

namespace nv {
namespace {

TEST(HelperContext, TopicsOfADocument)
{
  test::TempDir Dir;
  TSettingsStore Store(Dir / "settings");
  EXPECT_EQ(HelperContextTopics(true, "TSNavigator", 46000, Store),
            (std::vector<std::string>{"Opened", "Navigator"}));
  EXPECT_EQ(HelperContextTopics(true, "TSPlaying", 46000, Store),
            (std::vector<std::string>{"Opened", ""}));
  EXPECT_EQ(HelperContextTopics(true, "", 46000, Store), (std::vector<std::string>{"Opened", ""}));
  EXPECT_FALSE(Store.KeyExists("FProgramModule")); // the tip is not touched
}

TEST(HelperContext, TheTipAdvancesOnceADayAndWrapsAfter51)
{
  test::TempDir Dir;
  TSettingsStore Store(Dir / "settings");
  std::vector<std::string> Topics = HelperContextTopics(false, "", 46000, Store);
  ASSERT_EQ(Topics.size(), 17u);
  EXPECT_EQ(Topics[0], "Main");
  EXPECT_EQ(Topics[2], "1");
  EXPECT_EQ(Topics[3], "Tips");
  EXPECT_EQ(Topics[16], "");
  EXPECT_EQ(HelperContextTopics(false, "", 46000.7, Store)[2], "1"); // the same day
  EXPECT_EQ(HelperContextTopics(false, "", 46001, Store)[2], "2");
  WriteRegInteger("FProgramModule", "Tip", 51, Store);
  EXPECT_EQ(HelperContextTopics(false, "", 46002, Store)[2], "1");
  // A day stored in another form counts as none: the tip advances.
  WriteRegString("FProgramModule", "TipDate", "46002", Store);
  EXPECT_EQ(HelperContextTopics(false, "", 46002, Store)[2], "2");
  EXPECT_DOUBLE_EQ(ReadRegFloat("FProgramModule", "TipDate", 0, Store), 46002);
}

} // namespace
} // namespace nv
