// The finishing of the MusicXML import: voices, spelling against the key,
// grace groups, the pickup measure, chord texts from the host, percussion,
// the loader's ".xml" entry with its playback setup, and errors that end the
// finishing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "layout/NvCalcRecords.h"
#include "model/native/NvDocumentReader.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvPage.h"
#include "model/import/XmlImportTestSupport.h"
#include "platform/rtl/Numeric.h"
#include "platform/rtl/StringList.h"
#include "support/FakePlaybackHooks.h"
#include "support/TempDir.h"

namespace nv::test {
namespace {

std::string Alter(int Value)
{
  return std::to_string(Value);
}

// A note with an alteration.
std::string Altered(const std::string &Step, int AlterBy, int Octave = 4)
{
  return "<note><pitch><step>" + Step + "</step><alter>" + Alter(AlterBy) + "</alter><octave>" +
         std::to_string(Octave) +
         "</octave></pitch><duration>1</duration><type>quarter</type></note>";
}

std::string Key(int Fifths)
{
  return "<attributes><key><fifths>" + std::to_string(Fifths) + "</fifths></key></attributes>";
}

std::vector<int> AccidentalKinds(TNvMeasure &Measure)
{
  std::vector<int> Kinds;
  for (TNvNote *Note : NotesOf(Measure)) {
    const auto Marks = AttachedOf(*Note, itAccidental);
    Kinds.push_back(Marks.empty() ? -1 : Marks[0]->Kind());
  }
  return Kinds;
}

TEST(XmlImportFinish, AccidentalsFollowKeyAndMeasure)
{
  TNvScore Score;
  ImportText(
      Score,
      OnePart(Measure(Altered("F", 1) + Altered("F", 1) + Altered("F", 1, 5) + Altered("F", 0)) +
              Measure(Altered("F", 1) + Altered("C", 2) + Altered("D", -2) + Altered("E", 3)) +
              Measure(Key(1) + Altered("F", 0) + Altered("F", 1) + Altered("F", 0) +
                      Altered("B", -1))));
  // A sharp is written once per pitch and measure; the natural cancels it.
  EXPECT_EQ(AccidentalKinds(MeasureOf(Score, 0, 0)), (std::vector<int>{2, -1, 2, 4}));
  // The next measure starts from the key again; double signs; an
  // alteration that no sign shows leaves none.
  EXPECT_EQ(AccidentalKinds(MeasureOf(Score, 0, 1)), (std::vector<int>{2, 3, 1, -1}));
  // In G major, F takes a natural, F sharp none (after the natural, a sharp).
  EXPECT_EQ(AccidentalKinds(MeasureOf(Score, 0, 2)), (std::vector<int>{4, 2, 4, 0}));
}

TEST(XmlImportFinish, VoicesAreNumberedAsTheStavesHoldThem)
{
  TNvScore Score;
  ImportText(Score, OnePart(Measure("<attributes><staves>2</staves></attributes>" +
                                    Note("C", 5, 4, "whole", "<voice>1</voice><staff>1</staff>") +
                                    "<backup><duration>4</duration></backup>" +
                                    Note("E", 5, 4, "whole", "<voice>5</voice><staff>1</staff>") +
                                    "<backup><duration>4</duration></backup>" +
                                    Note("C", 3, 4, "whole", "<voice>6</voice><staff>2</staff>"))));
  const TNvPart &Part = *Score.GetPiece(0)->GetPart(0);
  ASSERT_EQ(Part.VoiceCount(), 3);
  EXPECT_EQ(Part.GetStaff(0)->VoiceCount(), 2);
  const auto Notes = NotesOf(MeasureOf(Score, 0, 0));
  ASSERT_EQ(Notes.size(), 3u);
  EXPECT_EQ(Notes[0]->StaffVoice(), 0x00);
  EXPECT_EQ(Notes[1]->StaffVoice(), 0x01);
  EXPECT_EQ(Notes[2]->StaffVoice(), 0x10);
  // MusicXML voice 6 is the part's third voice.
  EXPECT_EQ(Notes[2]->VoiceAddress.Voice, 2);
  EXPECT_EQ(Notes[2]->VoiceAddress.Staff, 1);
}

// A rest gives way only to another voice of its own staff: a bar rest alone
// on one staff of a grand staff hangs from its line, and the second staff's
// two voices push their rests up and down.
TEST(XmlImportFinish, RestsMakeRoomOnlyForAVoiceOfTheirOwnStaff)
{
  const auto Rest = [](int Voice, int Staff) {
    return "<note><rest measure=\"yes\"/><duration>4</duration><voice>" + std::to_string(Voice) +
           "</voice><staff>" + std::to_string(Staff) + "</staff></note>";
  };
  const std::string Back = "<backup><duration>4</duration></backup>";
  TNvScore Score;
  ImportText(Score,
             OnePart(Measure("<attributes><staves>2</staves></attributes>" + Rest(1, 1) + Back +
                             Note("C", 3, 4, "whole", "<voice>5</voice><staff>2</staff>") + Back +
                             Rest(6, 2)) +
                     "<measure number=\"2\">" + Rest(1, 1) + Back + Rest(5, 2) + "</measure>"));
  const auto Offsets = [&](int M) {
    std::vector<int> Found;
    for (TNvPause *R : ItemsOf<TNvPause>(MeasureOf(Score, 0, M), itRest))
      Found.push_back(R->VerticalOffset());
    return Found;
  };
  // Measure 1: staff 1 alone; staff 2's rest is its second voice.
  EXPECT_EQ(Offsets(0), (std::vector<int>{0, kVoiceRestOffset}));
  // Measure 2: one voice on each staff.
  EXPECT_EQ(Offsets(1), (std::vector<int>{0, 0}));
}

// The staves of a group with group-barline share one barline word, the
// group's first part index, also a second staff that the part's attributes
// add later; a group without it, and a part outside any, keep their own.
TEST(XmlImportFinish, GroupBarlinesJoinTheGroupsStaves)
{
  const auto Group = [](const char *Type, int Number, const char *Barline) {
    return std::string("<part-group type=\"") + Type + "\" number=\"" + std::to_string(Number) +
           "\">" + (*Barline ? std::string("<group-barline>") + Barline + "</group-barline>" : "") +
           "</part-group>";
  };
  std::string Xml = "<?xml version=\"1.0\"?><score-partwise version=\"4.0\"><part-list>" +
                    Group("start", 1, "yes");
  for (int P = 1; P <= 5; ++P) {
    const std::string Id = "P" + std::to_string(P);
    if (P == 3)
      Xml += Group("start", 2, "no");
    Xml += "<score-part id=\"" + Id + "\"><part-name>" + Id + "</part-name></score-part>";
    if (P == 2)
      Xml += Group("stop", 1, "");
    if (P == 4)
      Xml += Group("stop", 2, "");
  }
  Xml += "</part-list>";
  for (int P = 1; P <= 5; ++P)
    Xml += "<part id=\"P" + std::to_string(P) + "\">" +
           Measure(P == 2 ? "<attributes><staves>2</staves></attributes>" : "") + "</part>";
  TNvScore Score;
  ImportText(Score, Xml + "</score-partwise>");
  std::vector<int> Words;
  const TNvPiece &Piece = *Score.GetPiece(0);
  for (int P = 0; P < Piece.PartCount(); ++P)
    for (int S = 0; S < Piece.GetPart(P)->StaffCount(); ++S)
      Words.push_back(Piece.GetPart(P)->GetStaff(S)->BarlineGroup());
  EXPECT_EQ(Words, (std::vector<int>{0, 0, 0, 2, 3, 4}));
}

// Marks beside the staff keep out of the notes under or over them: a p
// under a C4 with its ledger line goes lower than under a G4 in the staff,
// an 8va line over C7 higher than over G4, an 8vb line stands under the
// staff even where the file gives it no offset, and so does a trill placed
// below.
TEST(XmlImportFinish, MarksBesideTheStaffClearTheNotesOfTheirSpan)
{
  const auto Bar = [](int Number, const std::string &Direction, const std::string &Step,
                      int Octave) {
    return "<measure number=\"" + std::to_string(Number) + "\">" + Direction +
           Note(Step, Octave, 4, "whole") + "</measure>";
  };
  const std::string P = "<direction placement=\"below\"><direction-type><dynamics><p/>"
                        "</dynamics></direction-type></direction>";
  const auto Shift = [](const char *Type) {
    return std::string("<direction><direction-type><octave-shift type=\"") + Type +
           "\" size=\"8\"/></direction-type></direction>";
  };
  TNvScore Score;
  ImportText(Score, OnePart(Measure(P + Note("C", 4, 4, "whole")) + Bar(2, P, "G", 4) +
                            Bar(3, Shift("down"), "C", 7) + Bar(4, Shift("down"), "G", 4) +
                            Bar(5, Shift("up"), "G", 4) + "<measure number=\"6\">" +
                            Note("G", 4, 4, "whole",
                                 "<notations><ornaments><trill-mark placement=\"below\"/>"
                                 "</ornaments></notations>") +
                            "</measure>"));
  const auto Y = [&](int M, uint8_t Type) {
    const auto Marks = ItemsOf<TNvMark>(MeasureOf(Score, 0, M), Type);
    return Marks.empty() ? 0 : static_cast<int>(Marks[0]->YOffset());
  };
  EXPECT_GT(Y(0, itDynamics), Y(1, itDynamics));
  EXPECT_LT(Y(2, itOctaveLine), Y(3, itOctaveLine));
  EXPECT_LT(Y(3, itOctaveLine), 0);
  // Under the staff: more than its four spaces down.
  const int Space =
      static_cast<int>(Round(Score.Page().Tenths(TNvPageLength::LineSpace) * 96 / 254)) * 8;
  EXPECT_GT(Y(4, itOctaveLine), 4 * Space);
  // A trill placed below stands under the staff.
  EXPECT_GT(Y(5, itTrill), 4 * Space);
}

// A dynamic under a note keeps clear of the accent under its head, also
// where the file sets it a little after the note's start (an offset into
// the note sounding there).
TEST(XmlImportFinish, DynamicsUnderTheStaffClearTheAccentOfTheirNote)
{
  for (const char *Offset : {"", "<offset>3</offset>"}) {
    SCOPED_TRACE(Offset);
    TNvScore Score;
    ImportText(Score, OnePart(Measure("<direction placement=\"below\"><direction-type><dynamics>"
                                      "<fp/></dynamics></direction-type>" +
                                          std::string(Offset) + "</direction>" +
                                          Note("F", 4, 32, "whole",
                                               "<notations><articulations><accent placement="
                                               "\"below\"/></articulations></notations>"),
                                      8)));
    TNvMeasure &Bar = MeasureOf(Score, 0, 0);
    const auto Dynamics = ItemsOf<TNvMark>(Bar, itDynamics);
    const auto Accents = ItemsOf<TNvMark>(Bar, itAccent);
    ASSERT_EQ(Dynamics.size(), 1u);
    ASSERT_EQ(Accents.size(), 1u);
    ASSERT_TRUE(Dynamics[0]->CalcItem() && Accents[0]->CalcItem());
    EXPECT_GE(Dynamics[0]->CalcItem()->Bounds.Top, Accents[0]->CalcItem()->Bounds.Bottom);
  }
}

// Marks at a note take their side from the stems: an accent at the head by
// default, where its placement says otherwise beyond the stem's end; on a
// staff of two voices each voice's marks go to its stem's side, and a
// fermata there stands beyond the accent.
TEST(XmlImportFinish, AccentsAndFermatasTakeTheirSideFromTheStems)
{
  const auto Marked = [](const std::string &Step, int Voice, const char *Stem,
                         const std::string &Notations) {
    return Note(Step, Voice == 1 ? 5 : 4, 4, "whole",
                "<voice>" + std::to_string(Voice) + "</voice><stem>" + Stem +
                    "</stem><notations>" + Notations + "</notations>");
  };
  const std::string Back = "<backup><duration>4</duration></backup>";
  TNvScore Score;
  ImportText(Score,
             OnePart(Measure(Marked("G", 1, "up", "<articulations><strong-accent/></articulations>")) +
                     "<measure number=\"2\">" +
                     Marked("G", 1, "up", "<articulations><accent placement=\"above\"/>"
                                          "</articulations>") +
                     "</measure><measure number=\"3\">" +
                     Marked("E", 1, "up", "<articulations><accent/></articulations>"
                                          "<fermata type=\"upright\"/>") +
                     Back +
                     Marked("C", 2, "down", "<articulations><accent/></articulations>"
                                            "<fermata type=\"inverted\"/>") +
                     "</measure>"));
  const auto Of = [&](int M, uint8_t Type) { return ItemsOf<TNvMark>(MeasureOf(Score, 0, M), Type); };
  // One voice, no placement: the marcato under the head, in its lower form.
  ASSERT_EQ(Of(0, itAccent).size(), 1u);
  EXPECT_EQ(Of(0, itAccent)[0]->Kind(), 1);
  EXPECT_EQ(Of(0, itAccent)[0]->Flags() & 1, 0);
  // Placed above a stem-up note: beyond the stem.
  ASSERT_EQ(Of(1, itAccent).size(), 1u);
  EXPECT_EQ(Of(1, itAccent)[0]->Flags() & 1, 1);
  // Two voices: both accents and both fermatas at their stems' ends, the
  // fermatas further out (up for the upper voice, down for the lower).
  const auto Accents = Of(2, itAccent);
  const auto Fermatas = Of(2, itFermata);
  ASSERT_EQ(Accents.size(), 2u);
  ASSERT_EQ(Fermatas.size(), 2u);
  for (const TNvMark *Mark : {Accents[0], Accents[1], Fermatas[0], Fermatas[1]})
    EXPECT_EQ(Mark->Flags() & 1, 1);
  EXPECT_LT(Fermatas[0]->YOffset(), 0);
  EXPECT_GT(Fermatas[1]->YOffset(), 0);
}

// A staccato or tenuto stands on the side its placement names, beyond the
// stem's end when that is the stem's side; without a placement at the head.
TEST(XmlImportFinish, StaccatoAndTenutoTakeTheirPlacement)
{
  // Measures placed above, below, and without a placement.
  const char *const kPlacements[] = {" placement=\"above\"", " placement=\"below\"", ""};
  for (const char *Sign : {"staccato", "tenuto"})
    for (const std::string Stem : {"up", "down"}) {
      SCOPED_TRACE(std::string(Sign) + " stem " + Stem);
      std::string Bars;
      for (int M = 0; M < 3; ++M)
        Bars += "<measure number=\"" + std::to_string(M + 1) + "\">" +
                (M == 0 ? "<attributes><divisions>1</divisions></attributes>" : "") +
                Note("B", 4, 4, "whole",
                     "<stem>" + Stem + "</stem><notations><articulations><" + Sign +
                         kPlacements[M] + "/></articulations></notations>") +
                "</measure>";
      TNvScore Score;
      ImportText(Score, OnePart(Bars));
      std::vector<const TNvMark *> Marks;
      for (int M = 0; M < 3; ++M) {
        const auto Found = ItemsOf<TNvMark>(MeasureOf(Score, 0, M), *Sign == 's' ? itStaccato
                                                                                   : itAccent);
        ASSERT_EQ(Found.size(), 1u);
        ASSERT_NE(Found[0]->CalcItem(), nullptr);
        Marks.push_back(Found[0]);
      }
      const bool Down = Stem == "down";
      // Beyond the stem's end: above a stem-up note, below a stem-down one.
      EXPECT_EQ(Marks[0]->Flags() & 1, Down ? 0 : 1);
      EXPECT_EQ(Marks[1]->Flags() & 1, Down ? 1 : 0);
      EXPECT_EQ(Marks[2]->Flags() & 1, 0);
      const auto Box = [&](int M) { return Marks[static_cast<size_t>(M)]->CalcItem()->Bounds; };
      EXPECT_LT(Box(0).Bottom, Box(1).Top);
      // Unplaced, at the head: where the placement on the head's side puts it.
      EXPECT_EQ(Box(2).Top, Box(Down ? 0 : 1).Top);
    }
}

// Several signs on one side of a note stand one beyond the other, the dot
// or line nearest the note, the accent beyond it: none hides another.
TEST(XmlImportFinish, ArticulationsOnOneSideStack)
{
  TNvScore Score;
  ImportText(Score,
             OnePart(Measure(Note("G", 4, 2, "half",
                                  "<stem>up</stem><notations><articulations>"
                                  "<strong-accent placement=\"above\"/><staccato placement=\"above\"/>"
                                  "</articulations></notations>") +
                             Note("G", 4, 2, "half",
                                  "<stem>up</stem><notations><articulations>"
                                  "<accent placement=\"below\"/><tenuto placement=\"below\"/>"
                                  "<staccato placement=\"above\"/></articulations></notations>"),
                             1)));
  TNvMeasure &Bar = MeasureOf(Score, 0, 0);
  const auto Accents = ItemsOf<TNvMark>(Bar, itAccent);
  const auto Dots = ItemsOf<TNvMark>(Bar, itStaccato);
  ASSERT_EQ(Accents.size(), 3u);
  ASSERT_EQ(Dots.size(), 2u);
  // Over the first note the dot stays where it stands alone, the marcato
  // moves out beyond it.
  EXPECT_EQ(Dots[0]->YOffset(), 0);
  EXPECT_LT(Accents[0]->YOffset(), 0);
  // Under the second the accent stands under the tenuto, the dot over the
  // stem.
  ASSERT_TRUE(Accents[1]->CalcItem() && Accents[2]->CalcItem());
  const auto Middle = [](const TNvMark *Mark) {
    return (Mark->CalcItem()->Bounds.Top + Mark->CalcItem()->Bounds.Bottom) / 2;
  };
  EXPECT_GT(Middle(Accents[1]), Middle(Accents[2]));
  EXPECT_EQ(Accents[2]->YOffset(), 0);
  EXPECT_EQ(Dots[1]->Flags() & 1, 1);
}

// Words over the staff stand clear of the fermata over their note: higher
// than the same words over a note without one, and over the fermata's box.
TEST(XmlImportFinish, WordsOverTheStaffClearTheFermataOfTheirNote)
{
  const std::string Largo = "<direction placement=\"above\"><direction-type><words>Largo"
                            "</words></direction-type></direction>";
  TNvScore Score;
  ImportText(Score, OnePart(Measure(Largo + Note("A", 4, 4, "whole",
                                                 "<notations><fermata type=\"upright\"/>"
                                                 "</notations>")) +
                            "<measure number=\"2\">" + Largo + Note("A", 4, 4, "whole") +
                            "</measure>"));
  const auto Words = [&](int M) {
    const auto Found = ItemsOf<TNvLyric>(MeasureOf(Score, 0, M), itWords);
    EXPECT_EQ(Found.size(), 1u);
    return Found.empty() ? nullptr : Found[0];
  };
  ASSERT_TRUE(Words(0) && Words(1));
  EXPECT_LT(Words(0)->YOffset(), Words(1)->YOffset());
  const auto Fermatas = ItemsOf<TNvMark>(MeasureOf(Score, 0, 0), itFermata);
  ASSERT_EQ(Fermatas.size(), 1u);
  ASSERT_TRUE(Words(0)->CalcItem() && Fermatas[0]->CalcItem());
  EXPECT_LT(Words(0)->CalcItem()->Bounds.Bottom, Fermatas[0]->CalcItem()->Bounds.Top);
}

// The fingerings of a chord stand one over the other, each side in its own
// column, not all on one spot.
TEST(XmlImportFinish, ChordFingeringsStandInColumns)
{
  const auto Fingered = [](const std::string &Step, bool Chord, const char *Finger,
                           const char *Placement) {
    return std::string("<note>") + (Chord ? "<chord/>" : "") + "<pitch><step>" + Step +
           "</step><octave>5</octave></pitch><duration>4</duration><type>whole</type>"
           "<notations><technical><fingering placement=\"" +
           Placement + "\">" + Finger + "</fingering></technical></notations></note>";
  };
  TNvScore Score;
  ImportText(Score, OnePart(Measure(Fingered("C", false, "1", "above") +
                                    Fingered("E", true, "2", "above") +
                                    Fingered("G", true, "3", "above") +
                                    Fingered("B", true, "4", "below"))));
  const auto Marks = ItemsOf<TNvMark>(MeasureOf(Score, 0, 0), itFingering);
  ASSERT_EQ(Marks.size(), 4u);
  std::vector<int> Above;
  int Below = -1;
  for (const TNvMark *Mark : Marks) {
    if (Mark->Kind() == 4)
      Below = Mark->YOffset();
    else
      Above.push_back(Mark->YOffset());
  }
  ASSERT_EQ(Above.size(), 3u);
  // Over the chord the first note's finger nearest it, each next one higher.
  EXPECT_GT(Above[0], Above[1]);
  EXPECT_GT(Above[1], Above[2]);
  EXPECT_EQ(Above[0] - Above[1], Above[1] - Above[2]);
  // The one under it stands alone: no step.
  EXPECT_EQ(Below, 0);
}

TEST(XmlImportFinish, GraceNotesJoinGroups)
{
  const std::string Grace = "<note><grace/><pitch><step>D</step><octave>5</octave></pitch>"
                            "<type>16th</type></note>";
  const std::string GraceChord = "<note><grace/><chord/><pitch><step>F</step><octave>5</octave>"
                                 "</pitch><type>16th</type></note>";
  TNvScore Score;
  ImportText(Score,
             OnePart(Measure(Grace + Grace + GraceChord + Note("C", 5, 4, "whole") + Grace)));
  TNvMeasure &M = MeasureOf(Score, 0, 0);
  const auto Groups = ItemsOf<TNvVorschlag>(M, itVorschlag);
  ASSERT_EQ(Groups.size(), 2u);
  // Two grace notes in a row, then one sounding with the second.
  ASSERT_EQ(Groups[0]->NoteCount(), 3);
  EXPECT_EQ(Groups[0]->Start(), 0);
  EXPECT_EQ(Groups[0]->GetNote(0)->Start(), 0);
  EXPECT_EQ(Groups[0]->GetNote(1)->Start(), 32);
  EXPECT_EQ(Groups[0]->GetNote(2)->Start(), 32);
  EXPECT_TRUE(Groups[0]->GetNote(0)->BeamFlags() & 1);
  // After the last note the group stands on the measure's last tick.
  EXPECT_EQ(Groups[1]->Start(), 511);
  EXPECT_TRUE(Groups[1]->Flags() & TNvVorschlag::gfAfter);
  EXPECT_EQ(NotesOf(M).size(), 1u);
}

// A slur from the second voice to the first ends at the first voice's
// stop note; where the second voice rests under that note, the curve ends
// beside the head's lower half instead of under it, on the rest.
TEST(XmlImportFinish, ASlurBetweenVoicesEndsBesideItsNoteClearOfARest)
{
  const auto SlurOf = [](TNvScore &Score, bool SecondVoiceRests) {
    const std::string Under =
        SecondVoiceRests ? "<note><rest/><duration>2</duration><voice>2</voice><type>half</type>"
                           "</note>"
                         : Note("D", 4, 2, "half", "<voice>2</voice><stem>down</stem>");
    ImportText(Score,
               OnePart(Measure(
                   "<note><rest/><duration>2</duration><voice>1</voice><type>half</type></note>" +
                   Note("A", 4, 1, "quarter",
                        "<voice>1</voice><stem>up</stem><notations><slur number=\"1\" "
                        "type=\"stop\"/></notations>") +
                   Note("G", 4, 1, "quarter", "<voice>1</voice><stem>up</stem>") +
                   "<backup><duration>4</duration></backup>" +
                   Note("G", 4, 1, "quarter",
                        "<voice>2</voice><stem>down</stem><notations><slur number=\"1\" "
                        "placement=\"below\" type=\"start\"/></notations>") +
                   Note("C", 5, 1, "quarter", "<voice>2</voice><stem>down</stem>") + Under)));
    std::vector<TNvLiga *> Slurs;
    for (TNvNote *N : NotesOf(MeasureOf(Score, 0, 0)))
      for (TNvLiga *Liga : AttachedOf<TNvLiga>(*N, itLiga))
        Slurs.push_back(Liga);
    EXPECT_EQ(Slurs.size(), 1u);
    return Slurs.empty() ? nullptr : Slurs[0];
  };
  TNvScore Resting, Singing;
  const TNvLiga *Beside = SlurOf(Resting, true);
  const TNvLiga *Under = SlurOf(Singing, false);
  ASSERT_TRUE(Beside && Under);
  EXPECT_EQ(Beside->EndStaffVoice(), 0) << "the stop note's voice";
  EXPECT_EQ(Beside->Span(), 256) << "to beat 3";
  EXPECT_TRUE(Beside->Flags() & TNvLiga::lfBelow);
  const int Space = 48;
  EXPECT_EQ(Under->EndY() - Beside->EndY(), Space / 2) << "half a space higher, at the head";
  EXPECT_EQ(Under->EndX() - Beside->EndX(), Space * 2 / 3) << "left of the head's middle";
}

// A grace note's slur runs under its head to the main note's head, whichever
// way that note's stem goes: it never ends at a stem tip under the staff.
TEST(XmlImportFinish, AGraceSlurEndsAtTheMainNotesHead)
{
  const auto EndY = [](const char *Stem) {
    TNvScore Score;
    ImportText(Score, OnePart(Measure(
                          "<note><grace/><pitch><step>D</step><octave>5</octave></pitch>"
                          "<type>16th</type><stem>up</stem><notations><slur number=\"1\" "
                          "type=\"start\"/></notations></note>" +
                          Note("C", 5, 1, "quarter",
                               std::string("<stem>") + Stem +
                                   "</stem><notations><slur number=\"1\" type=\"stop\"/>"
                                   "</notations>"))));
    const auto Groups = ItemsOf<TNvVorschlag>(MeasureOf(Score, 0, 0), itVorschlag);
    EXPECT_EQ(Groups.size(), 1u);
    const auto Slurs = Groups.empty() ? std::vector<TNvLiga *>{}
                                      : ItemsOf<TNvLiga>(*Groups[0]->GetNote(0), itLiga);
    EXPECT_EQ(Slurs.size(), 1u);
    if (Slurs.empty())
      return 0;
    EXPECT_TRUE(Slurs[0]->Flags() & TNvLiga::lfBelow) << "away from the grace's stem";
    return static_cast<int>(Slurs[0]->EndY());
  };
  EXPECT_EQ(EndY("down"), EndY("up"));
}

// Syllables under a staff keep clear of the stems and slurs under them:
// where a low note's stem runs down through its syllable's place, or a
// slur bends under it, every syllable of the staff in that system moves
// down with it, so that the system's verse stays on one line; the next
// system's verse stays where nothing is under it.
TEST(XmlImportFinish, LyricsStandBelowTheStemsAndSlursOverThemInTheirSystem)
{
  const auto Sung = [](const char *Step, int Octave, const char *StemWay, const char *Text,
                       const std::string &Notations = "") {
    return Note(Step, Octave, 1, "quarter",
                std::string("<stem>") + StemWay + "</stem>" + Notations + "<lyric number=\"1\"><text>" +
                    Text + "</text></lyric>");
  };
  const auto Slur = [](const char *Type) {
    return std::string("<notations><slur type=\"") + Type + "\" placement=\"below\"/></notations>";
  };
  struct TCase
  {
    const char *Name;
    std::string Low; // the second beat of the first measure
    std::string Next; // the third
  };
  const TCase Cases[] = {
      {"nothing low", Sung("E", 4, "up", "lo"), Sung("E", 4, "up", "le")},
      {"a stem down", Sung("G", 3, "down", "lo"), Sung("E", 4, "up", "le")},
      {"a slur under", Sung("E", 4, "up", "lo", Slur("start")),
       Sung("E", 4, "up", "le", Slur("stop"))},
  };
  std::vector<std::vector<int>> Offsets;
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TNvScore Score;
    ImportText(Score, OnePart(Measure(Sung("C", 5, "up", "la") + Case.Low + Case.Next +
                                      Sung("C", 5, "up", "lu")) +
                              "<measure number=\"2\">" + Sung("C", 5, "up", "li") +
                              Note("C", 5, 3, "half") + "</measure>" +
                              "<measure number=\"3\"><print new-system=\"yes\"/>" +
                              Sung("C", 5, "up", "li") + Note("C", 5, 3, "half") + "</measure>"));
    Score.Recalculate(0);
    std::vector<int> Found;
    for (int M = 0; M < 3; ++M)
      for (const TNvLyric *Lyric : ItemsOf<TNvLyric>(MeasureOf(Score, 0, M), itLyric))
        Found.push_back(Lyric->YOffset());
    ASSERT_EQ(Found.size(), 6u);
    EXPECT_EQ(std::count(Found.begin(), Found.begin() + 5, Found[0]), 5) << "one line";
    Offsets.push_back(Found);
  }
  EXPECT_EQ(Offsets[0][0], Offsets[0][5]);
  EXPECT_GT(Offsets[1][0], Offsets[0][0]) << "below the stem";
  EXPECT_GT(Offsets[2][0], Offsets[0][0]) << "below the slur";
  EXPECT_EQ(Offsets[1][5], Offsets[0][5]) << "the next system's verse where nothing is under it";
  EXPECT_EQ(Offsets[2][5], Offsets[0][5]);
}

// The first verse stands just under the staff where nothing is under its
// notes; a dynamic under a note, or a low note under a syllable's melisma,
// moves the verses below it, and the verses stay as far apart.
TEST(XmlImportFinish, VersesStandJustBelowWhatIsUnderTheirNotes)
{
  const auto Sung = [](const std::string &Step, int Octave, const std::string &Lyrics) {
    return Note(Step, Octave, 1, "quarter", "<stem>up</stem>" + Lyrics);
  };
  const std::string Verses = "<lyric number=\"1\"><text>la</text><extend/></lyric>"
                             "<lyric number=\"2\"><text>lo</text></lyric>";
  const std::string Piano = "<direction placement=\"below\"><direction-type><dynamics><p/>"
                            "</dynamics></direction-type></direction>";
  struct TCase
  {
    const char *Name;
    std::string Bar;
  };
  const TCase Cases[] = {
      {"nothing under the notes", Sung("G", 4, Verses) + Sung("A", 4, "")},
      {"a dynamic", Piano + Sung("G", 4, Verses) + Sung("A", 4, "")},
      {"a low note under the melisma", Sung("G", 4, Verses) + Sung("C", 4, "")},
  };
  std::vector<int> Tops;
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TNvScore Score;
    ImportText(Score, OnePart(Measure(Case.Bar + Note("G", 4, 2, "half"))));
    TNvMeasure &Bar = MeasureOf(Score, 0, 0);
    const auto Lyrics = ItemsOf<TNvLyric>(Bar, itLyric);
    ASSERT_EQ(Lyrics.size(), 2u);
    ASSERT_TRUE(Lyrics[0]->CalcItem() && Lyrics[1]->CalcItem());
    const TRect First = Lyrics[0]->CalcItem()->Bounds;
    const TRect Second = Lyrics[1]->CalcItem()->Bounds;
    const int Space =
        static_cast<int>(Round(Score.Page().Tenths(TNvPageLength::LineSpace) * 96 / 254)) * 8;
    EXPECT_EQ(Second.Top - First.Top, 2 * Space) << "verses two spaces apart";
    for (const TNvMark *Dynamic : ItemsOf<TNvMark>(Bar, itDynamics)) {
      ASSERT_TRUE(Dynamic->CalcItem());
      EXPECT_GE(First.Top, Dynamic->CalcItem()->Bounds.Bottom + Space / 2);
    }
    for (TNvNote *Sounding : NotesOf(Bar))
      if (const TNvCalcItem *Head = Sounding->CalcItem())
        EXPECT_GT(First.Top, Head->Bounds.Bottom);
    // The offset from the staff's top line, in hundredths of a space.
    Tops.push_back((Lyrics[0]->YOffset() - 4 * Space) * 100 / Space);
  }
  // Under the bottom line by a space and a half where nothing is under the
  // notes, lower where something is.
  EXPECT_GT(Tops[0], 100);
  EXPECT_LT(Tops[0], 200);
  EXPECT_GT(Tops[1], Tops[0]);
  EXPECT_GT(Tops[2], Tops[0]);
}

// Measure numbers stand at the start of each system but the first: the
// first measure (after a pickup, the measure numbered 1) shows none.
TEST(XmlImportFinish, MeasureNumbersStartWithTheSecondSystem)
{
  for (const bool Pickup : {false, true}) {
    SCOPED_TRACE(Pickup ? "after a pickup" : "no pickup");
    std::string Bars;
    const int First = Pickup ? 0 : 1;
    for (int M = First; M < First + 3; ++M)
      Bars += "<measure number=\"" + std::to_string(M) + "\">" +
              (M == First + 2 ? "<print new-system=\"yes\"/>" : "") +
              Note("C", 5, 4, "whole") + "</measure>";
    TNvScore Score;
    ImportText(Score, OnePart(Bars));
    const std::vector<TNvCalcColumn *> &Columns = Score.GetPiece(0)->ColumnRecords();
    ASSERT_GE(Columns.size(), 3u);
    // A number shows where its column has a record of its own that is not
    // hidden.
    const auto Shown = [&](size_t C) {
      const TNvCalcItem *R = Columns[C]->MeasureNumberRecord;
      return R && !(R->Flags & kCalcHidden) && (C == 0 || Columns[C - 1]->MeasureNumberRecord != R);
    };
    EXPECT_FALSE(Shown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_TRUE(Shown(2)) << "the second system's first measure";
    EXPECT_EQ(Columns[2]->MeasureNumber, Pickup ? 2 : 3);
  }
}

TEST(XmlImportFinish, PickupWordFitsItsBytes)
{
  struct TCase
  {
    int Divisions;
    int Duration;
    uint16_t Word;
    int Measure1Length; // as the end barline shows it
  };
  const TCase Cases[] = {
      {1, 1, 0x0104, 128},
      {1, 3, 0x0304, 384},
      {4, 3, 0x0310, 96},
      // A triplet eighth: 42 ticks, 21/256 does not fit a byte, 1/12 does.
      {3, 1, 0x010C, 42},
      // A whole measure is no pickup; one tick fits no word.
      {1, 4, 0, 512},
      {128, 1, 0, 512},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Word);
    TNvScore Score;
    const std::string Untyped = "<note><pitch><step>C</step><octave>4</octave></pitch><duration>" +
                                std::to_string(Case.Duration) + "</duration></note>";
    ImportText(Score, OnePart(Measure(Untyped + "<barline location=\"right\"><bar-style>light-light"
                                                "</bar-style></barline>",
                                      Case.Divisions)));
    const TNvPiece &Piece = *Score.GetPiece(0);
    EXPECT_EQ(Piece.TimeSignature(), Case.Word);
    if (Case.Word) {
      EXPECT_EQ((Case.Word >> 8) * 512 / (Case.Word & 0xFF), Case.Measure1Length);
    }
    const auto Bars = ItemsOf<TNvMark>(*Piece.GetColumn(0), itDoubleBar);
    ASSERT_EQ(Bars.size(), 1u);
    EXPECT_EQ(Bars[0]->Start(), Case.Measure1Length);
  }
}

TEST(XmlImportFinish, HostAnswersChordTextsAndInstruments)
{
  TNvScore Score;
  std::vector<uint8_t> Asked;
  Score.GetChordText = [&](TObject *Sender, PNvArrayOfByte Flags, TStringList *Text) {
    EXPECT_EQ(Sender, &Score);
    Asked = *Flags;
    Text->Add("maj");
  };
  ImportText(Score,
             OnePart(Measure("<harmony><root><root-step>D</root-step></root><kind>major</kind>"
                             "</harmony>" +
                             Note("C", 4, 1, "quarter"))));
  EXPECT_EQ(Asked, (std::vector<uint8_t>{3, 0, 1, 48, 16}));
  const auto Chords = ItemsOf<TNvChord>(MeasureOf(Score, 0, 0), itChord);
  ASSERT_EQ(Chords.size(), 1u);
  ASSERT_EQ(Chords[0]->Runs().size(), 1u);
  EXPECT_EQ(Chords[0]->Runs()[0].Text, "maj");
}

// Without a host's text a chord symbol shows the text of its structure.
TEST(XmlImportFinish, ChordSymbolsWithoutAHostShowTheirStructuresText)
{
  TNvScore Score;
  ImportText(Score,
             OnePart(Measure("<harmony><root><root-step>B</root-step><root-alter>-1</root-alter>"
                             "</root><kind>minor-seventh</kind><bass><bass-step>F</bass-step>"
                             "</bass></harmony>" +
                             Note("C", 4, 1, "quarter"))));
  const auto Chords = ItemsOf<TNvChord>(MeasureOf(Score, 0, 0), itChord);
  ASSERT_EQ(Chords.size(), 1u);
  ASSERT_EQ(Chords[0]->Runs().size(), 1u);
  EXPECT_EQ(Chords[0]->Runs()[0].Text, "B\xE2\x99\xAD"
                                       "m7/F");
}

// An error while finishing is reported, and what was built stays.
TEST(XmlImportFinish, ErrorsOfTheFinishingPassOn)
{
  TNvScore Score;
  Score.GetChordText = [](TObject *, PNvArrayOfByte, TStringList *) {
    throw Exception("no chords");
  };
  ExpectError<EMusicXMLError>(
      [&] {
        ImportText(Score, OnePart(Measure("<harmony><root><root-step>D</root-step></root>"
                                          "<kind>major</kind></harmony>" +
                                          Note("C", 4, 1, "quarter"))));
      },
      "The MusicXML import could not be finished: no chords");
  ASSERT_EQ(Score.PieceCount(), 1);
  EXPECT_EQ(NotesOf(MeasureOf(Score, 0, 0)).size(), 1u);
}

TEST(XmlImportFinish, DrumPartsFollowThePercussionMap)
{
  TNvScore Score;
  TNvPercussionEntry Snare;
  Snare.Bytes = {38, 255, 23 + 5 * 7 + 2, 0, 1};
  Score.PercussionMap().push_back(Snare);
  Score.BuildPercussionKeys();
  ImportText(Score, "<?xml version=\"1.0\"?><score-partwise><part-list><score-part id=\"D\">"
                    "<midi-instrument id=\"D1\"><midi-channel>10</midi-channel></midi-instrument>"
                    "</score-part></part-list><part id=\"D\">" +
                        Measure(Note("D", 2, 1, "quarter") + Note("C", 4, 1, "quarter")) +
                        "</part></score-partwise>");
  EXPECT_EQ(Score.GetPiece(0)->GetPart(0)->Channel(), 9);
  const auto Notes = NotesOf(MeasureOf(Score, 0, 0));
  ASSERT_EQ(Notes.size(), 2u);
  // Key 38 is notated on E in octave 5 of the pitch byte, with no kit head.
  EXPECT_EQ(Notes[0]->Pitch(), 0x52);
  EXPECT_EQ(Notes[0]->HeadKind(), 255);
  EXPECT_EQ(Notes[1]->Pitch(), PitchOf(0, 4));
  EXPECT_EQ(Notes[1]->HeadKind(), 0);
}

// The loader imports ".xml" files, then sets up playback.
TEST(XmlImportFinish, LoaderImportsXmlFiles)
{
  TempDir Dir;
  const std::string Path = Dir / "song.XML";
  {
    std::ofstream Out(Path, std::ios::binary);
    Out << OnePart(Measure(Note("C", 4, 4, "whole")));
  }
  TNvScore Score;
  TFakePlaybackHooks Hooks;
  Score.SetPlaybackHooks(&Hooks);
  LoadDocumentFile(Score, Path);
  ASSERT_EQ(Score.PieceCount(), 1);
  EXPECT_EQ(NotesOf(MeasureOf(Score, 0, 0)).size(), 1u);
  EXPECT_FALSE(Score.Importing);
  EXPECT_EQ(Score.UpdateLock(), 0);
  const std::vector<std::string> Tail(Hooks.Calls.end() - 3, Hooks.Calls.end());
  EXPECT_EQ(Tail, (std::vector<std::string>{"BuildDynamics", "ApplyDynamicsToVelocities",
                                            "RealizeOrnaments"}));

  const std::string Bad = Dir / "bad.xml";
  {
    std::ofstream Out(Bad, std::ios::binary);
    Out << "<part-list/>";
  }
  ExpectError<EMusicXMLError>([&] { LoadDocumentFile(Score, Bad); }, std::string(kNotMusicXML));
  EXPECT_EQ(Score.UpdateLock(), 0);
}

} // namespace
} // namespace nv::test
