// What a MusicXML file says of its notes is what the notation holds: stems
// by the file or by the notation's rule, ties away from the stems, clefs on
// their lines and octaves, unpitched notes where they are displayed, true
// lengths under time modifications, what the file does not print, and key
// and time signatures as written.
#include <gtest/gtest.h>

#include "model/import/XmlImportTestSupport.h"
#include "model/notation/NvNotation.h"

namespace nv::test {
namespace {

bool StemDown(const TNvNote &Note)
{
  return Note.Flags() & TNvNote::nfStemDown;
}

std::string Attributes(const std::string &Clef, int Divisions = 1)
{
  return "<attributes><divisions>" + std::to_string(Divisions) +
         "</divisions><time><beats>4</beats><beat-type>4</beat-type></time><clef>" + Clef +
         "</clef></attributes>";
}

const std::string kTreble = "<sign>G</sign><line>2</line>";
const std::string kBass = "<sign>F</sign><line>4</line>";

TNvMeasure &ImportMeasure(TNvScore &Score, const std::string &Body)
{
  ImportText(Score, OnePart("<measure number=\"1\">" + Body + "</measure>"));
  return MeasureOf(Score, 0, 0);
}

// A note without a stem element takes the notation's rule (the note's
// distance from the middle line in its clef); a given stem stays.
TEST(XmlImportNotation, StemsByTheFileOrByTheNotation)
{
  struct TCase
  {
    const std::string *Clef;
    const char *Step;
    int Octave;
    const char *Stem; // "" none
    bool Down;
  };
  const TCase Cases[] = {
      {&kTreble, "C", 4, "", false},   {&kTreble, "A", 5, "", true},
      {&kTreble, "A", 5, "up", false}, {&kTreble, "C", 4, "down", true},
      {&kBass, "D", 4, "", true},      {&kBass, "E", 2, "", false},
      {&kBass, "E", 3, "", true},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(std::string(Case.Step) + std::to_string(Case.Octave) + " " + Case.Stem);
    TNvScore Score;
    const std::string Stem = *Case.Stem ? std::string("<stem>") + Case.Stem + "</stem>" : "";
    TNvMeasure &M = ImportMeasure(Score, Attributes(*Case.Clef) +
                                             Note(Case.Step, Case.Octave, 4, "whole", Stem));
    const auto Notes = NotesOf(M);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(StemDown(*Notes[0]), Case.Down);
  }
  // A beamed group without stems takes one direction from its farthest note.
  TNvScore Score;
  const auto Eighth = [](const char *Step, int Octave, const char *Beam) {
    return Note(Step, Octave, 1, "eighth", std::string("<beam number=\"1\">") + Beam + "</beam>");
  };
  TNvMeasure &M = ImportMeasure(Score, Attributes(kTreble, 2) + Eighth("B", 4, "begin") +
                                           Eighth("G", 5, "end") + Note("C", 4, 6, "half"));
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 3u);
  EXPECT_TRUE(StemDown(*Notes[0]));
  EXPECT_TRUE(StemDown(*Notes[1]));
  EXPECT_FALSE(StemDown(*Notes[2]));
}

TNvLiga *TieOf(TNvNote &Note)
{
  for (TNvLiga *Liga : AttachedOf<TNvLiga>(Note, itLiga))
    if (Liga->Flags() & TNvLiga::lfTie)
      return Liga;
  return nullptr;
}

// A tie goes away from its note's stem, the stem being known only after the
// tie in the file; the file's orientation wins; in a chord the outer notes'
// ties go outwards.
TEST(XmlImportNotation, TiesStandOppositeTheStem)
{
  struct TCase
  {
    const char *Step;
    int Octave;
    const char *Extra; // after the tie and the type
    bool Below;
  };
  const TCase Cases[] = {
      {"C", 4, "", true},
      {"A", 5, "", false},
      {"C", 4, "<stem>down</stem>", false},
      {"A", 5, "<stem>up</stem>", true},
      {"A", 5, "<notations><tied type=\"start\" orientation=\"under\"/></notations>", true},
      {"C", 4, "<notations><tied type=\"start\" orientation=\"over\"/></notations>", false},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(std::string(Case.Step) + Case.Extra);
    TNvScore Score;
    const std::string Tied = "<note><pitch><step>" + std::string(Case.Step) + "</step><octave>" +
                             std::to_string(Case.Octave) +
                             "</octave></pitch><duration>4</duration><tie type=\"start\"/>"
                             "<type>whole</type>" +
                             Case.Extra + "</note>";
    TNvMeasure &M = ImportMeasure(Score, Attributes(kTreble) + Tied);
    ASSERT_EQ(NotesOf(M).size(), 1u);
    TNvLiga *Tie = TieOf(*NotesOf(M)[0]);
    ASSERT_TRUE(Tie);
    EXPECT_EQ((Tie->Flags() & TNvLiga::lfBelow) != 0, Case.Below);
  }

  TNvScore Score;
  const auto Tied = [](const char *Step, bool Chord) {
    return std::string("<note>") + (Chord ? "<chord/>" : "") + "<pitch><step>" + Step +
           "</step><octave>4</octave></pitch><duration>4</duration><tie type=\"start\"/>"
           "<type>whole</type></note>";
  };
  TNvMeasure &M = ImportMeasure(Score, Attributes(kTreble) + Tied("C", false) + Tied("E", true) +
                                           Tied("G", true));
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 3u);
  for (TNvNote *Note : Notes) {
    ASSERT_TRUE(TieOf(*Note));
    const bool Below = TieOf(*Note)->Flags() & TNvLiga::lfBelow;
    const int Step = Note->Pitch() & 0x0F;
    if (Step == 0) {
      EXPECT_TRUE(Below) << "the lowest note's tie";
    } else if (Step == 4) {
      EXPECT_FALSE(Below) << "the highest note's tie";
    }
  }
}

// A slur that the file does not place bends away from its first note's
// stem, as the notation's rule sets it.
TEST(XmlImportNotation, UnplacedSlursFollowTheStem)
{
  TNvScore Score;
  TNvMeasure &M = ImportMeasure(
      Score,
      Attributes(kTreble) +
          Note("A", 5, 2, "half", "<notations><slur number=\"1\" type=\"start\"/></notations>") +
          Note("G", 5, 2, "half", "<notations><slur number=\"1\" type=\"stop\"/></notations>"));
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 2u);
  EXPECT_TRUE(StemDown(*Notes[0]));
  const auto Slurs = AttachedOf<TNvLiga>(*Notes[0], itLiga);
  ASSERT_EQ(Slurs.size(), 1u);
  EXPECT_FALSE(Slurs[0]->Flags() & TNvLiga::lfBelow);
}

// Signs, lines and octave changes map onto the notation's clefs; a clef the
// notation has no sign for reads as the plain clef of its sign. Pitches
// stand where the clef puts them.
TEST(XmlImportNotation, ClefsOnTheirLinesAndOctaves)
{
  struct TCase
  {
    const char *Clef;
    int Code;
  };
  const TCase Cases[] = {
      {"<sign>G</sign><line>2</line>", 1},
      {"<sign>G</sign><line>2</line><clef-octave-change>-1</clef-octave-change>", 5},
      {"<sign>G</sign><clef-octave-change>1</clef-octave-change>", 4},
      {"<sign>G</sign><line>2</line><clef-octave-change>2</clef-octave-change>", 16},
      {"<sign>G</sign><clef-octave-change>-2</clef-octave-change>", 17},
      {"<sign>G</sign><line>1</line>", 19},
      {"<sign>F</sign><line>4</line>", 2},
      {"<sign>F</sign><line>4</line><clef-octave-change>-1</clef-octave-change>", 6},
      {"<sign>F</sign><clef-octave-change>-2</clef-octave-change>", 18},
      {"<sign>F</sign><line>4</line><clef-octave-change>1</clef-octave-change>", 20},
      {"<sign>F</sign><clef-octave-change>2</clef-octave-change>", 21},
      {"<sign>F</sign><line>3</line>", 7},
      {"<sign>F</sign><line>5</line>", 2},
      {"<sign>C</sign><line>1</line>", 9},
      {"<sign>C</sign><line>2</line>", 10},
      {"<sign>C</sign><line>3</line>", 3},
      {"<sign>C</sign><line>4</line>", 8},
      {"<sign>C</sign><line>5</line>", 11},
      {"<sign>C</sign>", 3},
      {"<sign>TAB</sign>", 13},
      {"<sign>percussion</sign>", 14},
      {"<sign>none</sign>", 0},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Clef);
    TNvScore Score;
    TNvMeasure &M = ImportMeasure(Score, Attributes(Case.Clef));
    const auto Clefs = ItemsOf<TNvMark>(M, itClef);
    ASSERT_EQ(Clefs.size(), 1u);
    EXPECT_EQ(Clefs[0]->Kind(), Case.Code);
  }
  // Each clef puts the note that names it on its line: the staff position
  // offset + 45 - diatonic index is the same for G4 on a treble staff, G5
  // and G6 on the octave clefs above, G3 on the octave clef below.
  const int Treble = ClefOffset(1) + 45 - DiatonicIndex(PitchOf(4, 4));
  EXPECT_EQ(ClefOffset(4) + 45 - DiatonicIndex(PitchOf(4, 5)), Treble);
  EXPECT_EQ(ClefOffset(16) + 45 - DiatonicIndex(PitchOf(4, 6)), Treble);
  EXPECT_EQ(ClefOffset(5) + 45 - DiatonicIndex(PitchOf(4, 3)), Treble);
  EXPECT_EQ(ClefOffset(17) + 45 - DiatonicIndex(PitchOf(4, 2)), Treble);
  const int Bass = ClefOffset(2) + 45 - DiatonicIndex(PitchOf(3, 3));
  EXPECT_EQ(ClefOffset(18) + 45 - DiatonicIndex(PitchOf(3, 1)), Bass);
  EXPECT_EQ(ClefOffset(20) + 45 - DiatonicIndex(PitchOf(3, 4)), Bass);
  EXPECT_EQ(ClefOffset(21) + 45 - DiatonicIndex(PitchOf(3, 5)), Bass);
  // The French violin clef puts G4 on the bottom line, a line lower.
  EXPECT_EQ(ClefOffset(19) + 45 - DiatonicIndex(PitchOf(4, 4)), Treble + 2);
}

// Every staff whose first measure names no clef gets the treble clef.
TEST(XmlImportNotation, AStaffWithoutClefReadsInTreble)
{
  TNvScore Score;
  ImportText(Score, OnePart("<measure number=\"1\"><attributes><divisions>1</divisions>"
                            "<staves>2</staves><clef number=\"2\"><sign>F</sign></clef>"
                            "</attributes>" +
                            Note("C", 5, 4, "whole") + "</measure>"));
  const auto Clefs = ItemsOf<TNvMark>(MeasureOf(Score, 0, 0), itClef);
  ASSERT_EQ(Clefs.size(), 2u);
  for (const TNvMark *Clef : Clefs)
    EXPECT_EQ(Clef->Kind(), StaffOfByte(Clef->StaffVoice()) == 0 ? 1 : 2);
}

// An unpitched note stands at its display step and octave, on a drum part
// too, where no percussion mapping moves it.
TEST(XmlImportNotation, UnpitchedNotesStandWhereTheyAreDisplayed)
{
  TNvScore Score;
  ImportText(Score,
             "<?xml version=\"1.0\"?><score-partwise><part-list><score-part id=\"P1\">"
             "<part-name>Drums</part-name><midi-instrument id=\"I1\"><midi-channel>10"
             "</midi-channel></midi-instrument></score-part></part-list><part id=\"P1\">"
             "<measure number=\"1\">" +
                 Attributes("<sign>percussion</sign>") +
                 "<note><unpitched><display-step>C</display-step><display-octave>5"
                 "</display-octave></unpitched><duration>2</duration><type>half</type></note>"
                 "<note><unpitched><display-step>F</display-step><display-octave>5"
                 "</display-octave></unpitched><duration>2</duration><type>half</type></note>"
                 "</measure></part></score-partwise>");
  const auto Notes = NotesOf(MeasureOf(Score, 0, 0));
  ASSERT_EQ(Notes.size(), 2u);
  EXPECT_EQ(Notes[0]->Pitch(), PitchOf(0, 5));
  EXPECT_EQ(Notes[1]->Pitch(), PitchOf(3, 5));
}

// Under a time modification every note sounds the ticks between its start
// and its end, counted in divisions, so that the measure ends where the file
// says; the tuplet mark shows the actual count over the notes.
TEST(XmlImportNotation, TimeModificationsGiveTrueLengths)
{
  struct TCase
  {
    const char *Name;
    int Divisions, Count, Duration;
    int Actual, Normal;
    const char *Type;
  };
  const TCase Cases[] = {
      {"3:2 eighths", 3, 12, 1, 3, 2, "eighth"},   {"4:2 eighths", 4, 16, 1, 4, 2, "eighth"},
      {"4:1 quarters", 4, 16, 1, 4, 1, "quarter"}, {"7:4 sixteenths", 7, 28, 1, 7, 4, "16th"},
      {"7:3 eighths", 14, 14, 3, 7, 3, "eighth"},  {"6:2 eighths", 6, 24, 1, 6, 2, "eighth"},
      {"5:4 sixteenths", 5, 20, 1, 5, 4, "16th"},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::string Body = Attributes(kTreble, Case.Divisions);
    const std::string Modification = "<time-modification><actual-notes>" +
                                     std::to_string(Case.Actual) + "</actual-notes><normal-notes>" +
                                     std::to_string(Case.Normal) +
                                     "</normal-notes></time-modification>";
    for (int I = 0; I < Case.Count; ++I)
      Body += Note("C", 5, Case.Duration, Case.Type, Modification);
    Body += Note("D", 5, Case.Divisions, "quarter");
    TNvScore Score;
    ImportText(Score, OnePart("<measure number=\"1\">" + Body + "</measure>"));
    const auto Notes = NotesOf(MeasureOf(Score, 0, 0));
    ASSERT_EQ(Notes.size(), static_cast<size_t>(Case.Count + 1));
    int End = 0;
    for (int I = 0; I < Case.Count; ++I) {
      EXPECT_EQ(Notes[I]->Start(), End) << I;
      EXPECT_EQ(Notes[I]->Length(), (I + 1) * Case.Duration * 128 / Case.Divisions -
                                        I * Case.Duration * 128 / Case.Divisions)
          << I;
      End += Notes[I]->Length();
    }
    EXPECT_EQ(End, Case.Count * Case.Duration * 128 / Case.Divisions);
    EXPECT_EQ(Notes.back()->Start(), End) << "the measure goes on where the tuplets end";
    const auto Tuplets = ItemsOf<TNvMark>(MeasureOf(Score, 0, 0), itTuplet);
    ASSERT_FALSE(Tuplets.empty());
    for (const TNvMark *Tuplet : Tuplets)
      EXPECT_EQ(Tuplet->Kind(), Case.Actual);
    // Each note stands under one mark, and the next note under none.
    for (int I = 0; I <= Case.Count; ++I) {
      int Covering = 0;
      for (const TNvMark *Tuplet : Tuplets)
        Covering += Notes[I]->Start() >= Tuplet->Start() &&
                    Notes[I]->Start() < Tuplet->Start() + TupletSpanOf(*Tuplet);
      EXPECT_EQ(Covering, I < Case.Count ? 1 : 0) << I;
    }
  }
}

// Nested tuplets and two-note tremolos end their measures where the file
// says; a tremolo's time modification draws no tuplet.
TEST(XmlImportNotation, NestedTupletsAndTremolos)
{
  TNvScore Score;
  const auto Inner = [](const char *Step) {
    // Triplet eighths inside the first note of a quarter triplet: 2/9 of
    // a quarter each.
    return Note(Step, 5, 2, "eighth",
                "<time-modification><actual-notes>9</actual-notes><normal-notes>4</normal-notes>"
                "</time-modification>");
  };
  const std::string Tremolo =
      "<time-modification><actual-notes>2</actual-notes><normal-notes>1</normal-notes>"
      "</time-modification><notations><ornaments><tremolo type=\"start\">3</tremolo>"
      "</ornaments></notations>";
  TNvMeasure &M =
      ImportMeasure(Score, Attributes(kTreble, 9) + Inner("C") + Inner("D") + Inner("E") +
                               Note("F", 5, 6, "quarter",
                                    "<time-modification><actual-notes>3</actual-notes>"
                                    "<normal-notes>2</normal-notes></time-modification>") +
                               Note("G", 5, 6, "quarter",
                                    "<time-modification><actual-notes>3</actual-notes>"
                                    "<normal-notes>2</normal-notes></time-modification>") +
                               Note("A", 5, 9, "half", Tremolo) + Note("B", 5, 9, "half", Tremolo));
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 7u);
  EXPECT_EQ(Notes[3]->Start(), 6 * 128 / 9);
  EXPECT_EQ(Notes[4]->Start(), 12 * 128 / 9);
  EXPECT_EQ(Notes[5]->Start(), 256);
  EXPECT_EQ(Notes[6]->Start() + Notes[6]->Length(), 512);
  for (const TNvMark *Tuplet : ItemsOf<TNvMark>(M, itTuplet))
    EXPECT_NE(Tuplet->Kind(), 2) << "a tremolo is no duplet";
}

// Each tuplet the file starts gets its own bracket on its own notes, also
// where one stands inside another and both start on one note: the shown
// number is the file's, a bracket turned off keeps its number, and a
// placement stands whatever the stems say.
TEST(XmlImportNotation, NestedTupletsEachOnTheirOwnNotes)
{
  const auto Modified = [](int Actual, int Normal, const std::string &Notations) {
    return "<time-modification><actual-notes>" + std::to_string(Actual) +
           "</actual-notes><normal-notes>" + std::to_string(Normal) +
           "</normal-notes></time-modification>" +
           (Notations.empty() ? "" : "<notations>" + Notations + "</notations>");
  };
  const std::string Shown = "<tuplet-actual><tuplet-number>5</tuplet-number>"
                            "<tuplet-type>16th</tuplet-type></tuplet-actual><tuplet-normal>"
                            "<tuplet-number>4</tuplet-number><tuplet-type>16th</tuplet-type>"
                            "</tuplet-normal>";
  // A quarter triplet (shown 3 of quarters) whose first third is five
  // sixteenths, the inner tuplet starting on the same note, then a triplet
  // of eighths without bracket on the last third.
  std::string Body = Attributes(kTreble, 15);
  for (int I = 0; I < 5; ++I)
    Body += Note("A", 5, 2, "16th",
                 Modified(15, 4,
                          I == 0 ? "<tuplet number=\"1\" type=\"start\" placement=\"above\">"
                                   "<tuplet-actual><tuplet-number>3</tuplet-number></tuplet-actual>"
                                   "<tuplet-normal><tuplet-number>2</tuplet-number><tuplet-type>"
                                   "quarter</tuplet-type></tuplet-normal></tuplet>"
                                   "<tuplet number=\"2\" type=\"start\">" + Shown + "</tuplet>"
                          : I == 4 ? "<tuplet number=\"2\" type=\"stop\"/>"
                                   : ""));
  Body += Note("A", 5, 10, "quarter", Modified(3, 2, ""));
  for (int I = 0; I < 3; ++I)
    Body += Note("A", 5, 10 / 3 + (I == 2 ? 10 % 3 : 0), "eighth",
                 Modified(9, 4,
                          I == 0 ? "<tuplet number=\"2\" type=\"start\" bracket=\"no\"/>"
                          : I == 2 ? "<tuplet number=\"2\" type=\"stop\"/>"
                                     "<tuplet number=\"1\" type=\"stop\"/>"
                                   : ""));
  TNvScore Score;
  TNvMeasure &M = ImportMeasure(Score, Body);
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 9u);
  const auto Tuplets = ItemsOf<TNvMark>(M, itTuplet);
  ASSERT_EQ(Tuplets.size(), 3u);
  struct TExpected
  {
    int Kind;
    int First, Last; // the notes it covers
    uint8_t Flags;   // of bracket off (0x01), number hidden (0x80), below
  };
  const TExpected Expected[] = {
      {3, 0, 8, 0},    // above, as placed, though every stem points down
      {5, 0, 4, kTupletBelow},
      {3, 6, 8, 0x01 | kTupletBelow},
  };
  for (size_t T = 0; T < Tuplets.size(); ++T) {
    SCOPED_TRACE(T);
    const TNvMark &Tuplet = *Tuplets[T];
    EXPECT_EQ(Tuplet.Kind(), Expected[T].Kind);
    EXPECT_EQ(Tuplet.Flags() & (0x81 | kTupletBelow), Expected[T].Flags);
    for (int I = 0; I < 9; ++I) {
      const int At = Notes[I]->Start();
      const bool Covered = At >= Tuplet.Start() && At < Tuplet.Start() + TupletSpanOf(Tuplet);
      EXPECT_EQ(Covered, I >= Expected[T].First && I <= Expected[T].Last) << "note " << I;
    }
  }
  EXPECT_TRUE(StemDown(*Notes[0]));
}

// What the file does not print is not drawn: a note (which still sounds), a
// rest and a part name.
TEST(XmlImportNotation, WhatTheFileDoesNotPrint)
{
  TNvScore Score;
  ImportText(Score,
             "<?xml version=\"1.0\"?><score-partwise><part-list><score-part id=\"P1\">"
             "<part-name print-object=\"no\">Hidden</part-name></score-part><score-part "
             "id=\"P2\"><part-name>Shown</part-name></score-part></part-list><part id=\"P1\">"
             "<measure number=\"1\">" +
                 Attributes(kTreble) +
                 "<note print-object=\"no\"><pitch><step>C</step><octave>5</octave></pitch>"
                 "<duration>2</duration><type>half</type></note>"
                 "<note print-object=\"no\"><rest/><duration>1</duration><type>quarter</type>"
                 "</note><note><rest/><duration>1</duration><type>quarter</type></note>"
                 "</measure></part><part id=\"P2\"><measure number=\"1\">" +
                 Attributes(kTreble) + Note("C", 5, 4, "whole") +
                 "</measure></part></score-partwise>");
  TNvMeasure &M = MeasureOf(Score, 0, 0);
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 1u);
  EXPECT_TRUE(Notes[0]->Hidden);
  EXPECT_EQ(Notes[0]->Length(), 256) << "it still sounds";
  const auto Rests = ItemsOf<TNvPause>(M, itRest);
  ASSERT_EQ(Rests.size(), 2u);
  EXPECT_TRUE(Rests[0]->Flags() & TNvPause::pfHidden);
  EXPECT_FALSE(Rests[1]->Flags() & TNvPause::pfHidden);
  EXPECT_TRUE(ItemsOf<TNvLyric>(M, itPartLabel).empty());
  EXPECT_EQ(ItemsOf<TNvLyric>(MeasureOf(Score, 1, 0), itPartLabel).size(), 1u);
  EXPECT_FALSE(NotesOf(MeasureOf(Score, 1, 0))[0]->Hidden);
}

// A key that repeats the one in force makes no mark; the time's symbol
// is kept for common and cut time.
TEST(XmlImportNotation, KeysAsTheyChangeAndTimeSymbols)
{
  TNvScore Score;
  const auto Key = [](int Fifths, const char *Mode) {
    return "<attributes><key><fifths>" + std::to_string(Fifths) + "</fifths><mode>" + Mode +
           "</mode></key></attributes>";
  };
  const std::string Whole = Note("C", 5, 4, "whole");
  ImportText(Score,
             OnePart("<measure number=\"1\"><attributes><divisions>1</divisions></attributes>" +
                     Key(2, "major") + Whole + "</measure><measure number=\"2\">" +
                     Key(2, "major") + Whole + "</measure><measure number=\"3\">" +
                     Key(2, "minor") + Whole + "</measure><measure number=\"4\">" +
                     Key(-1, "major") + Whole + "</measure><measure number=\"5\">" +
                     Key(2, "major") + Whole + "</measure>"));
  const int Expected[] = {1, 0, 0, 1, 1};
  for (int I = 0; I < 5; ++I)
    EXPECT_EQ(ItemsOf<TNvMark>(MeasureOf(Score, 0, I), itKeySignature).size(),
              static_cast<size_t>(Expected[I]))
        << I;

  struct TTime
  {
    const char *Time;
    uint16_t Word;
    int Symbol;
  };
  const TTime Times[] = {
      {"<time symbol=\"common\"><beats>4</beats><beat-type>4</beat-type></time>", 0x0404, 1},
      {"<time symbol=\"cut\"><beats>2</beats><beat-type>2</beat-type></time>", 0x0202, 2},
      {"<time><beats>3</beats><beat-type>4</beat-type></time>", 0x0304, 0},
      {"<time symbol=\"single-number\"><beats>3</beats><beat-type>8</beat-type></time>",
       0x0308, 0},
  };
  for (const TTime &Time : Times) {
    SCOPED_TRACE(Time.Time);
    TNvScore Fresh;
    ImportText(Fresh, OnePart(std::string("<measure number=\"1\"><attributes><divisions>1"
                                          "</divisions>") +
                              Time.Time + "</attributes></measure>"));
    const auto Marks = ItemsOf<TNvMark>(*Fresh.GetPiece(0)->GetColumn(0), itTimeSignature);
    ASSERT_EQ(Marks.size(), 1u);
    EXPECT_EQ(Marks[0]->Value(), Time.Word);
    EXPECT_EQ(Marks[0]->Flags() & 3, Time.Symbol);
    EXPECT_EQ((Marks[0]->Flags() & kTimeNumeratorAlone) != 0,
              std::string(Time.Time).find("single-number") != std::string::npos);
  }
}


// Two syllables of one verse at one note (one number, two names) would
// print over each other: the first stands, the other verses stay.
TEST(XmlImportNotation, OneSyllablePerVerseAtANote)
{
  const auto Sung = [](const char *Number, const char *Name, const char *Text) {
    return std::string("<lyric number=\"") + Number + "\" name=\"" + Name + "\"><text>" + Text +
           "</text></lyric>";
  };
  TNvScore Score;
  ImportText(Score, OnePart(Measure(Note("G", 4, 4, "whole",
                                         Sung("1", "Verse", "one") + Sung("1", "Chorus", "two") +
                                             Sung("2", "Chorus", "three")))));
  std::vector<std::pair<int, std::string>> Found;
  for (const TNvLyric *Lyric : ItemsOf<TNvLyric>(MeasureOf(Score, 0, 0), itLyric))
    Found.emplace_back(Lyric->LyricLine(), Lyric->Lines().Strings(0));
  EXPECT_EQ(Found, (std::vector<std::pair<int, std::string>>{{0, "one"}, {1, "three"}}));
}

// Each verse is a lyric line of its own (a named verse after the numbered
// ones). An extend element gives its syllable a melisma line, unless it is
// the stop; a lyric with no text (one that only stops the line) is left out.
TEST(XmlImportNotation, VersesAndMelismaLines)
{
  const auto Lyric = [](const std::string &Number, const std::string &Text,
                        const std::string &Extend = "") {
    return "<lyric number=\"" + Number + "\">" +
           (Text.empty() ? "" : "<syllabic>single</syllabic><text>" + Text + "</text>") + Extend +
           "</lyric>";
  };
  TNvScore Score;
  TNvMeasure &M = ImportMeasure(
      Score, Attributes(kTreble) +
                 Note("G", 4, 1, "quarter", Lyric("1", "Tra") + Lyric("iij", "TRA")) +
                 Note("G", 4, 1, "quarter",
                      Lyric("1", "ja", "<extend/>") + Lyric("iij", "JA", "<extend type=\"start\"/>")) +
                 Note("G", 4, 1, "quarter", Lyric("iij", "", "<extend type=\"stop\"/>")) +
                 Note("G", 4, 1, "quarter", Lyric("1", "la", "<extend type=\"stop\"/>")));
  const auto Lyrics = ItemsOf<TNvLyric>(M, itLyric);
  struct Expected
  {
    std::string Text;
    int Line;
    bool Extender;
  } Cases[] = {{"Tra", 0, false}, {"TRA", 1, false}, {"ja", 0, true}, {"JA", 1, true},
               {"la", 0, false}};
  ASSERT_EQ(Lyrics.size(), std::size(Cases));
  for (size_t I = 0; I < Lyrics.size(); ++I) {
    EXPECT_EQ(Lyrics[I]->Lines().Strings(0), Cases[I].Text);
    EXPECT_EQ(Lyrics[I]->LyricLine(), Cases[I].Line) << Cases[I].Text;
    EXPECT_EQ(Lyrics[I]->Extender, Cases[I].Extender) << Cases[I].Text;
  }
  EXPECT_GT(Lyrics[1]->YOffset(), Lyrics[0]->YOffset()) << "the second line under the first";
}

} // namespace
} // namespace nv::test
