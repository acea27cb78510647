#include "nvtool/Commands.h"

#include <exception>
#include <ostream>

#include "model/NvDocumentReader.h"
#include "model/NvScore.h"

namespace nv::tool {

namespace {

// The score's loader. LoadDocumentFile is what TNvScore::LoadFromFile runs;
// the member is called once the score declares it.
template <class TScore> void LoadFromFile(TScore &Score, const std::string &FileName)
{
  if constexpr (requires { Score.LoadFromFile(FileName); })
    Score.LoadFromFile(FileName);
  else
    LoadDocumentFile(Score, FileName);
}

} // namespace

void LoadDocument(TNvScore &Score, const std::string &FileName)
{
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
