// nvtool-run: runs the one command nvtool has checked (Main.cpp), with
// nvtool's arguments. It runs headless unless QT_QPA_PLATFORM says
// otherwise, and with fontconfig set to the faces pages use
// (FontConfiguration.h).
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>

#include "nvtool/Commands.h"
#include "platform/graphics/FontConfiguration.h"
#include "platform/gui/Controls.h"
#include "platform/gui/GuiRuntime.h"

namespace {

using namespace nv::tool;

// At the index of each command in kCommandList.
constexpr TToolCommand kRunners[] = {RunDump, RunLayout, RunPlay, RunPerform, RunRender, RunPdf};
static_assert(std::size(kRunners) == std::size(kCommandList), "a runner for every command");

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
  const int Index = argc >= 2 ? CommandIndex(argv[1]) : -1;
  if (Index < 0) {
    std::cerr << "nvtool-run: runs a command of nvtool; start it as \"nvtool COMMAND ARGS...\"\n";
    return kExitUsage;
  }
  KeepFreedMemoryForReuse();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::UsePageFontConfiguration();
  nv::platform::EnsureGuiRuntime();
  nv::SetWidgetFonts(false);
  const int Status = kRunners[Index](TToolArgs(argv + 2, argv + argc), std::cout, std::cerr);
  // The command has closed what it wrote: the toolkit's and the libraries'
  // teardown at exit would only hand memory back that the system takes back
  // anyway. Sanitized builds end normally, so leaks are still reported.
#if !defined(__SANITIZE_ADDRESS__)
  std::cout.flush();
  std::fflush(nullptr);
  std::_Exit(Status);
#endif
  return Status;
}
