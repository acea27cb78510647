// Lines of a MusicXML file as the notation draws them: brackets with the
// hooks their ends ask for, dashes, pedal lines that still play their
// pedal, and glissandos and slides from head to head.
#include <gtest/gtest.h>

#include "model/import/XmlImportTestSupport.h"

namespace nv::test {
namespace {

std::string Line(const std::string &Element, const std::string &Placement = "above")
{
  return "<direction placement=\"" + Placement + "\"><direction-type>" + Element +
         "</direction-type></direction>";
}

const std::string kQuarter = Note("B", 4, 1, "quarter");

// A bracket's hooks point as its ends say, an end of "none" has none; its
// line type is the pen; it runs from its start to just before what stands
// at its stop, over the staff or under it.
TEST(XmlImportLines, BracketsAndDashes)
{
  struct TCase
  {
    const char *Start, *Stop, *Placement;
    int Kind, Flags, Style;
  } Cases[] = {
      {"<bracket type=\"start\" line-end=\"down\" line-type=\"solid\"/>",
       "<bracket type=\"stop\" line-end=\"down\"/>", "above", 0, 0, 0},
      {"<bracket type=\"start\" line-end=\"down\" line-type=\"dashed\"/>",
       "<bracket type=\"stop\" line-end=\"down\"/>", "below", 0, 0, 1},
      {"<bracket type=\"start\" line-end=\"none\" line-type=\"dotted\"/>",
       "<bracket type=\"stop\" line-end=\"up\"/>", "below", 1, kLineWithoutStartHook, 2},
      {"<bracket type=\"start\" line-end=\"up\"/>", "<bracket type=\"stop\" line-end=\"none\"/>",
       "above", 1, kLineWithoutEndHook, 0},
      {"<dashes type=\"start\"/>", "<dashes type=\"stop\"/>", "below", 1,
       kLineWithoutStartHook | kLineWithoutEndHook, 1},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Start);
    TNvScore Score;
    ImportText(Score, OnePart(Measure(Line(Case.Start, Case.Placement) + kQuarter + kQuarter +
                                      Line(Case.Stop, Case.Placement) + kQuarter + kQuarter)));
    const auto Lines = ItemsOf<TNvMark>(MeasureOf(Score, 0, 0), itBracketLine);
    ASSERT_EQ(Lines.size(), 1u);
    const TNvMark &L = *Lines[0];
    EXPECT_EQ(L.Kind(), Case.Kind);
    EXPECT_EQ(L.Flags() & (kLineWithoutStartHook | kLineWithoutEndHook), Case.Flags);
    EXPECT_EQ(L.LineStyle(), Case.Style);
    EXPECT_EQ(L.Start(), 0);
    EXPECT_EQ(L.Value(), 254) << "up to the third quarter";
    if (std::string(Case.Placement) == "above") {
      EXPECT_LT(L.YOffset(), 0);
    } else {
      EXPECT_GT(L.YOffset(), 192);
    }
  }
}

// A stop without its start, or of another number, draws no line.
TEST(XmlImportLines, ALineClosesOnlyItsOwnStart)
{
  TNvScore Score;
  ImportText(Score, OnePart(Measure(Line("<bracket type=\"stop\" number=\"2\"/>") + kQuarter +
                                    Line("<bracket type=\"start\" number=\"1\"/>") + kQuarter +
                                    Line("<bracket type=\"stop\" number=\"2\"/>") + kQuarter)));
  const auto Lines = ItemsOf<TNvMark>(MeasureOf(Score, 0, 0), itBracketLine);
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_EQ(Lines[0]->Value(), 0) << "still open at the end";
}

// A pedal line hooks up where the pedal goes down, notches where it
// changes and hooks up where it is lifted; its pedal marks play (down,
// up and down again, up) but show no sign. A pedal without a line keeps
// its signs.
TEST(XmlImportLines, PedalLinesPlayTheirPedal)
{
  const auto Pedal = [](const std::string &Type, const std::string &Line) {
    return "<direction placement=\"below\"><direction-type><pedal type=\"" + Type + "\"" + Line +
           "/></direction-type></direction>";
  };
  const std::string Yes = " line=\"yes\"";
  TNvScore Score;
  ImportText(Score, OnePart(Measure(Pedal("start", Yes) + kQuarter + Pedal("change", Yes) +
                                    kQuarter + Pedal("stop", Yes) + kQuarter +
                                    Pedal("start", "") + kQuarter)));
  TNvMeasure &M = MeasureOf(Score, 0, 0);
  const auto Lines = ItemsOf<TNvMark>(M, itBracketLine);
  ASSERT_EQ(Lines.size(), 2u);
  for (const TNvMark *L : Lines) {
    EXPECT_EQ(L->Kind(), 1) << "hooks up";
    EXPECT_EQ(L->Flags(), 0);
    EXPECT_EQ(L->LineStyle(), 0);
    EXPECT_GT(L->YOffset(), 192);
  }
  EXPECT_EQ(Lines[0]->Start(), 0);
  EXPECT_EQ(Lines[0]->Value(), 126);
  EXPECT_EQ(Lines[1]->Start(), 128);
  EXPECT_EQ(Lines[1]->Value(), 126);
  const auto Pedals = ItemsOf<TNvMark>(M, itPedal);
  ASSERT_EQ(Pedals.size(), 5u);
  const std::pair<int, int> Expected[] = {{0, 0}, {128, 1}, {128, 0}, {256, 1}, {384, 0}};
  for (size_t I = 0; I < Pedals.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Pedals[I]->Start(), Expected[I].first);
    EXPECT_EQ(Pedals[I]->Kind(), Expected[I].second);
    EXPECT_EQ((Pedals[I]->Flags() & kPedalDrawnByLine) != 0, I < 4);
  }
}

// A glissando or slide runs from its first note's head to its second's:
// its height that of the first head, its rise the step between them (half
// a space a step), its length the time between the notes; a wavy one is a
// wave. A line whose second note never comes draws nothing.
TEST(XmlImportLines, GlissandosAndSlidesJoinTheirHeads)
{
  const auto Noted = [](const std::string &Step, int Octave, const std::string &Element) {
    return Note(Step, Octave, 1, "quarter", "<notations>" + Element + "</notations>");
  };
  TNvScore Score;
  ImportText(Score,
             OnePart(Measure(Noted("B", 4, "<glissando type=\"start\" line-type=\"wavy\"/>") +
                             Noted("F", 5, "<glissando type=\"stop\"/>") +
                             Noted("B", 4, "<slide type=\"start\" line-type=\"dashed\"/>") +
                             Noted("C", 4, "<slide type=\"stop\"/>")) +
                     "<measure number=\"2\">" + Noted("E", 4, "<slide type=\"start\"/>") +
                     "</measure>"));
  TNvMeasure &M = MeasureOf(Score, 0, 0);
  const auto Waves = ItemsOf<TNvMark>(M, itWavyLine);
  const auto Lines = ItemsOf<TNvMark>(M, itGlyphLine);
  ASSERT_EQ(Waves.size(), 1u);
  ASSERT_EQ(Lines.size(), 1u);
  const TNvMark &Wave = *Waves[0];
  const TNvMark &Slide = *Lines[0];
  // The slide starts on the middle line, four half spaces under the top.
  const int Half = Slide.YOffset() / 4;
  ASSERT_GT(Half, 0);
  for (const TNvMark *L : {&Wave, &Slide}) {
    EXPECT_TRUE(L->Flags() & kLineBetweenNotes);
    EXPECT_EQ(L->Value(), 128) << "to the next quarter";
    EXPECT_GT(L->XOffset(), 0) << "from the head's right";
  }
  EXPECT_EQ(Wave.Start(), 0);
  EXPECT_EQ(Wave.Rise(), -4 * Half) << "B4 to F5, up four steps";
  EXPECT_EQ(Wave.YOffset(), 4 * Half - Half / 2) << "its wave centred on the middle line";
  EXPECT_EQ(Slide.Start(), 256);
  EXPECT_EQ(Slide.Kind(), 0);
  EXPECT_EQ(Slide.LineStyle(), 1);
  EXPECT_EQ(Slide.Rise(), 6 * Half) << "B4 down to C4";
  const auto Open = ItemsOf<TNvMark>(MeasureOf(Score, 0, 1), itGlyphLine);
  ASSERT_EQ(Open.size(), 1u);
  EXPECT_EQ(Open[0]->Value(), 0);
}

// A chord's arpeggio and the bracket of a chord not to be spread reach from
// its top head to its bottom one, half a space beyond each.
TEST(XmlImportLines, ChordMarksSpanTheirChords)
{
  const auto Chord = [](const std::string &Element, const std::string &Low,
                        const std::string &High) {
    const std::string Notations = "<notations>" + Element + "</notations>";
    return Note(Low, 4, 1, "quarter", Notations) +
           "<note><chord/><pitch><step>" + High + "</step><octave>5</octave></pitch><duration>1"
           "</duration><type>quarter</type>" + Notations + "</note>";
  };
  TNvScore Score;
  ImportText(Score, OnePart(Measure(Chord("<arpeggiate direction=\"down\"/>", "C", "C") +
                                    Chord("<non-arpeggiate/>", "E", "C"))));
  TNvMeasure &M = MeasureOf(Score, 0, 0);
  const auto Arpeggios = ItemsOf<TNvMark>(M, itArpeggio);
  const auto Brackets = ItemsOf<TNvMark>(M, itChordBracket);
  ASSERT_EQ(Arpeggios.size(), 1u);
  ASSERT_EQ(Brackets.size(), 1u);
  // C5 stands three half spaces under the top line: the box starts at its
  // head's top, half a space higher (and 24 over the offset).
  const int Half = (Brackets[0]->YOffset() - 24) / 2;
  ASSERT_GT(Half, 0);
  EXPECT_EQ(Arpeggios[0]->YOffset(), Brackets[0]->YOffset()) << "both from C5";
  EXPECT_EQ(Arpeggios[0]->Value(), 4) << "C4 to C5: four and a half spaces in waves of 64";
  EXPECT_EQ(Arpeggios[0]->Flags() & 3, 2) << "the arrow down";
  EXPECT_EQ(Brackets[0]->Value(), 7 * Half) << "E4 to C5: five half spaces and a space";
}

} // namespace
} // namespace nv::test
