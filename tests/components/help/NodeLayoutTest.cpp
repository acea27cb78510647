#include <gtest/gtest.h>

#include "components/help/NodeLayout.h"
#include "components/help/TopicBuilder.h"
#include "platform/graphics/TextMeasure.h"
#include "support/HelpFileWriter.h"

#include <string>
#include <vector>

namespace nv::test {
namespace {

TFontData TestFont()
{
  TFontData F;
  F.Name = "Arial";
  F.Height = -13;
  return F;
}

struct TLaidOut
{
  THelpNodes Nodes;
  std::vector<THelpBox> Boxes;
  TNodeLayoutResult Result;

  std::vector<std::string> Pieces() const
  {
    std::vector<std::string> P;
    for (const THelpBox &B : Boxes)
      P.push_back(B.Piece);
    return P;
  }
};

TNodeLayoutRules Rules(int Width, int Height = 300)
{
  TNodeLayoutRules R;
  R.ClientWidth = Width;
  R.ClientHeight = Height;
  R.Font = TestFont();
  return R;
}

void BuildNodes(const std::string &Topic, THelpNodes &Nodes)
{
  int Highest = 0;
  const TTagTokens T = TokenizeTagString(Topic, 0, Highest);
  TFont Font;
  Font.SetData(TestFont());
  THelpBuild B(Nodes, Font, Highest, nullptr);
  BuildTopicTokens(T, B);
}

void Lay(TLaidOut &L, const TNodeLayoutRules &R)
{
  L.Result = LayoutNodes(L.Nodes, R, L.Boxes);
}

TLaidOut Layout(const std::string &Topic, const TNodeLayoutRules &R)
{
  TLaidOut L;
  BuildNodes(Topic, L.Nodes);
  Lay(L, R);
  return L;
}

int W(const std::string &Text, TFontStyles Style = {})
{
  TFontData F = TestFont();
  F.Style = Style;
  return TextWidth(F, Text);
}

int LineHeight()
{
  return TextExtent(TestFont(), "x").cy;
}

TEST(NodeLayout, BoxesOfAFixtureTopic)
{
  const int H = LineHeight();
  const TLaidOut L = Layout("<xml><text>Hello world</text>"
                            "<text>Second <font style=BOLD>bold</font></text>"
                            "<ul><li>Item</li></ul><br/><br/><line/></xml>",
                            Rules(400));
  // The first paragraph's container is the first node and empty: it has no
  // box. Paragraphs of level 1 start at 0, the list item one step deeper.
  const int Bold = W("bold", {fsBold});
  const int Y3 = 2 * H;
  const std::vector<std::pair<std::string, TRect>> Expected = {
      {"Hello world", {0, 0, W("Hello world"), H}},
      {"", {0, H + H / 2, 0, H + H / 2}},
      {"Second", {0, H, W("Second"), 2 * H}},
      {"bold", {W("Second") + 4, H, W("Second") + 4 + Bold, 2 * H}},
      {"", {8, Y3 + H / 2, 8, Y3 + H / 2}},
      {"Item", {8, Y3, 8 + W("Item"), Y3 + H}},
      // The first break ends the item's line, the second is an empty line
      // of 13; the rule's right edge mirrors its left one.
  };
  ASSERT_EQ(L.Boxes.size(), Expected.size() + 1);
  for (size_t I = 0; I < Expected.size(); ++I) {
    EXPECT_EQ(L.Boxes[I].Piece, Expected[I].first) << I;
    EXPECT_EQ(L.Boxes[I].Rect, Expected[I].second) << I << " " << Expected[I].first;
  }
  const int DocWidth =
      std::max({W("Hello world") + 4, W("Second") + 4 + Bold + 4, 8 + W("Item") + 4});
  EXPECT_EQ(L.Result.DocumentWidth, DocWidth);
  const THelpBox &Rule = L.Boxes.back();
  EXPECT_EQ(Rule.Rect, (TRect{8, 3 * H + 13, DocWidth - 8, 3 * H + 13 + 4}));
  EXPECT_EQ(L.Result.DocumentHeight, 3 * H + 13 + 4);
  EXPECT_TRUE(L.Boxes[3].Font.Style.Contains(fsBold));
}

TEST(NodeLayout, WordWrap)
{
  const int H = LineHeight();
  const std::string Text = "alpha beta gamma";
  // Room for "alpha beta" but not for the blank after it.
  const int Width = W("alpha beta") + 4 + 1;
  const TLaidOut L = Layout("<xml>" + Text + "</xml>", Rules(Width));
  ASSERT_EQ(L.Pieces(), (std::vector<std::string>{"alpha beta", " gamma"}));
  EXPECT_EQ(L.Boxes[1].Rect.Top, H);
  EXPECT_EQ(L.Boxes[1].Rect.Left, 0);

  // Autosize: one line, the document as wide as it.
  TNodeLayoutRules R = Rules(Width);
  R.Autosize = true;
  const TLaidOut A = Layout("<xml>" + Text + "</xml>", R);
  ASSERT_EQ(A.Pieces(), (std::vector<std::string>{Text}));
  EXPECT_EQ(A.Result.DocumentWidth, W(Text) + 4);

  // A word wider than the page stays on its line, without empty lines above.
  const TLaidOut Long = Layout("<xml>Supercalifragilistic</xml>", Rules(40));
  ASSERT_EQ(Long.Pieces(), (std::vector<std::string>{"Supercalifragilistic"}));
  EXPECT_EQ(Long.Boxes[0].Rect.Top, 0);
  EXPECT_EQ(Long.Result.DocumentHeight, H);

  // After other content, such a word moves to a line of its own, once.
  const TLaidOut After =
      Layout("<xml><text>ab <font style=BOLD>Supercalifragilistic</font></text></xml>", Rules(60));
  ASSERT_EQ(After.Pieces(), (std::vector<std::string>{"ab", "Supercalifragilistic"}));
  EXPECT_EQ(After.Boxes[1].Rect.Top, H);
  EXPECT_EQ(After.Result.DocumentHeight, 2 * H);

  // A text ending in "(" is followed without a gap.
  const TLaidOut Paren =
      Layout("<xml><text>call(<font style=BOLD>x</font>)</text></xml>", Rules(400));
  ASSERT_EQ(Paren.Pieces(), (std::vector<std::string>{"call(", "x", ")"}));
  EXPECT_EQ(Paren.Boxes[1].Rect.Left, W("call("));
  EXPECT_EQ(Paren.Boxes[2].Rect.Left, W("call(") + W("x", {fsBold}) + 4);
}

TEST(NodeLayout, PicturesBreaksAndCentredLines)
{
  const int H = LineHeight();
  TLaidOut L;
  BuildNodes("<xml>left<image>p</image>right</xml>", L.Nodes);
  ASSERT_EQ(L.Nodes.size(), 3u);
  L.Nodes[1]->Picture = std::make_unique<TPicture>();
  L.Nodes[1]->Picture->LoadGraphic(TGraphicKind::Bitmap, SmallBmp(30, 40, 0xFF0000));
  Lay(L, Rules(400));
  ASSERT_EQ(L.Boxes.size(), 3u);
  // The line is as high as the picture + 2; the texts are centred on it.
  const int Shift = (42 - H) / 2;
  EXPECT_EQ(L.Boxes[0].Rect, (TRect{0, Shift, W("left"), Shift + H}));
  EXPECT_EQ(L.Boxes[1].Rect,
            (TRect{W("left") + 4, (42 - 40) / 2, W("left") + 4 + 30, (42 - 40) / 2 + 40}));
  EXPECT_EQ(L.Boxes[2].Rect.Left, W("left") + 4 + 30 + 4);
  EXPECT_EQ(L.Result.DocumentHeight, 42);

  // A picture that does not fit after other content starts a new line.
  Lay(L, Rules(W("left") + 20));
  EXPECT_EQ(L.Boxes[1].Rect.Left, 0);
  EXPECT_GT(L.Boxes[1].Rect.Top, 0);
}

TEST(NodeLayout, FoldsHideTheirContentAndOpenIntoView)
{
  const int H = LineHeight();
  std::string Topic = "<xml><text>top</text><more open=Open close=Close>";
  for (int I = 0; I < 10; ++I)
    Topic += "<text>line " + std::to_string(I) + "</text>";
  Topic += "</more><text>bottom</text></xml>";
  TLaidOut L;
  BuildNodes(Topic, L.Nodes);
  Lay(L, Rules(400, 100));
  EXPECT_EQ(L.Pieces(), (std::vector<std::string>{"top", "Open", "", "bottom"}));
  THelpNode *Fold = nullptr;
  for (auto &N : L.Nodes)
    if (N->Kind == THelpNodeKind::More)
      Fold = N.get();
  ASSERT_TRUE(Fold);
  Fold->Expanded = true;
  TNodeLayoutRules R = Rules(400, 100);
  Lay(L, R);
  EXPECT_EQ(L.Boxes[1].Piece, "Close");
  EXPECT_EQ(L.Boxes.size(), 2u + 20u + 2u);

  // Content taller than the window: the label goes to the top.
  R.FoldIntoView = Fold;
  Lay(L, R);
  EXPECT_EQ(L.Result.ScrollY, H);
  // Content that fits: its bottom at the bottom of the window.
  R.ClientHeight = 12 * H - 5;
  Lay(L, R);
  EXPECT_EQ(L.Result.ScrollY, 5);
  // Content already in view: no scrolling.
  R.ClientHeight = 12 * H;
  Lay(L, R);
  EXPECT_EQ(L.Result.ScrollY, 0);
}

} // namespace
} // namespace nv::test
