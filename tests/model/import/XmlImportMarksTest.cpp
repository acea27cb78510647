// What MusicXML prints that the notation has no kind of its own for is drawn
// in its closest form: note heads of every shape as heads of the music font
// (open or black as the file fills them), rehearsal marks with their own
// texts, barline styles in the column's pen, slashed grace notes, and the
// common-time symbol of 2/2 as the alla breve.
#include <gtest/gtest.h>

#include <tuple>

#include "model/import/XmlImportTestSupport.h"
#include "model/items/NvMarkGlyphs.h"

namespace nv::test {
namespace {

constexpr int kFirstKitHead = 5;

std::string HeadNote(const std::string &Type, const std::string &Head, int Duration = 1)
{
  return Note("C", 5, Duration, Type, "<notehead" + Head + "</notehead>");
}

// The glyph a note's head is drawn with: its kit's, or 0 for the
// notation's own heads.
int HeadGlyphOf(TNvScore &Score, const TNvNote &Note)
{
  if (Note.HeadKind() < kFirstKitHead)
    return 0;
  const size_t Kit = Note.HeadKind() - kFirstKitHead;
  EXPECT_LT(Kit, Score.PercussionKits().size());
  return Kit < Score.PercussionKits().size() ? Score.PercussionKits()[Kit].HeadGlyph() : -1;
}

TEST(XmlImportMarks, NoteHeadsOfEveryShape)
{
  struct TCase
  {
    const char *Type;
    const char *Head; // attributes and text of the notehead element
    int Kind;         // the notation's own kind, or -1 for a music-font head
    int Glyph;        // of a music-font head
  } Cases[] = {
      {"quarter", ">slash", 4, 0},
      {"quarter", ">diamond", 3, 0},
      {"quarter", ">normal", 0, 0},
      {"half", ">so", 0, 0},
      {"quarter", " filled=\"no\">normal", -1, 52},
      {"half", " filled=\"yes\">normal", -1, 53},
      {"quarter", ">triangle", -1, 184},
      {"half", ">triangle", -1, 185},
      {"whole", ">triangle", -1, 186},
      {"quarter", " filled=\"no\">triangle", -1, 185},
      {"half", " filled=\"yes\">inverted triangle", -1, 187},
      {"quarter", ">square", -1, 190},
      {"quarter", ">x", -1, 211},
      {"whole", ">cross", -1, 196},
      {"half", ">circle-x", -1, 198},
      {"quarter", ">slashed", -1, 200},
      {"quarter", ">back slashed", -1, 203},
      {"whole", ">arrow down", -1, 212},
      {"quarter", ">cluster", -1, 213},
      {"quarter", ">do", -1, 215},
      {"half", ">ti", -1, 227},
      {"quarter", ">none", -1, ' '},
      {"quarter", ">a shape of its own", 0, 0},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(std::string(Case.Type) + Case.Head);
    TNvScore Score;
    const std::string Type = Case.Type;
    const int Duration = Type == "whole" ? 4 : Type == "half" ? 2 : 1;
    ImportText(Score, OnePart(Measure(HeadNote(Type, Case.Head, Duration))));
    const auto Notes = NotesOf(MeasureOf(Score, 0, 0));
    ASSERT_EQ(Notes.size(), 1u);
    if (Case.Kind >= 0) {
      EXPECT_EQ(Notes[0]->HeadKind(), Case.Kind);
    } else {
      EXPECT_GE(Notes[0]->HeadKind(), kFirstKitHead);
      EXPECT_EQ(HeadGlyphOf(Score, *Notes[0]), Case.Glyph);
    }
  }
}

// One kit serves every note of a shape and fill; each other glyph takes a
// kit of its own, drawn in the score's music font.
TEST(XmlImportMarks, HeadsShareTheirKits)
{
  TNvScore Score;
  ImportText(Score,
             OnePart(Measure(HeadNote("quarter", ">triangle") + HeadNote("quarter", ">triangle") +
                             HeadNote("half", ">triangle", 2))));
  const auto Notes = NotesOf(MeasureOf(Score, 0, 0));
  ASSERT_EQ(Notes.size(), 3u);
  EXPECT_EQ(Notes[0]->HeadKind(), Notes[1]->HeadKind());
  EXPECT_NE(Notes[0]->HeadKind(), Notes[2]->HeadKind());
  ASSERT_EQ(Score.PercussionKits().size(), 2u);
  for (const TNvPercussionKit &Kit : Score.PercussionKits()) {
    EXPECT_EQ(Kit.HeadSize(), 100);
    EXPECT_EQ(Kit.FontFace, Score.MusicFonts().Strings(0));
  }
}

// A rehearsal mark of letters or digits is the column's, numbered as the
// file says; any other text, and a second mark in the measure, stands as
// bold words over the staff.
TEST(XmlImportMarks, RehearsalMarksKeepTheirTexts)
{
  const auto Direction = [](const std::string &Text, const std::string &Attributes = "") {
    return "<direction placement=\"above\"><direction-type><rehearsal" + Attributes + ">" +
           Text + "</rehearsal></direction-type></direction>";
  };
  TNvScore Score;
  ImportText(Score, OnePart(Measure(Direction("C") + Note("C", 5, 2, "half") + Direction("Test") +
                                    Note("C", 5, 2, "half")) +
                            "<measure number=\"2\">" + Direction("AA") + Note("C", 5, 4, "whole") +
                            "</measure>" + "<measure number=\"3\">" +
                            Direction("Coda 2", " enclosure=\"circle\"") +
                            Note("C", 5, 4, "whole") + "</measure>"));
  TNvPiece &Piece = *Score.GetPiece(0);
  const auto First = ItemsOf<TNvMark>(*Piece.GetColumn(0), itRehearsal);
  ASSERT_EQ(First.size(), 1u);
  EXPECT_EQ(First[0]->Value(), 3) << "C is the third";
  const auto Second = ItemsOf<TNvMark>(*Piece.GetColumn(1), itRehearsal);
  ASSERT_EQ(Second.size(), 1u);
  EXPECT_EQ(Second[0]->Value(), 27) << "AA follows Z";
  EXPECT_TRUE(ItemsOf(*Piece.GetColumn(2), itRehearsal).empty());
  // In a rectangle unless the file names another frame.
  const std::tuple<int, const char *, int> Texts[] = {{0, "Test", 1}, {2, "Coda 2", 3}};
  for (const auto &[Measure, Text, Frame] : Texts) {
    SCOPED_TRACE(Text);
    const auto Words = ItemsOf<TNvLyric>(MeasureOf(Score, 0, Measure), itWords);
    ASSERT_EQ(Words.size(), 1u);
    EXPECT_EQ(Words[0]->Lines().Strings(0), Text);
    EXPECT_EQ(Words[0]->Frame(), Frame);
    EXPECT_EQ(Words[0]->FontStyle() & 1, 1) << "bold";
    EXPECT_LT(Words[0]->YOffset(), 0) << "over the staff";
  }
}

// The barline styles that the column's pen draws: dotted, dashed, heavy and
// none, with no mark of their own (the column's end barline draws the
// line); tick and short are barlines of their own kind over a pen that
// draws nothing. A left barline ends the column before.
TEST(XmlImportMarks, BarlineStylesOfTheColumnsPen)
{
  struct TCase
  {
    const char *Style;
    const char *Location;
    int Column; // whose pen draws the style, -1 for none
    int Width, Pen;
    int Kind; // of the barline mark, -1 for none
  } Cases[] = {
      {"dotted", "right", 0, 1, 2, -1},
      {"dashed", "right", 0, 1, 1, -1},
      {"heavy", "right", 0, 3, 0, -1},
      {"none", "right", 0, 1, 5, -1},
      {"dotted", "left", 0, 1, 2, -1},
      {"tick", "right", 0, 1, 5, TNvMark::kTickBarline},
      {"short", "left", 0, 1, 5, TNvMark::kShortBarline},
      {"regular", "right", -1, 0, 0, -1},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(std::string(Case.Style) + " " + Case.Location);
    TNvScore Score;
    const std::string Bar = std::string("<barline location=\"") + Case.Location + "\"><bar-style>" +
                            Case.Style + "</bar-style></barline>";
    const bool Left = std::string(Case.Location) == "left";
    ImportText(Score, OnePart(Measure(Note("C", 5, 4, "whole") + (Left ? "" : Bar)) +
                              "<measure number=\"2\">" + (Left ? Bar : "") +
                              Note("C", 5, 4, "whole") + "</measure>"));
    TNvPiece &Piece = *Score.GetPiece(0);
    for (int C = 0; C < 2; ++C) {
      const auto Bars = ItemsOf<TNvMark>(*Piece.GetColumn(C), itBarline);
      const bool Own = C == Case.Column;
      EXPECT_EQ(Piece.GetColumn(C)->BarlineWidth(), Own ? Case.Width : 0) << C;
      EXPECT_EQ(Piece.GetColumn(C)->BarlinePenStyle(), Own ? Case.Pen : 0) << C;
      if (!Own || Case.Kind < 0) {
        EXPECT_TRUE(Bars.empty()) << C;
        continue;
      }
      ASSERT_EQ(Bars.size(), 1u);
      EXPECT_EQ(Bars[0]->Start(), 512) << "at the end of the measure";
      EXPECT_EQ(Bars[0]->Kind(), Case.Kind);
    }
  }
}

// Double bars: two light bars, or two heavy ones of their own kind.
TEST(XmlImportMarks, DoubleBarsLightOrHeavy)
{
  for (const auto &[Style, Kind] : {std::pair{"light-light", 0},
                                    std::pair{"heavy-heavy", int{TNvMark::kHeavyDoubleBar}}}) {
    SCOPED_TRACE(Style);
    TNvScore Score;
    ImportText(Score, OnePart(Measure(Note("C", 5, 4, "whole") +
                                      "<barline location=\"right\"><bar-style>" + Style +
                                      "</bar-style></barline>")));
    const auto Bars = ItemsOf<TNvMark>(*Score.GetPiece(0)->GetColumn(0), itDoubleBar);
    ASSERT_EQ(Bars.size(), 1u);
    EXPECT_EQ(Bars[0]->Kind(), Kind);
  }
}

// A slashed grace note makes its group an acciaccatura.
TEST(XmlImportMarks, SlashedGraceNotes)
{
  const auto Grace = [](const std::string &Slash) {
    return "<note><grace" + Slash +
           "/><pitch><step>D</step><octave>5</octave></pitch>"
           "<type>16th</type></note>";
  };
  TNvScore Score;
  ImportText(Score, OnePart(Measure(Grace(" slash=\"yes\"") + Note("C", 5, 2, "half") +
                                    Grace(" slash=\"no\"") + Note("C", 5, 2, "half"))));
  const auto Groups = ItemsOf<TNvVorschlag>(MeasureOf(Score, 0, 0), itVorschlag);
  ASSERT_EQ(Groups.size(), 2u);
  EXPECT_TRUE(Groups[0]->Flags() & TNvVorschlag::gfSlashed);
  EXPECT_FALSE(Groups[1]->Flags() & TNvVorschlag::gfSlashed);
  ASSERT_EQ(Groups[0]->NoteCount(), 1);
  EXPECT_EQ(Groups[0]->GetNote(0)->BeamFlags() >> 4, 1) << "a 16th has two flags";
}

// The accidentals a file writes are shown where the key and the measure
// would show none; courtesy signs stand in parentheses, an editor's in
// brackets, as the file asks.
TEST(XmlImportMarks, WrittenAccidentals)
{
  const auto Pitched = [](const std::string &Step, int Alter, const std::string &Accidental) {
    return "<note><pitch><step>" + Step + "</step>" +
           (Alter ? "<alter>" + std::to_string(Alter) + "</alter>" : std::string()) +
           "<octave>5</octave></pitch><duration>1</duration><type>quarter</type>" + Accidental +
           "</note>";
  };
  struct TCase
  {
    const char *What;
    std::string Notes;
    int Kind;      // of the last note's accidental, -1 none
    int Enclosure; // its bits 2-3
  } Cases[] = {
      {"an explicit natural", Pitched("E", 0, "<accidental>natural</accidental>"), 4, 0},
      {"no element, no sign", Pitched("E", 0, ""), -1, 0},
      {"a repeated sharp as written",
       Pitched("C", 1, "") + Pitched("C", 1, "<accidental>sharp</accidental>"), 2, 0},
      {"a courtesy sharp in parentheses",
       Pitched("C", 1, "") + Pitched("C", 1, "<accidental cautionary=\"yes\">sharp</accidental>"),
       2, 1},
      {"a courtesy that asks for none",
       Pitched("C", 1, "") +
           Pitched("C", 1, "<accidental cautionary=\"yes\" parentheses=\"no\">sharp</accidental>"),
       2, 0},
      {"an editor's sharp in brackets",
       Pitched("C", 1, "") + Pitched("C", 1, "<accidental editorial=\"yes\">sharp</accidental>"), 2,
       2},
      {"a needed sign keeps its own parentheses",
       Pitched("C", 1, "<accidental parentheses=\"yes\">sharp</accidental>"), 2, 1},
      {"the pitch, not the name, gives the sign",
       Pitched("C", 1, "") + Pitched("C", 1, "<accidental>flat</accidental>"), 2, 0},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.What);
    TNvScore Score;
    ImportText(Score, OnePart(Measure(Case.Notes)));
    const auto Notes = NotesOf(MeasureOf(Score, 0, 0));
    ASSERT_FALSE(Notes.empty());
    const auto Signs = AttachedOf(*Notes.back(), itAccidental);
    if (Case.Kind < 0) {
      EXPECT_TRUE(Signs.empty());
      continue;
    }
    ASSERT_EQ(Signs.size(), 1u);
    EXPECT_EQ(Signs[0]->Kind(), Case.Kind);
    EXPECT_EQ((Signs[0]->Flags() >> 2) & 3, Case.Enclosure);
  }
}

// Stress is the accent of its form; the jazz curves are the note's jazz
// signs, right of the head above (doit) and below (falloff), left of it
// above (plop) and below (scoop).
TEST(XmlImportMarks, StressAndJazzArticulations)
{
  const auto Articulated = [](const std::string &Element) {
    return Note("C", 5, 1, "quarter",
                "<notations><articulations><" + Element + "/></articulations></notations>");
  };
  TNvScore Score;
  ImportText(Score,
             OnePart(Measure(Articulated("stress") + Articulated("doit") + Articulated("falloff") +
                             Articulated("plop") + Articulated("scoop"))));
  TNvMeasure &M = MeasureOf(Score, 0, 0);
  const auto Accents = ItemsOf<TNvMark>(M, itAccent);
  ASSERT_EQ(Accents.size(), 1u);
  EXPECT_EQ(Accents[0]->Kind() & ~1, 22);
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 5u);
  const std::pair<int, int> Expected[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}}; // kind, left
  for (size_t I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    const auto Signs = AttachedOf(*Notes[I + 1], itJazzMark1);
    ASSERT_EQ(Signs.size(), 1u);
    EXPECT_EQ(Signs[0]->Kind(), Expected[I].first);
    EXPECT_EQ(Signs[0]->Flags() & 1, Expected[I].second);
  }
}

// The signs without a kind of their own in the notation are drawn in their
// own music-font glyphs as accents of further kinds (soft accent and
// unstress with a form for each side), or as the closest kind that has
// one: vertical and delayed turns as turns, plucking letters as fingerings,
// hammer-on, pull-off and tap as their letters, angled and square fermatas
// as the short and long ones.
TEST(XmlImportMarks, SignsOfTheirOwnForm)
{
  struct TCase
  {
    const char *Parent, *Element; // the element with its attributes and text
    uint8_t Type;
    int Kind;
    bool AtNote = true; // else over the staff
    bool After = false; // right of the head
  } Cases[] = {
      {"articulations", "<soft-accent/>", itAccent, 24},
      {"articulations", "<soft-accent placement=\"below\"/>", itAccent, 25},
      {"articulations", "<unstress/>", itAccent, 26},
      {"articulations", "<breath-mark/>", itAccent, 28, false, true},
      {"articulations", "<caesura/>", itAccent, 29, false, true},
      {"technical", "<thumb-position/>", itAccent, 30},
      {"technical", "<double-tongue/>", itAccent, 31},
      {"technical", "<triple-tongue/>", itAccent, 32},
      {"technical", "<stopped/>", itAccent, 33},
      {"technical", "<snap-pizzicato/>", itAccent, 34},
      {"technical", "<heel/>", itAccent, 35},
      {"technical", "<toe/>", itAccent, 36},
      {"technical", "<open-string/>", itAccent, 37},
      {"technical", "<half-muted/>", itAccent, 38},
      {"technical", "<fingernails/>", itAccent, 39},
      {"technical", "<pluck>a</pluck>", itFingering, 14},
      {"technical", "<hammer-on type=\"start\">H</hammer-on>", itTechniqueLetter, 0, false, true},
      {"technical", "<pull-off type=\"start\">P</pull-off>", itTechniqueLetter, 1, false, true},
      {"technical", "<tap/>", itTechniqueLetter, 2, false},
      {"ornaments", "<schleifer/>", itAccent, 40},
      {"ornaments", "<haydn/>", itAccent, 41},
      {"ornaments", "<shake/>", itMordent, 2},
      {"ornaments", "<vertical-turn/>", itTurn, 3},
      {"ornaments", "<inverted-vertical-turn/>", itTurn, 4},
      {"ornaments", "<delayed-turn/>", itTurn, 0, true, true},
      {"ornaments", "<delayed-inverted-turn/>", itTurn, 1, true, true},
      {"notations", "<fermata>angled</fermata>", itFermata, 5},
      {"notations", "<fermata type=\"inverted\">angled</fermata>", itFermata, 6},
      {"notations", "<fermata type=\"inverted\">square</fermata>", itFermata, 8},
      {"notations", "<fermata type=\"inverted\">curlew</fermata>", itFermata, 1},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Element);
    const std::string Parent = Case.Parent;
    const std::string Child = Parent == "notations"
                                  ? std::string(Case.Element)
                                  : "<" + Parent + ">" + Case.Element + "</" + Parent + ">";
    TNvScore Score;
    ImportText(Score, OnePart(Measure(Note("C", 5, 4, "whole", "<notations>" + Child +
                                                               "</notations>"))));
    const auto Marks = ItemsOf<TNvMark>(MeasureOf(Score, 0, 0), Case.Type);
    ASSERT_EQ(Marks.size(), 1u);
    const TNvMark &Mark = *Marks[0];
    EXPECT_EQ(Mark.Kind(), Case.Kind);
    EXPECT_EQ((Mark.Flags() & 0x10) != 0, Case.AtNote);
    if (Case.Type == itAccent || Case.Type == itFermata || Case.Type == itTurn ||
        Case.Type == itMordent) {
      EXPECT_NE(MarkGlyph(Case.Type, Mark.Kind()), 0) << "a glyph of its own";
    }
    if (Case.After) {
      EXPECT_GT(Mark.XOffset(), 0) << "after the head";
    }
    if (!Case.AtNote) {
      EXPECT_LT(Mark.YOffset(), 0) << "over the staff";
    }
  }
}

// A hammer-on or pull-off shows its letter once, at the note it starts on.
TEST(XmlImportMarks, SlurredTechniquesLetterTheirFirstNote)
{
  const auto Technical = [](const std::string &Element) {
    return Note("C", 5, 1, "quarter", "<notations><technical>" + Element +
                                          "</technical></notations>");
  };
  TNvScore Score;
  ImportText(Score, OnePart(Measure(Technical("<hammer-on type=\"start\"/>") +
                                    Technical("<hammer-on type=\"stop\"/>") +
                                    Technical("<pull-off type=\"start\"/>") +
                                    Technical("<pull-off type=\"stop\"/>"))));
  const auto Letters = ItemsOf<TNvMark>(MeasureOf(Score, 0, 0), itTechniqueLetter);
  ASSERT_EQ(Letters.size(), 2u);
  EXPECT_EQ(Letters[0]->Start(), 0);
  EXPECT_EQ(Letters[1]->Start(), 256);
}

TEST(XmlImportMarks, CommonTimeOnTwoTwoIsTheAllaBreve)
{
  TNvScore Score;
  ImportText(Score, OnePart("<measure number=\"1\"><attributes><divisions>1</divisions>"
                            "<time symbol=\"common\"><beats>2</beats><beat-type>2</beat-type>"
                            "</time></attributes>" +
                            Note("C", 5, 4, "whole") + "</measure>"));
  const auto Time = ItemsOf<TNvMark>(*Score.GetPiece(0)->GetColumn(0), itTimeSignature);
  ASSERT_EQ(Time.size(), 1u);
  EXPECT_EQ(Time[0]->Value(), 0x0202);
  EXPECT_EQ(Time[0]->Flags() & 3, 2);
}

} // namespace
} // namespace nv::test
