// The pages of the news and helper panels that ship with the program: the
// general news feed "News/music_notation_software.rss" and the English
// helper pages "Notavio6.ENU.xcf" (one topic per context the main window
// names: the start page, each tip of the day, an open score, the tool
// sheets that have content, the lessons).
#pragma once

#include <cstdint>
#include <vector>

namespace nv::programfiles {

std::vector<uint8_t> NewsFeedFile();
std::vector<uint8_t> HelperPagesFile();

} // namespace nv::programfiles
