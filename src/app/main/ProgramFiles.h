// The program's own files. They are named as settings and documents name
// them ("Templates\test.mid", "DemoFiles\Examples.sfd"): "\" and "/" both
// delimit, and each component is matched without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace nv {

// The file Name names: a relative name under ProgramFolder (which ends with a
// delimiter), an absolute one as it stands. The existing file when one
// matches, else the name joined with "/" delimiters.
std::string ProgramFilePath(const std::string &ProgramFolder, std::string_view Name);

// The same file when it exists (not a folder); "" when nothing matches.
std::string ExistingProgramFile(const std::string &ProgramFolder, std::string_view Name);

// The language whose files stand in for a language's missing ones: Russian
// for Ukrainian, English for every other ("ENU", "RUS").
std::string FallbackLanguage(const std::string &Language);

} // namespace nv
