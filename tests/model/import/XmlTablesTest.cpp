// The MusicXML vocabulary: element codes in their binding order, note types,
// chord kinds, clef signs and steps, each looked up trimmed and without case.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

#include "model/import/NvXmlTables.h"

namespace nv {
namespace {

struct TLookupCase
{
  const char *Text;
  int Expected;
};

void ExpectLookups(int (*Lookup)(std::string_view), std::span<const TLookupCase> Cases)
{
  for (const TLookupCase &Case : Cases)
    EXPECT_EQ(Lookup(Case.Text), Case.Expected) << '"' << Case.Text << '"';
}

TEST(XmlTables, ElementCodesFollowTheBindingOrder)
{
  const TLookupCase Cases[] = {
      {"work", 1},
      {"identification", 2},
      {"part", 4},
      {"id", 11},
      {"measure", 12},
      {"attributes", 22},
      {"note", 34},
      {"rest", 35},
      {"chord", 47},
      {"portamento", 57},
      {"fff", 64},
      {"f", 66},
      {"p", 68},
      {"words", 83},
      {"harmony", 104},
      {"default-y", 118},
      {"top-system-distance", 136},
      {"esf", 140},
      {"sfz", 142},
      {"score-partwise", 151},
      {"name", 165},
      {"xml:lang", 172},
      {"cue", 198},
      {"show-number", 204},
      {"unpitched", 205},
      {"diatonic", 254},
      // Trimmed, without case.
      {" Measure ", 12},
      {"\r\n\tNOTE  ", 34},
      {"Score-Partwise", 151},
      // Not in the table.
      {"", 0},
      {"  ", 0},
      {"notes", 0},
      {"not", 0},
      {"note-x", 0},
      {"score-timewise", 0},
      {"trill", 0},
      {"me asure", 0},
  };
  ExpectLookups(XmlElementCode, Cases);

  EXPECT_EQ(xeMeasure, 12);
  EXPECT_EQ(xeNote, 34);
  EXPECT_EQ(xeScorePartwise, 151);
  EXPECT_EQ(xeXmlLang, 172);
  EXPECT_EQ(xeShowNumber, 204);
  EXPECT_EQ(xeHarmonic, 255);
  EXPECT_EQ(xeHandbell, 322);
}

// Every code answers its own name, and no name is listed twice (a second
// entry would never be found).
TEST(XmlTables, EveryElementNameMapsBackToItsCode)
{
  std::set<std::string> Names;
  for (int Code = 1; Code <= kXmlElementCount; ++Code) {
    const std::string_view Name = XmlElementName(Code);
    ASSERT_FALSE(Name.empty()) << Code;
    EXPECT_EQ(XmlElementCode(Name), Code) << Name;
    Names.emplace(Name);
  }
  EXPECT_EQ(Names.size(), static_cast<size_t>(kXmlElementCount));
  EXPECT_EQ(XmlElementName(0), "");
  EXPECT_EQ(XmlElementName(kXmlElementCount + 1), "");
  EXPECT_EQ(XmlElementName(-1), "");
}

TEST(XmlTables, NoteTypeValues)
{
  const TLookupCase Cases[] = {
      {"whole", 512},
      {"half", 256},
      {"quarter", 128},
      {"eighth", 64},
      {"16th", 32},
      {"32nd", 16},
      {"64th", 8},
      {"QUARTER", 128},
      {" half\n", 256},
      // Listed without a value, or not listed at all.
      {"128th", 64},
      {"256th", 64},
      {"breve", 64},
      {"long", 64},
      {"", 64},
  };
  ExpectLookups(XmlNoteTypeValue, Cases);
  EXPECT_EQ(XmlNoteTypeValue("128th", 0), 0);
  EXPECT_EQ(XmlNoteTypeValue("16th", 0), 32);
}

TEST(XmlTables, ChordKindIndexes)
{
  const TLookupCase Cases[] = {
      {"major", 0},
      {"minor", 1},
      {"augmented", 2},
      {"diminished", 3},
      {"dominant", 4},
      {"major-seventh", 5},
      {"minor-seventh", 6},
      {"diminished-seventh", 7},
      {"half-diminished", 8},
      {"major-minor", 9},
      {"major-sixth", 10},
      {"minor-sixth", 11},
      {"dominant-ninth", 12},
      {"major-ninth", 13},
      {"minor-ninth", 14},
      {"dominant-11th", 15},
      {"major-11th", 16},
      {"minor-11th", 17},
      {"dominant-13th", 18},
      {"major-13th", 19},
      {"minor-13th", 20},
      {" Dominant-Ninth ", 12},
      // Unknown kinds count as minor.
      {"suspended-fourth", 1},
      {"power", 1},
      {"none", 1},
      {"", 1},
  };
  ExpectLookups(XmlChordKind, Cases);
}

TEST(XmlTables, ClefKindsAndSteps)
{
  const TLookupCase Clefs[] = {
      {"G", 1},   {"F", 2},    {"C", 3},           {"TAB", 13}, {"Percussion", 14}, {"g", 1},
      {" f ", 2}, {"tab", 13}, {"PERCUSSION", 14}, {"none", 1}, {"jianpu", 1},      {"", 1},
  };
  ExpectLookups(XmlClefKind, Clefs);

  const TLookupCase Steps[] = {
      {"C", 0}, {"D", 1},    {"E", 2}, {"F", 3}, {"G", 4}, {"A", 5},  {"B", 6},
      {"c", 0}, {" a\n", 5}, {"b", 6}, {"H", 0}, {"h", 0}, {"CD", 0}, {"", 0},
  };
  ExpectLookups(XmlStep, Steps);
}

// The text faces have no music signs: names and words spell them out.
TEST(XmlTables, MusicSignsInTexts)
{
  const std::pair<const char *, const char *> Cases[] = {
      {"Clarinet in B\xE2\x99\xAD", "Clarinet in Bb"},
      {"F\xE2\x99\xAF minor", "F# minor"},
      {"A\xE2\x99\xAE", "A"},
      {"caf\xC3\xA9 \xE2\x99", "caf\xC3\xA9 \xE2\x99"}, // other UTF-8 and a cut sign stay
      {"", ""},
  };
  for (const auto &[In, Out] : Cases)
    EXPECT_EQ(WithoutMusicSigns(In), Out) << In;
}

} // namespace
} // namespace nv
