// Where tests find the program folder (generated fonts) and the shared corpus.
#pragma once

#include <filesystem>
#include <string>

namespace nv::test {

// The program folder of the build tree, holding the generated fonts.
std::string ProgramDir();

// The shared corpus folder ("" when absent: tests that need it skip).
std::string CorpusDir();

// The tests' source folder, for the fixture files kept beside the tests
// (named by the build: a compiler cache may make __FILE__ relative).
std::filesystem::path SourceDir();

} // namespace nv::test
