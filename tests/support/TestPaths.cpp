/*
 * Finds the tests' folders, two through environment variables read at each call and one through a
 * build-time macro.
 */
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>

namespace nv::test {

std::string ProgramDir()
{
  const char *dir = std::getenv("NV_PROGRAM_DIR");
  return dir ? dir : ".";
}

std::string CorpusDir()
{
  const char *dir = std::getenv("NV_CORPUS_DIR");
  // Tested first because canonical throws when the path does not exist.
  if (!dir || !std::filesystem::is_directory(dir))
    return {};
  return std::filesystem::canonical(dir).string();
}

std::filesystem::path SourceDir()
{
  return NV_TEST_SOURCE_DIR;
}

} // namespace nv::test
