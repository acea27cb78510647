// nvtool play FILE: loads the document (its recalculation builds the play
// order) and prints every piece's play order as JSON (PlayDump.h).
#include <algorithm>
#include <ostream>
#include <string>

#include "model/NvPlaybackHooks.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "nvtool/Commands.h"
#include "nvtool/JsonWriter.h"
#include "nvtool/PlayDump.h"

namespace nv::tool {

// Writes one complete JSON object into W, closing every object and array it opens. A piece's start
// and end times count from the start of the score, an entry's from the start of its piece, so an
// entry's place in the score is the sum of both.
void DumpPlayOrder(TJsonWriter &W, const TNvScore &Score)
{
  W.BeginObject().Key("pieces").BeginArray();
  for (int P = 0; P < Score.PieceCount(); ++P) {
    const TNvPiece &Piece = *Score.GetPiece(P);
    const TNvPlayOrder &Order = Piece.PlayOrder;
    // InUse is held between 0 and the number of stored entries, so the loop below stays inside the
    // vector. With InUse at 12 and 10 entries it prints 10, and a negative InUse gives an empty
    // array.
    const int Count = std::clamp(Order.InUse, 0, static_cast<int>(Order.Entries.size()));
    W.BeginObject()
        .Field("index", P)
        .Field("title", Piece.Title())
        .Field("startTimeMs", Order.StartTime)
        .Field("endTimeMs", Order.EndTime)
        .Field("truncated", Order.Truncated)
        .Key("entries")
        .BeginArray();
    for (int E = 0; E < Count; ++E) {
      const TNvPlayEntry &Entry = Order.Entries[static_cast<size_t>(E)];
      W.BeginObject()
          .Field("column", Entry.Column)
          .Field("fromTick", Entry.FromTick)
          .Field("toTick", Entry.ToTick)
          .Field("startTimeMs", Entry.StartTime)
          .Field("pass", static_cast<int>(Entry.Pass))
          .EndObject();
    }
    W.EndArray().EndObject();
  }
  W.EndArray().EndObject();
}

std::string PlayOrderJson(const TNvScore &Score)
{
  TJsonWriter W;
  DumpPlayOrder(W, Score);
  return W.Text();
}

int RunPlay(const TToolArgs &Args, std::ostream &Out, std::ostream &Err)
{
  if (Args.size() != 1) {
    Err << "usage: nvtool play FILE\n";
    return kExitUsage;
  }
  return RunReporting(Err, [&] {
    TNvScore Score;
    // Loading has to come first, since it builds the play order that the dump only reads.
    LoadDocument(Score, Args[0]);
    Out << PlayOrderJson(Score);
    return kExitOk;
  });
}

} // namespace nv::tool
