/*
 * Registers the music fonts for the tests, explains a failed load and reads the list of drawable
 * codes. The load result and the list are each worked out on first use and kept for the rest of
 * the run.
 */
#include "MusicFontSupport.h"

#include "platform/graphics/Fonts.h"
#include "support/TestPaths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace nv::test {

bool MusicFontsLoaded()
{
  // A static local, so later calls return the first result even if the fonts were registered anew
  // since.
  static const bool Loaded = RegisterMusicFonts(ProgramDir());
  return Loaded;
}

std::string MusicFontsProblem()
{
  std::string Text = "the music fonts did not load from " + ProgramDir() + ":";
  for (const char *File : {MusicFontFile, JazzMusicFontFile}) {
    const std::filesystem::path Path = std::filesystem::path(ProgramDir()) / File;
    std::error_code Error;
    // With an error code file_size does not throw; its result means nothing on failure, so Error
    // is tested before Size below.
    const auto Size = std::filesystem::file_size(Path, Error);
    Text += std::string(" ") + File +
            (Error       ? " is missing;"
             : Size == 0 ? " is an empty placeholder;"
                         : " is not a font;");
  }
  return Text;
}

const std::vector<int> &MusicCodes()
{
  // The code list that the font generator keeps beside itself; the codes of
  // kind "ink" have an outline.
  static const std::vector<int> Codes = [] {
    const std::filesystem::path List = SourceDir() / "../tools/fonts/music_codes.txt";
    std::ifstream In(List);
    std::vector<int> Ink;
    std::string Line;
    while (std::getline(In, Line)) {
      std::istringstream Fields(Line);
      int Code = 0;
      std::string Kind;
      // The empty test must come before Line[0]; lines without a number and a kind are skipped
      // too.
      if (Line.empty() || Line[0] == '#' || !(Fields >> Code >> Kind))
        continue;
      if (Kind == "ink")
        Ink.push_back(Code);
    }
    return Ink;
  }();
  return Codes;
}

} // namespace nv::test
