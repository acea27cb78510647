#include "nvtool/Commands.h"

#include <exception>
#include <ostream>

#include "model/NvDocumentHost.h"
#include "model/NvScore.h"

namespace nv::tool {

void LoadDocument(TNvScore &Score, const std::string &FileName)
{
  // The tool lays a document out as the program's document tab does.
  ApplyDocumentDefaults(Score);
  Score.LoadFromFile(FileName);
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
