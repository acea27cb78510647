/*
 * Checks the helpers that cut text at a separator, read integers with a fallback and format
 * milliseconds as a clock time. The cutting helpers shorten the caller's string in place, so each
 * call goes on from what the last one left. Three tests run tables of cases; the token test
 * carries one string through successive cuts.
 */
#include <gtest/gtest.h>

#include "components/text/Routins.h"

#include <string>
#include <vector>

namespace nv {
namespace {

// A "Bounds" value read as the forms read it: three cuts, then the rest.
std::vector<int> ReadBounds(std::string Text, int Default)
{
  std::vector<int> Fields;
  for (int I = 0; I < 3; ++I)
    Fields.push_back(CutIntToken(",", Text, Default));
  // For "10,20" the first cut leaves "20" and the next two find no comma, so 20 lands in the last
  // field. For "1,2,3,4,5" the rest is "4,5", no integer, hence -1.
  Fields.push_back(StrToIntDefault(Text, Default));
  return Fields;
}

TEST(Routins, BoundsValuesFieldByField)
{
  const struct
  {
    const char *Text;
    std::vector<int> Fields;
  } Cases[] = {
      {"10,20,300,400", {10, 20, 300, 400}}, {"10,,300,400", {10, -1, 300, 400}},
      {"10,20", {10, -1, -1, 20}}, // the later cuts find no comma and take nothing
      {" -5 , +7,x,12 ", {-5, 7, -1, 12}},   {"", {-1, -1, -1, -1}},
      {"1,2,3,4,5", {1, 2, 3, -1}},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(ReadBounds(C.Text, -1), C.Fields) << C.Text;
}

TEST(Routins, IntegersWithBlanksAndASign)
{
  // No valid row has the value 9, so the fallback can't pass for a parsed number.
  const struct
  {
    const char *Text;
    int Value;
  } Cases[] = {{"42", 42},
               {"  42  ", 42},
               {"-42", -42},
               {"+42", 42},
               {"2147483647", 2147483647},
               {"-2147483648", -2147483647 - 1},
               {"2147483648", 9},
               {"4 2", 9},
               {"+-4", 9},
               {"-", 9},
               {"+", 9},
               {"0x10", 9},
               {"$10", 9},
               {"", 9},
               {"   ", 9},
               {"1.5", 9},
               {"\t42", 9}};
  for (const auto &C : Cases)
    EXPECT_EQ(StrToIntDefault(C.Text, 9), C.Value) << '"' << C.Text << '"';
}

TEST(Routins, TokensCutAtTheFirstSeparator)
{
  std::string Text = "12.03.2024,/home/me/a,b.sfd", Part;
  CutToken(",", Text, "none", Part);
  EXPECT_EQ(Part, "12.03.2024");
  EXPECT_EQ(Text, "/home/me/a,b.sfd");
  CutToken("::", Text, "none", Part);
  EXPECT_EQ(Part, "none");
  EXPECT_EQ(Text, "/home/me/a,b.sfd") << "no separator: the text stays";
  CutToken(",", Text, "none", Part);
  EXPECT_EQ(Part, "/home/me/a");
  EXPECT_EQ(Text, "b.sfd");

  Text = "7::8";
  EXPECT_EQ(CutIntToken("::", Text, 0), 7);
  EXPECT_EQ(Text, "8");
  // An empty separator cuts nothing: the default comes back although "8" would parse.
  EXPECT_EQ(CutIntToken("", Text, 5), 5);
  EXPECT_EQ(Text, "8");
}

TEST(Routins, PlayTimes)
{
  // Part seconds are dropped, hours run on past 24 and may take three digits, and negative times
  // show as zero.
  const struct
  {
    long long Milliseconds;
    const char *Text;
  } Cases[] = {{0, "00:00:00"},        {999, "00:00:00"},        {1000, "00:00:01"},
               {61000, "00:01:01"},    {3599999, "00:59:59"},    {3600000, "01:00:00"},
               {86400000, "24:00:00"}, {360000000, "100:00:00"}, {-5000, "00:00:00"}};
  for (const auto &C : Cases)
    EXPECT_EQ(MillisecondsToTime(C.Milliseconds), C.Text) << C.Milliseconds;
}

} // namespace
} // namespace nv
