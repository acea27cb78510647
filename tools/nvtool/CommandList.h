// The subcommands of nvtool as its usage lists them. Header-only and free of
// the toolkit: nvtool itself prints the usage and checks the command name
// without starting the toolkit, and nvtool-run, which runs the command, finds
// its function at the same index (Main.cpp, RunMain.cpp).
#pragma once

#include <cstddef>
#include <string_view>

namespace nv::tool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct TCommandInfo
{
  const char *Name;
  const char *Arguments;
  const char *Purpose;
};

inline constexpr TCommandInfo kCommandList[] = {
    {"dump", "FILE", "print the model of a document as JSON"},
    {"layout", "FILE", "print the measure columns of a laid-out document as JSON"},
    {"play", "FILE", "print the play order of every piece as JSON"},
    {"perform", "FILE [--wav OUT.wav] [--seconds N]",
     "play the document on a virtual clock and print every MIDI message as a JSON line; "
     "with --wav also render it through the built-in synthesizer"},
    {"render", "FILE [--page N] [--zoom Z] OUT.png", "paint a laid-out page into a PNG picture"},
    {"pdf", "FILE OUT.pdf", "print every laid-out page into a PDF file"},
};

// The index of the command called Name in kCommandList, -1 when none is.
constexpr int CommandIndex(std::string_view Name)
{
  for (std::size_t I = 0; I < std::size(kCommandList); ++I)
    if (Name == kCommandList[I].Name)
      return static_cast<int>(I);
  return -1;
}

} // namespace nv::tool
