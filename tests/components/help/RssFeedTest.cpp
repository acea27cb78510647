/*
 * Checks how RSS text becomes help nodes: a feed string is tokenized, walked into a node list, and
 * the nodes' text, level, font, flags and links are compared with expected values. Walk runs that
 * whole path, Item wraps a fragment in a small feed with one item, and Description folds the
 * level-2 nodes into one string, so that a table row can state a whole description. Date parsing
 * and name lookup are called directly, without a feed. A walk starts with a new node list and
 * font, so the cases share no state.
 */
#include <gtest/gtest.h>

#include "components/help/RssFeed.h"
#include "platform/graphics/Fonts.h"

#include <string>
#include <vector>

namespace nv::test {
namespace {

THelpNodes Walk(const std::string &Feed)
{
  // The tokenizer raises this to the deepest level it meets; the walk does not take it, so it is
  // dropped.
  int Max = 0;
  THelpNodes Nodes;
  TFont Font;
  WalkRssTokens(TokenizeRssText(Feed, Max), Font, Nodes);
  return Nodes;
}

std::string Item(const std::string &Inner)
{
  return "<rss><channel><item>" + Inner + "</item></channel></rss>";
}

// The description nodes (level 2) as "text" with "/" before those that
// start a line and "+" on those with the paragraph flag.
std::string Description(const THelpNodes &Nodes)
{
  std::string S;
  for (const auto &N : Nodes)
    if (N->Level == 2) {
      // Continue 0 means a new line, so two paragraphs read "/+[One]/+[Two]" and a link within a
      // line reads "[See ][the site][ now]".
      S += N->Continue ? "" : "/";
      S += N->Paragraph ? "+" : "";
      S += "[" + N->Text + "]";
    }
  return S;
}

TEST(RssDates, DayMonthYearWithOrWithoutAWeekday)
{
  struct TCase
  {
    const char *Text;
    int Year, Month, Day;
  };
  // Three outcomes: a readable date, with or without the weekday; 1 January 2006 when nothing can
  // be read; and day zero of TDateTime when the parts are read but do not exist, where an hour of
  // 25 spoils the whole date.
  const TCase Cases[] = {
      {"07 Sep 2002 00:00:01 GMT", 2002, 9, 7},
      {"Sat, 07 Sep 2002 00:00:01 GMT", 2002, 9, 7},
      {"Wed, 2 oct 2002 08:00:00 EST", 2002, 10, 2},
      {"xx Foo zz", 2006, 1, 1},
      // No valid date: 30 December 1899.
      {"31 Feb 2002 10:00:00 GMT", 1899, 12, 30},
      {"07 Sep 2002 25:00:00 GMT", 1899, 12, 30},
      {"", 2006, 1, 1},
  };
  for (const TCase &C : Cases) {
    int Y = 0, M = 0, D = 0;
    DecodeDate(ParseRssDate(C.Text), Y, M, D);
    // Folding the parts into one number, such as 20020907, makes a failure show the whole date at
    // once.
    EXPECT_EQ(Y * 10000 + M * 100 + D, C.Year * 10000 + C.Month * 100 + C.Day) << C.Text;
  }
  // Month names match in their three-letter form whatever the case; the full name is not found and
  // falls back to 1.
  EXPECT_EQ(MonthFromName("DEC"), 12);
  EXPECT_EQ(MonthFromName("December"), 1);
  EXPECT_EQ(RssTagIndex("managinEditor"), rtManagingEditor);
  EXPECT_EQ(RssTagIndex("designtimesp"), rtDesignTimeSp);
}

TEST(RssFeed, EachItemHasADateTitleAndFoldAndTheChannelTitleIsNotShown)
{
  const THelpNodes Nodes =
      Walk("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Channel</title>"
           "<link>http://example.org/</link>"
           "<item><title>First</title><link>http://example.org/1</link>"
           "<pubDate>07 Sep 2002 00:00:01 GMT</pubDate><description>Text</description></item>"
           "<item><title>Second</title></item></channel></rss>");
  // An item gives three nodes at level 1: date, title and fold label. The second item has no
  // pubDate and so shows today's date.
  std::vector<std::string> Level1;
  for (const auto &N : Nodes)
    if (N->Level == 1)
      Level1.push_back(N->Text);
  TDateTime Sep7 = 0;
  ASSERT_TRUE(TryEncodeDate(2002, 9, 7, Sep7));
  EXPECT_EQ(Level1, (std::vector<std::string>{DateToStr(Sep7), "First", ">>", DateToStr(Date()),
                                              "Second", ">>"}));
  // The first item has its three level-1 nodes plus the description text and the link, the second
  // its three alone. The indexes below rely on this order: 0 date, 1 title, 2 fold, 3 text, 4
  // link.
  ASSERT_EQ(Nodes.size(), 3u + 2u + 3u);
  const THelpNode &Day = *Nodes[0];
  EXPECT_EQ(Day.Font.Color, clMaroon);
  EXPECT_EQ(Day.Continue, 0);
  EXPECT_EQ(Day.Gap, 1);
  EXPECT_EQ(Nodes[1]->Font.Color, clNavy);
  EXPECT_EQ(Nodes[1]->Continue, 1);
  const THelpNode &Toggle = *Nodes[2];
  EXPECT_EQ(Toggle.Kind, THelpNodeKind::More);
  EXPECT_EQ(Toggle.OpenText, "<<");
  EXPECT_EQ(Toggle.Font.Color, clMaroon);
  const THelpNode &Link = *Nodes[4];
  EXPECT_EQ(Link.Kind, THelpNodeKind::NewsLink);
  EXPECT_EQ(Link.LinkKind, lkNews);
  EXPECT_EQ(Link.LinkTarget, "http://example.org/1");
  EXPECT_EQ(Link.Font.Color, clRed);
  EXPECT_EQ(Link.Paragraph, 1);
  EXPECT_EQ(Link.Continue, 0);
  // The item without a link and description has no level-2 nodes.
  EXPECT_EQ(Nodes.back()->Kind, THelpNodeKind::More);
}

TEST(RssFeed, ReferencesCdataAndCommentsReadAsXmlHasThem)
{
  const THelpNodes Nodes =
      Walk("<?xml version=\"1.0\"?><!DOCTYPE rss><rss><channel>"
           "<!-- <item><title>commented out</title></item> -->"
           "<item><title>Tom &amp; Jerry &#8211; &#x201C;live&#x201D; &lt;3</title>"
           "<link>http://example.org/?a=1&amp;b=2</link>"
           "<description><![CDATA[<p>Rock & roll <a href=\"http://example.org/x?y=1&amp;z=2\">"
           "more</a>]]></description></item>"
           "<item><title><![CDATA[Fish & <chips>]]> &amp; more</title></item></channel></rss>");
  std::vector<std::string> Titles;
  std::vector<std::string> Links;
  for (const auto &N : Nodes) {
    // Navy tells the title from the date and the fold label, which are maroon at the same level.
    if (N->Level == 1 && N->Font.Color == clNavy)
      Titles.push_back(N->Text);
    if (N->Kind == THelpNodeKind::NewsLink)
      Links.push_back(N->LinkTarget);
  }
  EXPECT_EQ(Titles, (std::vector<std::string>{"Tom & Jerry – “live” <3", "Fish & <chips> & more"}));
  // The anchor in the description comes before the item's own link, although the link element is
  // written first. Inside CDATA the reference in the href is still unread, so it is resolved when
  // the description's markup is read.
  EXPECT_EQ(Links, (std::vector<std::string>{"http://example.org/x?y=1&z=2",
                                             "http://example.org/?a=1&b=2"}));
  EXPECT_EQ(Description(Nodes), "/+[Rock ][& roll ][more]/+[http://example.org/?a=1&b=2]");
}

TEST(RssFeed, DescriptionMarkup)
{
  struct TCase
  {
    const char *Description;
    const char *Nodes;
  };
  // The markup is escaped once, so it becomes tags only after the XML text has been read. An
  // ampersand in the text starts a new node, while a non-breaking space stays in the node it is
  // in.
  const TCase Cases[] = {
      {"&lt;p&gt;One&lt;p&gt;Two", "/+[One]/+[Two]"},
      // An unknown tag's name shows as text.
      {"&lt;b&gt;bold", "[b][bold]"},
      {"one\ntwo", "[one\ntwo]"},
      // A line feed alone starts a new line; one inside a text stays in it.
      {"one&lt;br&gt;\n&lt;i&gt;two", "[one][br]/[i][two]"},
      {"one&lt;br/&gt;\ntwo", "[one][br][\ntwo]"},
      {"Tom &amp; Jerry", "[Tom ][& Jerry]"},
      {"R&B hits; more", "[R][&B hits; more]"},
      {"x &nbsp;y", "[x \xC2\xA0y]"},
      // A link: its address from href, its text from the anchor; target is no text.
      {"See &lt;a target=_blank href=\"http://example.org/a\"&gt;the site&lt;/a&gt; now",
       "[See ][the site][ now]"},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(
        Description(Walk(Item(std::string("<description>") + C.Description + "</description>"))),
        C.Nodes)
        << C.Description;
  const THelpNodes Linked =
      Walk(Item("<description>&lt;a href=http://example.org/a&gt;site&lt;/a&gt;</description>"));
  // Even without a title the item has its three level-1 nodes, so the link is the fourth. Its
  // address needs no quotes in the markup.
  ASSERT_EQ(Linked.size(), 4u);
  EXPECT_EQ(Linked[3]->Kind, THelpNodeKind::NewsLink);
  EXPECT_EQ(Linked[3]->LinkTarget, "http://example.org/a");
  EXPECT_TRUE(Linked[3]->Font.Style.Contains(fsUnderline));
}

TEST(RssFeed, DescriptionFontColours)
{
  const THelpNodes Nodes =
      Walk(Item("<description>&lt;font color=#FF0000&gt;red&lt;/font&gt; plain</description>"));
  ASSERT_EQ(Description(Nodes), "[red][ plain]");
  // Nodes 3 and 4 follow the date, title and fold; the end tag of the font brings black back for
  // the second.
  EXPECT_EQ(Nodes[3]->Font.Color, clRed);
  EXPECT_EQ(Nodes[4]->Font.Color, clBlack);
}

TEST(RssFeed, MalformedFeedsGiveWhatTheyHold)
{
  EXPECT_TRUE(Walk("").empty());
  EXPECT_TRUE(Walk("not a feed").empty());
  // An item outside a channel still shows, without its fields.
  EXPECT_EQ(Walk("</rss></rss><item>").size(), 3u);
  std::string Deep = "<rss><channel><item><description>";
  for (int I = 0; I < 1000; ++I)
    Deep += "&lt;a&gt;";
  Deep += "x</description></item></channel></rss>";
  // None of the thousand anchors is closed. The check asks that the walk comes to an end and still
  // gives nodes, not which ones.
  EXPECT_FALSE(Walk(Deep).empty());
}

} // namespace
} // namespace nv::test
