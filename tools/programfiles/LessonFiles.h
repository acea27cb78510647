// The lesson that ships with the program: "Teacher/Tour.xml", a short tour
// of the main window, and its explanation pages "Teacher/Tour.enu.xcf". The
// helper panel's Lessons page links it ("tich://Tour").
#pragma once

#include <cstdint>
#include <vector>

namespace nv::programfiles {

std::vector<uint8_t> TourLessonFile();
std::vector<uint8_t> TourPagesFile();

} // namespace nv::programfiles
