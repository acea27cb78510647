// Captions cut with ".." to the room they have (window captions, tabs).
#include <gtest/gtest.h>

#include "components/text/TextFit.h"

#include <algorithm>
#include <string>

namespace nv {
namespace {

TEST(TextFit, CutsBeforeTheFirstCharacterThatOverflows)
{
  // Every character 5 pixels, ".." 6.
  const TTextMeasure Measure = [](const std::string &T) {
    return T == ".." ? 6 : int(T.size()) * 5;
  };
  struct Case
  {
    std::string Text;
    int Width;
    std::string Expected;
  } Cases[] = {
      {"Score", 25, "Score"}, // fits exactly
      {"Score", 24, "Sco.."}, // 6 + 5 + 5 + 5 = 21, a fourth character would make 26
      {"Score", 20, "Sc.."},
      {"Score", 5, ".."}, // less than ".." itself
      {"", 0, ""},
      {"\xC3\xA9t\xC3\xA9", 16, "\xC3\xA9.."}, // a character is cut whole, never a byte of it
  };
  for (const Case &C : Cases)
    EXPECT_EQ(CutWithDots(C.Text, C.Width, Measure), C.Expected) << C.Text << " " << C.Width;
}

TEST(TextFit, CountsCharactersNotBytes)
{
  const TTextMeasure SixEach = [](const std::string &Text) { return 6 * int(Text.size()); };
  struct Case
  {
    std::string Text;
    int Width;
    std::string Fitted;
  };
  const Case Cases[] = {
      {"Instruments", 28, "In.."}, // 12 for "..", then 6 a character up to 28
      {"Instruments", 66, "Instruments"},
      {"Instruments", 5, ".."},
      {"", 0, ""},
      {"Größe", 29, "Gr.."}, // characters, not bytes
  };
  const TTextMeasure PerCharacter = [](const std::string &Text) {
    return 6 *
           int(std::count_if(Text.begin(), Text.end(), [](char C) { return (C & 0xC0) != 0x80; }));
  };
  for (const Case &C : Cases)
    EXPECT_EQ(CutWithDots(C.Text, C.Width, PerCharacter), C.Fitted) << C.Text << " in " << C.Width;
  EXPECT_EQ(CutWithDots("Instruments", 28, SixEach), "In..");
}

TEST(TextFit, ATextWhoseCharactersFitOneByOneStaysWhole)
{
  // The whole text is wider than its characters one by one (as a canvas
  // that spaces whole words measures): nothing is cut, nor dots added.
  const TTextMeasure Spaced = [](const std::string &T) {
    return T == ".." ? 2 : T.size() == 1 ? 1 : int(T.size()) * 3;
  };
  EXPECT_EQ(CutWithDots("abcd", 8, Spaced), "abcd");
  EXPECT_EQ(CutWithDots("abcd", 5, Spaced), "abc..");
}

} // namespace
} // namespace nv
