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

// A path as a configuration names it: no trailing separator; empty when it
// has characters that XML escapes or that globs read.
std::string ConfigPath(std::string Path)
{
  while (Path.size() > 1 && Path.back() == '/')
    Path.pop_back();
  if (Path.find_first_of("<>&\"'*?[]") != std::string::npos)
    return {};
  return Path;
}

// The text faces' folders, with the fonts of their other files left out, so
// that every list and match fontconfig makes for the toolkit goes over the
// faces pages use and nothing else.
std::string FaceFolders()
{
  std::string Folders, Rejected, Accepted;
  for (const std::string &Folder : TextFaceFolders()) {
    const std::string Path = ConfigPath(Folder);
    if (Path.empty())
      continue;
    Folders += "<dir>" + Path + "</dir>";
    Rejected += "<glob>" + Path + "/*</glob>";
  }
  for (const std::string &File : TextFaceFiles()) {
    const std::string Path = ConfigPath(File);
    if (Path.empty())
      return Folders; // the folders whole
    Accepted += "<glob>" + Path + "</glob>";
  }
  return Folders + "<selectfont><rejectfont>" + Rejected + "</rejectfont><acceptfont>" + Accepted +
         "</acceptfont></selectfont>";
}

} // namespace

bool UsePageFontConfiguration()
{
  if (Set("FONTCONFIG_FILE") || Set("FONTCONFIG_PATH"))
    return false;
  if (access(DefaultFaceFile().c_str(), R_OK) != 0)
    return false;
  std::string Xml = "<fontconfig>" + FaceFolders();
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
