// Reads arbitrary bytes as a native document into a fresh score, then
// deep-copies the score that was read. Inputs that begin like the older
// formats are read as current documents (the older formats have a target of
// their own). The load ends in the layout, which measures text: the target
// makes the headless application object first. Errors with a message are
// the reader's answer to damage; anything else (a crash, a hang, a leak, an
// error without a message) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/native/NvDocumentReader.h"
#include "model/score/NvScore.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/Streams.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  std::vector<std::uint8_t> bytes(data, data + size);
  if (!bytes.empty() &&
      (bytes[0] == nv::kOlderDocumentMark1 || bytes[0] == nv::kOlderDocumentMark2))
    bytes[0] = nv::kDocumentMark;
  nv::TNvScore score;
  nv::TMemoryStream stream(std::move(bytes));
  try {
    nv::LoadNativeDocument(score, stream);
  } catch (const nv::Exception &) {
    // What was read before the damage stays loaded.
  }
  nv::TNvScore copy;
  copy.Assign(score);
  return 0;
}
