/*
 * Turns file names as settings and documents write them into paths on disk, and picks the language
 * whose files replace missing ones.
 */
#include "app/main/ProgramFiles.h"

#include <algorithm>

#include "platform/rtl/FilePaths.h"

namespace nv {

std::string ProgramFilePath(const std::string &ProgramFolder, std::string_view Name)
{
  std::string Path(Name);
  // This comes before the test for a leading "/", so that a name starting with "\" also counts as
  // absolute.
  std::replace(Path.begin(), Path.end(), '\\', '/');
  if (Path.empty() || Path.front() != '/')
    Path = IncludeTrailingPathDelimiter(ProgramFolder) + Path;
  std::string Found = FindFileCaseInsensitive(Path);
  return Found.empty() ? Path : Found;
}

std::string ExistingProgramFile(const std::string &ProgramFolder, std::string_view Name)
{
  std::string Path = ProgramFilePath(ProgramFolder, Name);
  return FileExists(Path) ? Path : std::string();
}

std::string FallbackLanguage(const std::string &Language)
{
  return SameText(Language, "UKR") ? "RUS" : "ENU";
}

} // namespace nv
