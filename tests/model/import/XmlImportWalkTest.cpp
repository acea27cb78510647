// The walk of the MusicXML import over small documents: durations and the
// cursor, keys and times, rests, tuplets, voice and staff numbers, slurs,
// tablature, directions, tempo, chord symbols, barlines, page layout, and
// what is not MusicXML.
#include <map>

#include <gtest/gtest.h>

#include "model/import/XmlImportTestSupport.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/native/NvDocumentReader.h"
#include "model/notation/NvNotation.h"

namespace nv::test {
namespace {

class XmlImportWalk : public ::testing::Test
{
protected:
  TNvMeasure &Import(const std::string &Xml)
  {
    ImportText(Score, Xml);
    return MeasureOf(Score, 0, 0);
  }

  TNvScore Score;
};

// A note with a duration and no type sounds the duration's ticks and is
// written as the longest value it holds, with a dot for what is left; the
// next note starts where it ends.
TEST_F(XmlImportWalk, DurationsBecomeTicks)
{
  struct TCase
  {
    int Divisions;
    int Duration;
    int Ticks;
    int Value;
    size_t Dots;
  };
  const TCase Cases[] = {{480, 240, 64, 64, 0},
                         {3, 1, 42, 32, 0},
                         {1, 1, 128, 128, 0},
                         {2, 3, 192, 128, 1},
                         {4, 7, 224, 128, 2},
                         // A division of 0 counts as 1.
                         {0, 1, 128, 128, 0}};
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Divisions);
    TNvScore Fresh;
    const std::string Untyped = "<note><pitch><step>C</step><octave>4</octave></pitch><duration>" +
                                std::to_string(Case.Duration) + "</duration></note>";
    ImportText(Fresh, OnePart(Measure(Untyped + Untyped, Case.Divisions)));
    const auto Notes = NotesOf(MeasureOf(Fresh, 0, 0));
    ASSERT_EQ(Notes.size(), 2u);
    EXPECT_EQ(Notes[0]->Length(), Case.Ticks);
    EXPECT_EQ(Notes[0]->Value(), Case.Value);
    EXPECT_EQ(AttachedOf(*Notes[0], itDots).size(), Case.Dots ? 1u : 0u);
    if (Case.Dots) {
      EXPECT_EQ(AttachedOf(*Notes[0], itDots)[0]->Value() + 1u, Case.Dots);
    }
    EXPECT_EQ(Notes[1]->Start(), Case.Ticks);
  }
}

// Longs and maximas are two and four breves; the types shorter than a
// 128th keep its value and tell themselves by their flags, their stems
// growing with them from the fourth flag on; the durations keep the time.
TEST_F(XmlImportWalk, NoteTypesBeyondTheTable)
{
  TNvMeasure &M = Import(OnePart(
      Measure(Note("C", 4, 2, "128th") + Note("D", 4, 1, "256th") + Note("E", 4, 512, "breve") +
                  Note("G", 4, 512, "long") + Note("A", 4, 1024, "maxima") +
                  Note("B", 4, 1, "1024th") + Note("F", 4, 32, "eighth") + Note("C", 5, 8, "32nd") +
                  Note("D", 5, 16, "16th"),
              64)));
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 9u);
  const auto Flags = [](const TNvNote *Note) { return Note->BeamFlags() >> 4; };
  EXPECT_EQ(Notes[0]->Value(), 4);
  EXPECT_EQ(Flags(Notes[0]), 4);
  EXPECT_EQ(Notes[1]->Value(), 4);
  EXPECT_EQ(Flags(Notes[1]), 5);
  EXPECT_EQ(Notes[1]->Length(), 2);
  EXPECT_EQ(Notes[2]->Value(), 1024);
  EXPECT_EQ(Notes[3]->Value(), 2048);
  EXPECT_EQ(Notes[3]->Length(), 1024);
  EXPECT_EQ(Notes[4]->Value(), 4096);
  EXPECT_EQ(Flags(Notes[5]), 7);
  EXPECT_EQ(Notes[6]->Start(), 4 + 2 + 1024 + 1024 + 2048 + 2);
  EXPECT_EQ(Notes[6]->Value(), 64);
  EXPECT_EQ(Notes[8]->StemLength(), Notes[6]->StemLength()) << "two flags need no more stem";
  EXPECT_GT(Notes[7]->StemLength(), Notes[6]->StemLength()) << "a third flag does";
  EXPECT_GT(Notes[0]->StemLength(), Notes[7]->StemLength());
  EXPECT_GT(Notes[5]->StemLength(), Notes[1]->StemLength());
}

TEST_F(XmlImportWalk, ChordsBackupAndForwardMoveTheCursor)
{
  TNvMeasure &M = Import(OnePart(
      Measure(Note("C", 4, 1, "quarter") +
              "<note><chord/><pitch><step>E</step><octave>4</octave></pitch><duration>1</duration>"
              "<type>quarter</type></note>" +
              Note("G", 4, 1, "quarter") +
              "<backup><duration>9</duration></backup>"
              "<forward><duration>1</duration><voice>2</voice><staff>1</staff></forward>" +
              Note("A", 3, 1, "quarter", "<voice>2</voice>"))));
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 4u);
  // The chord partner starts with the first note; the cursor moves once.
  EXPECT_EQ(Notes[0]->Start(), 0);
  EXPECT_EQ(Notes[1]->Start(), 0);
  EXPECT_TRUE(Notes[0]->Flags() & TNvNote::nfChord);
  EXPECT_TRUE(Notes[1]->Flags() & TNvNote::nfChord);
  EXPECT_EQ(Notes[2]->Start(), 128);
  // A backup beyond the cursor goes to 0; forward leaves a hidden rest.
  const auto Rests = ItemsOf<TNvPause>(M, itRest);
  ASSERT_EQ(Rests.size(), 1u);
  EXPECT_EQ(Rests[0]->Start(), 0);
  EXPECT_EQ(Rests[0]->Length(), 128);
  EXPECT_TRUE(Rests[0]->Flags() & TNvPause::pfHidden);
  EXPECT_EQ(Notes[3]->Start(), 128);
  EXPECT_EQ(Rests[0]->StaffVoice(), Notes[3]->StaffVoice());
}

TEST_F(XmlImportWalk, KeysAndTimes)
{
  struct TKey
  {
    const char *Fifths;
    int Kind;
  };
  const TKey Keys[] = {{"-3", 13}, {"0", 0}, {"2", 2}, {"-9", 17}, {"12", 7}, {"x", 1}};
  for (const TKey &Key : Keys) {
    SCOPED_TRACE(Key.Fifths);
    TNvScore Fresh;
    ImportText(Fresh, OnePart(Measure(std::string("<attributes><key><fifths>") + Key.Fifths +
                                      "</fifths><mode>minor</mode></key></attributes>")));
    const auto Marks = ItemsOf<TNvMark>(MeasureOf(Fresh, 0, 0), itKeySignature);
    ASSERT_EQ(Marks.size(), 1u);
    EXPECT_EQ(Marks[0]->Kind(), Key.Kind);
    EXPECT_EQ(Marks[0]->Flags(), 0);
  }
  struct TTime
  {
    const char *Beats;
    const char *BeatType;
    uint16_t Word;
    int Length; // where a right barline stands
    std::vector<uint16_t> Components = {};
    bool Summed = false; // one denominator under the components
  };
  const TTime Times[] = {
      {"6", "8", 0x0608, 384},
      {"3", "4", 0x0304, 384},
      // A denominator of 0 or beyond a byte counts as 4.
      {"3", "0", 0x0304, 384},
      {"2", "999", 0x0204, 256},
      {"0", "4", 0x0104, 128},
      // Composite and additive: the total, its parts listed.
      {"3+2", "8", 0x0508, 320, {0x0308, 0x0208}, true},
      {"5+3+1", "4", 0x0904, 1152, {0x0504, 0x0304, 0x0104}, true},
      {"3</beats><beat-type>8</beat-type><beats>2</beats><beat-type>8"
       "</beat-type><beats>3",
       "4",
       0x0B08,
       704,
       {0x0308, 0x0208, 0x0304}},
      {"5</beats><beat-type>2</beat-type><beats>1", "8", 0x1508, 1344, {0x0502, 0x0108}}};
  for (const TTime &Time : Times) {
    SCOPED_TRACE(Time.Beats);
    TNvScore Fresh;
    ImportText(Fresh, OnePart(std::string("<measure><attributes><time><beats>") + Time.Beats +
                              "</beats><beat-type>" + Time.BeatType +
                              "</beat-type></time></attributes><barline location=\"right\">"
                              "<bar-style>light-heavy</bar-style></barline></measure>"));
    TNvColumn &Column = *Fresh.GetPiece(0)->GetColumn(0);
    const auto Marks = ItemsOf<TNvMark>(Column, itTimeSignature);
    ASSERT_EQ(Marks.size(), 1u);
    EXPECT_EQ(Marks[0]->Value(), Time.Word);
    EXPECT_EQ(Marks[0]->Words(), Time.Components);
    EXPECT_EQ((Marks[0]->Flags() & kTimeSumFlag) != 0, Time.Summed);
    // A composite signature shows its components alone.
    EXPECT_EQ((Marks[0]->Flags() & kTimeComponentsAlone) != 0, !Time.Components.empty());
    const auto Bars = ItemsOf<TNvMark>(Column, itFinalBar);
    ASSERT_EQ(Bars.size(), 1u);
    EXPECT_EQ(Bars[0]->Start(), Time.Length);
  }
}

// A rest takes its note's place. Its duration is its time (the type and
// dots only how it is written); a measure rest, or one without type that
// fills its measure, is the whole-measure rest in any metre.
TEST_F(XmlImportWalk, RestsReplaceTheirNote)
{
  TNvMeasure &M =
      Import(OnePart(Measure("<note><rest/><duration>3</duration><type>quarter</type><dot/></note>"
                             "<note><rest/><duration>3</duration></note>"
                             "<note><rest/><duration>1</duration><type>half</type></note>" +
                                 Note("C", 5, 1, "quarter"),
                             2)));
  EXPECT_EQ(NotesOf(M).size(), 1u);
  const auto Rests = ItemsOf<TNvPause>(M, itRest);
  ASSERT_EQ(Rests.size(), 3u);
  EXPECT_EQ(Rests[0]->Value(), 128);
  EXPECT_EQ(Rests[0]->Length(), 192);
  EXPECT_EQ(AttachedOf(*Rests[0], itDots).size(), 1u);
  // Without a type: a quarter and a dot.
  EXPECT_EQ(Rests[1]->Start(), 192);
  EXPECT_EQ(Rests[1]->Value(), 128);
  EXPECT_EQ(AttachedOf(*Rests[1], itDots).size(), 1u);
  // The duration is the time, whatever the type says.
  EXPECT_EQ(Rests[2]->Start(), 384);
  EXPECT_EQ(Rests[2]->Length(), 64);
  EXPECT_EQ(Rests[2]->Value(), 256);
  EXPECT_EQ(NotesOf(M)[0]->Start(), 448);

  const std::string ThreeFour = "<attributes><divisions>2</divisions><time><beats>3</beats>"
                                "<beat-type>4</beat-type></time></attributes>";
  for (const char *Rest :
       {"<rest measure=\"yes\"/><duration>6</duration>", "<rest/><duration>6</duration>",
        "<rest measure=\"yes\"/><duration>6</duration><type>whole</type>"}) {
    SCOPED_TRACE(Rest);
    TNvScore Fresh;
    ImportText(Fresh, OnePart("<measure number=\"1\">" + ThreeFour + "<note>" + Rest +
                              "</note></measure>"));
    const auto Bar = ItemsOf<TNvPause>(MeasureOf(Fresh, 0, 0), itRest);
    ASSERT_EQ(Bar.size(), 1u);
    EXPECT_EQ(Bar[0]->Value(), 384) << "the measure's length: a whole-measure rest";
    EXPECT_EQ(Bar[0]->Length(), 384);
    EXPECT_TRUE(AttachedOf(*Bar[0], itDots).empty());
  }
}

TEST_F(XmlImportWalk, TupletsNeverDivideByNothingOrLoop)
{
  const auto Triplet = [](const std::string &Actual, const std::string &Duration,
                          const std::string &Type) {
    return "<note><pitch><step>C</step><octave>5</octave></pitch><duration>" + Duration +
           "</duration>" + Type + "<time-modification><actual-notes>" + Actual +
           "</actual-notes><normal-notes>2</normal-notes></time-modification></note>";
  };
  struct TCase
  {
    const char *Actual;
    const char *Duration;
    const char *Type;
    int Kind; // 0: no tuplet mark
    int FirstLength;
  };
  const TCase Cases[] = {
      {"3", "2", "<type>eighth</type>", 3, 42},
      // No time modification for 0; a count beyond a byte is 255.
      {"0", "2", "<type>eighth</type>", 0, 42},
      {"256", "2", "<type>eighth</type>", 255, 42},
      // A note without a value in a tuplet makes no mark and ends like any
      // other.
      {"3", "0", "", 0, 0},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Actual);
    TNvScore Fresh;
    ImportText(Fresh, OnePart(Measure(Triplet(Case.Actual, Case.Duration, Case.Type) +
                                          Triplet(Case.Actual, Case.Duration, Case.Type),
                                      6)));
    TNvMeasure &M = MeasureOf(Fresh, 0, 0);
    const auto Tuplets = ItemsOf<TNvMark>(M, itTuplet);
    if (Case.Kind == 0) {
      EXPECT_TRUE(Tuplets.empty());
    } else {
      ASSERT_FALSE(Tuplets.empty());
      EXPECT_EQ(Tuplets[0]->Kind(), Case.Kind);
      EXPECT_EQ(Tuplets[0]->Words().size(), static_cast<size_t>(Case.Kind));
    }
    const auto Notes = NotesOf(M);
    if (!Notes.empty()) {
      EXPECT_EQ(Notes[0]->Length(), Case.FirstLength);
    }
    // The last note of the document ends with it, in its tuplet's slot.
    if (Case.Kind == 3 && Notes.size() == 2) {
      EXPECT_EQ(Notes[1]->Start(), 42);
      EXPECT_EQ(Notes[1]->Length(), 43);
    }
  }
}

// Voice and staff numbers beyond the nibbles of the records are clamped.
TEST_F(XmlImportWalk, VoiceAndStaffNumbersAreClamped)
{
  TNvMeasure &M =
      Import(OnePart(Measure(Note("C", 4, 1, "quarter", "<voice>0</voice><staff>0</staff>") +
                             Note("D", 4, 1, "quarter", "<voice>40</voice><staff>99</staff>"))));
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 2u);
  EXPECT_EQ(StaffOfByte(Notes[0]->StaffVoice()), 0);
  EXPECT_EQ(StaffOfByte(Notes[1]->StaffVoice()), 15);
  const TNvPart &Part = *Score.GetPiece(0)->GetPart(0);
  EXPECT_EQ(Part.StaffCount(), 16);
  EXPECT_EQ(Part.GetStaff(15)->VoiceCount(), 1);
}

// Only the first beam level joins notes; a beam without a number is that
// level.
TEST_F(XmlImportWalk, BeamsOfTheFirstLevel)
{
  TNvMeasure &M = Import(OnePart(Measure(
      Note("C", 4, 1, "eighth", "<beam>begin</beam>") +
          Note("D", 4, 1, "eighth", "<beam>end</beam>") +
          Note("E", 4, 1, "eighth", "<beam number=\"2\">begin</beam>") + Note("F", 4, 1, "eighth"),
      2)));
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 4u);
  EXPECT_EQ(Notes[0]->BeamFlags() & kBeamJoinMask, kBeamJoinNext);
  EXPECT_EQ(Notes[1]->BeamFlags() & kBeamJoinMask, 0);
  EXPECT_EQ(Notes[2]->BeamFlags() & kBeamJoinMask, 0);
  EXPECT_EQ(Notes[3]->BeamFlags() & kBeamJoinMask, 0);
}

TEST_F(XmlImportWalk, SlursPairByNumber)
{
  const auto Slur = [](const char *Type, int Number) {
    return "<notations><slur type=\"" + std::string(Type) + "\" number=\"" +
           std::to_string(Number) + "\"/></notations>";
  };
  TNvMeasure &M = Import(OnePart(Measure(
      Note("C", 4, 1, "quarter", Slur("start", 1)) + Note("D", 4, 1, "quarter", Slur("start", 2)) +
      Note("E", 4, 1, "quarter", Slur("stop", 1)) + Note("F", 4, 1, "quarter", Slur("stop", 2)))));
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 4u);
  const auto First = AttachedOf<TNvLiga>(*Notes[0], itLiga);
  const auto Second = AttachedOf<TNvLiga>(*Notes[1], itLiga);
  ASSERT_EQ(First.size(), 1u);
  ASSERT_EQ(Second.size(), 1u);
  EXPECT_EQ(First[0]->Span(), 256);
  EXPECT_EQ(Second[0]->Span(), 256);
  EXPECT_TRUE(AttachedOf(*Notes[2], itLiga).empty());

  // A stop read before its start (a slur back from a later voice) waits for
  // the start note, which takes it.
  TNvScore Reversed;
  ImportText(Reversed,
             OnePart(Measure(Note("C", 4, 2, "half", Slur("stop", 1)) +
                             "<backup><duration>2</duration></backup>" +
                             Note("G", 4, 2, "half", "<voice>2</voice>" + Slur("start", 1)))));
  const auto Late = NotesOf(MeasureOf(Reversed, 0, 0));
  ASSERT_EQ(Late.size(), 2u);
  EXPECT_TRUE(AttachedOf(*Late[0], itLiga).empty());
  const auto Taken = AttachedOf<TNvLiga>(*Late[1], itLiga);
  ASSERT_EQ(Taken.size(), 1u);
  EXPECT_FALSE(Taken[0]->Flags() & TNvLiga::lfTie);
}

// A slur's placement or orientation decides its side; without one it bends
// away from its start note's stem, and over the notes where its end note's
// stem goes the other way (also to a note of the next measure, whose stem
// the engine gives).
TEST_F(XmlImportWalk, SlurSideFollowsItsPlacement)
{
  struct Case
  {
    const char *Stem;
    const char *EndStem;
    const char *Attributes;
    bool Below;
  };
  for (const Case &C : {Case{"up", "up", " placement=\"above\"", false},
                        Case{"down", "down", " placement=\"below\"", true},
                        Case{"up", "up", " orientation=\"over\"", false},
                        Case{"down", "down", " orientation=\"under\"", true},
                        Case{"up", "up", "", true}, Case{"down", "down", "", false},
                        Case{"up", "down", "", false}, Case{"down", "up", "", false},
                        Case{"up", "down", " placement=\"below\"", true}}) {
    SCOPED_TRACE(std::string(C.Stem) + "/" + C.EndStem + C.Attributes);
    TNvScore One;
    const auto Stem = [](const char *Way) { return "<stem>" + std::string(Way) + "</stem>"; };
    ImportText(One,
               OnePart(Measure(Note("G", 4, 2, "half",
                                    Stem(C.Stem) + "<notations><slur type=\"start\"" +
                                        C.Attributes + "/></notations>") +
                               Note("A", 4, 2, "half",
                                    Stem(C.EndStem) +
                                        "<notations><slur type=\"stop\"/></notations>"))));
    const auto Notes = NotesOf(MeasureOf(One, 0, 0));
    ASSERT_EQ(Notes.size(), 2u);
    const auto Slurs = AttachedOf<TNvLiga>(*Notes[0], itLiga);
    ASSERT_EQ(Slurs.size(), 1u);
    EXPECT_EQ((Slurs[0]->Flags() & TNvLiga::lfBelow) != 0, C.Below);
  }
  // B3's stem goes up, the engine turns C6's down in the next measure.
  TNvScore Across;
  ImportText(Across, OnePart(Measure(Note("B", 3, 2, "half", "<stem>up</stem><notations><slur "
                                                             "type=\"start\"/></notations>") +
                                     Note("B", 3, 2, "half")) +
                             "<measure number=\"2\">" +
                             Note("C", 6, 2, "half", "<notations><slur type=\"stop\"/></notations>") +
                             Note("C", 6, 2, "half") + "</measure>"));
  const auto Slurs = AttachedOf<TNvLiga>(*NotesOf(MeasureOf(Across, 0, 0)).at(0), itLiga);
  ASSERT_EQ(Slurs.size(), 1u);
  EXPECT_TRUE(NotesOf(MeasureOf(Across, 0, 1)).at(0)->Flags() & TNvNote::nfStemDown);
  EXPECT_FALSE(Slurs[0]->Flags() & TNvLiga::lfBelow);
}

// On a staff of two voices each voice's slur keeps to its side, whichever
// way its stems go: the upper voice's over the notes, the lower's under
// them, so the two never meet between the chords.
TEST_F(XmlImportWalk, SlursOfTwoVoicesKeepToTheirVoicesSides)
{
  const auto Voice = [](int Number, const char *Step, int Octave, const char *Stem) {
    const std::string Extra = "<voice>" + std::to_string(Number) + "</voice><stem>" + Stem +
                              "</stem><notations><slur type=\"";
    return Note(Step, Octave, 2, "half", Extra + "start\"/></notations>") +
           Note(Step, Octave + 1, 2, "half", Extra + "stop\"/></notations>");
  };
  TNvScore Two;
  ImportText(Two, OnePart(Measure(Voice(1, "B", 3, "up") +
                                  "<backup><duration>4</duration></backup>" +
                                  Voice(2, "G", 3, "down"))));
  std::map<int, bool> BelowOfVoice;
  for (TNvNote *Note : NotesOf(MeasureOf(Two, 0, 0)))
    for (TNvLiga *Slur : AttachedOf<TNvLiga>(*Note, itLiga))
      BelowOfVoice[VoiceOfByte(Note->StaffVoice())] = Slur->Flags() & TNvLiga::lfBelow;
  ASSERT_EQ(BelowOfVoice.size(), 2u);
  EXPECT_FALSE(BelowOfVoice.at(0));
  EXPECT_TRUE(BelowOfVoice.at(1));
}

std::string StaffDetails(const std::string &Number, int Lines, const std::string &Extra = "")
{
  return "<attributes><staff-details" + Number + "><staff-lines>" + std::to_string(Lines) +
         "</staff-lines>" + Extra + "</staff-details></attributes>";
}

std::string Bar(int Number, const std::string &Body)
{
  return "<measure number=\"" + std::to_string(Number) + "\">" + Body + "</measure>";
}

// Staff details name their staff by number. The part's first measure gives
// a staff its line count; a later change shows from the measure and tick
// where the file makes it, on a five-line body whose lines count from the
// bottom, and the count so far becomes the first change.
TEST_F(XmlImportWalk, StaffLinesOfTheNamedStaffAndTheirChangesInThePart)
{
  ImportText(Score,
             OnePart(Bar(1, "<attributes><divisions>1</divisions><staves>2</staves>"
                            "</attributes>" +
                                StaffDetails(" number=\"2\"", 1) +
                                StaffDetails(" number=\"3\"", 2) + Note("C", 5, 4, "whole")) +
                     Bar(2, StaffDetails("", 5) + StaffDetails(" number=\"2\"", 4) +
                                Note("C", 5, 4, "whole"))));
  const TNvPart &Part = *Score.GetPiece(0)->GetPart(0);
  ASSERT_EQ(Part.StaffCount(), 2);
  // Staff 1 says again what it has: no change.
  EXPECT_EQ(Part.GetStaff(0)->LineCount(), 5);
  EXPECT_TRUE(Part.GetStaff(0)->LineChanges().empty());
  EXPECT_EQ(Part.GetStaff(1)->LineCount(), TNvStaffLines::kBody);
  const std::vector<TNvStaffLines> Two = {{0, 0, 1, 0}, {1, 0, 4, 0}};
  EXPECT_EQ(Part.GetStaff(1)->LineChanges(), Two);
}

TEST_F(XmlImportWalk, StaffLineChangesInsideAMeasureAndHiddenLines)
{
  const std::string Half = Note("G", 4, 2, "half");
  ImportText(Score,
             OnePart(Bar(1, "<attributes><divisions>1</divisions></attributes>" + Half + Half) +
                     Bar(2, StaffDetails("", 4) + Half + Half) +
                     Bar(3, Half + StaffDetails("", 3) + Half) +
                     Bar(4, StaffDetails("", 5,
                                         "<line-detail line=\"2\" print-object=\"no\"/>"
                                         "<line-detail line=\"4\" print-object=\"no\"/>"
                                         "<line-detail line=\"9\" print-object=\"no\"/>") +
                                Half + Half) +
                     Bar(5, StaffDetails("", 0) + Half + Half)));
  const TNvStaff &Staff = *Score.GetPiece(0)->GetPart(0)->GetStaff(0);
  const std::vector<TNvStaffLines> Changes = {
      {0, 0, 5, 0}, {1, 0, 4, 0}, {2, 256, 3, 0}, {3, 0, 5, 0b1010}, {4, 0, 0, 0}};
  EXPECT_EQ(Staff.LineChanges(), Changes);
  struct TCase
  {
    int Measure, Tick, Lines;
  };
  for (const TCase Case : {TCase{0, 0, 5}, {1, 511, 4}, {2, 255, 4}, {2, 256, 3}, {3, 0, 5}}) {
    ASSERT_NE(Staff.LinesAt(Case.Measure, Case.Tick), nullptr);
    EXPECT_EQ(Staff.LinesAt(Case.Measure, Case.Tick)->Lines, Case.Lines);
  }
  const TNvStaffLines &Hidden = *Staff.LinesAt(3, 0);
  EXPECT_EQ(Hidden.TopLine(), 5);
  EXPECT_FALSE(Hidden.Drawn(2));
  EXPECT_TRUE(Hidden.Drawn(3));
  EXPECT_EQ(Staff.LinesAt(2, 300)->UndrawnOverTop(), 2);
  EXPECT_EQ(Staff.LinesAt(4, 0)->UndrawnOverTop(), 0); // no line: barlines keep the body
}

// A tablature staff keeps the strings it starts with.
TEST_F(XmlImportWalk, ATablatureStaffKeepsItsLines)
{
  const std::string Tuning = "<staff-tuning line=\"1\"><tuning-step>E</tuning-step>"
                             "<tuning-octave>2</tuning-octave></staff-tuning>";
  ImportText(Score, OnePart(Bar(1, "<attributes><divisions>1</divisions></attributes>" +
                                       StaffDetails("", 6, Tuning) + Note("E", 2, 4, "whole")) +
                            Bar(2, StaffDetails("", 4) + Note("E", 2, 4, "whole"))));
  const TNvStaff &Staff = *Score.GetPiece(0)->GetPart(0)->GetStaff(0);
  EXPECT_EQ(Staff.LineCount(), 6);
  EXPECT_TRUE(Staff.LineChanges().empty());
}

TEST_F(XmlImportWalk, TablatureStringsAndTuning)
{
  TNvMeasure &M = Import(OnePart(Measure(
      "<attributes><staff-details><staff-lines>6</staff-lines>"
      "<staff-tuning "
      "line=\"1\"><tuning-step>E</tuning-step><tuning-octave>2</tuning-octave></staff-tuning>"
      "<staff-tuning "
      "line=\"6\"><tuning-step>E</tuning-step><tuning-octave>4</tuning-octave></staff-tuning>"
      "<staff-tuning "
      "line=\"0\"><tuning-step>A</tuning-step><tuning-octave>2</tuning-octave></staff-tuning>"
      "<staff-tuning "
      "line=\"30\"><tuning-step>A</tuning-step><tuning-octave>2</tuning-octave></staff-tuning>"
      "</staff-details></attributes>" +
      Note("E", 4, 1, "quarter",
           "<notations><technical><string>1</string><fret>0</fret></technical></notations>") +
      Note("E", 2, 1, "quarter",
           "<notations><technical><string>6</string><fret>3</fret></technical></notations>") +
      Note("E", 2, 1, "quarter",
           "<notations><technical><string>7</string></technical></notations>"))));
  const TNvStaff &Staff = *Score.GetPiece(0)->GetPart(0)->GetStaff(0);
  EXPECT_EQ(Staff.LineCount(), 6);
  EXPECT_EQ(Staff.Tablature(), 1);
  // Open strings as MIDI keys: E2 is 40, E4 64; lines outside the table
  // are skipped.
  std::array<uint8_t, TNvStaff::MaxStrings> Tuning{};
  Tuning[0] = 40;
  Tuning[5] = 64;
  EXPECT_EQ(Staff.Tuning(), Tuning);
  // String 1 (the highest) stands on the top line, string 6 on the bottom.
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 3u);
  EXPECT_EQ(Notes[0]->TabString(), 5);
  EXPECT_EQ(Notes[0]->TabFret(), 1);
  EXPECT_EQ(Notes[1]->TabString(), 0);
  EXPECT_EQ(Notes[1]->TabFret(), 4);
  // A string beyond the staff is not taken: the layout chooses one (the
  // open lowest string for E2).
  EXPECT_EQ(Notes[2]->TabString(), 0);
  EXPECT_EQ(Notes[2]->TabFret(), 1);
  EXPECT_TRUE(ItemsOf(M, itFingering).empty()) << "the tablature shows them itself";
}

// On a staff of notes the file's string and fret stand at the note as
// numbers; what is no string or fret shows nothing.
TEST_F(XmlImportWalk, StringAndFretNumbersOnAStaffOfNotes)
{
  struct
  {
    const char *Technical;
    int Kind; // -1: none
    int Number;
  } Cases[] = {
      {"<string>5</string>", kStringFingering, 5},
      {"<string placement=\"below\">1</string>", kStringFingering, 1},
      {"<fret>0</fret>", kFretFingering, 0},
      {"<fret>12</fret>", kFretFingering, 12},
      {"<string>0</string>", -1, 0},
      {"<string>99</string>", -1, 0},
      {"<fret>-1</fret>", -1, 0},
      {"<fret>x</fret>", -1, 0},
      {"<fret>100</fret>", -1, 0},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Technical);
    TNvScore One;
    ImportText(One, OnePart(Measure(Note("C", 5, 4, "whole",
                                         std::string("<notations><technical>") + C.Technical +
                                             "</technical></notations>"))));
    TNvMeasure &M = MeasureOf(One, 0, 0);
    const auto Marks = ItemsOf<TNvMark>(M, itFingering);
    if (C.Kind < 0) {
      EXPECT_TRUE(Marks.empty());
      continue;
    }
    ASSERT_EQ(Marks.size(), 1u);
    EXPECT_EQ(Marks[0]->Kind(), C.Kind);
    EXPECT_EQ(Marks[0]->Value(), C.Number);
    EXPECT_EQ(FingeringText(Marks[0]->Kind(), Marks[0]->Value()), std::to_string(C.Number));
    EXPECT_EQ(NotesOf(M)[0]->TabFret(), 0) << "no tablature fret";
  }
}

TEST_F(XmlImportWalk, DirectionsInTheMeasure)
{
  TNvMeasure &M = Import(OnePart(Measure(
      "<direction><direction-type><pedal type=\"start\"/></direction-type><sound "
      "tempo=\"96\"/></direction>" +
      Note("C", 4, 4, "whole",
           "<notations><ornaments><accidental-mark>flat</accidental-mark></ornaments>"
           "<articulations><staccato/><accent/></articulations><fermata type=\"inverted\"/>"
           "<arpeggiate/></notations>") +
      "<direction placement=\"above\"><direction-type><pedal type=\"stop\"/></direction-type>"
      "<sound tempo=\"112.5\"/></direction>")));
  EXPECT_EQ(Score.GetPiece(0)->Tempo(), 96);
  const auto Pedals = ItemsOf<TNvMark>(M, itPedal);
  ASSERT_EQ(Pedals.size(), 2u);
  EXPECT_EQ(Pedals[0]->Kind(), 0);
  EXPECT_EQ(Pedals[0]->Start(), 0);
  // At the very end of the measure a pedal stands on its last tick.
  EXPECT_EQ(Pedals[1]->Kind(), 1);
  EXPECT_EQ(Pedals[1]->Start(), 511);
  // Placed above, it stands over the top line, not on it.
  EXPECT_LT(Pedals[1]->YOffset(), 0);
  // A later tempo is a mark of the column, the decimal rounded.
  const auto Tempos = ItemsOf<TNvMark>(*Score.GetPiece(0)->GetColumn(0), itTempo);
  ASSERT_EQ(Tempos.size(), 1u);
  EXPECT_EQ(Tempos[0]->Value(), 112);
  const auto Texts = ItemsOf<TNvLyric>(M, itWords);
  ASSERT_EQ(Texts.size(), 1u);
  EXPECT_EQ(Texts[0]->Lines().Strings(0), "@");
  EXPECT_EQ(Texts[0]->FontName(), Score.CurrentMusicFont());
  EXPECT_EQ(Texts[0]->FontSize(), 12) << "smaller than a note's accidental";
  EXPECT_LT(Texts[0]->YOffset(), 0) << "over the staff";
  EXPECT_EQ(ItemsOf(M, itStaccato).size(), 1u);
  const auto Accents = ItemsOf<TNvMark>(M, itAccent);
  ASSERT_EQ(Accents.size(), 1u);
  EXPECT_EQ(Accents[0]->Kind(), 3);
  EXPECT_EQ(Accents[0]->Flags() & 16, 16);
  const auto Fermatas = ItemsOf<TNvMark>(M, itFermata);
  ASSERT_EQ(Fermatas.size(), 1u);
  EXPECT_EQ(Fermatas[0]->Kind(), 1);
  EXPECT_EQ(ItemsOf<TNvMark>(M, itArpeggio).at(0)->Value(), 1) << "one wave for one note";
}

// A wedge's default-y counts from the top line in either placement; without
// one it stands four spaces above the staff or with its middle 2.5 spaces
// below it.
TEST_F(XmlImportWalk, WedgeHeights)
{
  struct Case
  {
    const char *Direction;
    const char *Wedge;
    int Y;
  };
  for (const Case &C :
       {Case{" placement=\"below\"", " default-y=\"-70\"", 336},
        Case{" placement=\"above\"", " default-y=\"20\"", -96}, Case{"", " default-y=\"-50\"", 240},
        Case{" placement=\"above\"", "", -192}, Case{"", "", 312}}) {
    TNvScore One;
    ImportText(One, OnePart(Measure(std::string("<direction") + C.Direction +
                                    "><direction-type><wedge type=\"crescendo\"" + C.Wedge +
                                    "/></direction-type></direction>" + Note("C", 5, 4, "whole") +
                                    "<direction><direction-type><wedge type=\"stop\"/>"
                                    "</direction-type></direction>")));
    const auto Wedges = ItemsOf<TNvMark>(MeasureOf(One, 0, 0), itDynamics);
    ASSERT_EQ(Wedges.size(), 1u) << C.Direction << C.Wedge;
    EXPECT_EQ(Wedges[0]->YOffset(), C.Y) << C.Direction << C.Wedge;
  }
}

TEST_F(XmlImportWalk, ChordSymbols)
{
  const auto Harmony = [](const std::string &Inner) {
    return "<harmony>" + Inner + "</harmony>" + Note("C", 4, 1, "quarter");
  };
  TNvMeasure &M = Import(OnePart(
      Measure(Harmony("<root><root-step>C</root-step></root><kind>minor-seventh</kind>") +
              Harmony("<root><root-step>E</root-step><root-alter>-1</root-alter></root><kind "
                      "text=\"+\">augmented</kind>") +
              Harmony("<root><root-step>G</root-step></root><kind>major</kind>"
                      "<bass><bass-step>B</bass-step><bass-alter>1</bass-alter></bass>") +
              // A harmony without a root makes no chord symbol.
              Harmony("<function>V</function><kind>dominant</kind>"))));
  const auto Chords = ItemsOf<TNvChord>(M, itChord);
  ASSERT_EQ(Chords.size(), 3u);
  EXPECT_EQ(Chords[0]->Structure(), (std::vector<uint8_t>{3, 0, 0, 32, 18}));
  // Without a kind text (and without a host to ask) the structure's text.
  ASSERT_EQ(Chords[0]->Runs().size(), 1u);
  EXPECT_EQ(Chords[0]->Runs()[0].Text, "Cm7");
  EXPECT_EQ(Chords[0]->YOffset(), -128);
  EXPECT_EQ(Chords[1]->Structure(), (std::vector<uint8_t>{1, 0, 2 | 32 | 16}));
  // The kind's own text follows the root's letter, written as the file
  // alters it (the augmented kind marks the root sharp only in the bytes).
  ASSERT_EQ(Chords[1]->Runs().size(), 2u);
  EXPECT_EQ(Chords[1]->Runs()[0].Text, "E\xE2\x99\xAD");
  EXPECT_EQ(Chords[1]->Runs()[1].Text, "+");
  EXPECT_EQ(Chords[1]->Start(), 128);
  EXPECT_EQ(Chords[2]->Structure(), (std::vector<uint8_t>{3, 1, 4, 48, 16, 6 | 16}));
  ASSERT_EQ(Chords[2]->Runs().size(), 1u);
  EXPECT_EQ(Chords[2]->Runs()[0].Text, "G/B\xE2\x99\xAF");
}

// Barlines of the first part only; a plain style or a volta makes none.
TEST_F(XmlImportWalk, Barlines)
{
  struct TCase
  {
    const char *Barline;
    uint8_t Type; // 0 none
    int Start;
  };
  const TCase Cases[] = {
      {"<bar-style>regular</bar-style>", 0, 0},
      {"<bar-style>light-light</bar-style>", itDoubleBar, 512},
      {"<bar-style>heavy-light</bar-style><repeat direction=\"forward\"/>", itRepeatStart, 0},
      {"<bar-style>regular</bar-style><repeat direction=\"backward\"/>", itRepeatEnd, 512},
      {"<ending number=\"1\" type=\"start\"/>", 0, 0},
      {"<bar-style>heavy-light</bar-style>", itHeavyLightBar, 0},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Barline);
    TNvScore Fresh;
    // A second measure ends the piece, with the final bar of its own.
    ImportText(Fresh, OnePart(Measure(std::string("<barline location=\"left\">") + Case.Barline +
                                      "</barline>") +
                              "<measure number=\"2\"/>"));
    std::vector<TNvItem *> Bars;
    for (TNvItem *Item : Fresh.GetPiece(0)->GetColumn(0)->Items())
      if (Item->ItemType() >= itRepeatStart && Item->ItemType() <= itHeavyLightBar)
        Bars.push_back(Item);
    if (Case.Type == 0) {
      EXPECT_TRUE(Bars.empty());
      continue;
    }
    ASSERT_EQ(Bars.size(), 1u);
    EXPECT_EQ(Bars[0]->ItemType(), Case.Type);
    EXPECT_EQ(static_cast<TNvMark *>(Bars[0])->Start(), Case.Start);
  }
}

// The last measure ends with the final bar unless the file styles or
// repeats at its end; a multi-measure rest at the end takes it along.
TEST_F(XmlImportWalk, ThePieceEndsWithTheFinalBar)
{
  struct TCase
  {
    const char *LastMeasure;
    uint8_t Type; // at the last measure's end, 0 none
  };
  const std::string Rest = "<note><rest/><duration>4</duration></note>";
  const TCase Cases[] = {
      {"", itFinalBar},
      {"<barline location=\"left\"><bar-style>heavy-light</bar-style></barline>", itFinalBar},
      {"<barline><fermata/></barline>", itFinalBar},
      {"<barline location=\"right\"><bar-style>regular</bar-style></barline>", 0},
      {"<barline><bar-style>dashed</bar-style></barline>", 0},
      {"<barline location=\"right\"><bar-style>light-light</bar-style></barline>", itDoubleBar},
      {"<barline location=\"right\"><repeat direction=\"backward\"/></barline>", itRepeatEnd},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.LastMeasure);
    TNvScore Fresh;
    ImportText(Fresh, OnePart(Measure(Rest) + "<measure number=\"2\">" + Rest +
                              Case.LastMeasure + "</measure>"));
    const TNvPiece &Piece = *Fresh.GetPiece(0);
    ASSERT_EQ(Piece.ColumnCount(), 2);
    const auto EndBars = [](TNvColumn &Column) {
      std::vector<const TNvMark *> Found;
      for (const TNvItem *Item : Column.Items())
        if (Item->ItemType() == itFinalBar || Item->ItemType() == itDoubleBar ||
            Item->ItemType() == itRepeatEnd)
          Found.push_back(static_cast<const TNvMark *>(Item));
      return Found;
    };
    EXPECT_TRUE(EndBars(*Piece.GetColumn(0)).empty());
    const auto Bars = EndBars(*Piece.GetColumn(1));
    if (Case.Type == 0) {
      EXPECT_TRUE(Bars.empty());
      continue;
    }
    ASSERT_EQ(Bars.size(), 1u);
    EXPECT_EQ(Bars[0]->ItemType(), Case.Type);
    EXPECT_EQ(Bars[0]->Start(), 512);
  }

  TNvScore Resting;
  ImportText(Resting,
             OnePart("<measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4"
                     "</beats><beat-type>4</beat-type></time><measure-style><multiple-rest>2"
                     "</multiple-rest></measure-style></attributes>" +
                     Rest + "</measure><measure number=\"2\">" + Rest + "</measure>"));
  const TNvPiece &Piece = *Resting.GetPiece(0);
  ASSERT_EQ(Piece.ColumnCount(), 1);
  EXPECT_EQ(ItemsOf<TNvMark>(*Piece.GetColumn(0), itFinalBar).size(), 1u);
}

// Rests shorter than a 128th keep its value in ticks and tell themselves
// by their hooks beyond its five.
TEST_F(XmlImportWalk, TheShortestRestsCountTheirHooks)
{
  const char *Types[] = {"128th", "256th", "512th", "1024th", "64th"};
  std::string Body;
  for (const char *Type : Types)
    Body += std::string("<note><rest/><duration>1</duration><type>") + Type + "</type></note>";
  ImportText(Score, OnePart(Measure(Body, 256)));
  const auto Rests = ItemsOf<TNvPause>(MeasureOf(Score, 0, 0), itRest);
  const std::pair<int, int> Expected[] = {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {8, 0}};
  ASSERT_GE(Rests.size(), std::size(Expected));
  for (size_t I = 0; I < std::size(Expected); ++I) {
    EXPECT_EQ(Rests[I]->Value(), Expected[I].first) << Types[I];
    EXPECT_EQ(Rests[I]->HooksBeyond128th(), Expected[I].second) << Types[I];
  }
}

// Attribute values in single quotes keep their parts apart.
TEST_F(XmlImportWalk, SingleQuotedIdentifiers)
{
  ImportText(Score, "<?xml version='1.0'?><score-partwise><part-list>"
                    "<score-part id='A'><part-name>a</part-name></score-part>"
                    "<score-part id='B'><part-name>b</part-name></score-part></part-list>"
                    "<part id='A'><measure number='1'>" +
                        Note("C", 4, 1, "quarter") +
                        "</measure></part><part id='B'><measure number='1'>" +
                        Note("D", 4, 1, "quarter") + Note("E", 4, 1, "quarter") +
                        "</measure></part></score-partwise>");
  const TNvPiece &Piece = *Score.GetPiece(0);
  ASSERT_EQ(Piece.PartCount(), 2);
  EXPECT_EQ(Piece.GetPart(0)->MeasureCount(), 1);
  EXPECT_EQ(Piece.GetPart(1)->MeasureCount(), 1);
  EXPECT_EQ(NotesOf(MeasureOf(Score, 1, 0)).size(), 2u);
}

TEST_F(XmlImportWalk, PageLayoutInTenthsOfAMillimetre)
{
  const std::string Defaults =
      "<defaults><scaling><millimeters>6.35</millimeters><tenths>40</tenths></scaling>"
      "<page-layout><page-height>1760</page-height><page-width>1280</page-width></page-layout>"
      "<system-layout><system-margins><left-margin>40</left-margin><right-margin>0</right-margin>"
      "</system-margins><system-distance>120</system-distance></system-layout></defaults>";
  ImportText(Score, "<?xml version=\"1.0\"?><score-partwise>" + Defaults +
                        "<part-list><score-part id=\"P1\"/></part-list><part id=\"P1\">" +
                        Measure("<attributes><staves>2</staves></attributes>") +
                        "<measure number=\"2\"><print new-system=\"yes\"><staff-layout "
                        "number=\"2\"><staff-distance>80</staff-distance></staff-layout></print>"
                        "</measure><measure number=\"3\"><print new-system=\"yes\">"
                        "<system-layout><system-margins><left-margin>80</left-margin>"
                        "</system-margins></system-layout></print></measure>"
                        "<measure number=\"4\">" +
                        Note("C", 4, 4, "whole") + "</measure></part></score-partwise>");
  const TNvPage &Page = Score.Page();
  EXPECT_DOUBLE_EQ(Page.Tenths(TNvPageLength::Height), 1760 * 6.35 * 10 / 40);
  EXPECT_DOUBLE_EQ(Page.Tenths(TNvPageLength::Width), 1280 * 6.35 * 10 / 40);
  EXPECT_DOUBLE_EQ(Score.SystemDistance(), 120 * 6.35 * 10 / 40);
  const TNvSpacingArrays &Spacing = Score.GetPiece(0)->Spacing();
  // 40 tenths are 63.5 tenths of a millimetre, 24 pixels, 192 units: the
  // defaults' margin is every system's but the one whose print gives its
  // own (system 2).
  EXPECT_EQ(Spacing.SystemIndent, (std::vector<int16_t>{192, 192, 384, 192}));
  for (const int16_t Right : Spacing.SystemRightAdjust)
    EXPECT_EQ(Right, 0) << "a right margin of 0 narrows nothing";
  // The second staff's distance in system 1: staff line 2 x 1 + 1; 80
  // tenths are 127 tenths of a millimetre, 48 pixels.
  ASSERT_EQ(Spacing.StaffLineSpace.size(), 4u);
  EXPECT_EQ(Spacing.StaffLineSpace[3], 48 * 8);
}

// Every part of a file repeats the system margins of a print: they count
// once. The right margin narrows the system.
TEST_F(XmlImportWalk, SystemMarginsCountOncePerSystem)
{
  const std::string Print = "<print><system-layout><system-margins><left-margin>40</left-margin>"
                            "<right-margin>20</right-margin></system-margins></system-layout>"
                            "</print>";
  const std::string Body =
      "<measure number=\"1\">" + Print + Note("C", 4, 4, "whole") + "</measure>";
  TNvScore One;
  ImportText(One, OnePart(Body));
  ImportText(Score, "<?xml version=\"1.0\"?><score-partwise><part-list><score-part id=\"A\"/>"
                    "<score-part id=\"B\"/></part-list><part id=\"A\">" +
                        Body + "</part><part id=\"B\">" + Body + "</part></score-partwise>");
  const TNvSpacingArrays &Alone = One.GetPiece(0)->Spacing();
  const TNvSpacingArrays &Spacing = Score.GetPiece(0)->Spacing();
  ASSERT_EQ(Alone.SystemIndent.size(), 1u);
  EXPECT_GT(Alone.SystemIndent[0], 0);
  EXPECT_EQ(Spacing.SystemIndent, Alone.SystemIndent);
  ASSERT_EQ(Spacing.SystemRightAdjust.size(), 1u);
  EXPECT_LT(Spacing.SystemRightAdjust[0], 0) << "a narrower system";
  EXPECT_NEAR(Spacing.SystemRightAdjust[0], -Alone.SystemIndent[0] / 2, 8);
}

// The file's staff space (millimeters per tenths x 10) sizes the notation
// against the page's line spacing of 1.5875 mm; the system distance, which
// the layout scales with the notation, keeps its length on the page.
TEST_F(XmlImportWalk, ScalingSizesTheNotation)
{
  const struct
  {
    const char *Scaling;
    int Scale;
    double Physical; // tenths of a millimetre of 100 tenths of the file; 0 unscaled
  } Cases[] = {
      {"<millimeters>7.05</millimeters><tenths>40</tenths>", 111, 176.25},
      {"<millimeters>3.5</millimeters><tenths>40</tenths>", 55, 87.5},
      {"<millimeters>6.35</millimeters><tenths>40</tenths>", 100, 158.75},
      {"<millimeters>50</millimeters><tenths>10</tenths>", 400, 0},
      {"<millimeters>0.1</millimeters><tenths>40</tenths>", 20, 0},
      {"<millimeters>7.05</millimeters>", 100, 0},
      {"<millimeters>0</millimeters><tenths>40</tenths>", 100, 0},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Scaling);
    TNvScore Fresh;
    ImportText(Fresh, std::string("<?xml version=\"1.0\"?><score-partwise><defaults><scaling>") +
                          Case.Scaling +
                          "</scaling><system-layout><system-distance>100</system-distance>"
                          "</system-layout></defaults><part-list><score-part id=\"P1\"/>"
                          "</part-list><part id=\"P1\">" +
                          Measure("") + "</part></score-partwise>");
    EXPECT_EQ(Fresh.Scale(), Case.Scale);
    if (Case.Physical > 0) {
      EXPECT_NEAR(Fresh.SystemDistance() * Fresh.Scale() / 100, Case.Physical, 1e-9);
    }
  }
}

// Staff lines are counted over the staves of all parts: a distance of the
// second part's system 1 after a part of two staves.
TEST_F(XmlImportWalk, DistancesFindTheirStaffLine)
{
  ImportText(Score, "<?xml version=\"1.0\"?><score-partwise><defaults><scaling><millimeters>4"
                    "</millimeters><tenths>10</tenths></scaling></defaults><part-list>"
                    "<score-part id=\"A\"/><score-part id=\"B\"/></part-list>"
                    "<part id=\"A\">" +
                        Measure("<attributes><staves>2</staves></attributes>") +
                        "</part><part id=\"B\">" + Measure("") +
                        "<measure><print new-system=\"yes\"><system-layout><system-distance>30"
                        "</system-distance><top-system-distance>20</top-system-distance>"
                        "</system-layout></print></measure></part></score-partwise>");
  // 30 tenths of 0.4 mm are 120 tenths of a millimetre, 45 pixels, above
  // the system's first line 3 x 1; 20 are 80 tenths, 30 pixels, above the
  // part's first line 3 x 1 + 2.
  const std::vector<int16_t> &Space = Score.GetPiece(0)->Spacing().StaffLineSpace;
  ASSERT_EQ(Space.size(), 6u);
  EXPECT_EQ(Space[3], 45 * 8);
  EXPECT_EQ(Space[5], 30 * 8);
}

TEST_F(XmlImportWalk, ErrorsOfTheDocument)
{
  struct TCase
  {
    std::string Xml;
    std::string_view Message;
  };
  for (const TCase &Case : {
           TCase{"", kNotMusicXML},
           TCase{"<part-list/><score-partwise/>", kNotMusicXML},
           TCase{"garbage", kNotMusicXML},
           // Binary bytes that nest too deep for the tag reader are still no
           // MusicXML first of all.
           TCase{std::string("MThd\0\0\0\6", 8) +
                     [] {
                       std::string Deep;
                       for (int I = 0; I < 300; ++I)
                         Deep += "<a>";
                       return Deep;
                     }(),
                 kNotMusicXML},
           // Valid, but written measure by measure.
           TCase{"<?xml version=\"1.0\"?><score-timewise/>", kTimewiseMusicXML},
           TCase{"<score-timewise><part-list/></score-timewise>", kTimewiseMusicXML},
       }) {
    SCOPED_TRACE(Case.Xml);
    TNvScore Fresh;
    ExpectError<EMusicXMLError>([&] { ImportText(Fresh, Case.Xml); }, std::string(Case.Message));
    EXPECT_EQ(Fresh.PieceCount(), 0);
  }
  // Files that hold no music: no part at all, or a part list that names none
  // of the parts, and a file that ends before its first part.
  for (const char *Xml : {"<?xml?><score-partwise></score-partwise>",
                          "<?xml?><score-partwise><part-list/><part id=\"P1\"><measure><note/>"
                          "</measure></part></score-partwise>",
                          "<?xml?><score-partwise><part-list><score-part id=\"P1\"><part-name>"
                          "Flute</part-name></score-part></part-list>"}) {
    SCOPED_TRACE(Xml);
    TNvScore Fresh;
    ExpectError<EMusicXMLError>([&] { ImportText(Fresh, Xml); }, kDamagedDocumentMessage);
  }
  ExpectError<EConvertError>(
      [&] {
        ImportText(Score, "<?xml?><score-partwise><defaults><scaling><millimeters>7,5</millimeters>"
                          "</scaling></defaults></score-partwise>");
      },
      "'7,5' is not a valid floating point value");
  // A byte-order mark, stray end tags and a measure before any part: the
  // piece is made, and the file holds no music.
  TNvScore Odd;
  ExpectError<EMusicXMLError>(
      [&] {
        ImportText(Odd, "\xEF\xBB\xBF<?xml version=\"1.0\"?></a></b><score-partwise></x>"
                        "<part id=\"P9\"><measure><note/></measure></part></score-partwise>");
      },
      "The file is damaged at line 1: the end tag \"</a>\" closes no open element (and in 2 "
      "more places): no music could be read");
  ASSERT_EQ(Odd.PieceCount(), 1);
  EXPECT_EQ(Odd.GetPiece(0)->PartCount(), 0);
}

// Tags that do not balance keep every note and say where the damage is.
TEST_F(XmlImportWalk, TagDamageCountKeepTheMusicAndAreReported)
{
  const std::string Notes = Note("C", 4, 1, "quarter") + Note("D", 4, 1, "quarter") +
                            Note("E", 4, 1, "quarter") + Note("F", 4, 1, "quarter");
  struct TCase
  {
    std::string Damaged; // a key of the first measure's attributes
    std::string Message;
  };
  for (const TCase &Case : {
           TCase{"<key><fifths>0</fifths>major</mode></key>",
                 "The file is damaged at line 1: the end tag \"</mode>\" closes no open element: "
                 "only what could be read is shown"},
           TCase{"<key><fifths>0</fifths><mode>major</mode>",
                 "The file is damaged at line 1: \"<key>\" is not closed before "
                 "\"</attributes>\": only what could be read is shown"},
       }) {
    SCOPED_TRACE(Case.Damaged);
    std::string First = Measure(Notes);
    First.insert(First.find("</attributes>"), Case.Damaged);
    TNvScore Damaged;
    ExpectError<EMusicXMLIncomplete>([&] { ImportText(Damaged, OnePart(First + Measure(Notes))); },
                                     Case.Message);
    ASSERT_EQ(Damaged.PieceCount(), 1);
    TNvPart &Part = *Damaged.GetPiece(0)->GetPart(0);
    ASSERT_EQ(Part.MeasureCount(), 2);
    EXPECT_EQ(NotesOf(MeasureOf(Damaged, 0, 0)).size(), 4u);
    EXPECT_EQ(NotesOf(MeasureOf(Damaged, 0, 1)).size(), 4u);
  }
}

// A part longer than a part can be is cut at the limit and says so; the
// parts after it are still read.
TEST_F(XmlImportWalk, APartBeyondTheMeasureLimitIsCutAndReported)
{
  std::string Long;
  Long.reserve(size_t{kMaxPartMeasures + 2} * 20);
  for (int I = 0; I < kMaxPartMeasures + 2; ++I)
    Long += "<measure/>";
  const std::string Xml =
      "<?xml version=\"1.0\"?><score-partwise><part-list>"
      "<score-part id=\"P1\"><part-name>Long</part-name></score-part>"
      "<score-part id=\"P2\"><part-name>Short</part-name></score-part></part-list>"
      "<part id=\"P1\">" +
      Long + "</part><part id=\"P2\">" + Measure(Note("C", 4, 4, "whole")) +
      "</part></score-partwise>";
  ExpectError<EMusicXMLIncomplete>(
      [&] { ImportText(Score, Xml); },
      "A part of the score has more than 65536 measures: the 2 after them "
      "are left out");
  TNvPiece &Piece = *Score.GetPiece(0);
  ASSERT_EQ(Piece.PartCount(), 2);
  EXPECT_EQ(Piece.GetPart(0)->MeasureCount(), kMaxPartMeasures);
  EXPECT_EQ(NotesOf(MeasureOf(Score, 1, 0)).size(), 1u);
}

} // namespace
} // namespace nv::test
