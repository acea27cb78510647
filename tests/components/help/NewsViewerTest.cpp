/*
 * Checks that the news viewer shows a feed as one line per item with a fold for its description,
 * reports clicks on links, and keeps scrolling within the page. The fixture writes a feed of two
 * items and loads it once the form is shown, so tests start from a page with closed folds. They
 * find boxes by their text, click on them, and look at the boxes again for what changed.
 */
#include <gtest/gtest.h>

#include "components/help/KaRssReader.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Input.h"
#include "platform/rtl/CodePages.h"
#include "support/TempDir.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace nv::test {
namespace {

class NewsViewer : public ::testing::Test
{
protected:
  void SetUp() override
  {
    File = Dir / "news.xml";
    // The items differ on purpose: the first has a link and an escaped paragraph tag in its
    // description, the second has no link but a line feed in its text.
    std::ofstream(File, std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<rss version=\"2.0\">\n<channel>\n<title>Channel</title>\n"
           "<item>\n<title>First news</title>\n<link>http://example.org/first</link>\n"
           "<description>Intro text&lt;p&gt;After the paragraph</description>\n"
           "<pubDate>Sat, 07 Sep 2002 09:30:00 GMT</pubDate>\n</item>\n"
           "<item>\n<title>Second news</title>\n<description>Line one\nline two</description>\n"
           "</item>\n</channel>\n</rss>\n";
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    News = new TKaRssReader(Form.get());
    News->SetParent(Form.get());
    News->SetBounds(10, 10, 360, 250);
    News->OnClickRef = [this](TObject *, const std::string &Ref) { Refs.push_back(Ref); };
    Form->Show();
    Application().ProcessMessages();
    News->SetFileName(File);
  }

  // Nth falls only on a box whose text matches, because && tests the text first, so Box(">>", 1)
  // is the second toggle. Opening a fold lays the page out anew, so look boxes up again
  // afterwards.
  const THelpBox *Box(const std::string &Piece, int Nth = 0) const
  {
    for (const THelpBox &B : News->Boxes())
      if (B.Piece == Piece && Nth-- == 0)
        return &B;
    return nullptr;
  }

  // A null box fails here, but ASSERT leaves only this helper and the test goes on. The scroll
  // position turns the box's document position into one in the viewer.
  void Click(const THelpBox *B)
  {
    ASSERT_TRUE(B);
    const TPoint S = News->ScrollPos();
    SendClick(*News, (B->Rect.Left + B->Rect.Right) / 2 - S.X,
              (B->Rect.Top + B->Rect.Bottom) / 2 - S.Y);
  }

  TempDir Dir;
  std::string File;
  std::unique_ptr<TForm> Form;
  TKaRssReader *News = nullptr;
  std::vector<std::string> Refs;
};

TEST_F(NewsViewer, OneLinePerItemAndFoldsThatOpenTheDescription)
{
  const THelpBox *Title = Box("First news");
  const THelpBox *Toggle = Box(">>");
  ASSERT_TRUE(Title);
  ASSERT_TRUE(Toggle);
  EXPECT_EQ(News->Boxes().front().Rect.Left, 0);
  EXPECT_EQ(Title->Rect.Top, Toggle->Rect.Top);
  EXPECT_GT(Box("Second news")->Rect.Top, Title->Rect.Top);
  // The title of the channel itself is not shown, only those of its items.
  EXPECT_FALSE(Box("Channel"));
  EXPECT_FALSE(Box("Intro text"));
  // Saved as a number, because the box it came from may be replaced when the fold opens.
  const int TitleTop = Title->Rect.Top;

  Click(Box(">>"));
  ASSERT_TRUE(Box("<<"));
  const THelpBox *Intro = Box("Intro text");
  const THelpBox *After = Box("After the paragraph");
  const THelpBox *Link = Box("http://example.org/first");
  ASSERT_TRUE(Intro && After && Link);
  // The first text at the item's left edge, the paragraph and the link one step in.
  EXPECT_EQ(Intro->Rect.Left, 0);
  EXPECT_GT(Intro->Rect.Top, TitleTop);
  // The escaped tag has to act as a paragraph, which starts a new line and is indented by one
  // step.
  EXPECT_EQ(After->Rect.Left, News->Paragraph());
  EXPECT_GT(After->Rect.Top, Intro->Rect.Top);
  EXPECT_EQ(Link->Rect.Left, News->Paragraph());
  EXPECT_GT(Link->Rect.Top, After->Rect.Top);
  EXPECT_EQ(Link->Font.Color, clRed);

  // The link is reported; a press takes no focus.
  Click(Link);
  EXPECT_EQ(Refs, std::vector<std::string>{"http://example.org/first"});
  EXPECT_FALSE(News->Focused());
  // A press on plain text does nothing.
  Click(Intro);
  EXPECT_EQ(Refs.size(), 1u);

  // The second item has no link; its line feed breaks the line.
  Click(Box(">>"));
  // The first item's toggle now reads "<<", so the first ">>" on the page belonged to the second
  // item.
  ASSERT_TRUE(Box("Line one"));
  ASSERT_TRUE(Box("line two"));
  EXPECT_GT(Box("line two")->Rect.Top, Box("Line one")->Rect.Top);
  EXPECT_FALSE(Box("http://example.org/second"));
}

TEST_F(NewsViewer, ItsCodePageReadsThe8BitTextOfTheFeed)
{
  const std::string Feed = Dir / "news_RUS.xml";
  std::ofstream(Feed, std::ios::binary) << Utf8ToCodePage(
      "<rss><channel><item><title>Новости нотного стана</title></item></channel></rss>", 1251);
  // Set before the file name, so the feed is read in the right code page from the start.
  News->SetCodePage(1251);
  News->SetFileName(Feed);
  EXPECT_TRUE(Box("Новости нотного стана"));
}

TEST_F(NewsViewer, TheWheelStaysWithinThePage)
{
  SendMouseWheel(*News, 120, {}, 10, 10);
  EXPECT_EQ(News->ScrollPos().Y, 0);
  // At a height of 20 the two item lines no longer fit, so the page has somewhere to scroll.
  News->SetBounds(10, 10, 360, 20);
  SendMouseWheel(*News, -120, {}, 10, 10);
  // One notch down would go past the end, so the position stops at the page height less the 20
  // pixels in view.
  EXPECT_EQ(News->ScrollPos().Y, News->DocumentHeight() - 20);
  // A missing feed shows an empty page.
  News->SetFileName(Dir / "none.xml");
  EXPECT_TRUE(News->Nodes().empty());
}

} // namespace
} // namespace nv::test
