// Comparison of a tool's output with a checked-in file under tests/tools/expected.
//
// After a deliberate change of the output, NV_UPDATE_EXPECTED=1 rewrites the
// expected files from the current output (review the diff before committing).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestPaths.h"

namespace nv::tool {

inline std::filesystem::path ExpectedPath(const std::string &Name)
{
  return test::SourceDir() / "tools/expected" / Name;
}

// Compares Actual with the expected file, or rewrites the file on request.
inline void ExpectMatchesFile(const std::string &Actual, const std::string &Name)
{
  const std::filesystem::path Path = ExpectedPath(Name);
  const char *Update = std::getenv("NV_UPDATE_EXPECTED");
  if (Update && std::string(Update) == "1") {
    std::ofstream(Path, std::ios::binary) << Actual;
    GTEST_SKIP() << "rewrote " << Path;
  }
  std::ifstream In(Path, std::ios::binary);
  ASSERT_TRUE(In) << "missing expected file " << Path;
  std::stringstream Expected;
  Expected << In.rdbuf();
  EXPECT_EQ(Actual, Expected.str()) << "the dump differs from " << Path;
}

} // namespace nv::tool
