/*
 * Chooses panel files by language, with a fallback name when the language has no file of its own.
 * The news lookup tests both names, whereas the helper's fallback path is returned without a test
 * for its existence.
 */
#include "app/help/PanelFiles.h"

#include "app/main/ProgramFiles.h"
#include "platform/rtl/FilePaths.h"

namespace nv {

std::string NewsFileName(const std::string &ProgramFolder, const std::string &Language)
{
  const std::string Base = "News/music_notation_software";
  std::string Own = ExistingProgramFile(ProgramFolder, Base + "_" + Language + ".rss");
  return Own.empty() ? ExistingProgramFile(ProgramFolder, Base + ".rss") : Own;
}

std::string HelperPageFileName(const std::string &ProgramFolder, const std::string &Language)
{
  std::string Own = ExistingProgramFile(ProgramFolder, "Notavio6." + Language + ".xcf");
  if (!Own.empty())
    return Own;
  return ProgramFilePath(ProgramFolder, "Notavio6." + FallbackLanguage(Language) + ".xcf");
}

} // namespace nv
