/*
 * Creates a uniquely named folder under the system's temporary directory and deletes it on
 * destruction.
 */
#include "support/TempDir.h"

#include <stdexcept>
#include <stdlib.h>
#include <system_error>

namespace nv::test {

TempDir::TempDir()
{
  std::string pattern = (std::filesystem::temp_directory_path() / "nv-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot create a temporary folder");
  FPath = pattern;
}

TempDir::~TempDir()
{
  // Takes a failed removal's error, which would otherwise throw from the destructor.
  std::error_code error;
  std::filesystem::remove_all(FPath, error);
}

} // namespace nv::test
