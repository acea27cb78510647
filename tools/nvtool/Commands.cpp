#include "nvtool/Commands.h"

#include <exception>
#include <new>
#include <ostream>

#include "model/NvDocumentHost.h"
#include "model/score/NvScore.h"
#include "platform/gui/Application.h"
#include "platform/rtl/Memory.h"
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
  // A fault that the engine hands to the application instead of raising it
  // (a layout after the load, a page that failed to paint) fails the
  // command too: the tool never answers success over it.
  TApplication &App = Application();
  const TExceptionEvent Previous = App.OnException;
  bool Faulted = false;
  App.OnException = [&](TObject *, const std::exception &Error) {
    Err << Error.what() << '\n';
    Faulted = true;
  };
  int Status = kExitFailed;
  try {
    Status = Body();
    // Faults of a paint are reported through a call queued for later.
    App.ProcessMessages();
  } catch (const std::bad_alloc &) {
    Err << NotEnoughMemoryMessage("finish the command") << '\n';
  } catch (const std::exception &Error) {
    Err << Error.what() << '\n';
  }
  App.OnException = Previous;
  return Faulted ? kExitFailed : Status;
}

} // namespace nv::tool
