// The picture of the about box and the splash, "About.bmp".
#pragma once

#include <cstdint>
#include <vector>

namespace nv::programfiles {

inline constexpr int AboutPictureWidth = 577;
inline constexpr int AboutPictureHeight = 484;

// A 24-bit Windows bitmap file.
std::vector<uint8_t> AboutPictureFile();

} // namespace nv::programfiles
