// nvtool dump FILE: loads the document and prints its model as JSON.
#include <ostream>

#include "model/score/NvScore.h"
#include "nvtool/Commands.h"
#include "nvtool/ModelDump.h"

namespace nv::tool {

int RunDump(const TToolArgs &Args, std::ostream &Out, std::ostream &Err)
{
  if (Args.size() != 1) {
    Err << "usage: nvtool dump FILE\n";
    return kExitUsage;
  }
  return RunReporting(Err, [&] {
    TNvScore Score;
    LoadDocument(Score, Args[0]);
    Out << ScoreJson(Score);
    return kExitOk;
  });
}

} // namespace nv::tool
