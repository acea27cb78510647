#include "MusicFontSupport.h"

#include "platform/graphics/Fonts.h"
#include "support/TestPaths.h"

#include <filesystem>

namespace nv::test {

bool MusicFontsLoaded()
{
  static const bool Loaded = RegisterMusicFonts(ProgramDir());
  return Loaded;
}

std::string MusicFontsProblem()
{
  std::string Text = "the music fonts did not load from " + ProgramDir() + ":";
  for (const char *File : {MusicFontFile, JazzMusicFontFile}) {
    const std::filesystem::path Path = std::filesystem::path(ProgramDir()) / File;
    std::error_code Error;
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
  static const std::vector<int> Codes = [] {
    // The codes with an outline, as tools/fonts/make_music_fonts.py --list-codes gives them.
    const std::pair<int, int> Ranges[] = {
        {33, 36},   {39, 49},   {52, 59},   {64, 70},   {77, 82},   {90, 94},
        {101, 117}, {120, 128}, {130, 131}, {134, 137}, {140, 145}, {148, 155},
        {157, 160}, {164, 166}, {168, 181}, {211, 211}, {223, 223}, {230, 239}};
    std::vector<int> List;
    for (auto [First, Last] : Ranges)
      for (int Code = First; Code <= Last; ++Code)
        List.push_back(Code);
    return List;
  }();
  return Codes;
}

} // namespace nv::test
