/*
 * Checks how the tokens of a help topic become a node list with kinds, levels, fonts, links and
 * pictures. Build tokenizes a topic, sets up a viewer font and runs the builder, which asks a fake
 * source for pictures and embedded topics. The nodes and the source's records stay in a TBuilt
 * that the caller owns, so they can be examined after the builder is gone. Describe turns a node
 * list into one string for the table cases; fonts and fold labels are checked on the nodes
 * themselves.
 */
#include <gtest/gtest.h>

#include "components/help/TopicBuilder.h"
#include "platform/graphics/Fonts.h"

#include <string>
#include <vector>

namespace nv::test {
namespace {

// Pictures exist for "pic.bmp" only; embeds are noted and build a small topic.
class TFakeSource : public THelpSource
{
public:
  std::unique_ptr<TPicture> LoadPicture(const std::string &Name) override
  {
    Asked.push_back(Name);
    // The name must match exactly, quotes and blanks included; a null picture stands for one that
    // cannot be found.
    return Name == "pic.bmp" ? std::make_unique<TPicture>() : nullptr;
  }
  bool Embed(const std::string &Name, int Level, THelpBuild &Build) override
  {
    Embedded.push_back(Name + "@" + std::to_string(Level));
    // The embedded text may nest deeper than the topic so far. The maximum starts from the build's
    // own and is written back before the nested run, which appends to the same node list.
    int Max = Build.HighestLevel;
    const TTagTokens T = TokenizeTagString("<text>inner</text>", Level, Max);
    Build.HighestLevel = Max;
    BuildTopicTokens(T, Build);
    // False tells the builder to give up the rest of the embedding topic; the nodes just added
    // stay.
    return Name != "stop";
  }
  std::vector<std::string> Asked, Embedded;
};

struct TBuilt
{
  THelpNodes Nodes;
  TFakeSource Source;
};

// These values are what a topic inherits: the font cases expect grey, bold italic, 9 and Arial
// wherever a tag does not change them.
void SetViewerFont(TFont &F)
{
  F.SetName("Arial");
  F.SetSize(9);
  F.SetStyle({fsBold, fsItalic});
  F.SetColor(clGray);
}

void Build(const std::string &Topic, TBuilt &Out)
{
  int Highest = 0;
  const TTagTokens T = TokenizeTagString(Topic, 0, Highest);
  TFont Font;
  SetViewerFont(Font);
  THelpBuild B(Out.Nodes, Font, Highest, &Out.Source);
  BuildTopicTokens(T, B);
}

// One letter per kind, the level, "^" when anchored, the text and a link.
std::string Describe(const THelpNodes &Nodes)
{
  std::string S;
  for (const auto &N : Nodes) {
    // The letter is picked by the number of the kind, so the ten letters must stay in the order of
    // THelpNodeKind.
    S += "TLIMBGRPHN"[int(N->Kind)];
    S += std::to_string(N->Level);
    if (N->Anchor)
      S += "^";
    S += "'" + N->Text + "'";
    if (N->HasLink())
      S += "{" + std::to_string(int(N->LinkKind)) + ":" + N->LinkTarget + "}";
    S += " ";
  }
  return S;
}

std::string Describe(const std::string &Topic)
{
  TBuilt B;
  Build(Topic, B);
  return Describe(B.Nodes);
}

TEST(TopicBuilder, NodesOfTheTags)
{
  struct TCase
  {
    const char *Topic;
    const char *Nodes;
  };
  // A paragraph starts with an empty container node, and its texts follow, anchored. In the link
  // suffix 1 is an href, 2 a gref and 3 an lref.
  const TCase Cases[] = {
      {"<p>First</p><p>Second</p>", "T0'' T0^'    First' T0'' T0^'    Second' "},
      // Only the first text of a paragraph is indented.
      {"<p>One<b>Two</b></p>", "T0'' T0^'    One' T0^'Two' "},
      {"<text>Go <href url=intro>here</href> now</text>",
       "T0'' T0^'Go' T0^'here'{1:intro} T0^'now' "},
      // Free text runs on one line; the break sits between.
      {"<xml>one<br/>two</xml>", "T1'one' B1'' T1^'two' "},
      // li only inside ul.
      {"<text><li>x</li></text>", "T0'' T0^'x' "},
      {"<li>free</li>", "T1'free' "},
      {"<ul><li>a</li><li>b</li></ul>", "L0'' I1'' I1^'a' I1'' I1^'b' "},
      // Text before the first tag and after the last is not shown.
      {"before<text>a</text>after", "T0'' T0^'a' "},
      {"<more open=Show close=Hide>Inside</more>", "M0'Show' T1'Inside' "},
      {"<gref url=Topic2>Next</gref>", "G0'' T1'Next'{2:Topic2} "},
      {"<lref><url>here</url>Local</lref>", "R0'' T1'Local'{3:here} "},
      {"<line/><text>x</text>", "H0'' T0'' T0^'x' "},
      // A url outside a link and a colour outside a font do nothing.
      {"<url>x</url><color>FF0000</color>", "T1'x' T1^'FF0000' "},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(Describe(C.Topic), C.Nodes) << C.Topic;
}

TEST(TopicBuilder, FoldLabelsAndTheirFont)
{
  TBuilt B;
  Build("<font color=0000FF><more><open>More...</open><close>Less</close>In</more></font>", B);
  // The open and close tags inside the fold supply its labels and make no nodes, leaving the fold
  // and its content.
  ASSERT_EQ(B.Nodes.size(), 2u);
  const THelpNode &Fold = *B.Nodes[0];
  EXPECT_EQ(Fold.Text, "More...");
  EXPECT_EQ(Fold.OpenText, "Less");
  EXPECT_EQ(Fold.Font.Color, clBlue);
  EXPECT_FALSE(Fold.Expanded);
}

TEST(TopicBuilder, FontsInheritAndChange)
{
  struct TCase
  {
    const char *Topic;
    TColor Color;
    TFontStyles Style;
    int Size;
    const char *Name;
  };
  // A style is added to the inherited one unless NORMAL clears it first: BOLD alone keeps the
  // italic, NORMAL BOLD drops it. A size that is no number gives 10, not the inherited 9, and a
  // huge one ends at 400.
  const TCase Cases[] = {
      {"<font color='00FF00'><text>x</text></font>", clLime, {fsBold, fsItalic}, 9, "Arial"},
      {"<font color=00ff00><text>x</text></font>", clBlack, {fsBold, fsItalic}, 9, "Arial"},
      {"<font><color>FF0000</color><text>x</text></font>", clRed, {fsBold, fsItalic}, 9, "Arial"},
      {"<font style=BOLD><text>x</text></font>", clGray, {fsBold, fsItalic}, 9, "Arial"},
      {"<font style='NORMAL BOLD'><text>x</text></font>", clGray, {fsBold}, 9, "Arial"},
      {"<font style=normal,underline><text>x</text></font>", clGray, {fsUnderline}, 9, "Arial"},
      {"<font size=14 name='Times New Roman'><text>x</text></font>",
       clGray,
       {fsBold, fsItalic},
       14,
       "Times New Roman"},
      {"<font size=big><text>x</text></font>", clGray, {fsBold, fsItalic}, 10, "Arial"},
      // A size no page can show is bounded.
      {"<font size=99999999999><text>x</text></font>", clGray, {fsBold, fsItalic}, 400, "Arial"},
      // Nested fonts start from the enclosing one.
      {"<font color=FF0000><font style=NORMAL><text>x</text></font></font>", clRed, {}, 9, "Arial"},
  };
  for (const TCase &C : Cases) {
    TBuilt B;
    Build(C.Topic, B);
    ASSERT_FALSE(B.Nodes.empty()) << C.Topic;
    // The text is the last node, after its paragraph's empty container.
    const THelpFont &F = B.Nodes.back()->Font;
    EXPECT_EQ(B.Nodes.back()->Text, "x") << C.Topic;
    EXPECT_TRUE(F.Defined) << C.Topic;
    EXPECT_EQ(F.Color, C.Color) << C.Topic;
    EXPECT_EQ(F.Style, C.Style) << C.Topic;
    EXPECT_EQ(F.Size, C.Size) << C.Topic;
    EXPECT_EQ(F.Name, C.Name) << C.Topic;
  }
}

TEST(TopicBuilder, PictureNamesAreTakenAsRead)
{
  struct TCase
  {
    const char *Topic;
    bool Found;
  };
  // Quotes and a leading blank stay part of the name, so the source does not find it. The image
  // node is made all the same, without a picture.
  const TCase Cases[] = {{"<image name='pic.bmp'>", false},
                         {"<image name=pic.bmp>", true},
                         {"<image>pic.bmp</image>", true},
                         {"<image> pic.bmp</image>", false}};
  for (const TCase &C : Cases) {
    TBuilt B;
    Build(C.Topic, B);
    ASSERT_EQ(B.Nodes.size(), 1u) << C.Topic;
    EXPECT_EQ(B.Nodes[0]->Kind, THelpNodeKind::Image);
    EXPECT_EQ(B.Nodes[0]->Picture != nullptr, C.Found) << C.Topic;
  }
  // A picture inside a link carries the link.
  TBuilt B;
  Build("<href url=web><image>pic.bmp</image></href>", B);
  ASSERT_EQ(B.Nodes.size(), 1u);
  EXPECT_EQ(B.Nodes[0]->LinkTarget, "web");
}

TEST(TopicBuilder, EmbedsBuildInPlaceAtTheEmbeddingLevel)
{
  TBuilt B;
  Build("<text>before</text><embed>Intro </embed><text>after</text>", B);
  ASSERT_EQ(B.Source.Embedded.size(), 1u);
  // The name keeps its trailing blank, and the level is one below the embed tag, which is at 0.
  EXPECT_EQ(B.Source.Embedded[0], "Intro @1");
  // The embedded nodes sit between the two texts at level 1, and the topic goes on at level 0
  // after them.
  EXPECT_EQ(Describe(B.Nodes), "T0'' T0^'before' T1'' T1^'inner' T0'' T0^'after' ");
  // An embed that names no topic record stops the embedding topic.
  TBuilt Stopped;
  Build("<text>before</text><embed>stop</embed><text>after</text>", Stopped);
  // The inner nodes were built before the source returned false; only the text after the embed is
  // missing.
  EXPECT_EQ(Describe(Stopped.Nodes), "T0'' T0^'before' T1'' T1^'inner' ");
}

} // namespace
} // namespace nv::test
