/*
 * Checks the tokenizer that splits tagged text into a flat list of tokens with kind, text and
 * nesting level, and the helpers that read tag names, quoted values and colours. Most tokenizer
 * cases go through Tokens, which copies the result into plain records, and Show, which prints them
 * as one string to compare. Cases about the maximum level, streams, line feeds and encoding call
 * the tokenizer directly, as they need its other entry points or its in-out maximum.
 */
#include <gtest/gtest.h>

#include "components/help/TagText.h"
#include "platform/rtl/Streams.h"

#include <string>
#include <vector>

namespace nv::test {
namespace {

struct TTok
{
  int Kind;
  std::string Text;
  int Level;
};

// Start is the level given to the outermost tags; text embedded in a topic begins deeper than 0.
std::vector<TTok> Tokens(const std::string &Text, int Start = 0)
{
  int Max = 0;
  std::vector<TTok> Out;
  for (const TTagToken &T : TokenizeTagString(Text, Start, Max))
    Out.push_back({T.Kind, T.Text, T.Level});
  return Out;
}

// Prints kind:text@level with a blank after each token, hence the blank at the end of the expected
// strings. In the cases below 1 is a start tag, 2 an attribute name, 3 a value or text, 4 a
// leading end tag and 5 a tag closed in itself.
std::string Show(const std::vector<TTok> &Tokens)
{
  std::string S;
  for (const TTok &T : Tokens)
    S += std::to_string(T.Kind) + ":" + T.Text + "@" + std::to_string(T.Level) + " ";
  return S;
}

TEST(TagTokenizer, LevelsOfTagsAttributesValuesAndContent)
{
  struct TCase
  {
    const char *Text;
    const char *Expected;
  };
  // An attribute lies one level below its tag and its value two below; content lies one below as
  // well. The "<" at the end of some inputs finishes the last text, which would otherwise be lost.
  const TCase Cases[] = {
      {"<a b=c>t</a>u<", "1:a@0 2:b@1 3:c@2 3:t@1 3:u@0 "},
      {"<x><br/>two</x>", "1:x@0 5:br@1 3:two@1 "},
      // Quotes and inner blanks stay; a quoted "<" is text.
      {"<a n='x y'>\"a<b\" c</a>", "1:a@0 2:n@1 3:'x y'@2 3:\"a<b\" c@1 "},
      // Text before the first tag is dropped, line feeds and tabs too.
      {"before<p>one\n\ttwo</p>", "1:p@0 3:onetwo@1 "},
      // Two attributes, the second without a value.
      {"<font size=12 bold>x<", "1:font@0 2:size@1 3:12@2 2:bold@1 3:x@1 "},
      // The value ends at a blank unless quoted.
      {"<i name=a b>", "1:i@0 2:name@1 3:a@2 2:b@1 "},
      // A name with a "/" after it ("<image name=x.bmp/>") keeps the "/".
      {"<image name=x.bmp/>t<", "1:image@0 2:name@1 3:x.bmp/@2 3:t@1 "},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(Show(Tokens(C.Text)), C.Expected) << C.Text;
}

TEST(TagTokenizer, TheFirstTokenIsKeptEvenWhenEmpty)
{
  EXPECT_EQ(Show(Tokens("<>a<")), "1:@0 3:a@1 ");
  // End tags after the first token give no token of their own; one that comes first is kept as
  // kind 4 and leaves the level at 0.
  EXPECT_EQ(Show(Tokens("</x>a<")), "4:x@0 3:a@0 ");
  EXPECT_TRUE(Tokens("no tags at all").empty());
  // The token being read when the input ends is lost.
  EXPECT_EQ(Show(Tokens("<a>b<c")), "1:a@0 3:b@1 ");
}

TEST(TagTokenizer, SurplusEndTagsNeverLeaveTheStartLevel)
{
  EXPECT_EQ(Show(Tokens("<x></a></b>t<")), "1:x@0 3:t@0 ");
  // Three end tags follow one start tag, yet the level falls from 4 to 3 and stops there, so the
  // next tag is again at 3.
  EXPECT_EQ(Show(Tokens("<p>One</p></p></p><q>x<", 3)), "1:p@3 3:One@4 1:q@3 3:x@4 ");
}

TEST(TagTokenizer, DeepNestingStopsAtTheLevelLimitAndStaysBalanced)
{
  std::string Text;
  for (int I = 0; I < kMaxTagLevel + 40; ++I)
    Text += "<a>";
  Text += "deep";
  for (int I = 0; I < kMaxTagLevel + 40; ++I)
    Text += "</a>";
  Text += "out<";
  int Max = 0;
  const TTagTokens T = TokenizeTagString(Text, 0, Max);
  EXPECT_EQ(Max, kMaxTagLevel);
  ASSERT_GE(T.size(), 2u);
  EXPECT_EQ(T[T.size() - 2].Text, "deep");
  // Forty start tags lie beyond the limit, but the text inside them is still kept, at the limit
  // itself.
  EXPECT_EQ(T[T.size() - 2].Level, kMaxTagLevel);
  EXPECT_EQ(T.back().Text, "out");
  EXPECT_EQ(T.back().Level, 0);
}

TEST(TagTokenizer, ReadsAStreamUpToTheEndPositionAndRaisesTheMaximumLevel)
{
  const std::string Text = "xx<a><b>in</b></a><c><d><e>past";
  TMemoryStream S(reinterpret_cast<const std::uint8_t *>(Text.data()), Text.size());
  S.SetPosition(2);
  int Max = 5;
  // The end is a position in the stream, not a length: reading from 2 to 18 covers both nested
  // tags up to the last end tag, giving two tags and one text.
  const TTagTokens T = TokenizeTagText(S, 18, 0, Max);
  ASSERT_EQ(T.size(), 3u);
  EXPECT_EQ(T[2].Text, "in");
  EXPECT_EQ(Max, 5); // never lowered
  S.SetPosition(18);
  Max = 0;
  TokenizeTagText(S, 1000, 0, Max); // past the end: to the stream's end
  // The three open tags put the following text at level 3. That text is lost at the end of input,
  // but its level still counts.
  EXPECT_EQ(Max, 3);
}

TEST(TagTokenizer, LineFeedsStayInXml)
{
  int Max = 0;
  // Unlike the tag string reader, which drops line feeds, this one keeps them and turns a CR LF
  // pair into a single LF.
  const TTagTokens T = TokenizeXmlText("<d>one\r\ntwo</d>", 0, Max);
  ASSERT_EQ(T.size(), 2u);
  EXPECT_EQ(T[1].Text, "one\ntwo");
}

TEST(TagTokenizer, EightBitTextIsReadAsWindows1252)
{
  const TTagTokens T = [] {
    // The first word is in single bytes, the second already in UTF-8, and both must come out as
    // the same UTF-8. The literals are split before the "e" because it would otherwise be read as
    // another hex digit.
    int Max = 0;
    return TokenizeTagString("<p>Gr\xfc\xdf"
                             "e</p><p>Gr\xc3\xbc\xc3\x9f"
                             "e</p>",
                             0, Max);
  }();
  ASSERT_EQ(T.size(), 4u);
  EXPECT_EQ(T[1].Text, "Gr\xc3\xbc\xc3\x9f"
                       "e");
  EXPECT_EQ(T[3].Text, "Gr\xc3\xbc\xc3\x9f"
                       "e");
}

TEST(HelpTags, NamesAndValues)
{
  EXPECT_EQ(HelpTagIndex("xml"), htXml);
  EXPECT_EQ(HelpTagIndex("EMBED"), htEmbed);
  EXPECT_EQ(HelpTagIndex("Gref"), htGref);
  EXPECT_EQ(HelpTagIndex("b"), 0);
  EXPECT_EQ(HelpTagIndex(""), 0);

  // Outer blanks go first, then one pair of equal quotes; a mixed pair or a lone quote stays.
  EXPECT_EQ(UnquoteValue("  'pic.bmp' "), "pic.bmp");
  EXPECT_EQ(UnquoteValue("\"a b\""), "a b");
  EXPECT_EQ(UnquoteValue("'mixed\""), "'mixed\"");
  EXPECT_EQ(UnquoteValue("'"), "'");

  struct TColorCase
  {
    const char *Value;
    TColor Expected;
  };
  // Lower-case hex letters do not count, so 00ff00 is black. Signs between digits are skipped, and
  // a short value fills from the left: "8" becomes 80 in the red part, the low byte of a TColor.
  const TColorCase Colors[] = {{"FF0000", RGBColor(255, 0, 0)},
                               {"'00FF00'", RGBColor(0, 255, 0)},
                               {"0000FF", RGBColor(0, 0, 255)},
                               {"00ff00", RGBColor(0, 0, 0)},
                               {"#12-34-56", RGBColor(0x12, 0x34, 0x56)},
                               {"", clBlack},
                               {"8", TColor(0x80)}};
  for (const TColorCase &C : Colors)
    EXPECT_EQ(ParseTagColor(C.Value), C.Expected) << C.Value;
}

} // namespace
} // namespace nv::test
