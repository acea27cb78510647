#include "platform/graphics/FontConfiguration.h"

#include "platform/graphics/FontFaces.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace nv {

namespace {

bool Set(const char *Variable)
{
  const char *Value = std::getenv(Variable);
  return Value && *Value;
}

// The folder as a configuration names it: no trailing separator, and only
// characters that need no escaping in XML.
std::string FolderElement(std::string Folder)
{
  while (Folder.size() > 1 && Folder.back() == '/')
    Folder.pop_back();
  if (Folder.find_first_of("<>&\"'") != std::string::npos)
    return {};
  return "<dir>" + Folder + "</dir>";
}

} // namespace

bool UsePageFontConfiguration()
{
  if (Set("FONTCONFIG_FILE") || Set("FONTCONFIG_PATH"))
    return false;
  if (access(DefaultFaceFile().c_str(), R_OK) != 0)
    return false;
  std::string Xml = "<fontconfig>";
  for (const std::string &Folder : TextFaceFolders())
    Xml += FolderElement(Folder);
  // The caches the machine's configuration keeps, so no folder is scanned.
  Xml += "<cachedir>" NV_FONTCONFIG_CACHE_DIR "</cachedir>"
         "<cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>";
  FcConfig *Config = FcConfigCreate();
  if (!Config)
    return false;
  const bool Made =
      FcConfigParseAndLoadFromMemory(Config, reinterpret_cast<const FcChar8 *>(Xml.c_str()),
                                     FcTrue) &&
      FcConfigBuildFonts(Config);
  // Never reloaded from the machine's files while the process runs.
  FcConfigSetRescanInterval(Config, 0);
  const bool Current = Made && FcConfigSetCurrent(Config);
  FcConfigDestroy(Config); // the current configuration holds its own reference
  return Current;
}

} // namespace nv
