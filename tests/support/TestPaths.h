// Where tests find the program folder (generated fonts) and the shared corpus.
#pragma once

#include <string>

namespace nv::test {

// The program folder of the build tree, holding the generated fonts.
std::string ProgramDir();

// The shared corpus folder ("" when absent: tests that need it skip).
std::string CorpusDir();

} // namespace nv::test
