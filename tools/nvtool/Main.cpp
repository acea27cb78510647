// nvtool: the developer tool that tests and benchmarks use to look into the
// engine. `nvtool COMMAND ARGS...` runs one subcommand; each prints JSON on
// standard output and its errors on standard error. It runs headless unless
// QT_QPA_PLATFORM says otherwise, and with fontconfig set to the faces pages
// use (FontConfiguration.h).
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

#include "nvtool/Commands.h"
#include "platform/graphics/FontConfiguration.h"
#include "platform/gui/Controls.h"
#include "platform/gui/GuiRuntime.h"

namespace {

using namespace nv::tool;

struct TCommand
{
  const char *Name;
  const char *Arguments;
  const char *Purpose;
  TToolCommand Run;
};

const TCommand kCommands[] = {
    {"dump", "FILE", "print the model of a document as JSON", RunDump},
    {"layout", "FILE", "print the measure columns of a laid-out document as JSON", RunLayout},
    {"play", "FILE", "print the play order of every piece as JSON", RunPlay},
    {"perform", "FILE [--wav OUT.wav] [--seconds N]",
     "play the document on a virtual clock and print every MIDI message as a JSON line; "
     "with --wav also render it through the built-in synthesizer",
     RunPerform},
    {"render", "FILE [--page N] [--zoom Z] OUT.png", "paint a laid-out page into a PNG picture",
     RunRender},
    {"pdf", "FILE OUT.pdf", "print every laid-out page into a PDF file", RunPdf},
};

void Usage(std::ostream &Out)
{
  Out << "usage: nvtool COMMAND ARGS...\ncommands:\n";
  for (const TCommand &Command : kCommands)
    Out << "  " << Command.Name << ' ' << Command.Arguments << "\n      " << Command.Purpose
        << '\n';
}

// A command runs once and exits, and the toolkit's PDF writer takes a block
// of 16 MB for every page it compresses: with malloc's own thresholds each
// block is mapped afresh and the heap's top handed back, so the next page
// faults the same memory in again (a fifth of a large score's page faults).
// Freed memory is kept for reuse instead, unless the user tunes malloc.
void KeepFreedMemoryForReuse()
{
  const char *Tunables = std::getenv("GLIBC_TUNABLES");
  if ((Tunables && std::strstr(Tunables, "glibc.malloc.")) ||
      std::getenv("MALLOC_MMAP_THRESHOLD_") || std::getenv("MALLOC_TRIM_THRESHOLD_"))
    return;
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

} // namespace

int main(int argc, char **argv)
{
  if (argc < 2) {
    Usage(std::cerr);
    return kExitUsage;
  }
  const std::string_view Name = argv[1];
  if (Name == "help" || Name == "--help") {
    Usage(std::cout);
    return kExitOk;
  }
  for (const TCommand &Command : kCommands)
    if (Name == Command.Name) {
      KeepFreedMemoryForReuse();
      setenv("QT_QPA_PLATFORM", "offscreen", 0);
      nv::UsePageFontConfiguration();
      nv::platform::EnsureGuiRuntime();
      nv::SetWidgetFonts(false);
      return Command.Run(TToolArgs(argv + 2, argv + argc), std::cout, std::cerr);
    }
  std::cerr << "nvtool: unknown command \"" << Name << "\"\n";
  Usage(std::cerr);
  return kExitUsage;
}
