#include "nvtool/Commands.h"

#include <exception>
#include <ostream>

#include "model/NvScore.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace nv::tool {

namespace {

// The score's document loader, once the model offers it.
template <class TScore> void LoadFromFile(TScore &Score, const std::string &FileName)
{
  if constexpr (requires { Score.LoadFromFile(FileName); })
    Score.LoadFromFile(FileName);
  else
    throw Exception("This build of the engine cannot read documents yet");
}

} // namespace

void LoadDocument(TNvScore &Score, const std::string &FileName)
{
  // The program's loader leaves the score untouched for a missing file; the
  // tool must not dump an empty score then, so it opens the file first and
  // lets the stream's error name it.
  {
    TFileStream Probe(FileName, fmOpenRead);
  }
  LoadFromFile(Score, FileName);
}

int RunReporting(std::ostream &Err, const std::function<int()> &Body)
{
  try {
    return Body();
  } catch (const std::exception &Error) {
    Err << Error.what() << '\n';
    return kExitFailed;
  }
}

} // namespace nv::tool
