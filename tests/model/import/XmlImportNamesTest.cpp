// How a MusicXML part list names the parts: the part's name is what the
// project tree shows and the first system's label; the abbreviation labels
// the later systems; display forms replace the printed text, line by line.
#include <gtest/gtest.h>

#include "model/import/XmlImportTestSupport.h"

namespace nv::test {
namespace {

// The bit in a label's Flags() that marks the later systems' label; a label without it is the
// first system's.
constexpr uint8_t kShortLabel = 0x01;

// Wraps the given score-part markup in the smallest score these tests need: one part with one
// measure holding a rest. The body refers to P1, so ScoreParts has to declare a score-part with
// that id.
std::string PartList(const std::string &ScoreParts)
{
  return "<?xml version=\"1.0\"?><score-partwise><part-list>" + ScoreParts +
         "</part-list><part id=\"P1\"><measure number=\"1\"><note><rest/><duration>4</duration>"
         "</note></measure></part></score-partwise>";
}

// The text of a part's two labels, one entry per printed line. An empty vector means that no such
// label was found.
struct TLabels
{
  std::vector<std::string> Full;
  std::vector<std::string> Short;
};

// Copies the label's lines into a standard vector, which EXPECT_EQ can compare whole and print on
// failure.
std::vector<std::string> LinesOf(const TNvLyric &Label)
{
  std::vector<std::string> Lines;
  for (int I = 0; I < Label.Lines().Count(); ++I)
    Lines.push_back(Label.Lines().Strings(I));
  return Lines;
}

// Reads both labels from the first measure of the first part: the later systems' label is stored
// there too, told apart only by its flag.
TLabels LabelsOf(TNvScore &Score)
{
  TLabels Labels;
  for (const TNvLyric *Label : ItemsOf<TNvLyric>(MeasureOf(Score, 0, 0), itPartLabel)) {
    EXPECT_TRUE(Labels.Full.empty() || !(Label->Flags() & kShortLabel)) << "one label each";
    (Label->Flags() & kShortLabel ? Labels.Short : Labels.Full) = LinesOf(*Label);
  }
  return Labels;
}

using TLines = std::vector<std::string>;

TEST(XmlImportNames, PartNamesAbbreviationsAndDisplayForms)
{
  // Name is a single line even where Full has several: the display text "Clarinet\nin B" plus a
  // flat gives the lines "Clarinet" and "in B♭", but the name "Clarinet in B♭". The name and the
  // labels are also independent: the Oboe case takes its name from the instrument yet expects no
  // label, and print-object="no" removes both labels while the display text still names the part.
  struct TCase
  {
    const char *What;
    std::string ScorePart;
    std::string Name;
    TLines Full, Short;
  } Cases[] = {
      {"the part's name, not its instrument's",
       "<part-name>Piccolo</part-name><score-instrument id=\"I1\"><instrument-name>Picc. (V2k)"
       "</instrument-name></score-instrument>",
       "Piccolo",
       {"Piccolo"},
       {}},
      {"an instrument names a part without a name",
       "<part-name></part-name><score-instrument id=\"I1\"><instrument-name>Oboe"
       "</instrument-name></score-instrument>",
       "Oboe",
       {},
       {}},
      {"the abbreviation labels the later systems",
       "<part-name>Flute</part-name><part-abbreviation>Fl.</part-abbreviation>",
       "Flute",
       {"Flute"},
       {"Fl."}},
      {"display forms break lines and show accidentals",
       "<part-name>Clarinet</part-name><part-name-display><display-text>Clarinet\nin B"
       "</display-text><accidental-text>flat</accidental-text></part-name-display>"
       "<part-abbreviation>Cl.</part-abbreviation><part-abbreviation-display><display-text>"
       "Cl. B</display-text><accidental-text>flat</accidental-text>"
       "</part-abbreviation-display>",
       "Clarinet in B\xE2\x99\xAD",
       {"Clarinet", "in B\xE2\x99\xAD"},
       {"Cl. B\xE2\x99\xAD"}},
      {"display texts run on",
       "<part-name>Music</part-name><part-name-display><display-text>Player </display-text>"
       "<display-text>One</display-text></part-name-display>",
       "Player One",
       {"Player One"},
       {}},
      {"a name the file does not print keeps naming the part",
       "<part-name print-object=\"no\">Hidden</part-name><part-abbreviation print-object=\"no\">"
       "H.</part-abbreviation><part-name-display><display-text>Shown?</display-text>"
       "</part-name-display>",
       "Shown?",
       {},
       {}},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Each case imports into a new score, so no labels or parts carry over from the case before.
    TNvScore Score;
    ImportText(Score, PartList("<score-part id=\"P1\">" + Case.ScorePart + "</score-part>"));
    EXPECT_EQ(Score.GetPiece(0)->GetPart(0)->Name(), Case.Name);
    const TLabels Labels = LabelsOf(Score);
    EXPECT_EQ(Labels.Full, Case.Full);
    EXPECT_EQ(Labels.Short, Case.Short);
  }
}

// Line breaks inside other texts still run on, as before.
TEST(XmlImportNames, OnlyDisplayTextsKeepTheirLineBreaks)
{
  TNvScore Score;
  ImportText(Score, PartList("<score-part id=\"P1\"><part-name>Two\nwords</part-name>"
                             "</score-part>"));
  // The break is dropped without a space in its place, so "Two\nwords" becomes the one line
  // "Twowords", where a display text would give two lines.
  EXPECT_EQ(LabelsOf(Score).Full, TLines{"Twowords"});
}

// A named group's parts that are only numbered carry the group's name
// before their numbers, the short labels its abbreviation; a part with a
// name of its own keeps it.
TEST(XmlImportNames, NamedGroupsNameTheirNumberedParts)
{
  // Numbers may be digits, a list such as "1, 2" or Roman numerals such as "II"; "Oboe 2" contains
  // a word and so stays without "Woodwinds".
  struct TCase
  {
    std::string Group, ScorePart;
    // Short needs a group abbreviation here: "F Hn." with part "1" gives "F Hn. 1" although the
    // part has no abbreviation itself, while the Flute group, having none, gives no short label.
    TLines Full, Short;
    std::string Name; // in the project tree
  } Cases[] = {
      {"<group-name>Horn in F</group-name><group-abbreviation>F Hn.</group-abbreviation>",
       "<part-name>1</part-name>", {"Horn in F 1"}, {"F Hn. 1"}, "Horn in F 1"},
      {"<group-name>Flute</group-name>",
       "<part-name>1, 2</part-name><part-name-display><display-text>1\n2</display-text>"
       "</part-name-display>",
       {"Flute 1, 2"}, {}, "Flute 1, 2"},
      {"<group-name>Violin</group-name><group-abbreviation>Vln.</group-abbreviation>",
       "<part-name>II</part-name><part-abbreviation>II</part-abbreviation>", {"Violin II"},
       {"Vln. II"}, "Violin II"},
      {"<group-name>Woodwinds</group-name>", "<part-name>Oboe 2</part-name>", {"Oboe 2"}, {},
       "Oboe 2"},
      {"", "<part-name>1</part-name>", {"1"}, {}, "1"},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.ScorePart);
    TNvScore Score;
    // The start and stop elements share number 1 and enclose the part. The symbol is written in
    // every case, so the last one still has a group, only without a name, and its part stays "1".
    ImportText(Score, PartList("<part-group number=\"1\" type=\"start\">" + Case.Group +
                               "<group-symbol>square</group-symbol></part-group>"
                               "<score-part id=\"P1\">" +
                               Case.ScorePart +
                               "</score-part><part-group number=\"1\" type=\"stop\"/>"));
    const TLabels Labels = LabelsOf(Score);
    EXPECT_EQ(Labels.Full, Case.Full);
    EXPECT_EQ(Labels.Short, Case.Short);
    EXPECT_EQ(Score.GetPiece(0)->GetPart(0)->Name(), Case.Name);
  }
}

} // namespace
} // namespace nv::test
