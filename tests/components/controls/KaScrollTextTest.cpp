/*
 * Checks how TKaScrollText stacks its lines and shifts them as it scrolls. A list of items, each
 * with its own text, font and X, is handed to the control, and Lines paints it into a recording
 * canvas and returns every text with its position. Expected heights are measured from the same
 * fonts, so no pixel heights are written down here.
 */
#include <gtest/gtest.h>

#include "components/controls/KaScrollText.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/TextMeasure.h"

#include <vector>

namespace nv::test {
namespace {

struct Line
{
  std::string Text;
  TPoint At;
};

// Returns the texts in painting order, and checks on the way that each is drawn without a
// background.
std::vector<Line> Lines(TKaScrollText &Text)
{
  TRecordingCanvas Canvas(200, 100);
  Text.PaintTo(Canvas);
  std::vector<Line> Found;
  for (const TCanvasRecord &R : Canvas.Records())
    if (R.Kind == TCanvasRecordKind::Text) {
      EXPECT_EQ(R.Brush.Style, bsClear);
      Found.push_back({R.Text, {R.X1, R.Y1}});
    }
  return Found;
}

TEST(ScrollText, AnEmptyListPaintsNothingAndHasNoHeight)
{
  TKaScrollText Text(nullptr);
  Text.Measure();
  EXPECT_EQ(Text.TotalHeight(), 0);
  EXPECT_TRUE(Lines(Text).empty());
}

TEST(ScrollText, LinesStackByTheirOwnFontsAndMoveUpByTheOffset)
{
  TKaTextItems Credits;
  TKaTextItem *Heading = Credits.Add();
  Heading->SetText("Software developers");
  Heading->Font().SetName("Arial");
  Heading->Font().SetHeight(-20);
  Heading->Font().SetColor(clNavy);
  TKaTextItem *Name = Credits.Add();
  Name->SetText("A. Person");
  Name->SetX(24);
  Name->Font().SetName("Arial");
  Name->Font().SetHeight(-11);

  TKaScrollText Text(nullptr);
  Text.SetText(Credits);
  Credits.Items(0)->SetText("changed"); // the control holds its own copy
  // A line is as high as an "A" in its own font. Changing the heading's text above left its font
  // alone, so it can still be measured here.
  const int First = TextExtent(Heading->Font(), "A").cy;
  const int Second = TextExtent(Name->Font(), "A").cy;
  EXPECT_GT(First, Second);
  EXPECT_EQ(Text.TotalHeight(), First + Second);
  auto L = Lines(Text);
  ASSERT_EQ(L.size(), 2u);
  EXPECT_EQ(L[0].Text, "Software developers");
  EXPECT_EQ(L[0].At, (TPoint{0, 0}));
  EXPECT_EQ(L[1].At, (TPoint{24, First}));

  // An offset of the first line's height takes it above the top.
  Text.SetOffsetY(First);
  L = Lines(Text);
  EXPECT_EQ(L[0].At.Y + First, 0);
  EXPECT_EQ(L[1].At, (TPoint{24, 0}));
  // OffsetX is kept but moves nothing.
  Text.SetOffsetX(40);
  EXPECT_EQ(Text.OffsetX(), 40);
  EXPECT_EQ(Lines(Text)[1].At, (TPoint{24, 0}));
}

} // namespace
} // namespace nv::test
