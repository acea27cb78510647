// Reads arbitrary bytes as a native document into a fresh score, then
// deep-copies the score that was read. Errors with a message are the
// reader's answer to damage; anything else (a crash, a hang, a leak, an
// error without a message) is a finding.
#include <cstddef>
#include <cstdint>

#include "model/NvDocumentReader.h"
#include "model/NvScore.h"
#include "platform/rtl/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  nv::TNvScore score;
  nv::TMemoryStream stream(data, size);
  try {
    nv::LoadNativeDocument(score, stream);
  } catch (const nv::Exception &) {
    // What was read before the damage stays loaded.
  }
  nv::TNvScore copy;
  copy.Assign(score);
  return 0;
}
