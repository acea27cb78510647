#include <gtest/gtest.h>

#include "MusicFontSupport.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/rtl/Numeric.h"

#include <cstdlib>

namespace nv {
namespace {

TFontData FontOf(const std::string &Name, int Size, TFontStyles Style = {})
{
  TFontData F;
  F.Name = Name;
  F.PixelsPerInch = 96;
  F.Height = -MulDiv(Size, 96, 72);
  F.Style = Style;
  return F;
}

std::string Bytes(std::initializer_list<int> Codes)
{
  std::string S;
  for (int C : Codes)
    S += char(C);
  return S;
}

TEST(TextMeasure, MetricsComeFromTheFaceTablesAsTheLayoutExpects)
{
  // Liberation Sans: 2048 units per em, win box 1854 + 434, hhea the same
  // box with a line gap of 67; at 144 pt the em is 192 px.
  const TTextMetric M = GetTextMetrics(FontOf("Arial", 144));
  EXPECT_EQ(M.tmAscent, 174); // 1854 * 192 / 2048 = 173.8
  EXPECT_EQ(M.tmDescent, 41); // 434 * 192 / 2048 = 40.7
  EXPECT_EQ(M.tmHeight, 215);
  EXPECT_EQ(M.tmInternalLeading, 215 - 192);
  EXPECT_EQ(M.tmExternalLeading, 6); // the line gap beyond the win box: 67 units
  EXPECT_EQ(M.tmAveCharWidth, 111);
  EXPECT_EQ(M.tmMaxCharWidth, 257);
  EXPECT_EQ(M.tmWeight, 400);
  EXPECT_EQ(M.tmCharSet, ANSI_CHARSET);

  // A positive height is the cell: the same font asked for by its cell height.
  TFontData Cell = FontOf("Arial", 144);
  Cell.Height = 215;
  const TTextMetric C = GetTextMetrics(Cell);
  EXPECT_EQ(C.tmHeight, 215);
  EXPECT_EQ(C.tmAscent, 174);
  EXPECT_EQ(C.tmInternalLeading, 23);

  // The ascent asked for alone is the metrics' one, stretched or not, in a
  // text face or a music face.
  TFontData Wide = FontOf("Arial", 20);
  Wide.Width = 40;
  for (const TFontData &F : {FontOf("Arial", 144), Cell, Wide, FontOf("Times New Roman", 7),
                             FontOf(MusicFaceName, 30)})
    EXPECT_EQ(TextAscent(F), GetTextMetrics(F).tmAscent) << F.Name;
}

TEST(TextMeasure, HelloInArialTenPointIsAsWideAsItsGlyphs)
{
  const TFontData F = FontOf("Arial", 10);
  ASSERT_EQ(F.Height, -13);
  const int Width = TextWidth(F, "Hello");
  // 13 px em: H 9, e 7, l 3, l 3, o 7 (Liberation Sans advances, rounded each).
  EXPECT_EQ(Width, 29);
  int Sum = 0;
  for (char C : std::string("Hello"))
    Sum += CharWidth(F, char32_t(C));
  EXPECT_EQ(Width, Sum);
  EXPECT_EQ(TextExtent(F, "Hello").cy, GetTextMetrics(F).tmHeight);
  EXPECT_EQ(TextWidth(F, ""), 0);
  // No kerning: "AV" is the sum of its parts.
  EXPECT_EQ(TextWidth(F, "AV"), CharWidth(F, U'A') + CharWidth(F, U'V'));
}

TEST(TextMeasure, BoldIsWiderAndStretchedWidthScalesAdvances)
{
  const std::string Text = "Measure 12";
  const int Regular = TextWidth(FontOf("Arial", 80), Text);
  const int Bold = TextWidth(FontOf("Arial", 80, {fsBold}), Text);
  EXPECT_GT(Bold, Regular);
  EXPECT_EQ(GetTextMetrics(FontOf("Arial", 80, {fsBold})).tmWeight, 700);

  TFontData Wide = FontOf("Arial", 80);
  const int Natural = GetTextMetrics(Wide).tmAveCharWidth;
  Wide.Width = 2 * Natural;
  EXPECT_EQ(GetTextMetrics(Wide).tmAveCharWidth, 2 * Natural);
  EXPECT_NEAR(TextWidth(Wide, Text), 2 * Regular, Text.size());
  EXPECT_EQ(GetTextMetrics(Wide).tmHeight, GetTextMetrics(FontOf("Arial", 80)).tmHeight);
}

TEST(TextMeasure, EightTimesThePointSizeIsEightTimesTheMetrics)
{
  for (const char *Face : {"Arial", "Times New Roman", "Monotype Corsiva", "Modern No. 20"}) {
    const TTextMetric Small = GetTextMetrics(FontOf(Face, 18));
    const TTextMetric Large = GetTextMetrics(FontOf(Face, 144));
    EXPECT_NEAR(Large.tmAscent, 8 * Small.tmAscent, 4) << Face;
    EXPECT_NEAR(Large.tmDescent, 8 * Small.tmDescent, 4) << Face;
    EXPECT_NEAR(Large.tmHeight, 8 * Small.tmHeight, 8) << Face;
    EXPECT_EQ(Large.tmHeight - Large.tmInternalLeading, 192) << Face;
    const std::string Text = "Allegro ma non troppo";
    EXPECT_NEAR(TextWidth(FontOf(Face, 144), Text), 8 * TextWidth(FontOf(Face, 18), Text),
                4 * Text.size())
        << Face;
  }
}

TEST(TextMeasure, TextIsUtf8AndMalformedBytesStillMeasure)
{
  const TFontData F = FontOf("Arial", 80);
  // One glyph each, whatever the byte count.
  EXPECT_EQ(TextWidth(F, "\xC3\xA9"), CharWidth(F, U'\u00E9'));             // e acute
  EXPECT_EQ(TextWidth(F, "\xD0\x96"), CharWidth(F, U'\u0416'));             // Cyrillic Zhe
  EXPECT_EQ(TextWidth(F, "\xF0\x9D\x84\x9E"), CharWidth(F, U'\U0001D11E')); // outside the BMP
  EXPECT_GT(CharWidth(F, U'\u0416'), 0);
  // A stray byte is one replacement glyph, and the rest still counts.
  EXPECT_EQ(TextWidth(F, "a\xFFz"), CharWidth(F, U'a') + CharWidth(F, 0xFFFD) + CharWidth(F, U'z'));
  EXPECT_EQ(TextWidth(F, "\xE2\x82"), 2 * CharWidth(F, 0xFFFD)); // cut short
}

TEST(TextMeasure, ExtremeHeightsAndResolutionsStayBounded)
{
  TFontData F = FontOf("Arial", 10);
  F.Height = 0; // the default size: 12 points
  EXPECT_EQ(GetTextMetrics(F).tmHeight - GetTextMetrics(F).tmInternalLeading, 16);
  F.Height = -2000000000;
  const TTextMetric Huge = GetTextMetrics(F);
  EXPECT_GT(Huge.tmHeight, 0);
  EXPECT_GT(TextWidth(F, "W"), 0);
  F.Height = 2000000000;
  EXPECT_GT(GetTextMetrics(F).tmHeight, 0);
  F.Height = 0;
  F.PixelsPerInch = 0;
  EXPECT_GT(GetTextMetrics(F).tmHeight, 0);
  F.PixelsPerInch = -5;
  F.Width = -2000000000;
  EXPECT_GE(TextWidth(F, "W"), 0);
}

TEST(MusicMetrics, GlyphWidthsAreStableAndInProportion)
{
  ASSERT_TRUE(test::MusicFontsLoaded()) << test::MusicFontsProblem();
  for (const char *Face : {MusicFaceName, JazzMusicFaceName}) {
    const TFontData F = FontOf(Face, 144);
    const int Sharp = CharWidth(F, 66);
    const int TrebleClef = CharWidth(F, 34);
    const int WholeHead = CharWidth(F, 42);
    const int FilledHead = CharWidth(F, 53);
    EXPECT_GT(Sharp, 0) << Face;
    EXPECT_LT(Sharp, TrebleClef) << Face;
    EXPECT_GT(WholeHead, FilledHead) << Face;
    // A filled head is about a staff space and a fifth wide: 48 units at 144 pt.
    EXPECT_GT(FilledHead, 40) << Face;
    EXPECT_LT(FilledHead, 80) << Face;
    // One byte is one glyph, codes above 127 too.
    EXPECT_EQ(TextWidth(F, Bytes({53, 157, 230})),
              CharWidth(F, 53) + CharWidth(F, 157) + CharWidth(F, 230))
        << Face;
    EXPECT_EQ(GetTextMetrics(F).tmCharSet, SYMBOL_CHARSET) << Face;
    ASSERT_GT(test::MusicCodes().size(), 100u) << "the font generator's code list did not read";
    for (int Code : test::MusicCodes())
      EXPECT_GT(CharWidth(F, char32_t(Code)), 0) << Face << " code " << Code;
  }
}

TEST(MusicMetrics, TheMeasuringCanvasGivesInternalUnits)
{
  ASSERT_TRUE(test::MusicFontsLoaded()) << test::MusicFontsProblem();
  TMeasureCanvas Canvas;
  Canvas.Font().SetName(MusicFaceName);
  Canvas.Font().SetPixelsPerInch(96);
  Canvas.Font().SetSize(18);
  const TTextMetric Small = Canvas.TextMetrics();
  std::vector<int> SmallWidths;
  const std::string Glyphs = "@ABCDEF*45MNOPQR";
  for (char C : Glyphs)
    SmallWidths.push_back(Canvas.TextWidth(std::string(1, C)));
  Canvas.Font().SetSize(144);
  const TTextMetric Large = Canvas.TextMetrics();
  EXPECT_EQ(Large.tmHeight - Large.tmInternalLeading, 192);
  EXPECT_NEAR(Large.tmAscent, 8 * Small.tmAscent, 4);
  EXPECT_NEAR(Large.tmDescent, 8 * Small.tmDescent, 4);
  for (std::size_t I = 0; I < Glyphs.size(); ++I)
    EXPECT_NEAR(Canvas.TextWidth(std::string(1, Glyphs[I])), 8 * SmallWidths[I], 4)
        << "glyph " << Glyphs[I];
}

} // namespace
} // namespace nv
