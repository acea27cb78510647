// The help viewer and the news viewer as the helper and news panels show
// them, painted offscreen and in a real window: a help container made by the
// writer (two topics, pictures in three formats, an embedded topic, a fold)
// and a local feed with an item opened.
#include <gtest/gtest.h>

#include "components/help/KaRssReader.h"
#include "components/help/KaXMLHelp.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/Input.h"
#include "support/HelpFileWriter.h"
#include "support/NodeViewClicks.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace nv::test {
namespace {

// The tests save their screenshots here, outside the temporary folder. parent_path drops what
// follows the last separator: "a/b" gives "a", but "a/b/" gives "a/b".
std::filesystem::path BuildFolder()
{
  return std::filesystem::path(ProgramDir()).parent_path();
}

// Has to run before the form is made, because the form's constructor loads both files. The tests
// click on texts written here, such as "Show more..." and "Go to the second topic", so a change of
// wording must be made in both places.
void WriteFixtures(const TempDir &Dir)
{
  THelpFileWriter W;
  W.AddTopic(
      "Contents",
      "<xml><text><font size=13 style=BOLD color=800000>Welcome to the help</font></text>"
      "<p>This page shows text that wraps at the width of the window, words in "
      "<font style=ITALIC>italic</font> and <font color=C00000 style=BOLD>red bold</font>, "
      "and a link to <href url=http://example.org/><font color=FF0000 "
      "style=UNDERLINE>the web site</font></href>.</p>"
      "<text>Pictures:</text><text><image>bmp</image><image>gif</image><image>jpeg</image></text>"
      "<ul><li>First point of a list</li><li>Second point</li></ul><line/>"
      "<more><open>Show more...</open><close>Show less</close>"
      "<text>Folded text that shows when opened.</text></more>"
      "<embed>Shared</embed>"
      "<text><gref url=Second><font color=FF0000 style=UNDERLINE>Go to the second topic</font>"
      "</gref></text></xml>");
  W.AddTopic("Shared", "<xml><text><font color=008000>This paragraph comes from an embedded "
                       "topic.</font></text></xml>");
  W.AddTopic("Second", "<xml><text>The second topic.</text></xml>");
  // The three pictures are plain areas of one colour given as 0xRRGGBB. ExpectPictures repeats
  // these colours in the order of the image tags above.
  W.AddPicture("bmp", SmallBmp(48, 32, 0x2040C0), 256);
  W.AddPicture("gif", SmallGif(48, 32, 0x20A040), 257);
  W.AddPicture("jpeg", SmallJpeg(48, 32, 0xC02020), 258);
  W.SaveToFile(Dir / "help.xcf");
  // The markup in the description is escaped, so the XML reader sees plain text and the tags
  // appear only once that text is read as markup in its turn. The second item has no link.
  std::ofstream(Dir / "news.xml", std::ios::binary)
      << "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>Notes</title>\n"
         "<item><title>Version 6 is out</title><link>http://example.org/v6</link>\n"
         "<pubDate>Sat, 07 Sep 2002 09:30:00 GMT</pubDate>\n"
         "<description>The new version reads more files.&lt;p&gt;Printing is &lt;font "
         "color=#008000&gt;faster&lt;/font&gt; &amp; sharper.</description></item>\n"
         "<item><title>Lessons for beginners</title><pubDate>Mon, 2 Sep 2002 08:00:00 "
         "GMT</pubDate><description>Ten lessons.</description></item>\n"
         "</channel></rss>\n";
}

// Puts both viewers on one form, side by side. Each gets its bounds, colour and font before its
// file name.
class TFHelpPictures : public TForm
{
public:
  TFHelpPictures(TComponent *AOwner, const TempDir &Dir) : TForm(AOwner)
  {
    SetCaption("Help and news");
    SetBounds(0, 0, 660, 440);
    Help = new TKaXMLHelp(this);
    Help->SetParent(this);
    Help->SetBounds(10, 10, 380, 420);
    Help->SetColor(clWhite);
    Help->Font().SetName("Arial");
    Help->Font().SetHeight(-12);
    Help->SetFileName(Dir / "help.xcf");
    News = new TKaRssReader(this);
    News->SetParent(this);
    News->SetBounds(400, 10, 250, 420);
    News->SetColor(RGBColor(250, 248, 240));
    News->Font().SetName("Arial");
    News->Font().SetHeight(-12);
    News->SetFileName(Dir / "news.xml");
  }

  // Opens the help fold and the first news item, as a reader's clicks do.
  void OpenFolds()
  {
    // The clicks aim at pieces already laid out, so the form must be shown and its messages
    // processed first.
    ClickOnPiece(*Help, "Show more...");
    ClickOnPiece(*News, ">>");
  }

  TKaXMLHelp *Help;
  TKaRssReader *News;
};

// The colour in the middle of each picture's box, in form pixels.
void ExpectPictures(TBitmap &Shot, TFHelpPictures &Form)
{
  // In the order of the image tags in the Contents topic, since the loop below pairs boxes with
  // colours by counting.
  const TColor Expected[] = {RGBColor(0x20, 0x40, 0xC0), RGBColor(0x20, 0xA0, 0x40),
                             RGBColor(0xC0, 0x20, 0x20)};
  int I = 0;
  for (const THelpBox &B : Form.Help->Boxes()) {
    if (B.Node->Kind != THelpNodeKind::Image)
      continue;
    // Keeps the index inside Expected if a fourth image turns up. ASSERT leaves only this helper;
    // the calling test goes on.
    ASSERT_LT(I, 3);
    // Box rectangles are in document coordinates: subtracting the scroll position and adding the
    // viewer's place on the form gives the pixel in the shot. A box from 0 to 48 in an unscrolled
    // viewer at Left 10 is sampled at x = 34.
    const TPoint At = {
        Form.Help->Left() + (B.Rect.Left + B.Rect.Right) / 2 - Form.Help->ScrollPos().X,
        Form.Help->Top() + (B.Rect.Top + B.Rect.Bottom) / 2 + 1 - Form.Help->ScrollPos().Y};
    const TColor P = Shot.Pixel(At.X, At.Y);
    // JPEG is lossy, so its colour comes back only approximately; 12 steps per channel are
    // allowed.
    EXPECT_NEAR(GetRValue(P), GetRValue(Expected[I]), 12) << "picture " << I;
    EXPECT_NEAR(GetGValue(P), GetGValue(Expected[I]), 12) << "picture " << I;
    EXPECT_NEAR(GetBValue(P), GetBValue(Expected[I]), 12) << "picture " << I;
    ++I;
  }
  // Without this check, a page that shows no pictures at all would pass, as the loop would compare
  // nothing.
  EXPECT_EQ(I, 3);
}

// Dark (text) pixels inside a control.
int Ink(TBitmap &Shot, const TControl &C)
{
  // Left and Top serve directly as positions in the shot, so the control must be a direct child of
  // the form that was grabbed.
  int N = 0;
  for (int Y = C.Top(); Y < C.Top() + C.Height(); ++Y)
    for (int X = C.Left(); X < C.Left() + C.Width(); ++X) {
      const TColor P = Shot.Pixel(X, Y);
      // The comparison adds 1 or 0. Grey (80, 80, 80) sums to 240 and counts, white at 765 does
      // not; pure red, at 255, counts as well.
      N += GetRValue(P) + GetGValue(P) + GetBValue(P) < 300;
    }
  return N;
}

TEST(HelpPictures, PaintedOffscreen)
{
  TempDir Dir;
  WriteFixtures(Dir);
  auto Form = std::make_unique<TFHelpPictures>(nullptr, Dir);
  Form->Show();
  Application().ProcessMessages();
  Form->OpenFolds();
  // Lets the opened folds be handled before the shot is taken.
  Application().ProcessMessages();
  TBitmap Shot;
  GrabControl(*Form, Shot);
  Shot.SaveToFile((BuildFolder() / "help_viewers.png").string());
  ExpectPictures(Shot, *Form);
  // The limits are low on purpose of the check: they tell text from an empty page and do not
  // depend on exact font rendering.
  EXPECT_GT(Ink(Shot, *Form->Help), 500);
  EXPECT_GT(Ink(Shot, *Form->News), 200);
}

TEST(HelpPictures, ShownInARealWindow)
{
  // Relies on a POSIX shell: command -v returns 0 only if the program is found, and anything else
  // skips the test.
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server for a real window";
  const char *Platform = std::getenv("QT_QPA_PLATFORM");
  // DISPLAY alone is not enough, since Qt may still be told to draw offscreen. Platform may be
  // null, so it is tested before a string is made from it.
  if (!std::getenv("DISPLAY") || (Platform && std::string(Platform) == "offscreen"))
    GTEST_SKIP() << "not running on an X display (start the tests under xvfb-run)";
  TempDir Dir;
  WriteFixtures(Dir);
  auto Form = std::make_unique<TFHelpPictures>(nullptr, Dir);
  Form->Show();
  ActivateWindow(*Form);
  // The X server answers asynchronously, so a single pass may end before the window is mapped and
  // painted.
  for (int I = 0; I < 20; ++I)
    Application().ProcessMessages();
  Form->OpenFolds();
  for (int I = 0; I < 10; ++I)
    Application().ProcessMessages();
  TBitmap Shot;
  GrabFromScreen(*Form, Shot);
  // An empty grab ends the test here, before pixels are read from it.
  ASSERT_GT(Shot.Width(), 0);
  Shot.SaveToFile((BuildFolder() / "help_viewers_window.png").string());
  ExpectPictures(Shot, *Form);
  EXPECT_GT(Ink(Shot, *Form->Help), 500);
  // The second topic through its link, and back.
  ClickOnPiece(*Form->Help, "Go to the second topic");
  for (int I = 0; I < 5; ++I)
    Application().ProcessMessages();
  GrabFromScreen(*Form, Shot);
  Shot.SaveToFile((BuildFolder() / "help_viewers_second_window.png").string());
  // Following the link names a topic. The first page was opened without naming one, so the list is
  // empty again after Back.
  EXPECT_EQ(Form->Help->Topics(), std::vector<std::string>{"Second"});
  Form->Help->Back();
  EXPECT_TRUE(Form->Help->Topics().empty());
}

} // namespace
} // namespace nv::test
