// The news and helper panels over the pages the program ships, on a real
// screen: news_panel.png and helper_panel.png in the build folder.
#include <gtest/gtest.h>

#include <memory>

#include "app/help/HelperModule.h"
#include "app/help/NewsModule.h"
#include "app/main/HelperContext.h"
#include "app/main/ProgramSettings.h"
#include "components/help/KaRssReader.h"
#include "components/help/KaXMLHelp.h"
#include "platform/gui/Application.h"
#include "platform/gui/Input.h"
#include "support/NodeViewClicks.h"
#include "support/RealWindow.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace nv {
namespace {

// Opens the news and helper panels over the program's own files and saves pictures of them,
// skipping where no real window can be shown. Both panels share one host record built from freshly
// read settings. The helper takes its pages from the shared HelperTopics list, so the list is
// filled before the panel is made.
TEST(PanelPictures, ShownInARealWindow)
{
  if (const std::string Why = test::NoRealWindow(); !Why.empty())
    GTEST_SKIP() << Why;
  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  TProgramSettings Settings{Store, test::ProgramDir() + "/"};
  Settings.ReadSettings();
  const TPanelHost Host{
      Settings, [] { return std::string("ENU"); }, {}, TRect{0, 0, 1280, 1024}, 300, {}, {}};

  std::unique_ptr<TFNewsModule> News(ShowNewsPanel(Host));
  ASSERT_TRUE(News) << "the program's news feed is missing";
  News->SetBounds(40, 40, News->Width(), News->Height());
  Application().ProcessMessages();
  // The click looks for the piece by its text, so the feed must already be laid out.
  test::ClickOnPiece(*News->HNews, ">>"); // the first item unfolded
  EXPECT_TRUE(test::SaveScreenshot(*News, "news_panel.png"));
  News.reset();

  HelperTopics() = {"Main", "Title", "3", "Tips"};
  std::unique_ptr<TFHelperModule> Helper(CreateForm<TFHelperModule>(nullptr, Host));
  Helper->SetBounds(40, 40, Helper->Width(), Helper->Height());
  EXPECT_NE(Helper->HHelper->Boxes().size(), 0u) << "the program's helper pages are missing";
  EXPECT_TRUE(test::SaveScreenshot(*Helper, "helper_panel.png"));
  HelperTopics() = {"Opened", "Navigator"};
  // A changed topic list does not show by itself; this call brings the new pages up.
  Helper->ShowTopics(NoExplainedControl, 0, 0, 0);
  EXPECT_TRUE(test::SaveScreenshot(*Helper, "helper_panel_score.png"));
  // The list is shared, so topics left here would reach later tests.
  HelperTopics().clear();
}

} // namespace
} // namespace nv
