// Directions and notations of a MusicXML file as the notation holds them:
// voltas that play in order, the marks the painters hold (metronome,
// rehearsal, segno and coda, octave lines, trills, mordents, articulations,
// bowings, fingerings, tremolos, note heads, multi-measure rests, part
// groups, credits), dynamics of every kind, directions at their own time and
// staff, and chord symbols as written.
#include <gtest/gtest.h>

#include <algorithm>

#include "layout/NvCalcRecords.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/items/NvPageObjects.h"
#include "model/import/NvXmlWalk.h"
#include "model/import/XmlImportTestSupport.h"

namespace nv::test {
namespace {

const std::string kWhole = Note("C", 5, 4, "whole");

std::string Direction(const std::string &Type, const std::string &After = "",
                      const std::string &Attributes = "")
{
  return "<direction" + Attributes + "><direction-type>" + Type + "</direction-type>" + After +
         "</direction>";
}

TNvMeasure &ImportOne(TNvScore &Score, const std::string &Body)
{
  ImportText(Score, OnePart(Measure(Body)));
  return MeasureOf(Score, 0, 0);
}

// Endings are voltas over their measures, with the passes they play: the
// first ending plays on the first pass only, the second on the second.
TEST(XmlImportDirections, VoltasPlayTheirPasses)
{
  TNvScore Score;
  ImportText(
      Score,
      OnePart(Measure(kWhole) +
              "<measure number=\"2\"><barline location=\"left\"><ending number=\"1\" "
              "type=\"start\">1.</ending></barline>" +
              kWhole +
              "<barline location=\"right\"><bar-style>light-heavy</bar-style><ending number=\"1\" "
              "type=\"stop\"/><repeat direction=\"backward\"/></barline></measure>"
              "<measure number=\"3\"><barline location=\"left\"><ending number=\"2, 3\" "
              "type=\"start\"/></barline>" +
              kWhole + "</measure><measure number=\"4\">" + kWhole +
              "<barline location=\"right\"><ending number=\"2, 3\" type=\"discontinue\"/>"
              "</barline></measure>"));
  const TNvPiece &Piece = *Score.GetPiece(0);
  const auto First = ItemsOf<TNvMark>(*Piece.GetColumn(1), itVolta);
  ASSERT_EQ(First.size(), 1u);
  EXPECT_EQ(First[0]->Kind(), 1);
  EXPECT_EQ(First[0]->Label(), "1.");
  EXPECT_EQ(First[0]->Value(), 1);
  const auto Second = ItemsOf<TNvMark>(*Piece.GetColumn(2), itVolta);
  ASSERT_EQ(Second.size(), 1u);
  EXPECT_EQ(Second[0]->Kind(), 2);
  EXPECT_EQ(Second[0]->Label(), "2, 3.");
  EXPECT_EQ(Second[0]->Value(), 2) << "it covers two measures";
  EXPECT_FALSE(First[0]->Flags() & kLineWithoutEndHook) << "stopped: closed by its hook";
  EXPECT_TRUE(Second[0]->Flags() & kLineWithoutEndHook) << "discontinued: open";
  EXPECT_LT(First[0]->YOffset(), 0) << "over the staff";
  EXPECT_TRUE(ItemsOf<TNvMark>(*Piece.GetColumn(1), itDoubleBar).empty());

  std::vector<int> Columns;
  const TNvPlayOrder &Order = Piece.PlayOrder;
  for (int E = 0; E < Order.InUse && E < static_cast<int>(Order.Entries.size()); ++E)
    if (Columns.empty() || Columns.back() != Order.Entries[static_cast<size_t>(E)].Column)
      Columns.push_back(Order.Entries[static_cast<size_t>(E)].Column);
  EXPECT_EQ(Columns, (std::vector<int>{0, 1, 0, 2, 3}));
}

// A closed ending's end hook is as long as its opening hook (eight units
// under its line), at the file's own notation size too, instead of reaching
// down to the staff.
TEST(XmlImportDirections, AVoltasEndHookIsAsLongAsItsOpeningHook)
{
  const std::string Ending =
      OnePart("<measure number=\"1\"><attributes><divisions>1</divisions></attributes>"
              "<barline location=\"left\"><ending number=\"1\" type=\"start\"/></barline>" +
              kWhole +
              "<barline location=\"right\"><ending number=\"1\" type=\"stop\"/>"
              "</barline></measure>");
  const std::string Small = "<defaults><scaling><millimeters>3.7703</millimeters>"
                            "<tenths>40</tenths></scaling></defaults>";
  for (const std::string &Defaults : {std::string(), Small}) {
    SCOPED_TRACE(Defaults.empty() ? "default size" : "small notation");
    std::string Xml = Ending;
    Xml.insert(Xml.find("<part-list>"), Defaults);
    TNvScore Score;
    ImportText(Score, Xml);
    const auto Voltas = ItemsOf<TNvMark>(*Score.GetPiece(0)->GetColumn(0), itVolta);
    ASSERT_EQ(Voltas.size(), 1u);
    const int Scale = Score.Scale();
    EXPECT_EQ(Defaults.empty(), Scale == 100);
    // The painter draws the hook from the line, scaled y offset above the
    // staff, down to the staff lowered by the text offset.
    const int Hook = -Voltas[0]->YOffset() * Scale / 100 + Voltas[0]->TextOffset();
    EXPECT_NEAR(Hook, 64 * Scale / 100, 1);
  }
}

// Metronome marks show their beat note, dots and number; rehearsal marks,
// segno and coda stand over the system once per tick.
TEST(XmlImportDirections, MetronomeRehearsalSegnoCoda)
{
  TNvScore Score;
  ImportText(Score,
             OnePart(Measure(Direction("<metronome><beat-unit>quarter</beat-unit><beat-unit-dot/>"
                                       "<per-minute>72</per-minute></metronome>",
                                       "<sound tempo=\"108\"/>") +
                             Direction("<rehearsal>A</rehearsal>") +
                             Direction("<rehearsal enclosure=\"circle\">12</rehearsal>") +
                             Direction("<segno/>") + kWhole) +
                     "<measure number=\"2\">" +
                     Direction("<metronome><beat-unit>half</beat-unit><per-minute>60</per-minute>"
                               "</metronome>") +
                     Direction("<coda/>") + kWhole + "</measure>"));
  const TNvPiece &Piece = *Score.GetPiece(0);
  EXPECT_EQ(Piece.Block().U16(4), 108) << "the piece plays the sound's tempo";
  const auto Tempo = ItemsOf<TNvMark>(*Piece.GetColumn(0), itTempo);
  ASSERT_EQ(Tempo.size(), 1u);
  EXPECT_EQ(Tempo[0]->Kind(), 2);
  EXPECT_EQ((Tempo[0]->Flags() >> 4) & 3, 1);
  EXPECT_EQ(Tempo[0]->Value(), 72);
  const auto Later = ItemsOf<TNvMark>(*Piece.GetColumn(1), itTempo);
  ASSERT_EQ(Later.size(), 1u);
  EXPECT_EQ(Later[0]->Kind(), 1);
  EXPECT_EQ(Later[0]->Value(), 60);
  const auto Rehearsal = ItemsOf<TNvMark>(*Piece.GetColumn(0), itRehearsal);
  ASSERT_EQ(Rehearsal.size(), 1u) << "one per tick";
  EXPECT_EQ(Rehearsal[0]->Flags(), 4) << "letters in a box";
  const auto Segno = ItemsOf<TNvMark>(*Piece.GetColumn(0), itSegno);
  ASSERT_EQ(Segno.size(), 1u);
  EXPECT_EQ(ItemsOf<TNvMark>(*Piece.GetColumn(1), itCoda).size(), 1u);
  // They stand over the staff, clear of its top line and the measure
  // number.
  EXPECT_LT(Rehearsal[0]->YOffset(), 0);
  EXPECT_LT(Segno[0]->YOffset(), 0);

  TNvScore Numbered;
  ImportOne(Numbered, Direction("<rehearsal enclosure=\"circle\">12</rehearsal>") + kWhole);
  const auto Circle = ItemsOf<TNvMark>(*Numbered.GetPiece(0)->GetColumn(0), itRehearsal);
  ASSERT_EQ(Circle.size(), 1u);
  EXPECT_EQ(Circle[0]->Flags(), 128 | 8) << "a number in a circle";

  // The layout letters rehearsal marks by measure: a second one later in
  // the measure would letter the first anew. A metronome relation (two
  // beat units, no number) shows its equation (MetricModulations).
  TNvScore Two;
  TNvMeasure &M =
      ImportOne(Two, Direction("<rehearsal>A</rehearsal>") + Note("C", 5, 2, "half") +
                         Direction("<rehearsal>B</rehearsal>") +
                         Direction("<metronome><beat-unit>quarter</beat-unit><beat-unit>half"
                                   "</beat-unit></metronome>") +
                         Note("C", 5, 2, "half"));
  TNvColumn &Column = *M.Part()->Piece()->GetColumn(0);
  const auto Marks = ItemsOf<TNvMark>(Column, itRehearsal);
  ASSERT_EQ(Marks.size(), 1u);
  EXPECT_EQ(Marks[0]->Start(), 0);
  const auto Relation = ItemsOf<TNvMark>(Column, itTempo);
  ASSERT_EQ(Relation.size(), 1u);
  EXPECT_TRUE(Relation[0]->Flags() & kTempoEquation);
}

// An octave shift is a line over the notes it moves; the notes stand as
// written, an octave from their pitch, and the line's kind says which way.
// A metronome mark with two beat units is the equation of the two notes
// (a metric modulation), each with its dots, in parentheses as the file
// asks; it shows no number and keeps the tempo, unless its sound names one.
TEST(XmlImportDirections, MetricModulations)
{
  const auto Metronome = [](const std::string &Attributes, const std::string &Body,
                            const std::string &Sound = "") {
    return Direction("<metronome" + Attributes + ">" + Body + "</metronome>", Sound);
  };
  TNvScore Score;
  ImportText(Score,
             OnePart(Measure(Metronome("", "<beat-unit>quarter</beat-unit><beat-unit-dot/>"
                                           "<beat-unit-dot/><beat-unit>half</beat-unit>"
                                           "<beat-unit-dot/>") +
                             kWhole) +
                     "<measure number=\"2\">" +
                     Metronome(" parentheses=\"yes\"",
                               "<beat-unit>eighth</beat-unit><beat-unit>quarter</beat-unit>",
                               "<sound tempo=\"90\"/>") +
                     kWhole + "</measure>"));
  const auto First = ItemsOf<TNvMark>(*Score.GetPiece(0)->GetColumn(0), itTempo);
  ASSERT_EQ(First.size(), 1u);
  EXPECT_EQ(First[0]->Kind(), 2);
  EXPECT_EQ((First[0]->Flags() >> 4) & 3, 2);
  EXPECT_TRUE(First[0]->Flags() & kTempoEquation);
  EXPECT_EQ(First[0]->RightExtension(), 1 | 0x10) << "a dotted half";
  EXPECT_EQ(First[0]->Value(), 0) << "the tempo stays";
  const auto Second = ItemsOf<TNvMark>(*Score.GetPiece(0)->GetColumn(1), itTempo);
  ASSERT_EQ(Second.size(), 1u);
  EXPECT_EQ(Second[0]->Kind(), 3);
  EXPECT_EQ(Second[0]->RightExtension(), 2);
  EXPECT_EQ((Second[0]->Flags() >> 2) & 3, 1) << "parentheses";
  EXPECT_EQ(Second[0]->Value(), 90);
}

TEST(XmlImportDirections, OctaveShiftsWriteTheirNotesDisplaced)
{
  struct TCase
  {
    const char *Type;
    const char *Size;
    int Kind;
    int Octave; // of the written C (pitch data in octave 6)
  };
  const TCase Cases[] = {{"down", "8", 0, 5}, {"up", "8", 1, 7}, {"down", "15", 2, 4}};
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(std::string(Case.Type) + Case.Size);
    TNvScore Score;
    TNvMeasure &M =
        ImportOne(Score, Direction(std::string("<octave-shift type=\"") + Case.Type + "\" size=\"" +
                                   Case.Size + "\"/>") +
                             Note("C", 6, 2, "half") +
                             Direction(std::string("<octave-shift type=\"stop\" size=\"") +
                                       Case.Size + "\"/>") +
                             Note("C", 6, 2, "half"));
    const auto Lines = ItemsOf<TNvMark>(M, itOctaveLine);
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0]->Kind(), Case.Kind);
    EXPECT_EQ(Lines[0]->Value(), 256);
    const auto Notes = NotesOf(M);
    ASSERT_EQ(Notes.size(), 2u);
    EXPECT_EQ(Notes[0]->Pitch(), PitchOf(0, Case.Octave));
    EXPECT_EQ(Notes[1]->Pitch(), PitchOf(0, 6)) << "after the line";
  }
}

// Ornaments, articulations and technical marks at their notes, in the
// notation's kinds; accents that have a form for each side take the one of
// the side the stem leaves them.
TEST(XmlImportDirections, NotationsOfTheNote)
{
  struct TCase
  {
    const char *Notations;
    uint8_t Type;
    int Kind; // -1: not checked
    int Value;
  };
  const TCase Cases[] = {
      {"<ornaments><trill-mark/></ornaments>", itTrill, 1, 0},
      {"<ornaments><trill-mark/><accidental-mark>sharp</accidental-mark></ornaments>", itTrill, 3,
       0},
      {"<ornaments><mordent/></ornaments>", itMordent, 1, 0},
      {"<ornaments><inverted-mordent/></ornaments>", itMordent, 0, 0},
      {"<ornaments><mordent long=\"yes\"/></ornaments>", itMordent, 3, 0},
      {"<ornaments><turn/></ornaments>", itTurn, 0, 0},
      {"<ornaments><inverted-turn/></ornaments>", itTurn, 1, 0},
      {"<ornaments><tremolo type=\"single\">3</tremolo></ornaments>", itTremolo, -1, 3},
      {"<articulations><tenuto/></articulations>", itAccent, 9, 0},
      {"<articulations><accent/></articulations>", itAccent, 3, 0},
      // G4 has its stem up: the head-side forms below.
      {"<articulations><strong-accent/></articulations>", itAccent, 1, 0},
      {"<articulations><staccatissimo/></articulations>", itAccent, 11, 0},
      {"<technical><up-bow/></technical>", itNoteGlyphPair, 1, 0},
      {"<technical><down-bow/></technical>", itNoteGlyphPair, 0, 0},
      {"<technical><fingering>3</fingering></technical>", itFingering, 3, 0},
      {"<technical><harmonic/></technical>", itGlyphMark, -1, 0},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Notations);
    TNvScore Score;
    TNvMeasure &M =
        ImportOne(Score, Note("G", 4, 4, "whole",
                              std::string("<notations>") + Case.Notations + "</notations>"));
    const auto Marks = ItemsOf<TNvMark>(M, Case.Type);
    ASSERT_EQ(Marks.size(), 1u);
    EXPECT_TRUE(Marks[0]->Flags() & 16) << "at its note";
    if (Case.Kind >= 0) {
      EXPECT_EQ(Marks[0]->Kind(), Case.Kind);
    }
    EXPECT_EQ(Marks[0]->Value(), Case.Value);
  }
  // Above a note whose stem is down.
  TNvScore Score;
  TNvMeasure &M = ImportOne(Score, Note("A", 5, 4, "whole",
                                        "<notations><articulations><staccatissimo/></articulations>"
                                        "</notations>"));
  ASSERT_EQ(ItemsOf<TNvMark>(M, itAccent).size(), 1u);
  EXPECT_EQ(ItemsOf<TNvMark>(M, itAccent)[0]->Kind(), 10);
}

// A trill's wavy line runs to the end of the note where it stops.
TEST(XmlImportDirections, WavyLinesExtendTheirTrills)
{
  TNvScore Score;
  ImportText(
      Score,
      OnePart(Measure(Note("C", 5, 4, "whole",
                           "<notations><ornaments><trill-mark/><wavy-line type=\"start\"/>"
                           "</ornaments></notations>")) +
              "<measure number=\"2\">" +
              Note("D", 5, 2, "half",
                   "<notations><ornaments><wavy-line type=\"stop\"/></ornaments></notations>") +
              Note("E", 5, 2, "half") + "</measure>"));
  const auto Trills = ItemsOf<TNvMark>(MeasureOf(Score, 0, 0), itTrill);
  ASSERT_EQ(Trills.size(), 1u);
  EXPECT_EQ(Trills[0]->Kind(), 1);
  EXPECT_EQ(Trills[0]->Value(), 512 + 256);
}

// Note heads: slash, cross (a percussion head, which without kits is the
// cross) and diamond.
TEST(XmlImportDirections, NoteHeads)
{
  TNvScore Score;
  TNvMeasure &M = ImportOne(Score, Note("C", 5, 1, "quarter", "<notehead>slash</notehead>") +
                                       Note("C", 5, 1, "quarter", "<notehead>x</notehead>") +
                                       Note("C", 5, 1, "quarter", "<notehead>diamond</notehead>") +
                                       Note("C", 5, 1, "quarter", "<notehead>normal</notehead>"));
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 4u);
  EXPECT_EQ(Notes[0]->HeadKind(), 4);
  EXPECT_EQ(Notes[1]->HeadKind(), 5);
  EXPECT_EQ(Notes[2]->HeadKind(), 3) << "the diamond head";
  EXPECT_EQ(Notes[3]->HeadKind(), 0);
}

// A multiple rest is one rest over its measures; part groups are brackets
// and braces over their parts, beside a piano's own brace.
TEST(XmlImportDirections, MultiRestsAndPartGroups)
{
  TNvScore Score;
  const std::string Rest = "<note><rest measure=\"yes\"/><duration>4</duration></note>";
  std::string Measures = "<measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4"
                         "</beats><beat-type>4</beat-type></time><measure-style><multiple-rest>3"
                         "</multiple-rest></measure-style></attributes>" +
                         Rest + "</measure>";
  for (int M = 2; M <= 3; ++M)
    Measures += "<measure number=\"" + std::to_string(M) + "\">" + Rest + "</measure>";
  std::string Parts;
  for (const char *Id : {"P1", "P2", "P3"})
    Parts += std::string("<part id=\"") + Id + "\">" + Measures + "</part>";
  ImportText(Score,
             "<?xml version=\"1.0\"?><score-partwise><part-list>"
             "<part-group type=\"start\" number=\"1\"><group-symbol>bracket</group-symbol>"
             "</part-group><score-part id=\"P1\"><part-name>Fl.</part-name></score-part>"
             "<score-part id=\"P2\"><part-name>Ob.</part-name></score-part>"
             "<part-group type=\"stop\" number=\"1\"/><part-group type=\"start\" number=\"2\">"
             "<group-symbol>brace</group-symbol></part-group><score-part id=\"P3\"/>"
             "<part-group type=\"stop\" number=\"2\"/></part-list>" +
                 Parts + "</score-partwise>");
  const TNvPiece &Piece = *Score.GetPiece(0);
  const auto Multi = ItemsOf<TNvMark>(*Piece.GetColumn(0), itMultiRest);
  ASSERT_EQ(Multi.size(), 1u) << "one for the column, whichever parts say so";
  EXPECT_EQ(Multi[0]->Value(), 3);
  EXPECT_EQ(Multi[0]->Kind(), TNvMark::kMultiRestBar) << "no symbols asked for: the H-bar";
  // Its count in the numerals of the time signature (text slot 2).
  const auto Time = ItemsOf<TNvMark>(*Piece.GetColumn(0), itTimeSignature);
  ASSERT_EQ(Time.size(), 1u);
  EXPECT_EQ(Multi[0]->FontName(), Score.TextFont(2));
  EXPECT_EQ(Multi[0]->FontStyle(), Time[0]->FontStyle());
  for (int P = 0; P < 3; ++P)
    for (const TNvPause *Own : ItemsOf<TNvPause>(MeasureOf(Score, P, 0), itRest))
      EXPECT_TRUE(Own->Flags() & TNvPause::pfHidden) << "the mark draws the rest";
  const auto Bracket = ItemsOf<TNvMark>(MeasureOf(Score, 0, 0), itBrace);
  ASSERT_EQ(Bracket.size(), 1u);
  EXPECT_EQ(Bracket[0]->Kind(), 1);
  EXPECT_EQ(Bracket[0]->Value(), 1) << "over the next part too";
  const auto Brace = ItemsOf<TNvMark>(MeasureOf(Score, 2, 0), itBrace);
  ASSERT_EQ(Brace.size(), 1u);
  EXPECT_EQ(Brace[0]->Kind(), 0);
  EXPECT_EQ(Brace[0]->Value(), 0);
  EXPECT_TRUE(ItemsOf(MeasureOf(Score, 1, 0), itBrace).empty());
}

// A multiple rest that begins on a measure with notes is dropped: the
// notes stay in sight.
TEST(XmlImportDirections, AMultiRestOverNotesIsDropped)
{
  TNvScore Score;
  ImportText(Score, OnePart("<measure number=\"1\"><attributes><divisions>1</divisions>"
                            "<measure-style><multiple-rest>2</multiple-rest></measure-style>"
                            "</attributes>" +
                            Note("C", 5, 4, "whole") + "</measure><measure number=\"2\">" +
                            "<note><rest/><duration>4</duration></note></measure>"));
  const TNvPiece &Piece = *Score.GetPiece(0);
  EXPECT_TRUE(ItemsOf(*Piece.GetColumn(0), itMultiRest).empty());
  EXPECT_EQ(Piece.GetPart(0)->MeasureCount(), 2);
  EXPECT_EQ(NotesOf(MeasureOf(Score, 0, 0)).size(), 1u);
}

// A multiple rest that asks for its symbols draws church-rest blocks.
TEST(XmlImportDirections, AMultiRestOfSymbolsKeepsTheBlocks)
{
  TNvScore Score;
  const std::string Rest = "<note><rest/><duration>4</duration></note>";
  ImportText(Score, OnePart("<measure number=\"1\"><attributes><divisions>1</divisions>"
                            "<measure-style><multiple-rest use-symbols=\"yes\">2</multiple-rest>"
                            "</measure-style></attributes>" +
                            Rest + "</measure><measure number=\"2\">" + Rest + "</measure>"));
  const auto Multi = ItemsOf<TNvMark>(*Score.GetPiece(0)->GetColumn(0), itMultiRest);
  ASSERT_EQ(Multi.size(), 1u);
  EXPECT_EQ(Multi[0]->Kind(), 0);
}

// The measures a multiple rest stands for go, but the barline that ends
// the last of them ends the rest: a final bar stays a final bar.
TEST(XmlImportDirections, AMultiRestEndsWithItsLastMeasuresBarline)
{
  TNvScore Score;
  const std::string Rest = "<note><rest/><duration>4</duration></note>";
  ImportText(Score, OnePart("<measure number=\"1\"><attributes><divisions>1</divisions>"
                            "<measure-style><multiple-rest>3</multiple-rest></measure-style>"
                            "</attributes>" +
                            Rest + "</measure><measure number=\"2\">" + Rest +
                            "</measure><measure number=\"3\">" + Rest +
                            "<barline location=\"right\"><bar-style>light-heavy</bar-style>"
                            "</barline></measure>"));
  const TNvPiece &Piece = *Score.GetPiece(0);
  ASSERT_EQ(Piece.ColumnCount(), 1);
  const auto Final = ItemsOf<TNvMark>(*Piece.GetColumn(0), itFinalBar);
  ASSERT_EQ(Final.size(), 1u);
  EXPECT_EQ(Final[0]->Start(), 512) << "at the end of the measure";
  for (const TNvItem *Item : Piece.GetColumn(0)->Items())
    EXPECT_NE(Item->ItemType(), 0) << "no mark without a type";
}

// Dynamics the notation draws take their kind; any other is its text,
// never a p: spelled in the music font's dynamics letters where it has
// them (ffz), else in bold italics.
TEST(XmlImportDirections, DynamicsOfEveryKind)
{
  struct TCase
  {
    const char *Child;
    int Kind;         // -1: printed as text
    const char *Text; // of a text
    bool Letters = false; // the text is the music font's dynamics letters
  };
  const TCase Cases[] = {
      {"<p/>", 0, ""},
      {"<ff/>", 7, ""},
      {"<sfz/>", 12, ""},
      {"<fz/>", 11, ""},
      {"<sffz/>", 10, ""},
      {"<pppp/>", 60, ""},
      {"<pppppp/>", 62, ""},
      {"<ffffff/>", 65, ""},
      {"<sfp/>", 66, ""},
      {"<rfz/>", 69, ""},
      {"<n/>", 70, ""},
      {"<sfzp/>", 72, ""},
      {"<other-dynamics>sfpp</other-dynamics>", 67, ""},
      {"<other-dynamics>ffz</other-dynamics>", 73, ""},
      {"<other-dynamics>sfffz</other-dynamics>", 76, ""},
      {"<other-dynamics>mfp</other-dynamics>", 79, ""},
      {"<other-dynamics>fzp</other-dynamics>", -1, "oJi", true},
      {"<other-dynamics>espr.</other-dynamics>", -1, "espr."},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Child);
    TNvScore Score;
    TNvMeasure &M =
        ImportOne(Score, Direction(std::string("<dynamics>") + Case.Child + "</dynamics>", "",
                                   " placement=\"below\"") +
                             kWhole);
    const auto Marks = ItemsOf<TNvMark>(M, itDynamics);
    const auto Texts = ItemsOf<TNvLyric>(M, itWords);
    if (Case.Kind >= 0) {
      ASSERT_EQ(Marks.size(), 1u);
      EXPECT_EQ(Marks[0]->Kind(), Case.Kind);
      EXPECT_FALSE(DynamicsGlyphs(Marks[0]->Kind()).empty()) << "drawn in the music font";
      EXPECT_TRUE(Texts.empty());
    } else {
      EXPECT_TRUE(Marks.empty()) << "no p";
      ASSERT_EQ(Texts.size(), 1u);
      EXPECT_EQ(Texts[0]->Lines().Strings(0), Case.Text);
      if (Case.Letters) {
        EXPECT_EQ(Texts[0]->FontName(), Score.CurrentMusicFont());
        EXPECT_EQ(Texts[0]->FontSize(), 18);
        EXPECT_EQ(Texts[0]->FontStyle(), 0);
        EXPECT_LT(Texts[0]->XOffset(), 0) << "centred at its note";
      } else {
        EXPECT_EQ(Texts[0]->FontStyle(), 3) << "bold italic";
      }
      EXPECT_GT(Texts[0]->YOffset(), Case.Letters ? 96 : 150) << "below the staff";
    }
  }
}

// Directions stand at their note's time: default-x is no move (two f a beat
// apart stay a beat apart), relative-x moves right, an offset moves in time,
// a wedge after a backup starts at its own time; words of every part stand
// on their staves.
TEST(XmlImportDirections, DirectionsAtTheirTimeAndStaff)
{
  TNvScore Score;
  const std::string Quarter = Note("C", 5, 1, "quarter");
  ImportText(
      Score,
      "<?xml version=\"1.0\"?><score-partwise><part-list><score-part id=\"P1\"/><score-part "
      "id=\"P2\"/></part-list><part id=\"P1\">" +
          Measure("<attributes><staves>2</staves></attributes>" +
                  Direction("<dynamics default-x=\"40\"><f/></dynamics>") + Quarter +
                  Direction("<dynamics default-x=\"40\" relative-x=\"10\"><f/></dynamics>") +
                  Quarter + Direction("<dynamics><p/></dynamics>", "<offset>1</offset>") + Quarter +
                  Quarter + "<backup><duration>3</duration></backup>" +
                  Direction("<wedge type=\"crescendo\" default-x=\"20\"/>", "<staff>2</staff>") +
                  Note("C", 3, 3, "half", "<dot/><staff>2</staff>") +
                  Direction("<wedge type=\"stop\"/>", "<staff>2</staff>")) +
          "</part><part id=\"P2\">" + Measure(Direction("<words>pizz.</words>") + kWhole) +
          "</part></score-partwise>");
  TNvMeasure &M = MeasureOf(Score, 0, 0);
  std::vector<TNvMark *> Marks, Wedges;
  for (TNvMark *Mark : ItemsOf<TNvMark>(M, itDynamics))
    (Mark->Kind() == 50 ? Wedges : Marks).push_back(Mark);
  ASSERT_EQ(Marks.size(), 3u);
  ASSERT_EQ(Wedges.size(), 1u);
  std::sort(Marks.begin(), Marks.end(),
            [](const TNvMark *A, const TNvMark *B) { return A->Start() < B->Start(); });
  EXPECT_EQ(Marks[0]->Start(), 0);
  EXPECT_EQ(Marks[0]->XOffset(), 0) << "default-x is no move";
  EXPECT_EQ(Marks[1]->Start(), 128);
  EXPECT_EQ(Marks[1]->XOffset(), 10 * 24 / 5) << "relative-x moves right";
  EXPECT_EQ(Marks[2]->Start(), 256 + 128) << "its offset";
  EXPECT_EQ(StaffOfByte(Marks[0]->StaffVoice()), 0);
  const TNvMark &Wedge = *Wedges[0];
  EXPECT_EQ(Wedge.Start(), 128) << "after the backup";
  EXPECT_EQ(Wedge.XOffset(), 0);
  EXPECT_EQ(Wedge.Value(), 384 - 2);
  EXPECT_EQ(StaffOfByte(Wedge.StaffVoice()), 1);
  const auto Words = ItemsOf<TNvLyric>(MeasureOf(Score, 1, 0), itWords);
  ASSERT_EQ(Words.size(), 1u);
  EXPECT_EQ(Words[0]->Lines().Strings(0), "pizz.");
}

// A words' default-y is where its baseline stands: the text (placed by its
// top) stands its ascent higher. A metronome mark of the same direction
// follows the words on their line instead of covering them.
TEST(XmlImportDirections, WordsStandOnTheirBaselineWithTheirTempo)
{
  TNvScore Score;
  TNvMeasure &M = ImportOne(
      Score, Direction("<words default-y=\"30\">Allegro</words></direction-type><direction-type>"
                       "<metronome><beat-unit>quarter</beat-unit><per-minute>132</per-minute>"
                       "</metronome>") +
                 kWhole);
  const auto Words = ItemsOf<TNvLyric>(M, itWords);
  ASSERT_EQ(Words.size(), 1u);
  const int Baseline = -30 * 24 / 5;
  EXPECT_LT(Words[0]->YOffset(), Baseline - 48) << "an ascent over the baseline";
  EXPECT_GT(Words[0]->YOffset(), Baseline - 160);
  const auto Tempo = ItemsOf<TNvMark>(*M.Part()->Piece()->GetColumn(0), itTempo);
  ASSERT_EQ(Tempo.size(), 1u);
  EXPECT_GT(Tempo[0]->XOffset(), 200) << "after the word";
  TNvScore Alone;
  const auto Plain = ItemsOf<TNvMark>(
      *ImportOne(Alone, Direction("<metronome><beat-unit>quarter</beat-unit><per-minute>132"
                                  "</per-minute></metronome>") +
                            kWhole)
           .Part()
           ->Piece()
           ->GetColumn(0),
      itTempo);
  ASSERT_EQ(Plain.size(), 1u);
  EXPECT_EQ(Plain[0]->XOffset(), 0);
  EXPECT_LT(Tempo[0]->YOffset(), Plain[0]->YOffset()) << "raised with the words";
  // With its words the mark reads "Allegro (crotchet = 132)"; alone it has
  // parentheses only where the file asks.
  const auto Enclosure = [](const TNvMark &Mark) { return (Mark.Flags() >> 2) & 3; };
  EXPECT_EQ(Enclosure(*Tempo[0]), 1);
  EXPECT_EQ(Enclosure(*Plain[0]), 0);
  TNvScore Asked;
  const auto Bracketed = ItemsOf<TNvMark>(
      *ImportOne(Asked, Direction("<metronome parentheses=\"yes\"><beat-unit>quarter</beat-unit>"
                                  "<beat-unit-dot/><per-minute>77</per-minute></metronome>") +
                            kWhole)
           .Part()
           ->Piece()
           ->GetColumn(0),
      itTempo);
  ASSERT_EQ(Bracketed.size(), 1u);
  EXPECT_EQ(Enclosure(*Bracketed[0]), 1);
  EXPECT_EQ((Bracketed[0]->Flags() >> 4) & 3, 1) << "the dot stays";
}

// An engraver's default-y places a dynamics mark near its staff; a height
// far off the staff is held where the stacking of marks above or below
// the staff puts a mark without one.
TEST(XmlImportDirections, ADynamicsMarkStaysNearItsStaff)
{
  const auto YOf = [](const std::string &Attributes, const std::string &Placement) {
    TNvScore Score;
    const auto Marks = ItemsOf<TNvMark>(
        ImportOne(Score,
                  Direction("<dynamics" + Attributes + "><f/></dynamics>", "", Placement) + kWhole),
        itDynamics);
    EXPECT_EQ(Marks.size(), 1u) << Attributes;
    return Marks.empty() ? 0 : Marks[0]->YOffset();
  };
  const int Below = YOf("", " placement=\"below\"");
  const int Above = YOf("", " placement=\"above\"");
  ASSERT_LT(Above, Below);
  const int Near = YOf(" default-y=\"-60\"", "");
  EXPECT_EQ(Near, 60 * 24 / 5) << "kept where the file puts it";
  EXPECT_LT(Near, Below);
  EXPECT_EQ(YOf(" default-y=\"-400\"", ""), Below);
  EXPECT_EQ(YOf(" default-y=\"300\"", ""), Above);
}

std::string ChordText(const TNvChord &Chord)
{
  std::string Text;
  for (const TNvChordRun &Run : Chord.Runs())
    Text += Run.Text;
  return Text;
}

// Chord symbols show what the file names: the kinds without a structure of
// their own, the file's text for a kind, degrees and the bass; a kind the
// structure says in full leaves its text to the host (and the structure).
TEST(XmlImportDirections, ChordSymbolsAsWritten)
{
  struct TCase
  {
    const char *Harmony;
    const char *Text;
  };
  const TCase Cases[] = {
      {"<root><root-step>C</root-step></root><kind>suspended-fourth</kind>", "Csus4"},
      {"<root><root-step>D</root-step></root><kind>suspended-second</kind>", "Dsus2"},
      {"<root><root-step>E</root-step></root><kind>power</kind>", "E5"},
      {"<root><root-step>F</root-step></root><kind>augmented-seventh</kind>", "F+7"},
      {"<root><root-step>G</root-step></root><kind>diminished-seventh</kind>", "Gdim7"},
      {"<root><root-step>A</root-step></root><kind>half-diminished</kind>", "Am7\xE2\x99\xAD"
                                                                            "5"},
      {"<root><root-step>B</root-step><root-alter>-1</root-alter></root><kind>major-minor</kind>",
       "B\xE2\x99\xAD"
       "m(maj7)"},
      {"<root><root-step>C</root-step><root-alter>1</root-alter></root><kind>augmented</kind>",
       "C\xE2\x99\xAF"
       "+"},
      {"<root><root-step>C</root-step></root><kind text=\"Maj7\">other</kind>", "CMaj7"},
      {"<root><root-step>C</root-step></root><kind>dominant</kind><degree><degree-value>9"
       "</degree-value><degree-alter>-1</degree-alter><degree-type>add</degree-type></degree>",
       "C7\xE2\x99\xAD"
       "9"},
      {"<root><root-step>C</root-step></root><kind>major</kind><degree><degree-value>9"
       "</degree-value><degree-alter>0</degree-alter><degree-type>add</degree-type></degree>",
       "Cadd9"},
      {"<root><root-step>C</root-step></root><kind>dominant</kind><degree><degree-value>5"
       "</degree-value><degree-alter>1</degree-alter><degree-type>alter</degree-type></degree>"
       "<bass><bass-step>E</bass-step></bass>",
       "C7\xE2\x99\xAF"
       "5/E"},
      {"<root><root-step>C</root-step></root><kind>none</kind>", "N.C."},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Text);
    TNvScore Score;
    TNvMeasure &M =
        ImportOne(Score, std::string("<harmony>") + Case.Harmony + "</harmony>" + kWhole);
    const auto Chords = ItemsOf<TNvChord>(M, itChord);
    ASSERT_EQ(Chords.size(), 1u);
    EXPECT_EQ(ChordText(*Chords[0]), Case.Text);
  }
  // A kind that the structure says in full asks the host, then shows the
  // structure's text.
  TNvScore Score;
  bool Asked = false;
  Score.GetChordText = [&Asked](TObject *, PNvArrayOfByte, TStringList *) { Asked = true; };
  TNvMeasure &M =
      ImportOne(Score, "<harmony><root><root-step>D</root-step><root-alter>1</root-alter></root>"
                       "<kind>major-seventh</kind></harmony>" +
                           kWhole);
  EXPECT_TRUE(Asked);
  ASSERT_EQ(ItemsOf<TNvChord>(M, itChord).size(), 1u);
  EXPECT_EQ(ChordText(*ItemsOf<TNvChord>(M, itChord)[0]), "D\xE2\x99\xAF"
                                                          "maj7");
}

// Credits of page 1 are the page's header where the file puts them (tenths
// from the bottom left, justified as it says); the texts made from the
// identification go. A credit of a later page stands on that page.
TEST(XmlImportDirections, CreditsStandWhereTheFilePutsThem)
{
  TNvScore Score;
  ImportText(Score,
             "<?xml version=\"1.0\"?><score-partwise><work><work-title>Work</work-title></work>"
             "<defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling>"
             "<page-layout><page-height>1600</page-height><page-width>1200</page-width>"
             "</page-layout></defaults>"
             "<credit page=\"1\"><credit-words default-x=\"600\" default-y=\"1500\" "
             "justify=\"center\" valign=\"top\" font-size=\"20\">The </credit-words>"
             "<credit-words>Title</credit-words></credit>"
             "<credit page=\"1\"><credit-words default-x=\"1100\" default-y=\"1400\" "
             "justify=\"right\" valign=\"bottom\" font-weight=\"bold\">Composer</credit-words>"
             "</credit><credit page=\"2\"><credit-words default-x=\"10\" default-y=\"10\">2"
             "</credit-words></credit>"
             "<part-list><score-part id=\"P1\"/></part-list><part id=\"P1\">" +
                 Measure(kWhole) + "</part></score-partwise>");
  std::vector<const TNvText *> Texts;
  for (int I = 0; I < Score.ItemCount(); ++I)
    if (const auto *Text = dynamic_cast<const TNvText *>(Score.GetItem(I)))
      Texts.push_back(Text);
  ASSERT_EQ(Texts.size(), 3u) << "the credits without the identification's texts";
  EXPECT_EQ(Texts[0]->Page(), 1);
  EXPECT_EQ(Texts[2]->Lines().Strings(0), "2");
  EXPECT_EQ(Texts[2]->Page(), 2);
  const TNvPage &Page = Score.Page();
  const auto Units = [](double Tenths) { return static_cast<int>(Tenths * 96 / 254 * 8); };
  const int Width = Page.PixelWidth() * 8;
  const int Height = Page.PixelHeight() * 8;
  EXPECT_EQ(Texts[0]->Lines().Strings(0), "The Title");
  EXPECT_EQ(Texts[0]->FontSize(), 20);
  const int Middle = Texts[0]->X() + PageTextWidth(*Texts[0]) / 2;
  EXPECT_NEAR(Middle, Width / 2, 16) << "centred on its x";
  EXPECT_NEAR(Texts[0]->Y(), Height - Units(1500 * 1.75), 16) << "its top at its y";
  EXPECT_EQ(Texts[1]->Lines().Strings(0), "Composer");
  EXPECT_EQ(Texts[1]->FontStyle() & 1, 1);
  EXPECT_NEAR(Texts[1]->X() + PageTextWidth(*Texts[1]), Units(1100 * 1.75), 16) << "right";
  EXPECT_LT(Texts[1]->Y(), Height - Units(1400 * 1.75)) << "its bottom at its y";
}

// Words under the staff stand below the note at their start (middle C and
// its ledger line), the lyrics below them; words after words of the same
// direction run on along their line.
TEST(XmlImportDirections, WordsUnderTheStaffClearTheirNoteAndRunOn)
{
  TNvScore Score;
  ImportText(Score, OnePart(Measure(
                        "<direction placement=\"below\"><direction-type><words>bold</words>"
                        "<words font-style=\"italic\">italic</words></direction-type></direction>" +
                        Note("C", 4, 4, "whole", "<lyric><text>la</text></lyric>"))));
  TNvMeasure &Bar = MeasureOf(Score, 0, 0);
  const auto Words = ItemsOf<TNvLyric>(Bar, itWords);
  const auto Lyrics = ItemsOf<TNvLyric>(Bar, itLyric);
  const auto Notes = NotesOf(Bar);
  ASSERT_EQ(Words.size(), 2u);
  ASSERT_EQ(Lyrics.size(), 1u);
  ASSERT_EQ(Notes.size(), 1u);
  EXPECT_EQ(Words[1]->YOffset(), Words[0]->YOffset());
  EXPECT_GT(Words[1]->XOffset(), Words[0]->XOffset());
  ASSERT_TRUE(Notes[0]->CalcItem() && Lyrics[0]->CalcItem());
  for (const TNvLyric *Text : Words) {
    ASSERT_TRUE(Text->CalcItem());
    EXPECT_GT(Text->CalcItem()->Bounds.Top, Notes[0]->CalcItem()->Bounds.Bottom);
    EXPECT_GT(Lyrics[0]->CalcItem()->Bounds.Top, Text->CalcItem()->Bounds.Bottom);
  }
}

// The defaults' word font is the face of the credits and the words, their
// lyric font that of the syllables; without them the program's own faces.
TEST(XmlImportDirections, DefaultFontsNameTheFacesOfWordsCreditsAndLyrics)
{
  for (const bool Given : {true, false}) {
    SCOPED_TRACE(Given ? "fonts given" : "no fonts");
    const std::string Defaults =
        Given ? "<defaults><word-font font-family=\"Times New Roman, serif\" font-size=\"10\"/>"
                "<lyric-font font-family=\" Georgia \"/></defaults>"
              : "";
    TNvScore Score;
    ImportText(Score,
               "<?xml version=\"1.0\"?><score-partwise>" + Defaults +
                   "<credit page=\"1\"><credit-words default-x=\"600\" default-y=\"1500\">"
                   "Title</credit-words></credit>"
                   "<part-list><score-part id=\"P1\"/></part-list><part id=\"P1\">" +
                   Measure("<direction><direction-type><words>dolce</words></direction-type>"
                           "</direction>" +
                           Note("C", 5, 4, "whole", "<lyric><text>la</text></lyric>")) +
                   "</part></score-partwise>");
    std::vector<const TNvText *> Credits;
    for (int I = 0; I < Score.ItemCount(); ++I)
      if (const auto *Text = dynamic_cast<const TNvText *>(Score.GetItem(I)))
        Credits.push_back(Text);
    ASSERT_EQ(Credits.size(), 1u);
    EXPECT_EQ(Credits[0]->FontName(), Given ? "Times New Roman" : "Arial");
    TNvMeasure &Bar = MeasureOf(Score, 0, 0);
    const auto Words = ItemsOf<TNvLyric>(Bar, itWords);
    const auto Lyrics = ItemsOf<TNvLyric>(Bar, itLyric);
    ASSERT_EQ(Words.size(), 1u);
    ASSERT_EQ(Lyrics.size(), 1u);
    EXPECT_EQ(Words[0]->FontName(), Given ? "Times New Roman" : "");
    EXPECT_EQ(Lyrics[0]->FontName(), Given ? "Georgia" : "");
  }
}

// halign places a credit at its point, justify only where halign is
// absent; a rectangle enclosure boxes the words of its own element, not
// those that run on after them.
TEST(XmlImportDirections, CreditsAlignByHalignAndKeepTheirBox)
{
  TNvScore Score;
  ImportText(Score,
             "<?xml version=\"1.0\"?><score-partwise>"
             "<defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling>"
             "<page-layout><page-height>1600</page-height><page-width>1200</page-width>"
             "</page-layout></defaults>"
             "<credit page=\"1\"><credit-words default-x=\"600\" default-y=\"1500\" "
             "justify=\"center\" enclosure=\"rectangle\" font-size=\"20\">The </credit-words>"
             "<credit-words>Title</credit-words></credit>"
             "<credit page=\"1\"><credit-words default-x=\"600\" default-y=\"100\" "
             "halign=\"center\" justify=\"right\">Rights</credit-words></credit>"
             "<part-list><score-part id=\"P1\"/></part-list><part id=\"P1\">" +
                 Measure(kWhole) + "</part></score-partwise>");
  std::vector<const TNvText *> Texts;
  std::vector<const TNvRectangle *> Boxes;
  for (int I = 0; I < Score.ItemCount(); ++I) {
    if (const auto *Text = dynamic_cast<const TNvText *>(Score.GetItem(I)))
      Texts.push_back(Text);
    if (const auto *Box = dynamic_cast<const TNvRectangle *>(Score.GetItem(I)))
      Boxes.push_back(Box);
  }
  ASSERT_EQ(Texts.size(), 2u);
  const int Width = Score.Page().PixelWidth() * 8;
  EXPECT_NEAR(Texts[1]->X() + PageTextWidth(*Texts[1]) / 2, Width / 2, 16)
      << "centred on its point, not ending there";

  ASSERT_EQ(Boxes.size(), 1u);
  const TNvRectangle &Box = *Boxes[0];
  const TNvText &Title = *Texts[0];
  EXPECT_EQ(Box.ItemType(), itRectangle);
  EXPECT_EQ(Box.Page(), Title.Page());
  EXPECT_EQ(Box.BrushStyle(), 1) << "not filled";
  EXPECT_GT(Box.PenWidth(), 0);
  EXPECT_LT(Box.X(), Title.X());
  EXPECT_EQ(Box.Y(), Title.Y());
  EXPECT_GT(Box.Height(), 0);
  const int BoxRight = Box.X() + Box.Width();
  TNvText The(nullptr);
  The.Assign(Title);
  The.Lines().SetString(0, "The");
  EXPECT_GT(BoxRight, Title.X() + PageTextWidth(The));
  The.Lines().SetString(0, "The T");
  EXPECT_LT(BoxRight, Title.X() + PageTextWidth(The)) << "Title runs on outside the box";
}

} // namespace
} // namespace nv::test

namespace nv::test {
namespace {

// A words text takes its font size in points or by its CSS name; a size
// that is neither leaves the words' default.
TEST(XmlImportDirections, WordsTakeTheirFontSize)
{
  const std::pair<const char *, int> Cases[] = {
      {"xx-small", 5}, {"small", 7},  {"medium", 8}, {"large", 10}, {"xx-large", 16},
      {"12", 12},      {"10.6", 11}, {"200", 96},   {"huge", 0},   {"0", 0}};
  for (const auto &[Size, Points] : Cases) {
    TNvScore Score;
    const auto Words = ItemsOf<TNvLyric>(
        ImportOne(Score, Direction(std::string("<words font-size=\"") + Size + "\">w</words>") +
                             kWhole),
        itWords);
    ASSERT_EQ(Words.size(), 1u) << Size;
    EXPECT_EQ(Words[0]->FontSize(), Points) << Size;
  }
}

// Words take the frame their enclosure names: none without one, a
// rectangle for the shapes the notation has no frame of its own for.
TEST(XmlImportDirections, WordsTakeTheirEnclosure)
{
  const std::pair<const char *, int> Cases[] = {{"", 0},
                                                {" enclosure=\"none\"", 0},
                                                {" enclosure=\"oval\"", 2},
                                                {" enclosure=\"circle\"", 3},
                                                {" enclosure=\"rectangle\"", 1},
                                                {" enclosure=\"square\"", 1},
                                                {" enclosure=\"diamond\"", 1},
                                                {" enclosure=\"bracket\"", 1}};
  for (const auto &[Enclosure, Frame] : Cases) {
    SCOPED_TRACE(Enclosure);
    TNvScore Score;
    const auto Words = ItemsOf<TNvLyric>(
        ImportOne(Score, Direction(std::string("<words") + Enclosure + ">words</words>") + kWhole),
        itWords);
    ASSERT_EQ(Words.size(), 1u);
    EXPECT_EQ(Words[0]->Frame(), Frame);
    EXPECT_EQ(Words[0]->Lines().Strings(0), "words");
  }
}

} // namespace
} // namespace nv::test
