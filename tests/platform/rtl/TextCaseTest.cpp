// Comparing without ASCII case: only A-Z fold, every other byte stays.
#include <gtest/gtest.h>

#include "platform/rtl/TextCase.h"

namespace nv {
namespace {

TEST(TextCase, LowerCaseFoldsAsciiLettersOnly)
{
  EXPECT_EQ(LowerCase("Teacher/INTRO.Xml"), "teacher/intro.xml");
  EXPECT_EQ(LowerCase("\xC3\x89t\xC3\xA9 [@]"), "\xC3\x89t\xC3\xA9 [@]");
  EXPECT_EQ(LowerCase(""), "");
}

TEST(TextCase, PrefixesAndPartsWithoutCase)
{
  struct TCase
  {
    std::string_view Text;
    std::string_view Part;
    bool Starts;
    bool Contains;
  };
  const TCase Cases[] = {
      {"HTTPS://host", "https://", true, true},
      {"chm://x", "CHM://", true, true},
      {"http", "http://", false, false}, // shorter than the prefix
      {"Show MODAL window", "modal", false, true},
      {"no stop here", "Stop", false, true},
      {"nonstop", "stops", false, false},
      {"\xC3\x89T\xC3\x89", "\xC3\xA9", false, false}, // not an ASCII letter: no folding
      {"[x]", "{x}", false, false},                    // the case bit alone is no case
      {"anything", "", true, true},
      {"", "", true, true},
      {"", "a", false, false},
  };
  for (const TCase &C : Cases) {
    EXPECT_EQ(StartsText(C.Part, C.Text), C.Starts) << C.Text << " / " << C.Part;
    EXPECT_EQ(ContainsText(C.Text, C.Part), C.Contains) << C.Text << " / " << C.Part;
  }
}

} // namespace
} // namespace nv
