// Importing a large MusicXML score as a load does: a generated file of about
// 1 MB (20 parts of 200 measures each; whole and half notes, beamed eighths
// with slurs, chords, rests, dynamics, keys and clefs), read, walked and
// finished under the update lock, whose release lays the score out.
// Counters: the file's size, the notes, and the process's peak resident
// memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "model/NvMeasure.h"
#include "model/NvPart.h"
#include "model/NvPiece.h"
#include "model/NvScore.h"
#include "model/import/NvXmlImport.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/Streams.h"

namespace {

using namespace nv;

constexpr int kParts = 20;
constexpr int kMeasures = 200;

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

std::string LargeScore()
{
  std::string Xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\">\n"
                    "<work><work-title>Benchmark</work-title></work>\n<part-list>\n";
  for (int P = 0; P < kParts; ++P)
    Xml += "<score-part id=\"P" + std::to_string(P) + "\"><part-name>Part " + std::to_string(P) +
           "</part-name></score-part>\n";
  Xml += "</part-list>\n";
  for (int P = 0; P < kParts; ++P) {
    Xml += "<part id=\"P" + std::to_string(P) + "\">\n";
    for (int M = 0; M < kMeasures; ++M)
      AddMeasure(Xml, P, M);
    Xml += "</part>\n";
  }
  return Xml + "</score-partwise>\n";
}

void BM_ImportLargeScore(benchmark::State &State)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  const std::string Xml = LargeScore();
  const std::vector<uint8_t> Bytes(Xml.begin(), Xml.end());
  int64_t Notes = 0;
  for (auto _ : State) {
    TNvScore Score;
    TMemoryStream Stream(Bytes);
    Score.BeginUpdate();
    ImportMusicXML(Score, Stream);
    Score.EndUpdate();
    const TNvPiece &Piece = *Score.GetPiece(0);
    Notes = 0;
    for (int P = 0; P < Piece.PartCount(); ++P)
      for (int M = 0; M < Piece.GetPart(P)->MeasureCount(); ++M)
        Notes += Piece.GetPart(P)->GetMeasure(M)->ItemCount();
    benchmark::DoNotOptimize(Score.RecalculationCount());
  }
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  State.counters["file_MB"] = static_cast<double>(Bytes.size()) / (1024.0 * 1024.0);
  State.counters["items"] = static_cast<double>(Notes);
  State.counters["peak_rss_MB"] = static_cast<double>(Usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ImportLargeScore)->Unit(benchmark::kMillisecond);

} // namespace
