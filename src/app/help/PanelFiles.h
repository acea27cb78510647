// The files the news and helper panels show, in the program folder (which
// ends with a delimiter); names are matched without regard to case.
#pragma once

#include <string>

namespace nv {

// "News/music_notation_software_<Language>.rss", else the general
// "News/music_notation_software.rss"; "" when neither exists.
std::string NewsFileName(const std::string &ProgramFolder, const std::string &Language);

// "Notavio6.<Language>.xcf" when it exists, else the Russian pages for
// Ukrainian and the English ones for every other language (those may be
// missing too: the viewer then shows nothing).
std::string HelperPageFileName(const std::string &ProgramFolder, const std::string &Language);

} // namespace nv
