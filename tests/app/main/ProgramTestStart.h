// The main window as the tests make it: the build's program folder (unless
// another is given), a settings store of the test's own, and notices
// recorded instead of shown.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/main/ProgramModule.h"

namespace nv::test {

inline std::unique_ptr<TFProgramModule> MakeProgramModule(TSettingsStore &Store,
                                                          std::vector<std::string> &Notices,
                                                          std::vector<std::string> Arguments = {},
                                                          std::string ProgramFolder = {})
{
  TProgramStart Start;
  Start.ProgramFolder =
      ProgramFolder.empty() ? std::string(std::getenv("NV_PROGRAM_DIR")) + "/" : ProgramFolder;
  Start.Store = &Store;
  Start.Arguments = std::move(Arguments);
  Start.Notice = [&Notices](const std::string &, const std::string &Text) {
    Notices.push_back(Text);
  };
  return std::unique_ptr<TFProgramModule>(CreateForm<TFProgramModule>(nullptr, Start));
}

} // namespace nv::test
