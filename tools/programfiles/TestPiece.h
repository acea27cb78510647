// "Templates/test.mid": the short General MIDI piece that the settings and
// first-run dialogs play to try the chosen output device.
#pragma once

#include <cstdint>
#include <vector>

namespace nv::programfiles {

std::vector<uint8_t> TestPieceFile();

} // namespace nv::programfiles
