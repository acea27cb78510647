// One place registers font files: the graphics layer's face registry, which
// hands each file to the toolkit's font database as an application font
// when its family is first asked for.
#include "platform/gui/ProgramFonts.h"

#include "platform/graphics/Fonts.h"
#include "platform/gui/GuiRuntime.h"

#include <QFontDatabase>

namespace nv {

std::vector<std::string> RegisterProgramFonts(const std::string &ProgramFolder)
{
  platform::EnsureGuiRuntime();
  RegisterMusicFonts(ProgramFolder);
  std::vector<std::string> Loaded;
  for (const char *Face : {MusicFaceName, JazzMusicFaceName})
    if (ResolveFontFamily(Face) == Face)
      Loaded.push_back(Face);
  return Loaded;
}

bool FontFaceAvailable(const std::string &Face)
{
  platform::EnsureGuiRuntime();
  return QFontDatabase::hasFamily(QString::fromStdString(Face));
}

} // namespace nv
