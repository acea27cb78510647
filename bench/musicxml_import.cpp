// Importing a large MusicXML score as a load does: a generated file of about
// 1 MB (20 parts of 200 measures each; quarters, beamed eighths with slurs,
// chords, rests, dynamics and a key and time change), read, walked and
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
             const std::string &Extra = {})
{
  Xml += "<note><pitch><step>";
  Xml += Step;
  Xml += "</step><octave>" + std::to_string(Octave) + "</octave></pitch><duration>" +
         std::to_string(Duration) + "</duration><voice>1</voice><type>" + Type + "</type>" + Extra +
         "</note>\n";
}

// One part's measure: a quarter, two beamed eighths under a slur, a
// two-note chord and a quarter rest, with a dynamic every eighth measure.
void AddMeasure(std::string &Xml, int Part, int Measure)
{
  Xml += "<measure number=\"" + std::to_string(Measure + 1) + "\">\n";
  if (Measure == 0)
    Xml += "<attributes><divisions>2</divisions><key><fifths>" + std::to_string(Part % 5 - 2) +
           "</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>" +
           (Part % 3 == 2 ? "F" : "G") + "</sign></clef></attributes>\n";
  if (Measure == kMeasures / 2)
    Xml += "<attributes><time><beats>3</beats><beat-type>4</beat-type></time></attributes>\n";
  if (Measure % 8 == 0)
    Xml += "<direction><direction-type><dynamics><mf/></dynamics></direction-type></direction>\n";
  const int Octave = Part % 3 == 2 ? 3 : 4;
  const char Steps[] = "CDEFGAB";
  const char Step = Steps[(Measure + Part) % 7];
  AddNote(Xml, Step, Octave, 2, "quarter");
  AddNote(Xml, Steps[(Measure + Part + 2) % 7], Octave, 1, "eighth",
          "<beam number=\"1\">begin</beam><notations><slur type=\"start\"/></notations>");
  AddNote(Xml, Steps[(Measure + Part + 4) % 7], Octave, 1, "eighth",
          "<beam number=\"1\">end</beam><notations><slur type=\"stop\"/></notations>");
  if (Measure < kMeasures / 2) {
    AddNote(Xml, Step, Octave, 2, "quarter");
    AddNote(Xml, Steps[(Measure + Part + 2) % 7], Octave, 2, "quarter", "<chord/>");
  }
  Xml += "<note><rest/><duration>2</duration><voice>1</voice><type>quarter</type></note>\n";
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
