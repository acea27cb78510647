// The main window's font toolbar (FontToolbar.cpp) keeps a copy of its
// values.
#pragma once

#include <cstdint>
#include <string>

namespace nv {

// The font toolbar's values at the end of start-up (kept by the main
// window, brought back at shut-down); size and scale follow typed changes.
struct TFontToolbarCopy
{
  std::int32_t NoteStyle = 0;
  std::int32_t TextColor = 0;
  std::uint8_t Style = 0;
  std::string Name;
  std::int32_t Size = 10;
  std::int32_t Scale = 100;
};

} // namespace nv
