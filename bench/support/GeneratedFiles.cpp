// The generated benchmark files.
#include "support/GeneratedFiles.h"

#include <algorithm>

#include "support/MidiGeneratedFiles.h"

namespace nv::bench {

namespace {

void AddNote(std::string &Xml, char Step, int Octave, int Duration, const char *Type,
             const std::string &Extra = {}, bool Chord = false)
{
  Xml += Chord ? "<note><chord/><pitch><step>" : "<note><pitch><step>";
  Xml += Step;
  Xml += "</step><octave>" + std::to_string(Octave) + "</octave></pitch><duration>" +
         std::to_string(Duration) + "</duration><type>" + Type + "</type>" + Extra + "</note>\n";
}

// One part's measure: in even measures a half note, two beamed eighths
// (every other time under a slur) and a quarter rest, in odd ones a whole
// note or (every fourth measure of every other part) a chord of two; a
// dynamic every eighth measure.
void AddMeasure(std::string &Xml, int Part, int Measure)
{
  Xml += "<measure number=\"" + std::to_string(Measure + 1) + "\">\n";
  if (Measure == 0)
    Xml += "<attributes><divisions>2</divisions><key><fifths>" + std::to_string(Part % 5 - 2) +
           "</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>" +
           (Part % 3 == 2 ? "F" : "G") + "</sign></clef></attributes>\n";
  if (Measure % 8 == 0)
    Xml += "<direction><direction-type><dynamics><mf/></dynamics></direction-type></direction>\n";
  const int Octave = Part % 3 == 2 ? 3 : 4;
  const char Steps[] = "CDEFGAB";
  const char Step = Steps[(Measure + Part) % 7];
  const char Third = Steps[(Measure + Part + 2) % 7];
  if (Measure % 2 == 0) {
    const bool Slur = Measure % 4 == 0;
    AddNote(Xml, Step, Octave, 4, "half");
    AddNote(Xml, Third, Octave, 1, "eighth",
            std::string("<beam number=\"1\">begin</beam>") +
                (Slur ? "<notations><slur type=\"start\"/></notations>" : ""));
    AddNote(Xml, Steps[(Measure + Part + 4) % 7], Octave, 1, "eighth",
            std::string("<beam number=\"1\">end</beam>") +
                (Slur ? "<notations><slur type=\"stop\"/></notations>" : ""));
    Xml += "<note><rest/><duration>2</duration></note>\n";
  } else if (Measure % 4 == 1 || Part % 2 == 1) {
    AddNote(Xml, Step, Octave, 8, "whole");
  } else {
    AddNote(Xml, Step, Octave, 8, "whole");
    AddNote(Xml, Third, Octave, 8, "whole", {}, true);
  }
  Xml += "</measure>\n";
}

} // namespace

std::string OrchestralMusicXml(int Parts, int Measures)
{
  std::string Xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\">\n"
                    "<work><work-title>Benchmark</work-title></work>\n<part-list>\n";
  for (int P = 0; P < Parts; ++P)
    Xml += "<score-part id=\"P" + std::to_string(P) + "\"><part-name>Part " + std::to_string(P) +
           "</part-name></score-part>\n";
  Xml += "</part-list>\n";
  for (int P = 0; P < Parts; ++P) {
    Xml += "<part id=\"P" + std::to_string(P) + "\">\n";
    for (int M = 0; M < Measures; ++M)
      AddMeasure(Xml, P, M);
    Xml += "</part>\n";
  }
  return Xml + "</score-partwise>\n";
}

// The performance that the MIDI import's tests and benchmarks read too.
std::vector<std::uint8_t> PianoPerformance(int Notes)
{
  return nv::test::PianoPerformance(Notes);
}

} // namespace nv::bench
