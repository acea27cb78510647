// A full orchestral score in MusicXML as engravers export it: 24 parts on
// 25 staves (a harp on two), every part with its abbreviation, credits with
// a copyright line just over the bottom margin, an 11 x 14 inch page and a
// staff size of its own in the defaults, staff distances, page breaks, and
// bar rests without type in the harp, timpani and percussion.
// Header-only, so that it can also be written out by hand for a look.
#pragma once

#include <string>
#include <vector>

namespace nv::test {

// One row of the part table. The pointers refer to string literals, so rows can be copied freely
// without owning any text.
struct TFullScorePart
{
  const char *Id, *Name, *Abbreviation;
  const char *Clef;      // clef children of the first staff
  const char *LowerClef; // of a second staff, "" none
  int Octave;            // of the melody
  int Family;            // 0 woodwind, 1 brass, 2 percussion, 3 harp, 4 strings
};

// Returns one table, built on the first call and shared afterwards. Its order is the order of the
// parts in the file, and FullScoreXml opens and closes brackets at fixed ids, so moving or
// renaming a row also moves or breaks a bracket.
inline const std::vector<TFullScorePart> &FullScoreParts()
{
  static const char *G = "<sign>G</sign><line>2</line>";
  static const char *F = "<sign>F</sign><line>4</line>";
  static const std::vector<TFullScorePart> Parts = {
      {"P1", "Piccolo", "Picc.", G, "", 5, 0},
      {"P2", "Flute 1", "Fl. 1", G, "", 5, 0},
      {"P3", "Flute 2", "Fl. 2", G, "", 5, 0},
      {"P4", "Oboe 1", "Ob. 1", G, "", 5, 0},
      {"P5", "Oboe 2", "Ob. 2", G, "", 4, 0},
      {"P6", "English Horn", "E. H.", G, "", 4, 0},
      {"P7", "Clarinet 1", "Cl. 1", G, "", 5, 0},
      {"P8", "Clarinet 2", "Cl. 2", G, "", 4, 0},
      {"P9", "Bassoon 1", "Bsn. 1", F, "", 3, 0},
      {"P10", "Bassoon 2", "Bsn. 2", F, "", 3, 0},
      {"P11", "Horn 1.2", "Hn. 1.2", G, "", 4, 1},
      {"P12", "Horn 3.4", "Hn. 3.4", G, "", 4, 1},
      {"P13", "Trumpet 1.2", "Tpt. 1.2", G, "", 4, 1},
      {"P14", "Trombone 1.2", "Tbn. 1.2", F, "", 3, 1},
      {"P15", "Bass Trombone", "B. Tbn.", F, "", 3, 1},
      {"P16", "Tuba", "Tba.", F, "", 2, 1},
      {"P17", "Timpani", "Timp.", F, "", 3, 2},
      {"P18", "Percussion", "Perc.", "<sign>percussion</sign>", "", 5, 2},
      {"P19", "Harp", "Hp.", G, F, 4, 3},
      {"P20", "Violin I", "Vln. I", G, "", 5, 4},
      {"P21", "Violin II", "Vln. II", G, "", 4, 4},
      {"P22", "Viola", "Vla.", "<sign>C</sign><line>3</line>", "", 4, 4},
      {"P23", "Violoncello", "Vc.", F, "", 3, 4},
      {"P24", "Contrabass", "Cb.", F, "", 2, 4},
  };
  return Parts;
}

// With page breaks before bars 5 and 9 this gives three groups of four bars.
inline constexpr int kFullScoreMeasures = 12;
// Divisions per quarter.
inline constexpr int kFullScoreDivisions = 4;
// The page of the defaults in tenths (7 mm per 40 tenths): 279.4 x 355.6 mm.
inline constexpr double kFullScoreMillimeters = 7.0;
inline constexpr int kFullScoreTenths = 40;
// 279.4 mm * 40 / 7 is 1596.6, rounded to 1597; the height, 355.6 * 40 / 7, is exactly 2032.
inline constexpr int kFullScorePageWidth = 1597;
inline constexpr int kFullScorePageHeight = 2032;
// The copyright's baseline, in tenths over the page's bottom edge: above the
// bottom margin (80), where the music must not reach.
inline constexpr int kFullScoreRightsY = 110;

namespace fullscore {

// Quarters16ths is the duration in divisions. With four to a quarter one unit is a sixteenth, so a
// quarter passes 4 and a half 8. Extra lands after the staff element, which is where MusicXML
// expects beams; the order of a note's children is fixed.
inline std::string Tone(const char *Step, int Octave, int Quarters16ths, const char *Type,
                        int Staff = 1, const std::string &Extra = "")
{
  return std::string("<note><pitch><step>") + Step + "</step><octave>" + std::to_string(Octave) +
         "</octave></pitch><duration>" + std::to_string(Quarters16ths) +
         "</duration><voice>1</voice><type>" + Type + "</type><staff>" + std::to_string(Staff) +
         "</staff>" + Extra + "</note>";
}

// The bar rest as exporters write it: measure="yes", no type.
inline std::string BarRest(int Staff = 1, int Voice = 1)
{
  // 4 * 4 = 16 divisions, the whole 4/4 bar.
  return "<note><rest measure=\"yes\"/><duration>" + std::to_string(4 * kFullScoreDivisions) +
         "</duration><voice>" + std::to_string(Voice) + "</voice><staff>" +
         std::to_string(Staff) + "</staff></note>";
}

// Mark becomes an element name, so it must be one that MusicXML knows, such as p or mf. The offset
// of -80 tenths counts from the staff's top line, two staff heights of 40 down.
inline std::string Dynamic(const char *Mark)
{
  return std::string("<direction placement=\"below\"><direction-type><dynamics default-y=\"-80\"><") +
         Mark + "/></dynamics></direction-type><staff>1</staff></direction>";
}

// Returns the content of bar M, counted from 1, for one part. Each branch has to fill 16 divisions
// per staff, or the parts would no longer line up; a change of rhythm must keep that sum.
inline std::string Music(const TFullScorePart &P, int M)
{
  static const char *kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};
  // Each bar starts two steps higher than the one before: bar 1 runs E F G A, bar 2 G A B C. The
  // octave does not follow the wrap, so that C lies below the B.
  const auto Step = [M](int I) { return kSteps[(M * 2 + I) % 7]; };
  const int O = P.Octave;
  std::string X;
  switch (P.Family) {
  case 0: // woodwinds: quarters
    if (M == 1)
      X += Dynamic("p");
    for (int I = 0; I < 4; ++I)
      X += Tone(Step(I), O, kFullScoreDivisions, "quarter");
    return X;
  case 1: // brass: halves from the third bar
    if (M < 3)
      return BarRest();
    if (M == 3)
      X += Dynamic("mf");
    return X + Tone(Step(0), O, 2 * kFullScoreDivisions, "half") +
           Tone(Step(2), O, 2 * kFullScoreDivisions, "half");
  case 2: // timpani and percussion: a roll every fourth bar
    // Bars 1, 5 and 9 sound, the rest are bar rests.
    if (M % 4 != 1)
      return BarRest();
    // The std::string makes this a comparison of text, not of pointers. Percussion has no pitch,
    // so its note only says where on the staff to draw it.
    if (P.Id == std::string("P18"))
      return "<note><unpitched><display-step>C</display-step><display-octave>5</display-octave>"
             "</unpitched><duration>" +
             std::to_string(4 * kFullScoreDivisions) +
             "</duration><voice>1</voice><type>whole</type></note>";
    // The timpani play a fixed A2; the table's octave is not used here, nor for the harp.
    return Tone("A", 2, 4 * kFullScoreDivisions, "whole");
  case 3: { // harp: bar rests on both staves but in bar 6
    // Moves the time position back to the start of the bar, so that the second staff sounds
    // together with the first. Without it the lower staff would begin where the bar ends.
    const std::string Back =
        "<backup><duration>" + std::to_string(4 * kFullScoreDivisions) + "</duration></backup>";
    if (M != 6)
      return BarRest(1, 1) + Back + BarRest(2, 5);
    // The E is marked as a chord note and shares the onset of the C, so the position advances by
    // 16 divisions only once and one backup is enough. The lower staff uses voice 5 here just as
    // in the resting bars.
    return Tone("C", 5, 4 * kFullScoreDivisions, "whole") +
           "<note><chord/><pitch><step>E</step><octave>5</octave></pitch><duration>" +
           std::to_string(4 * kFullScoreDivisions) +
           "</duration><voice>1</voice><type>whole</type><staff>1</staff></note>" + Back +
           "<note><pitch><step>C</step><octave>3</octave></pitch><duration>" +
           std::to_string(4 * kFullScoreDivisions) +
           "</duration><voice>5</voice><type>whole</type><staff>2</staff></note>";
  }
  default: // strings: eighths, sixteenths in the violins' even bars
    if (M == 1)
      X += Dynamic("mp");
    // The octave test selects P20, P21 and also the viola, P22; P23 and P24 stay with eighths in
    // all bars.
    if (P.Octave >= 4 && M % 2 == 0) {
      // Pitches repeat after five notes while the beams group by four, so the figure shifts
      // against the beams: the second group starts on the fifth pitch. Both beam levels begin and
      // end together.
      for (int I = 0; I < 16; ++I)
        X += Tone(Step(I % 5), O, 1, "16th",  1,
                  I % 4 == 0   ? "<beam number=\"1\">begin</beam><beam number=\"2\">begin</beam>"
                  : I % 4 == 3 ? "<beam number=\"1\">end</beam><beam number=\"2\">end</beam>"
                               : "<beam number=\"1\">continue</beam><beam number=\"2\">continue"
                                 "</beam>");
      return X;
    }
    // Eight notes of two divisions, beamed in pairs.
    for (int I = 0; I < 8; ++I)
      X += Tone(Step(I % 4), O, kFullScoreDivisions / 2, "eighth", 1,
                I % 2 == 0 ? "<beam number=\"1\">begin</beam>" : "<beam number=\"1\">end</beam>");
    return X;
  }
}

// Written in the first bar only; later bars inherit divisions, key, time and clef.
inline std::string Attributes(const TFullScorePart &P)
{
  std::string X = "<attributes><divisions>" + std::to_string(kFullScoreDivisions) +
                  "</divisions><key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4"
                  "</beat-type></time>";
  // Tests for an empty string, so LowerClef must point to text even when there is no second staff.
  // With two staves each clef carries the number of its staff.
  if (*P.LowerClef)
    X += std::string("<staves>2</staves><clef number=\"1\">") + P.Clef +
         "</clef><clef number=\"2\">" + P.LowerClef + "</clef>";
  else
    X += std::string("<clef>") + P.Clef + "</clef>";
  return X + "</attributes>";
}

} // namespace fullscore

// Assembles the document in the order MusicXML requires: header, defaults, credits, part list,
// then each part with all its bars. Texts are inserted without escaping, so names in the table
// must not hold characters such as & or <.
inline std::string FullScoreXml()
{
  using namespace fullscore;
  // X and Y are tenths from the lower left corner of the page, so a larger Y is higher up. The
  // title at 2032 - 120 = 1912 lies near the top edge.
  const auto Credit = [](const char *Type, int X, int Y, const char *Justify, int Size,
                         const char *Text) {
    return std::string("<credit page=\"1\"><credit-type>") + Type +
           "</credit-type><credit-words default-x=\"" + std::to_string(X) + "\" default-y=\"" +
           std::to_string(Y) + "\" justify=\"" + Justify + "\" valign=\"bottom\" font-size=\"" +
           std::to_string(Size) + "\">" + Text + "</credit-words></credit>";
  };
  // std::to_string writes the millimeters with six decimals, as 7.000000.
  std::string X =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">"
      "<work><work-title>Full Score</work-title></work>"
      "<identification><creator type=\"composer\">A. Composer</creator>"
      "<rights>Copyright the composer</rights></identification><defaults><scaling><millimeters>" +
      std::to_string(kFullScoreMillimeters) + "</millimeters><tenths>" +
      std::to_string(kFullScoreTenths) + "</tenths></scaling><page-layout><page-height>" +
      std::to_string(kFullScorePageHeight) + "</page-height><page-width>" +
      std::to_string(kFullScorePageWidth) +
      "</page-width><page-margins type=\"both\"><left-margin>80</left-margin><right-margin>80"
      "</right-margin><top-margin>80</top-margin><bottom-margin>80</bottom-margin>"
      "</page-margins></page-layout><system-layout><system-margins><left-margin>120"
      "</left-margin><right-margin>0</right-margin></system-margins><system-distance>100"
      "</system-distance><top-system-distance>160</top-system-distance></system-layout>"
      "<staff-layout><staff-distance>65</staff-distance></staff-layout></defaults>" +
      Credit("title", kFullScorePageWidth / 2, kFullScorePageHeight - 120, "center", 24,
             "Full Score") +
      Credit("composer", kFullScorePageWidth - 80, kFullScorePageHeight - 200, "right", 12,
             "A. Composer") +
      Credit("rights", kFullScorePageWidth / 2, kFullScoreRightsY, "center", 9,
             "Copyright the composer") +
      "<part-list>";
  // A stop passes an empty symbol and no barline, since those belong to the start element.
  const auto Group = [](int Number, const char *Type, const char *Symbol, bool Barline) {
    std::string G = "<part-group type=\"" + std::string(Type) + "\" number=\"" +
                    std::to_string(Number) + "\">";
    if (*Symbol)
      G += std::string("<group-symbol>") + Symbol + "</group-symbol>";
    if (Barline)
      G += "<group-barline>yes</group-barline>";
    return G + "</part-group>";
  };
  for (const TFullScorePart &P : FullScoreParts()) {
    const std::string Id = P.Id;
    // The brackets span P1 to P10, P11 to P16 and P20 to P24, leaving timpani, percussion and harp
    // outside. They never overlap, so all can use number 1. A start must come before its first
    // score-part and a stop after its last.
    if (Id == "P1" || Id == "P11" || Id == "P20")
      X += Group(1, "start", "bracket", true);
    X += "<score-part id=\"" + Id + "\"><part-name>" + P.Name + "</part-name><part-abbreviation>" +
         P.Abbreviation + "</part-abbreviation></score-part>";
    if (Id == "P10" || Id == "P16" || Id == "P24")
      X += Group(1, "stop", "", false);
  }
  X += "</part-list>";
  // Walks the same table as the part list, so the ids match and come in the same order.
  for (const TFullScorePart &P : FullScoreParts()) {
    X += std::string("<part id=\"") + P.Id + "\">";
    for (int M = 1; M <= kFullScoreMeasures; ++M) {
      X += "<measure number=\"" + std::to_string(M) + "\">";
      // The break stands ahead of the bar's music and is repeated in all parts.
      if (M == 5 || M == 9)
        X += "<print new-page=\"yes\"/>";
      if (M == 1)
        X += Attributes(P);
      X += Music(P, M);
      if (M == kFullScoreMeasures)
        X += "<barline location=\"right\"><bar-style>light-heavy</bar-style></barline>";
      X += "</measure>";
    }
    X += "</part>";
  }
  return X + "</score-partwise>\n";
}

} // namespace nv::test
