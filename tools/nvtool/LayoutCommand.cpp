// nvtool layout FILE: loads the document (which lays it out) and prints its
// measure columns as JSON (LayoutDump.h).
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "nvtool/Commands.h"
#include "nvtool/JsonWriter.h"
#include "nvtool/LayoutDump.h"

namespace nv::tool {

namespace {

// The high byte goes before the slash and the low byte after it: 0x0304 gives 3/4 and 0x0608 gives
// 6/8. A zero word gives an empty text instead of 0/0.
std::string SignatureText(uint16_t Word)
{
  if (Word == 0)
    return "";
  return std::to_string(Word >> 8) + "/" + std::to_string(Word & 0xFF);
}

// Writes one column as an element of the array the caller has open. The signature appears twice,
// as the raw word and as readable text.
void DumpColumn(TJsonWriter &W, const TNvCalcColumn &Column)
{
  W.BeginObject()
      .Field("measureIndex", Column.MeasureIndex)
      .Field("startTick", Column.StartTick)
      .Field("length", Column.Length)
      .Field("signature", Column.Signature)
      .Field("timeSignature", SignatureText(Column.Signature))
      .Field("durationMs", Column.Duration)
      .Field("tempo", Column.Tempo)
      .Field("records", Column.RecordCount())
      .Field("timeSlots", static_cast<int>(Column.TimeSlots.size()))
      .Field("events", Column.EventCount())
      .Field("tempoSegments", static_cast<int>(Column.TempoSegments.size()))
      .EndObject();
}

void DumpSystem(TJsonWriter &W, const TNvCalcSystem &System)
{
  // A system without a piece is written with piece -1, so the member is there in either case.
  W.BeginObject()
      .Field("number", System.Number)
      .Field("piece", System.Piece ? System.Piece->GetIndex() : -1)
      .Field("firstColumn", System.FirstColumn)
      .Field("leftX", System.LeftX)
      .Field("topY", System.TopY)
      .Field("rightX", System.RightX)
      .Field("bottomY", System.BottomY)
      .Field("firstLine", System.FirstLine)
      .Field("lastLine", System.LastLine)
      .Key("columns")
      .BeginArray();
  // Only the placement of the columns is written here; their timing and event counts come from
  // DumpColumn in the list of pieces, under the same measureIndex name.
  for (const TNvCalcColumn *Column : System.Columns)
    W.BeginObject()
        .Field("measureIndex", Column->MeasureIndex)
        .Field("leftX", Column->LeftX)
        .Field("rightX", Column->RightX)
        .Field("width", Column->Width)
        .EndObject();
  W.EndArray().EndObject();
}

void DumpPage(TJsonWriter &W, const TNvCalcPage &Page)
{
  int Visible = 0;
  // Lines without the flag still count in "lines", so that number can be larger than
  // "visibleLines".
  for (const TNvCalcLine *Line : Page.Lines.InUse())
    Visible += (Line->Flags & kLineVisible) ? 1 : 0;
  W.BeginObject()
      .Field("index", Page.PageIndex)
      .Field("music", Page.NoMusic == 0)
      .Field("firstPiece", Page.FirstPiece)
      .Field("firstColumn", Page.FirstColumn)
      .Field("lastColumn", Page.LastColumn)
      .Field("columns", Page.ColumnsOnPage)
      .Field("lines", Page.Lines.Count())
      .Field("visibleLines", Visible)
      .Key("systems")
      .BeginArray();
  for (const TNvCalcSystem *System : Page.Systems.InUse())
    DumpSystem(W, *System);
  W.EndArray().EndObject();
}

} // namespace

// Writes pages first and pieces second, each as an array of the one top-level object, so W must be
// ready to take a value.
void DumpLayout(TJsonWriter &W, const TNvScore &Score)
{
  W.BeginObject().Field("pageCount", Score.PageCount).Key("pages").BeginArray();
  // The const is cast away for the call to PageRecords; the loop below just reads the records.
  const std::vector<TNvCalcPage *> &Pages = const_cast<TNvScore &>(Score).PageRecords();
  // Both bounds are needed: with PageCount 2 and five records two pages are written, and with
  // fewer records than PageCount the loop stops at the last record.
  for (int P = 0; P < Score.PageCount && P < static_cast<int>(Pages.size()); ++P)
    DumpPage(W, *Pages[static_cast<size_t>(P)]);
  W.EndArray();
  W.Key("pieces").BeginArray();
  for (int P = 0; P < Score.PieceCount(); ++P) {
    TNvPiece &Piece = *Score.GetPiece(P);
    const std::vector<TNvCalcColumn *> &Records = Piece.ColumnRecords();
    // The same double bound for columns: 3 built columns among 8 records give 3. The result is
    // also written as columnCount, so that it matches the length of the array after it.
    const int Count = std::min(Piece.BuiltColumns, static_cast<int>(Records.size()));
    W.BeginObject()
        .Field("index", P)
        .Field("title", Piece.Title())
        .Field("columnCount", Count)
        .Key("columns")
        .BeginArray();
    for (int C = 0; C < Count; ++C)
      DumpColumn(W, *Records[static_cast<size_t>(C)]);
    W.EndArray().EndObject();
  }
  W.EndArray().EndObject();
}

std::string LayoutJson(const TNvScore &Score)
{
  TJsonWriter W;
  DumpLayout(W, Score);
  // Text raises unless DumpLayout has closed each container it opened, so an unbalanced dump
  // cannot pass as a result.
  return W.Text();
}

int RunLayout(const TToolArgs &Args, std::ostream &Out, std::ostream &Err)
{
  // Checked before RunReporting, so wrong arguments are answered without touching the application
  // object.
  if (Args.size() != 1) {
    Err << "usage: nvtool layout FILE\n";
    return kExitUsage;
  }
  return RunReporting(Err, [&] {
    TNvScore Score;
    LoadDocument(Score, Args[0]);
    // The whole text is built before the first byte goes to Out, so an exception during the dump
    // leaves no partial JSON there.
    Out << LayoutJson(Score);
    return kExitOk;
  });
}

} // namespace nv::tool
