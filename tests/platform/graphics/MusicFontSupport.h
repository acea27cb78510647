// The generated music fonts for the graphics tests: loaded once from the
// program folder, and the character codes that the score painters draw.
#pragma once

#include <string>
#include <vector>

namespace nv::test {

// Loads both music fonts from the program folder; true when both loaded.
bool MusicFontsLoaded();
// Why they did not load, for a test's failure message.
std::string MusicFontsProblem();
// Every character code with an outline in the music fonts, from the font
// generator's code list (tools/fonts/music_codes.txt); empty when it is missing.
const std::vector<int> &MusicCodes();

} // namespace nv::test
