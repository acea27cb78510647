// "DemoFiles/examples.sfd": the example document that the first start offers,
// a few short pieces written record by record in the native format.
#pragma once

#include <cstdint>
#include <vector>

namespace nv::programfiles {

std::vector<uint8_t> ExampleDocumentFile();

} // namespace nv::programfiles
