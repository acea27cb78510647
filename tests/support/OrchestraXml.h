// An orchestral score in MusicXML, written the way notation programs export
// full scores: fourteen parts in groups, a staff size and A4 page of their
// own, credits, parts with divisions of their own (480, 2, 1, 4, 10080),
// 3/4 bar rests without type, notes without stems, hidden notes and rests,
// transposing instruments, a drum part of unpitched notes with cross heads,
// an octave clef, triplets, dynamics with the engraver's default-x, words
// in several parts, wedges after backups, tremolos, a trill with its line,
// ties over barlines, a rehearsal mark, a tempo and fermatas at the end.
// Header-only, so that it can also be written out by hand for a look.
#pragma once

#include <string>
#include <vector>

namespace nv::test {

// What sets one part apart from the others. The pointers refer to string literals and own nothing.
// The Id also selects the part's music in Music and its place in the groups, so a changed Id must
// be changed there too.
struct TOrchestraPart
{
  const char *Id, *Name, *Abbreviation;
  const char *Clef; // clef children
  // Duration units to a quarter note. Eighths need an even number and triplets one divisible by 3;
  // a part with 1 can hold whole beats only.
  int Divisions;
  // The written key: the clarinet, sounding a tone lower, has 4 sharps and the horn, sounding a
  // fifth lower, has 3, where the strings have 2.
  int Fifths;
  int Channel, Program;
  const char *Transpose; // transpose children, "" none
};

inline const std::vector<TOrchestraPart> &OrchestraParts()
{
  // Built once, on the first call, and in score order: the part list and the parts are both
  // written by walking this vector. The escaped bytes in the clarinet's name are the flat sign in
  // UTF-8, matching the encoding the document declares.
  static const std::vector<TOrchestraPart> Parts = {
      {"P1", "Flute", "Fl.", "<sign>G</sign><line>2</line>", 480, 2, 1, 74, ""},
      {"P2", "Oboe", "Ob.", "<sign>G</sign><line>2</line>", 480, 2, 2, 69, ""},
      {"P3", "Clarinet in B\xE2\x99\xAD", "Cl.", "<sign>G</sign><line>2</line>", 480, 4, 3, 72,
       "<diatonic>-1</diatonic><chromatic>-2</chromatic>"},
      {"P4", "Bassoon", "Bsn.", "<sign>F</sign><line>4</line>", 480, 2, 4, 71, ""},
      {"P5", "Horn in F", "Hn.", "<sign>G</sign><line>2</line>", 2, 3, 5, 61,
       "<diatonic>-4</diatonic><chromatic>-7</chromatic>"},
      {"P6", "Trumpet in C", "Tpt.", "<sign>G</sign><line>2</line>", 2, 2, 6, 57, ""},
      {"P7", "Trombone", "Tbn.", "<sign>F</sign><line>4</line>", 2, 2, 7, 58, ""},
      {"P8", "Timpani", "Timp.", "<sign>F</sign><line>4</line>", 1, 0, 8, 48, ""},
      {"P9", "Percussion", "Perc.", "<sign>percussion</sign>", 4, 0, 10, 0, ""},
      {"P10", "Violin I", "Vln. I", "<sign>G</sign><line>2</line>", 10080, 2, 11, 41, ""},
      {"P11", "Violin II", "Vln. II", "<sign>G</sign><line>2</line>", 10080, 2, 12, 41, ""},
      {"P12", "Viola", "Vla.", "<sign>C</sign><line>3</line>", 10080, 2, 13, 42, ""},
      {"P13", "Violoncello", "Vc.", "<sign>F</sign><line>4</line>", 10080, 2, 14, 43, ""},
      {"P14", "Contrabass", "Cb.",
       "<sign>F</sign><line>4</line><clef-octave-change>-1</clef-octave-change>", 10080, 2, 15, 44,
       ""},
  };
  return Parts;
}

// Measures are numbered from 1 to this number inclusive, and Music writes closing notes when it
// reaches it.
inline constexpr int kOrchestraMeasures = 16;

namespace orchestra {

// The pitch is spelled out in full and the key signature does not alter it: without Alter an F is
// F natural even in a key of two sharps.
inline std::string Pitch(const char *Step, int Octave, int Alter = 0)
{
  return std::string("<pitch><step>") + Step + "</step>" +
         (Alter ? "<alter>" + std::to_string(Alter) + "</alter>" : "") + "<octave>" +
         std::to_string(Octave) + "</octave></pitch>";
}

// A note of Beats quarters (Eighths eighths when Beats is 0) in the part's
// divisions; Extra stands after the type, Notations in a notations element.
inline std::string Note(const TOrchestraPart &P, const std::string &PitchXml, int Beats,
                        const char *Type, const std::string &Extra = "",
                        const std::string &Notations = "", int Eighths = 0, bool Stem = true,
                        const char *Attributes = "")
{
  // Beats wins when it is not 0, so callers pass 0 to use Eighths. With 480 divisions two beats
  // are 960 and one eighth is 240. Type is not derived from the duration: a note of three beats
  // needs "half" and a dot in Extra.
  const int Duration = Beats ? Beats * P.Divisions : Eighths * P.Divisions / 2;
  std::string Xml = std::string("<note") + Attributes + ">" + PitchXml + "<duration>" +
                    std::to_string(Duration) + "</duration><voice>1</voice><type>" + Type +
                    "</type>" + Extra;
  if (Stem)
    Xml += "<stem>down</stem>";
  if (!Notations.empty())
    Xml += "<notations>" + Notations + "</notations>";
  return Xml + "</note>";
}

// The 3/4 bar rest as exporters write it: measure="yes", no type.
inline std::string BarRest(const TOrchestraPart &P, int Voice = 1)
{
  // A full bar is three quarters, so 1440 with 480 divisions and 3 with the timpani's 1.
  return "<note><rest measure=\"yes\"/><duration>" + std::to_string(3 * P.Divisions) +
         "</duration><voice>" + std::to_string(Voice) + "</voice></note>";
}

// A direction takes no time and applies where it stands in the measure, so it has to be added just
// before the note it belongs to.
inline std::string Dynamics(const char *Mark, int DefaultX = 7, const char *Placement = "below")
{
  return std::string("<direction placement=\"") + Placement +
         "\"><direction-type><dynamics default-x=\"" + std::to_string(DefaultX) +
         "\" default-y=\"-80\"><" + Mark + "/></dynamics></direction-type></direction>";
}

inline std::string Words(const char *Text)
{
  return std::string("<direction placement=\"above\"><direction-type><words default-y=\"20\" "
                     "font-style=\"italic\">") +
         Text + "</words></direction-type></direction>";
}

inline std::string Attributes(const TOrchestraPart &P)
{
  // The divisions must be known before the first duration is read, so this goes ahead of the music
  // of measure 1. Later measures rely on it.
  std::string Xml = "<attributes><divisions>" + std::to_string(P.Divisions) +
                    "</divisions><key><fifths>" + std::to_string(P.Fifths) +
                    "</fifths></key><time><beats>3</beats><beat-type>4</beat-type></time>";
  // Id is a char pointer; making a string compares the text instead of the addresses.
  if (P.Id == std::string("P9"))
    Xml += "<staff-details><staff-lines>5</staff-lines></staff-details>";
  Xml += std::string("<clef>") + P.Clef + "</clef>";
  if (*P.Transpose)
    Xml += std::string("<transpose>") + P.Transpose + "</transpose>";
  return Xml + "</attributes>";
}

// The music of one measure of one part.
inline std::string Music(const TOrchestraPart &P, int M)
{
  // Each group of parts has a branch that returns its measure, and the strings take what is left.
  // Whatever the branch, the first voice has to add up to three beats in the part's divisions, or
  // the parts would no longer line up.
  const std::string Id = P.Id;
  const bool Last = M == kOrchestraMeasures;
  const std::string Fermata = Last ? "<fermata type=\"upright\"/>" : "";
  static const char *kSteps[] = {"D", "E", "F", "G", "A", "B", "C"};
  // Walks up the scale one step further each measure: in measure 1 Step(0) is E and Step(3) is A,
  // in measure 7 Step(0) is D. The octave is not raised on the way, so the C after a B lies below
  // it.
  const auto Step = [&](int I) { return kSteps[(M + I) % 7]; };
  std::string X;
  if (Id == "P1" || Id == "P2") {
    // The oboe's file gives no stems: the notation sets them.
    const bool Stems = Id == "P1";
    const int Octave = Id == "P1" ? 5 : 4;
    if (M == 1)
      X += Dynamics("p");
    if (M == 8 && Id == "P1") {
      // A cue note the file does not print.
      X += Note(P, Pitch("A", 5), 1, "quarter", "", "", 0, Stems, " print-object=\"no\"");
      // The hidden note still takes its beat, so this half note starts on the second one and the
      // bar stays full.
      X += Note(P, Pitch("B", 5), 2, "half", "", "", 0, Stems);
      return X;
    }
    if (Last)
      return X + Note(P, Pitch("D", Octave + 1), 3, "half", "<dot/>", Fermata, 0, Stems);
    // The slur opened here closes on the last quarter of the same measure, and the two eighths
    // between share one beam.
    X += Note(P, Pitch(Step(0), Octave), 1, "quarter", "", "<slur number=\"1\" type=\"start\"/>", 0,
              Stems);
    X += Note(P, Pitch(Step(1), Octave), 0, "eighth", "<beam number=\"1\">begin</beam>", "", 1,
              Stems);
    X +=
        Note(P, Pitch(Step(2), Octave), 0, "eighth", "<beam number=\"1\">end</beam>", "", 1, Stems);
    X += Note(P, Pitch(Step(3), Octave + 1), 1, "quarter", "",
              "<slur number=\"1\" type=\"stop\"/><articulations><staccato/></articulations>", 0,
              Stems);
    return X;
  }
  if (Id == "P3" || Id == "P4") {
    if (M <= 2)
      return BarRest(P);
    const int Octave = Id == "P3" ? 5 : 3;
    if (M == 3)
      X += Dynamics("mf");
    // Only the clef changes; divisions, key and time stay as set in measure 1. No later measure
    // sets it back, so the bassoon keeps the tenor clef to the end.
    if (Id == "P4" && M == 9)
      X += "<attributes><clef><sign>C</sign><line>4</line></clef></attributes>";
    if (Last)
      return X + Note(P, Pitch("D", Octave), 3, "half", "<dot/>", Fermata);
    X += Note(P, Pitch(Step(0), Octave), 2, "half", "", "<articulations><tenuto/></articulations>");
    X += Note(P, Pitch(Step(2), Octave), 1, "quarter");
    return X;
  }
  if (Id == "P5" || Id == "P6" || Id == "P7") {
    if (M <= 4)
      return BarRest(P);
    const int Octave = Id == "P7" ? 3 : 4;
    if (M == 5) {
      // Two f a beat apart, each at its own note.
      X += Dynamics("f", 12) + Words("a 2");
      X += Note(P, Pitch("D", Octave + 1), 1, "quarter", "",
                "<articulations><accent/></articulations>");
      // The first quarter has moved the position on, so this mark falls on the second beat
      // although its default-x equals that of the first.
      X += Dynamics("f", 12);
      X += Note(P, Pitch("A", Octave), 1, "quarter");
      // The 1 is the alteration, giving F sharp.
      X += Note(P, Pitch("F", Octave, 1), 1, "quarter");
      return X;
    }
    if (Last)
      return X + Note(P, Pitch("D", Octave), 3, "half", "<dot/>", Fermata);
    X += Note(P, Pitch("D", Octave), 3, "half", "<dot/>");
    return X;
  }
  if (Id == "P8") {
    // The timpani plays in measures 1, 5, 9 and 13 and rests in the others.
    if (M % 4 != 1)
      return BarRest(P);
    if (M == 1)
      return Dynamics("pp") +
             Note(P, Pitch("D", 3), 3, "half", "<dot/>",
                  "<ornaments><trill-mark/><wavy-line type=\"start\"/><tremolo type=\"single\">3"
                  "</tremolo></ornaments>");
    return Note(P, Pitch("A", 2), 3, "half", "<dot/>",
                Last ? Fermata : "<ornaments><tremolo type=\"single\">3</tremolo></ornaments>");
  }
  if (Id == "P9") {
    if (M <= 2)
      return BarRest(P);
    // Note cannot serve here: a drum note has a staff position instead of a pitch, names its
    // instrument and may have its own head. The instrument id must equal the one the part list
    // builds for P9. With 4 divisions an eighth lasts 2 and a quarter 4.
    const auto Drum = [&](const char *Step, int Octave, const char *Head, int Eighths) {
      return "<note><unpitched><display-step>" + std::string(Step) +
             "</display-step>"
             "<display-octave>" +
             std::to_string(Octave) +
             "</display-octave></unpitched>"
             "<duration>" +
             std::to_string(Eighths * P.Divisions / 2) +
             "</duration>"
             "<instrument id=\"P9-I1\"/><voice>1</voice><type>" +
             (Eighths == 1   ? "eighth"
              : Eighths == 2 ? "quarter"
                             : "half") +
             "</type>" + "<stem>up</stem>" +
             (*Head ? "<notehead>" + std::string(Head) + "</notehead>" : "") + "</note>";
    };
    // The lengths 2, 1, 1 and 2 make six eighths, a full 3/4 bar.
    X += Drum("C", 5, "", 2) + Drum("F", 5, "x", 1) + Drum("F", 5, "x", 1) + Drum("C", 5, "", 2);
    return X;
  }
  // Strings.
  const int Octave = Id == "P10" ? 5 : Id == "P11" ? 4 : Id == "P12" ? 4 : 3;
  if (Id == "P11" && M == 5)
    X += Words("pizz.");
  if (Id == "P11" && M == 9)
    X += Words("arco");
  if (M == 1)
    X += Dynamics("mp");
  if (Last)
    return X + Note(P, Pitch("D", Octave), 3, "half", "<dot/>", Fermata);
  // True for measures 3, 7, 11 and 15.
  if (Id == "P10" && M % 4 == 3) {
    // Triplet eighths on the first beat.
    const std::string Modification =
        "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
        "</time-modification>";
    for (int I = 0; I < 3; ++I) {
      // Three of these must make exactly one quarter: 10080 / 3 is 3360 without a remainder. The
      // duration is already the shortened one; the time modification only explains how the eighths
      // are written.
      const int Duration = P.Divisions / 3;
      X += "<note>" + Pitch(Step(I), Octave) + "<duration>" + std::to_string(Duration) +
           "</duration><voice>1</voice><type>eighth</type>" + Modification + "<stem>down</stem>" +
           (I == 0   ? "<beam number=\"1\">begin</beam><notations><tuplet type=\"start\" "
                       "bracket=\"yes\"/></notations>"
            : I == 1 ? "<beam number=\"1\">continue</beam>"
                     : "<beam number=\"1\">end</beam><notations><tuplet type=\"stop\"/>"
                       "</notations>") +
           "</note>";
    }
    X += Note(P, Pitch(Step(3), Octave), 2, "half");
    return X;
  }
  if (Id == "P12") {
    // A second voice of hidden rests, as some exporters fill it.
    X += Note(P, Pitch(Step(0), Octave), 3, "half", "<dot/>");
    // Goes back the whole length of the first voice, 30240 units, so that the second voice starts
    // at the barline. A different length would shift its rest.
    X += "<backup><duration>" + std::to_string(3 * P.Divisions) + "</duration></backup>";
    X += "<note print-object=\"no\"><rest/><duration>" + std::to_string(3 * P.Divisions) +
         "</duration><voice>2</voice></note>";
    return X;
  }
  if (Id == "P13" && M == 7) {
    X += Note(P, Pitch("D", Octave), 3, "half", "<dot/>");
    // The note has moved the position to the end of the bar. Going back two beats, 20160 units,
    // starts the wedge on the second beat; the forward of the same length returns to the barline,
    // where the wedge stops.
    X += "<backup><duration>" + std::to_string(2 * P.Divisions) + "</duration></backup>";
    X += "<direction placement=\"below\"><direction-type><wedge type=\"crescendo\" "
         "default-y=\"-75\"/></direction-type></direction>";
    X += "<forward><duration>" + std::to_string(2 * P.Divisions) + "</duration></forward>";
    X += "<direction><direction-type><wedge type=\"stop\"/></direction-type></direction>";
    return X;
  }
  if (Id == "P13" || Id == "P14") {
    // Tied over the barline into the next measure.
    const bool Start = M % 2 == 1;
    // Odd measures start a tie and even ones stop it. Both notes are the same D, as a tie needs.
    // The tie element is the sounding side and the tied element the drawn one, so both are given.
    X += Note(P, Pitch("D", Octave), 3, "half",
              std::string("<dot/>") + (Start ? "<tie type=\"start\"/>" : "<tie type=\"stop\"/>"),
              Start ? "<tied type=\"start\"/>" : "<tied type=\"stop\"/>");
    return X;
  }
  // Reached by the two violin parts in their ordinary measures.
  X += Note(P, Pitch(Step(0), Octave), 1, "quarter");
  X += Note(P, Pitch(Step(1), Octave), 1, "quarter");
  X += Note(P, Pitch(Step(2), Octave), 1, "quarter");
  return X;
}

} // namespace orchestra

// Builds the score afresh on each call, with the same text every time: page and credits, then the
// part list, then each part with all its measures, as the partwise form wants. The part ids link
// the list to the music.
inline std::string OrchestralScoreXml()
{
  using namespace orchestra;
  const std::vector<TOrchestraPart> &Parts = OrchestraParts();
  // Lengths are in tenths, 40 of them to 5.5 mm: a height of 2160 is 297 mm and a width of 1527
  // about 210 mm, so A4. The credits are placed in the same units: 763 is about the middle of the
  // page and 1457 the right margin, 1527 less 70.
  std::string X = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\">"
                  "<work><work-title>Orchestral Sketch</work-title></work>"
                  "<identification><creator type=\"composer\">A. Composer</creator>"
                  "<rights>Copyright (c) the composer</rights></identification>"
                  "<defaults><scaling><millimeters>5.5</millimeters><tenths>40</tenths></scaling>"
                  "<page-layout><page-height>2160</page-height><page-width>1527</page-width>"
                  "<page-margins type=\"both\"><left-margin>70</left-margin><right-margin>70"
                  "</right-margin><top-margin>70</top-margin><bottom-margin>70</bottom-margin>"
                  "</page-margins></page-layout><system-layout><system-margins><left-margin>0"
                  "</left-margin><right-margin>0</right-margin></system-margins>"
                  "<system-distance>120</system-distance><top-system-distance>70"
                  "</top-system-distance></system-layout></defaults>"
                  "<credit page=\"1\"><credit-type>title</credit-type><credit-words "
                  "default-x=\"763\" default-y=\"2060\" justify=\"center\" valign=\"top\" "
                  "font-size=\"22\">Orchestral Sketch</credit-words></credit>"
                  "<credit page=\"1\"><credit-type>composer</credit-type><credit-words "
                  "default-x=\"1457\" default-y=\"1960\" justify=\"right\" valign=\"bottom\" "
                  "font-size=\"11\">A. Composer</credit-words></credit>"
                  "<credit page=\"1\"><credit-type>rights</credit-type><credit-words "
                  "default-x=\"763\" default-y=\"90\" justify=\"center\" valign=\"bottom\" "
                  "font-size=\"8\">Copyright (c) the composer</credit-words></credit>"
                  "<part-list>";
  // A stop closes the open group of the same number, so number 1 can serve again for the next
  // group once it is closed. The stops pass an empty Symbol, which leaves the symbol element out.
  const auto Group = [](int Number, const char *Type, const char *Symbol) {
    return "<part-group type=\"" + std::string(Type) + "\" number=\"" + std::to_string(Number) +
           "\">" + (*Symbol ? std::string("<group-symbol>") + Symbol + "</group-symbol>" : "") +
           "</part-group>";
  };
  for (const TOrchestraPart &P : Parts) {
    const std::string Id = P.Id;
    if (Id == "P1")
      X += Group(1, "start", "bracket");
    if (Id == "P5")
      X += Group(1, "start", "bracket");
    // The brace of the two violins lies inside the strings' bracket, so it needs a number of its
    // own while 1 is still open.
    if (Id == "P10")
      X += Group(1, "start", "bracket") + Group(2, "start", "brace");
    X += "<score-part id=\"" + Id + "\"><part-name>" + P.Name + "</part-name><part-abbreviation>" +
         P.Abbreviation + "</part-abbreviation><score-instrument id=\"" + Id +
         "-I1\"><instrument-name>" + P.Name + "</instrument-name></score-instrument>" +
         "<midi-instrument id=\"" + Id + "-I1\"><midi-channel>" + std::to_string(P.Channel) +
         "</midi-channel><midi-program>" + std::to_string(P.Program + 1) +
         "</midi-program></midi-instrument></score-part>";
    // The stop has to follow the last part of its group. Timpani and percussion, between the brass
    // and the strings, stay outside any group.
    if (Id == "P4" || Id == "P7")
      X += Group(1, "stop", "");
    if (Id == "P11")
      X += Group(2, "stop", "");
    if (Id == "P14")
      X += Group(1, "stop", "");
  }
  X += "</part-list>";
  for (const TOrchestraPart &P : Parts) {
    X += std::string("<part id=\"") + P.Id + "\">";
    for (int M = 1; M <= kOrchestraMeasures; ++M) {
      X += "<measure number=\"" + std::to_string(M) + "\">";
      if (M == 1) {
        // Indents the first system by 90 tenths, about 12 mm, and is repeated in every part.
        X += "<print><system-layout><system-margins><left-margin>90</left-margin>"
             "<right-margin>0</right-margin></system-margins></system-layout></print>";
        X += Attributes(P);
        // The tempo stands in the first part only but holds for the whole score. The metronome is
        // what is printed and the sound element what is played, so the two numbers must be changed
        // together.
        if (P.Id == std::string("P1"))
          X += "<direction placement=\"above\"><direction-type><words default-y=\"40\" "
               "font-weight=\"bold\">"
               "Allegro</words></direction-type><direction-type><metronome><beat-unit>quarter"
               "</beat-unit><per-minute>132</per-minute></metronome></direction-type>"
               "<sound tempo=\"132\"/></direction>";
      }
      if (M == 9 && P.Id == std::string("P1"))
        X += "<direction placement=\"above\"><direction-type><rehearsal>A</rehearsal>"
             "</direction-type></direction>";
      X += Music(P, M);
      // Every part closes with the final barline, including those that rest in the last measure.
      if (M == kOrchestraMeasures)
        X += "<barline location=\"right\"><bar-style>light-heavy</bar-style></barline>";
      X += "</measure>";
    }
    X += "</part>";
  }
  return X + "</score-partwise>\n";
}

} // namespace nv::test
