// Imported playing techniques laid out: a two-note tremolo's strokes between
// its two stems, guitar bends from their heads, fret numbers on their
// strings' lines, ornaments and fingerings clear of the lines and of each
// other, trills and octave lines on their sides and in their measures.
#include <gtest/gtest.h>

#include <memory>

#include "layout/NvCalcRecords.h"
#include "model/import/XmlImportTestSupport.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Fonts.h"
#include "support/TestPaths.h"

namespace nv::test {
namespace {

class XmlImportTechniquesLayout : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterMusicFonts(ProgramDir())); }

  // A 3/4 measure, imported into a new score and laid out.
  TNvMeasure &Import(const std::string &Body, const std::string &Attributes = "")
  {
    Score = std::make_unique<TNvScore>();
    ImportText(*Score, OnePart("<measure number=\"1\"><attributes><divisions>2</divisions><time>"
                              "<beats>3</beats><beat-type>4</beat-type></time>" +
                              Attributes + "</attributes>" + Body + "</measure>"));
    Score->Recalculate(0);
    return MeasureOf(*Score, 0, 0);
  }

  std::unique_ptr<TNvScore> Score;
};

// A half of a two-note tremolo pair; Notations go beside the ornament.
std::string TremoloHalf(const std::string &Step, int Octave, const std::string &Type,
                        const std::string &Notations = "")
{
  return Note(Step, Octave, 2, "half",
              "<time-modification><actual-notes>2</actual-notes><normal-notes>1"
                     "</normal-notes></time-modification><notations><ornaments><tremolo "
                     "type=\"" +
                  Type + "\">2</tremolo></ornaments>" + Notations + "</notations>");
}

std::string Unprinted(std::string Note)
{
  return Note.replace(0, 6, "<note print-object=\"no\">");
}

// The strokes run from the first stem to the second, clear of both, on the
// stems' side of the heads; a rising pair slopes up. The notes keep their
// written halves and play a quarter each.
TEST_F(XmlImportTechniquesLayout, ATwoNoteTremoloStandsBetweenItsStems)
{
  struct Case
  {
    const char *Name;
    const char *FirstStep;
    int FirstOctave;
    const char *SecondStep;
    int SecondOctave;
    bool StemDown;
    int RiseSign;
  };
  const Case Cases[] = {
      {"level, stems down", "B", 4, "B", 4, true, 0},
      {"rising, stems up", "E", 4, "G", 4, false, -1},
      {"falling, stems down", "D", 5, "B", 4, true, 1},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    TNvMeasure &M = Import(TremoloHalf(C.FirstStep, C.FirstOctave, "start") +
                           TremoloHalf(C.SecondStep, C.SecondOctave, "stop") +
                           Note("C", 5, 2, "quarter"));
    const auto Notes = NotesOf(M);
    ASSERT_EQ(Notes.size(), 3u);
    EXPECT_EQ(Notes[0]->Length(), 128);
    EXPECT_EQ(Notes[1]->Start(), 128);
    EXPECT_EQ(Notes[1]->Value(), Notes[0]->Value()) << "both written as halves";
    const auto Tremolos = ItemsOf<TNvMark>(M, itTremolo);
    ASSERT_EQ(Tremolos.size(), 1u);
    const TNvMark &Tremolo = *Tremolos[0];
    EXPECT_EQ(Tremolo.Value(), 2);
    EXPECT_EQ(Tremolo.RightExtension(), 128);
    EXPECT_EQ((Tremolo.Rise() > 0) - (Tremolo.Rise() < 0), C.RiseSign);
    const TNvCalcItem *Strokes = Tremolo.CalcItem();
    const TNvCalcItem *First = Notes[0]->CalcItem();
    const TNvCalcItem *Second = Notes[1]->CalcItem();
    ASSERT_TRUE(Strokes && First && Second);
    ASSERT_EQ(bool(Notes[0]->Flags() & TNvNote::nfStemDown), C.StemDown);
    const int Space = 48;
    if (C.StemDown) {
      EXPECT_GT(Strokes->Bounds.Left, First->Bounds.Left);
      EXPECT_LT(Strokes->Bounds.Right, Second->Bounds.Left);
      EXPECT_GT(Strokes->Bounds.Top, First->Bounds.Bottom);
    } else {
      EXPECT_GT(Strokes->Bounds.Left, First->Bounds.Right);
      EXPECT_LT(Strokes->Bounds.Right, Second->Bounds.Right);
      EXPECT_LT(Strokes->Bounds.Bottom, First->Bounds.Top);
    }
    EXPECT_GE(Strokes->Bounds.Right - Strokes->Bounds.Left, 2 * Space) << "room for the strokes";
  }
}

// A start without its stop keeps the strokes on the first note's stem.
TEST_F(XmlImportTechniquesLayout, ATremoloWithoutItsSecondNoteStaysOnItsStem)
{
  TNvMeasure &M = Import(TremoloHalf("B", 4, "start") + Note("C", 5, 2, "half"));
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 2u);
  const auto Tremolos = ItemsOf<TNvMark>(M, itTremolo);
  ASSERT_EQ(Tremolos.size(), 1u);
  EXPECT_EQ(Tremolos[0]->RightExtension(), 0);
  const TNvCalcItem *Strokes = Tremolos[0]->CalcItem();
  ASSERT_TRUE(Strokes && Notes[0]->CalcItem());
  EXPECT_LE(Strokes->Bounds.Right - Strokes->Bounds.Left, 48);
}

// Strokes need both notes printed; the pair's time modification makes no
// tuplet of its own, but a tuplet the file names over the pair stays.
TEST_F(XmlImportTechniquesLayout, ATremoloPairDrawsWhatTheFileShows)
{
  struct Case
  {
    const char *Name;
    std::string Body;
    size_t Strokes;
    size_t Tuplets;
  };
  const Case Cases[] = {
      {"both printed", TremoloHalf("B", 4, "start") + TremoloHalf("D", 5, "stop"), 1, 0},
      {"second unprinted", TremoloHalf("B", 4, "start") + Unprinted(TremoloHalf("D", 5, "stop")),
       0, 0},
      {"first unprinted", Unprinted(TremoloHalf("B", 4, "start")) + TremoloHalf("D", 5, "stop"),
       0, 0},
      {"a tuplet named over the pair",
       TremoloHalf("B", 4, "start", "<tuplet type=\"start\"/>") +
           TremoloHalf("D", 5, "stop", "<tuplet type=\"stop\"/>"),
       1, 1},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    TNvMeasure &M = Import(C.Body + Note("C", 5, 2, "quarter"));
    EXPECT_EQ(ItemsOf<TNvMark>(M, itTremolo).size(), C.Strokes);
    EXPECT_EQ(ItemsOf<TNvMark>(M, itTuplet).size(), C.Tuplets);
  }
}

// A bend rises from its own note's head to over the staff, labelled with
// its amount in whole tones; a pre-bend rises straight, a release falls back;
// one with the whammy bar rises in a line, labelled so before its amount
// (whichever comes first in the file); a bend of no amount draws nothing.
TEST_F(XmlImportTechniquesLayout, ABendRisesFromItsNoteWithItsAmount)
{
  struct Case
  {
    const char *Bend;
    int Kind; // -1: no bend
    const char *Amount;
  };
  const Case Cases[] = {
      {"<bend-alter>2</bend-alter>", 1, "full"},
      {"<bend-alter>1</bend-alter>", 1, "\u00BD"},
      {"<bend-alter>4</bend-alter>", 1, "2"},
      {"<bend-alter>3</bend-alter><release/>", 3, "1\u00BD"},
      {"<bend-alter>3.5</bend-alter><release/>", 3, "1\u00BE"},
      {"<bend-alter>-0.5</bend-alter><pre-bend/>", 0, "\u00BC"},
      {"<bend-alter>1000</bend-alter>", 1, "12"},
      {"<bend-alter>3</bend-alter><release/><with-bar/>", 2, "w/bar 1\u00BD"},
      {"<with-bar/><bend-alter>2</bend-alter>", 0, "w/bar full"},
      {"<bend-alter>-1</bend-alter><with-bar>dip</with-bar>", 0, "w/bar \u00BD"},
      {"<bend-alter>0</bend-alter>", -1, ""},
      {"<bend-alter>much</bend-alter>", -1, ""},
      {"<pre-bend/>", -1, ""},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Bend);
    TNvMeasure &M = Import(Note("C", 5, 2, "quarter") +
                           Note("C", 5, 2, "quarter",
                                std::string("<notations><technical><bend>") + C.Bend +
                                    "</bend></technical></notations>") +
                           Note("C", 5, 2, "quarter"));
    const auto Bends = ItemsOf<TNvBend>(M, itBend);
    if (C.Kind < 0) {
      EXPECT_TRUE(Bends.empty());
      continue;
    }
    ASSERT_EQ(Bends.size(), 1u);
    const TNvBend &Bend = *Bends[0];
    EXPECT_EQ(Bend.BendKind(), C.Kind);
    EXPECT_EQ(Bend.Text(), C.Amount);
    EXPECT_EQ(Bend.FirstWidth() == 0, std::string(C.Bend).find("pre-bend") != std::string::npos)
        << "only a pre-bend rises straight up";
    const auto Notes = NotesOf(M);
    const TNvCalcItem *Figure = Bend.CalcItem();
    ASSERT_TRUE(Figure && Notes[1]->CalcItem() && Notes[2]->CalcItem());
    const TRect Head = Notes[1]->CalcItem()->Bounds;
    EXPECT_GT(Figure->Anchors.Left, Head.Left) << "right of its own head";
    EXPECT_LT(Figure->Anchors.Right, Notes[2]->CalcItem()->Bounds.Left);
    EXPECT_LT(Figure->Anchors.Top, Head.Top - 48) << "over the head";
    EXPECT_GT(Figure->Anchors.Bottom, Head.Top) << "from the head's height";
  }
}

// Each fret number stands on its string's line, the first string's on the
// top line, whatever the staff's line count (a staff of fewer than five
// lines stands centred in the five-line body).
TEST_F(XmlImportTechniquesLayout, FretNumbersStandOnTheirStringsLines)
{
  for (int Lines = 3; Lines <= 6; ++Lines) {
    SCOPED_TRACE(Lines);
    std::string Tuning, Notes;
    for (int String = 1; String <= Lines; ++String) {
      Tuning += "<staff-tuning line=\"" + std::to_string(String) +
                "\"><tuning-step>E</tuning-step><tuning-octave>" + std::to_string(String) +
                "</tuning-octave></staff-tuning>";
      Notes += Note("E", 8 - String, 1, "eighth",
                    "<stem>none</stem><notations><technical><string>" + std::to_string(String) +
                        "</string><fret>0</fret></technical></notations>");
    }
    TNvMeasure &M = Import(Notes, "<clef><sign>TAB</sign></clef><staff-details><staff-lines>" +
                                      std::to_string(Lines) + "</staff-lines>" + Tuning +
                                      "</staff-details>");
    const auto Heads = NotesOf(M);
    ASSERT_EQ(Heads.size(), static_cast<size_t>(Lines));
    std::vector<int> Middles;
    for (const TNvNote *Head : Heads) {
      ASSERT_TRUE(Head->CalcItem() && Head->CalcItem()->Line);
      const TRect B = Head->CalcItem()->Bounds;
      Middles.push_back((B.Top + B.Bottom) / 2);
    }
    const TNvCalcLine &Line = *Heads[0]->CalcItem()->Line;
    EXPECT_NEAR(Middles[0], Line.InnerTop, 8) << "the first string on the top line";
    const int Step = Middles[1] - Middles[0];
    EXPECT_GT(Step, 48);
    for (int I = 1; I < Lines; ++I)
      EXPECT_NEAR(Middles[static_cast<size_t>(I)] - Middles[0], I * Step, 8);
  }
}

// Marks over a note inside the staff stand clear of its top line: a
// fingering's digits, a fret's number, a schleifer; a trill's wave stops
// before the mordent of the note after its last one.
TEST_F(XmlImportTechniquesLayout, MarksOverTheStaffStandClearOfItsLinesAndOfEachOther)
{
  const auto Marks = [](const std::string &Inner) {
    return "<notations>" + Inner + "</notations>";
  };
  struct Case
  {
    const char *Name;
    uint8_t Type;
    std::string First; // the first note's notations
    bool Text;         // digits stand on their box's middle, a glyph in its box
  };
  const Case Cases[] = {
      {"fingering", itFingering, Marks("<technical><fingering>1</fingering></technical>"), true},
      {"fingering above", itFingering,
       Marks("<technical><fingering placement=\"above\">4</fingering></technical>"), true},
      {"fret", itFingering, Marks("<technical><fret>3</fret></technical>"), true},
      {"schleifer", itAccent, Marks("<ornaments><schleifer/></ornaments>"), false},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    TNvMeasure &M = Import(Note("C", 5, 2, "quarter", C.First) + Note("C", 5, 2, "quarter") +
                           Note("C", 5, 2, "quarter"));
    const auto Found = ItemsOf<TNvMark>(M, C.Type);
    ASSERT_EQ(Found.size(), 1u);
    const TNvCalcItem *Mark = Found[0]->CalcItem();
    const TNvCalcItem *Head = NotesOf(M)[0]->CalcItem();
    ASSERT_TRUE(Mark && Head && Head->Line);
    const TRect B = Mark->Bounds;
    const int Foot = C.Text ? (B.Top + B.Bottom) / 2 + 24 : B.Bottom;
    EXPECT_LE(Foot, Head->Line->InnerTop - (C.Text ? 16 : 0)) << "clear of the top line";
  }
  TNvMeasure &M = Import(
      Note("C", 5, 2, "quarter",
           Marks("<ornaments><trill-mark/><wavy-line type=\"start\"/></ornaments>")) +
      Note("C", 5, 2, "quarter", Marks("<ornaments><wavy-line type=\"stop\"/></ornaments>")) +
      Note("C", 5, 2, "quarter", Marks("<ornaments><mordent/></ornaments>")));
  const auto Trills = ItemsOf<TNvMark>(M, itTrill);
  const auto Mordents = ItemsOf<TNvMark>(M, itMordent);
  ASSERT_EQ(Trills.size(), 1u);
  ASSERT_EQ(Mordents.size(), 1u);
  const TNvCalcItem *Trill = Trills[0]->CalcItem();
  const TNvCalcItem *Mordent = Mordents[0]->CalcItem();
  const TNvCalcItem *Second = NotesOf(M)[1]->CalcItem();
  ASSERT_TRUE(Trill && Mordent && Second);
  EXPECT_GT(Trill->Bounds.Right, Second->Bounds.Right) << "over its last note";
  EXPECT_LT(Trill->Bounds.Right, Mordent->Bounds.Left) << "clear of the next note's mordent";
}

// A trill or a wavy line stands on the side its placement names, clear of
// the notes and stems of its span and of the staff's lines; without one,
// over the staff.
TEST_F(XmlImportTechniquesLayout, ATrillStandsOnTheSideItsPlacementNames)
{
  const auto Ornaments = [](const std::string &Inner) {
    return "<notations><ornaments>" + Inner + "</ornaments></notations>";
  };
  struct Case
  {
    const char *Name;
    std::string First; // the first note's ornaments
    uint8_t Kind;
    bool Below;
  };
  const Case Cases[] = {
      {"wavy line below", "<wavy-line placement=\"below\" type=\"start\"/>", 0, true},
      {"wavy line", "<wavy-line type=\"start\"/>", 0, false},
      {"trill mark below", "<trill-mark placement=\"below\"/><wavy-line type=\"start\"/>", 1,
       true},
      {"trill mark above", "<trill-mark placement=\"above\"/><wavy-line type=\"start\"/>", 1,
       false},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    TNvMeasure &M =
        Import(Note("C", 5, 2, "quarter", Ornaments(C.First)) +
               Note("A", 4, 2, "quarter", Ornaments("<wavy-line type=\"stop\"/>")) +
               Note("C", 5, 2, "quarter"));
    const auto Trills = ItemsOf<TNvMark>(M, itTrill);
    ASSERT_EQ(Trills.size(), 1u);
    EXPECT_EQ(Trills[0]->Kind(), C.Kind);
    const TNvCalcItem *Trill = Trills[0]->CalcItem();
    ASSERT_TRUE(Trill);
    const auto Notes = NotesOf(M);
    for (size_t I = 0; I < 2; ++I) {
      const TNvCalcItem *Head = Notes[I]->CalcItem();
      ASSERT_TRUE(Head && Head->Line);
      const int Stem = Notes[I]->StemLength() * 8;
      const bool Down = Notes[I]->Flags() & TNvNote::nfStemDown;
      if (C.Below) {
        EXPECT_GE(Trill->Bounds.Top, Head->Line->InnerBottom) << "under the staff";
        EXPECT_GT(Trill->Bounds.Top, Head->Bounds.Bottom + (Down ? Stem : 0)) << "and the notes";
      } else {
        EXPECT_LE(Trill->Bounds.Bottom, Head->Line->InnerTop) << "over the staff";
        EXPECT_LT(Trill->Bounds.Bottom, Head->Bounds.Top - (Down ? 0 : Stem)) << "and the notes";
      }
    }
  }
}

// An octave line whose stop stands at a barline (after the last note of a
// measure, or before the first of the next) runs to that barline: where the
// next system starts there, nothing of it stands at that start, and the
// note after it sounds as written.
TEST_F(XmlImportTechniquesLayout, AnOctaveLineStoppedAtABarlineEndsInItsMeasure)
{
  const auto Shift = [](const char *Type) {
    return std::string("<direction><direction-type><octave-shift type=\"") + Type +
           "\" size=\"8\"/></direction-type></direction>";
  };
  struct Case
  {
    const char *Name;
    bool StopInSecond; // at the second measure's start, else at the first's end
  };
  for (const Case &C : {Case{"after the last note", false}, Case{"before the next", true}}) {
    SCOPED_TRACE(C.Name);
    Score = std::make_unique<TNvScore>();
    ImportText(*Score,
               OnePart("<measure number=\"1\"><attributes><divisions>1</divisions><time><beats>2"
                       "</beats><beat-type>4</beat-type></time></attributes>" +
                       Shift("down") + Note("F", 5, 1, "quarter") + Note("F", 5, 1, "quarter") +
                       (C.StopInSecond ? "" : Shift("stop")) +
                       "</measure><measure number=\"2\"><print new-system=\"yes\"/>" +
                       (C.StopInSecond ? Shift("stop") : "") + Note("F", 5, 2, "half") +
                       "</measure>"));
    Score->Recalculate(0);
    TNvMeasure &First = MeasureOf(*Score, 0, 0);
    const auto Lines = ItemsOf<TNvMark>(First, itOctaveLine);
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0]->Start() + Lines[0]->Value(), 256) << "to the barline";
    ASSERT_TRUE(Lines[0]->CalcItem());
    EXPECT_EQ(NextCalcItem(*Lines[0]->CalcItem()), nullptr) << "no continuation";
    const auto Notes = NotesOf(First);
    const auto After = NotesOf(MeasureOf(*Score, 0, 1));
    ASSERT_EQ(Notes.size(), 2u);
    ASSERT_EQ(After.size(), 1u);
    EXPECT_NE(Notes[1]->Pitch(), After[0]->Pitch()) << "written an octave down";
    EXPECT_EQ(Notes[1]->Play.Key, After[0]->Play.Key) << "both sound as the file writes them";
  }
}

// On a staff of two voices each voice's accent and fermata stand beyond its
// stem's end, the fermata beyond the accent: the upper voice's over it, the
// lower's under it. Alone, an accent stands at the head, away from the stem.
TEST_F(XmlImportTechniquesLayout, AccentsAndFermatasStandBeyondTheirStems)
{
  const auto Marked = [](const std::string &Step, int Octave, int Voice, const char *Stem,
                         const char *Fermata) {
    return Note(Step, Octave, 6, "half",
                "<dot/><voice>" + std::to_string(Voice) + "</voice><stem>" + Stem +
                    "</stem><notations><articulations><accent/></articulations>" +
                    (Fermata ? std::string("<fermata type=\"") + Fermata + "\"/>" : "") +
                    "</notations>");
  };
  const int Space = 48;
  // Glyph boxes are two spaces high: their middles tell the order.
  const auto Middle = [](const TNvCalcItem &R) { return (R.Bounds.Top + R.Bounds.Bottom) / 2; };
  const auto Mark = [](TNvMeasure &M, uint8_t Type, int Voice) -> const TNvCalcItem * {
    for (const TNvMark *Found : ItemsOf<TNvMark>(M, Type))
      if (VoiceOfByte(Found->StaffVoice()) == Voice)
        return Found->CalcItem();
    return nullptr;
  };
  TNvMeasure &M = Import(Marked("E", 5, 1, "up", "upright") +
                         "<backup><duration>6</duration></backup>" +
                         Marked("C", 5, 2, "down", "inverted"));
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 2u);
  for (const TNvNote *Head : Notes) {
    const int Voice = VoiceOfByte(Head->StaffVoice());
    SCOPED_TRACE(Voice);
    const TNvCalcItem *Accent = Mark(M, itAccent, Voice);
    const TNvCalcItem *Fermata = Mark(M, itFermata, Voice);
    ASSERT_TRUE(Accent && Fermata && Head->CalcItem());
    const TRect H = Head->CalcItem()->Bounds;
    const int Stem = Head->StemLength() * 8;
    if (Voice == 0) {
      EXPECT_LE(Accent->Bounds.Bottom, H.Top - Stem + Space / 2) << "at the stem's end";
      EXPECT_LE(Middle(*Fermata), Middle(*Accent) - Space) << "over the accent";
    } else {
      EXPECT_GE(Accent->Bounds.Top, H.Bottom + Stem - Space / 2) << "at the stem's end";
      EXPECT_GE(Middle(*Fermata), Middle(*Accent) + Space) << "under the accent";
    }
  }
  TNvMeasure &Alone = Import(Marked("B", 4, 1, "down", nullptr));
  const TNvCalcItem *Accent = Mark(Alone, itAccent, 0);
  const TNvNote *Head = NotesOf(Alone)[0];
  ASSERT_TRUE(Accent && Head->CalcItem());
  EXPECT_LE(Accent->Bounds.Bottom, Head->CalcItem()->Bounds.Top) << "over the head";
  EXPECT_GE(Accent->Bounds.Bottom, Head->CalcItem()->Bounds.Top - 2 * Space) << "near it";
}

// The playing signs (thumb position, tonguings, stopped, snap pizzicato,
// heel and toe, fingernails, bowings) stand over the note and the staff: their
// glyph's middle a space over the top line and over the head or the stem's
// end, so that the sign touches neither.
TEST_F(XmlImportTechniquesLayout, PlayingSignsStandOverTheStaffAndTheStem)
{
  const char *Signs[] = {"thumb-position", "double-tongue", "stopped", "snap-pizzicato", "heel",
                         "fingernails",    "up-bow",        "down-bow"};
  struct Case
  {
    const char *Step;
    int Octave;
    const char *Stem;
  };
  const int Space = 48;
  for (const char *Sign : Signs)
    for (const Case &C : {Case{"C", 5, "down"}, Case{"E", 4, "up"}, Case{"A", 5, "down"}}) {
      SCOPED_TRACE(testing::Message() << Sign << " on " << C.Step << C.Octave);
      TNvMeasure &M = Import(Note(C.Step, C.Octave, 2, "quarter",
                                  std::string("<stem>") + C.Stem +
                                      "</stem><notations><technical><" + Sign +
                                      "/></technical></notations>") +
                             Note("C", 5, 2, "quarter") + Note("C", 5, 2, "quarter"));
      const bool Bowing = std::string(Sign).find("-bow") != std::string::npos;
      const auto Marks = ItemsOf<TNvMark>(M, Bowing ? itNoteGlyphPair : itAccent);
      ASSERT_EQ(Marks.size(), 1u);
      const TNvCalcItem *Mark = Marks[0]->CalcItem();
      const TNvNote *Head = NotesOf(M)[0];
      ASSERT_TRUE(Mark && Head->CalcItem() && Head->CalcItem()->Line);
      const TRect H = Head->CalcItem()->Bounds;
      const bool Down = Head->Flags() & TNvNote::nfStemDown;
      const int Highest = std::min(Head->CalcItem()->Line->InnerTop,
                                   Down ? H.Top : H.Top - Head->StemLength() * 8);
      const int Middle = (Mark->Bounds.Top + Mark->Bounds.Bottom) / 2;
      EXPECT_LE(Middle, Highest - Space) << "clear of the line, the head and the stem";
      EXPECT_GE(Middle, Highest - 2 * Space) << "and near them";
    }
  // A trill over a bowed note stands over the bowing.
  TNvMeasure &M = Import(Note("G", 4, 2, "quarter",
                              "<notations><ornaments><trill-mark/></ornaments><technical>"
                              "<down-bow/></technical></notations>") +
                         Note("C", 5, 2, "quarter") + Note("C", 5, 2, "quarter"));
  const auto Trills = ItemsOf<TNvMark>(M, itTrill);
  const auto Bowings = ItemsOf<TNvMark>(M, itNoteGlyphPair);
  ASSERT_EQ(Trills.size(), 1u);
  ASSERT_EQ(Bowings.size(), 1u);
  ASSERT_TRUE(Trills[0]->CalcItem() && Bowings[0]->CalcItem());
  const TRect Bow = Bowings[0]->CalcItem()->Bounds;
  EXPECT_LE(Trills[0]->CalcItem()->Bounds.Bottom, (Bow.Top + Bow.Bottom) / 2 - Space / 2);
}

// An octave line over the staff stands over the trills, turns and mordents
// of the notes it spans, as engravers stack them, not on them.
TEST_F(XmlImportTechniquesLayout, AnOctaveLineStandsOverTheOrnamentsOfItsNotes)
{
  const auto Shift = [](const char *Type) {
    return std::string("<direction><direction-type><octave-shift type=\"") + Type +
           "\" size=\"8\"/></direction-type></direction>";
  };
  const auto Ornament = [](const std::string &Inner) {
    return "<notations><ornaments>" + Inner + "</ornaments></notations>";
  };
  struct Case
  {
    const char *Name;
    std::string Ornaments; // of the first note
    uint8_t Type;
  };
  const Case Cases[] = {
      {"trill with its wave", Ornament("<trill-mark/><wavy-line type=\"start\"/>"), itTrill},
      {"trill", Ornament("<trill-mark/>"), itTrill},
      {"turn", Ornament("<turn/>"), itTurn},
      {"mordent", Ornament("<mordent/>"), itMordent},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    const bool Wave = C.Ornaments.find("wavy-line") != std::string::npos;
    TNvMeasure &M = Import(
        Shift("down") + Note("C", 6, 2, "quarter", C.Ornaments) +
        Note("D", 6, 2, "quarter", Wave ? Ornament("<wavy-line type=\"stop\"/>") : "") +
        Note("E", 6, 2, "quarter") + Shift("stop"));
    const auto Lines = ItemsOf<TNvMark>(M, itOctaveLine);
    const auto Ornaments = ItemsOf<TNvMark>(M, C.Type);
    ASSERT_EQ(Lines.size(), 1u);
    ASSERT_EQ(Ornaments.size(), 1u);
    ASSERT_TRUE(Lines[0]->CalcItem() && Ornaments[0]->CalcItem());
    EXPECT_LE(Lines[0]->CalcItem()->Bounds.Bottom, Ornaments[0]->CalcItem()->Bounds.Top);
  }
}

// Fingerings over a note stand half a space over its highest head or over
// the staff's top line, whichever is higher, the nearest digit of a chord's
// stack too, whichever of its notes carries it and whichever way its stem
// goes. (A digit's foot is a quarter of its box under the box's middle.)
TEST_F(XmlImportTechniquesLayout, FingeringsStandHalfASpaceOverTheHeadsAndTheLines)
{
  const auto Fingered = [](const std::string &Step, int Octave, bool Chord, const char *Finger,
                           const char *Stem) {
    return std::string("<note>") + (Chord ? "<chord/>" : "") + "<pitch><step>" + Step +
           "</step><octave>" + std::to_string(Octave) +
           "</octave></pitch><duration>2</duration><type>quarter</type><stem>" + Stem +
           "</stem><notations><technical><fingering>" + Finger +
           "</fingering></technical></notations></note>";
  };
  struct Case
  {
    const char *Name;
    std::string Notes;
  };
  const Case Cases[] = {
      {"C5 in the staff", Fingered("C", 5, false, "1", "down")},
      {"F5 on the top line", Fingered("F", 5, false, "3", "down")},
      {"A5 over the staff", Fingered("A", 5, false, "3", "down")},
      {"E4 stem up", Fingered("E", 4, false, "2", "up")},
      {"chord C5-F5, stem down",
       Fingered("C", 5, false, "2", "down") + Fingered("D", 5, true, "3", "down") +
           Fingered("E", 5, true, "4", "down") + Fingered("F", 5, true, "5", "down")},
      {"chord E4-C5, stem up", Fingered("E", 4, false, "1", "up") +
                                   Fingered("G", 4, true, "2", "up") +
                                   Fingered("C", 5, true, "4", "up")},
  };
  const int Space = 48;
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    TNvMeasure &M = Import(C.Notes + Note("C", 5, 2, "quarter") + Note("C", 5, 2, "quarter"));
    const auto Notes = NotesOf(M);
    ASSERT_TRUE(Notes[0]->CalcItem() && Notes[0]->CalcItem()->Line);
    int Highest = Notes[0]->CalcItem()->Line->InnerTop; // the head or the line
    for (const TNvNote *Head : Notes)
      if (Head->Start() == 0 && Head->CalcItem())
        Highest = std::min(Highest, Head->CalcItem()->Bounds.Top);
    int Foot = -(1 << 30);
    for (const TNvMark *Finger : ItemsOf<TNvMark>(M, itFingering)) {
      ASSERT_TRUE(Finger->CalcItem());
      const TRect B = Finger->CalcItem()->Bounds;
      Foot = std::max(Foot, (B.Top + B.Bottom) / 2 + Space / 2);
    }
    EXPECT_LE(Foot, Highest - 2 * Space / 5) << "clear by about half a space";
    EXPECT_GE(Foot, Highest - Space) << "and no further";
  }
}

} // namespace
} // namespace nv::test
