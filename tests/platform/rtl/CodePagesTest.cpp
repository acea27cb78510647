// Code page and UTF-16 conversions, with the bytes that have no character.
#include <gtest/gtest.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

#include <tuple>

namespace nv {
namespace {

const std::string kFFFD = "\xEF\xBF\xBD";

TEST(CodePages, DecodesWindowsCodePages)
{
  struct Case
  {
    unsigned codePage;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {1252, "Caf\xE9 \x80 \x93x\x94", "Café € “x”"},
      {1252, "\xDF\xFC\xD6", "ßüÖ"},
      {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
      {1251, "\xB2\xBF\xAA", "ІїЄ"},
      {1250, "\xB9\xE6\xB3\x9C\xBF", "ąćłśż"},
      {1250, "\x8A\x8E", "ŠŽ"},
      {866, "\x8F\xE0\xA8", "При"},
      {65001, "\xC3\xA9", "é"},
      {1252, "", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CodePageToUtf8(c.bytes, c.codePage), c.utf8) << c.codePage << " " << c.utf8;
  EXPECT_EQ(CodePageToUtf8("plain"), "plain"); // 1252 by default
}

TEST(CodePages, UndefinedBytesBecomeReplacementCharacters)
{
  // 0x81 and 0x9D have no character in 1252, 0x98 none in 1251.
  EXPECT_EQ(CodePageToUtf8("a\x81"
                           "b\x9D",
                           1252),
            "a" + kFFFD + "b" + kFFFD);
  EXPECT_EQ(CodePageToUtf8("\x98\xC0", 1251), kFFFD + "А");
  // A broken UTF-8 "code page": each bad byte replaced, the rest kept.
  EXPECT_EQ(CodePageToUtf8("x\xC3"
                           "y\xE2\x82",
                           65001),
            "x" + kFFFD + "y" + kFFFD + kFFFD);
  // Multi-byte code pages: a truncated trail byte at the end.
  EXPECT_EQ(CodePageToUtf8("\x82\xA0\x82", 932), "あ" + kFFFD);
}

TEST(CodePages, EncodesBackForTestWriters)
{
  EXPECT_EQ(Utf8ToCodePage("Café €"), "Caf\xE9 \x80");
  EXPECT_EQ(Utf8ToCodePage("Привет", 1251), "\xCF\xF0\xE8\xE2\xE5\xF2");
  EXPECT_EQ(Utf8ToCodePage("ąćł", 1250), "\xB9\xE6\xB3");
  // Characters the code page lacks and malformed UTF-8 give "?".
  EXPECT_EQ(Utf8ToCodePage("a\xE2\x98\x83z\xFF", 1252), "a?z?");
  EXPECT_EQ(Utf8ToCodePage("Ж", 1252), "?");
}

TEST(CodePages, UnknownCodePageIsAConvertError)
{
  EXPECT_THROW(CodePageToUtf8("x", 12345), EConvertError);
  EXPECT_THROW(Utf8ToCodePage("x", 12345), EConvertError);
}

TEST(Utf16, RoundTripsWithSurrogatePairs)
{
  const std::string text = "A é € 𝄞 😀";
  const std::u16string units = Utf8ToUtf16(text);
  EXPECT_EQ(units, u"A é € 𝄞 😀");
  EXPECT_EQ(units.size(), 11u); // two pairs
  EXPECT_EQ(Utf16ToUtf8(units), text);

  const std::vector<uint8_t> bytes = Utf8ToUtf16LE("A𝄞");
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x41, 0x00, 0x34, 0xD8, 0x1E, 0xDD}));
  EXPECT_EQ(Utf16LEToUtf8(bytes), "A𝄞");
}

TEST(Utf16, UnpairedSurrogatesAndOddBytesBecomeReplacementCharacters)
{
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', char16_t(0xD834)}), "a" + kFFFD);
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDD1E), u'b'}), kFFFD + "b");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xD834), char16_t(0xD834), char16_t(0xDD1E)}),
            kFFFD + "𝄞");
  EXPECT_EQ(Utf16LEToUtf8(std::vector<uint8_t>{0x41, 0x00, 0x42}), "A" + kFFFD);

  // Malformed UTF-8 (overlong, encoded surrogate, truncated) on the way in.
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80z"), u"\uFFFD\uFFFD\uFFFDz");
  EXPECT_EQ(Utf8ToUtf16("ok\xF0\x9D"), u"ok\uFFFD\uFFFD");
}

TEST(CodePages, Utf8ValidityAndCodePoints)
{
  struct TCase
  {
    std::string Text;
    bool Valid;
  };
  const TCase Cases[] = {{"", true},
                         {"plain", true},
                         {"Gr\xC3\xBC\xC3\x9F"
                          "e",
                          true},
                         {"\xF0\x9F\x8E\xB5", true},
                         {"Gr\xFC\xDF"
                          "e",
                          false},
                         {"\xC3", false},
                         {"\xC0\xAF", false},      // overlong "/"
                         {"\xED\xA0\x80", false}}; // a surrogate
  for (const TCase &C : Cases)
    EXPECT_EQ(IsValidUtf8(C.Text), C.Valid) << C.Text;
  const std::string Text = "a\xE2\x82\xAC\xFF";
  size_t I = 0;
  bool Valid = false;
  EXPECT_EQ(NextUtf8Char(Text, I, Valid), U'a');
  EXPECT_TRUE(Valid);
  EXPECT_EQ(NextUtf8Char(Text, I, Valid), U'\u20AC');
  EXPECT_EQ(I, 4u);
  EXPECT_EQ(NextUtf8Char(Text, I, Valid), U'\uFFFD');
  EXPECT_FALSE(Valid);
  EXPECT_EQ(I, 5u);
}

TEST(CodePages, Utf8CharLengthStepsOverWholeCharacters)
{
  // The text, where to step from, the step.
  const std::tuple<std::string, size_t, size_t> Cases[] = {
      {"a\xC3\xA9z", 0, 1},
      {"a\xC3\xA9z", 1, 2},
      {"\xE2\x82\xAC", 0, 3},
      {"\xF0\x9F\x8E\xB5!", 0, 4},
      {"\xE2\x82", 0, 2},         // cut short by the end
      {"\xC3\xA9\xA9\xA9x", 0, 4}, // stray continuation bytes go with their lead
      {"\xA9\xA9x", 0, 2},         // and without one, with the first of them
      {"\xFFz", 0, 1},
      {"abc", 3, 0}, // at the end
      {"abc", 9, 0},
      {"", 0, 0},
  };
  for (const auto &[Text, At, Length] : Cases)
    EXPECT_EQ(Utf8CharLength(Text, At), Length) << Text << " at " << At;
}

} // namespace
} // namespace nv
