// Values of the printer that documents store as well (the page setup's
// orientation byte).
#pragma once

#include <cstdint>

namespace nv {

// Paper orientation of the printer and of a score's page setup.
enum TPrinterOrientation : uint8_t
{
  poPortrait,
  poLandscape
};

} // namespace nv
