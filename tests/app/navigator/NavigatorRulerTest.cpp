// The navigator ruler's scale, label cadence, places and hit columns.
#include <gtest/gtest.h>

#include "app/navigator/NavigatorRuler.h"

namespace nv {
namespace {

TEST(NavigatorRuler, ScaleAndLabelStep)
{
  // 600 pixels over 58 columns: 10 pixels a column, every tenth labelled.
  auto Scale = NavigatorScale(600, 58);
  ASSERT_TRUE(Scale);
  EXPECT_DOUBLE_EQ(Scale->PixelsPerColumn, 10);
  EXPECT_EQ(Scale->LabelStep, 10);
  // Over 3000 columns: about 0.19, every thousandth.
  Scale = NavigatorScale(600, 3000);
  ASSERT_TRUE(Scale);
  EXPECT_NEAR(Scale->PixelsPerColumn, 0.193, 0.001);
  EXPECT_EQ(Scale->LabelStep, 1000);

  struct
  {
    double Pixels;
    int Step;
  } Steps[] = {{0.29, 1000}, {0.3, 100}, {0.99, 100}, {1, 50}, {1.99, 50}, {2, 20},
               {9.99, 20},   {10, 10},   {19.9, 10},  {20, 1}, {300, 1}};
  for (const auto &S : Steps)
    EXPECT_EQ(NavigatorLabelStep(S.Pixels), S.Step) << S.Pixels;

  // No columns, or no room: no scale, so nothing divides by zero.
  EXPECT_FALSE(NavigatorScale(600, 0));
  EXPECT_FALSE(NavigatorScale(600, -3));
  EXPECT_FALSE(NavigatorScale(20, 10));
  EXPECT_FALSE(NavigatorScale(0, 10));
}

TEST(NavigatorRuler, PlacesAndClicksMeetTheSameColumns)
{
  EXPECT_EQ(RulerPlace(0, 10), 10);
  EXPECT_EQ(RulerPlace(3, 10), 40);
  EXPECT_EQ(RulerPlace(2.5, 0.19), 10); // 0.475 rounds to 0
  // A click maps back to the column it falls in (6 pixels of slack left).
  for (int Column : {0, 1, 7, 57})
    EXPECT_EQ(RulerColumnAt(RulerPlace(Column, 10) + 2, 10), Column);
  EXPECT_EQ(RulerColumnAt(5, 10), -1);
  EXPECT_EQ(RulerColumnAt(100, 0), -1);

  EXPECT_TRUE(RulerLabelled(0, 10));
  EXPECT_TRUE(RulerLabelled(20, 10));
  EXPECT_FALSE(RulerLabelled(5, 10));
  EXPECT_FALSE(RulerLabelled(5, 0));
}

TEST(NavigatorRuler, RehearsalLabels)
{
  EXPECT_EQ(RehearsalLabel(12, 0x80), "12");
  EXPECT_EQ(RehearsalLabel(12, 0x8C), "12");
  EXPECT_EQ(RehearsalLabel(12, 0x00), "L");
  EXPECT_EQ(RehearsalLabel(27, 0x40), "AA");
  EXPECT_EQ(RehearsalLabel(1, 0xC0), "A");
}

} // namespace
} // namespace nv
