// nvtool: the developer tool that tests and benchmarks use to look into the
// engine. `nvtool COMMAND ARGS...` runs one subcommand; each prints JSON on
// standard output and its errors on standard error.
//
// This front knows the commands and prints the usage; a command runs in
// nvtool-run beside it, which this process becomes (exec, same process,
// same arguments). The front links the C library alone, so a run that only
// asks for the usage, or names no command, never starts the toolkit, whose
// libraries take most of a process's start.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "nvtool/CommandList.h"

namespace {

using namespace nv::tool;

void Usage(std::FILE *Out)
{
  std::fputs("usage: nvtool COMMAND ARGS...\ncommands:\n", Out);
  for (const TCommandInfo &Command : kCommandList)
    std::fprintf(Out, "  %s %s\n      %s\n", Command.Name, Command.Arguments, Command.Purpose);
}

// The runner's path: beside this executable, wherever it was started from.
bool RunnerPath(char (&Path)[4096])
{
  const ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path - 1);
  if (Length <= 0)
    return false;
  Path[Length] = '\0';
  char *Slash = std::strrchr(Path, '/');
  constexpr char kRunner[] = "nvtool-run";
  if (!Slash || static_cast<std::size_t>(Slash + 1 - Path) + sizeof kRunner > sizeof Path)
    return false;
  std::memcpy(Slash + 1, kRunner, sizeof kRunner);
  return true;
}

} // namespace

int main(int argc, char **argv)
{
  if (argc < 2) {
    Usage(stderr);
    return kExitUsage;
  }
  const char *Name = argv[1];
  if (std::strcmp(Name, "help") == 0 || std::strcmp(Name, "--help") == 0) {
    Usage(stdout);
    return kExitOk;
  }
  if (CommandIndex(Name) < 0) {
    std::fprintf(stderr, "nvtool: unknown command \"%s\"\n", Name);
    Usage(stderr);
    return kExitUsage;
  }
  char Runner[4096];
  if (!RunnerPath(Runner)) {
    std::fprintf(stderr, "nvtool: cannot find its own folder: %s\n", std::strerror(errno));
    return kExitFailed;
  }
  execv(Runner, argv);
  std::fprintf(stderr, "nvtool: cannot start \"%s\": %s\n", Runner, std::strerror(errno));
  return kExitFailed;
}
