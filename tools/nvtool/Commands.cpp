#include "nvtool/Commands.h"

#include <exception>
#include <ostream>

#include "model/NvDocumentHost.h"
#include "model/NvScore.h"
#include "view/NvWindow.h"

namespace nv::tool {

void LoadDocument(TNvScore &Score, const std::string &FileName)
{
  // The tool lays a document out and plays it as the program's document
  // tab does with the default settings. The host keeps no state.
  static TNvDefaultDocumentHost Host;
  ApplyDocumentDefaults(Score);
  ConnectDocumentHost(Score, Host);
  Score.LoadFromFile(FileName);
}

bool ParseNumber(const std::string &Text, int &Value)
{
  try {
    size_t End = 0;
    Value = std::stoi(Text, &End);
    return End == Text.size();
  } catch (const std::exception &) {
    return false;
  }
}

TOffscreenView::TOffscreenView(TNvScore &Score) : FView(new TNvWindow(&FForm))
{
  FView->SetParent(&FForm);
  FView->SetScore(&Score);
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
